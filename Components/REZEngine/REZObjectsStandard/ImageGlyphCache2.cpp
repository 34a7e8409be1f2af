// The glyph atlas: its parameter table, rectangle placement, freeing, merging and copy-out.
#include "Components/REZEngine/REZObjectsStandard/ImageGlyphCache2.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "Components/REZEngine/REZEngine/TraceLog.h"

namespace REZObjectsStandard {

using namespace REZEngine;

// Packs glyph bitmaps into an atlas and copies the atlas out to a texture buffer. Each GlyphMap
// holds the pixels, the used rectangles by glyph id and the free rectangles. AddGlyph cuts a place
// from a free rectangle, GetGlyphMemory gives the caller the address to draw at, MarkGlyph records
// the drawing state, and FillBuffer copies glyphs in use. Releasing sets use counts to zero; such
// rectangles return to the free list when a later placement runs short of room, and CombineForSize
// then joins neighbours to make space.
int32_t ImageGlyphCache2::indexMargin = -1;

namespace {

constexpr int32_t kLogCache = 63;
constexpr int32_t kLogRects = 64;

const std::vector<ParameterType>& ParameterTypes() {
  static const std::vector<ParameterType> types = {
      {"Margin", &ImageGlyphCache2::indexMargin, Value(int32_t{0}), "", "", usageInternal | usageConstant},
  };
  return types;
}

// Changes the default alone; the copied definition carries over the parameter's name, range and
// usage.
void Redefine(ObjectType& type, int32_t index, const Value& defaultValue) {
  ParameterType definition = type.GetParameterType(index);
  definition.SetDefaultValue(defaultValue);
  type.ReplaceParameterType(index, definition);
}

}  // namespace

ImageGlyphCache2::MyType::MyType(const std::string& className, int32_t attributes) : REZEngine::ImageProvider::MyType(className, attributes) {
  AddClassName("ImageGlyphCache2");
  MyType::RegisterParameters();
}

void ImageGlyphCache2::MyType::RegisterParameters() {
  for (const ParameterType& definition : ParameterTypes()) AddParameterType(definition);
  Redefine(*this, ImageProvider::indexSourceType, Value("srcLocal"));
  Redefine(*this, ImageProvider::indexSupportedFiles, Value("glyphCache"));
}

std::shared_ptr<Object> ImageGlyphCache2::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<ImageGlyphCache2>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> ImageGlyphCache2::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("ImageGlyphCache2", ObjectType::DoNotShowType | ObjectType::NoSerialize));
}

// Both sizes are widened before they are multiplied, so the byte count is not computed in 32-bit
// int. A 256 x 128 atlas takes 32768 bytes, and a row follows the one before it without padding.
ImageGlyphCache2::GlyphMap::GlyphMap(int32_t atlasWidth, int32_t atlasHeight)
    : width(atlasWidth), height(atlasHeight), rowStride(atlasWidth),
      buffer(static_cast<size_t>(atlasWidth) * static_cast<size_t>(atlasHeight), uint8_t{0x8C}) {
  // The atlas starts as one free rectangle, and later used and free rectangles are cut from it.
  freeRects.insert(GlyphRect{0, 0, atlasWidth, atlasHeight, true, 1});
}

ImageGlyphCache2::ImageGlyphCache2(int32_t objectID, const std::shared_ptr<ObjectType>& type) : REZEngine::ImageProvider(objectID, type) {
}

// Null stands both for a channel out of range and for a channel whose map has not been built. The
// pointer is borrowed: it ends when Initialize replaces or drops the map.
ImageGlyphCache2::GlyphMap* ImageGlyphCache2::Map(int32_t channel) const {
  if (channel < 0 || static_cast<size_t>(channel) >= maps_.size()) return nullptr;
  return maps_[static_cast<size_t>(channel)].get();
}

const ImageGlyphCache2::GlyphMap* ImageGlyphCache2::GetGlyphMap(int32_t channel) const { return Map(channel); }

int32_t ImageGlyphCache2::Margin() const {
  // A negative margin counts as 0, so a placed rectangle is never smaller than its glyph.
  return std::max(0, GetParameterList().GetParameter(indexMargin).GetValue().AsLong());
}

