// The text layer: what it makes in a scene (glyph cache, base material, one material per look
// detail), the segment tree of its text, justification and placement, undo of a text edit
// through the transaction recorder, rebuilds that leave no glyph cache behind, and documents
// whose frame size is out of bounds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/ArchiveItem.h"
#include "Components/REZEngine/REZEngine/IFixupCallback.h"
#include "Components/REZEngine/REZEngine/TextLayerImpl2/TextLayerImpl2.h"
#include "Components/REZEngine/REZObjectsStandard/ImageGlyphCache2.h"
#include "Components/REZEngine/REZObjectsStandard/TextLayer.h"
#include "tests/Components/REZEngine/REZObjectsStandard/TextLayerFixture.h"

namespace {

using namespace REZEngine;
using REZObjectsStandard::ImageGlyphCache2;
using REZObjectsStandard::TextLayer;

// The helpers read a segment's parameters by index, so the tests can compare the built tree
// without repeating the accessor chain. Layouts come from the fixture's fake provider, which makes
// positions and widths exact numbers, until a test clears the layout maker itself.
class TextLayerTest : public TitleObjectsTest::TextLayerFixture {
 protected:
  static double SegmentValue(const std::shared_ptr<Segment>& segment, int32_t index) {
    return segment->GetParameterList().GetParameter(index).GetValue().AsDouble();
  }
  // Reads the calculated value where SegmentValue reads the set one. The colour checks use this,
  // because a detail's fill colour and its visibility are expected in the calculated parameters.
  static double SegmentCalc(const std::shared_ptr<Segment>& segment, int32_t index) {
    return segment->GetParameterList().GetParameter(index).GetCalcValue().AsDouble();
  }
  static int32_t MaterialOf(const std::shared_ptr<Segment>& segment) {
    return segment->GetParameterList().GetParameter(Segment::indexMaterialID).GetValue().AsLong();
  }
  // Follows the material's shader connection. The tests assert the result before reading it, so a
  // material without a shader fails there and not on a null pointer.
  std::shared_ptr<Object> ShaderOf(const std::shared_ptr<Object>& material) {
    return material->FindChild(ctMaterialToShader, nullptr);
  }
};

// Rebuild is not called in this test: the layout, glyph cache, base material with its shader and
// root segment must all exist as soon as Make returns. The scene has to come first, since the
// layer takes its frame size from it.
TEST_F(TextLayerTest, InAFrameItMakesItsGlyphCacheAndBaseMaterial) {
  auto scene = NewScene();
  auto layer = Make<TextLayer>("TextLayer");
  ASSERT_TRUE(layer->GetLayout());
  EXPECT_EQ(layer->GetLayout()->GetLayerWidth(), 720);
  EXPECT_EQ(layer->GetLayout()->GetLayerHeight(), 480);

  std::shared_ptr<ImageGlyphCache2> cache = layer->GetGlyphCache();
  ASSERT_TRUE(cache);
  EXPECT_TRUE(cache->IsGenerated());
  EXPECT_EQ(Get(cache, "Margin").AsLong(), 2);
  EXPECT_EQ(Get(layer, "GlyphImage").AsLong(), cache->GetObjectID());
  ASSERT_EQ(cache->GetParentConnections().GetCount(ctSceneToImage), 1);
  EXPECT_EQ(cache->GetParentConnections().Get(ctSceneToImage, 0)->GetParent(), scene);
  ASSERT_TRUE(cache->GetGlyphMap(0));
  EXPECT_EQ(cache->GetGlyphMap(0)->width, 720);
  EXPECT_EQ(cache->GetGlyphMap(0)->height, 480);

  std::shared_ptr<Object> base = layer->GetBaseMaterial();
  ASSERT_TRUE(base);
  EXPECT_EQ(layer->GetBaseMaterialID(), base->GetObjectID());
  EXPECT_TRUE(base->IsGenerated());
  EXPECT_TRUE(base->IsDependent());
  EXPECT_EQ(base->GetParentConnections().Get(ctObjectToMaterial, 0)->GetParent(), layer);
  EXPECT_FALSE(Get(base, "UseLighting").AsBool());
  EXPECT_EQ(Get(base, "MainImage").AsLong(), cache->GetObjectID());
  // -1 marks a material that belongs to no look detail; the materials made for details carry their
  // detail's object id here.
  EXPECT_EQ(Get(base, "DetailID").AsLong(), -1);
  std::shared_ptr<Object> shader = ShaderOf(base);
  ASSERT_TRUE(shader);
  EXPECT_EQ(shader->GetType()->GetSimpleClassName(), "GlyphShader");
  EXPECT_TRUE(shader->IsDependent());
  EXPECT_EQ(Get(shader, "TextureStage").AsString(), "0");
  EXPECT_EQ(Get(shader, "Channel").AsDouble(), 0.0);
  for (const char* name : {"CustomVertices", "CustomVerticesPerSegment", "IsVectorArt"})
    EXPECT_FALSE(Get(layer, name).AsBool()) << name;
  // The tree of an empty layer still has its root.
  EXPECT_EQ(layer->GetRootSegmentCount(), 1);
  EXPECT_EQ(layer->GetInterface("ITimeCurve"), nullptr);
}

TEST_F(TextLayerTest, FrameSizeSetsTheLayoutTheCacheMarginAndTheNarrowFramePosition) {
  struct Case {
    int32_t width, height;  // square pixels
    int32_t margin;
    bool adjusted;  // "Adjust43X" 0.2 takes effect below 3:2
  };
  // With square pixels the ratio is width over height: 720x480 is exactly 1.5 and is not adjusted,
  // while 320x240 (1.33) and 720x576 (1.25) are. The margin follows another rule: of these four
  // frames, just the 320x240 one gets 4 instead of 2.
  for (const Case& c : {Case{720, 480, 2, false}, Case{320, 240, 4, true}, Case{720, 576, 2, true},
                        Case{1920, 1080, 2, false}}) {
    // Clears the scene of the previous case, so the new layer can find no frame size but its own.
    factory->DestroyAllObjects();
    Set(NewScene(c.width, c.height), "ScenePixelAspect", Value(1.0));
    // Made without initialization, because Adjust43X must already be set when Initialize works out
    // the position. PositionX is checked right after it, with no rebuild between.
    auto layer = Make<TextLayer>("TextLayer", false);
    Set(layer, "Adjust43X", Value(0.2));
    layer->Initialize(true);
    EXPECT_EQ(layer->GetLayout()->GetLayerHeight(), c.height) << c.width << "x" << c.height;
    EXPECT_EQ(Get(layer->GetGlyphCache(), "Margin").AsLong(), c.margin) << c.width << "x" << c.height;
    EXPECT_EQ(Get(layer, "PositionX").AsDouble(), c.adjusted ? 0.2 : 0.0) << c.width << "x" << c.height;
  }
  // Without a scene: the standard frame and no cache connection.
  factory->DestroyAllObjects();
  auto loose = Make<TextLayer>("TextLayer", false);
  loose->Initialize(false);
  EXPECT_EQ(loose->GetLayout()->GetLayerWidth(), 720);
  EXPECT_EQ(loose->GetLayout()->GetLayerHeight(), 480);
  EXPECT_EQ(loose->GetLayout()->GetPixelAspect(), 1.0);
}

TEST_F(TextLayerTest, EachDetailOfALookGetsAMaterialAndChannel) {
  auto scene = NewScene();
  std::vector<std::shared_ptr<Object>> details;
  // Five details are one more than the four channel numbers, so the last one wraps round: the
  // details get 0, 1, 2, 3 and then 4 % 4 = 0 as their GlyphChannel.
  auto look = NewLook(scene, 5, &details);
  auto picture = factory->CreateObject("ImageExplicit", true);
  // Detail 1 alone is filled from a picture, so the loop below can compare both kinds of material
  // in one look. FillImage holds the picture's object id, not a pointer.
  Set(details[1], "FillType", Value("ftImage"));
  Set(details[1], "FillImage", Value(picture->GetObjectID()));
  auto layer = NewLayer("ab", look->GetObjectID());
  const int32_t cache = layer->GetGlyphCache()->GetObjectID();

  ASSERT_EQ(layer->GetDetailMaterialCount(), 5);
  for (int32_t i = 0; i < 5; ++i) {
    std::shared_ptr<Object> material = layer->GetDetailMaterial(details[static_cast<size_t>(i)]->GetObjectID());
    ASSERT_TRUE(material) << i;
    EXPECT_EQ(Get(material, "DetailID").AsLong(), details[static_cast<size_t>(i)]->GetObjectID());
    EXPECT_FALSE(Get(material, "UseLighting").AsBool());
    EXPECT_TRUE(material->IsGenerated() && material->IsDependent());
    EXPECT_EQ(material->GetParentConnections().Get(ctObjectToMaterial, 0)->GetParent(), layer);
    std::shared_ptr<Object> shader = ShaderOf(material);
    ASSERT_TRUE(shader) << i;
    // Each detail keeps its channel number, but its shader reads the atlas channel that holds
    // the glyphs (the glyph cache has the one channel 0), so every detail draws its letters.
    EXPECT_EQ(Get(shader, "Channel").AsDouble(), 0.0) << i;
    EXPECT_EQ(Get(details[static_cast<size_t>(i)], "GlyphChannel").AsLong(), i % 4) << i;
    // A picture fill takes over MainImage, so the glyph cache moves to ShapeImage and the shader's
    // TextureStage changes from "0" to "5". For the other details the cache itself is the
    // MainImage. TextureStage is a string, hence the quoted numbers.
    const bool image = i == 1;
    EXPECT_EQ(Get(material, "MainImage").AsLong(), image ? picture->GetObjectID() : cache) << i;
    EXPECT_EQ(Get(shader, "TextureStage").AsString(), image ? "5" : "0") << i;
    if (image) {
      EXPECT_EQ(Get(material, "ShapeImage").AsLong(), cache);
    }
  }
  EXPECT_EQ(factory->GetObjectCountOfClass("Material"), 6);  // and the base material
  EXPECT_EQ(factory->GetObjectCountOfClass("GlyphShader"), 6);

  // Once no letter uses the look, a rebuild retires its materials with their shaders.
  layer->ReplaceText("cd");
  // ReplaceText hands the old letters' styles on to the new ones, so "cd" would still use the
  // look. Each letter is therefore set to look -1 by hand, keeping its code and font, before the
  // rebuild.
  for (int32_t i = 0; i < layer->GetLayout()->GetLetterCount(); ++i) {
    TextLetter2 letter = layer->GetLayout()->GetLetter(i);
    layer->GetLayout()->SetLetterValues(i, letter.code, letter.fontID, -1, 0, 0);
  }
  layer->Rebuild();
  // The five detail materials and their shaders are gone from the factory too, not just from the
  // layer's own list: both counts fall from 6 to 1, and the one left is the base material's.
  EXPECT_EQ(layer->GetDetailMaterialCount(), 0);
  EXPECT_EQ(factory->GetObjectCountOfClass("Material"), 1);
  EXPECT_EQ(factory->GetObjectCountOfClass("GlyphShader"), 1);
}

TEST_F(TextLayerTest, TwoWordsWithAThreeDetailLookMakeTheWholeTree) {
  auto scene = NewScene();
  std::vector<std::shared_ptr<Object>> details;
  auto look = NewLook(scene, 3, &details);
  auto layer = NewLayer("Hi there", look->GetObjectID());

  ASSERT_EQ(layer->GetRootSegmentCount(), 1);
  std::shared_ptr<Segment> root = layer->GetRootSegment(0);
  EXPECT_EQ(layer->GetItemCount(TextLayer::kLayer), 1);
  EXPECT_EQ(layer->GetItemCount(TextLayer::kLines), 1);
  // A space belongs to the word before it, so "Hi there" splits into 3 + 5 letters and no separate
  // word for the gap. With three details for each letter that makes 24 detail segments.
  EXPECT_EQ(layer->GetItemCount(TextLayer::kWords), 2);
  EXPECT_EQ(layer->GetItemCount(TextLayer::kLetters), 8);  // the space included
  EXPECT_EQ(layer->GetItemCount(TextLayer::kDetails), 8 * 3);
  ASSERT_EQ(root->GetChildCount(), 1);
  std::shared_ptr<Segment> line = root->GetChild(0);
  ASSERT_EQ(line->GetChildCount(), 2);
  EXPECT_EQ(line->GetChild(0)->GetChildCount(), 3);  // "Hi "
  EXPECT_EQ(line->GetChild(1)->GetChildCount(), 5);  // "there"
  // The line is a null segment, whereas the details checked below are not null and carry the
  // materials.
  EXPECT_TRUE(line->GetParameterList().GetParameter(Segment::indexIsNull).GetValue().AsBool());

  for (int32_t k = 0; k < 8; ++k) {
    // GetSegment counts letters through the whole layer, not within a word: k = 2 is the space and
    // k = 3 the "t" that opens the second word.
    std::shared_ptr<Segment> letter = layer->GetSegment(TextLayer::kLetters, k);
    ASSERT_EQ(letter->GetChildCount(), 3) << k;
    for (int32_t d = 0; d < 3; ++d) {
      std::shared_ptr<Segment> detail = letter->GetChild(d);
      EXPECT_EQ(MaterialOf(detail), layer->GetDetailMaterial(details[static_cast<size_t>(d)]->GetObjectID())->GetObjectID());
      EXPECT_FALSE(detail->GetParameterList().GetParameter(Segment::indexIsNull).GetValue().AsBool());
      // The details of one letter differ in material but share one shape rectangle, because they
      // all draw the same glyph from the same atlas cell. The first detail serves as the
      // reference, and its width must be above zero, for the space as well.
      for (int32_t index : {Segment::indexShapeLeft, Segment::indexShapeBottom, Segment::indexShapeWidth,
                            Segment::indexShapeHeight}) {
        EXPECT_EQ(SegmentValue(detail, index), SegmentValue(letter->GetChild(0), index));
      }
    }
    EXPECT_GT(SegmentValue(letter->GetChild(0), Segment::indexShapeWidth), 0.0) << k;
  }
  // Every glyph is drawn into the atlas once, into the cell it was given: 'e' comes twice.
  const Testing::FakeTextProvider& provider = *providers.back();
  // Eight letters, seven different glyphs: H, i, space, t, h, e and r. Capital and small h count
  // separately, and the space is rendered like the others.
  EXPECT_EQ(provider.renders.size(), 7u);
  for (const auto& render : provider.renders) {
    EXPECT_EQ(render.bytesPerPixel, 1);
    EXPECT_GT(render.maxWidth, 0);
    EXPECT_GT(render.maxHeight, 0);
  }
  EXPECT_EQ(Get(layer, "TmHeight").AsLong(), 12);

  // Without a look each letter has one detail drawn with the base material; a line feed none.
  auto plain = NewLayer("a\nb");
  EXPECT_EQ(plain->GetItemCount(TextLayer::kLines), 2);
  // The line feed is a letter of its own at index 1, so "a", the feed and "b" make three. It
  // closes the first line and gets no detail segment.
  ASSERT_EQ(plain->GetItemCount(TextLayer::kLetters), 3);
  EXPECT_EQ(plain->GetSegment(TextLayer::kLetters, 1)->GetChildCount(), 0);
  for (int32_t k : {0, 2}) {
    std::shared_ptr<Segment> letter = plain->GetSegment(TextLayer::kLetters, k);
    ASSERT_EQ(letter->GetChildCount(), 1);
    EXPECT_EQ(MaterialOf(letter->GetChild(0)), plain->GetBaseMaterialID());
  }
}

TEST_F(TextLayerTest, JustificationSetsTheOffsetsAndThePlacement) {
  NewScene();
  // The fake lays "abc" out 0.28 wide (three cells of 0.1, glyphs 0.08) and 0.1 high.
  const double w = 0.28, h = 0.1;
  struct Case {
    const char* horizontal;
    const char* vertical;
    double offsetX, offsetY;
    double lineX, lineY;  // the line's centre
  };
  // Worked out, the line's centre x is -0.04 for centre, -0.18 for right and 0.1 for left. The
  // full modes mix two placements: their offsets equal those of left and bottom, but the line's y
  // is the -0.05 of top.
  for (const Case& c : {Case{"tjhCenter", "tjvCenter", 0, 0, -w / 2 + 0.1, 0},
                        Case{"tjhRight", "tjvTop", -w, -h, -w + 0.1, -0.05},
                        Case{"tjhLeft", "tjvBottom", w, h, 0.1, h - 0.05},
                        Case{"tjhFull", "tjvFull", w, h, 0.1, -0.05}}) {
    // Each case uses a fresh layer and sets the justification before the text, so a single rebuild
    // lays out both. The offsets and segments are valid only after that rebuild.
    auto layer = Make<TextLayer>("TextLayer");
    Set(layer, "JustifyHorizontal", Value(c.horizontal));
    Set(layer, "JustifyVertical", Value(c.vertical));
    Set(layer, "TextString", Value("abc"));
    layer->Rebuild();
    EXPECT_NEAR(Get(layer, "TextWidth").AsDouble(), w, 1e-9);
    EXPECT_NEAR(Get(layer, "JustifyOffsetX").AsDouble(), c.offsetX, 1e-9) << c.horizontal;
    EXPECT_NEAR(Get(layer, "JustifyOffsetY").AsDouble(), c.offsetY, 1e-9) << c.vertical;
    std::shared_ptr<Segment> line = layer->GetSegment(TextLayer::kLines, 0);
    EXPECT_NEAR(SegmentValue(line, Segment::indexSegmentX), c.lineX, 1e-9) << c.horizontal;
    EXPECT_NEAR(SegmentValue(line, Segment::indexSegmentY), c.lineY, 1e-9) << c.vertical;
    // Letters carry the negative of the line formula's y.
    std::shared_ptr<Segment> letter = layer->GetSegment(TextLayer::kLetters, 0);
    // For "tjvTop" the line sits at -0.05 and its letter at +0.05. Code that compares lines with
    // letters has to flip the sign.
    EXPECT_NEAR(SegmentValue(letter, Segment::indexSegmentY), -c.lineY, 1e-9) << c.vertical;
    factory->DestroyObject(layer, false);
  }

  // A change of justification keeps the text where it is: centre to left moves it by -w/2.
  auto layer = Make<TextLayer>("TextLayer");
  Set(layer, "TextString", Value("abc"));
  layer->Rebuild();
  // The width is overwritten by hand to give the move a round number: half of 0.6 is the expected
  // -0.3. No rebuild follows, so the property change itself must shift PositionX and flag the text
  // as changed.
  Set(layer, "TextWidth", Value(0.6));
  Set(layer, "JustifyHorizontal", Value("tjhLeft"));
  EXPECT_NEAR(Get(layer, "PositionX").AsDouble(), -0.3, 1e-9);
  EXPECT_TRUE(Get(layer, "IsTextChanged").AsBool());
}

TEST_F(TextLayerTest, DetailsAreOffsetByPointSizeAndColouredByTheirDetail) {
  auto scene = NewScene();
  std::vector<std::shared_ptr<Object>> details;
  auto look = NewLook(scene, 2, &details);
  auto font = factory->CreateObject("Font", true);
  // The point size scales the detail offset: at 144 points the OffsetX of 0.02 appears as 0.04 in
  // the segment, twice the set value.
  Set(font, "PointsHeight", Value(int32_t{144}));
  Set(details[0], "OffsetX", Value(0.02));
  Set(details[0], "FillColorRed", Value(0.25));
  Set(details[1], "Visible", Value(false));
  auto layer = Make<TextLayer>("TextLayer");
  Set(layer, "CurrentFontID", Value(font->GetObjectID()));
  Set(layer, "CurrentLookID", Value(look->GetObjectID()));
  Set(layer, "TextString", Value("a"));
  layer->Rebuild();
  std::shared_ptr<Segment> letter = layer->GetSegment(TextLayer::kLetters, 0);
  ASSERT_EQ(letter->GetChildCount(), 2);
  // Offsets are measured from the letter's own centre, so the letter's place in the layer drops
  // out. The second detail has no offset and must lie exactly on that centre.
  const double cx = SegmentValue(letter, Segment::indexSegmentX);
  EXPECT_NEAR(SegmentValue(letter->GetChild(0), Segment::indexSegmentX) - cx, 0.04, 1e-9);
  EXPECT_NEAR(SegmentValue(letter->GetChild(1), Segment::indexSegmentX) - cx, 0.0, 1e-9);
  EXPECT_EQ(SegmentCalc(letter->GetChild(0), Segment::indexObjectColorRed), 0.25);
  EXPECT_EQ(SegmentCalc(letter->GetChild(0), Segment::indexObjectColorAlpha), 1.0);
  EXPECT_EQ(SegmentCalc(letter->GetChild(1), Segment::indexObjectColorAlpha), 0.0);  // hidden, still there
}

TEST_F(TextLayerTest, ImageFillByWordMapsEachLetterToItsShareOfTheWord) {
  auto scene = NewScene();
  std::vector<std::shared_ptr<Object>> details;
  auto look = NewLook(scene, 1, &details);
  // FillImage stays unset: the fill rectangle must follow from the fill type and mapping alone,
  // with no picture present.
  Set(details[0], "FillType", Value("ftImage"));
  Set(details[0], "FillMapping", Value("fmWord"));
  // "abcd " is one word four cells wide, its closing space included.
  auto layer = NewLayer("abcd e", look->GetObjectID());
  // Letter 1 is "b", which starts one cell of 0.1 into a word 0.4 wide, hence the left edge at 0.1
  // / 0.4 = 0.25. The rectangle is a fraction of the word, so a full height is 1.
  std::shared_ptr<Segment> detail = layer->GetSegment(TextLayer::kLetters, 1)->GetChild(0);
  EXPECT_NEAR(SegmentValue(detail, Segment::indexFillLeft), 0.25, 1e-9);
  EXPECT_NEAR(SegmentValue(detail, Segment::indexFillBottom), 0.0, 1e-9);
  EXPECT_NEAR(SegmentValue(detail, Segment::indexFillWidth), 0.2, 1e-9);  // 0.08 of 0.4
  EXPECT_NEAR(SegmentValue(detail, Segment::indexFillHeight), 1.0, 1e-9);
  // The one-letter word has no extent: the letter takes the whole fill, nothing divides by 0.
  std::shared_ptr<Segment> lone = layer->GetSegment(TextLayer::kLetters, 5)->GetChild(0);
  EXPECT_EQ(SegmentValue(lone, Segment::indexFillWidth), 1.0);
}

TEST_F(TextLayerTest, RollTextInInputScrollsToTheCursorLetter) {
  NewScene();
  factory->SetRenderNaturalPosition(true);
  factory->SetREZMode(1);
  // Seven lines 0.2 apart: the letter "g" lies at y 1.2, "c" at 0.4; both 0.1 high.
  struct Case {
    int32_t cursor;
    double offset;
  };
  // Line feeds count as letters, so cursor 12 is "g" and cursor 4 is "c". "g" ends at 1.2 + 0.1 =
  // 1.3 and scrolls by 0.3, which leaves a view 1.0 high. "c" ends at 0.5, already inside that
  // view, so the offset stays 0.
  for (const Case& c : {Case{12, 0.3}, Case{4, 0.0}}) {
    auto layer = Make<TextLayer>("TextLayer");
    Set(layer, "SizeMode", Value("tsmRoll"));
    Set(layer, "SelectMode", Value("smInput"));
    Set(layer, "TextString", Value("a\nb\nc\nd\ne\nf\ng"));
    layer->Rebuild();
    ASSERT_EQ(layer->GetLayout()->GetSizeMode(), "tsmRoll");
    // The cursor moves after the rebuild, and Process then has to bring it into view. The scroll
    // also shifts the layout's letters: with cursor 12, "g" moves from 1.2 to 0.9, while with
    // cursor 4 it stays at 1.2.
    Set(layer, "CurrentCursor", Value(c.cursor));
    layer->Process();
    EXPECT_NEAR(Get(layer, "ViewOffset").AsDouble(), c.offset, 1e-9) << c.cursor;
    EXPECT_NEAR(layer->GetLayout()->GetLetterInfo(12).y, 1.2 - c.offset, 1e-9) << c.cursor;
    factory->DestroyObject(layer, false);
  }
}

TEST_F(TextLayerTest, WithTheRasterProviderGlyphsAreDrawnIntoTheAtlas) {
  // Removes the fixture's maker before the layer is made, since the layer gets its layout at that
  // point. The fake records no renders here, so the test has to look at the atlas pixels
  // themselves.
  TextLayer::SetLayoutMaker(nullptr);
  NewScene();
  auto layer = NewLayer("Hi");
  std::shared_ptr<ImageGlyphCache2> cache = layer->GetGlyphCache();
  ASSERT_TRUE(cache && cache->GetGlyphMap(0));
  const ImageGlyphCache2::GlyphMap& map = *cache->GetGlyphMap(0);
  ASSERT_EQ(map.usedRects.size(), 2u);
  for (const auto& [key, rect] : map.usedRects) {
    EXPECT_FALSE(rect.isDirty);
    int32_t covered = 0;
    for (int32_t y = rect.bottom; y < rect.bottom + rect.height; ++y) {
      for (int32_t x = rect.left; x < rect.left + rect.width; ++x) {
        // The buffer holds one byte for each pixel, and rows are rowStride apart, which need not
        // equal the map's width. Pixels of 0 or 0x8C are not counted as glyph, so a cell holding
        // nothing but these two values scores 0 and fails.
        const uint8_t pixel = map.buffer[static_cast<size_t>(y * map.rowStride + x)];
        if (pixel != 0 && pixel != 0x8C) ++covered;
      }
    }
    EXPECT_GT(covered, 10) << key.ToString();
  }
  std::shared_ptr<Segment> detail = layer->GetSegment(TextLayer::kDetails, 0);
  ASSERT_TRUE(detail);
  EXPECT_GT(SegmentValue(detail, Segment::indexShapeWidth), 0.0);
  EXPECT_GT(SegmentValue(detail, Segment::indexSegmentWidth), 0.0);
}

TEST_F(TextLayerTest, UndoOfATextEditRestoresTextAndCursor) {
  NewScene();
  auto layer = NewLayer("abc");
  Set(layer, "CurrentCursor", Value(int32_t{2}));
  ASSERT_EQ(layer->GetLayout()->GetCursor(), 2);
  layer->Rebuild();

  // The edit is journalled between Begin and EndTransaction. The returned string is the whole
  // record: the same journal serves for the undo and then for the redo.
  ASSERT_TRUE(factory->BeginTransaction(false));
  ASSERT_TRUE(layer->ReplaceText("wxyz"));
  const std::string journal = factory->EndTransaction();
  EXPECT_EQ(layer->GetText(), "wxyz");
  // Captured instead of written as a number, so the redo is compared with wherever the edit really
  // left the cursor.
  const int32_t cursorAfter = layer->GetLayout()->GetCursor();
  layer->Rebuild();

  ASSERT_TRUE(factory->UndoTransaction(journal));
  EXPECT_EQ(layer->GetText(), "abc");
  EXPECT_EQ(layer->GetLayout()->GetCursor(), 2);
  EXPECT_EQ(Get(layer, "CurrentCursor").AsLong(), 2);
  // Undo restores the text and cursor but only marks the segment tree as stale. The item count can
  // be trusted again after the rebuild that follows.
  EXPECT_TRUE(layer->GetNeedRebuild());
  layer->Rebuild();
  EXPECT_EQ(layer->GetItemCount(TextLayer::kLetters), 3);

  ASSERT_TRUE(factory->RedoTransaction(journal));
  EXPECT_EQ(layer->GetText(), "wxyz");
  EXPECT_EQ(layer->GetLayout()->GetCursor(), cursorAfter);
  // Besides bringing the tree up to date, this rebuild clears the flag, which lets the
  // GetNeedRebuild check below show that the foreign item left the layer alone.
  layer->Rebuild();

  // An item of another name is not the layer's: nothing changes.
  ArchiveItem stranger("AfterTextLayer");
  layer->UndoCustom(stranger);
  EXPECT_EQ(layer->GetText(), "wxyz");
  EXPECT_FALSE(layer->GetNeedRebuild());
  // The same text again is no edit and journals nothing.
  ASSERT_TRUE(factory->BeginTransaction(false));
  // An unchanged text still returns true, so the result alone does not tell a caller whether
  // anything was edited.
  EXPECT_TRUE(layer->ReplaceText("wxyz"));
  EXPECT_EQ(factory->EndTransaction().find("BeforeTextLayer"), std::string::npos);
}

TEST_F(TextLayerTest, ReplacedTextKeepsTheStylesOfTheOldLetters) {
  NewScene();
  const auto fonts = [](TextLayer& layer) {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < layer.GetLayout()->GetLetterCount(); ++i) ids.push_back(layer.GetLayout()->GetLetter(i).fontID);
    return ids;
  };
  // Gives one letter a font number of its own and leaves its code and look as they were. No Font
  // object is created in this test; 7 and 9 are just markers to follow through ReplaceText.
  const auto withFont = [&](const std::string& text, int32_t index, int32_t font) {
    auto layer = NewLayer(text);
    TextLetter2 letter = layer->GetLayout()->GetLetter(index);
    layer->GetLayout()->SetLetterValues(index, letter.code, font, letter.lookID, 0, 0);
    layer->Rebuild();
    return layer;
  };
  // Three lines or more: each new line takes the style of the same old line, a longer line
  // repeats its last letter.
  auto lines = withFont("a\nb\nc", 2, 7);
  ASSERT_EQ(lines->GetLayout()->GetLineCount(), 3);
  ASSERT_TRUE(lines->ReplaceText("x\nyy\nz"));
  EXPECT_EQ(lines->GetText(), "x\nyy\nz");
  EXPECT_EQ(fonts(*lines), (std::vector<int32_t>{-1, -1, 7, 7, -1, -1}));
  // Fewer lines: letter by letter, then the last old letter's style.
  auto word = withFont("ab", 1, 9);
  ASSERT_TRUE(word->ReplaceText("pqr"));
  EXPECT_EQ(fonts(*word), (std::vector<int32_t>{-1, 9, 9}));
  // The loaded text follows the edit, so a rebuild keeps it.
  EXPECT_EQ(Get(word, "TextString").AsString(), "pqr");
  word->Rebuild();
  EXPECT_EQ(word->GetText(), "pqr");
}

