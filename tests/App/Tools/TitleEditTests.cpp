// The inspector's title rows on a built-in title held by the player's real title-adapter
// instance: the text (select-all, Undo and Redo off while it is open, one unit when it ends,
// any text stored and undone whole), the font chooser inside the popover, the size slider and
// the colour picker with the popover's sizes; the text and the size also on the real player.
#include <gtest/gtest.h>

#include <cmath>

#include "App/Shell/KivObserver.h"
#include "App/Shell/KivStyle.h"
#include "Components/REZEngine/REZAdapter/IIMGInstance.h"
#include "Components/REZEngine/REZAdapter/IIMGTextLayer.h"
#include "Host/Foundation/Folders.h"
#include "Host/UI/UIPopoverController.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/App/Support/Golden.h"
#include "tests/App/Tools/InspectorFixture.h"

namespace InspectorTest {
namespace {

using Tools::AttrFontCell;
using Tools::AttrTextCell;

// What the clip's stored scene says, read through an instance of its own.
struct Stored {
  // The defaults stay when the scene or its text layer cannot be read, so an empty text can mean a
  // failed read as well as a cleared title.
  std::string text;
  std::string family;
  double height = 0;
  double red = 0, green = 0, blue = 0, alpha = 0;
};

// Parses the clip's XML in a fresh instance. What the player's live scene holds does not show here
// until it has been written to the clip, which is how the tests tell a preview change from a
// stored one.
Stored Read(const ClipPtr& clip) {
  Stored stored;
  auto instance = REZAdapter::CreateREZInstance();
  instance->Initialize("instanceInternal", 0);
  auto edit = instance->GetSceneEdit();
  // A scene that does not parse gives back the defaults instead of stopping the test at this
  // point.
  if (!edit || !edit->CreateSceneFromString(clip->GetIMGXML().c_str(), true)) return stored;
  const int32_t id = edit->GetObject("TextLayer", 0);
  auto object = edit->GetObjectByID(id);
  auto layer = object ? object->GetTextLayer() : nullptr;
  if (!layer) return stored;
  if (const char* text = layer->GetText()) stored.text = text;
  layer->GetTextFillColor(&stored.red, &stored.green, &stored.blue, &stored.alpha);
  // Family and height are parameters of the font object, not of the layer, so they are read
  // through the font's id; the text and the fill colour come from the layer itself.
  const int32_t font = layer->GetFontID(0);
  if (const char* family = instance->GetParmString(font, "FontFamily")) stored.family = family;
  stored.height = instance->GetParmDouble(font, "PointsHeight");
  return stored;
}

// Opens the inspector on a title clip and keeps its text and font cells at hand. A test works a
// control or calls the controller's delegate method, settles, and then compares two things: how
// far undoCount has moved, and what Read finds in the clip. Tests that open another clip, or undo,
// have to fetch the controller, cells and text view again, since those kept here belong to the
// inspector opened in SetUp.
class TitleEditTest : public InspectorFixture {
 public:
  // A title with a background drop zone, filled with a photo: its background has a fit-mode row.
  ClipPtr titleOverPhoto() {
    // The drop zone is declared on the asset before the clip is made from it, and only then is
    // placeholder 0 filled with the photo.
    AssetPtr asset = content("REZ-Templates/Tribute/01 - Opening.ixl", LibraryModel::atTitle, "Opening");
    asset->SetInput(0, true, "drop-1",
                    PI_Paths_FileURLForPath(Foundation::BundleContentFolder() + "/REZ-Templates/-Assets/DropZone01.jpg"),
                    0, 1);
    ClipPtr over = clipOf(asset);
    fill(over, 0, photo("under.png"));
    return over;
  }
  void SetUp() override {
    titleAsset = title();
    clip = clipOf(titleAsset);
    ASSERT_TRUE(clip);
    controller = open(clip);
    ASSERT_TRUE(controller);
    textCell = cell<AttrTextCell>(*controller, "text");
    fontCell = cell<AttrFontCell>(*controller, "font");
    ASSERT_TRUE(textCell && fontCell);
    // The cell refers to its text view weakly; the locked pointer kept here holds the view for as
    // long as the test needs it.
    textView = textCell->textView.lock();
    ASSERT_TRUE(textView);
    // Taken before any edit, as the state that an undo has to bring back.
    original = Read(clip);
    // An empty text would look like a failed read, and the select-all checks compare against the
    // text's length, so the title must have some text.
    ASSERT_FALSE(original.text.empty());
  }
  // Taps into the text and lets the select-all run.
  void beginEditing() {
    // A failed ASSERT returns from this helper only; the calling test goes on after it.
    ASSERT_TRUE(textView->becomeFirstResponder());
    // The select-all comes between 0.05 and 0.15 seconds after the tap, so 0.2 is past it.
    harness->advance(0.2);
    settle();
  }
  void undo() {
    controller->pressedUndo();
    settle();
  }

