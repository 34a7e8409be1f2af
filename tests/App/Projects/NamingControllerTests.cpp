// The naming overlay: which insertions the field takes, the blank-name alert, and the delegate's
// report after the overlay has gone.
#include <string>
#include <vector>

#include "App/Projects/NamingController.h"
#include "App/Shell/KivStyle.h"
#include "ProjectsFixture.h"
#include "tests/App/Support/Golden.h"

namespace ProjectsTest {
namespace {

using Projects::NamingController;

// Each report becomes one string with its kind, name and identifier, such as "name Trip / rename"
// or "cancel new". One comparison of calls then checks the content, the order and that nothing was
// reported twice.
class RecordingNamingDelegate : public Projects::NamingControllerDelegate {
 public:
  std::vector<std::string> calls;
  void namingControllerDidCompleteWithName(const std::string& name, const std::string& identifier) override {
    calls.push_back("name " + name + " / " + identifier);
  }
  void namingControllerDidCancelWithIdentifier(const std::string& identifier) override {
    calls.push_back("cancel " + identifier);
  }
};

class NamingTest : public ProjectsFixture {
 protected:
  explicit NamingTest(const UI::ScreenProfile& profile = Tablet()) : ProjectsFixture(profile) {}
  // Waits half a second so the overlay has finished appearing, then finds it among the root
  // controller's children. Null means that none came up.
  std::shared_ptr<NamingController> present(const std::string& initialName, const std::string& identifier = "rename") {
    showProjectPage();
    NamingController::presentWithDelegate(delegate_, "Rename Project", identifier, initialName);
    harness->advance(0.5);
    for (const auto& child : globals().rootViewController()->childViewControllers())
      if (auto naming = std::dynamic_pointer_cast<NamingController>(child)) return naming;
    return nullptr;
  }
  bool shown() const {
    for (const auto& child : Shell::KivGlobals::sharedGlobals().rootViewController()->childViewControllers())
      if (std::dynamic_pointer_cast<NamingController>(child)) return true;
    return false;
  }
  // One delegate serves each overlay a test presents, so the tests that loop clear its calls
  // between rounds.
  std::shared_ptr<RecordingNamingDelegate> delegate_ = std::make_shared<RecordingNamingDelegate>();
};

TEST(NamingFilter, RefusedCharactersAndInsertionsOf32OrMoreAreKeptOut) {
  struct Case {
    std::string insertion;
    bool accepted;
  };
  const std::string thirtyOne(31, 'a');
  // A refused character anywhere rejects the whole insertion, as with "a/b". The limit lies
  // between 31 and 32 characters, and an empty insertion is accepted.
  const Case cases[] = {
      {"/", false}, {"\"", false}, {"\\", false}, {":", false}, {"<", false}, {">", false}, {"|", false},
      {"*", false}, {"?", false}, {"a", true},   {".", true},   {"-", true},   {"'", true},   {"", true},
      {"Holiday 2024", true}, {"a/b", false},  {thirtyOne, true}, {thirtyOne + "b", false},
      {std::string(40, 'x'), false},
      // Characters, not bytes: 31 two-byte letters are one paste that fits.
      {[] {
         std::string s;
         // Gives 62 bytes for 31 characters, so a filter that counted bytes would refuse it.
         for (int i = 0; i < 31; ++i) s += "\xC3\xA9";
         return s;
       }(),
       true},
  };
  for (const Case& c : cases) EXPECT_EQ(NamingController::acceptsInsertion(c.insertion), c.accepted) << c.insertion;
}

TEST_F(NamingTest, TheFieldTakesTypingWithoutLimitAndLeavesRefusedCharactersOut) {
  auto naming = present("");
  ASSERT_TRUE(naming);
  auto field = naming->nameTextField();
  ASSERT_TRUE(field);
  EXPECT_TRUE(field->isFirstResponder()) << "the field takes the keyboard at once";
  // The letters go in one by one, so only the slash and the colon are dropped. Inserted as one
  // string, "ab/c:d" would be refused whole.
  for (char c : std::string("ab/c:d")) field->insertText(std::string(1, c));
  EXPECT_EQ(field->text(), "abcd") << "the two letters stand together";
  for (int i = 0; i < 40; ++i) field->insertText("x");
  EXPECT_EQ(field->text().size(), 44u) << "typing is never limited by length";
  field->insertText(std::string(32, 'y'));
  EXPECT_EQ(field->text().size(), 44u) << "a paste of 32 is refused whole";
  // The limit applies to one insertion and not to the text as it stands: 4 + 40 typed characters
  // make 44, and a paste of 31 brings them to 75.
  field->insertText(std::string(31, 'y'));
  EXPECT_EQ(field->text().size(), 75u);
  EXPECT_EQ(naming->topConstraint(), NamingController::kPanelTop);
}

TEST_F(NamingTest, ABlankNameAsksAgainAndTheOverlayStays) {
  for (const std::string blank : {"", "   ", " \t\n "}) {
    auto naming = present(blank);
    ASSERT_TRUE(naming);
    naming->pressedOk();
    harness->advance(1);
    auto alert = naming->blankAlert();
    ASSERT_TRUE(alert) << "'" << blank << "'";
    EXPECT_EQ(alert->title(), "No Name");
    EXPECT_EQ(alert->message(), "Please give the project a name.");
    EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), "Cancel");
    EXPECT_TRUE(shown());
    EXPECT_FALSE(naming->nameTextField()->isFirstResponder());
    // The alert's answer is passed to the overlay by hand, and then the alert is taken down
    // without animation, so the keyboard can be checked at once.
    naming->clickedButtonAtIndex(*alert, 0);
    alert->dismissWithClickedButtonIndex(0, false);
    EXPECT_TRUE(naming->nameTextField()->isFirstResponder()) << "closing the alert gives the field the keyboard";
    EXPECT_TRUE(delegate_->calls.empty());
    // Cancelling clears the overlay away for the next blank name. It also reports a cancel, which
    // is dropped here because the next round expects no calls.
    naming->pressedCancel();
    harness->advance(1);
    delegate_->calls.clear();
  }
}