void ImageGlyphCache2::SetContentChanged() {
  GetParameterList().GetParameter(indexIsContentChanged).SetValue(Value(true));
}

bool ImageGlyphCache2::Initialize(bool createDependents) {
  const bool result = ImageProvider::Initialize(createDependents);
  const ParameterList& parameters = GetParameterList();
  const int32_t width = parameters.GetParameter(indexWidth).GetValue().AsLong();
  const int32_t height = parameters.GetParameter(indexHeight).GetValue().AsLong();
  Log(kLogCache, "ImageGlyphCache2(%d)::Initialize() width=%d height=%d\n", GetObjectID(), width, height);
  // A size of 0 (or a negative one) leaves no map: every placement then fails.
  if (width <= 0 || height <= 0) {
    maps_[0].reset();
    return result;
  }
  // A repeated call with the same size keeps the map and its glyphs. A new size starts an empty
  // atlas, so ids placed before are no longer found.
  if (!maps_[0] || maps_[0]->width != width || maps_[0]->height != height) {
    maps_[0] = std::make_shared<GlyphMap>(width, height);
  }
  return result;
}

bool ImageGlyphCache2::FillBuffer(uint8_t* buffer, int32_t bytesPerPixel, int32_t rowStride) {
  const ParameterList& parameters = GetParameterList();
  const int32_t width = parameters.GetParameter(indexWidth).GetValue().AsLong();
  const int32_t height = parameters.GetParameter(indexHeight).GetValue().AsLong();
  // The destination row must hold the full width: 256 pixels of 4 bytes need a stride of at least
  // 1024. The product is taken in 64 bits so that it cannot wrap and slip under the stride.
  if (!buffer || width <= 0 || height <= 0 || bytesPerPixel < 1 ||
      static_cast<int64_t>(width) * bytesPerPixel > rowStride) {
    return false;
  }
  Log(kLogCache, "ImageGlyphCache2(%d)::FillBuffer() start\n", GetObjectID());
  // Clearing goes row by row and leaves padding beyond the width untouched. It happens before the
  // map is looked up, so without an atlas the caller still gets an empty picture and true.
  for (int32_t row = 0; row < height; ++row) {
    std::memset(buffer + static_cast<ptrdiff_t>(row) * rowStride, 0, static_cast<size_t>(width) * bytesPerPixel);
  }
  if (const GlyphMap* map = Map(0)) {
    const int32_t margin = Margin();
    // The destination is Width x Height, which the render side may have set apart from the
    // atlas size: glyphs are cut at its edges.
    for (const auto& [id, rect] : map->usedRects) {
      // A released glyph keeps its rectangle until FreeUnusedRects runs, but it is no longer part
      // of the picture.
      if (rect.useCount == 0) continue;
      // Half the margin, rounded down, lies before the glyph and the rest after it. With margin 3,
      // a rectangle at left 10 and 23 wide holds pixels 11 to 30: one spare column on the left and
      // two on the right.
      const int32_t x0 = rect.left + margin / 2;
      const int32_t y0 = rect.bottom + margin / 2;
      const int32_t x1 = std::min({x0 + rect.width - margin, width, map->width});
      const int32_t y1 = std::min({y0 + rect.height - margin, height, map->height});
      for (int32_t y = y0; y < y1; ++y) {
        const uint8_t* source = map->buffer.data() + static_cast<ptrdiff_t>(y) * map->rowStride;
        uint8_t* target = buffer + static_cast<ptrdiff_t>(y) * rowStride;
        for (int32_t x = x0; x < x1; ++x) {
          // Just the first byte of each destination pixel is written; the others keep the zero
          // from the clearing above.
          target[static_cast<ptrdiff_t>(x) * bytesPerPixel] = source[static_cast<ptrdiff_t>(x) * map->pixelStep];
        }
      }
    }
  }
  Log(kLogCache, "ImageGlyphCache2(%d)::FillBuffer() end\n", GetObjectID());
  return true;
}

