// Keys and typed text reach the first responder and its chain; the keyboard area's notifications
// and docked accessory; bundle pictures by name with scale variants and the cache.
#include <gtest/gtest.h>

#include <any>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Host/Foundation/NotificationCenter.h"
#include "Host/Graphics/Context.h"
#include "Host/Graphics/ImageCodec.h"
#include "Host/UI/TestHarness.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIImageNamed.h"
#include "Host/UI/UIKeyboard.h"

using UI::Rect;

namespace {

// A responder that takes text and writes down what it got.
class TypingView : public UI::UIView, public UI::UITextInput {
 public:
  using UI::UIView::UIView;
  std::vector<std::string> journal;
  std::shared_ptr<UI::UIView> accessory;
  bool canBecomeFirstResponder() const override { return true; }
  bool keyPressed(const UI::UIKeyPress& press) override {
    // Return stops here. Other keys take the base class's way up the chain, which is how Tab ends
    // up in the container's journal.
    if (press.key != UI::UIKey::Return) return UI::UIView::keyPressed(press);
    journal.push_back("return");
    return true;
  }
  std::shared_ptr<UI::UIView> inputAccessoryView() const override { return accessory; }
  void insertText(const std::string& text) override { journal.push_back("insert " + text); }
  void deleteBackward() override { journal.push_back("delete"); }
  bool hasText() const override { return false; }
  // Writes down the cursor as it arrives, after the keyboard has clamped or converted it.
  void setMarkedText(const std::string& text, size_t cursor) override {
    journal.push_back("marked " + text + " " + std::to_string(cursor));
  }
  void unmarkText() override {}
  bool hasMarkedText() const override { return false; }
  UI::Rect caretRectInWindow() const override { return {}; }
};

// A container that copies and hears of keys its subviews pass on.
class ActionView : public UI::UIView {
 public:
  using UI::UIView::UIView;
  std::vector<std::string> journal;
  bool canPerformAction(const std::string& action, const void*) const override { return action == "copy:"; }
  void performAction(const std::string& action, const void*) override { journal.push_back(action); }
  // Takes whatever key reaches it, so a "key" entry proves that the view below let that key pass.
  bool keyPressed(const UI::UIKeyPress& press) override {
    journal.push_back("key");
    return true;
  }
};

UI::UIKeyPress Key(UI::UIKey key, uint32_t modifiers = 0, char32_t character = 0) { return {key, modifiers, character}; }

}  // namespace

TEST(Keyboard, KeysAndTextGoToTheFirstResponderAndAlongItsChain) {
  UI::TestHarness harness;
  auto container = std::make_shared<ActionView>(Rect(0, 0, 400, 400));
  auto typing = std::make_shared<TypingView>(Rect(10, 10, 100, 30));
  container->addSubview(typing);
  harness.show(container);

  // Nothing is first: nothing takes the keys.
  EXPECT_FALSE(UI::UIKeyboard::shared().pressKey(Key(UI::UIKey::Return)));
  EXPECT_FALSE(UI::UIKeyboard::shared().insertText("a"));

  ASSERT_TRUE(typing->becomeFirstResponder());
  EXPECT_TRUE(UI::UIKeyboard::shared().pressKey(Key(UI::UIKey::Return)));
  EXPECT_TRUE(UI::UIKeyboard::shared().insertText("héllo"));
  // The cursor 9 lies past the end of "ni" and arrives as 2, the text's length.
  EXPECT_TRUE(UI::UIKeyboard::shared().setMarkedText("ni", 9));
  EXPECT_TRUE(UI::UIKeyboard::shared().pressKey(Key(UI::UIKey::Tab)));
  // Control with C turns into the action "copy:". The typing view doesn't perform it, so the
  // container does, and no "key" entry is written for it.
  EXPECT_TRUE(UI::UIKeyboard::shared().pressKey(Key(UI::UIKey::Character, UI::UIKeyModifierControl, 'c')));
  // Nobody pastes.
  EXPECT_FALSE(UI::UIKeyboard::shared().pressKey(Key(UI::UIKey::Character, UI::UIKeyModifierControl, 'v')));
  EXPECT_EQ(typing->journal, (std::vector<std::string>{"return", "insert héllo", "marked ni 2"}));
  EXPECT_EQ(container->journal, (std::vector<std::string>{"key", "copy:"}));

  // SDL's events take the same ways: a composition's cursor counts characters.
  SDL_Event edit{};
  edit.type = SDL_TEXTEDITING;
  // SDL's text field is a fixed array, so the copy is bounded by its size and always ends in a
  // null.
  std::snprintf(edit.edit.text, sizeof edit.edit.text, "%s", "日本");
  // One character in: each of the two takes three bytes in UTF-8, so the view hears of cursor 3, a
  // byte offset.
  edit.edit.start = 1;
  EXPECT_TRUE(UI::UIKeyboard::shared().handleSDLEvent(edit));
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "日本");
  EXPECT_TRUE(UI::UIKeyboard::shared().handleSDLEvent(text));
  EXPECT_EQ(typing->journal.back(), "insert 日本");
  EXPECT_EQ(typing->journal[typing->journal.size() - 2], "marked 日本 3");
  // The keyboard is shared between tests, so this view gives up first place before it goes away.
  typing->resignFirstResponder();
}

