// The album pages under test: the album fixture's library seeded with groups and themes, and
// recognisers whose state a case sets (the globals' drag bracket hands drags to the editor).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "App/Album/TextAlbumController.h"
#include "App/Album/ThumbnailAlbumController.h"
#include "App/Album/ThumbnailRow.h"
#include "tests/App/Story/GestureProbe.h"
#include "tests/App/Album/AlbumFixture.h"

namespace AlbumTest {

class RecordingAlbum : public Album::AlbumProtocol {
 public:
  void selectTabIndex(int row) override { calls.push_back("tab " + std::to_string(row)); }
  void selectCategoryIndex(int row) override { calls.push_back("category " + std::to_string(row)); }
  void selectGroupName(const std::string& name) override { calls.push_back("group " + name); }
  void backOneLevel() override { calls.push_back("back"); }
  std::vector<std::string> calls;
};

template <bool Phone, bool Portrait>
class PagesOn : public AlbumOn<Phone, Portrait> {
 public:
  // A video, photo or song with a length, marks and album entries as told.
  AssetPtr add(const std::string& name, LibraryModel::AssetType type, double seconds = 10,
               const std::map<std::string, std::string>& values = {}, double created = 0) {
    return this->addAsset("file:///media/" + name, type, name, values, created, seconds);
  }
  // `count` assets of the type in the group of the category (the asset's entry and the group row).
  void addGroup(LibraryModel::AssetType type, const std::string& category, const std::string& group, int count) {
    this->library->AddCategory(type, category);
    this->library->AddGroup(type, category, group, 0, nullptr);
    for (int i = 0; i < count; ++i) {
      add(group + "-" + std::to_string(i) + (type == LibraryModel::atAudio ? ".m4a" : ".mov"), type, 10,
          {{category, group}}, i);
    }
    this->library->ReloadCategoriesAndGroups();
  }
  // A theme holding the assets given, by URL and type.
  void addTheme(const std::string& theme, const std::vector<AssetPtr>& assets);

  template <class Page>
  std::shared_ptr<Page> load(std::shared_ptr<Page> page, double width, double height = 400) {
    page->view()->setFrame(UI::Rect(0, 0, width, height));
    this->harness->show(page->view());
    page->updateData();
    this->harness->runUntilIdle();
    return page;
  }
  std::shared_ptr<Album::ThumbnailAlbumController> thumbnails(LibraryModel::AssetType type,
                                                              std::optional<std::string> category,
                                                              std::optional<std::string> group, double width) {
    return load(std::make_shared<Album::ThumbnailAlbumController>(type, category, group,
                                                                  std::weak_ptr<Album::AlbumProtocol>(), this->library),
                width);
  }
  std::shared_ptr<Album::TextAlbumController> list(LibraryModel::AssetType type, std::optional<std::string> category,
                                                   std::optional<std::string> group, Album::AlbumPageType pageType,
                                                   std::weak_ptr<Album::AlbumProtocol> album = {}) {
    return load(std::make_shared<Album::TextAlbumController>(type, category, group, pageType, album, this->library),
                320);
  }
  static std::shared_ptr<Album::ThumbnailRow> row(Album::ThumbnailAlbumController& page, int section, int index) {
    return std::dynamic_pointer_cast<Album::ThumbnailRow>(
        page.tableView()->cellForRowAtIndexPath(UI::NSIndexPath::forRow(index, section)));
  }
};

// A small JPEG icon.
std::vector<uint8_t> IconBytes();

// Writes the theme's rows into the library database, as the content import does.
void WriteTheme(const std::string& theme, const std::vector<AssetPtr>& assets);

template <bool Phone, bool Portrait>
void PagesOn<Phone, Portrait>::addTheme(const std::string& theme, const std::vector<AssetPtr>& assets) {
  WriteTheme(theme, assets);
}

using TabletPages = PagesOn<false, false>;
using PhonePages = PagesOn<true, true>;
using PhoneLandscapePages = PagesOn<true, false>;

}  // namespace AlbumTest
