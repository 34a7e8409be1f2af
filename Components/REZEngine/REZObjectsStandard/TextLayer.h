// The titler's text layer: a segmented object whose letters, lines and words are built from its
// text, fonts and looks; answers "ITextLayer".
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/ITextLayer.h"
#include "Components/REZEngine/REZEngine/SegmentObject.h"
#include "Components/REZEngine/REZProvider/TextProviderRaster/ITextProvider2.h"
#include "Components/REZEngine/REZProvider/TextProviderRaster/ShapeID2.h"

namespace REZEngine {
class ArchiveItem;
class IFixupCallback;
class TextLayerImpl2;
}  // namespace REZEngine

namespace REZObjectsStandard {

class ImageGlyphCache2;

// The one re-entrant lock that every text layer holds while it works, whichever thread calls:
// a thread that holds it may take it again.
class TextLayerLock {
 public:
  static void Acquire();
  static void Release();

  class Scoped {
   public:
    Scoped() { Acquire(); }
    ~Scoped() { Release(); }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;
  };
};

class TextLayer : public REZEngine::SegmentObject, public REZEngine::ITextLayer {
 public:
  class MyType : public REZEngine::SegmentObject::MyType {
   public:
    MyType(const std::string& className, int32_t attributes);
    void RegisterParameters() override;
    void Cleanup() override {}
    std::shared_ptr<REZEngine::Object> ConstructObject(int32_t objectID) override;
    static std::shared_ptr<REZEngine::ObjectType> Create();
  };

  // Divisions of the segment tree.
  enum Division : int32_t { kLayer = 0, kLines = 1, kWords = 2, kLetters = 3, kDetails = 4 };

  // Makes the layout of a new layer (width, height, pixel aspect); an empty maker, or one that
  // gives nothing, makes the standard layout over the raster provider. Tests give layouts over
  // providers of their own.
  using LayoutMaker = std::function<std::shared_ptr<REZEngine::TextLayerImpl2>(int32_t, int32_t, double)>;
  static void SetLayoutMaker(LayoutMaker maker);

  TextLayer(int32_t objectID, const std::shared_ptr<REZEngine::ObjectType>& type);
  ~TextLayer() override;

  bool ChangeResolution(int32_t oldWidth, int32_t oldHeight, int32_t newWidth, int32_t newHeight,
                        double oldPixelAspect, double newPixelAspect, double factor) override;
  // The generated glyph cache and materials go first, then the other dependents.
  bool DestroyDependents() override;
  REZEngine::ObjectInterface* GetInterface(const std::string& name) override;
  bool Initialize(bool createDependents) override;
  bool Prepare() override;
  bool Process() override;
  bool Rebuild() override;
  bool Serialize(REZEngine::ArchiveItem& item, int32_t direction) override;
  bool FixupObjectIDs(REZEngine::IFixupCallback* callback) override;
  bool PostSerializeRead() override;
  bool HandleNotification(int32_t reason, const std::shared_ptr<REZEngine::Object>& sender,
                          const std::shared_ptr<REZEngine::Object>& changedObject,
                          const std::string& parameterName) override;
  bool UndoCustom(const REZEngine::ArchiveItem& item) override;
  bool RedoCustom(const REZEngine::ArchiveItem& item) override;
  bool GetCustomGeometryCounts(int32_t segID, int32_t& vertexCount, int32_t& indexCount) override;
  bool GetCustomGeometryData(int32_t segID, int32_t bufferType, void* destination) override;