TEST_F(TextLayerTest, IdFixupFollowsTheLettersAndAHiddenLayerWaits) {
  NewScene();
  auto layer = NewLayer("ab", 5);
  struct Shift : IFixupCallback {
    // Negative ids mean no object and must pass through unchanged. The font check below relies on
    // this: CurrentFontID stays -1 and does not become 99.
    int32_t FixupObjectID(int32_t id) override { return id >= 0 ? id + 100 : id; }
    int32_t FixupRefID(int32_t id) override { return id; }
  } shift;
  const int32_t cache = Get(layer, "GlyphImage").AsLong();
  ASSERT_TRUE(layer->FixupObjectIDs(&shift));
  EXPECT_EQ(Get(layer, "CurrentLookID").AsLong(), 105);
  EXPECT_EQ(Get(layer, "CurrentFontID").AsLong(), -1);
  EXPECT_EQ(Get(layer, "GlyphImage").AsLong(), cache + 100);
  // The letters store look ids of their own, so shifting the layer's properties alone would leave
  // them pointing at the old id 5.
  for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(layer->GetLayout()->GetLetter(i).lookID, 105) << i;

  // A hidden layer is neither built nor placed; its text change waits until it shows.
  Set(layer, "Visible", Value(false));
  Set(layer, "TextString", Value("abcd"));
  layer->Prepare();
  EXPECT_TRUE(Get(layer, "IsTextChanged").AsBool());
  // Prepare left the tree as it was, so the count is still that of "ab", although TextString
  // already holds four letters.
  EXPECT_EQ(layer->GetItemCount(TextLayer::kLetters), 2);
  Set(layer, "Visible", Value(true));
  layer->Prepare();
  EXPECT_FALSE(Get(layer, "IsTextChanged").AsBool());
  EXPECT_EQ(layer->GetItemCount(TextLayer::kLetters), 4);
}

