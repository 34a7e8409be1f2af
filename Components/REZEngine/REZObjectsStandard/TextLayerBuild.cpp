// How a text layer becomes a picture: the glyph cache, the layout of its text, the materials of
// its look details, the segment tree of lines, words, letters and details, and the placement of
// those segments, once per build and every frame.
#include <algorithm>
#include <set>
#include <vector>

#include "Components/REZEngine/REZEngine/Connection.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/TextLayerImpl2/TextLayerImpl2.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"
#include "Components/REZEngine/REZObjectsStandard/ImageGlyphCache2.h"
#include "Components/REZEngine/REZObjectsStandard/TextLayer.h"
#include "Components/REZEngine/REZObjectsStandard/TextLayerParts.h"

namespace REZObjectsStandard {

using namespace REZEngine;
using namespace TextLayerParts;

namespace {

// Makes a segment that only groups others: created hidden, with the unit square as its own rect,
// material 0 and an empty fill rect. Lines, words and letters are built this way; what is drawn
// hangs below them as kDetails segments.
std::shared_ptr<Segment> ContainerSegment(SegmentObject& owner, int32_t division) {
  return owner.CreateSegment(division, true, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1);
}

void SetDetailColour(Segment& segment, Object& detail, double alpha) {
  SetSegmentCalc(segment, Segment::indexObjectColorRed, Value(Calc(detail, "FillColorRed").AsDouble()));
  SetSegmentCalc(segment, Segment::indexObjectColorGreen, Value(Calc(detail, "FillColorGreen").AsDouble()));
  SetSegmentCalc(segment, Segment::indexObjectColorBlue, Value(Calc(detail, "FillColorBlue").AsDouble()));
  SetSegmentCalc(segment, Segment::indexObjectColorAlpha, Value(alpha));
}

// The key is stored as two signed 64-bit values, so both halves are needed to tell which glyph a
// segment shows.
void SetGlyphKey(Segment& segment, const ShapeID2& key) {
  SetSegmentCalc(segment, Segment::indexUniqueShapeIDUpper, Value(static_cast<int64_t>(key.high)));
  SetSegmentCalc(segment, Segment::indexUniqueShapeIDLower, Value(static_cast<int64_t>(key.low)));
}

}  // namespace

// Tells two cases apart that callers rely on. No look, or an ID that is not a Look, gives a list
// holding one null, which means one pass with the base material. A Look without details gives an
// empty list, which means no pass at all, and CanInsertLetter then asks for no place in the cache.
std::vector<std::shared_ptr<Object>> TextLayer::DetailPasses(int32_t lookID) const {
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  std::shared_ptr<Object> look = lookID == -1 || !factory ? nullptr : factory->GetObjectByID(lookID);
  if (!look || !look->GetType()->IsKindOf("Look")) return {nullptr};
  std::vector<std::shared_ptr<Object>> details;
  const ConnectionList& children = look->GetChildConnections();
  for (int32_t i = 0; i < children.GetCount(ctLookToDetail); ++i) {
    if (std::shared_ptr<Object> detail = children.Get(ctLookToDetail, i)->GetChild()) details.push_back(detail);
  }
  return details;
}

void TextLayer::DestroyGlyphCache() {
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  if (std::shared_ptr<ImageGlyphCache2> cache = Alive(glyphCache_); cache && factory) {
    factory->DestroyObject(cache, false);
  }
  // The handle is cleared even when the cache is already gone or there is no factory, so later
  // Alive checks take the path without a cache.
  glyphCache_.reset();
}

// Needs a factory and a layout, which RebuildText checks before calling; neither is tested here.
// If the cache cannot be created, glyphCache_ stays empty and BuildSegments stops after the root
// segment.
void TextLayer::MakeGlyphCache() {
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  // A cache of an earlier build is nobody's once this one is made: it goes, not left behind.
  DestroyGlyphCache();
  std::shared_ptr<Object> scene = factory->GetScene();
  auto cache = std::dynamic_pointer_cast<ImageGlyphCache2>(factory->CreateObject("ImageGlyphCache2", true, -1));
  if (!cache) return;
  Parm(*cache, "Margin").SetValue(Value(int32_t{2}));
  glyphCache_ = cache;
  if (scene) factory->CreateConnection(ctSceneToImage, scene, cache);
  // BuildMaterials reads this ID to point the materials at the atlas, so the cache has to be made
  // before the materials.
  Parm(*this, "GlyphImage").SetValue(Value(cache->GetObjectID()));
  cache->SetIsGenerated(true);
  // Low layers get the wider margin: a height of 240 gives 4, a height of 241 gives 2.
  Parm(*cache, "Margin").SetValue(Value(int32_t{tsLayer_->GetLayerHeight() <= 240 ? 4 : 2}));
}

// The order matters. The cache comes first because its ID goes into the materials.
// PrepareTextLayer may load new text, and BuildMaterials walks the looks of that text.
// BuildSegments then looks up the finished materials by detail ID, and placement needs the
// finished tree. With renderGlyphs false the tree is still built, but the glyph rects stay zero.
void TextLayer::RebuildText(bool renderGlyphs) {
  // The methods called below take the same lock again on this thread, so it has to stay recursive.
  TextLayerLock::Scoped lock;
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  if (!factory || !tsLayer_) return;
  MakeGlyphCache();
  PrepareTextLayer();
  BuildMaterials();
  BuildSegments(renderGlyphs);
  PositionSegments();
  factory->SetNeedCalculateBounds();
}

void TextLayer::PrepareTextLayer() {
  TextLayerLock::Scoped lock;
  for (const char* name : {"TextWidth", "TextHeight"}) {
    // Only an extent of exactly 0 is replaced. CalculateLayout later overwrites both values with
    // the measured size.
    if (Calc(*this, name).AsDouble() == 0.0) Parm(*this, name).SetValue(Value(1.0));
  }
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  std::shared_ptr<Object> scene = factory ? factory->GetScene() : nullptr;
  if (!scene || !tsLayer_) return;
  const SceneSize size = CalculatedSceneSize(*scene);
  const std::string sizeMode = Calc(*this, "SizeMode").AsString();
  // The settings below reach the layout only when the scene size, pixel aspect or size mode
  // differs. A changed justification or flow alone does not pass here; Process hands those over
  // parameter by parameter.
  if (tsLayer_->GetLayerWidth() != size.width || tsLayer_->GetLayerHeight() != size.height ||
      tsLayer_->GetPixelAspect() != size.pixelAspect || tsLayer_->GetSizeMode() != sizeMode) {
    Log(kLogTextBuild, "TextLayer::PrepareTextLayer - layout for %d x %d, pixel aspect %g\n", size.width, size.height,
        size.pixelAspect);
    tsLayer_->SetSizeMode(sizeMode);
    tsLayer_->SetLayerSize(size.width, size.height, size.pixelAspect);
    // The layout works in units of the layer, so 1 by 1 is the whole layer and letter positions
    // come out as fractions of it. FillRect and the scrolling in Process count on this.
    tsLayer_->SetFixedSize(1.0, 1.0);
    tsLayer_->SetJustifyHorizontal(Calc(*this, "JustifyHorizontal").AsString());
    tsLayer_->SetJustifyVertical(Calc(*this, "JustifyVertical").AsString());
    tsLayer_->SetFlow(Calc(*this, "Flow").AsString());
    tsLayer_->SetCharacterAlignment(Calc(*this, "CharacterAlignment").AsString());
    tsLayer_->SetWordWrap(true);
    if (std::shared_ptr<ImageGlyphCache2> cache = Alive(glyphCache_)) {
      cache->FreeUnusedRects();
      cache->CombineFreeRects();
    }
  }
  const std::string text = Calc(*this, "TextString").AsString();
  // An empty TextString leaves the present letters alone, and an equal one keeps their individual
  // fonts and looks. Only a different text replaces the letters, and all of the new ones start
  // with the default font and look.
  if (!text.empty() && text != tsLayer_->GetText()) {
    DeleteAllLetters();
    CopyCursorToParameters();
    tsLayer_->AddText(text, tsLayer_->GetDefaultFontID(), tsLayer_->GetDefaultLookID(), 0, 0);
    // Without this CalculateLayout would return at once and keep the measurements of the old text.
    tsLayer_->SetLaidOut(false);
  }
  tsLayer_->SetVazeCalc(Stored(*this, "VazeCalc").AsBool());
}

// Hands the layout the font object behind each font ID it uses. It has to run before
// CalculateLayout, as BuildSegments does. An ID without an object is passed over, and the layout
// is told nothing about that font.
void TextLayer::SetFontObjects() {
  TextLayerLock::Scoped lock;
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  if (!factory || !tsLayer_) return;
  const int32_t count = tsLayer_->GetFontCount();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t id = tsLayer_->GetFontID(i);
    if (std::shared_ptr<Object> font = factory->GetObjectByID(id)) tsLayer_->SetFontObject(id, font);
  }
}

