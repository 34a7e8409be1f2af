// The credits page: the names, the scene, the slides in and out, and the table.
#include "App/Projects/CreditsController.h"

#include "App/Shell/BundleInfo.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/SceneRegistry.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Platform/Log/PI_Log.h"

namespace Projects {
namespace {

// Shows the credits as an overlay that slides in from the left over a parent controller and leaves
// to the right on Back. The static entry point creates the scene and attaches it as a child;
// loadView builds the widgets, viewDidLoad fills in their texts and connects the table, and
// viewWillLayoutSubviews places them. The table reads two parallel lists, headerTitles_ and
// sectionArrays_, both indexed by section.
std::string L(const std::string& key) { return Foundation::LocalizedString(key); }

// An index without a colour falls back to clear instead of failing.
UI::Color C(int index) { return Shell::KivStyle::getKivColor(index).value_or(UI::Color::Clear()); }

// The order here is the order of the rows. An entry can be added or removed without touching a
// count, since Names takes the length from the array itself.
const char* const kCoreTeam[] = {"Ilse Varnholt",  "Teodor Quarrie", "Mira Solvang",
                                 "Casimir Drewe", "Annika Thorsby", "Oren Baltazar"};

const char* const kBetaTesters[] = {
    "Linnea Graft",   "Dovid Ashcombe", "Petra Ylvane",   "Rufus Merriden", "Saskia Wendholm",
    "Tobiah Cranmer", "Yara Fenwick",   "Emeric Dalsgaard", "Noor Haddleby", "Greta Mossvik",
    "Hollis Tarrant", "Jovana Pelling", "Kasimir Oudry",  "Leontine Abbs",  "Wendel Frisk"};

// The last entry is a credit line, not a person; it is shown as an ordinary row like the others.
const char* const kSpecialThanks[] = {
    "Agnes Burlow",  "Bastien Corrow", "Clio Marrable", "Dagny Rostrup",     "Evander Leask",
    "Fenna Hollister", "Gideon Sarre", "Henrike Vaal",  "Isaak Thornemiro",  "Juno Castellane",
    "Localisation by Quillmere Language Works"};

const char* const kPreviousVersions[] = {
    "Albin Ness",      "Britt Ostergaard", "Corvin Yelland", "Delphine Marsk", "Eirik Hallowes",
    "Flora Kettering", "Gunnar Pless",     "Hedda Wrayburn", "Ivo Stannard",   "Jolie Brackwater",
    "Kai Lindqvast",   "Lorna Efford",     "Matthis Crane",  "Nelda Orrin",    "Osric Velling",
    "Pia Sunderby",    "Quentin Harlowe",  "Rosamund Tey",   "Silas Ambrey",   "Thea Gorringe",
    "Ulf Rasmark",     "Vesna Colbeck",    "Wilhelmina Strand", "Xaver Dunmore", "Yvette Larch"};

// Taking the array by reference keeps its length N as part of the type. Passed as a plain pointer,
// the length would be lost and std::end would not compile.
template <size_t N>
std::vector<std::string> Names(const char* const (&names)[N]) {
  return std::vector<std::string>(std::begin(names), std::end(names));
}

}  // namespace

// Does nothing without a parent, a storyboard or the scene. The controller is only a local here,
// so attaching it to the parent comes before its view is shown; backPressed undoes both steps.
void CreditsController::presentCreditsControllerInViewController(const std::shared_ptr<UI::UIViewController>& parent) {
  if (!parent) return;
  auto* storyboard = Shell::KivGlobals::sharedGlobals().commonStoryboard();
  auto controller = storyboard ? storyboard->instantiateViewControllerWithIdentifier("credits-overlay") : nullptr;
  if (!controller) return;  // logged by the storyboard
  parent->addChildViewController(controller);
  const auto& parentView = parent->view();
  const auto& view = controller->view();
  parentView->addSubview(view);
  const UI::Rect bounds = parentView->bounds();
  view->setAlpha(0);
  // Starts one full width to the left: for bounds at x 0 and 320 wide the view begins at -320 and
  // slides to 0 while it fades in.
  view->setFrame(UI::Rect(bounds.origin.x - bounds.size.width, bounds.origin.y, bounds.size.width, bounds.size.height));
  UI::UIView::animateWithDuration(kSlideSeconds, [view, bounds] {
    view->setAlpha(1);
    view->setFrame(bounds);
  });
}

// Titles and name lists are paired by position, so a new section needs an entry in both, at the
// same place.
CreditsController::CreditsController()
    : headerTitles_{"Version 5.0 Core Team", "Version 5.0 Beta Testers", "Version 5.0 Special Thanks",
                    "Previous Versions"},
      sectionArrays_{Names(kCoreTeam), Names(kBetaTesters), Names(kSpecialThanks), Names(kPreviousVersions)} {
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "CreditsController::initWithCoder");
}

CreditsController::~CreditsController() { PI_Log(AREA_UIMEMORY, LOG_DETAIL, "CreditsController::dealloc"); }

void CreditsController::loadView() {
  // The size is only a starting value; presentCreditsControllerInViewController sets the frame
  // from the parent's bounds.
  auto view = std::make_shared<Shell::UIKivPopBackground>(UI::Rect(0, 0, 320, 480));
  view->setAccessibilityIdentifier("credits-overlay");
  auto back = std::make_shared<Shell::UIKivPopButtonBack>();
  back->setAccessibilityIdentifier("credits-back");
  auto title = std::make_shared<Shell::UIKivPopTitle>();
  auto thanks = std::make_shared<Shell::UIKivPopLabel>();
  thanks->setNumberOfLines(2);
  thanks->setTextAlignment(UI::NSTextAlignment::Center);
  auto version = std::make_shared<Shell::UIKivPopLabel>();
  version->setTextAlignment(UI::NSTextAlignment::Center);
  auto table = std::make_shared<Shell::UIKivPopBorderedTableView>();
  for (const std::shared_ptr<UI::UIView>& child :
       std::initializer_list<std::shared_ptr<UI::UIView>>{table, title, back, thanks, version})
    view->addSubview(child);
  backButton_ = back;
  titleLabel_ = title;
  thanksLabel_ = thanks;
  versionLabel_ = version;
  tableView_ = table;
  setView(view);
}

