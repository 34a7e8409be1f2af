// The multi-pick popover: its scene, the toggling rows and the report when it goes.
#include "App/Export/ExportMultiPickerController.h"

#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/SceneRegistry.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Platform/Log/PI_Log.h"

namespace Export {
namespace {

// Shows a list of choices in a popover, toggles the caller's set of picked values as rows are
// tapped, and reports once the popover has gone. The static entry point hands over the name, the
// two lists, the set and the delegate before it presents, because viewDidLoad reads the name and
// the table reads the lists. Taps write straight into the shared set, so a cancelled report means
// that no pick was toggled, not that picks were rolled back. Done sends no report itself: it
// dismisses, and the dismissal handler chooses the answer from selectionChanged_.
constexpr uint32_t kAnyArrow = 15;

std::string L(const std::string& key) { return Foundation::LocalizedString(key); }

// An index without a colour gives clear instead of failing.
UI::Color C(int index) { return Shell::KivStyle::getKivColor(index).value_or(UI::Color::Clear()); }

}  // namespace

void ExportMultiPickerController::presentPopoverFromRect(const UI::Rect& rect, const std::shared_ptr<UI::UIView>& inView,
                                                         const std::string& pickerName,
                                                         const std::vector<std::string>& displayNames,
                                                         const std::vector<std::string>& valueNames,
                                                         const std::shared_ptr<std::set<std::string>>& pickedValues,
                                                         const std::shared_ptr<ExportMultiPickerDelegateProtocol>& delegate) {
  auto* storyboard = Shell::KivGlobals::sharedGlobals().exportStoryboard();
  // A missing storyboard and a scene of another class both end as null here, and then the delegate
  // hears neither answer.
  auto picker = std::dynamic_pointer_cast<ExportMultiPickerController>(
      storyboard ? storyboard->instantiateViewControllerWithIdentifier("export-multipicker-popover") : nullptr);
  if (!picker) return;  // logged by the storyboard
  picker->setPickerDelegate(delegate);
  picker->setPickerName(pickerName);
  picker->setDisplayNames(displayNames);
  picker->setValueNames(valueNames);
  // The set is shared, not copied, so the caller sees each tap at once. A null set becomes an
  // empty one because the rows dereference it unchecked.
  picker->setPickedValues(pickedValues ? pickedValues : std::make_shared<std::set<std::string>>());
  // The handler holds the picker strongly, so its lists and its set can still be read when the
  // delegate is told.
  Shell::KivStyle::presentPopoverWithViewController(
      picker, rect, inView, kAnyArrow, true, false, [picker](const std::shared_ptr<UI::UIViewController>&) {
        // The delegate is let go with the popover, whatever it answers.
        auto delegate = std::move(picker->pickerDelegate_);
        // The local owns the delegate until its answer has returned; a call that comes back to the
        // picker meanwhile finds none set.
        picker->pickerDelegate_.reset();
        if (!delegate) return;
        if (picker->selectionChanged_) {
          delegate->exportMultiPickComplete(*picker);
        } else {
          delegate->exportMultiPickCancelled(*picker);
        }
      });
}

ExportMultiPickerController::ExportMultiPickerController() {
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "ExportMultiPickerController::initWithCoder");
  const bool small = Shell::KivGlobals::sharedGlobals().isSmallScreen;
  // Set this early because loadView sizes the root view from it.
  setPreferredContentSize(small ? UI::Size{320, 480} : UI::Size{380, 610});
}

ExportMultiPickerController::~ExportMultiPickerController() {
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "ExportMultiPickerController::dealloc");
}

void ExportMultiPickerController::loadView() {
  const UI::Size size = preferredContentSize();
  auto view = std::make_shared<Shell::UIKivPopBackground>(UI::Rect(0, 0, size.width, size.height));
  view->setAccessibilityIdentifier("export-multipicker-popover");
  auto title = std::make_shared<Shell::UIKivPopTitle>();
  title->setTextAlignment(UI::NSTextAlignment::Center);
  auto done = std::make_shared<Shell::UIKivPopButton>();
  done->setAccessibilityIdentifier("multipicker-done");
  auto table = std::make_shared<Shell::UIKivPopBorderedTableView>();
  table->setAccessibilityIdentifier("multipicker-table");
  view->addSubview(title);
  view->addSubview(done);
  view->addSubview(table);
  // These members are weak and the view hierarchy owns the widgets, which is why each use locks
  // and checks first.
  titleLabel_ = title;
  doneButton_ = done;
  tableView_ = table;
  setView(view);
}

