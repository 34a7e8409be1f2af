// The glyph atlas: placement by split, use counts, release, freeing, both kinds of merge, the
// copy into a render buffer, and a seeded random run that checks the atlas stays one partition.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "Components/REZEngine/REZObjectsStandard/ImageGlyphCache2.h"
#include "tests/Components/REZEngine/REZObjectsStandard/TitleObjectsFixture.h"

namespace {

using namespace REZEngine;
using REZObjectsStandard::ImageGlyphCache2;
using Rect = ImageGlyphCache2::GlyphRect;

class GlyphCacheTest : public TitleObjectsTest::TitleObjectsFixture {
 protected:
  std::shared_ptr<ImageGlyphCache2> Cache(int32_t width, int32_t height, int32_t margin) {
    auto cache = Make<ImageGlyphCache2>("ImageGlyphCache2");
    Set(cache, "Width", Value(width));
    Set(cache, "Height", Value(height));
    Set(cache, "Margin", Value(margin));
    cache->Initialize(false);
    return cache;
  }
  static ShapeID2 Id(uint64_t n) { return ShapeID2{n, n * 7}; }
  static std::vector<std::vector<int32_t>> FreeList(const ImageGlyphCache2& cache) {
    std::vector<std::vector<int32_t>> out;
    for (const Rect& r : cache.GetGlyphMap(0)->freeRects) out.push_back({r.left, r.bottom, r.width, r.height});
    return out;
  }
  static const Rect& Used(const ImageGlyphCache2& cache, const ShapeID2& id) {
    return cache.GetGlyphMap(0)->usedRects.at(id);
  }
  // Every atlas pixel lies in exactly one rectangle, free or used.
  static void ExpectPartition(const ImageGlyphCache2& cache) {
    const ImageGlyphCache2::GlyphMap& map = *cache.GetGlyphMap(0);
    std::vector<int32_t> cover(static_cast<size_t>(map.width * map.height), 0);
    auto paint = [&](const Rect& r) {
      ASSERT_TRUE(r.left >= 0 && r.bottom >= 0 && r.width >= 1 && r.height >= 1 && r.left + r.width <= map.width &&
                  r.bottom + r.height <= map.height)
          << r.left << "," << r.bottom << " " << r.width << "x" << r.height;
      for (int32_t y = r.bottom; y < r.bottom + r.height; ++y)
        for (int32_t x = r.left; x < r.left + r.width; ++x) ++cover[static_cast<size_t>(y * map.width + x)];
    };
    for (const Rect& r : map.freeRects) paint(r);
    for (const auto& [id, r] : map.usedRects) paint(r);
    for (size_t i = 0; i < cover.size(); ++i) ASSERT_EQ(cover[i], 1) << "pixel " << i % map.width << "," << i / map.width;
  }
};

TEST_F(GlyphCacheTest, RegistrationAndFreshMap) {
  auto cache = Cache(64, 32, 2);
  EXPECT_EQ(Get(cache, "SourceType").AsString(), "srcLocal");
  EXPECT_EQ(Get(cache, "SupportedFiles").AsString(), "glyphCache");
  const ImageGlyphCache2::GlyphMap& map = *cache->GetGlyphMap(0);
  EXPECT_EQ(map.rowStride, 64);
  EXPECT_EQ(map.pixelStep, 1);
  EXPECT_EQ(map.buffer.size(), 64u * 32u);
  EXPECT_EQ(map.buffer[100], 0x8C);
  EXPECT_EQ(FreeList(*cache), (std::vector<std::vector<int32_t>>{{0, 0, 64, 32}}));
  EXPECT_EQ(cache->GetGlyphMap(1), nullptr);
  // The same size keeps the map; another replaces it with an empty one.
  ASSERT_TRUE(cache->AddGlyph(Id(1), 0, 4, 4));
  cache->Initialize(false);
  EXPECT_EQ(cache->GetGlyphMap(0)->usedRects.size(), 1u);
  Set(cache, "Width", Value(int32_t{32}));
  cache->Initialize(false);
  EXPECT_TRUE(cache->GetGlyphMap(0)->usedRects.empty());
  EXPECT_EQ(cache->GetGlyphMap(0)->width, 32);
}

TEST_F(GlyphCacheTest, PlacementSplitsAndCountsUses) {
  auto cache = Cache(64, 32, 2);
  Set(cache, "IsContentChanged", Value(false));
  ASSERT_TRUE(cache->AddGlyph(Id(1), 0, 10, 8));
  EXPECT_TRUE(Get(cache, "IsContentChanged").AsBool());
  const Rect& placed = Used(*cache, Id(1));
  EXPECT_EQ((std::vector<int32_t>{placed.left, placed.bottom, placed.width, placed.height}),
            (std::vector<int32_t>{0, 0, 12, 10}));
  EXPECT_TRUE(placed.isDirty);
  EXPECT_EQ(FreeList(*cache), (std::vector<std::vector<int32_t>>{{12, 0, 52, 10}, {0, 10, 64, 22}}));

  double u = 0, v = 0, w = 0, h = 0;
  ASSERT_TRUE(cache->GetGlyphTextureRect(Id(1), 0, u, v, w, h));
  EXPECT_DOUBLE_EQ(u, 1.0 / 64);
  EXPECT_DOUBLE_EQ(v, 1.0 / 32);
  EXPECT_DOUBLE_EQ(w, 10.0 / 64);
  EXPECT_DOUBLE_EQ(h, 8.0 / 32);
  int32_t gw = 0, gh = 0, stride = 0;
  uint8_t* pixels = nullptr;
  ASSERT_TRUE(cache->GetGlyphMemory(Id(1), 0, gw, gh, stride, pixels));
  EXPECT_EQ(gw, 10);
  EXPECT_EQ(gh, 8);
  EXPECT_EQ(stride, 64);
  EXPECT_EQ(pixels, cache->GetGlyphMap(0)->buffer.data() + 1 * 64 + 1);

  // A second use counts and changes nothing else.
  Set(cache, "IsContentChanged", Value(false));
  ASSERT_TRUE(cache->AddGlyph(Id(1), 0, 10, 8));
  EXPECT_EQ(Used(*cache, Id(1)).useCount, 2);
  EXPECT_FALSE(Get(cache, "IsContentChanged").AsBool());
  EXPECT_EQ(FreeList(*cache).size(), 2u);
  // Asking whether it fits does not count a use.
  EXPECT_TRUE(cache->CanAddGlyph(Id(1), 0, 10, 8));
  EXPECT_EQ(Used(*cache, Id(1)).useCount, 2);

  // Dirty state and marks.
  EXPECT_TRUE(cache->IsGlyphDirty(Id(1), 0));
  EXPECT_TRUE(cache->MarkGlyph(Id(1), 0, false));
  EXPECT_FALSE(cache->IsGlyphDirty(Id(1), 0));
  EXPECT_TRUE(cache->MarkGlyph(Id(1), 0, true));
  EXPECT_TRUE(Get(cache, "IsContentChanged").AsBool());
  ExpectPartition(*cache);
}

TEST_F(GlyphCacheTest, RefusalsAndAbsentGlyphs) {
  auto cache = Cache(12, 10, 2);
  EXPECT_FALSE(cache->AddGlyph(Id(9), 0, -2, 5));  // no width once the margin is added
  EXPECT_FALSE(cache->AddGlyph(Id(9), 0, 11, 8));  // wider than the atlas
  // An exact fit consumes the whole free rectangle.
  ASSERT_TRUE(cache->AddGlyph(Id(1), 0, 10, 8));
  EXPECT_TRUE(cache->GetGlyphMap(0)->freeRects.empty());
  EXPECT_FALSE(cache->CanAddGlyph(Id(2), 0, 1, 1));
  EXPECT_FALSE(cache->AddGlyph(Id(2), 0, 1, 1));

  int32_t gw = -5, gh = -5, stride = -5;
  uint8_t* pixels = nullptr;
  EXPECT_FALSE(cache->GetGlyphMemory(Id(2), 0, gw, gh, stride, pixels));
  EXPECT_EQ(gw, -5);
  EXPECT_EQ(pixels, nullptr);
  double u = 0, v = 0, w = 0, h = 0;
  EXPECT_FALSE(cache->GetGlyphTextureRect(Id(2), 0, u, v, w, h));
  EXPECT_FALSE(cache->MarkGlyph(Id(2), 0, true));
  EXPECT_TRUE(cache->IsGlyphDirty(Id(2), 0));
  EXPECT_FALSE(cache->AddGlyph(Id(3), 1, 1, 1));  // no other channel has a map
}

TEST_F(GlyphCacheTest, ReleasedGlyphsVanishFromTheImageAndComeBack) {
  auto cache = Cache(16, 8, 2);
  ASSERT_TRUE(cache->AddGlyph(Id(1), 0, 4, 3));
  int32_t gw = 0, gh = 0, stride = 0;
  uint8_t* pixels = nullptr;
  ASSERT_TRUE(cache->GetGlyphMemory(Id(1), 0, gw, gh, stride, pixels));
  for (int32_t y = 0; y < gh; ++y) std::memset(pixels + y * stride, 200, static_cast<size_t>(gw));
  cache->MarkGlyph(Id(1), 0, false);

  // Coverage in byte 0 only; the margin ring (still 0x8C in the atlas) and the rest stay 0.
  std::vector<uint8_t> image(16 * 4 * 8, 0xFF);
  ASSERT_TRUE(cache->FillBuffer(image.data(), 4, 16 * 4));
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 16; ++x) {
      const bool inside = x >= 1 && x < 5 && y >= 1 && y < 4;
      const uint8_t* p = &image[static_cast<size_t>(y * 64 + x * 4)];
      EXPECT_EQ(p[0], inside ? 200 : 0) << x << "," << y;
      EXPECT_EQ(p[1] | p[2] | p[3], 0) << x << "," << y;
    }
  }

  cache->ReleaseAllGlyphs(false);
  ASSERT_TRUE(cache->FillBuffer(image.data(), 4, 16 * 4));
  for (uint8_t byte : image) ASSERT_EQ(byte, 0);
  ASSERT_TRUE(cache->AddGlyph(Id(1), 0, 4, 3));
  EXPECT_EQ(Used(*cache, Id(1)).useCount, 1);
  EXPECT_FALSE(Used(*cache, Id(1)).isDirty);
  cache->ReleaseAllGlyphs(true);
  EXPECT_TRUE(Used(*cache, Id(1)).isDirty);
}