std::set<ImageGlyphCache2::GlyphRect, ImageGlyphCache2::RectOrder>::iterator ImageGlyphCache2::FindFree(
    GlyphMap& map, int32_t w, int32_t h) {
  // Takes the first rectangle that fits in the order of the set, not the tightest one; end() means
  // that none fits.
  return std::find_if(map.freeRects.begin(), map.freeRects.end(),
                      [&](const GlyphRect& rect) { return rect.width >= w && rect.height >= h; });
}

// Shared entry check of CanAddGlyph and AddGlyph. It returns the map and, in w and h, the glyph
// size with the margin added; on null, w and h are left unchanged.
ImageGlyphCache2::GlyphMap* ImageGlyphCache2::MapForGlyph(int32_t channel, int32_t width, int32_t height, int32_t& w,
                                                          int32_t& h) {
  // The atlas may be asked for before it was initialized, so it is built on demand. Initialize
  // builds map 0 alone, which is why the lookup is repeated and can still fail.
  if (!Map(channel)) Initialize(false);
  GlyphMap* map = Map(channel);
  if (!map) return nullptr;
  // Added in 64 bits, so a size near the 32-bit limit plus the margin cannot wrap to a negative
  // number. Once the sums are known to fit the atlas, narrowing them below loses nothing.
  const int64_t needW = int64_t{width} + Margin(), needH = int64_t{height} + Margin();
  if (needW <= 0 || needH <= 0 || needW > map->width || needH > map->height) {
    // Nothing to place, or more than the whole atlas: no merge can help.
    if (needW > 0 && needH > 0) Log(kLogCache, " - Unable to find rectangle for new glyph\n");
    return nullptr;
  }
  w = static_cast<int32_t>(needW);
  h = static_cast<int32_t>(needH);
  return map;
}

// Answers without placing the glyph, yet it is no pure query: to find room it may drop released
// glyphs and merge free rectangles.
bool ImageGlyphCache2::CanAddGlyph(const ShapeID2& id, int32_t channel, int32_t width, int32_t height) {
  Log(kLogCache, "ImageGlyphCache2(%d)::CanAddGlyph() id=%s channel=%d width=%d height=%d\n", GetObjectID(),
      id.ToString(), channel, width, height);
  int32_t w = 0, h = 0;
  GlyphMap* map = MapForGlyph(channel, width, height, w, h);
  if (!map) return false;
  // A glyph already in the atlas needs no new room, whatever size is asked for now.
  if (map->usedRects.count(id) != 0) return true;
  for (;;) {
    if (FindFree(*map, w, h) != map->freeRects.end()) return true;
    FreeUnusedRects();
    // Success means that a free rectangle of at least w x h now exists, so the next pass finds it
    // and the loop ends.
    if (!CombineForSize(channel, w, h)) {
      Log(kLogCache, " - Unable to find rectangle for new glyph\n");
      return false;
    }
  }
}

bool ImageGlyphCache2::AddGlyph(const ShapeID2& id, int32_t channel, int32_t width, int32_t height) {
  Log(kLogCache, "ImageGlyphCache2(%d)::AddGlyph() id=%s channel=%d width=%d height=%d\n", GetObjectID(),
      id.ToString(), channel, width, height);
  int32_t w = 0, h = 0;
  GlyphMap* map = MapForGlyph(channel, width, height, w, h);
  if (!map) return false;
  // A known id keeps its rectangle, and the size passed now is not compared with it. Raising the
  // count from 0 also takes a released glyph back into use before its place is reclaimed.
  if (auto used = map->usedRects.find(id); used != map->usedRects.end()) {
    ++used->second.useCount;
    Log(kLogCache, " - already exists, useCount now %d\n", used->second.useCount);
    return true;
  }
  for (;;) {
    auto found = FindFree(*map, w, h);
    if (found != map->freeRects.end()) {
      // Copied because the entry is erased from the set below, while its numbers are still needed
      // for the two remainders.
      const GlyphRect free = *found;
      // The glyph takes the corner at left and bottom, starts dirty because nothing has been drawn
      // for it yet, and counts one use.
      map->usedRects[id] = GlyphRect{free.left, free.bottom, w, h, true, 1};
      Log(kLogCache, " - found rect for id=%s (left=%d, bottom=%d, width=%d, height=%d)\n", id.ToString(), free.left,
          free.bottom, w, h);
      // The rest is cut into a strip beside the glyph and a full-width strip past it. A 30 x 20
      // glyph in a free 100 x 50 at (0,0) leaves 70 x 20 at (30,0) and 100 x 30 at (0,20).
      const GlyphRect right{free.left + w, free.bottom, free.width - w, h, true, 1};
      const GlyphRect top{free.left, free.bottom + h, free.width, free.height - h, true, 1};
      map->freeRects.erase(found);
      // An exact fit in one direction gives a remainder of size 0, which must not enter the free
      // list.
      if (right.width >= 1 && right.height >= 1) map->freeRects.insert(right);
      if (top.width >= 1 && top.height >= 1) map->freeRects.insert(top);
      SetContentChanged();
      return true;
    }
    Log(kLogCache, " - no free rectangle large enough, combining for specific size\n");
    // Released rectangles go back to the free list first, so that the merge can use them.
    FreeUnusedRects();
    if (!CombineForSize(channel, w, h)) {
      Log(kLogCache, " - Error: unable to find rectangle for new glyph\n");
      return false;
    }
  }
}