  AssetPtr titleAsset;
  ClipPtr clip;
  std::shared_ptr<AttributesController> controller;
  std::shared_ptr<AttrTextCell> textCell;
  std::shared_ptr<AttrFontCell> fontCell;
  std::shared_ptr<UI::UITextView> textView;
  Stored original;
};

TEST_F(TitleEditTest, EditingSelectsAllAfterAMomentAndTurnsUndoOffUntilItEnds) {
  // Undo is on from an earlier unit, so turning it off shows.
  controller->sizeSliderReleased(*fontCell->sizeSlider.lock());
  ASSERT_TRUE(controller->undoButton()->isEnabled());
  const int32_t before = undoCount();
  ASSERT_TRUE(textView->becomeFirstResponder());
  EXPECT_EQ(controller->textEditingCell(), textCell);
  EXPECT_FALSE(controller->undoButton()->isEnabled());
  EXPECT_FALSE(controller->redoButton()->isEnabled());
  EXPECT_FALSE(textCell->clearButton.lock()->isHidden());
  EXPECT_NE(textView->selectedRange().length, textView->text().size()) << "not at once";
  harness->advance(0.05);
  EXPECT_NE(textView->selectedRange().length, textView->text().size());
  // The clock now stands 0.15 seconds after the tap. The selection was still missing at 0.05, so
  // this brackets the delay from both sides.
  harness->advance(0.1);
  EXPECT_EQ(textView->selectedRange().location, 0u);
  EXPECT_EQ(textView->selectedRange().length, textView->text().size());
  // Typing replaces the selection, so the whole text becomes Z. Without the select-all the letter
  // would be added to the old text.
  textView->insertText("Z");
  EXPECT_EQ(textView->text(), "Z");
  EXPECT_TRUE(textCell->textChanged);
  EXPECT_EQ(undoCount(), before) << "nothing is stored while typing";
  // Ending the edit is what writes the text into the clip: one unit for the whole session, after
  // which Undo is on again.
  controller->dismissTextEditing();
  settle();
  EXPECT_FALSE(textView->isFirstResponder());
  EXPECT_EQ(controller->textEditingCell(), nullptr);
  EXPECT_EQ(undoCount(), before + 1);
  EXPECT_TRUE(controller->undoButton()->isEnabled());
  EXPECT_EQ(Read(clip).text, "Z");
}

TEST_F(TitleEditTest, TheCaretIsKeptInViewWhileTyping) {
  beginEditing();
  textView->setText("");
  // Twelve lines are more than the text view can show, so it has to scroll to keep up with the
  // caret.
  for (int line = 0; line < 12; ++line) textView->insertText("line\n");
  harness->advance(0.5);
  const UI::Rect caret = textView->caretRect();
  const UI::Point offset = textView->contentOffset();
  // Proves that it scrolled. If the lines fitted, the next check would hold with the offset still
  // at 0.
  EXPECT_GT(offset.y, 0);
  // The caret is in content coordinates, so its lower edge is compared with the lower edge of the
  // visible part, offset plus height, with one point of slack.
  EXPECT_LE(caret.origin.y + caret.size.height, offset.y + textView->bounds().size.height + 1);
}

TEST_F(TitleEditTest, TextThenAFitModeTapMakesTwoUnits) {
  // A title over a photo: its background section has the fit mode row.
  const ClipPtr over = titleOverPhoto();
  // Replaces the inspector from SetUp, so the text view is fetched again from the new one.
  controller = open(over);
  textView = cell<AttrTextCell>(*controller, "text")->textView.lock();
  auto fit = cell<Tools::AttrFitModeCell>(*controller, "fitmode");
  ASSERT_TRUE(textView && fit);
  ASSERT_TRUE(textView->becomeFirstResponder());
  harness->advance(0.2);
  textView->insertText("Two");
  // Updates sent while opening and typing are dropped, so that the two expected below can be
  // counted exactly.
  updates.clear();
  const int32_t before = undoCount();
  // The text is still open when the button is tapped. The tap has to end the editing and store the
  // text as a unit of its own, and then store the fit mode as a second one, so that each can be
  // undone alone.
  fit->buttonStretch.lock()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  settle();
  EXPECT_EQ(undoCount(), before + 2);
  ASSERT_EQ(updates.size(), 2u);
  EXPECT_EQ(updates[0].first, Shell::KivUpdateTypeAppearance);
  EXPECT_EQ(updates[1].first, Shell::KivUpdateTypeAppearance);
  EXPECT_EQ(Read(over).text, "Two");
  EXPECT_EQ(over->GetPlaceholderMedia(0)->GetFitMode(), TimelineModel::FitMode(2));
}

TEST_F(TitleEditTest, TheClearButtonEmptiesTheTextAndTheEndStoresIt) {
  beginEditing();
  auto clear = textCell->clearButton.lock();
  ASSERT_FALSE(clear->isHidden());
  clear->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  EXPECT_TRUE(clear->isHidden());
  EXPECT_TRUE(textCell->textChanged);
  // Counted after the clear button was tapped, so the one unit expected below is the one made when
  // the editing ends.
  const int32_t before = undoCount();
  textView->resignFirstResponder();
  settle();
  EXPECT_EQ(undoCount(), before + 1);
  EXPECT_EQ(Read(clip).text, "");
}

TEST_F(TitleEditTest, AnUnchangedTextMakesNoUnit) {
  beginEditing();
  const int32_t before = undoCount();
  // Taking the focus and selecting the text are not changes, so ending here leaves the undo stack
  // as it was.
  textView->resignFirstResponder();
  settle();
  EXPECT_EQ(undoCount(), before);
}

TEST_F(TitleEditTest, AnyTypedTextIsStoredAndUndoneWhole) {
  // The cases are an empty text, characters of four bytes in UTF-8, characters and a closing tag
  // that would break the scene's XML if written unescaped, a very long text, and a line break.
  const std::string cases[] = {"", "\xF0\x9F\x8E\xAC Take \xF0\x9F\x98\x80", "<&>\"'</TextString>", std::string(10000, 'm'),
                               "two\nlines"};
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 20));
    beginEditing();
    textView->setText(text);
    // The text is set in one go, so the change is reported to the controller by hand; the
    // controller stores a text only when it has been told of a change.
    controller->textViewDidChange(*textView);
    const int32_t before = undoCount();
    textView->resignFirstResponder();
    settle();
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_EQ(Read(clip).text, text);
    undo();
    // The clip is looked up again by its id after the undo, so the read goes to the one now in the
    // timeline and not to the pointer held from before.
    clip = clipWithID(clip->GetClipID());
    ASSERT_TRUE(clip);
    EXPECT_EQ(Read(clip).text, original.text);
    // The inspector follows the undo: open it again on the restored clip.
    player().load(clip);
    controller = open(clip);
    // The cell and text view of the last inspector are left behind; the next round must type into
    // the new one.
    textCell = cell<AttrTextCell>(*controller, "text");
    textView = textCell->textView.lock();
    ASSERT_TRUE(textView);
  }
}

