// The titler: clean-up of unused fonts, looks and images, the layer list, whole-text replacement,
// the current font of a selection, size steps, font attributes applied by moving letters, looks
// copied on write, saved looks and fills.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Components/REZEngine/REZAdapter/Notification.h"
#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZEngine/Object.h"
#include "Components/REZEngine/REZEngine/TextLayerImpl2/TextLayerImpl2.h"
#include "Components/REZEngine/REZObjectsStandard/TextLayer.h"
#include "tests/Components/REZEngine/REZEngine/TextLayerImpl2/FakeTextProvider.h"

namespace AdapterTitlerTest {
namespace {

// Runs the titler functions on small scenes of text, shapes, fonts and looks, and follows the ids
// to see what was shared, copied or destroyed. Most edits act on the current selection, so tests
// select a layer first and then read the font or look id stored in it. An edit to a shared font or
// look must end in a new id for the edited layer and leave other users on the old one. Objects
// that nothing refers to any longer are expected to disappear, which is checked through their ids.
class TitlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REZObjectsStandard::TextLayer::SetLayoutMaker([](int32_t width, int32_t height, double pixelAspect) {
      return REZEngine::TextLayerImpl2::Create(width, height, pixelAspect,
                                               std::make_shared<REZEngine::Testing::FakeTextProvider>());
    });
    instance = REZAdapter::CreateREZInstance();
    instance->Initialize("instanceInternal", 0);
    concrete = static_cast<REZAdapter::CIMGInstance*>(instance.get());
    edit = instance->GetSceneEdit();
    selection = instance->GetSelection();
    transactions = instance->GetTransactionManager();
    titler = instance->GetTitlerFunctions();
    easy = instance->GetEasyCreation();
    ASSERT_TRUE(edit->CreateNewScene());
    scene = edit->GetSceneObjectID();
  }
  void TearDown() override {
    // The interfaces are released before the instance they came from, and the static layout maker
    // is removed last.
    titler.reset();
    easy.reset();
    edit.reset();
    selection.reset();
    transactions.reset();
    instance.reset();
    REZObjectsStandard::TextLayer::SetLayoutMaker(nullptr);
  }
  int32_t AddText(const std::string& text) {
    const int32_t id = edit->CreateObject("TextLayer", scene, -1, false);
    std::shared_ptr<REZEngine::Object> object = concrete->FindObject(id);
    object->GetParameterList().FindParameter("TextString").SetValue(REZEngine::Value(text));
    // Done by hand after setting the text on the engine object, so that the letters exist before a
    // test gives them fonts or looks.
    object->Rebuild();
    return id;
  }
  int32_t AddShape(int32_t parent = -1) { return edit->CreateObject("ShapeLayer", parent == -1 ? scene : parent, -1, false); }
  std::shared_ptr<REZAdapter::IIMGTextLayer> Wrap(int32_t id) {
    std::shared_ptr<REZAdapter::IIMGObject> object = edit->GetObjectByID(id);
    return object ? object->GetTextLayer() : nullptr;
  }
  // The size is always 72, so fonts made here differ only in family and boldness.
  int32_t Font(const char* family, bool bold = false) {
    return easy->CreateFont(family, 72, 0, false, bold, false, false, 0.0, 0.0);
  }
  // Searches the queue as it stands, so notifications must be on before the action under test and
  // the queue must not be cleared in between.
  bool Destroyed(int32_t id) {
    for (int32_t i = 0; i < transactions->GetNotificationCount(); ++i) {
      REZAdapter::Notification n = transactions->GetNotification(i);
      if (n.type == REZAdapter::ntObjectDestroyed && n.objectID1 == id) return true;
    }
    return false;
  }
  std::shared_ptr<REZAdapter::IIMGInstance> instance;
  REZAdapter::CIMGInstance* concrete = nullptr;
  std::shared_ptr<REZAdapter::IIMGSceneEdit> edit;
  std::shared_ptr<REZAdapter::IIMGSelection> selection;
  std::shared_ptr<REZAdapter::IIMGTransactionManager> transactions;
  std::shared_ptr<REZAdapter::IIMGTitlerFunctions> titler;
  std::shared_ptr<REZAdapter::IIMGEasyCreation> easy;
  int32_t scene = -1;
};