// Costs nothing while the layout is up to date, so callers may call it freely before they read
// lines, words or letters. After a real layout it publishes the results as parameters, from which
// BuildSegments takes the size of the root.
void TextLayer::CalculateLayout() {
  TextLayerLock::Scoped lock;
  if (!tsLayer_ || tsLayer_->IsLaidOut()) return;
  tsLayer_->SetFixedSize(1.0, 1.0);
  tsLayer_->Layout();
  const double width = tsLayer_->GetTextWidth(), height = tsLayer_->GetTextHeight();
  Parm(*this, "ViewTotal").SetValue(Value(tsLayer_->GetViewTotal()));
  Parm(*this, "TextWidth").SetValue(Value(width));
  Parm(*this, "TextHeight").SetValue(Value(height));
  Parm(*this, "InternalLeading").SetValue(Value(tsLayer_->GetInternalLeading()));
  // Both offsets are worked out from the width and height just measured, so they have to follow
  // Layout().
  Parm(*this, "JustifyOffsetX").SetValue(Value(HorizontalJustifyOffset(*this, width)));
  Parm(*this, "JustifyOffsetY").SetValue(Value(VerticalJustifyOffset(*this, height)));
  if (const std::shared_ptr<GraphFactory>& factory = GetGraphFactory()) factory->SetNeedCalculateBounds();
}

