// The bubbles' placement: candidates by their side of the anchor, nearest first, the first that
// is clear taken.
#include "App/Projects/PopupHelpLayout.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace Projects {
namespace {

constexpr double kBarThickness = 3;
// Steps of the search, the room kept between bubbles, the least gap between a bubble and its
// anchor (so that a bar shows), and how far inside a bubble's edge its bar meets it.
constexpr double kStep = 8;
constexpr double kSpacing = 4;
constexpr double kLeastGap = 6;
constexpr double kBarInset = 8;
// What a search gives up, one after the other, where nothing is clear of all of it: the later
// bars' ways, then a bar's keeping off controls (a thin bar hides none), then a bar's keeping off
// bubbles, and only last a bubble's keeping off the controls.
constexpr int kWithoutWays = 1;
constexpr int kBarsOverControls = 2;
constexpr int kWithoutBars = 3;
constexpr int kWithoutControls = 4;

using Candidates = std::function<bool(const std::function<bool(const UI::Rect&)>& take)>;

// Positions from `start` outwards in steps, first `start`, then alternately after and before it,
// within [lo, hi] (`start` moved into it first).
std::vector<double> Outwards(double start, double lo, double hi) {
  if (lo > hi) return {start};
  start = std::clamp(start, lo, hi);
  std::vector<double> at{start};
  for (double step = kStep; start + step <= hi || start - step >= lo; step += kStep) {
    if (start + step <= hi) at.push_back(start + step);
    if (start - step >= lo) at.push_back(start - step);
  }
  // The far ends, so an edge position is tried too.
  if (at.back() != hi && hi != start) at.push_back(hi);
  if (lo != start) at.push_back(lo);
  return at;
}

// The range of a bubble's position along an anchor's side that keeps the bar within the bubble
// and the bubble inside the area; empty ranges fall back to the area alone. The bar meets the
// anchor at its middle, or (`wholeEdge`) anywhere along [anchorMin, anchorMax].
void AlongRange(double anchorMin, double anchorMax, bool wholeEdge, double length, double areaMin, double areaMax,
                double& lo, double& hi) {
  const double inset = std::min(kBarInset, length / 2);
  const double mid = (anchorMin + anchorMax) / 2;
  lo = std::max(areaMin, (wholeEdge ? anchorMin : mid) - length + inset);
  hi = std::min(areaMax - length, (wholeEdge ? anchorMax : mid) - inset);
  if (lo > hi) {
    lo = areaMin;
    hi = std::max(areaMin, areaMax - length);
  }
}

// The candidates on one side of the anchor: along the side first, then a step further away.
Candidates SideCandidates(HelpBubbleSide side, const UI::Rect& anchor, UI::Size size, double gap, UI::Point start,
                          const UI::Rect& area, bool wholeEdge = false) {
  return [=](const std::function<bool(const UI::Rect&)>& take) {
    const bool vertical = side == HelpBubbleSide::Above || side == HelpBubbleSide::Below;
    double lo = 0, hi = 0;
    if (vertical) {
      AlongRange(anchor.MinX(), anchor.MaxX(), wholeEdge, size.width, area.MinX(), area.MaxX(), lo, hi);
    } else {
      AlongRange(anchor.MinY(), anchor.MaxY(), wholeEdge, size.height, area.MinY(), area.MaxY(), lo, hi);
    }
    const std::vector<double> along = Outwards(vertical ? start.x : start.y, lo, hi);
    for (double away = gap;; away += kStep) {
      double at = 0;
      switch (side) {
        case HelpBubbleSide::Below: at = anchor.MaxY() + away; break;
        case HelpBubbleSide::Above: at = anchor.MinY() - away - size.height; break;
        case HelpBubbleSide::Right: at = anchor.MaxX() + away; break;
        default: at = anchor.MinX() - away - size.width; break;
      }
      const bool out = vertical ? (at < area.MinY() || at + size.height > area.MaxY())
                                : (at < area.MinX() || at + size.width > area.MaxX());
      if (out) return false;
      for (double a : along) {
        const UI::Rect frame = vertical ? UI::Rect(a, at, size.width, size.height) : UI::Rect(at, a, size.width, size.height);
        if (take(frame)) return true;
      }
    }
  };
}

// The candidates over the anchor: rings of steps around the start, nearest first.
Candidates OverCandidates(UI::Point start, UI::Size size, const UI::Rect& area) {
  return [=](const std::function<bool(const UI::Rect&)>& take) {
    const double maxX = std::max(area.MinX(), area.MaxX() - size.width);
    const double maxY = std::max(area.MinY(), area.MaxY() - size.height);
    const double x0 = std::clamp(start.x, area.MinX(), maxX), y0 = std::clamp(start.y, area.MinY(), maxY);
    auto at = [&](int i, int j) {
      const double x = x0 + i * kStep, y = y0 + j * kStep;
      if (x < area.MinX() || x > maxX || y < area.MinY() || y > maxY) return false;
      return take(UI::Rect(x, y, size.width, size.height));
    };
    if (at(0, 0)) return true;
    const int rings = int(std::ceil(std::max(area.Width(), area.Height()) / kStep));
    // Each ring once round: its top and bottom rows, then its sides between them.
    for (int r = 1; r <= rings; ++r) {
      for (int i = -r; i <= r; ++i)
        if (at(i, -r) || at(i, r)) return true;
      for (int j = -r + 1; j <= r - 1; ++j)
        if (at(-r, j) || at(r, j)) return true;
    }
    return false;
  };
}

}  // namespace