TEST_F(TitleEditTest, TheFontChooserCoversTheInspectorAndAChoiceIsOneUnit) {
  auto button = fontCell->fontPickerButton.lock();
  // The button writes the font's name in that font, so its title font tells which one is shown.
  const std::string shown = button->titleLabel()->font().Name();
  ASSERT_EQ(shown, original.family);
  button->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  auto chooser = controller->fontChooser();
  ASSERT_TRUE(chooser);
  EXPECT_EQ(chooser->view()->superview(), controller->view());
  // The chooser fills the inspector's bounds and is a child of its controller, so it opens inside
  // the same popover instead of in a second one.
  EXPECT_EQ(chooser->view()->frame(), controller->view()->bounds());
  EXPECT_EQ(chooser->parentViewController().get(), static_cast<UI::UIViewController*>(controller.get()));
  EXPECT_EQ(chooser->initialFontName(), shown);
  // The font shown: no change and no unit, the chooser goes.
  int32_t before = undoCount();
  // Choosing the font already shown still closes the chooser, but writes nothing.
  controller->fontChooserViewControllerDidSelectFont(*chooser, shown);
  EXPECT_FALSE(controller->fontChooser());
  EXPECT_FALSE(chooser->view()->superview());
  EXPECT_EQ(undoCount(), before);
  // Another face: one unit and the scene's family.
  const auto families = REZEngine::ListFontFamilies();
  ASSERT_FALSE(families.empty());
  std::string other;
  for (const auto& family : families) {
    for (const auto& name : family.fontNames) {
      if (other.empty() && name != shown) other = name;
    }
  }
  ASSERT_FALSE(other.empty());
  // The first choice closed the chooser, so it is opened again for the second.
  button->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  before = undoCount();
  controller->fontChooserViewControllerDidSelectFont(*controller->fontChooser(), other);
  settle();
  EXPECT_EQ(undoCount(), before + 1);
  EXPECT_EQ(Read(clip).family, other);
  EXPECT_EQ(button->titleForState(UI::UIControlStateNormal), other);
  EXPECT_EQ(button->titleLabel()->font(), Graphics::Font(other, 20));
}