// Gives a rect of four zeros when there is no cache or the cache has no place for the key, so
// callers need not test for failure.
void TextLayer::GetGlyphRect(const ShapeID2& key, double rect[4]) {
  rect[0] = rect[1] = rect[2] = rect[3] = 0.0;
  std::shared_ptr<ImageGlyphCache2> cache = Alive(glyphCache_);
  if (cache && !cache->GetGlyphTextureRect(key, kGlyphAtlasChannel, rect[0], rect[1], rect[2], rect[3])) {
    // Cleared a second time because the failed lookup was given references to these values and may
    // have written some of them.
    rect[0] = rect[1] = rect[2] = rect[3] = 0.0;
  }
}

// Rebuilds the whole tree from the layout: root, lines, words, letters, and under each letter one
// segment per detail. Fonts come before layout, and layout before the root, whose size it
// determines. Materials are not made here, so they must exist already if details are to be drawn
// with their own.
void TextLayer::BuildSegments(bool renderGlyphs) {
  TextLayerLock::Scoped lock;
  // Done before the early returns, so a build that stops halfway also leaves the old placement
  // marked invalid.
  placement_.valid = false;
  ClearAllSegments();
  if (!tsLayer_) return;
  Log(kLogTextBuild, "TextLayer::BuildSegments - Setting font objects\n");
  SetFontObjects();
  Log(kLogTextBuild, "TextLayer::BuildSegments - Calculating Layout\n");
  CalculateLayout();
  Log(kLogTextBuild, "TextLayer::BuildSegments - Creating Root Segment\n");
  std::shared_ptr<Segment> root = CreateSegment(kLayer, true, 0, 0, Calc(*this, "TextWidth").AsDouble(),
                                                Calc(*this, "TextHeight").AsDouble(), 0, 0, 0, 0, 0, 0, 0, 1, 1);
  Log(kLogTextBuild, "TextLayer::BuildSegments - Adding Root Segment\n");
  AddRootSegment(root);
  Log(kLogTextBuild, "TextLayer::BuildSegments - Creating Segments\n");
  if (!Alive(glyphCache_)) {
    Log(kLogNoGlyphCache, "TextLayer::BuildSegments() - *** No ImageGlyphCache2 connected to TextLayer layer\n");
    return;
  }
  std::vector<std::shared_ptr<Segment>> lines, words;
  for (int32_t i = 0; i < tsLayer_->GetLineCount(); ++i) {
    Log(kLogTextBuild, "TextLayer::BuildSegments - Line=%d\n", i);
    lines.push_back(ContainerSegment(*this, kLines));
    root->AddChild(lines.back());
  }
  // A record that names no line (word) of the layout hangs from the root: the tree stays whole.
  const auto parentOf = [&](const std::vector<std::shared_ptr<Segment>>& list, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : root;
  };
  // A word hangs from the line it begins on, also when it runs on to further lines. Words are
  // created in layout order, so a letter's wordIndex can be used directly as an index into this
  // list.
  for (int32_t j = 0; j < tsLayer_->GetWordCount(); ++j) {
    Log(kLogTextBuild, "TextLayer::BuildSegments - Word=%d\n", j);
    words.push_back(ContainerSegment(*this, kWords));
    parentOf(lines, tsLayer_->GetWordInfo(j).firstLine)->AddChild(words.back());
  }
  for (int32_t k = 0; k < tsLayer_->GetLetterInfoCount(); ++k) {
    Log(kLogTextBuild, "TextLayer::BuildSegments - Letter=%d\n", k);
    const TextLetterInfo2 letter = tsLayer_->GetLetterInfo(k);
    std::shared_ptr<Segment> segment = ContainerSegment(*this, kLetters);
    // The first letter alone sets TmHeight; a text without letters leaves the earlier value in
    // place.
    if (k == 0) Parm(*this, "TmHeight").SetValue(Value(letter.bitmapHeight));
    // A letter without details still gets its own empty segment, so the tree holds one kLetters
    // segment for every letter record.
    if (HasDetails(letter)) BuildDetailSegments(segment, letter, renderGlyphs);
    parentOf(words, letter.wordIndex)->AddChild(segment);
  }
  ClearUnusedSegments();
}

