// The content step: the media that ship inside the app bundle become library assets: the blank
// video, the transitions of the "Transitions" property list, the title, montage and preset scenes
// (read through a title instance of the step's own) and the sound effects.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>

#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_LibraryInternal.h"
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Components/REZEngine/REZAdapter/IIMGInstance.h"
#include "Host/AV/Asset.h"
#include "Host/Foundation/Folders.h"
#include "Host/Foundation/Format.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace fs = std::filesystem;
using namespace LibraryModel;

namespace {

// Turns the files of the app bundle into library assets in a fixed order: blank video,
// transitions, scenes, then sounds. PI_Library_EnumerateContentAssets drives the helpers, and a
// file takes the same path in each of them: its URL is looked up first, and only an unknown one
// gets a new asset, which is filled in, flagged as content and added last. The scene folders share
// one title instance, which the driver creates before them and shuts down after them. At the end
// the driver commits the batch and hands the run on to the user files.
std::mutex gBundleMutex;
std::string gBundleFolder;  // empty: the app's own bundle

// The content step calls this once at its start and builds its paths from the copy, so a folder
// set by a test in mid-run counts only for the next run.
std::string BundleFolder() {
  std::lock_guard<std::mutex> lock(gBundleMutex);
  return gBundleFolder.empty() ? Foundation::BundleFolder() : gBundleFolder;
}

// The entries of a folder sorted by name, so that every run meets them in the same order; none
// when it cannot be read.
std::vector<fs::directory_entry> SortedEntries(const fs::path& folder) {
  std::vector<fs::directory_entry> entries;
  std::error_code error;
  // The overloads with an error code do not throw. An error in the middle ends the loop, and the
  // entries read up to then are still sorted and returned.
  for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    entries.push_back(*it);
  }
  // Names compare character by character, not as numbers: "10 - Beach" comes before "2 - City",
  // but "02 - City" before "10 - Beach".
  std::sort(entries.begin(), entries.end(),
            [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path().filename() < b.path().filename(); });
  return entries;
}

// is_directory follows links, so a link to a folder would pass without the second test. A failed
// query counts as no folder.
bool IsFolder(const fs::directory_entry& entry) {
  std::error_code error;
  return entry.is_directory(error) && !entry.is_symlink(error);
}

// Unlike IsFolder this accepts a link, as long as it leads to a regular file.
bool IsFile(const fs::directory_entry& entry) {
  std::error_code error;
  return entry.is_regular_file(error);
}

// A picture that is missing or does not decode is no reason to drop the asset: it simply gets no
// icon here.
void SetIconFromFile(IAsset& asset, const fs::path& path) {
  std::vector<uint8_t> png;
  if (PI_Library_LoadIconPNG(path.string(), png)) asset.SetIcon(static_cast<int32_t>(png.size()), png.data());
}

// ---- The transitions' property list ----

using PlistEntry = std::map<std::string, std::string>;

// xmlNodeGetContent hands over a copy that the caller must free. It may return null, which becomes
// an empty text here.
std::string NodeText(xmlNode* node) {
  xmlChar* text = xmlNodeGetContent(node);
  std::string value = text ? reinterpret_cast<const char*>(text) : "";
  xmlFree(text);
  return value;
}

// Accepts null, so that the results of NextElement and xmlDocGetRootElement can be tested without
// a check of their own.
bool IsElement(xmlNode* node, const char* name) {
  return node && node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// Returns the node itself when it is an element already. The line breaks and indents between the
// tags of a property list are text nodes, which would otherwise be taken for keys or values.
xmlNode* NextElement(xmlNode* node) {
  while (node && node->type != XML_ELEMENT_NODE) node = node->next;
  return node;
}

// The entries of a property list whose top dictionary holds one dictionary of texts and numbers
// per key, sorted by key; nothing when the file is missing or not such a list.
std::map<std::string, PlistEntry> ReadTransitionList(const fs::path& path) {
  std::map<std::string, PlistEntry> entries;
  // XML_PARSE_NONET forbids network access during the parse, and the other two flags keep libxml2
  // from printing its complaints; a file that does not parse just gives null.
  xmlDoc* document = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!document) return entries;
  xmlNode* root = xmlDocGetRootElement(document);
  xmlNode* top = IsElement(root, "plist") ? NextElement(root->children) : nullptr;
  if (IsElement(top, "dict")) {
    // Keys and values are siblings in turn: key, value, key, value. Each round takes one pair.
    for (xmlNode* key = NextElement(top->children); key; key = NextElement(key->next)) {
      xmlNode* value = NextElement(key->next);
      // A key without a value, or another element in a key's place, ends the reading; the entries
      // before it are kept.
      if (!IsElement(key, "key") || !value) break;
      if (IsElement(value, "dict")) {
        // A key that occurs twice gets the same entry again, so the fields of both are merged and
        // the later value of a field wins.
        PlistEntry& entry = entries[NodeText(key)];
        for (xmlNode* field = NextElement(value->children); field; field = NextElement(field->next)) {
          xmlNode* fieldValue = NextElement(field->next);
          if (!IsElement(field, "key") || !fieldValue) break;
          entry[NodeText(field)] = NodeText(fieldValue);
          field = fieldValue;
        }
      }
      // Moves on to the value, so that the loop's own step then finds the next key. Without it the
      // value would be tested as a key and end the loop after one pair.
      key = value;
    }
  }
  // The entries hold copies of all texts, so the tree can go.
  xmlFreeDoc(document);
  return entries;
}

