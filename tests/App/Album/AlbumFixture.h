// The album under test: a headless screen of a chosen class and orientation, the project page
// and a recording editor that hosts the album controller, a library whose flags a case can
// script and whose reads it counts, and pages that record what the controller asks of them.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/Album/AlbumController.h"
#include "App/Editor/IEditorController.h"
#include "tests/App/Support/IdleEditor.h"
#include "App/Shell/KivAppDelegate.h"
#include "App/Shell/KivGlobals.h"
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Host/UI/TestHarness.h"

namespace Album {

inline void PrintTo(const AlbumPosition& p, std::ostream* out) {
  *out << "(" << p.tab << ", " << p.category << ", " << (p.group ? "\"" + *p.group + "\"" : "none") << ")";
}

}  // namespace Album

namespace AlbumTest {

using AssetPtr = std::shared_ptr<LibraryModel::IAsset>;

// The real library, its flags answered from the script when one is set, every read counted.
class ScriptedLibrary : public LibraryModel::AssetLibrary {
 public:
  std::optional<bool> enumerating, changed, deviceChanged, majorChange;
  std::map<std::string, int> calls;
  // Scripted runs: a Begin or Force sets `enumerating`, when scripted, instead of starting one.
  bool scriptRuns = true;

  int reads() const;  // calls of anything but the flags
  bool IsEnumerating() override;
  bool CheckAndClearChanged() override;
  bool IsDeviceChanged() override;
  bool IsMajorDeviceChange() override;
  // Group rows of these indexes cannot be read.
  std::set<int> unreadableGroups;
  bool GetGroupData(LibraryModel::AssetType type, const std::string& category, int32_t index, std::string* name,
                    int32_t* iconSize, std::vector<uint8_t>* icon, int32_t* itemCount) override;
  // Clears the scripted flags too.
  void ClearDeviceChangeFlags() override;
  bool BeginEnumeration() override;
  bool ForceEnumeration(bool bumpPhotoCount) override;
  int32_t GetAssetCount(LibraryModel::AssetType type) override;
  std::shared_ptr<LibraryModel::IAsset> GetAssetAtIndex(LibraryModel::AssetType type, int32_t index) override;
  std::shared_ptr<LibraryModel::IAsset> GetAssetForURL(const std::string& url) override;
};

// A page that records the controller's calls.
class FakePage : public Album::AlbumPageController {
 public:
  explicit FakePage(Album::AlbumPageSpec spec) : spec(std::move(spec)) {}
  void loadView() override;
  void updateData() override { ++updates; }
  double getTopPosition() override { return top; }
  void setTopPosition(double position) override { top = position; }
  void scrollToBottom() override { ++scrolledToBottom; }

  Album::AlbumPageSpec spec;
  double top = 0;
  int updates = 0;
  int scrolledToBottom = 0;
};

// Records the calls the album makes; opening and closing the panel set the globals' flag.
class RecordingEditor : public AppTest::IdleEditor {
 public:
  std::vector<std::string> calls;
  std::shared_ptr<Editor::IAlbumController> album;

  void insertAssetAtPlayhead(const std::shared_ptr<LibraryModel::IAsset>&) override { calls.push_back("insertAssetAtPlayhead"); }
  void openAlbum() override;
  void closeAlbum(bool onlySmallPortrait) override;
  void backToProjects() override { calls.push_back("backToProjects"); }
  std::string getTimelineName() const override { return "Holiday"; }
  void pausePlayback() override { calls.push_back("pausePlayback"); }
  void switchToSourcePlayer() override { calls.push_back("switchToSourcePlayer"); }
  void dismissTextEditing(bool commit) override { calls.push_back(commit ? "dismissTextEditing:YES" : "dismissTextEditing:NO"); }
  void dragClip(const std::shared_ptr<TimelineModel::IClip>&, UI::UIGestureRecognizer&) override {
    calls.push_back("dragClip");
  }
  std::shared_ptr<Editor::IAlbumController> albumController() const override { return album; }
};

struct ScreenClass {
  bool phone = false;
  bool portrait = false;
};

// Phone 320 x 568 (or 568 x 320), tablet 1024 x 768 (or 768 x 1024).
UI::ScreenProfile ProfileFor(ScreenClass screen);

class AlbumFixture : public ::testing::Test {
 public:
  explicit AlbumFixture(ScreenClass screen = {}, const std::string& systemVersion = "8.0");
  ~AlbumFixture() override;

  Shell::KivGlobals& globals() const { return Shell::KivGlobals::sharedGlobals(); }
  // The album in the editor's view at `frame`, laid out, its first page shown, the poll running.
  std::shared_ptr<Album::AlbumController> showAlbum(UI::Rect frame);
  // Lets the page transition end.
  void settle() { harness->advance(Album::AlbumController::kTransitionSeconds + 0.05); }
  std::shared_ptr<FakePage> page() const;
  AssetPtr addAsset(const std::string& url, LibraryModel::AssetType type, const std::string& title,
                    const std::map<std::string, std::string>& values = {}, double created = 0,
                    double seconds = 0);
  // Removes every alert from the windows; answers the titles that were up (and their messages,
  // when asked).
  std::vector<std::string> dismissAlerts(std::vector<std::string>* messages = nullptr);

  std::unique_ptr<UI::TestHarness> harness;
  std::shared_ptr<ScriptedLibrary> library;
  std::shared_ptr<Shell::KivAppDelegate> delegate;
  std::shared_ptr<RecordingEditor> editor;
  std::shared_ptr<Album::AlbumController> album;
  std::vector<Album::AlbumPageSpec> made;  // every page the factory made, in order
  std::shared_ptr<Photos::PhotoLibrary> photos;
  std::string photoFolder;
};

// The fixture on one screen class.
template <bool Phone, bool Portrait>
class AlbumOn : public AlbumFixture {
 public:
  AlbumOn() : AlbumFixture(ScreenClass{Phone, Portrait}) {}
};

}  // namespace AlbumTest
