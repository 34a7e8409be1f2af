// The font chooser's table: read once at creation, sorted without regard to case.
#include "App/Tools/FontChooserController.h"

#include <algorithm>

#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/StyledWidgets.h"
#include "Host/Graphics/Font.h"
#include "Host/UI/UITableViewCell.h"
#include "Platform/Log/PI_Log.h"

namespace Tools {
namespace {

// Built on first use inside the function, so a test can set it before any chooser exists. While it
// is empty the constructor takes the real font list.
FontChooserController::FamilySource& Source() {
  static FontChooserController::FamilySource source;
  return source;
}

}  // namespace

// The replacement holds for the whole process but is read in the constructor alone: choosers made
// afterwards see it, one already made keeps its families. Passing an empty function brings the
// real font list back.
void FontChooserController::setFamilySourceForTesting(FamilySource source) { Source() = std::move(source); }

FontChooserController::FontChooserController() {
  // The source is tested first because calling an empty std::function throws.
  families_ = Source() ? Source()() : REZEngine::ListFontFamilies();
  // A stable sort keeps families whose names compare equal in the order the source gave them. From
  // here on a section number is simply a position in families_, and nothing in this class reorders
  // the vector later, so index paths stay valid.
  std::stable_sort(families_.begin(), families_.end(), [](const REZEngine::FontFamily& a, const REZEngine::FontFamily& b) {
    return REZEngine::FontFamilyNameLess(a.name, b.name);
  });
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "FontChooserController::initWithNibName");
}

FontChooserController::~FontChooserController() {
  // The table is shared and may outlive the chooser, so it is told to drop its delegate. If the
  // view was never loaded there is no table and nothing to undo.
  if (auto table = tableView()) table->setDelegate(nullptr);
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "FontChooserController::dealloc");
}

// Entry s is the title of section s, since both read families_ in order.
std::vector<std::string> FontChooserController::sortedFontFamilies() const {
  std::vector<std::string> names;
  for (const auto& family : families_) names.push_back(family.name);
  return names;
}

// Asks isViewLoaded first, so that merely looking for the table does not load the view; the
// destructor relies on this. The const_cast is there because view() is not const.
std::shared_ptr<UI::UITableView> FontChooserController::tableView() const {
  return isViewLoaded() ? std::dynamic_pointer_cast<UI::UITableView>(const_cast<FontChooserController*>(this)->view())
                        : nullptr;
}

void FontChooserController::loadView() {
  auto table = std::make_shared<Shell::UIKivPopTableView>(UI::Rect(0, 0, 320, 480), UI::UITableViewStyle::Plain);
  table->setBackgroundColor(UI::Color::White());
  table->setAccessibilityIdentifier("font-chooser");
  auto me = std::static_pointer_cast<FontChooserController>(sharedController());
  // Must be the same identifier that cellForRowAtIndexPath dequeues with, or the registered class
  // is not found.
  table->registerCellClass<UI::UITableViewCell>(kCellIdentifier);
  table->setDataSource(me);
  table->setDelegate(me);
  setView(table);
}

void FontChooserController::viewWillAppear(bool animated) {
  UI::UIViewController::viewWillAppear(animated);
  auto table = tableView();
  if (!table) return;
  // The table is loaded 480 high: on a large screen that is under 700 and it grows to 700, on a
  // small one it is over 400 and stays as it is. The width is kept in both cases.
  const double minimum = Shell::KivGlobals::sharedGlobals().isSmallScreen ? 400 : 700;
  const UI::Rect frame = table->frame();
  if (frame.size.height < minimum) {
    table->setFrame(UI::Rect(0, 0, frame.size.width, minimum));
    setPreferredContentSize(UI::Size{frame.size.width, minimum});
    Shell::KivStyle::adjustPopoverSize(UI::Size{frame.size.width, minimum});
  }
  // The rows have to be loaded and laid out before the selection below can scroll one to the
  // middle.
  table->reloadData();
  table->layoutIfNeeded();
  if (initialFontName_.empty()) return;
  // The first match in table order wins, so a face listed under two families is selected in the
  // earlier section. The second face of the third family gives section 2, row 1. A name that is
  // not found selects nothing.
  for (size_t s = 0; s < families_.size(); ++s) {
    const auto& names = families_[s].fontNames;
    for (size_t r = 0; r < names.size(); ++r) {
      if (names[r] != initialFontName_) continue;
      initialIndexPath_ = UI::NSIndexPath{int(s), int(r)};
      table->selectRowAtIndexPath(*initialIndexPath_, true, UI::UITableViewScrollPosition::Middle);
      return;
    }
  }
}

void FontChooserController::viewWillDisappear(bool animated) {
  // No choice is reported once the chooser is going.
  if (auto table = tableView()) table->setDelegate(nullptr);
  UI::UIViewController::viewWillDisappear(animated);
}

int FontChooserController::numberOfSectionsInTableView(UI::UITableView&) { return int(families_.size()); }

int FontChooserController::numberOfRowsInSection(UI::UITableView&, int section) {
  return section >= 0 && size_t(section) < families_.size() ? int(families_[size_t(section)].fontNames.size()) : 0;
}

std::string FontChooserController::titleForHeaderInSection(UI::UITableView&, int section) {
  return section >= 0 && size_t(section) < families_.size() ? families_[size_t(section)].name : std::string();
}

std::shared_ptr<UI::UITableViewCell> FontChooserController::cellForRowAtIndexPath(UI::UITableView& tableView,
                                                                                  UI::NSIndexPath indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) cell = std::make_shared<UI::UITableViewCell>(UI::UITableViewCellStyle::Default, kCellIdentifier);
  // An index path outside the families gets a bare cell rather than null, so the table has
  // something to show.
  if (indexPath.section < 0 || size_t(indexPath.section) >= families_.size()) return cell;
  const auto& names = families_[size_t(indexPath.section)].fontNames;
  if (indexPath.row < 0 || size_t(indexPath.row) >= names.size()) return cell;
  const std::string& name = names[size_t(indexPath.row)];
  cell->textLabel()->setText(name);
  // Drawn in that face; where the text system knows the face only by its family, in the family.
  Graphics::Font font(name, 25);
  // The substitute is made from the family name and size alone, so rows of one family that end up
  // here look alike and differ only in their text.
  if (font.ResolvedFace().family != families_[size_t(indexPath.section)].name) {
    font = Graphics::Font(families_[size_t(indexPath.section)].name, 25);
  }
  cell->textLabel()->setFont(font);
  cell->textLabel()->setTextColor(UI::Color::Black());
  cell->setBackgroundColor(UI::Color::White());
  cell->contentView()->setBackgroundColor(UI::Color::White());
  return cell;
}

// The bounds are those of cellForRowAtIndexPath, and a tap outside them is dropped. The local
// pointer keeps the delegate alive during the call. The name is passed by reference into
// families_, so a delegate that needs it beyond the chooser's life must copy it.
void FontChooserController::didSelectRowAtIndexPath(UI::UITableView&, UI::NSIndexPath indexPath) {
  auto target = delegate();
  if (!target || indexPath.section < 0 || size_t(indexPath.section) >= families_.size()) return;
  const auto& names = families_[size_t(indexPath.section)].fontNames;
  if (indexPath.row < 0 || size_t(indexPath.row) >= names.size()) return;
  target->fontChooserViewControllerDidSelectFont(*this, names[size_t(indexPath.row)]);
}

}  // namespace Tools