TEST_F(TitlerTest, LayerListIsTopFirstWithGroupsAboveTheirMembers) {
  // A scene without layers gives an empty list, not an error.
  EXPECT_EQ(titler->CalculateLayerList(), 0);
  const int32_t text = AddText("Hi");
  const int32_t background = AddShape();
  // The background is left out of the list: five objects are created, but four rows are expected.
  instance->SetParmString(background, "Flags", "fBackground");
  const int32_t group = edit->CreateObject("GroupLayer", scene, -1, false);
  const int32_t lower = AddShape(group);
  const int32_t upper = AddShape(group);
  ASSERT_EQ(titler->CalculateLayerList(), 4);
  ASSERT_EQ(titler->GetLayerCount(), 4);
  struct Row {
    // The parent is a row number in this same list, not an object id: 0 refers to the group in the
    // first row, and -1 marks the top level.
    int32_t id, depth, parent;
    bool first, last;
  };
  // Each level runs opposite to the order of creation, because later layers lie in front. First
  // and last are judged within a level, so upper is first and lower is last although neither is at
  // an end of the whole list.
  const Row rows[] = {{group, 0, -1, true, false},
                      {upper, 1, 0, true, false},
                      {lower, 1, 0, false, true},
                      {text, 0, -1, false, true}};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(titler->GetLayerObjectID(i), rows[i].id) << i;
    EXPECT_EQ(titler->GetLayerDepth(i), rows[i].depth) << i;
    EXPECT_EQ(titler->GetLayerParentIndex(i), rows[i].parent) << i;
    EXPECT_EQ(titler->IsLayerFirstInLevel(i), rows[i].first) << i;
    EXPECT_EQ(titler->IsLayerLastInLevel(i), rows[i].last) << i;
  }
}

TEST_F(TitlerTest, CleanupKeepsWhatIsReferredToAndRemovesTheRest) {
  const int32_t text = AddText("Hi");
  // No letter uses this look; being the layer's current look is the one reference that has to keep
  // it alive.
  const int32_t currentOnly = easy->CreateLook("Current");
  Wrap(text)->SetCurrentLook(currentOnly);
  const int32_t unusedLook = easy->CreateLook("Unused");
  const int32_t unusedFont = Font("Nobody");

  // An image named only by a generated material goes; one named by a made material stays.
  auto image = [&] {
    // The image is created without a parent and then attached to the scene by an image connection,
    // so it belongs to the scene without being a layer.
    const int32_t id = edit->CreateObject("ImageExplicit", -1, -1, false);
    edit->ConnectObjects(REZEngine::ctSceneToImage, scene, id, -1, false);
    return id;
  };
  const int32_t generatedImage = image(), keptImage = image();
  const int32_t generated = edit->CreateObject("Material", scene, -1, false);
  const int32_t made = edit->CreateObject("Material", scene, -1, false);
  ASSERT_NE(generated, -1);
  // This mark is what makes the difference: a reference from a generated material does not protect
  // an image.
  concrete->FindObject(generated)->SetIsGenerated(true);
  instance->SetParmLong(generated, "MainImage", generatedImage);
  // Uses the second image slot, so a reference from there has to count as well.
  instance->SetParmLong(made, "SecondImage", keptImage);

  transactions->SetNotificationsEnabled(1);
  // Starts from an empty queue, so that what Destroyed finds can only come from the clean-up.
  transactions->ClearNotifications();
  titler->CleanupTitle();
  EXPECT_TRUE(edit->IsValidObjectID(currentOnly));
  EXPECT_FALSE(edit->IsValidObjectID(unusedLook));
  EXPECT_FALSE(edit->IsValidObjectID(unusedFont));
  // The font must be gone and its removal announced too, so that listeners can drop the id.
  EXPECT_TRUE(Destroyed(unusedFont));
  EXPECT_FALSE(edit->IsValidObjectID(generatedImage));
  EXPECT_TRUE(edit->IsValidObjectID(keptImage));
  EXPECT_TRUE(edit->IsValidObjectID(text));
}

