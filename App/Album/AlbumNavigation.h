// Where the user is in the album (tab, category, group) and the rules that turn a navigation
// request into the page to show, its breadcrumb title and whether going back is possible. Pure:
// the album controller applies the result once the new page has appeared.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "App/Album/AlbumTypes.h"

namespace Album {

struct AlbumPosition {
  static constexpr int32_t kNotShown = -2;  // no page shown yet
  static constexpr int32_t kList = -1;      // the list of tabs, or a tab's category list

  int32_t tab = kNotShown;
  int32_t category = kNotShown;
  std::optional<std::string> group;

  bool operator==(const AlbumPosition&) const = default;
};

// The page key of remembered scroll positions: "%d-%d-%@", a missing group as "(null)".
std::string PageKey(const AlbumPosition& position);

struct AlbumNavigationResult {
  bool samePage = false;  // nothing to do
  bool valid = true;      // false: the request names no tab or category of the table
  AlbumPosition position;  // the position once the page has appeared
  AlbumPageSpec page;
  std::string title;
  bool backEnabled = false;
};

class AlbumNavigation {
 public:
  explicit AlbumNavigation(bool categoriesInline, std::vector<TabInfo> tabs = MakeTabTable());

  bool categoriesInline() const { return categoriesInline_; }
  const std::vector<TabInfo>& tabs() const { return tabs_; }
  const TabInfo* tab(int32_t index) const;

  // Resolves (t, c, g) from `current`. A tab change stores the current tab's place in its memory
  // and, with `useTabMemory`, reopens the new tab where the user left it.
  AlbumNavigationResult resolve(const AlbumPosition& current, int32_t t, int32_t c, std::optional<std::string> g,
                                bool useTabMemory = true);
  // The request that goes back one level from `current`.
  AlbumPosition backRequest(const AlbumPosition& current) const;

 private:
  bool categoriesInline_;
  std::vector<TabInfo> tabs_;
};

}  // namespace Album