// A missing key, a text that is no number, and "inf" or "nan" all give 0, so callers never pass on
// a value that is not finite.
double Number(const PlistEntry& entry, const char* key) {
  auto found = entry.find(key);
  if (found == entry.end()) return 0.0;
  char* end = nullptr;
  const double value = std::strtod(found->second.c_str(), &end);
  return std::isfinite(value) ? value : 0.0;
}

// A missing key and an empty value look the same to the callers, which treat both as not given.
std::string Text(const PlistEntry& entry, const char* key) {
  auto found = entry.find(key);
  return found == entry.end() ? std::string() : found->second;
}

void EnumerateTransitions(IAssetLibrary& library, AssetLibrary* store, const fs::path& bundle) {
  const std::map<std::string, PlistEntry> entries = ReadTransitionList(bundle / "Transitions.plist");
  PI_Library_SetProgressCounts(0, static_cast<int32_t>(entries.size()));
  PI_Library_SetProgressCategory("TRANSITION_ALBUM");
  for (const auto& [key, entry] : entries) {
    const std::string file = Text(entry, "URL");
    // Without this test the URL would be that of the bundle folder itself.
    if (file.empty()) continue;
    const std::string url = PI_Paths_FileURLForPath((bundle / file).string());
    if (library.HasAssetForURL(url)) continue;  // recorded as seen
    const std::string group = Text(entry, "group");
    if (store) store->AddGroup(atVTransition, "Library", group, 0, nullptr);
    std::shared_ptr<IAsset> asset = library.CreateAsset();
    asset->SetURL(url);
    asset->SetAssetType(atVTransition);
    asset->SetAssetSource(asAppContent);
    asset->SetTitle(Text(entry, "title"));
    asset->SetDuration(Number(entry, "duration"));
    // Input 0 takes the "inputa" numbers and input 1 the "inputb" ones; a field the list lacks
    // becomes 0.
    asset->SetInput(0, false, "", "", Number(entry, "inputastart"), Number(entry, "inputaduration"));
    asset->SetInput(1, false, "", "", Number(entry, "inputbstart"), Number(entry, "inputbduration"));
    asset->SetValueForKey("Library", group, false);
    const std::string icon = Text(entry, "iconpath");
    if (!icon.empty()) SetIconFromFile(*asset, bundle / icon);
    asset->SetEnumerateFlag(PI_LIBRARY_SOURCE_CONTENT);
    library.AddAsset(asset);
    PI_Library_AdvanceProgressCount();
  }
}

// ---- Scene and audio folders ----

// The title shown for a scene file: its name without extension, after the first " - " when it
// has one (an order prefix is not shown).
std::string SceneTitle(const fs::path& file) {
  // "01 - Sunset.ixl" gives "Sunset" and "01 - Day - Night.ixl" gives "Day - Night", since only
  // the first separator counts. The 3 is the length of " - ".
  std::string title = file.stem().string();
  const size_t dash = title.find(" - ");
  return dash == std::string::npos ? title : title.substr(dash + 3);
}