bool HoldsAnotherAnchor(const UI::Rect& anchor, const std::vector<UI::Rect>& anchors) {
  return std::any_of(anchors.begin(), anchors.end(),
                     [&](const UI::Rect& other) { return other != anchor && !other.IsEmpty() && anchor.Contains(other); });
}

HelpBubbleSide HelpBubbleSideOf(const UI::Rect& b, const UI::Rect& a) {
  if (b.MaxX() < a.MinX()) return HelpBubbleSide::Left;
  if (b.MinX() > a.MaxX()) return HelpBubbleSide::Right;
  if (b.MaxY() < a.MinY()) return HelpBubbleSide::Above;
  if (b.MinY() > a.MaxY()) return HelpBubbleSide::Below;
  return HelpBubbleSide::Over;
}

namespace {

// Where along the anchor's edge a bar meets it: its middle when the bubble spans that, else the
// nearest point of the edge the bubble still spans (a bubble beside a wide area).
double BarMeeting(double anchorMin, double anchorMax, double bubbleMin, double bubbleMax) {
  const double mid = (anchorMin + anchorMax) / 2;
  const double inset = std::min(kBarInset, (bubbleMax - bubbleMin) / 2);
  if (mid >= bubbleMin && mid <= bubbleMax) return mid;
  const double lo = std::max(anchorMin, bubbleMin + inset), hi = std::min(anchorMax, bubbleMax - inset);
  return lo <= hi ? std::clamp(mid, lo, hi) : mid;
}

}  // namespace

std::optional<UI::Rect> HelpBarRect(const UI::Rect& b, const UI::Rect& a) {
  const double x = BarMeeting(a.MinX(), a.MaxX(), b.MinX(), b.MaxX());
  const double y = BarMeeting(a.MinY(), a.MaxY(), b.MinY(), b.MaxY());
  switch (HelpBubbleSideOf(b, a)) {
    case HelpBubbleSide::Left: return UI::Rect(b.MaxX(), y - 1, a.MinX() - b.MaxX(), kBarThickness);
    case HelpBubbleSide::Right: return UI::Rect(a.MaxX(), y - 1, b.MinX() - a.MaxX(), kBarThickness);
    case HelpBubbleSide::Above: return UI::Rect(x - 1, b.MaxY(), kBarThickness, a.MinY() - b.MaxY());
    case HelpBubbleSide::Below: return UI::Rect(x - 1, a.MaxY() - 2, kBarThickness, b.MinY() - (a.MaxY() - 2));
    default: return std::nullopt;
  }
}