// Chooses which part of a fill image one letter shows, as x, y, width and height. Layer mapping
// takes the letter's place in the layer as it is, letter and detail mapping show the whole image
// in every letter, and an unknown mapping falls back to the glyph's atlas rect. A line or word
// index outside the layout also gives the whole image.
void TextLayer::FillRect(Object& detail, const TextLetterInfo2& letter, const double glyph[4], double fill[4]) const {
  const std::string mapping = Calc(detail, "FillMapping").AsString();
  const auto set = [&](double x, double y, double w, double h) {
    fill[0] = x;
    fill[1] = y;
    fill[2] = w;
    fill[3] = h;
  };
  // A line or word without extent maps its letters whole, not through a division by zero.
  if (mapping == "fmLayer") {
    set(letter.x, letter.y, letter.width, letter.height);
  } else if (mapping == "fmLetter" || mapping == "fmDetail") {
    set(0, 0, 1, 1);
  } else if (mapping == "fmLine" && letter.lineIndex >= 0 && letter.lineIndex < tsLayer_->GetLineCount()) {
    // Example: a line at x 0.2 with width 0.6 and a letter at x 0.5 with width 0.15 give x (0.5 -
    // 0.2) / 0.6 = 0.5 and width 0.15 / 0.6 = 0.25, so the letter shows the third quarter of the
    // image.
    const TextLineInfo2& line = tsLayer_->GetLineInfo(letter.lineIndex);
    if (line.width > 0 && line.height > 0) {
      set((letter.x - line.x) / line.width, (letter.y - line.y) / line.height, letter.width / line.width,
          letter.height / line.height);
    } else {
      set(0, 0, 1, 1);
    }
  } else if (mapping == "fmWord" && letter.wordIndex >= 0 && letter.wordIndex < tsLayer_->GetWordCount()) {
    const TextWordInfo2& word = tsLayer_->GetWordInfo(letter.wordIndex);
    // Only the width is tested because nothing is divided by the height: a word mapping gives its
    // letters the full height of the image.
    if (word.width > 0) {
      set((letter.x - word.x) / word.width, 0, letter.width / word.width, 1);
    } else {
      set(0, 0, 1, 1);
    }
  } else if (mapping == "fmLine" || mapping == "fmWord") {
    set(0, 0, 1, 1);
  } else {
    set(glyph[0], glyph[1], glyph[2], glyph[3]);
  }
}