// Hands out a pointer into the atlas itself, so the caller draws in place and must step by
// rowStride, not by the glyph width. The pointer holds while this map exists. When false is
// returned, the outputs are not written.
bool ImageGlyphCache2::GetGlyphMemory(const ShapeID2& id, int32_t channel, int32_t& width, int32_t& height,
                                      int32_t& rowStride, uint8_t*& pixels) {
  Log(kLogCache, "ImageGlyphCache2(%d)::GetGlyphMemory() id=%s channel=%d\n", GetObjectID(), id.ToString(), channel);
  GlyphMap* map = Map(channel);
  if (!map) return false;
  auto used = map->usedRects.find(id);
  if (used == map->usedRects.end()) return false;
  // The rectangle stores the size with the margin included, so the margin read here has to equal
  // the one used at placement; otherwise the size handed back differs from the size that was asked
  // for.
  const int32_t margin = Margin();
  const GlyphRect& rect = used->second;
  width = rect.width - margin;
  height = rect.height - margin;
  rowStride = map->rowStride;
  pixels = map->buffer.data() + static_cast<ptrdiff_t>(rect.left + margin / 2) * map->pixelStep +
           static_cast<ptrdiff_t>(rect.bottom + margin / 2) * map->rowStride;
  return true;
}

bool ImageGlyphCache2::GetGlyphTextureRect(const ShapeID2& id, int32_t channel, double& u, double& v, double& width,
                                           double& height) {
  GlyphMap* map = Map(channel);
  if (!map) return false;
  auto used = map->usedRects.find(id);
  if (used == map->usedRects.end()) return false;
  const int32_t margin = Margin();
  const GlyphRect& rect = used->second;
  // Texture coordinates are fractions of the atlas and leave the margin out. In an atlas 256 wide,
  // left 10 with margin 4 gives u = 12/256, and a rectangle 24 wide gives a width of 20/256. The
  // cast comes before the division, which would otherwise drop the fraction.
  u = static_cast<double>(rect.left + margin / 2) / map->width;
  v = static_cast<double>(rect.bottom + margin / 2) / map->height;
  width = static_cast<double>(rect.width - margin) / map->width;
  height = static_cast<double>(rect.height - margin) / map->height;
  return true;
}

bool ImageGlyphCache2::MarkGlyph(const ShapeID2& id, int32_t channel, bool changed) {
  Log(kLogCache, "ImageGlyphCache2(%d)::MarkGlyph() id=%s channel=%d changed=%d\n", GetObjectID(), id.ToString(),
      channel, int32_t{changed});
  GlyphMap* map = Map(channel);
  if (!map) return false;
  auto used = map->usedRects.find(id);
  if (used == map->usedRects.end()) return false;
  used->second.isDirty = changed;
  // Clearing the dirty mark changes no pixels, so just setting it reports new content.
  if (changed) SetContentChanged();
  return true;
}