TEST_F(TitleEditTest, ASizeDragRendersEachStepAndIsOneUnitAtRelease) {
  auto slider = fontCell->sizeSlider.lock();
  auto label = fontCell->sizeValue.lock();
  slider->setValue(40);
  // This first step happens before the counters are read, so it belongs to neither the renders nor
  // the units below.
  slider->sendActionsForControlEvents(UI::UIControlEventValueChanged);
  const int32_t before = undoCount();
  const int rendersBefore = player().renders;
  int steps = 0;
  // Steps by 3.1 from 40.5 to 71.5, which is eleven values; with the 72 after the loop that makes
  // twelve renders. The first, 40.5, is cut to 40, the size already set, and still counts as a
  // render. The label follows with whole numbers: 43.6 shows as 43.
  for (double value = 40.5; value <= 72; value += 3.1, ++steps) {
    slider->setValue(value);
    slider->sendActionsForControlEvents(UI::UIControlEventValueChanged);
    EXPECT_EQ(label->text(), std::to_string(int(value)));
  }
  slider->setValue(72);
  slider->sendActionsForControlEvents(UI::UIControlEventValueChanged);
  ++steps;
  EXPECT_EQ(player().renders - rendersBefore, steps);
  EXPECT_EQ(undoCount(), before) << "nothing stored while dragging";
  // The release stores the last size, so a drag of many steps is undone in one go.
  slider->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  settle();
  EXPECT_EQ(undoCount(), before + 1);
  EXPECT_EQ(label->text(), "72");
  EXPECT_EQ(Read(clip).height, 72);
}

TEST_F(TitleEditTest, APickedColourIsStoredOpaqueOneUnitAGesture) {
  fontCell->colorPickerButton.lock()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  auto picker = controller->colorPicker();
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->view()->superview(), controller->view());
  const int32_t before = undoCount();
  // One call to the delegate is one unit. The alpha of 0.5 is stored as 1, and the button shows
  // the same opaque colour.
  controller->colorPickerControllerColorChanged(*picker, Tools::RGBAColor{0.9, 0.2, 0.1, 0.5});
  settle();
  EXPECT_EQ(undoCount(), before + 1);
  const Stored stored = Read(clip);
  EXPECT_NEAR(stored.red, 0.9, 1e-6);
  EXPECT_NEAR(stored.green, 0.2, 1e-6);
  EXPECT_NEAR(stored.blue, 0.1, 1e-6);
  EXPECT_EQ(stored.alpha, 1);
  EXPECT_EQ(fontCell->colorPickerButton.lock()->backgroundColor(), (UI::Color{0.9, 0.2, 0.1, 1}));
}