TEST_F(TextLayerTest, RebuildsLeaveOneGlyphCacheAndDestructionLeavesNone) {
  auto scene = NewScene();
  auto layer = NewLayer("abc");
  // Holding the first cache keeps its memory alive after the factory destroys it. IsDestroyed can
  // then still be asked, and the second cache cannot reuse its address and look equal by chance.
  std::shared_ptr<ImageGlyphCache2> first = layer->GetGlyphCache();
  // A layer made with its dependents that is then read again builds a fresh cache: the first
  // goes, and the base material shows the new one.
  layer->PostSerializeRead();
  std::shared_ptr<ImageGlyphCache2> second = layer->GetGlyphCache();
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_TRUE(first->IsDestroyed());
  layer->Rebuild();
  layer->PostSerializeRead();
  EXPECT_EQ(factory->GetObjectCountOfClass("ImageGlyphCache2"), 1);
  EXPECT_EQ(scene->GetChildConnections().GetCount(ctSceneToImage), 1);
  EXPECT_EQ(Get(layer->GetBaseMaterial(), "MainImage").AsLong(), layer->GetGlyphCache()->GetObjectID());
  EXPECT_EQ(Get(layer, "GlyphImage").AsLong(), layer->GetGlyphCache()->GetObjectID());

  // The local pointer still holds the layer here, so the zero counts come from the factory's own
  // destruction of the dependents and not from a C++ destructor.
  factory->DestroyObject(layer, false);
  for (const char* kind : {"ImageGlyphCache2", "Material", "GlyphShader"})
    EXPECT_EQ(factory->GetObjectCountOfClass(kind), 0) << kind;
}

