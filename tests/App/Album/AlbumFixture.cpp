// The album's test fixture.
#include "tests/App/Album/AlbumFixture.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "App/Editor/EditorFactories.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/LibraryAccess.h"
#include "App/Wiring/Wiring.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Foundation/Device.h"
#include "Host/UI/UIAlertView.h"
#include "Host/UI/UIApplication.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/App/Support/NoLibrary.h"
#include "tests/Support/TestHome.h"

namespace AlbumTest {
namespace {

// Builds and takes down the stage for the album's cases: device profile, shell globals, a library
// that counts calls, a temporary photo folder, fake pages and a recording editor. The constructor
// passes through the project page into that editor; showAlbum then hangs an AlbumController in it,
// and page() reads back the FakePage that the factory gave the controller. ScriptedLibrary answers
// from the script where a value is set and from the real library otherwise. The device profile,
// shell globals, page factory and photo library pointer are process-wide, so the destructor puts
// them back for the next case.
const TestSupport::ResetBeforeEachTest resetPaths(PI_Paths_ResetForTesting);

}  // namespace

// rfind with position 0 matches only a prefix, so entries such as "flag:IsEnumerating" drop out.
// With 5 of those, 2 of "GetAssetCount" and 1 of "BeginEnumeration" the answer is 3: starting a
// run counts too.
int ScriptedLibrary::reads() const {
  int total = 0;
  for (const auto& [name, count] : calls)
    if (name.rfind("flag:", 0) != 0) total += count;
  return total;
}

bool ScriptedLibrary::IsEnumerating() {
  ++calls["flag:IsEnumerating"];
  return enumerating ? *enumerating : AssetLibrary::IsEnumerating();
}

bool ScriptedLibrary::CheckAndClearChanged() {
  ++calls["flag:CheckAndClearChanged"];
  if (!changed) return AssetLibrary::CheckAndClearChanged();
  // A scripted change is reported once. The optional then holds false rather than nothing, so
  // later calls still answer from the script and never reach the real library's flag.
  return std::exchange(*changed, false);
}

bool ScriptedLibrary::IsDeviceChanged() {
  ++calls["flag:IsDeviceChanged"];
  return deviceChanged ? *deviceChanged : AssetLibrary::IsDeviceChanged();
}

bool ScriptedLibrary::IsMajorDeviceChange() {
  ++calls["flag:IsMajorDeviceChange"];
  return majorChange ? *majorChange : AssetLibrary::IsMajorDeviceChange();
}

bool ScriptedLibrary::GetGroupData(LibraryModel::AssetType type, const std::string& category, int32_t index,
                                   std::string* name, int32_t* iconSize, std::vector<uint8_t>* icon,
                                   int32_t* itemCount) {
  ++calls["GetGroupData"];
  // The attempt is already counted by now; a refused row leaves the output arguments untouched.
  if (unreadableGroups.contains(index)) return false;
  return AssetLibrary::GetGroupData(type, category, index, name, iconSize, icon, itemCount);
}

void ScriptedLibrary::ClearDeviceChangeFlags() {
  ++calls["ClearDeviceChangeFlags"];
  // Only a flag that was scripted becomes false. An unset one stays unset, so it goes on answering
  // from the real library, whose own flags are cleared below in either case.
  if (deviceChanged) deviceChanged = false;
  if (majorChange) majorChange = false;
  AssetLibrary::ClearDeviceChangeFlags();
}

bool ScriptedLibrary::BeginEnumeration() {
  ++calls["BeginEnumeration"];
  // The assignment is also the answer: the scripted run starts, true is returned, and it lasts
  // until the case sets `enumerating` to false. Without a scripted value, or with scriptRuns off,
  // a real run starts.
  if (scriptRuns && enumerating) return *enumerating = true;
  return AssetLibrary::BeginEnumeration();
}

bool ScriptedLibrary::ForceEnumeration(bool bumpPhotoCount) {
  ++calls["ForceEnumeration"];
  if (scriptRuns && enumerating) return *enumerating = true;
  return AssetLibrary::ForceEnumeration(bumpPhotoCount);
}

int32_t ScriptedLibrary::GetAssetCount(LibraryModel::AssetType type) {
  ++calls["GetAssetCount"];
  return AssetLibrary::GetAssetCount(type);
}

std::shared_ptr<LibraryModel::IAsset> ScriptedLibrary::GetAssetAtIndex(LibraryModel::AssetType type, int32_t index) {
  ++calls["GetAssetAtIndex"];
  return AssetLibrary::GetAssetAtIndex(type, index);
}

std::shared_ptr<LibraryModel::IAsset> ScriptedLibrary::GetAssetForURL(const std::string& url) {
  ++calls["GetAssetForURL"];
  return AssetLibrary::GetAssetForURL(url);
}

void FakePage::loadView() {
  auto view = std::make_shared<UI::UIView>();
  view->setAccessibilityIdentifier("album-page");
  // A row of tiles, so that pictures show where the page lies.
  for (int i = 0; i < 4; ++i) {
    // The tiles start at x = 8, 80, 152 and 224, so the last ends at 288 and all four fit a
    // 320-point phone.
    auto tile = std::make_shared<UI::UIView>(UI::Rect(8 + i * 72, 8, 64, 48));
    tile->setBackgroundColor(UI::Color{0.25 + 0.15 * i, 0.45, 0.7 - 0.1 * i, 1});
    view->addSubview(tile);
  }
  setView(view);
}

void RecordingEditor::openAlbum() {
  calls.push_back("openAlbum");
  // The flag changes before the album is told, so that its buttons are updated against the new
  // state; closeAlbum keeps the same order.
  Shell::KivGlobals::sharedGlobals().albumClosed = false;
  if (album) album->updateTabButtons();
}

void RecordingEditor::closeAlbum(bool onlySmallPortrait) {
  calls.push_back(onlySmallPortrait ? "closeAlbum:YES" : "closeAlbum:NO");
  auto& globals = Shell::KivGlobals::sharedGlobals();
  // A request for small portrait screens alone needs both flags. On a tablet closeAlbum(true) is
  // recorded, but the panel stays as it was.
  if (onlySmallPortrait && !(globals.isSmallScreen && globals.isPortrait)) return;
  globals.albumClosed = true;
  if (album) album->updateTabButtons();
}

UI::ScreenProfile ProfileFor(ScreenClass screen) {
  UI::ScreenProfile profile = UI::TestHarness::Profile(
      screen.phone ? Foundation::UserInterfaceIdiom::Phone : Foundation::UserInterfaceIdiom::Tablet, screen.portrait);
  if (screen.phone) profile.size = screen.portrait ? UI::Size{320, 568} : UI::Size{568, 320};
  return profile;
}

AlbumFixture::AlbumFixture(ScreenClass screen, const std::string& systemVersion) {
  Foundation::DeviceProfile device;
  device.idiom = screen.phone ? Foundation::UserInterfaceIdiom::Phone : Foundation::UserInterfaceIdiom::Tablet;
  device.systemVersion = systemVersion;
  // In place before the shell is reset and the harness built, so that whatever they ask of the
  // device is answered for this case's idiom and version.
  Foundation::Device::SetProfile(device);
  Shell::ResetShellForTesting();
  Shell::KivStyle::resetForTesting();
  harness = std::make_unique<UI::TestHarness>(ProfileFor(screen));
  Wiring::RegisterScenes();

  library = std::make_shared<ScriptedLibrary>();
  EXPECT_TRUE(library->OpenLibrary(true));
  globals().setLibraryForTesting(Shell::MakeLibraryAccess(library));

  photoFolder = TestSupport::MakeTempFolder("album-photos");
  // The ids file lies beside the folder, not in it, so a case that counts the files in photoFolder
  // sees saved media alone.
  photos = std::make_shared<Photos::PhotoLibrary>(photoFolder, photoFolder + ".ids");
  PI_Library_SetPhotoLibrary(photos.get());

  // The lambda holds a bare `this`, so the factory must not outlive the fixture; the destructor
  // replaces it with an empty one.
  Album::SetAlbumPageFactory([this](const Album::AlbumPageSpec& spec, std::weak_ptr<Album::AlbumProtocol>) {
    made.push_back(spec);
    return std::make_shared<FakePage>(spec);
  });

  delegate = std::make_shared<Shell::KivAppDelegate>(std::make_shared<AppTest::NoLibrary>());
  delegate->setWindow(harness->window());
  globals().createControllers(*delegate);
  globals().switchToProjects();
  harness->runUntilIdle();
  editor = std::make_shared<RecordingEditor>();
  // Must precede switchToEditor, which is to get this very editor. The lambda shares ownership
  // until the factories are reset.
  Shell::SetEditorFactory([e = editor] { return e; });
  globals().switchToEditor();
  harness->advance(1);
  // Calls made by the set-up itself are not charged to the case.
  library->calls.clear();
}

AlbumFixture::~AlbumFixture() {
  if (album) album->viewWillDisappear(false);
  harness->runUntilIdle();
  dismissAlerts();
  // The editor factory still shares the editor here, so resetting the fixture's pointer alone
  // would leave the editor, and through it the album, alive.
  if (editor) editor->album.reset();
  album.reset();
  editor.reset();
  harness.reset();
  Shell::ResetShellForTesting();
  Editor::ResetEditorFactoriesForTesting();
  Album::SetAlbumPageFactory({});
  PI_Library_SetPhotoLibrary(nullptr);
  UI::UIImagePickerController::setCameraAvailableForTesting(false);
  // Work still queued on the main loop runs before the library is closed under it.
  Dispatch::RunLoop::Main().RunUntilIdle();
  library->CloseLibrary();
  Foundation::Device::SetProfile(Foundation::DeviceProfile());
}

// Follows the containment order: child added, view placed, then didMoveToParentViewController and
// viewWillAppear. The counts are cleared last, after the transition, so a case sees only the calls
// that follow.
std::shared_ptr<Album::AlbumController> AlbumFixture::showAlbum(UI::Rect frame) {
  album = std::make_shared<Album::AlbumController>(library);
  editor->album = album;
  editor->addChildViewController(album);
  album->view()->setFrame(frame);
  editor->view()->addSubview(album->view());
  album->didMoveToParentViewController(editor.get());
  album->viewWillAppear(false);
  harness->runUntilIdle();
  settle();
  library->calls.clear();
  return album;
}

// Null before showAlbum, and also when the current page is not a FakePage.
std::shared_ptr<FakePage> AlbumFixture::page() const {
  return album ? std::dynamic_pointer_cast<FakePage>(album->currentPageController()) : nullptr;
}

AssetPtr AlbumFixture::addAsset(const std::string& url, LibraryModel::AssetType type, const std::string& title,
                                const std::map<std::string, std::string>& values, double created,
                                double seconds) {
  AssetPtr asset = library->CreateAsset();
  asset->SetURL(url);
  asset->SetAssetType(type);
  asset->SetAssetSource(LibraryModel::asDeviceLibrary);
  asset->SetTitle(title);
  asset->SetCreationDate(created);
  asset->SetDuration(seconds);
  for (const auto& [key, value] : values) asset->SetValueForKey(key, value, false);
  EXPECT_TRUE(library->AddAsset(asset)) << url;
  // The qualified name goes past the counting override, so this lookup does not appear in `calls`.
  return library->AssetLibrary::GetAssetForURL(url);
}

std::vector<std::string> AlbumFixture::dismissAlerts(std::vector<std::string>* messages) {
  std::vector<std::string> titles;
  for (const auto& window : UI::UIApplication::shared().windows()) {
    if (!window) continue;
    // Walks a copy of the list, because dismissing an alert may change the window's own subviews
    // during the loop.
    for (const auto& view : std::vector<std::shared_ptr<UI::UIView>>(window->subviews()))
      if (auto alert = std::dynamic_pointer_cast<UI::UIAlertView>(view)) {
        titles.push_back(alert->title());
        if (messages) messages->push_back(alert->message());
        // -1 is no button's index, so no button counts as the one clicked.
        alert->dismissWithClickedButtonIndex(-1, false);
      }
  }
  return titles;
}

}  // namespace AlbumTest