// Adds one kDetails segment per pass of the letter's look. Each carries two rects: the fill rect
// for the material's image and the shape rect for the glyph in the atlas. A detail whose material
// is missing is drawn with the base material instead of being dropped.
void TextLayer::BuildDetailSegments(const std::shared_ptr<Segment>& letterSegment, const TextLetterInfo2& letter,
                                    bool renderGlyphs) {
  std::shared_ptr<ImageGlyphCache2> cache = Alive(glyphCache_);
  const GraphFactory* factory = GetGraphFactory().get();
  const ShapeID2& key = letter.glyphKey;
  // An invisible letter that reaches this point still gets its glyph and segments; they are merely
  // created hidden.
  const bool hidden = !letter.visible;
  int32_t pass = 0;
  for (const std::shared_ptr<Object>& detail : DetailPasses(letter.letter.lookID)) {
    double g[4] = {0, 0, 0, 0};
    if (renderGlyphs && cache) {
      // The glyph needs its place before GetGlyphRect can find it. All details of a letter use the
      // same key and channel, so later passes ask for the same glyph again.
      cache->AddGlyph(key, kGlyphAtlasChannel, letter.bitmapWidth, letter.bitmapHeight);
      GetGlyphRect(key, g);
      // Rendering is skipped for a glyph already drawn, so with three details the first pass draws
      // the pixels and clears the mark, and the other two only reuse the rect.
      if (cache->IsGlyphDirty(key, kGlyphAtlasChannel)) {
        int32_t width = 0, height = 0, rowStride = 0;
        uint8_t* pixels = nullptr;
        cache->GetGlyphMemory(key, kGlyphAtlasChannel, width, height, rowStride, pixels);
        // The cell was sized by the glyph's first placement: never draw past it.
        if (pixels) tsLayer_->RenderGlyph(key, pixels, 1, rowStride, false, width, height);
        cache->MarkGlyph(key, kGlyphAtlasChannel, false);
      }
    }
    // Measures the rect from the opposite vertical edge: with g[1] = 0.25 and g[3] = 0.125 the
    // result is 0.625. The fill rect is turned over in the same way below, so the two stay
    // aligned.
    const double shapeBottom = 1 - g[1] - g[3];
    if (detail) {
      auto found = detailMaterials_.find(detail->GetObjectID());
      // The entry may outlive its material, so finding the ID is not enough; a dead one is treated
      // like a missing one.
      std::shared_ptr<Object> material = found == detailMaterials_.end() ? nullptr : Alive(found->second);
      if (material) {
        Log(kLogTextBuild, "TextLayer::BuildSegments material=%d, mainimage=%d\n", material->GetObjectID(),
            Calc(*material, "MainImage").AsLong());
        // Starts as the glyph rect, which is right when the main image is the atlas itself. Only
        // an image fill needs a rect in another picture.
        double f[4] = {g[0], g[1], g[2], g[3]};
        if (Calc(*detail, "FillType").Contains("ftImage")) FillRect(*detail, letter, g, f);
        std::shared_ptr<Segment> segment =
            CreateSegment(kDetails, hidden, 0, 0, 1, 1, material->GetObjectID(), f[0], 1 - f[1] - f[3], f[2], f[3],
                          g[0], shapeBottom, g[2], g[3]);
        SetGlyphKey(*segment, key);
        SetDetailColour(*segment, *detail, Calc(*detail, "Opacity").AsDouble());
        Log(kLogTextBuild,
            "TextLayer::BuildSegments - Detail=%d(%s) material=%d fill (%g, %g, %g, %g) shape (%g, %g, %g, %g) - "
            "visible=%d\n",
            pass, Calc(*detail, "DetailType").AsString(), material->GetObjectID(), f[0], 1 - f[1] - f[3], f[2], f[3],
            g[0], shapeBottom, g[2], g[3], hidden ? 0 : 1);
        letterSegment->AddChild(segment);
        ++pass;
        // Skips the default segment below, which would otherwise draw the same pass a second time.
        continue;
      }
      Log(kLogTextMaterial, "TextLayer::BuildSegments - material not found!!!\n");
    }
    std::shared_ptr<Object> base = factory ? factory->GetObjectByID(baseMaterialID_) : nullptr;
    Log(kLogTextBuild, "TextLayer::BuildSegments defaultMaterial=%d, mainimage=%d\n", baseMaterialID_,
        base ? Calc(*base, "MainImage").AsLong() : -1);
    // Fill and shape use the same rect because the base material has the atlas as its main image.
    // No detail colour is set on this path, not even for a detail that lost its material.
    std::shared_ptr<Segment> segment = CreateSegment(kDetails, hidden, 0, 0, 1, 1, baseMaterialID_, g[0], shapeBottom,
                                                     g[2], g[3], g[0], shapeBottom, g[2], g[3]);
    Log(kLogTextBuild, "TextLayer::BuildSegments (default detail) - Detail=%d shape (%g, %g, %g, %g) - visible=%d\n",
        pass, g[0], shapeBottom, g[2], g[3], hidden ? 0 : 1);
    SetGlyphKey(*segment, key);
    letterSegment->AddChild(segment);
    ++pass;
  }
}