TEST(Keyboard, ShowsWithTheTextResponderAndDocksItsAccessory) {
  UI::TestHarness harness;
  UI::UIKeyboard::shared().setHeight(264);
  auto typing = std::make_shared<TypingView>(Rect(10, 10, 100, 30));
  // The bar's width of 50 is stretched to the window's 1024; its height of 44 is kept.
  typing->accessory = std::make_shared<UI::UIView>(Rect(0, 0, 50, 44));
  harness.show(typing);

  std::vector<std::pair<std::string, UI::UIKeyboardInfo>> heard;
  auto& centre = Foundation::NotificationCenter::Default();
  std::vector<Foundation::ObserverToken> tokens;
  for (const char* name : {UI::UIKeyboardWillShowNotification, UI::UIKeyboardWillHideNotification}) {
    tokens.push_back(centre.AddObserver(name, nullptr, [&](const Foundation::Notification& n) {
      // The cast throws if a notification carries anything but a UIKeyboardInfo.
      heard.emplace_back(n.name, std::any_cast<UI::UIKeyboardInfo>(n.userInfo));
    }));
  }
  ASSERT_TRUE(typing->becomeFirstResponder());
  EXPECT_TRUE(UI::UIKeyboard::shared().isVisible());
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].first, UI::UIKeyboardWillShowNotification);
  // The keyboard sits on the window's bottom edge: 768 - 264 puts its top at 504, and the
  // accessory's 44 points above that start at 460.
  EXPECT_EQ(heard[0].second.frameEnd, Rect(0, 768 - 264, 1024, 264));
  EXPECT_EQ(typing->accessory->superview(), harness.window());
  EXPECT_EQ(typing->accessory->frame(), Rect(0, 768 - 264 - 44, 1024, 44));

  // A responder that takes no text hides it.
  harness.window()->endEditing(true);
  EXPECT_FALSE(UI::UIKeyboard::shared().isVisible());
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1].first, UI::UIKeyboardWillHideNotification);
  // Hidden, the keyboard keeps its size and ends just below the window, at y 768.
  EXPECT_EQ(heard[1].second.frameEnd, Rect(0, 768, 1024, 264));
  EXPECT_EQ(typing->accessory->superview(), nullptr);
  // The observers hold references to the local list, so they must go before it does.
  for (auto token : tokens) centre.RemoveObserver(token);
  // The height belongs to the shared keyboard and would carry over into later tests.
  UI::UIKeyboard::shared().setHeight(0);
}