TEST_F(TextLayerTest, ALayerReadFromADocumentKnowsItsFontAndANewLetterTakesIt) {
  auto scene = NewScene();
  auto font = factory->CreateObject("Font", true);
  factory->CreateConnection(ctSceneToFont, scene, font);
  auto layer = Make<TextLayer>("TextLayer");
  Set(layer, "CurrentFontID", Value(font->GetObjectID()));
  Set(layer, "TextString", Value("Hi"));
  layer->Rebuild();
  // The font and the layer are both connected to the scene because the archive is written from the
  // scene down.
  factory->CreateConnection(ctSceneToRoot, scene, layer);
  const std::string text = factory->WriteToArchiveXML(scene, false, "", true).AsString();
  for (bool idsTaken : {false, true}) {
    SCOPED_TRACE(idsTaken ? "ids taken" : "ids kept");
    factory->DestroyAllObjects();
    // Objects already in the graph make the read give its objects other ids.
    if (idsTaken) {
      for (int32_t i = 0; i < 6; ++i) factory->CreateObject("NullObject", true);
    }
    factory->ReadFromArchiveXMLString(text, true, "", "", false, "", false);
    auto read = std::dynamic_pointer_cast<TextLayer>(factory->GetObjectOfClass("TextLayer", 0));
    std::shared_ptr<Object> readFont = factory->GetObjectOfClass("Font", 0);
    ASSERT_TRUE(read && readFont);
    // The id is looked up again after the read, as it may differ from the written one. The layer's
    // letters and the layout's font table must both use this new id.
    const int32_t id = readFont->GetObjectID();
    EXPECT_EQ(read->GetFontID(0), id);
    EXPECT_EQ(read->GetLayout()->GetFontObjects().count(id), 1u);
    // Emptied, then given a new text in the font it reports, as the preview player does.
    ASSERT_TRUE(read->DeleteText("dtAll", 0, -1));
    // The layer has no letters left at this point, yet it must still report the font, because the
    // next insert passes that answer on.
    EXPECT_EQ(read->GetFontID(0), id);
    ASSERT_TRUE(read->InsertString("New", read->GetFontID(0), -1, 0, 0));
    // Font -1 names no font, so this letter must take the layer's current one. The loop then
    // checks all four letters, "New" and the "!".
    ASSERT_TRUE(read->InsertLetter('!', -1, -1, 0, 0));
    for (int32_t i = 0; i < read->GetLetterCount(); ++i) EXPECT_EQ(read->GetLayout()->GetLetter(i).fontID, id) << i;
  }
}