// Returns a material not yet tied to the layer; the caller connects it to this object and records
// it. Null means creation failed, and both callers test for it.
std::shared_ptr<Object> TextLayer::MakeMaterial() {
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  std::shared_ptr<Object> material = factory->CreateObject("Material", true, -1);
  if (!material) return nullptr;
  material->SetIsDependent(true);
  material->SetIsGenerated(true);
  Parm(*material, "UseLighting").SetValue(Value(false));
  return material;
}

// The material must not be null. The shader is connected here, which is how BuildMaterials finds
// it again through FindChild on the next build.
std::shared_ptr<Object> TextLayer::MakeGlyphShader(const std::shared_ptr<Object>& material) {
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  std::shared_ptr<Object> shader = factory->CreateObject("GlyphShader", true, -1);
  if (!shader) return nullptr;
  factory->CreateConnection(ctMaterialToShader, material, shader);
  shader->SetIsDependent(true);
  shader->SetIsGenerated(true);
  material->SetHasDependents(true);
  return shader;
}

// Brings the materials in line with the looks the text uses now: one base material for letters
// without a usable detail, and one per detail, keyed by detail ID. Materials of earlier builds are
// kept and updated, and those whose detail is no longer used are destroyed at the end.
void TextLayer::BuildMaterials() {
  TextLayerLock::Scoped lock;
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  if (!factory || !tsLayer_) return;
  const int32_t glyphImage = Calc(*this, "GlyphImage").AsLong();
  std::shared_ptr<Object> base = Alive(baseMaterial_);
  if (!base) {
    base = MakeMaterial();
    if (base) {
      // No detail stands behind the base material, and -1 says so.
      Parm(*base, "DetailID").SetValue(Value(int32_t{-1}));
      factory->CreateConnection(ctObjectToMaterial, GetSelf(), base);
      baseMaterialID_ = base->GetObjectID();
      baseMaterial_ = base;
      if (std::shared_ptr<Object> shader = MakeGlyphShader(base)) {
        Parm(*shader, "TextureStage").SetValue(Value("0"));
        Parm(*shader, "Channel").SetValue(Value(static_cast<double>(kGlyphAtlasChannel)));
      }
    }
  }
  // Every build shows the cache of this build, also through a base material kept from before.
  if (base) Parm(*base, "MainImage").SetValue(Value(glyphImage));

  // Collects every detail met in this build; the loop at the end removes the materials of all
  // others.
  std::set<int32_t> used;
  const int32_t lookCount = tsLayer_->GetLookCount();
  for (int32_t l = 0; l < lookCount; ++l) {
    std::shared_ptr<Object> look = factory->GetObjectByID(tsLayer_->GetLookID(l));
    if (!look || !look->GetType()->IsKindOf("Look")) continue;
    const ConnectionList& children = look->GetChildConnections();
    for (int32_t i = 0; i < children.GetCount(ctLookToDetail); ++i) {
      std::shared_ptr<Object> detail = children.Get(ctLookToDetail, i)->GetChild();
      if (!detail) continue;
      const int32_t detailID = detail->GetObjectID();
      used.insert(detailID);
      std::shared_ptr<Object> material = GetDetailMaterial(detailID);
      std::shared_ptr<Object> shader;
      const bool isNew = !material;
      if (isNew) {
        material = MakeMaterial();
        if (!material) continue;
        Parm(*material, "DetailID").SetValue(Value(detailID));
      } else {
        shader = material->FindChild(ctMaterialToShader, nullptr);
      }
      // Covers both a new material and a kept one whose shader is gone.
      if (!shader) shader = MakeGlyphShader(material);
      // The number wraps after four details: i = 3 gives 3 and i = 4 gives 0 again.
      Parm(*detail, "GlyphChannel").SetValue(Value(i % 4));
      // The shader reads the atlas channel that holds the glyphs: the glyph cache places every
      // glyph, whatever its detail, in channel 0.
      if (shader) Parm(*shader, "Channel").SetValue(Value(static_cast<double>(kGlyphAtlasChannel)));
      const bool imageFill = Calc(*detail, "FillType").Contains("ftImage");
      // With an image fill the picture becomes the main image and the atlas moves to ShapeImage,
      // with the shader on stage 5. Otherwise the atlas is the main image and the shader uses
      // stage 0. These are set for kept materials too, so a changed fill type or a new cache takes
      // effect.
      Parm(*material, "MainImage").SetValue(Value(imageFill ? Calc(*detail, "FillImage").AsLong() : glyphImage));
      if (imageFill) Parm(*material, "ShapeImage").SetValue(Value(glyphImage));
      if (shader) Parm(*shader, "TextureStage").SetValue(Value(imageFill ? "5" : "0"));
      // A kept material is already recorded and connected; connecting it on every build would pile
      // up connections.
      if (isNew) {
        detailMaterials_[detailID] = material;
        factory->CreateConnection(ctObjectToMaterial, GetSelf(), material);
      }
    }
  }
  for (auto entry = detailMaterials_.begin(); entry != detailMaterials_.end();) {
    if (used.count(entry->first)) {
      ++entry;
      continue;
    }
    if (std::shared_ptr<Object> material = Alive(entry->second)) factory->DestroyObject(material, false);
    // erase returns the following entry, so the loop must not advance the iterator itself here.
    // The entry goes even if its material had already died.
    entry = detailMaterials_.erase(entry);
  }
}