TEST_F(NamingTest, TheTrimmedNameAndTheIdentifierComeAfterTheRemoval) {
  struct Case {
    std::string typed;
    bool ok;
    std::string identifier;
    std::string report;
  };
  // Fjord stands between an em space and a no-break space, so trimming has to know more than ASCII
  // blanks. Its literal is split because F is a hex digit and would be read as part of the escape
  // before it. The cancelled cases report the identifier alone, whatever was typed.
  const Case cases[] = {
      {"  Summer  \n", true, "rename", "name Summer / rename"},
      {"Winter", true, "duplicate", "name Winter / duplicate"},
      {"\xE2\x80\x83" "Fjord" "\xC2\xA0", true, "new", "name Fjord / new"},
      {"Anything", false, "meta-add", "cancel meta-add"},
      {"", false, "new", "cancel new"},
  };
  for (const Case& c : cases) {
    auto naming = present("Old", c.identifier);
    ASSERT_TRUE(naming);
    naming->nameTextField()->setText(c.typed);
    if (c.ok) {
      naming->nameTextField()->insertText("");  // a keyboard event changes nothing
      naming->pressedOk();
      EXPECT_TRUE(naming->activityIndicator()->isAnimating());
    } else {
      naming->pressedCancel();
    }
    // The delegate must hear nothing at 0.2 seconds, with the overlay still up, and exactly one
    // report by 0.4, when it has gone.
    harness->advance(0.2);
    EXPECT_TRUE(delegate_->calls.empty()) << "nothing while the overlay is still on screen";
    EXPECT_TRUE(shown());
    harness->advance(0.2);
    EXPECT_FALSE(shown());
    EXPECT_EQ(delegate_->calls, std::vector<std::string>{c.report});
    if (c.ok) {
      // Cuts the name out of the expected report: in "name Summer / rename" the separator is at
      // 11, and 11 - 5 leaves the six letters from position 5.
      EXPECT_EQ(naming->name(), c.report.substr(5, c.report.find(" / ") - 5));
    }
    delegate_->calls.clear();
  }
}

TEST_F(NamingTest, ReturnDoesWhatOkDoes) {
  auto naming = present("  Trip ");
  ASSERT_TRUE(naming);
  // The false return tells the field to do nothing more with the key; the name is still trimmed
  // and reported just as with OK.
  EXPECT_FALSE(naming->textFieldShouldReturn(*naming->nameTextField()));
  harness->advance(0.5);
  EXPECT_EQ(delegate_->calls, std::vector<std::string>{"name Trip / rename"});
}

TEST_F(NamingTest, GoldenSnapshot) {
  auto naming = present("Summer Holiday");
  ASSERT_TRUE(naming);
  harness->runUntilIdle();
  EXPECT_TRUE(AppTest::MatchesGolden(harness->snapshot(), TARNWICK_PROJECTS_GOLDEN_DIR "/naming-overlay.png"));
}

// The parameter goes on to Phone(): true expects the panel at kPanelTop, and false, the landscape
// phone, expects it at 0.
class PhoneNamingTest : public NamingTest, public ::testing::WithParamInterface<bool> {
 protected:
  PhoneNamingTest() : NamingTest(Phone(GetParam())) {}
};

TEST_P(PhoneNamingTest, APhoneInLandscapeHasThePanelAtTheTop) {
  auto naming = present("Trip");
  ASSERT_TRUE(naming);
  EXPECT_EQ(naming->topConstraint(), GetParam() ? NamingController::kPanelTop : 0);
  // The constraint alone would not show that it was applied, so the panel's laid-out frame is
  // compared with it.
  EXPECT_EQ(naming->backgroundView()->frame().origin.y, naming->topConstraint());
}

INSTANTIATE_TEST_SUITE_P(Orientations, PhoneNamingTest, ::testing::Values(true, false));

}  // namespace
}  // namespace ProjectsTest