// What a scene file gives its asset; false when it cannot be read, so that nothing of another
// scene is ever taken for it.
bool ReadScene(REZAdapter::IIMGInstance& title, const std::string& path, IAsset& asset, std::string& problem) {
  const std::shared_ptr<REZAdapter::IIMGSceneEdit> edit = title.GetSceneEdit();
  const std::shared_ptr<REZAdapter::IIMGProcessing> processing = title.GetProcessing();
  if (!edit || !processing) return (problem = "no title instance"), false;
  if (!edit->CreateSceneFromFile(path.c_str(), false)) return (problem = "the scene does not load"), false;
  const double duration = edit->GetDuration();
  // Written as a negated comparison so that NaN is refused too. The duration is the divisor of all
  // the fractions below, so it must be positive and finite.
  if (!(duration > 0.0) || !std::isfinite(duration)) return (problem = "the scene has no duration"), false;
  const int32_t inputs = processing->GetExplicitImageCount();
  for (int32_t j = 0; j < inputs; ++j) {
    double start = 0.0, end = 0.0;
    const std::string image = processing->GetExplicitImage(j, &start, &end);
    const std::string sourceRefID = processing->GetExplicitImageSourceRefID(j);
    const bool placeholder = processing->GetExplicitImageDropZone(j) != 0;
    // Start and length are stored as fractions of the scene: with a duration of 8, an image from 2
    // to 6 gets 0.25 and 0.5. An input without an image keeps an empty URL instead of one made
    // from an empty path.
    asset.SetInput(j, placeholder, sourceRefID, image.empty() ? std::string() : PI_Paths_FileURLForPath(image),
                   start / duration, (end - start) / duration);
  }
  const double iconTime = title.GetParmDouble(edit->GetSceneObjectID(), "IconTime");
  // Despite its key this is a fraction, not a percentage: an icon time of 2 in a scene of 8 is
  // stored as "0.250000".
  asset.SetValueForKey("IconPercent", Foundation::Format("%f", std::isfinite(iconTime) ? iconTime / duration : 0.0), false);
  asset.SetDuration(duration);
  return true;
}

}  // namespace

void PI_Library_SetBundleFolderForTesting(const std::string& folder) {
  std::lock_guard<std::mutex> lock(gBundleMutex);
  gBundleFolder = folder;
}

void PI_Library_EnumerateContentTitleFolder(IAssetLibrary& library, REZAdapter::IIMGInstance& title,
                                            const std::string& folder, AssetType type, const std::string& category) {
  PI_Log(AREA_PI_LIBRARY, LOG_DETAIL, "PI_EnumerateContentFolder for %@", folder);
  AssetLibrary* store = PI_Library_Store(library);
  if (store) store->AddCategory(type, category);
  const std::vector<fs::directory_entry> groups = SortedEntries(folder);
  PI_Library_SetProgressCounts(0, static_cast<int32_t>(groups.size()));
  for (const fs::directory_entry& groupEntry : groups) {
    // A plain file beside the groups was counted in the total, so it must advance the count too.
    if (!IsFolder(groupEntry)) {
      PI_Library_AdvanceProgressCount();
      continue;
    }
    const std::string group = groupEntry.path().filename().string();
    // Titles outside these two groups still become assets, but get neither a group nor a category
    // value. Montages and presets are filed under their folder's name whatever it is.
    const bool unfiled = type == atTitle && group != "Standard Titles" && group != "Motion Titles";
    for (const fs::directory_entry& file : SortedEntries(groupEntry.path())) {
      if (!IsFile(file) || file.path().extension() != ".ixl") continue;
      // Runs for known scenes too, before the lookup skips them; a folder without scene files
      // makes no group.
      if (!unfiled && store) store->AddGroup(type, category, group, 0, nullptr);
      const std::string url = PI_Paths_FileURLForPath(file.path().string());
      if (library.HasAssetForURL(url)) continue;  // recorded as seen
      std::shared_ptr<IAsset> asset = library.CreateAsset();
      asset->SetURL(url);
      asset->SetAssetType(type);
      asset->SetAssetSource(asAppContent);
      asset->SetTitle(SceneTitle(file.path()));
      fs::path icon = file.path();
      // The icon lies beside the scene under the same name: "Sunset.ixl" takes "Sunset.png".
      SetIconFromFile(*asset, icon.replace_extension(".png"));
      std::string problem;
      if (!ReadScene(title, file.path().string(), *asset, problem)) {
        PI_Log(AREA_PI_LIBRARY, LOG_ERROR, "PI_EnumerateContentFolder: %@ is left out: %@", file.path().string(), problem);
        // The asset may be half filled by now. It was not added yet, so it is dropped here with
        // its last reference.
        continue;
      }
      if (!unfiled) asset->SetValueForKey(category, group, false);
      asset->SetEnumerateFlag(PI_LIBRARY_SOURCE_CONTENT);
      library.AddAsset(asset);
    }
    PI_Library_AdvanceProgressCount();
  }
}