namespace {

// Where the row puts a bubble of its text's size, on the row's side and with its bar inside it,
// and where the search along that side starts.
struct RowPlace {
  HelpBubbleSide side;
  double gap;
  UI::Point start;
  UI::Rect frame;
};

RowPlace RowPlaceOf(const HelpBubbleRequest& request) {
  const UI::Rect& a = request.anchor;
  const UI::Rect& p = request.preferred;
  const UI::Size s = request.size;
  RowPlace place{HelpBubbleSideOf(p, a), 0, {}, {}};
  // The bar meets the bubble where it meets the row's rectangle.
  const double t = p.Width() > 0 ? std::clamp((a.MidX() - p.MinX()) / p.Width(), 0.0, 1.0) : 0.5;
  const double u = p.Height() > 0 ? std::clamp((a.MidY() - p.MinY()) / p.Height(), 0.0, 1.0) : 0.5;
  const double x = a.MidX() - t * s.width, y = a.MidY() - u * s.height;
  switch (place.side) {
    case HelpBubbleSide::Below:
      place.gap = std::max(kLeastGap, p.MinY() - a.MaxY());
      place.start = {x, a.MaxY() + place.gap};
      break;
    case HelpBubbleSide::Above:
      place.gap = std::max(kLeastGap, a.MinY() - p.MaxY());
      place.start = {x, a.MinY() - place.gap - s.height};
      break;
    case HelpBubbleSide::Right:
      place.gap = std::max(kLeastGap, p.MinX() - a.MaxX());
      place.start = {a.MaxX() + place.gap, y};
      break;
    case HelpBubbleSide::Left:
      place.gap = std::max(kLeastGap, a.MinX() - p.MaxX());
      place.start = {a.MinX() - place.gap - s.width, y};
      break;
    case HelpBubbleSide::Over:
      place.start = {p.MinX(), p.MidY() - s.height / 2};
      break;
  }
  place.frame = UI::Rect(place.start, s);
  return place;
}

// One pass in `order`: the frames by request, and how many found no clear place.
std::pair<std::vector<UI::Rect>, size_t> LayOutInOrder(const std::vector<HelpBubbleRequest>& all,
                                                        const std::vector<size_t>& order, const UI::Rect& area,
                                                        const std::vector<UI::Rect>& controls,
                                                        std::vector<size_t>* stuck) {
  std::vector<HelpBubbleRequest> requests;
  for (size_t index : order) requests.push_back(all[index]);
  size_t failures = 0;
  std::vector<RowPlace> rows;
  // The way each bar takes from its control to its row's place: the bubbles before it keep off
  // it where they can, so the later bubble need not move away from its row.
  std::vector<std::optional<UI::Rect>> corridors;
  for (const HelpBubbleRequest& request : requests) {
    rows.push_back(RowPlaceOf(request));
    corridors.push_back(HelpBarRect(rows.back().frame, request.anchor));
  }
  std::vector<UI::Rect> placed, bars, frames;
  for (size_t i = 0; i < requests.size(); ++i) {
    const HelpBubbleRequest& request = requests[i];
    const UI::Rect& a = request.anchor;
    const UI::Size s = request.size;
    const RowPlace& row = rows[i];
    // A bubble lies on no control (one over its anchor may lie on that one), its bar crosses
    // none but its own and what holds it, and neither crosses what was placed before; it keeps
    // off the later bars' ways. Where nothing holds all of that, the ways go first, then the
    // bars, then the controls: never another bubble.
    auto clear = [&](const UI::Rect& frame, bool over, int relaxed) {
      if (!area.Contains(frame)) return false;
      for (const UI::Rect& other : placed)
        if (frame.Intersects(other.Inset(-kSpacing, -kSpacing))) return false;
      const auto bar = relaxed < kWithoutBars ? HelpBarRect(frame, a) : std::nullopt;
      if (relaxed < kWithoutBars) {
        for (const UI::Rect& other : bars)
          if (frame.Intersects(other)) return false;
        if (bar)
          for (const UI::Rect& other : placed)
            if (bar->Intersects(other)) return false;
      }
      if (relaxed < kWithoutControls) {
        for (const auto* list : {&controls, &request.keepOff})
          for (const UI::Rect& control : *list) {
            if (!(over && control == a) && frame.Intersects(control)) return false;
            // A bar leaves its anchor through what holds the anchor (a bar of buttons).
            if (relaxed < kBarsOverControls && bar && bar->Intersects(control) &&
                !control.Contains(UI::Point{a.MidX(), a.MidY()}))
              return false;
          }
      }
      if (relaxed < kWithoutWays)
        for (size_t j = i + 1; j < requests.size(); ++j)
          if (corridors[j] && frame.Intersects(*corridors[j])) return false;
      return true;
    };
    // The row's own side first, from the row's place; then the other sides, centred on the anchor.
    // A row on its anchor: the anchor's sides, the nearest to the row's place first, and the
    // anchor itself only when no side has room (at once for a bubble that may lie on it).
    std::vector<std::pair<Candidates, bool>> searches, lastResort;
    const bool beside = row.side == HelpBubbleSide::Over && !request.mayLieOnAnchor;
    if (beside) {
      const UI::Rect& p = row.frame;
      std::vector<std::pair<double, HelpBubbleSide>> sides = {{a.MaxY() - p.MaxY(), HelpBubbleSide::Below},
                                                              {p.MinY() - a.MinY(), HelpBubbleSide::Above},
                                                              {a.MaxX() - p.MaxX(), HelpBubbleSide::Right},
                                                              {p.MinX() - a.MinX(), HelpBubbleSide::Left}};
      std::stable_sort(sides.begin(), sides.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
      for (const auto& [distance, side] : sides)
        searches.push_back({SideCandidates(side, a, s, 2 * kLeastGap, p.origin, area, true), false});
      lastResort.push_back({OverCandidates(row.start, s, area), true});
    } else if (row.side == HelpBubbleSide::Over) {
      searches.push_back({OverCandidates(row.start, s, area), true});
    } else {
      searches.push_back({SideCandidates(row.side, a, s, row.gap, row.start, area), false});
    }
    const UI::Point centred{a.MidX() - s.width / 2, a.MidY() - s.height / 2};
    if (!beside)
      for (HelpBubbleSide other : {HelpBubbleSide::Below, HelpBubbleSide::Above, HelpBubbleSide::Right, HelpBubbleSide::Left})
        if (other != row.side) searches.push_back({SideCandidates(other, a, s, 2 * kLeastGap, centred, area), false});
    std::optional<UI::Rect> found;
    int relaxed = 0;
    for (const auto* pass : {&searches, &lastResort}) {
      for (relaxed = 0; relaxed <= kWithoutControls && !found; ++relaxed) {
        for (const auto& [candidates, over] : *pass) {
          if (candidates([&, over = over](const UI::Rect& frame) {
                if (!clear(frame, over, relaxed)) return false;
                found = frame;
                return true;
              }))
            break;
        }
      }
      if (found || pass->empty()) break;
    }
    // Nowhere clear even of the bubbles: the row's place, inside the area.
    const size_t cost = found ? size_t(std::max(0, relaxed - 1 - kWithoutWays)) : kWithoutControls + 1;
    if (cost > 0) {
      failures += cost;
      if (stuck) stuck->push_back(order[i]);
    }
    const UI::Rect frame = found ? *found
                                 : UI::Rect(std::clamp(row.frame.MinX(), area.MinX(), std::max(area.MinX(), area.MaxX() - s.width)),
                                            std::clamp(row.frame.MinY(), area.MinY(), std::max(area.MinY(), area.MaxY() - s.height)),
                                            s.width, s.height);
    frames.push_back(frame);
    placed.push_back(frame);
    if (const auto bar = HelpBarRect(frame, a)) bars.push_back(*bar);
  }
  std::vector<UI::Rect> byRequest(all.size());
  for (size_t i = 0; i < order.size(); ++i) byRequest[order[i]] = frames[i];
  return {byRequest, failures};
}

}  // namespace

std::vector<UI::Rect> LayOutHelpBubbles(const std::vector<HelpBubbleRequest>& requests, const UI::Rect& area,
                                        const std::vector<UI::Rect>& controls) {
  // In the asked order first; then, as long as that helps, each bubble left without a clear place
  // is tried first in the order (the others then find their places round it), and the order that
  // leaves the fewest in the way is kept.
  std::vector<size_t> order(requests.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::vector<size_t> stuck;
  auto [best, failures] = LayOutInOrder(requests, order, area, controls, &stuck);
  for (size_t pass = 0; failures > 0 && pass < requests.size(); ++pass) {
    bool better = false;
    for (const size_t first : std::vector<size_t>(stuck)) {
      std::vector<size_t> tried = order;
      tried.erase(std::find(tried.begin(), tried.end(), first));
      tried.insert(tried.begin(), first);
      std::vector<size_t> left;
      auto [frames, count] = LayOutInOrder(requests, tried, area, controls, &left);
      if (count >= failures) continue;
      best = std::move(frames);
      failures = count;
      order = std::move(tried);
      stuck = std::move(left);
      better = true;
      break;
    }
    if (!better) break;
  }
  return best;
}

}  // namespace Projects