// Redoes the text when IsTextChanged is set, reusing the present cache and materials. Unlike
// RebuildText it makes no materials, so a detail that is new to the layer is drawn with the base
// material until a rebuild.
bool TextLayer::Prepare() {
  TextLayerLock::Scoped lock;
  SegmentObject::Prepare();
  Log(kLogTextFrame, "TextLayer::Prepare - start\n");
  // IsTextChanged stays set on this return and on the one for an invisible cache, so the pending
  // work is done once both are visible.
  if (!Stored(*this, "Visible").AsBool()) {
    Log(kLogTextFrame, "TextLayer::Prepare - not visible - returning\n");
    return true;
  }
  if (Calc(*this, "IsTextChanged").AsBool()) {
    if (std::shared_ptr<ImageGlyphCache2> cache = Alive(glyphCache_)) {
      if (!Stored(*cache, "Visible").AsBool()) {
        Log(kLogTextFrame, "TextLayer::Prepare - image not visible - returning\n");
        return true;
      }
      // Has to come before BuildSegments(true), which adds and draws the glyphs of the current
      // text.
      cache->ReleaseAllGlyphs(true);
    }
    PrepareTextLayer();
    BuildSegments(true);
    PositionSegments();
    if (const std::shared_ptr<GraphFactory>& factory = GetGraphFactory()) factory->SetNeedCalculateBounds();
    Parm(*this, "IsTextChanged").SetValue(Value(false));
  }
  Log(kLogTextFrame, "TextLayer::Prepare - end\n");
  return true;
}

