// The atlas of one text layer's rasterised glyphs: rectangles placed by a guillotine split,
// counted per use, freed when unused and merged when a glyph does not fit.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/ImageProvider.h"
#include "Components/REZEngine/REZProvider/TextProviderRaster/ShapeID2.h"

namespace REZObjectsStandard {

class ImageGlyphCache2 : public REZEngine::ImageProvider {
 public:
  class MyType : public REZEngine::ImageProvider::MyType {
   public:
    MyType(const std::string& className, int32_t attributes);
    void RegisterParameters() override;
    void Cleanup() override {}
    std::shared_ptr<REZEngine::Object> ConstructObject(int32_t objectID) override;
    static std::shared_ptr<REZEngine::ObjectType> Create();
  };

  static int32_t indexMargin;

  // Atlas pixels; `bottom` is the row of the rectangle's first row. For placed glyphs the size
  // includes the margin.
  struct GlyphRect {
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool isDirty = true;
    int32_t useCount = 1;
  };
  // Free rectangles by bottom, then left: one corner, one rectangle.
  struct RectOrder {
    bool operator()(const GlyphRect& a, const GlyphRect& b) const {
      return a.bottom != b.bottom ? a.bottom < b.bottom : a.left < b.left;
    }
  };
  struct GlyphMap {
    GlyphMap(int32_t atlasWidth, int32_t atlasHeight);
    int32_t width;
    int32_t height;
    int32_t pixelStep = 1;
    int32_t rowStride;
    std::set<GlyphRect, RectOrder> freeRects;
    std::map<REZEngine::ShapeID2, GlyphRect> usedRects;
    std::vector<uint8_t> buffer;
  };

  ImageGlyphCache2(int32_t objectID, const std::shared_ptr<REZEngine::ObjectType>& type);

  // Takes the scene's size; a map of another size is replaced by an empty one.
  bool Initialize(bool createDependents) override;
  // Coverage into the first byte of each destination pixel, clipped to Width x Height.
  bool FillBuffer(uint8_t* buffer, int32_t bytesPerPixel, int32_t rowStride) override;

  bool CanAddGlyph(const REZEngine::ShapeID2& id, int32_t channel, int32_t width, int32_t height);
  bool AddGlyph(const REZEngine::ShapeID2& id, int32_t channel, int32_t width, int32_t height);
  // Outputs stay as they were when the glyph is absent.
  bool GetGlyphMemory(const REZEngine::ShapeID2& id, int32_t channel, int32_t& width, int32_t& height,
                      int32_t& rowStride, uint8_t*& pixels);
  bool GetGlyphTextureRect(const REZEngine::ShapeID2& id, int32_t channel, double& u, double& v, double& width,
                           double& height);
  bool MarkGlyph(const REZEngine::ShapeID2& id, int32_t channel, bool changed);
  bool IsGlyphDirty(const REZEngine::ShapeID2& id, int32_t channel);
  void ReleaseAllGlyphs(bool markDirty);
  void FreeUnusedRects();
  // Merges one pair of free rectangles into one of at least width x height; only pairs whose
  // merged rectangle lies inside the two are taken, so no glyph's area is handed out twice.
  bool CombineForSize(int32_t channel, int32_t width, int32_t height);
  void CombineFreeRects();
  void DumpRects(const std::string& label);

  // The map of a channel; only channel 0 has one. Null before Initialize.
  const GlyphMap* GetGlyphMap(int32_t channel) const;

 private:
  GlyphMap* Map(int32_t channel) const;
  int32_t Margin() const;
  // The channel's map (made when missing) and the rectangle a glyph needs, margin included;
  // null when there is no map or the glyph could never fit.
  GlyphMap* MapForGlyph(int32_t channel, int32_t width, int32_t height, int32_t& w, int32_t& h);
  // Step 4 of a placement: the first free rectangle that holds w x h.
  std::set<GlyphRect, RectOrder>::iterator FindFree(GlyphMap& map, int32_t w, int32_t h);
  void SetContentChanged();

  std::array<std::shared_ptr<GlyphMap>, 1> maps_;
};

}  // namespace REZObjectsStandard
