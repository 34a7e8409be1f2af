// The enumeration driver: run state and progress, the chain of steps on the library queue, its
// completion and stop, the device count and the folder fingerprints.
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Host/Dispatch/Clock.h"
#include "Host/Foundation/Digest.h"
#include "Host/Foundation/UTF8.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/Graphics/ImageCodec.h"
#include "Host/Music/MusicLibrary.h"
#include "Platform/Device/PI_Device.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_LibraryInternal.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace fs = std::filesystem;

// Drives one run at a time and keeps its state. The start waits briefly for an earlier run, resets
// the flags and begins the first selected step; the content and user file steps go onto one serial
// queue, and the completion closes the library's enumeration, drops the queue and wakes those who
// wait for the end. A stop is only a request: it raises a flag and waits a limited time. Flags and
// progress numbers are atomics, while texts, queue, rebuild name and observer each have their own
// mutex. The device count works apart from this chain and sums up what is on the device.
std::atomic<int32_t> PI_Library_SourceMask{0};
std::atomic<bool> PI_Library_Running{false};
std::atomic<bool> PI_Library_StopRequested{false};
std::atomic<bool> PI_Library_Exiting{false};
std::atomic<bool> PI_Library_IncompleteRun{false};
std::atomic<bool> PI_Library_AccessGranted{false};
std::atomic<int32_t> PI_Library_BadMediaCount{0};
std::atomic<int32_t> PI_Library_IconSize{100};

