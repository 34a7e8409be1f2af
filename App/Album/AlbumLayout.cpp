// The panel's rectangles per device class and orientation, and the tab buttons' run along the
// tab bar: a column when the bar is one or two tabs wide, else a row.
#include "App/Album/AlbumLayout.h"

namespace Album {

AlbumLayout ComputeAlbumLayout(const AlbumLayoutInput& in) {
  AlbumLayout out;
  const double W = in.full.width;
  const double H = in.full.height;
  const double K = in.toolSize;
  const double T = in.tabSize;
  using UI::Rect;

  if (in.smallScreen && in.portrait) {
    out.tabSpacing = 10;
    out.tabRect = Rect(0, 0, W, T);
    out.topRect = Rect(2, T, W - 4, T);
    out.breadcrumbRect = Rect(T, 2, W - 4 - 2 * T, T - 2);
    out.pageBackRect = Rect(2, T + 2, W - 4, H - T - 8);
    out.pageParentRect = Rect(0, T, W - 4, H - 2 * T - 8);
    out.categoryRect = Rect(0, 0, 0, 0);
    out.cameraButton = Rect(W - 4 - T, 0, T, T);
    if (in.albumClosed) {
      // The tab row stays at the bottom edge of the panel's area; the rest moves out of view.
      out.tabRect.origin.y = H - T;
      out.topRect.origin.y -= H;
      out.pageBackRect.origin.y -= H;
    }
  } else if (in.smallScreen) {
    out.tabSpacing = 6;
    out.topRect = Rect(T, 0, W - T, T);
    out.breadcrumbRect = Rect(T, 2, W - 3 * T, T - 2);
    out.tabRect = Rect(0, 0, T, H);
    out.pageBackRect = Rect(T, 2, W - T - 2, H - 4);
    out.pageParentRect = Rect(0, T, W - T - 2, H - 4 - T);
    out.categoryRect = Rect(0, 0, 0, 0);
    out.cameraButton = Rect(W - 2 * T, 0, T, T);
    if (in.albumClosed) {
      out.tabRect.origin.x = W - (T + 6);
      out.topRect.origin.x -= W;
      out.pageBackRect.origin.x -= W;
    }
  } else if (in.portrait) {
    const double S = out.tabSpacing = 6;
    const double column = 2 * T + S;
    out.topRect = Rect(0, 0, W / 2, K);
    out.categoryRect = Rect(W / 2, 0, W / 2, K);
    out.tabRect = Rect(0, T, column, H - K);
    out.pageBackRect = Rect(column, K, W - column - 2, H - K - 2);
    out.pageParentRect = Rect(0, 0, W - column - 2, H - K - 2);
    out.breadcrumbRect = Rect(column, 2, W / 2 - column, K - 2);
    out.projectsButton = Rect(0, 0, K, K);
    out.importButton = Rect(column - K, 0, K, K);
  } else {
    out.tabSpacing = 6;
    // The category bar first: the tab column and the page end at its top.
    out.categoryRect = Rect(0, H - K, W, K);
    out.topRect = Rect(0, 0, W, K);
    out.breadcrumbRect = Rect(2 * K, 2, W - 3 * K, K - 2);
    out.tabRect = Rect(0, K, T, H - 2 * K);
    out.pageBackRect = Rect(T, K, W - T - 2, H - 2 * K - 2);
    out.pageParentRect = Rect(0, 0, W - T - 2, H - 2 * K - 2);
    out.projectsButton = Rect(0, 0, K, K);
    out.importButton = Rect(W - K, 0, K, K);
  }
  if (!in.smallScreen) {
    out.cameraButton = Rect(0, 0, K, K);
    out.segmentControl = Rect(K, 6, out.categoryRect.size.width - K, out.categoryRect.size.height - 12);
  }

  // The tab buttons.
  const double S = out.tabSpacing;
  const double w = out.tabRect.size.width;
  const bool column = w == T || w == 2 * T + S;
  Rect r(0, 0, T, T);
  auto advance = [&](double by) {
    if (column) r.origin.y += by;
    else r.origin.x += by;
  };
  if (in.smallScreen) {
    out.projectsButton = Rect(0, 0, T, T);
    advance(T + 2 * S);
  }
  for (int i = 0; i < in.tabCount; ++i) {
    out.tabButtons.push_back(r);
    advance(T + S);
    if (w == 2 * T + S && i == 2) r = Rect(w - T, 0, T, T);
  }
  return out;
}

}  // namespace Album