void PI_Library_EnumerateContentAudioFolder(IAssetLibrary& library, const std::string& folder, AssetType type,
                                            const std::string& category) {
  PI_Log(AREA_PI_LIBRARY, LOG_DETAIL, "PI_EnumerateContentFolder for %@", folder);
  AssetLibrary* store = PI_Library_Store(library);
  if (store) store->AddCategory(type, category);
  const std::vector<fs::directory_entry> groups = SortedEntries(folder);
  PI_Library_SetProgressCounts(0, static_cast<int32_t>(groups.size()));
  for (const fs::directory_entry& groupEntry : groups) {
    if (!IsFolder(groupEntry)) {
      PI_Library_AdvanceProgressCount();
      continue;
    }
    const std::string group = groupEntry.path().filename().string();
    // Added once per folder, before its files are looked at, so even an empty folder makes a
    // group, unlike in the scene folders.
    if (store) store->AddGroup(type, category, group, 0, nullptr);
    for (const fs::directory_entry& file : SortedEntries(groupEntry.path())) {
      if (!IsFile(file)) continue;
      const std::string url = PI_Paths_FileURLForPath(file.path().string());
      if (library.HasAssetForURL(url)) continue;
      // No extension is checked: whether the file opens as media decides. Opening comes after the
      // lookup, so sounds the library knows are not opened again.
      const std::shared_ptr<const AV::Asset> media = AV::Asset::Open(file.path().string());
      if (!media) {
        PI_Log(AREA_PI_LIBRARY, LOG_ERROR, "PI_EnumerateContentFolder: %@ is no sound", file.path().string());
        continue;
      }
      std::shared_ptr<IAsset> asset = library.CreateAsset();
      asset->SetURL(url);
      asset->SetAssetType(type);
      asset->SetAssetSource(asAppContent);
      asset->SetTitle(file.path().stem().string());
      asset->SetDuration(media->Duration().Seconds());
      asset->SetValueForKey(category, group, false);
      asset->SetEnumerateFlag(PI_LIBRARY_SOURCE_CONTENT);
      library.AddAsset(asset);
    }
    PI_Library_AdvanceProgressCount();
  }
}

void PI_Library_EnumerateContentAssets(IAssetLibrary& library) {
  PI_Library_SetProgress("PROGRESS_APP", "", 0, 0);
  PI_Log(AREA_PI_LIBRARY, LOG_INFO, "PI_Library_EnumerateContentAssets - begin");
  const fs::path bundle = BundleFolder();
  const fs::path content = bundle / "Content";
  AssetLibrary* store = PI_Library_Store(library);
  if (store) {
    // These music categories and the "Songs" group are set up before any song is read, so they
    // exist even when no music is found.
    for (const char* category : {"Album", "Artist", "Playlist", "Songs"}) store->AddCategory(atAudio, category);
    store->AddGroup(atAudio, "Songs", "Songs", 0, nullptr);
    store->AddCategory(atAudio, "Sound Effects");
  }

  const std::string blank = PI_Paths_FileURLForPath((bundle / "BlankVideo.mov").string());
  if (!library.HasAssetForURL(blank)) {
    std::shared_ptr<IAsset> asset = library.CreateAsset();
    asset->SetURL(blank);
    asset->SetAssetType(atVideo);
    asset->SetAssetSource(asAppContent);
    asset->SetTitle("BlankVideo.mov");
    // The length is fixed here and not read from the file; a blank video of another length needs
    // this number changed with it.
    asset->SetDuration(4.0);
    asset->SetProtected(false);
    SetIconFromFile(*asset, bundle / "BlankVideoIcon.png");
    asset->SetEnumerateFlag(PI_LIBRARY_SOURCE_CONTENT);
    library.AddAsset(asset);
  }

  EnumerateTransitions(library, store, bundle);

  // The scenes are read into a title instance of the step's own: the shared one may hold the
  // scene the user is editing.
  std::shared_ptr<REZAdapter::IIMGInstance> title = REZAdapter::CreateREZInstance();
  title->Initialize("instanceInternal", 0);
  PI_Library_SetProgressCategory("TITLE_ALBUM");
  PI_Library_EnumerateContentTitleFolder(library, *title, (content / "Titles").string(), atTitle, "Library");
  PI_Library_SetProgressCategory("MONTAGE_ALBUM");
  PI_Library_EnumerateContentTitleFolder(library, *title, (content / "REZ-Templates").string(), atMontage, "Library");
  PI_Library_EnumerateContentTitleFolder(library, *title, (content / "Presets").string(), atPreset, "Library");
  // Only after the last scene folder, since all three calls read their scenes through this
  // instance.
  title->Shutdown();
  title.reset();

  PI_Library_SetProgressCategory("AUDIO_EFFECTS_ALBUM");
  PI_Library_EnumerateContentAudioFolder(library, (content / "Sound Effects").string(), atAudio, "Sound Effects");

  library.CommitEnumerationBatch();
  PI_Log(AREA_PI_LIBRARY, LOG_INFO, "PI_Library_EnumerateContentAssets - end");
  // Comes after the commit, so that the next step starts with the content already handed over.
  PI_Library_StepUserFiles(library);
}