// Passes changed parameters on to the layout, lays out if needed, scrolls to the cursor during
// input and places the segments. It does not rebuild the tree; that is left to Prepare and
// RebuildText.
bool TextLayer::Process() {
  TextLayerLock::Scoped lock;
  SegmentObject::Process();
  Log(kLogTextFrame, "TextLayer::Process - start\n");
  if (!Stored(*this, "Visible").AsBool()) {
    Log(kLogTextFrame, "TextLayer::Process - not visible - returning\n");
    return true;
  }
  if (std::shared_ptr<ImageGlyphCache2> cache = Alive(glyphCache_); cache && !Stored(*cache, "Visible").AsBool()) {
    Log(kLogTextFrame, "TextLayer::Process - image not visible - returning\n");
    return true;
  }
  if (tsLayer_ && GetHaveCalcValuesChanged()) {
    ParameterList& parameters = GetParameterList();
    // The returned pointer refers to the parameter inside the list, so it is meant for use right
    // away.
    const auto changed = [&](const char* name) -> const Parameter* {
      const Parameter& parameter = parameters.FindParameter(name);
      return parameter.HasChanged() ? &parameter : nullptr;
    };
    if (const Parameter* p = changed("JustifyHorizontal")) tsLayer_->SetJustifyHorizontal(p->GetCalcValue().AsString());
    if (const Parameter* p = changed("JustifyVertical")) tsLayer_->SetJustifyVertical(p->GetCalcValue().AsString());
    if (const Parameter* p = changed("Flow")) tsLayer_->SetFlow(p->GetCalcValue().AsString());
    if (const Parameter* p = changed("CharacterAlignment")) {
      tsLayer_->SetCharacterAlignment(p->GetCalcValue().AsString());
    }
    if (const Parameter* p = changed("WordWrap")) tsLayer_->SetWordWrap(p->GetCalcValue().AsBool());
    if (const Parameter* p = changed("PercentLeading")) tsLayer_->SetPercentLeading(p->GetCalcValue().AsDouble());
    CalculateLayout();
    // The layout has to be current by now, since the cursor's letter is read from it below.
    if (cursorMoved_) {
      const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
      if (factory && factory->GetRenderNaturalPosition() && factory->GetREZMode() == 1 &&
          Calc(*this, "SelectMode").Contains("smInput")) {
        // Text input keeps the cursor's letter in view while a roll or crawl scrolls.
        const TextLetterInfo2 letter = tsLayer_->GetLetterInfo(tsLayer_->GetCursor());
        const double current = tsLayer_->GetViewOffset();
        const std::string sizeMode = Calc(*this, "SizeMode").AsString();
        const bool roll = sizeMode == "tsmRoll", crawl = sizeMode == "tsmCrawl";
        if (roll || crawl) {
          const double p = roll ? letter.y : letter.x;
          const double s = roll ? letter.height : letter.width;
          // Letter positions are relative to the view, so adding the offset gives the place in the
          // whole text. Rolling with offset 2, a letter at y 0.95 with height 0.1 starts at 2.95
          // and ends at 3.05, past the view's end at 3, so the new offset is 2.05. At y -0.2 it
          // starts at 1.8, which becomes the offset. A letter fully in view changes nothing.
          const double start = p + current;
          double offset = current;
          if (start < current) {
            offset = start;
          } else if (start + s > current + 1) {
            offset = start + s - 1;
          }
          Parm(*this, "ViewOffset").SetValue(Value(offset));
        }
      }
      // Cleared even when no scrolling applied, so an old cursor move cannot shift the view in a
      // later frame.
      cursorMoved_ = false;
    }
    // Read after the scrolling above has written the parameter and before the segments are placed,
    // so both use the new offset in this same call.
    tsLayer_->SetViewOffset(Calc(*this, "ViewOffset").AsDouble());
    PositionSegments();
  }
  Log(kLogTextFrame, "TextLayer::Process - end\n");
  return true;
}

}  // namespace REZObjectsStandard