  // ITextLayer. Edits of the letters are journaled as the layout's state before and after them
  // and keep "TextString" with the letters.
  bool PrepareForQuery() override;
  bool CanInsertLetter(int32_t code, int32_t fontID, int32_t lookID, int32_t kerning) override;
  bool InsertLetter(int32_t code, int32_t fontID, int32_t lookID, int32_t kerning, int32_t secondKerning) override;
  bool InsertString(const std::string& text, int32_t fontID, int32_t lookID, int32_t kerning,
                    int32_t secondKerning) override;
  // Left and right (up and down) follow the flow: under a right-to-left flow "cpLeftLetter"
  // moves to the next letter.
  bool MoveCursor(const std::string& position, int32_t extend, int32_t letterIndex) override;
  bool DeleteText(const std::string& mode, int32_t start, int32_t count) override;
  // The new letters take the fonts and looks of the old ones, line by line for texts of three
  // or more lines, letter by letter otherwise; journaled as one text edit.
  bool ReplaceText(const std::string& text) override;
  // The layer's whole text as UTF-8.
  std::string GetText() override;
  int32_t GetLetterCount() override;
  bool GetLetterValues(int32_t index, int32_t& code, int32_t& fontID, int32_t& lookID, int32_t& kerning,
                       int32_t& secondKerning) override;
  // Not journaled; a font or look no letter used before asks for a rebuild (new materials).
  bool SetLetterValues(int32_t index, int32_t code, int32_t fontID, int32_t lookID, int32_t kerning,
                       int32_t secondKerning) override;
  // An index at or beyond the count answers the current font (look).
  int32_t GetFontCount() override;
  int32_t GetFontID(int32_t index) override;
  bool IsFontInUse(int32_t fontID) override;
  int32_t GetLookCount() override;
  int32_t GetLookID(int32_t index) override;
  bool IsLookInUse(int32_t lookID) override;
  int32_t GetLineCount() override;
  int32_t GetLetterLine(int32_t letter) override;
  // The word is the run of letters around the cursor between separators or line breaks.
  bool SelectCurrentWord() override;
  int32_t GetFontDefinition(int32_t index, std::string& family, int32_t& pointsHeight, int32_t& pointsWidth, bool& bold,
                            bool& italic, bool& underline, bool& strikeout, double& extra1, double& extra2,
                            double& extra3) override;
  int32_t SetFontDefinition(int32_t index, const std::string& family, double value1, double value2, double value3,
                            double value4, int32_t flags, bool enabled, double extra1, double extra2,
                            double extra3) override;

  // What the layer made and laid out (for the render bridge, the adapter and tests).
  const std::shared_ptr<REZEngine::TextLayerImpl2>& GetLayout() const { return tsLayer_; }
  std::shared_ptr<ImageGlyphCache2> GetGlyphCache() const { return glyphCache_.lock(); }
  std::shared_ptr<REZEngine::Object> GetBaseMaterial() const { return baseMaterial_.lock(); }
  int32_t GetBaseMaterialID() const { return baseMaterialID_; }
  // The material made for a detail, null when none is alive.
  std::shared_ptr<REZEngine::Object> GetDetailMaterial(int32_t detailID) const;
  int32_t GetDetailMaterialCount() const { return static_cast<int32_t>(detailMaterials_.size()); }

 protected:
  void OnTextChanged();
  void CursorChanged();
  void RequestRebuild();
  void RebuildText(bool renderGlyphs);
  void PrepareTextLayer();
  void CalculateLayout();
  void SetFontObjects();
  void BuildSegments(bool renderGlyphs);
  void BuildMaterials();
  // Places the lines, words, letters and details from the layout and the looks' details, as the
  // segments' own values; each frame writes only what changed since the frame before.
  void PositionSegments();
  void RecordTextState(const std::string& name);