void ExportMultiPickerController::viewDidLoad() {
  auto self = std::static_pointer_cast<ExportMultiPickerController>(sharedController());
  if (auto done = doneButton()) {
    done->setTitle(L("DONE"), UI::UIControlStateNormal);
    done->addTarget(self, &ExportMultiPickerController::pressedDone, UI::UIControlEventTouchUpInside);
    // viewWillLayoutSubviews reads this flag back to decide whether the title must leave room for
    // the button.
    done->setHidden(!Shell::KivGlobals::sharedGlobals().isSmallScreen);
  }
  if (auto title = titleLabel()) title->setText(Foundation::FormatLocalised(L("MULTI_PICKER_FMT"), pickerName_));
  if (auto table = tableView()) {
    table->registerCellFactory(kCellIdentifier, [](const std::string& id) {
      return std::make_shared<UI::UITableViewCell>(UI::UITableViewCellStyle::Default, id);
    });
    table->setDataSource(self);
    table->setDelegate(self);
  }
}

void ExportMultiPickerController::viewWillLayoutSubviews() {
  const UI::Rect bounds = view()->bounds();
  const double width = bounds.size.width;
  const bool small = doneButton() && !doneButton()->isHidden();
  // With Done shown at width 320 the title is 320 - 24 - 90 = 206 wide and ends at 218, 10 short
  // of the button at 228. With Done hidden it takes the full width less the margins.
  if (auto title = titleLabel()) title->setFrame(UI::Rect(12, 10, width - 24 - (small ? 90 : 0), 28));
  if (auto done = doneButton()) done->setFrame(UI::Rect(width - 12 - 80, 8, 80, 32));
  // The 60 is the 48 above the table plus a margin of 12 below, so a height of 480 leaves 420. The
  // clamp keeps bounds under 60 from giving a negative height.
  if (auto table = tableView()) table->setFrame(UI::Rect(12, 48, width - 24, std::max(0.0, bounds.size.height - 60)));
}

void ExportMultiPickerController::pressedDone() { Shell::KivStyle::dismissPopover(true); }

int ExportMultiPickerController::numberOfRowsInSection(UI::UITableView&, int) { return int(displayNames_.size()); }

std::shared_ptr<UI::UITableViewCell> ExportMultiPickerController::cellForRowAtIndexPath(UI::UITableView& tableView,
                                                                                       UI::NSIndexPath indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) return nullptr;
  const size_t row = size_t(indexPath.row);
  cell->setBackgroundColor(C(44));
  cell->contentView()->setBackgroundColor(C(44));
  cell->setTintColor(C(45));
  cell->setSelectionStyle(UI::UITableViewCellSelectionStyle::None);
  cell->textLabel()->setTextColor(C(45));
  // Rows are counted by display names, so a shorter value list is tolerated: the surplus rows show
  // their text, carry no checkmark and ignore taps.
  cell->textLabel()->setText(row < displayNames_.size() ? displayNames_[row] : std::string());
  cell->setAccessibilityLabel(cell->textLabel()->text());
  const bool picked = row < valueNames_.size() && pickedValues_->count(valueNames_[row]);
  // Set on both outcomes, since a reused cell still carries the mark of the row it showed before.
  cell->setAccessoryType(picked ? UI::UITableViewCellAccessoryType::Checkmark : UI::UITableViewCellAccessoryType::None);
  return cell;
}

void ExportMultiPickerController::didSelectRowAtIndexPath(UI::UITableView& tableView, UI::NSIndexPath indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, false);
  const size_t row = size_t(indexPath.row);
  if (row >= valueNames_.size()) return;
  const std::string& value = valueNames_[row];
  // erase returns how many entries it removed, so one call both tests and unpicks. With {a} in the
  // set, tapping a removes 1 and leaves it unpicked; tapping it again removes 0, and a is
  // inserted.
  const bool picked = pickedValues_->erase(value) == 0;
  if (picked) pickedValues_->insert(value);
  // A row that is off screen has no cell to update; cellForRowAtIndexPath reads the set when the
  // row comes back.
  if (auto cell = tableView.cellForRowAtIndexPath(indexPath))
    cell->setAccessoryType(picked ? UI::UITableViewCellAccessoryType::Checkmark : UI::UITableViewCellAccessoryType::None);
  selectionChanged_ = true;
}

}  // namespace Export