TEST_F(GlyphCacheTest, CopyIsClippedToTheDestination) {
  auto cache = Cache(16, 8, 2);
  ASSERT_TRUE(cache->AddGlyph(Id(1), 0, 10, 5));
  int32_t gw = 0, gh = 0, stride = 0;
  uint8_t* pixels = nullptr;
  ASSERT_TRUE(cache->GetGlyphMemory(Id(1), 0, gw, gh, stride, pixels));
  for (int32_t y = 0; y < gh; ++y) std::memset(pixels + y * stride, 90, static_cast<size_t>(gw));
  // The render side sized the provider below the atlas: only 3 x 2 pixels may be written.
  Set(cache, "Width", Value(int32_t{3}));
  Set(cache, "Height", Value(int32_t{2}));
  std::vector<uint8_t> image(3 * 4 * 2, 0xFF);
  ASSERT_TRUE(cache->FillBuffer(image.data(), 4, 3 * 4));
  EXPECT_EQ(image[0], 0);
  EXPECT_EQ(image[1 * 12 + 1 * 4], 90);
  EXPECT_EQ(image[1 * 12 + 2 * 4], 90);
  // A row stride too short for the width is refused.
  EXPECT_FALSE(cache->FillBuffer(image.data(), 4, 8));
  EXPECT_FALSE(cache->FillBuffer(nullptr, 4, 12));
}