namespace {

// A bundle folder made for the test, with pictures of known sizes.
struct TemporaryBundle {
  // The process id keeps test processes that run at the same time out of each other's folders.
  std::filesystem::path root = std::filesystem::temp_directory_path() / ("tarnwick-bundle-" + std::to_string(::getpid()));
  std::string previous;
  // Tells a variable that was unset from one that was set to nothing, so the destructor can
  // restore either state.
  bool hadPrevious = false;
  TemporaryBundle() {
    // Makes the parent folders too; write() opens files but creates no folders.
    std::filesystem::create_directories(root / "Content/Images/Icons");
    if (const char* old = std::getenv("TARNWICK_BUNDLE")) {
      // Copied at once, because the setenv below may invalidate the pointer getenv returned.
      previous = old;
      hadPrevious = true;
    }
    ::setenv("TARNWICK_BUNDLE", root.c_str(), 1);
    // Names looked up in an earlier bundle would otherwise be answered from the cache. The
    // destructor purges again so that this bundle's pictures don't reach later tests.
    UI::purgeNamedImages();
  }
  ~TemporaryBundle() {
    if (hadPrevious) {
      ::setenv("TARNWICK_BUNDLE", previous.c_str(), 1);
    } else {
      ::unsetenv("TARNWICK_BUNDLE");
    }
    UI::purgeNamedImages();
    std::filesystem::remove_all(root);
  }
  // Writes a square PNG of the given side. The sides differ from file to file, so a picture's
  // pixel width tells which file was loaded.
  void write(const std::string& relative, int pixels) const {
    Graphics::Context context = Graphics::Context::ForImage({double(pixels), double(pixels)}, 1);
    context.FillRect(Rect(0, 0, pixels, pixels));
    const auto bytes = Graphics::EncodePNG(context.MakeImage());
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when write() returns.
    std::ofstream(root / relative, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
};

}  // namespace

TEST(ImageNamed, FindsScaleVariantsInTheBundleFoldersAndCaches) {
  TemporaryBundle bundle;
  bundle.write("Content/Images/Play.png", 10);
  bundle.write("Content/Images/Play@2x.png", 20);
  bundle.write("Content/Images/Icons/Stop@3x.png", 30);
  bundle.write("Content/Logo.png", 8);
  bundle.write("Root.png", 6);
  {
    UI::TestHarness harness(UI::TestHarness::Profile(Foundation::UserInterfaceIdiom::Tablet, false, 2));
    struct Case {
      const char* name;
      int pixels;
      double scale;
    };
    // At scale 2 the @2x file wins over the plain one. Stop exists only as @3x and is taken with
    // scale 3; Logo and Root have no variant and get scale 1. They also lie in different folders:
    // Content/Images, Content and the bundle's root.
    for (const Case& c : {Case{"Play", 20, 2}, Case{"Play.png", 20, 2}, Case{"Icons/Stop", 30, 3}, Case{"Logo", 8, 1},
                          Case{"Root", 6, 1}}) {
      SCOPED_TRACE(c.name);
      UI::UIImage image = UI::imageNamed(c.name);
      ASSERT_TRUE(image);
      EXPECT_EQ(image.PixelWidth(), c.pixels);
      EXPECT_EQ(image.Scale(), c.scale);
    }
    // "../Root" would reach a file that exists if names could climb out of a folder, and
    // "Play.gif" must not fall back to the PNG.
    for (const char* missing : {"Nothing", "../Root", "/etc/passwd", "", "Play.gif"}) {
      EXPECT_FALSE(UI::imageNamed(missing)) << missing;
    }
    // The cache shares the pixels; the uncached call reads them again.
    EXPECT_EQ(UI::imageNamed("Play").Surface(), UI::imageNamed("Play").Surface());
    EXPECT_NE(UI::imageNamedUncached("Play").Surface(), UI::imageNamed("Play").Surface());
    // One entry for each name in the table, with "Play" and "Play.png" counted apart. Names not
    // found and the uncached call add none.
    EXPECT_EQ(UI::namedImageCacheCount(), 5u);
    UI::UIApplication::shared().receiveMemoryWarning();
    EXPECT_EQ(UI::namedImageCacheCount(), 0u);
  }
  // Without the scale of 2 the same name now finds the plain 10 pixel file. The cache was emptied
  // above, so this is a fresh lookup.
  UI::TestHarness plain;
  EXPECT_EQ(UI::imageNamed("Play").PixelWidth(), 10);
  // The scale comes from the @2x in the file's name, not from the screen.
  EXPECT_EQ(UI::imageWithContentsOfFile((bundle.root / "Content/Images/Play@2x.png").string()).Scale(), 2);
}