TEST_F(TitleEditTest, ThePickerSizesThePopoverBothWaysAndBack) {
  // A title alone is lower than the picker: the popover grows to 320 by 320.
  const UI::Size own = controller->preferredContentSize();
  // The first half needs an inspector lower than the picker, or the popover would have no reason
  // to grow.
  ASSERT_LT(own.height, 320);
  auto popover = Shell::KivStyle::systemPopover();
  ASSERT_TRUE(popover);
  fontCell->colorPickerButton.lock()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  auto picker = controller->colorPicker();
  ASSERT_TRUE(picker);
  EXPECT_EQ(controller->preferredContentSize(), (UI::Size{320, 320}));
  EXPECT_EQ(controller->computedContentSize(), (UI::Size{320, 320}));
  EXPECT_EQ(popover->popoverContentSize(), (UI::Size{320, 320}));
  EXPECT_EQ(picker->view()->frame(), UI::Rect(0, 0, 320, 320));
  controller->colorPickerDismiss(*picker);
  EXPECT_FALSE(controller->colorPicker());
  EXPECT_FALSE(picker->view()->superview());
  // Closing the picker brings back the exact size from before, not one that still has room for the
  // picker.
  EXPECT_EQ(controller->preferredContentSize(), own);
  EXPECT_EQ(popover->popoverContentSize(), own);

  // A title over a photo is taller and wider than the picker: it keeps its size and the
  // picker fills it.
  const ClipPtr over = titleOverPhoto();
  controller = open(over);
  const UI::Size larger = controller->preferredContentSize();
  ASSERT_GE(larger.height, 320);
  ASSERT_GE(larger.width, 320);
  auto font = cell<AttrFontCell>(*controller, "font");
  font->colorPickerButton.lock()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  picker = controller->colorPicker();
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->view()->frame(), UI::Rect(0, 0, larger.width, larger.height));
  // The computed size is still the picker's own 320 by 320. The popover nevertheless keeps the
  // larger size it had, and the picker's view is stretched to it.
  EXPECT_EQ(controller->computedContentSize(), (UI::Size{320, 320}));
  EXPECT_EQ(Shell::KivStyle::systemPopover()->popoverContentSize(), larger);
  controller->colorPickerDismiss(*picker);
  EXPECT_EQ(controller->preferredContentSize(), larger);
}

// The same rows on the real preview player: the text and each size step reach the frame it shows.
TEST_F(InspectorFixture, OnTheRealPlayerTheTextAndTheSizeReachTheShownFrame) {
  const ClipPtr clip = clipOf(title());
  auto real = std::make_shared<RealScenePlayer>(clip, 320, 180);
  // The test is skipped only if the run declares that it has no GL. Elsewhere a player without a
  // frame is a failure, so a broken renderer cannot hide behind the skip.
  if (!real->ready() && AppTest::RunDeclaresNoGL()) GTEST_SKIP() << "no GL in this run";
  ASSERT_TRUE(real->ready()) << "the real player drew no frame";
  // The real player goes in before the inspector opens, so that the rows read their text and size
  // from it.
  renderModel->player = real;
  auto controller = open(clip);
  ASSERT_TRUE(controller);
  auto text = cell<AttrTextCell>(*controller, "text");
  auto font = cell<AttrFontCell>(*controller, "font");
  ASSERT_TRUE(text && font);
  auto view = text->textView.lock();
  EXPECT_EQ(view->text(), real->GetText(text->objectID));
  ASSERT_TRUE(view->becomeFirstResponder());
  harness->advance(0.2);
  view->insertText("On the real player");
  int32_t before = undoCount();
  view->resignFirstResponder();
  settle();
  EXPECT_EQ(undoCount(), before + 1);
  EXPECT_EQ(real->GetText(text->objectID), "On the real player");
  EXPECT_EQ(Read(clip).text, "On the real player");

  auto slider = font->sizeSlider.lock();
  before = undoCount();
  for (double size : {40.0, 56.5, 72.0}) {
    // The frame count is read before the event, so the wait is for a frame drawn after this step
    // and not for one that was already there.
    const int frames = real->frames;
    slider->setValue(size);
    slider->sendActionsForControlEvents(UI::UIControlEventValueChanged);
    EXPECT_TRUE(real->WaitForFrame(frames)) << size;
    // Read from the player's live instance, while the clip is still unchanged. The fraction is
    // dropped: 56.5 arrives as 56.
    EXPECT_EQ(real->GetREZInstance(true)->GetParmDouble(font->fontID, "PointsHeight"), std::trunc(size));
  }
  EXPECT_EQ(undoCount(), before);
  slider->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  settle();
  EXPECT_EQ(undoCount(), before + 1);
  EXPECT_EQ(Read(clip).height, 72);
  // The inspector is closed and its pending work run while the real player is still in place; the
  // fixture's own player goes back afterwards.
  Shell::KivStyle::dismissPopover(false);
  settle();
  renderModel->player = scenePlayer;
}

}  // namespace
}  // namespace InspectorTest