TEST_F(GlyphCacheTest, FreedNeighboursMergeAcrossAndUp) {
  // A row of three: freed and merged side by side, then with the area above.
  auto row = Cache(64, 32, 0);
  ASSERT_TRUE(row->AddGlyph(Id(1), 0, 10, 10));
  ASSERT_TRUE(row->AddGlyph(Id(2), 0, 10, 10));
  row->ReleaseAllGlyphs(true);
  row->FreeUnusedRects();
  EXPECT_TRUE(row->GetGlyphMap(0)->usedRects.empty());
  EXPECT_EQ(FreeList(*row).size(), 4u);
  row->CombineFreeRects();
  EXPECT_EQ(FreeList(*row), (std::vector<std::vector<int32_t>>{{0, 0, 64, 32}}));

  // A column of equal widths without gaps.
  auto column = Cache(10, 30, 0);
  ASSERT_TRUE(column->AddGlyph(Id(1), 0, 10, 10));
  ASSERT_TRUE(column->AddGlyph(Id(2), 0, 10, 10));
  column->ReleaseAllGlyphs(false);
  column->FreeUnusedRects();
  EXPECT_EQ(FreeList(*column).size(), 3u);
  column->CombineFreeRects();
  EXPECT_EQ(FreeList(*column), (std::vector<std::vector<int32_t>>{{0, 0, 10, 30}}));
}