namespace {

constexpr size_t kProgressKeyLength = 18;
constexpr size_t kProgressCategoryBytes = 1023;

// The mutex guards both texts. Until something sets the progress, readers get the waiting key.
struct ProgressTexts {
  std::mutex mutex;
  std::string key = "PROGRESS_WAIT";
  std::string category;
};
// Built at first use. PI_Library_StartEnumeration calls it before it registers the exit handler,
// so that the texts outlive that handler.
ProgressTexts& Texts() {
  static ProgressTexts texts;
  return texts;
}
std::atomic<int32_t> gProgressCount{0};
std::atomic<int32_t> gProgressTotal{0};

// The end of a run, waited for by the stop and the next start.
std::mutex gRunMutex;
// Goes with gRunMutex: the completion clears PI_Library_Running under that mutex and then
// notifies.
std::condition_variable_any gRunEnded;

std::mutex gQueueMutex;
std::shared_ptr<Dispatch::SerialQueue> gQueue;

// Guards the name loaded at the start of a run, not the stored setting.
std::mutex gRebuildMutex;
std::string gRebuildGroup;

std::mutex gObserverMutex;
std::function<void(const char*, int32_t)> gItemObserver;

// Cut to at most `bytes` bytes without splitting a UTF-8 sequence.
std::string CutUTF8(const std::string& text, size_t bytes) {
  if (text.size() <= bytes) return text;
  // Steps back while the first byte to be cut off is a continuation byte. "a" followed by a
  // two-byte "é", cut to 2 bytes, would split the "é", so the end moves from 2 to 1 and only "a"
  // is left.
  size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// The sum of the UTF-16 code units of a name (wrapping, as the stored 32-bit counts do).
uint32_t UTF16Sum(const std::string& name) {
  // Adds the values of the code units, not their number: "ab" gives 97 + 98 = 195, and so does
  // "ba". The order of the letters does not show in the sum.
  uint32_t sum = 0;
  for (char32_t c : PI_Strings_UTF8ToWString(name)) {
    if (c >= 0x10000) {
      // A character beyond 16 bits counts as its surrogate pair: U+1F600 leaves 0xF600, which adds
      // 0xD83D and 0xDE00.
      char32_t v = c - 0x10000;
      sum += 0xD800 + (v >> 10);
      sum += 0xDC00 + (v & 0x3FF);
    } else {
      sum += c;
    }
  }
  return sum;
}

// The sum is made unsigned because signed overflow is undefined in C++; 2147483647 plus 1 becomes
// -2147483648.
void AddWrapping(int32_t& count, uint32_t value) { count = static_cast<int32_t>(static_cast<uint32_t>(count) + value); }

// A print of names: the first eight bytes of the MD5 of every name, each ended by a NUL.
int64_t NamesPrint(std::vector<std::string> names) {
  // Sorted first, so that the same names in another order give the same print.
  std::sort(names.begin(), names.end());
  std::string text;
  // The NUL keeps the borders between names: without it "ab", "c" and "a", "bc" would give the
  // same text.
  for (const std::string& name : names) text.append(name).push_back('\0');
  const Foundation::Bytes digest = Foundation::Digest(Foundation::DigestKind::MD5, text);
  uint64_t print = 0;
  // The first digest byte ends up highest: 0x12 followed by 0x34 builds 0x1234.
  for (size_t i = 0; i < 8 && i < digest.size(); ++i) print = (print << 8) | digest[i];
  return static_cast<int64_t>(print);
}

}  // namespace

// ---- Progress ----

PI_LibraryProgress PI_Library_GetProgress() {
  PI_LibraryProgress progress;
  {
    std::lock_guard<std::mutex> lock(Texts().mutex);
    progress.key = Texts().key;
    progress.category = Texts().category;
  }
  progress.count = gProgressCount;
  progress.total = gProgressTotal;
  return progress;
}

void PI_Library_SetProgress(const std::string& key, const std::string& category, int32_t count, int32_t total) {
  {
    std::lock_guard<std::mutex> lock(Texts().mutex);
    // The key is cut by bytes alone; a key such as "PROGRESS_CLEANUP", with 16 characters, fits
    // whole.
    Texts().key = key.substr(0, kProgressKeyLength);
    Texts().category = CutUTF8(category, kProgressCategoryBytes);
  }
  gProgressCount = count;
  gProgressTotal = total;
}

void PI_Library_SetProgressCategory(const std::string& category) {
  std::lock_guard<std::mutex> lock(Texts().mutex);
  Texts().category = CutUTF8(category, kProgressCategoryBytes);
}

void PI_Library_SetProgressCounts(int32_t count, int32_t total) {
  gProgressCount = count;
  gProgressTotal = total;
}

void PI_Library_AdvanceProgressCount() { gProgressCount.fetch_add(1); }

void PI_Library_AddProgressTotal(int32_t items) { gProgressTotal.fetch_add(items); }

// ---- Shared pieces of the steps ----

bool PI_Library_IsSelected(int32_t bit) {
  // The mask is read once, so both tests see the same value. A mask of 0x18 selects user files
  // (0x08) and content (0x10), but not music (0x02).
  int32_t mask = PI_Library_SourceMask;
  return mask == 0 || (mask & bit) != 0;
}

// Null when the library is another implementation of the interface, so callers must test the
// result before they use it.
LibraryModel::AssetLibrary* PI_Library_Store(LibraryModel::IAssetLibrary& library) {
  return dynamic_cast<LibraryModel::AssetLibrary*>(&library);
}

void PI_Library_Queue(std::function<void()> step) { PI_Library_GetQueue()->Async(std::move(step)); }

std::string PI_Library_RebuildGroup() {
  std::lock_guard<std::mutex> lock(gRebuildMutex);
  return gRebuildGroup;
}

// Writes only the setting. gRebuildGroup keeps what the run loaded at its start, so a name stored
// during a run does not change what PI_Library_RebuildGroup returns in it.
void PI_Library_StoreRebuildGroup(const std::string& name) {
  Foundation::UserDefaults& defaults = Foundation::UserDefaults::Standard();
  defaults.SetString("rebuildGroup", Foundation::ValidUTF8(name));
  defaults.Synchronize();
}

// The name goes through the same ValidUTF8 as in PI_Library_StoreRebuildGroup, or a name with
// invalid bytes would never match its stored form. An empty stored name matches nothing.
bool PI_Library_IsRebuildGroup(const std::string& rebuild, const std::string& name) {
  return !rebuild.empty() && rebuild == Foundation::ValidUTF8(name);
}

// The observer is copied and called outside the lock, so it may itself set another observer
// without a deadlock.
void PI_Library_NotifyItem(const char* step, int32_t index) {
  std::function<void(const char*, int32_t)> observer;
  {
    std::lock_guard<std::mutex> lock(gObserverMutex);
    observer = gItemObserver;
  }
  if (observer) observer(step, index);
}

void PI_Library_SetItemObserverForTesting(std::function<void(const char* step, int32_t index)> observer) {
  std::lock_guard<std::mutex> lock(gObserverMutex);
  gItemObserver = std::move(observer);
}

// ---- Start, chain, completion ----

std::shared_ptr<Dispatch::SerialQueue> PI_Library_GetQueue() {
  // Made on demand: the completion drops the queue, and the next call here makes a new one.
  std::lock_guard<std::mutex> lock(gQueueMutex);
  if (!gQueue) gQueue = std::make_shared<Dispatch::SerialQueue>("com.quindle.library", Dispatch::Priority::Default);
  return gQueue;
}

namespace {

// A run still going when the process exits would work on this file's state, and on the
// library's, while their destructors run: the exit stops it first, the photo step too, and
// waits for its end longer than a stop does, since nothing may follow it.
void StopRunAtExit() {
  // Set even when no run is going on, and before the stop request.
  PI_Library_Exiting = true;
  if (!PI_Library_Running) return;
  PI_Library_StopRequested = true;
  WaitForStop(10.0);
}

}  // namespace

bool PI_Library_StartEnumeration(LibraryModel::IAssetLibrary& library, int32_t mask) {
  // Registered once what the run uses here stands, so that it runs before their destructors.
  Texts();
  // A static, so the handler is registered once however often a run starts. Exit handlers and the
  // destructors of statics run in reverse order of their registration, hence the call of Texts()
  // before it.
  static const bool stopsAtExit = std::atexit(StopRunAtExit) == 0;
  (void)stopsAtExit;
  // The result is not needed, as the flag is tested next. The wait gives a run that was just asked
  // to stop the time to end.
  WaitForStop(2.0);
  if (PI_Library_Running) {
    // Two runs' steps must never interleave: the asset library takes the refusal back.
    PI_Log(AREA_PI_LIBRARY, LOG_ERROR, "PI_Library_StartEnumeration: the previous run has not ended");
    return false;
  }
  PI_Library_IconSize = PI_Device_IsRetinaScreen() ? 200 : 100;
  PI_Library_SourceMask = mask;
  PI_Library_BadMediaCount = 0;
  // Without access the run counts as incomplete from the start, and the completion then does not
  // sign older assets.
  PI_Library_IncompleteRun = !PI_Library_AccessGranted;
  PI_Library_StopRequested = false;
  {
    // The flag changes under the mutex that WaitForStop holds while it tests it.
    std::lock_guard<std::mutex> lock(gRunMutex);
    PI_Library_Running = true;
  }
  PI_Library_ResetPhotoStep();
  {
    // Loaded before the first step, so that the whole run compares against the name left by an
    // earlier one.
    std::lock_guard<std::mutex> lock(gRebuildMutex);
    gRebuildGroup = Foundation::UserDefaults::Standard().GetString("rebuildGroup");
  }
  PI_Library_SetProgress("PROGRESS_APP", "", 0, 0);
  PI_Library_StepContent(library);
  return true;
}

// Starts the first selected step. The queued block keeps a plain pointer, so the library must
// outlive the run.
bool PI_Library_StepContent(LibraryModel::IAssetLibrary& library) {
  if (PI_Library_IsSelected(PI_LIBRARY_SOURCE_CONTENT)) {
    LibraryModel::IAssetLibrary* target = &library;
    PI_Library_Queue([target] { PI_Library_EnumerateContentAssets(*target); });
    return true;
  }
  return PI_Library_StepUserFiles(library);
}

// The user files are queued, while the songs are begun by a direct call on the caller's thread.
// Both ways return true.
bool PI_Library_StepUserFiles(LibraryModel::IAssetLibrary& library) {
  if (PI_Library_IsSelected(PI_LIBRARY_SOURCE_USER_FILES)) {
    LibraryModel::IAssetLibrary* target = &library;
    PI_Library_Queue([target] { PI_Library_EnumerateUserAssets(*target); });
  } else {
    PI_Library_EnumerateSongs(library);
  }
  return true;
}

void PI_Library_CompleteEnumeration(LibraryModel::IAssetLibrary& library) {
  PI_Log(AREA_PI_LIBRARY, LOG_INFO, "PI_Library_CompleteEnumeration");
  PI_Library_SetProgress("PROGRESS_CLEANUP", "", 0, 0);
  // Must come before the flag is cleared below: it records that the run was cut short, and so also
  // keeps the signing from starting.
  if (PI_Library_StopRequested) PI_Library_IncompleteRun = true;
  if (!PI_Library_IncompleteRun) PI_Library_SignOlderAssets(library);
  // The content digests read on the way are kept with the photo library's items.
  PI_Library_PhotoLibrary().SaveChanges();
  Foundation::UserDefaults::Standard().Synchronize();
  // Done while PI_Library_Running is still set, so that no new run can start before the library
  // has closed this one.
  library.EndEnumeration();
  {
    std::lock_guard<std::mutex> lock(gQueueMutex);
    gQueue.reset();  // released from its own block, the queue's thread ends by itself
  }
  {
    // Cleared under the mutex, or the change could fall between a waiter's test and its sleep; the
    // wake-up would then be lost and the waiter would sleep out its full time.
    std::lock_guard<std::mutex> lock(gRunMutex);
    PI_Library_Running = false;
    PI_Library_StopRequested = false;
  }
  gRunEnded.notify_all();
}

void PI_Library_StopEnumeration() {
  PI_Log(AREA_PI_LIBRARY, LOG_INFO, "PI_Library_StopEnumeration started");
  PI_Library_StopRequested = true;
  // The run may still be going on after these two seconds; the result is only logged, so a caller
  // that needs the end must ask WaitForStop.
  bool stopped = WaitForStop(2.0);
  PI_Log(AREA_PI_LIBRARY, LOG_INFO, "PI_Library_Stop_Enumeration, result=%d", stopped ? 1 : 0);
}

bool WaitForStop(double seconds) {
  PI_Log(AREA_PI_LIBRARY, LOG_DETAIL, "WaitForStop");
  // With no run, or a time that is zero, negative or NaN, this only reports the present state
  // without waiting.
  if (!PI_Library_Running || !(seconds > 0)) return !PI_Library_Running;
  std::unique_lock<std::mutex> lock(gRunMutex);
  return Dispatch::Detail::WaitUntil(lock, gRunEnded, Dispatch::Now() + seconds, [] { return !PI_Library_Running; });
}

// ---- Device count ----

void PI_Library_FingerprintFolder(const std::string& folder, int32_t& count, PI_FingerprintMode mode) {
  // Adds to the caller's count, which must be set beforehand. In counting mode a folder holding
  // one sub-folder with two files adds 3. A folder that cannot be read adds nothing.
  std::error_code error;
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
  for (; !error && it != end; it.increment(error)) {
    // Kept apart from the iterator's error, so that one entry that cannot be queried does not end
    // the loop.
    std::error_code entryError;
    // exists follows links, so a link whose target is gone fails it; the second test lets such a
    // link count all the same.
    if (!it->exists(entryError) && !it->is_symlink(entryError)) continue;
    if (mode == PI_FingerprintMode::Counting) {
      AddWrapping(count, 1);
    } else if (PI_Library_IsMediaFile(it->path().filename().string())) {
      AddWrapping(count, UTF16Sum(it->path().filename().string()));
    }
    // A link to a folder is counted but not walked: a loop of links must end.
    if (!it->is_symlink(entryError) && it->is_directory(entryError)) {
      PI_Library_FingerprintFolder(it->path().string(), count, mode);
    }
  }
}

void PI_Library_StartDeviceCount(LibraryModel::IAssetLibrary& library) {
  PI_Library_NotifyItem("count", 0);
  int32_t pvcount = 0, acount = 0, crcount = 0, ucount = 0, ccount = 0;

  LibraryModel::AssetLibrary::DeviceCounts counts;
  Photos::PhotoLibrary& photos = PI_Library_PhotoLibrary();
  // Without authorization nothing is fetched and pvcount stays 0.
  if (Photos::PhotoLibrary::GetAuthorizationStatus() == Photos::AuthorizationStatus::Authorized) {
    photos.Refresh();
    const std::vector<Photos::PhotoAsset> items = photos.FetchAssets();
    AddWrapping(pvcount, static_cast<uint32_t>(items.size()));
    std::vector<std::string> names;
    // Identifier and path both go into the print, so it changes when an item moves, even if the
    // number of items stays the same.
    for (const Photos::PhotoAsset& item : items) names.push_back(item.localIdentifier + '\0' + item.path);
    counts.photoNames = NamesPrint(std::move(names));
    // The fingerprint of a collection fetch: each title's code units plus the fetch's size.
    const std::pair<Photos::CollectionType, int32_t> fetches[] = {
        {Photos::CollectionType::SmartAlbum, 209}, {Photos::CollectionType::Album, 100},
        {Photos::CollectionType::Album, 5},        {Photos::CollectionType::Album, 101},
        {Photos::CollectionType::Album, 3},        {Photos::CollectionType::Album, 4},
    };
    for (const auto& [type, subtype] : fetches) {
      std::vector<Photos::AssetCollection> collections = photos.FetchCollections(type, subtype);
      for (const Photos::AssetCollection& collection : collections) {
        // The size is added once per collection: a fetch of "A" (65) and "B" (66) adds 65 + 2 + 66
        // + 2 = 135. An empty fetch adds nothing.
        AddWrapping(pvcount, UTF16Sum(collection.localizedTitle) + static_cast<uint32_t>(collections.size()));
      }
    }
  }
  PI_Log(AREA_PI_LIBRARY, LOG_INFO, "Finished Photo Video Device Count");

  PI_Log(AREA_PI_LIBRARY, LOG_INFO, "Starting audio device count");
  const std::vector<Music::MediaItem> songs = PI_Library_MusicLibrary().Items();
  acount = static_cast<int32_t>(songs.size());
  std::vector<std::string> songNames;
  for (const Music::MediaItem& song : songs) songNames.push_back(song.path);
  // One song replaced by another leaves acount as it was, but changes this print.
  counts.musicNames = NamesPrint(std::move(songNames));
  PI_Log(AREA_PI_LIBRARY, LOG_INFO, "Finished audio device count");

  PI_Log(AREA_PI_LIBRARY, LOG_INFO, "Started user count");
  char documents[1024];
  if (PI_Paths_GetDocumentsFolder(documents, sizeof documents)) {
    PI_Library_FingerprintFolder(documents, ucount, PI_FingerprintMode::User);
  }
  PI_Log(AREA_PI_LIBRARY, LOG_INFO, "Finished user count");

  PI_Log(AREA_PI_LIBRARY, LOG_INFO, "Started content count");
  char content[1024];
  if (PI_Paths_GetContentFolder(content, sizeof content)) {
    PI_Library_FingerprintFolder(content, ccount, PI_FingerprintMode::Counting);
  }
  PI_Log(AREA_PI_LIBRARY, LOG_INFO, "Finished content count");

  // Only the app's own store takes the prints of the names; any other implementation gets just the
  // five numbers.
  if (LibraryModel::AssetLibrary* store = PI_Library_Store(library)) {
    counts.pvcount = pvcount;
    counts.acount = acount;
    counts.crcount = crcount;
    counts.ucount = ucount;
    counts.ccount = ccount;
    store->SetDeviceCounts(counts);
  } else {
    library.SetDeviceCounts(pvcount, acount, crcount, ucount, ccount);
  }
  PI_Log(AREA_PI_LIBRARY, LOG_INFO, "Finished device check");
}

// ---- Images ----

bool PI_Library_LoadIconPNG(const std::string& path, std::vector<uint8_t>& png) {
  // Decodes the file and encodes it anew, at its own size. When the file does not load, `png` is
  // left untouched.
  Graphics::DecodedImage image = Graphics::LoadImageFile(path);
  if (!image) return false;
  png = Graphics::EncodePNG(image.image);
  return !png.empty();
}

Graphics::Image PI_Library_ScaleImage(const Graphics::Image& image, double width, double height) {
  // The negated comparisons refuse NaN as well. The sizes are cut to whole pixels, 99.9 to 99,
  // which is why PI_Library_ScaleToIconSize rounds before it calls.
  if (!image || !(width >= 1) || !(height >= 1)) return {};
  return image.Resized(static_cast<int>(width), static_cast<int>(height));
}

Graphics::Image PI_Library_ScaleToIconSize(const Graphics::Image& image) {
  if (!image) return {};
  // With an icon size of 100, a picture of 400 by 300 becomes 100 by 75. One of 5000 by 10 would
  // round to a height of 0, which PI_Library_ScaleImage refuses, so the shorter side is kept at 1
  // or more.
  double size = PI_Library_IconSize;
  double w = image.PixelWidth(), h = image.PixelHeight();
  // A landscape picture gets the icon width, any other the icon height.
  if (h < w) return PI_Library_ScaleImage(image, size, std::max(1.0, std::round(size * h / w)));
  // Square pictures come here too and get the icon size on both sides; 300 by 400 becomes 75 by
  // 100.
  return PI_Library_ScaleImage(image, std::max(1.0, std::round(size * w / h)), size);
}