bool ImageGlyphCache2::IsGlyphDirty(const ShapeID2& id, int32_t channel) {
  GlyphMap* map = Map(channel);
  // A glyph that has no map or no place counts as dirty, as there are no finished pixels to rely
  // on.
  if (!map) return true;
  auto used = map->usedRects.find(id);
  return used == map->usedRects.end() || used->second.isDirty;
}

void ImageGlyphCache2::ReleaseAllGlyphs(bool markDirty) {
  Log(kLogCache, "ImageGlyphCache2(%d)::ReleaseAllGlyphs()\n", GetObjectID());
  GlyphMap* map = Map(0);
  if (!map) return;
  for (auto& [id, rect] : map->usedRects) {
    // Rectangles and pixels stay where they are, so a following AddGlyph of the same id can take
    // them up again without moving them. Without markDirty, their drawing state survives as well.
    rect.useCount = 0;
    if (markDirty) rect.isDirty = true;
  }
}

void ImageGlyphCache2::FreeUnusedRects() {
  GlyphMap* map = Map(0);
  if (!map) return;
  for (auto used = map->usedRects.begin(); used != map->usedRects.end();) {
    if (used->second.useCount != 0) {
      ++used;
      continue;
    }
    Log(kLogCache, " -  Freeing id=%s channel=%d\n", used->first.ToString(), 0);
    // The rectangle is copied to the free list before the used entry that holds it is erased.
    map->freeRects.insert(used->second);
    // erase returns the following entry, which keeps the walk valid after the current one is gone.
    used = map->usedRects.erase(used);
  }
}

// Looks for two free rectangles that touch and whose joined part holds w x h, and merges the first
// such pair. What sticks out of the pair goes back as smaller free pieces, so no area is lost.
// False leaves the free list as it was.
bool ImageGlyphCache2::CombineForSize(int32_t channel, int32_t w, int32_t h) {
  GlyphMap* map = Map(channel);
  if (!map) return false;
  for (auto a = map->freeRects.begin(); a != map->freeRects.end(); ++a) {
    for (auto b = std::next(a); b != map->freeRects.end(); ++b) {
      // Copies, since both entries are erased before the pieces go in.
      const GlyphRect A = *a, B = *b;
      std::vector<GlyphRect> pieces;
      bool merged = false;
      // Side by side, with A on the left. A = 40 x 10 at (0,0) and B = 20 x 6 at (40,4) share the
      // rows 4 to 9, which become 60 x 6 at (0,4), and a 40 x 4 piece of A remains below.
      if (A.left + A.width == B.left) {
        const int32_t H = std::min(A.height, B.height);
        const int32_t Y = std::max(A.bottom, B.bottom);
        const int32_t top = Y + H;
        // The last two conditions demand that the shorter rectangle lies within the rows of the
        // taller one. Two of height 10 at bottoms 0 and 4 are passed over: top would be 14, beyond
        // A's end at 10.
        if (H >= h && A.width + B.width >= w && top <= A.bottom + A.height && top <= B.bottom + B.height) {
          // One of the two pieces at most is needed, because Y is the larger of the two bottoms
          // and so equals one of them.
          if (A.bottom < Y) {
            pieces.push_back({A.left, A.bottom, A.width, Y - A.bottom});
          } else if (B.bottom < Y) {
            pieces.push_back({B.left, B.bottom, B.width, Y - B.bottom});
          }
          if (A.bottom + A.height > top) pieces.push_back({A.left, top, A.width, A.bottom + A.height - top});
          if (B.bottom + B.height > top) pieces.push_back({B.left, top, B.width, B.bottom + B.height - top});
          pieces.push_back({A.left, Y, A.width + B.width, H});
          merged = true;
        }
      }
      // The same with the axes swapped, B following A upward. A = 10 x 40 at (0,0) and B = 6 x 20
      // at (4,40) become 6 x 60 at (4,0), with 4 x 40 of A left over at (0,0).
      if (!merged && A.bottom + A.height == B.bottom) {
        const int32_t W = std::min(A.width, B.width);
        const int32_t X = std::max(A.left, B.left);
        const int32_t right = X + W;
        if (W >= w && A.height + B.height >= h && right <= A.left + A.width && right <= B.left + B.width) {
          if (A.left < X) {
            pieces.push_back({A.left, A.bottom, X - A.left, A.height});
          } else if (B.left < X) {
            pieces.push_back({B.left, B.bottom, X - B.left, B.height});
          }
          if (A.left + A.width > right) pieces.push_back({right, A.bottom, A.left + A.width - right, A.height});
          if (B.left + B.width > right) pieces.push_back({right, B.bottom, B.left + B.width - right, B.height});
          pieces.push_back({X, A.bottom, W, A.height + B.height});
          merged = true;
        }
      }
      if (!merged) continue;
      // Erasing from a set invalidates only the erased iterator, so a is still good after b is
      // gone. Both must leave before the pieces enter, or the list would hold overlapping areas.
      map->freeRects.erase(b);
      map->freeRects.erase(a);
      for (const GlyphRect& piece : pieces) map->freeRects.insert(piece);
      DumpRects(" - After combine for size");
      // The iterators of both loops are gone by now, so the search ends here; a caller that needs
      // more calls again.
      return true;
    }
  }
  return false;
}