TEST_F(GlyphCacheTest, MergeForSizeTakesOnlyPairsThatHoldTheResult) {
  // Two released neighbours are merged for a glyph that neither holds alone.
  auto pair = Cache(20, 10, 0);
  ASSERT_TRUE(pair->AddGlyph(Id(1), 0, 10, 10));
  ASSERT_TRUE(pair->AddGlyph(Id(2), 0, 10, 10));
  pair->ReleaseAllGlyphs(true);
  ASSERT_TRUE(pair->CanAddGlyph(Id(3), 0, 20, 10));
  ASSERT_TRUE(pair->AddGlyph(Id(3), 0, 20, 10));
  EXPECT_EQ(Used(*pair, Id(3)).width, 20);
  ExpectPartition(*pair);

  // Free {0,0,10,10} beside {10,5,10,15}: merging them as 20 x 10 from row 5 would reach into the
  // glyph at {0,10}; the pair is refused and the glyph does not fit.
  auto cache = Cache(20, 20, 0);
  ASSERT_TRUE(cache->AddGlyph(Id(1), 0, 10, 10));
  ASSERT_TRUE(cache->AddGlyph(Id(2), 0, 10, 5));
  ASSERT_TRUE(cache->AddGlyph(Id(3), 0, 10, 10));
  cache->ReleaseAllGlyphs(false);
  ASSERT_TRUE(cache->AddGlyph(Id(2), 0, 10, 5));
  ASSERT_TRUE(cache->AddGlyph(Id(3), 0, 10, 10));
  cache->FreeUnusedRects();
  cache->CombineFreeRects();
  ASSERT_EQ(FreeList(*cache), (std::vector<std::vector<int32_t>>{{0, 0, 10, 10}, {10, 5, 10, 15}}));
  EXPECT_FALSE(cache->CombineForSize(0, 20, 10));
  EXPECT_FALSE(cache->AddGlyph(Id(4), 0, 20, 10));
  ExpectPartition(*cache);
}

TEST_F(GlyphCacheTest, SeededRandomRunKeepsTheAtlasOnePartition) {
  auto cache = Cache(64, 48, 2);
  std::mt19937 random(20240611u);
  std::uniform_int_distribution<int> operation(0, 99), glyph(1, 60), size(1, 14);
  int32_t placed = 0, refused = 0;
  for (int step = 0; step < 3000; ++step) {
    const int op = operation(random);
    if (op < 70) {
      const uint64_t n = static_cast<uint64_t>(glyph(random));
      // A glyph keeps its size: the size follows from its id.
      const int32_t w = static_cast<int32_t>(1 + n * 5 % 13), h = static_cast<int32_t>(1 + n * 3 % 11);
      const bool could = cache->CanAddGlyph(Id(n), 0, w, h);
      const bool added = cache->AddGlyph(Id(n), 0, w, h);
      ASSERT_EQ(could, added) << "step " << step;
      (added ? placed : refused)++;
    } else if (op < 80) {
      cache->ReleaseAllGlyphs(op % 2 == 0);
    } else if (op < 88) {
      cache->FreeUnusedRects();
    } else if (op < 95) {
      cache->CombineFreeRects();
    } else {
      cache->CombineForSize(0, size(random), size(random));
    }
    ExpectPartition(*cache);
    if (HasFatalFailure()) FAIL() << "after step " << step;
  }
  EXPECT_GT(placed, 100);
  EXPECT_GT(refused, 0);
}

}  // namespace