TEST_F(TitlerTest, ReplaceStringChangesOnlyWholeTextsIgnoringCase) {
  const int32_t same = AddText("YOUR TEXT HERE");
  const int32_t longer = AddText("Your Text Here!");
  // The search matches when case is ignored, but search and replacement are equal, so the capitals
  // in the layer must survive.
  titler->ReplaceStringInTitle("Your Text Here", "Your Text Here");
  EXPECT_STREQ(Wrap(same)->GetText(), "YOUR TEXT HERE");
  titler->ReplaceStringInTitle("Your Text Here", "Bonjour");
  EXPECT_STREQ(Wrap(same)->GetText(), "Bonjour");
  // The extra exclamation mark makes this only a partial match, and partial matches stay as they
  // are.
  EXPECT_STREQ(Wrap(longer)->GetText(), "Your Text Here!");
}

TEST_F(TitlerTest, SizeStepsFollowTheTableThenTens) {
  struct Case {
    int32_t size, larger, smaller;
  };
  // Up to 80 the steps follow a fixed table, so 79 goes to 80 or back to 72. From 80 on they go to
  // the next multiple of ten: 85 gives 90 and 80. 80 itself steps down to 70, not to 72.
  const Case cases[] = {{12, 14, 11}, {14, 16, 12}, {28, 36, 26}, {36, 48, 28}, {72, 80, 48},
                        {79, 80, 72}, {80, 90, 70}, {85, 90, 80}, {90, 100, 80}, {355, 360, 350},
                        {360, 370, 350}, {0, 1, 0}, {2, 3, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(titler->GetNextLargerFontSize(c.size), c.larger) << c.size;
    EXPECT_EQ(titler->GetNextSmallerFontSize(c.size), c.smaller) << c.size;
  }
  // The step functions do not stop at the limits: 1 steps down below the minimum, and 360 steps up
  // to 370 although the maximum is 360. Whoever applies a step has to check the range.
  EXPECT_LT(titler->GetNextSmallerFontSize(1), titler->GetMinimumFontSize());
  EXPECT_EQ(titler->GetMaximumFontSize(), 360);
}

TEST_F(TitlerTest, BoldMovesEachFontsLettersToOneCopyAndTheOldFontsGoWhenUnused) {
  const int32_t id = AddText("Abcd");
  std::shared_ptr<REZAdapter::IIMGTextLayer> text = Wrap(id);
  const int32_t f1 = Font("One"), f2 = Font("Two");
  // Letters 0 and 1 use the first font, 2 and 3 the second, so the selection holds two fonts to be
  // changed separately.
  for (int32_t i = 0; i < 4; ++i) text->SetFont(i, i < 2 ? f1 : f2);
  text->SetCurrentFont(f1);
  selection->SelectObject(id, true);

  // The empty family and the -1 values mean no change; only the last argument, bold, is set.
  titler->ApplyFontSettingsToSelected("", -1, -1, -1, 1);
  // One letter of each pair is taken as the reference. Its partner must have the same new font, so
  // one copy is made per old font and not one per letter.
  const int32_t b1 = text->GetFont(0), b2 = text->GetFont(2);
  EXPECT_EQ(text->GetFont(1), b1);
  EXPECT_EQ(text->GetFont(3), b2);
  ASSERT_NE(b1, f1);
  ASSERT_NE(b2, f2);
  ASSERT_NE(b1, b2);
  EXPECT_STREQ(instance->GetParmString(b1, "FontFamily"), "One");
  EXPECT_STREQ(instance->GetParmString(b2, "FontFamily"), "Two");
  EXPECT_TRUE(instance->GetParmBool(b1, "IsBold"));
  EXPECT_TRUE(instance->GetParmBool(b2, "IsBold"));
  // The layer's current font moved with its letters, so nothing uses the old fonts any more.
  EXPECT_NE(text->GetCurrentFontID(), f1);
  // Neither letters nor the current font name the old fonts now, and they are removed without a
  // separate clean-up call.
  EXPECT_FALSE(edit->IsValidObjectID(f1));
  EXPECT_FALSE(edit->IsValidObjectID(f2));
  // A font that only the layer's current font names stays until that changes.
  const int32_t next = Font("Next");
  // No letter uses this font. The first clean-up must keep it for the current font's sake, and the
  // second, after the current font has moved on, must remove it.
  text->SetCurrentFont(next);
  titler->CleanupTitle();
  EXPECT_TRUE(edit->IsValidObjectID(next));
  text->SetCurrentFont(b1);
  titler->CleanupTitle();
  EXPECT_FALSE(edit->IsValidObjectID(next));
  EXPECT_TRUE(edit->IsValidObjectID(b1));
  EXPECT_TRUE(edit->IsValidObjectID(b2));

  // The current font of the selection: the two bold copies differ only in family.
  EXPECT_EQ(titler->CalculateCurrentFont(), b1);
  EXPECT_TRUE(titler->HasMultipleFonts());
  EXPECT_TRUE(titler->IsFontFamilyMixed());
  // Both copies are bold and both are 72 high, so only the family counts as mixed.
  EXPECT_FALSE(titler->IsFontBoldMixed());
  EXPECT_FALSE(titler->IsFontSizeMixed());
  EXPECT_FALSE(titler->IsCurrentFontShared());
}

TEST_F(TitlerTest, SizeStepAtTheLimitsKeepsTheSize) {
  const int32_t id = AddText("Ab");
  std::shared_ptr<REZAdapter::IIMGTextLayer> text = Wrap(id);
  // One letter at the largest size and one at the smallest, so a single step meets a limit for one
  // of them while the other can still move.
  text->SetFont(0, easy->CreateFont("Big", 360, 0, false, false, false, false, 0.0, 0.0));
  text->SetFont(1, easy->CreateFont("Small", 1, 0, false, false, false, false, 0.0, 0.0));
  selection->SelectObject(id, true);
  // -2 asks for the next larger size, letter by letter. 360 would become 370, over the maximum,
  // and stays; 1 becomes 2.
  titler->ApplyFontSettingsToSelected("", -2, -1, -1, -1);
  EXPECT_EQ(instance->GetParmLong(text->GetFont(0), "PointsHeight"), 360);
  EXPECT_EQ(instance->GetParmLong(text->GetFont(1), "PointsHeight"), 2);
  // -3 asks for the next smaller size. Two steps take 360 to 350 and 340, while 2 goes to 1 and
  // then stays, since 0 lies below the minimum.
  titler->ApplyFontSettingsToSelected("", -3, -1, -1, -1);
  titler->ApplyFontSettingsToSelected("", -3, -1, -1, -1);
  EXPECT_EQ(instance->GetParmLong(text->GetFont(0), "PointsHeight"), 340);
  EXPECT_EQ(instance->GetParmLong(text->GetFont(1), "PointsHeight"), 1);
}

TEST_F(TitlerTest, CurrentFontFamilyNeverRunsPastTheCallersBuffer) {
  char family[8];
  int32_t size = -1;
  // Starting with true, and with -1 for the size, shows that the outputs are reset even when there
  // is no current font.
  bool bold = true, italic = true, underline = true;
  EXPECT_EQ(titler->CalculateCurrentFont(), -1);
  EXPECT_EQ(titler->GetCurrentFontSettings(family, sizeof family, &size, &bold, &italic, &underline), -1);
  EXPECT_STREQ(family, "");
  EXPECT_EQ(size, 0);
  EXPECT_FALSE(bold || italic || underline);

  const int32_t id = AddText("Ab");
  const int32_t font = Font("AVeryLongFamilyName", true);
  // Both letters get the same font, so the selection has one clear current font.
  Wrap(id)->SetFont(0, font);
  Wrap(id)->SetFont(1, font);
  selection->SelectObject(id, true);
  ASSERT_EQ(titler->CalculateCurrentFont(), font);
  // Fills the buffer with a known letter so that a write past the stated length can be seen.
  std::memset(family, 'x', sizeof family);
  // The stated length 5 is smaller than the real buffer. It leaves room for four letters and the
  // terminator, "AVer", and the byte at index 5 must still be an x. Outputs that are not wanted
  // may be null.
  EXPECT_EQ(titler->GetCurrentFontSettings(family, 5, &size, &bold, nullptr, nullptr), font);
  EXPECT_STREQ(family, "AVer");
  EXPECT_EQ(family[5], 'x');
  EXPECT_EQ(size, 72);
  EXPECT_TRUE(bold);
  // A null buffer of length 0 is accepted as well, for callers that do not need the family.
  EXPECT_EQ(titler->GetCurrentFontSettings(nullptr, 0, &size, nullptr, nullptr, nullptr), font);
}

// Looks: the face detail of a look, or -1.
int32_t FaceOf(REZAdapter::IIMGSceneEdit& edit, REZAdapter::IIMGInstance& instance, int32_t look) {
  std::shared_ptr<REZAdapter::IIMGObject> object = edit.GetObjectByID(look);
  if (!object) return -1;
  // Takes the first detail of the face type in child order. A look without one gives -1, as an
  // unknown look does.
  for (int32_t i = 0; i < object->GetChildCount(REZEngine::ctLookToDetail); ++i) {
    const int32_t detail = object->GetChild(REZEngine::ctLookToDetail, i);
    // Converted to a string because comparing the returned pointer with a literal would compare
    // addresses.
    if (std::string(instance.GetParmString(detail, "DetailType")) == "dtFace") return detail;
  }
  return -1;
}

TEST_F(TitlerTest, ALookSharedByTwoShapesIsCopiedOnWrite) {
  const int32_t look = easy->CreateLook("Shared");
  // The edge comes before the face, so the image must be placed by detail type and not on the
  // first detail, and the copy has an order to preserve.
  easy->CreateDetail("dtEdge", look, -1);
  const int32_t face = easy->CreateDetail("dtFace", look, -1);
  const int32_t first = AddShape(), second = AddShape();
  instance->SetParmLong(first, "LookID", look);
  instance->SetParmLong(second, "LookID", look);

  selection->SelectObject(first, true);
  EXPECT_EQ(titler->CalculateCurrentLook(), look);
  EXPECT_FALSE(titler->HasMultipleLooks());
  // Only the first shape is selected, yet the look counts as shared because the second shape uses
  // it too. The object count likewise covers users outside the selection.
  EXPECT_TRUE(titler->IsCurrentLookShared());
  ASSERT_EQ(titler->GetCurrentLookObjectCount(), 2);
  EXPECT_EQ(titler->GetCurrentLookObject(-1), -1);
  EXPECT_EQ(titler->GetCurrentLookObject(2), -1);

  // The image is named after the last part of the path, so "C:\\clips\\sky.mov" gives
  // "sky.mov.Image". The 1.5 is read back as the mark-in of the video.
  const int32_t provider = titler->ApplyMediaToFaceDetail(first, "C:\\clips\\sky.mov", 3, 1.5);
  ASSERT_NE(provider, -1);
  EXPECT_STREQ(instance->GetParmString(provider, "Name"), "sky.mov.Image");
  EXPECT_DOUBLE_EQ(titler->GetFillVideoMarkIn(provider), 1.5);
  // The edited shape now points to a copy, while the other shape stays on the original look.
  const int32_t copy = instance->GetParmLong(first, "LookID");
  ASSERT_NE(copy, look);
  EXPECT_EQ(instance->GetParmLong(second, "LookID"), look);
  // The copy keeps the details' order and shows the image on its face.
  std::shared_ptr<REZAdapter::IIMGObject> copied = edit->GetObjectByID(copy);
  ASSERT_EQ(copied->GetChildCount(REZEngine::ctLookToDetail), 2);
  EXPECT_STREQ(instance->GetParmString(copied->GetChild(REZEngine::ctLookToDetail, 0), "DetailType"), "dtEdge");
  const int32_t copiedFace = FaceOf(*edit, *instance, copy);
  EXPECT_EQ(instance->GetParmLong(copiedFace, "FillImage"), provider);
  EXPECT_STREQ(instance->GetParmString(copiedFace, "FillType"), "ftImage");
  // The original face must show no trace of the image, or the second shape would change along with
  // the first.
  EXPECT_EQ(instance->GetParmLong(face, "FillImage"), -1);
  EXPECT_TRUE(edit->IsValidObjectID(provider));

  // Back to a colour: the image nothing uses any more goes.
  titler->ReplaceFillWithColor(copiedFace, 1, 0, 0, 1);
  // The copied face was the image's one user, so replacing the fill also removes the image object.
  EXPECT_FALSE(edit->IsValidObjectID(provider));
  EXPECT_STREQ(instance->GetParmString(copiedFace, "FillType"), "ftColor");
}

TEST_F(TitlerTest, EveryLookOfATextLayerGetsTheImageWhileLettersMoveToCopies) {
  const int32_t l1 = easy->CreateLook("One"), l2 = easy->CreateLook("Two");
  easy->CreateDetail("dtFace", l1, -1);
  easy->CreateDetail("dtFace", l2, -1);
  const int32_t mine = AddText("Abcd"), other = AddText("xy");
  std::shared_ptr<REZAdapter::IIMGTextLayer> text = Wrap(mine), otherText = Wrap(other);
  // Two letters on each look. The other text layer uses both looks as well, so neither may be
  // changed in place.
  for (int32_t i = 0; i < 4; ++i) text->SetLook(i, i < 2 ? l1 : l2);
  otherText->SetLook(0, l1);
  otherText->SetLook(1, l2);
  // A single image object serves all the looks of the layer, and its id is returned. A name
  // without a folder is used whole.
  const int32_t provider = titler->ApplyMediaToFaceDetail(mine, "sky.png", 0, 0.0);
  EXPECT_STREQ(instance->GetParmString(provider, "Name"), "sky.png.Image");
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t look = text->GetLook(i);
    // Each letter must have left its old look, and the look it moved to must show the new image on
    // its face.
    EXPECT_NE(look, i < 2 ? l1 : l2) << i;
    EXPECT_EQ(instance->GetParmLong(FaceOf(*edit, *instance, look), "FillImage"), provider) << i;
  }
  // Two looks give two copies; they are not merged into one even though both now show the same
  // image.
  EXPECT_NE(text->GetLook(0), text->GetLook(2));
  EXPECT_EQ(otherText->GetLook(0), l1);
  EXPECT_EQ(otherText->GetLook(1), l2);
  // The originals stay without an image, so the other text layer looks as before.
  EXPECT_EQ(instance->GetParmLong(FaceOf(*edit, *instance, l1), "FillImage"), -1);
  EXPECT_EQ(instance->GetParmLong(FaceOf(*edit, *instance, l2), "FillImage"), -1);
}