TEST_F(TextLayerTest, DocumentsKeepTheirTextAndOutOfBoundsFrameSizesAreRefused) {
  auto scene = NewScene(1280, 720);
  auto layer = NewLayer("Hello", NewLook(scene, 1)->GetObjectID());
  factory->CreateConnection(ctSceneToRoot, scene, layer);
  const std::string text = factory->WriteToArchiveXML(scene, false, "", true).AsString();
  ASSERT_FALSE(text.empty());
  // Generated objects are never written.
  EXPECT_EQ(text.find("ImageGlyphCache2"), std::string::npos);
  EXPECT_EQ(text.find("GlyphShader"), std::string::npos);

  // Empties the graph before reading, so what the checks find comes from the document. The result
  // is null when no text layer was read, which is why callers assert it.
  const auto readBack = [&](const std::string& document) -> std::shared_ptr<TextLayer> {
    factory->DestroyAllObjects();
    factory->ReadFromArchiveXMLString(document, true, "", "", false, "", false);
    return std::dynamic_pointer_cast<TextLayer>(factory->GetObjectOfClass("TextLayer", 0));
  };
  std::shared_ptr<TextLayer> read = readBack(text);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->GetText(), "Hello");
  EXPECT_EQ(factory->GetObjectCountOfClass("ImageGlyphCache2"), 1);
  // The look read with the layer is its current look, and its detail has a material again.
  EXPECT_NE(Get(read, "CurrentLookID").AsLong(), -1);
  // The id itself may change in a read, so the test compares the layer's look with the layout's
  // default look and not with a fixed number.
  EXPECT_EQ(read->GetLayout()->GetDefaultLookID(), Get(read, "CurrentLookID").AsLong());
  EXPECT_EQ(read->GetDetailMaterialCount(), 1);

  // A frame of 100000 x 720 would ask every text layer for a 72-megapixel atlas.
  std::string huge = text;
  // The pattern includes the old value and the next tag's opening bracket, so it matches just this
  // width. If the written form changed, the assertion below would stop the test before it read an
  // unaltered document.
  const std::string width = "<rezParm Name=\"SceneWidth\">1280<";
  const size_t at = huge.find(width);
  ASSERT_NE(at, std::string::npos);
  huge.replace(at, width.size(), "<rezParm Name=\"SceneWidth\">100000<");
  read = readBack(huge);
  ASSERT_TRUE(read);
  std::shared_ptr<Object> readScene = factory->GetScene();
  // The document still loads, but both sizes fall back together: the height becomes 480 although
  // its 720 was within bounds. The layout and the atlas follow the corrected frame, and the text
  // is kept.
  EXPECT_EQ(Get(readScene, "SceneWidth").AsLong(), 720);
  EXPECT_EQ(Get(readScene, "SceneHeight").AsLong(), 480);
  EXPECT_EQ(read->GetLayout()->GetLayerWidth(), 720);
  ASSERT_TRUE(read->GetGlyphCache());
  EXPECT_EQ(read->GetGlyphCache()->GetGlyphMap(0)->width, 720);
  EXPECT_EQ(read->GetText(), "Hello");
}

}  // namespace
