// The album's tab table and navigation rules.
#include "App/Album/AlbumNavigation.h"

#include "Host/Foundation/Localization.h"

namespace Album {
namespace {

using LibraryModel::AssetType;

// Builds the tab table and resolves navigation requests against it. The caller passes the current
// position in with each request and gets the new one back, since the object doesn't store it; what
// resolve changes is the last place remembered in each tab entry. A request goes through the
// same-page test, the tab check, the tab memory and the category check, in that order, before the
// page, title and back state are filled in. backRequest only computes a position, which then goes
// through resolve like another request.
std::string L(const std::string& key) { return Foundation::LocalizedString(key); }

}  // namespace

CatInfo CatInfo::catInfoWithName(std::optional<std::string> name, std::string displayName, std::string imageName,
                                 AlbumPageType pageType) {
  return CatInfo{std::move(name), std::move(displayName), std::move(imageName), pageType};
}

TabInfo TabInfo::tabInfoWithAssetType(AssetType type, std::string displayName, std::string buttonImage,
                                      std::vector<CatInfo> categories) {
  TabInfo tab;
  tab.assetType = type;
  tab.displayName = std::move(displayName);
  tab.buttonImage = std::move(buttonImage);
  tab.catInfoArray = std::move(categories);
  return tab;
}

// The order of tabs and of categories within a tab is their index in AlbumPosition and PageKey, so
// moving an entry changes what a stored position or key points to. Titles are localized here,
// once, when the table is built.
std::vector<TabInfo> MakeTabTable() {
  auto cat = [](std::optional<std::string> key, const char* title, const char* image, AlbumPageType type) {
    return CatInfo::catInfoWithName(std::move(key), L(title), image, type);
  };
  const auto none = std::nullopt;
  return {
      TabInfo::tabInfoWithAssetType(LibraryModel::atVideo, L("VIDEO_ALBUM"), "tab-video",
                                    {cat(none, "ALL_VIDEOS", "tab-video", apThumbnails),
                                     cat("Event", "VIDEO_EVENTS_ALBUM", "cat-events", apGroups),
                                     cat("Album", "VIDEO_ALBUMS_ALBUM", "cat-albums-video", apGroups)}),
      TabInfo::tabInfoWithAssetType(LibraryModel::atPhoto, L("PHOTO_ALBUM"), "tab-photo",
                                    {cat(none, "ALL_PHOTOS", "tab-photo", apThumbnails),
                                     cat("Event", "PHOTO_EVENTS_ALBUM", "cat-events", apGroups),
                                     cat("Album", "PHOTO_ALBUMS_ALBUM", "cat-albums-photo", apGroups),
                                     cat("Faces", "PHOTO_FACES_ALBUM", "cat-faces", apGroups)}),
      TabInfo::tabInfoWithAssetType(LibraryModel::atAudio, L("AUDIO_ALBUM"), "tab-music",
                                    {cat("Songs", "ALL_SONGS", "tab-music", apSongs),
                                     cat("Artist", "AUDIO_ARTISTS_ALBUM", "cat-artists", apGroups),
                                     cat("Album", "AUDIO_ALBUMS_ALBUM", "cat-albums-music", apGroups),
                                     cat("Playlist", "AUDIO_PLAYLISTS_ALBUM", "cat-playlist", apGroups),
                                     cat("Sound Effects", "AUDIO_EFFECTS_ALBUM", "cat-effects", apGroups)}),
      TabInfo::tabInfoWithAssetType(LibraryModel::atVTransition, L("TRANSITION_ALBUM"), "tab-transition",
                                    {cat(none, "TRANSITION_ALBUM", "cat-", apThumbnails)}),
      TabInfo::tabInfoWithAssetType(LibraryModel::atTitle, L("TITLE_ALBUM"), "tab-title",
                                    {cat(none, "TITLE_ALBUM", "cat-", apThumbnails)}),
      TabInfo::tabInfoWithAssetType(LibraryModel::atUndefined, L("THEME_ALBUM"), "tab-theme",
                                    {cat(none, "THEME_ALBUM", "cat-", apGroups)}),
  };
}

// Photo events, group "Trip", give "1-1-Trip"; the category list of the first tab gives
// "0--1-(null)".
std::string PageKey(const AlbumPosition& position) {
  return std::to_string(position.tab) + "-" + std::to_string(position.category) + "-" +
         (position.group ? *position.group : std::string("(null)"));
}

AlbumNavigation::AlbumNavigation(bool categoriesInline, std::vector<TabInfo> tabs)
    : categoriesInline_(categoriesInline), tabs_(std::move(tabs)) {}

// Null for a negative index or one past the table. The pointer leads into tabs_, so writing the
// tab memory through tabs_ shows through it.
const TabInfo* AlbumNavigation::tab(int32_t index) const {
  return index >= 0 && index < int32_t(tabs_.size()) ? &tabs_[size_t(index)] : nullptr;
}

AlbumNavigationResult AlbumNavigation::resolve(const AlbumPosition& current, int32_t t, int32_t c,
                                               std::optional<std::string> g, bool useTabMemory) {
  AlbumNavigationResult result;
  // The same page, compared before anything below changes the request.
  if (t == current.tab && c == current.category && g == current.group) {
    result.samePage = true;
    result.position = current;
    return result;
  }
  const TabInfo* target = tab(t);
  // The list of tabs (-1) passes with a null target, so later steps test target first. With six
  // tabs, -1 to 5 pass, while -2 and 6 are refused before a tab's memory is touched.
  if (t < AlbumPosition::kList || (t >= 0 && !target)) {
    result.valid = false;
    return result;
  }
  // A tab with one category has no list worth showing: with the default table (3, -1) becomes (3,
  // 0).
  if (target && c == AlbumPosition::kList && target->catInfoArray.size() == 1) c = 0;
  if (target && t != current.tab) {
    // The current tab may be kNotShown or kList, which have no entry to remember a place in.
    if (current.tab >= 0 && size_t(current.tab) < tabs_.size()) {
      tabs_[size_t(current.tab)].lastCategoryIndex = current.category;
      tabs_[size_t(current.tab)].lastGroupName = current.group;
    }
    // Memory replaces category and group together, whatever was asked. If the user left tab 0 at
    // category 1, group "Trip", a later request for (0, -1) from another tab reopens exactly that.
    if (useTabMemory && target->lastCategoryIndex != TabInfo::kNoCategoryRemembered) {
      c = target->lastCategoryIndex;
      g = target->lastGroupName;
    }
  }
  // Checked after the memory and the one-category rule, so the final value is what gets tested;
  // catInfoArray is indexed with it below.
  if (target && (c < AlbumPosition::kList || c >= int32_t(target->catInfoArray.size()))) {
    result.valid = false;
    return result;
  }
  result.position = AlbumPosition{t, c, g};

  AlbumPageSpec& page = result.page;
  bool listPage = false;
  if (t == AlbumPosition::kList) {
    page.kind = AlbumPageSpec::Kind::NameList;
    page.pageType = apTabs;
    for (const TabInfo& each : tabs_) {
      page.names.push_back(each.displayName);
      page.images.push_back(each.buttonImage);
    }
    result.title = L("PROGRESS_LIBRARY");
    listPage = true;
  } else if (c == AlbumPosition::kList) {
    page.kind = AlbumPageSpec::Kind::NameList;
    page.pageType = apCategories;
    for (const CatInfo& each : target->catInfoArray) {
      page.names.push_back(each.displayName);
      page.images.push_back(each.imageName);
    }
    result.title = target->displayName;
    listPage = true;
  } else {
    const CatInfo& k = target->catInfoArray[size_t(c)];
    page.assetType = target->assetType;
    page.category = k.categoryName;
    page.group = g;
    // A chosen group of any kind but audio shows thumbnails (a theme's contents too).
    if (k.albumPageType == apThumbnails || (g && target->assetType != LibraryModel::atAudio)) {
      page.kind = AlbumPageSpec::Kind::Thumbnails;
      page.pageType = apThumbnails;
    } else {
      page.kind = AlbumPageSpec::Kind::CategoryText;
      page.pageType = g ? apSongs : k.albumPageType;
    }
    result.title = g ? *g : k.displayName;
  }
  // Runs for list pages too, so a group given with such a request replaces their title.
  if (g) result.title = *g;
  if (listPage) {
    result.backEnabled = false;
  } else if (categoriesInline_) {
    // With inline categories even category 0 has a level above it, the category list, unless the
    // tab has just one category. Photos at category 0 can go back; transitions can only from a
    // group.
    result.backEnabled = target->catInfoArray.size() > 1 || c > 0 || g.has_value();
  } else {
    result.backEnabled = c > 0 || g.has_value();
  }
  return result;
}

// Goes up one level at a time: the group is dropped first, then the category. From (1, 2, "Trip")
// the next is (1, 2), and after that (1, -1) with inline categories or (1, 0) without. A position
// already at the top comes back unchanged, apart from a one-category tab with inline categories,
// whose -1 resolve turns into 0 again.
AlbumPosition AlbumNavigation::backRequest(const AlbumPosition& current) const {
  if (current.group) return AlbumPosition{current.tab, current.category, std::nullopt};
  if (categoriesInline_ && current.category >= 0) return AlbumPosition{current.tab, AlbumPosition::kList, std::nullopt};
  return AlbumPosition{current.tab, current.category > 0 ? 0 : current.category, std::nullopt};
}

}  // namespace Album