TEST_F(TitlerTest, SavingALookReportsWhetherItWasWritten) {
  const int32_t look = easy->CreateLook("Saved");
  easy->CreateDetail("dtFace", look, -1);
  const std::string path = ::testing::TempDir() + "titler_saved_look.xml";
  EXPECT_TRUE(titler->SaveLook(look, path.c_str()));
  // The folder does not exist, so nothing can be written and the result must say so. The next line
  // fails for the other reason: the path is usable but there is no such look.
  EXPECT_FALSE(titler->SaveLook(look, "/nonexistent-folder/look.xml"));
  EXPECT_FALSE(titler->SaveLook(-1, path.c_str()));

  // The saved look read back is applied to the selection.
  const int32_t shape = AddShape();
  selection->SelectObject(shape, true);
  // Reading the file creates a new look and gives it to the selected shape, so its id differs from
  // that of the look that was saved, which still exists.
  titler->ApplyLookToSelected(path.c_str());
  const int32_t applied = instance->GetParmLong(shape, "LookID");
  EXPECT_NE(applied, -1);
  EXPECT_NE(applied, look);
  // The current look follows the change by itself; the test does not recalculate it first.
  EXPECT_EQ(titler->GetCurrentLookID(), applied);
  // Removed only now, because the look is read back from this file above.
  std::remove(path.c_str());
}

}  // namespace
}  // namespace AdapterTitlerTest