void CreditsController::viewDidLoad() {
  // The shared pointer comes back as a base type; the cast is needed to bind backPressed and to
  // serve as the table's data source and delegate.
  auto self = std::static_pointer_cast<CreditsController>(sharedController());
  if (auto back = backButton()) {
    back->setTitle(L("GOBACK"), UI::UIControlStateNormal);
    back->addTarget(self, &CreditsController::backPressed, UI::UIControlEventTouchUpInside);
  }
  if (auto title = titleLabel()) title->setText(L("CREDITS_TITLE"));
  if (auto thanks = thanksLabel()) thanks->setText(L("CREDITS_THANKSALL"));
  // Shows the build in parentheses: build 512 reads "(512)".
  if (auto version = versionLabel()) version->setText(Foundation::Format("(%@)", Shell::MainBundleInfo().build));
  if (auto table = tableView()) {
    // The names are only read: no row is picked (a highlight would take the rows' colour).
    table->setAllowsSelection(false);
    table->setDataSource(self);
    table->setDelegate(self);
  }
}

// Stacks the parts from the top: button and title end at 40, the thanks at 86, the version at 108,
// and the table starts at 116. The 128 taken off the height is that 116 plus a margin of 12 below.
// The clamps matter in narrow views: at width 180 the title would get -20 and gets 0 instead.
void CreditsController::viewWillLayoutSubviews() {
  const UI::Rect bounds = view()->bounds();
  const double width = bounds.size.width;
  if (auto v = backButton()) v->setFrame(UI::Rect(8, 8, 90, 32));
  if (auto v = titleLabel()) v->setFrame(UI::Rect(100, 8, std::max(0.0, width - 200), 32));
  if (auto v = thanksLabel()) v->setFrame(UI::Rect(16, 46, std::max(0.0, width - 32), 40));
  if (auto v = versionLabel()) v->setFrame(UI::Rect(16, 88, std::max(0.0, width - 32), 20));
  if (auto v = tableView())
    v->setFrame(UI::Rect(12, 116, std::max(0.0, width - 24), std::max(0.0, bounds.size.height - 128)));
}

void CreditsController::backPressed() {
  // A second tap during the slide would start another animation and push the frame on by a further
  // width. The flag is not cleared here, as the page is on its way out.
  if (leaving_) return;
  leaving_ = true;
  const auto& view = this->view();
  // Held by the completion block, so the controller lives until it has been detached.
  auto self = sharedController();
  UI::UIView::animateWithDuration(
      kSlideSeconds,
      [view] {
        UI::Rect frame = view->frame();
        // Moves right by its own width, from 0 to 320 on a view 320 wide, so it leaves on the side
        // opposite to where it came in.
        frame.origin.x += frame.size.width;
        view->setFrame(frame);
        view->setAlpha(0);
      },
      [self, view](bool) {
        // Both removals wait for the end of the animation; done earlier, the view would vanish
        // without sliding out.
        view->removeFromSuperview();
        self->removeFromParentViewController();
      });
}

// Counts the titles, which the constructor keeps equal in number to the name lists.
int CreditsController::numberOfSectionsInTableView(UI::UITableView&) { return int(headerTitles_.size()); }

int CreditsController::numberOfRowsInSection(UI::UITableView&, int section) {
  // A section outside the lists has 0 rows, so a bad index never reaches the array access.
  return section >= 0 && section < int(sectionArrays_.size()) ? int(sectionArrays_[section].size()) : 0;
}

std::shared_ptr<UI::UIView> CreditsController::viewForHeaderInSection(UI::UITableView& tableView, int section) {
  if (section < 0 || section >= int(headerTitles_.size())) return nullptr;
  auto label = Shell::UIKivPopLabel::make(UI::Rect(), 14, 47);
  label->setBackgroundColor(C(46));
  label->setTextColor(C(47));
  label->setFont(Shell::KivStyle::getFontWithSize(14));
  label->setTextAlignment(UI::NSTextAlignment::Center);
  label->setText(headerTitles_[section]);
  return label;
}

std::shared_ptr<UI::UITableViewCell> CreditsController::cellForRowAtIndexPath(UI::UITableView& tableView,
                                                                              UI::NSIndexPath indexPath) {
  // Fonts and colours are the same for all rows, so they are set only when a cell is created and
  // stay with it on reuse.
  auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) {
    cell = std::make_shared<UI::UITableViewCell>(UI::UITableViewCellStyle::Default, kCellIdentifier);
    cell->setBackgroundColor(C(44));
    cell->contentView()->setBackgroundColor(C(44));
    cell->textLabel()->setFont(Shell::KivStyle::getFontWithSize(12));
    cell->textLabel()->setTextColor(C(45));
  }
  const int section = indexPath.section, row = indexPath.row;
  // The section is checked first, because the row check reads that section's list.
  const bool valid = section >= 0 && section < int(sectionArrays_.size()) && row >= 0 &&
                     row < int(sectionArrays_[section].size());
  // Set on each call, since a reused cell still carries the name of its former row; an invalid
  // index blanks it.
  cell->textLabel()->setText(valid ? sectionArrays_[section][row] : std::string());
  return cell;
}

}  // namespace Projects