// Joins free rectangles without a target size, and only where they share a whole edge, so unlike
// CombineForSize it leaves no remainders. Rows are joined first, then columns.
void ImageGlyphCache2::CombineFreeRects() {
  GlyphMap* map = Map(0);
  if (!map) return;
  DumpRects(" - Before CombineFreeRects");
  std::set<GlyphRect, RectOrder>& rects = map->freeRects;
  for (auto current = rects.begin(); current != rects.end();) {
    auto next = std::next(current);
    if (next == rects.end()) break;
    const GlyphRect P = *current, S = *next;
    if (P.bottom == S.bottom && P.height == S.height && P.left + P.width == S.left) {
      rects.erase(next);
      rects.erase(current);
      // The joined rectangle becomes the current one, so a run of neighbours 10, 10 and 10 wide
      // can go on growing to 30.
      current = rects.insert(GlyphRect{P.left, P.bottom, P.width + S.width, P.height}).first;
      DumpRects(" - After internal combine");
    } else {
      current = next;
    }
  }
  DumpRects(" - After CombineFreeRects Horizontal");
  // Stacking needs equal left and width, which is why it works on the strips the first pass has
  // already joined. Here each rectangle is compared with all later ones, not just with its direct
  // successor.
  for (auto base = rects.begin(); base != rects.end(); ++base) {
    for (auto scan = std::next(base); scan != rects.end();) {
      const GlyphRect D = *base, E = *scan;
      if (E.left == D.left && E.width == D.width && D.bottom + D.height == E.bottom) {
        rects.erase(scan);
        rects.erase(base);
        base = rects.insert(GlyphRect{D.left, D.bottom, D.width, D.height + E.height}).first;
        // The scan starts over behind the new rectangle: its greater height may now touch one that
        // was passed before.
        scan = std::next(base);
      } else {
        ++scan;
      }
    }
  }
  DumpRects(" - After CombineFreeRects Vertical");
}

void ImageGlyphCache2::DumpRects(const std::string& label) {
  // Leaves before the lists are walked and ids are turned into text, so the many calls during
  // merging cost little while this level is off.
  if (!IsLogEnabled(kLogRects)) return;
  const GlyphMap* map = Map(0);
  if (!map) return;
  Log(kLogRects, "%s\n", label);
  Log(kLogRects, "  ::Glyph Rectangles channel=%d\n", 0);
  for (const auto& [id, rect] : map->usedRects) {
    Log(kLogRects, "  ::: id=%s useCount=%d isDirty=%d left=%d bottom=%d width=%d height=%d\n", id.ToString(),
        rect.useCount, int32_t{rect.isDirty}, rect.left, rect.bottom, rect.width, rect.height);
  }
  Log(kLogRects, "  ::Free Rectangles channel=%d\n", 0);
  for (const GlyphRect& rect : map->freeRects) {
    Log(kLogRects, "  ::: left=%d bottom=%d width=%d height=%d\n", rect.left, rect.bottom, rect.width, rect.height);
  }
}

}  // namespace REZObjectsStandard