 private:
  // Where PositionSegments puts one line, word or letter segment.
  struct PlacedBlock {
    std::shared_ptr<REZEngine::Segment> segment;
    double x = 0, y = 0, width = 0, height = 0;
  };
  // A look detail's values that its segments take; read again each frame.
  struct PlacedDetailValues {
    std::shared_ptr<REZEngine::Object> detail;
    double offsetX = 0, offsetY = 0, red = 0, green = 0, blue = 0, alpha = 0;
    bool changed = false;
  };
  struct PlacedFont {
    int32_t fontID = -1;
    double scale = 1.0;
    bool changed = false;
  };
  // One detail pass of a letter: its segment and its detail's values (-1: the base material's).
  struct PlacedPass {
    std::shared_ptr<REZEngine::Segment> segment;
    int32_t values = -1;
  };
  struct PlacedLetter {
    PlacedBlock block;
    double centreY = 0, boxWidth = 0, boxHeight = 0;
    int32_t font = -1;
    size_t firstPass = 0, passCount = 0;
  };
  struct PlacedLook {
    int32_t lookID = -1;
    std::vector<std::shared_ptr<REZEngine::Object>> details;
  };
  // What the placement was worked out from and where it puts each segment: it holds while the
  // segment tree, the layout, the anchor and the looks' details stay the same.
  struct Placement {
    bool valid = false;
    const REZEngine::TextLayerImpl2* layout = nullptr;
    uint64_t treeRevision = 0;
    uint64_t layoutRevision = 0;
    double textWidth = 0, textHeight = 0;
    std::string horizontal, vertical;
    std::vector<PlacedBlock> blocks;
    std::vector<PlacedLetter> letters;
    std::vector<PlacedPass> passes;
    std::vector<PlacedDetailValues> detailValues;
    std::vector<PlacedFont> fonts;
    std::vector<PlacedLook> looks;
  };
  bool PlacementHolds();
  void MakePlacement();
  // Reads the fonts' sizes and the details' values again, noting which changed.
  void RefreshPlacedValues();
  // Writes every segment's place (all), or those of segments that changed or whose detail or
  // font did.
  void ApplyPlacement(bool all);
  static PlacedDetailValues ReadDetailValues(const std::shared_ptr<REZEngine::Object>& detail);
  double FontScale(int32_t fontID) const;

  // The details a letter of the look is drawn with, in the look's order; a null entry is one
  // pass with the base material (no look, or a look that is gone).
  std::vector<std::shared_ptr<REZEngine::Object>> DetailPasses(int32_t lookID) const;
  void BuildDetailSegments(const std::shared_ptr<REZEngine::Segment>& letterSegment,
                           const REZEngine::TextLetterInfo2& letter, bool renderGlyphs);
  // The fill rectangle (x, y, width, height) of an image-filled detail on a letter.
  void FillRect(REZEngine::Object& detail, const REZEngine::TextLetterInfo2& letter, const double glyph[4],
                double fill[4]) const;
  // A generated, dependent material without lighting; the glyph shader below a material.
  std::shared_ptr<REZEngine::Object> MakeMaterial();
  std::shared_ptr<REZEngine::Object> MakeGlyphShader(const std::shared_ptr<REZEngine::Object>& material);
  // The glyph's place in the atlas as (u, v, width, height); zeros when it has none.
  void GetGlyphRect(const REZEngine::ShapeID2& key, double rect[4]);
  void MakeGlyphCache();
  void DestroyGlyphCache();
  // The layout reads its letters from a journal item and takes the cursor and selection noted
  // with them.
  void RestoreTextState(const REZEngine::ArchiveItem& item);
  void DeleteAllLetters();
  // A layer left without letters has its render resources made again and forgets the glyph
  // asked for last.
  void ResetWhenEmpty();
  // Whether a letter with this font and look needs materials or font objects the letters do not
  // have yet (ids -1 are the current ones).
  bool NeedsNewStyle(int32_t fontID, int32_t lookID);
  // A text loaded through "TextString" follows the edits made through the interface, so the
  // next build does not load the old text over them.
  void KeepTextStringWithLetters();
  // The layout's cursor and selection into the parameters, without the layer hearing of it.
  void CopyCursorToParameters();
  static std::shared_ptr<REZEngine::TextLayerImpl2> MakeLayout(int32_t width, int32_t height, double pixelAspect);
  bool ReadShapeQuery(int32_t segID);

  std::shared_ptr<REZEngine::TextLayerImpl2> tsLayer_;
  std::map<int32_t, std::weak_ptr<REZEngine::Object>> detailMaterials_;
  std::weak_ptr<REZEngine::Object> baseMaterial_;
  int32_t baseMaterialID_ = -1;
  int32_t shapeQuerySegID_ = -1;
  REZEngine::ShapeID2 shapeQueryKey_;
  bool cursorMoved_ = false;
  std::weak_ptr<ImageGlyphCache2> glyphCache_;
  Placement placement_;
};

}  // namespace REZObjectsStandard
