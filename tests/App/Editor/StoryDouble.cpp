/*
 * Shows the timeline as one text label and keeps what the editor asks of it, so that a test can
 * read both back. An insert goes into the timeline, is posted to the shared globals and then
 * selected; when an observer callback arrives, refresh() rebuilds the whole text from the
 * timeline. The object observes the globals from viewWillAppear until viewWillDisappear, and
 * callbacks reach it only in that span.
 */
#include "tests/App/Editor/StoryDouble.h"

#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Host/UI/UILabel.h"

namespace EditorTest {
namespace {

using Shell::KivGlobals;
using Shell::KivStyle;

const UI::Color kGray = UI::Color::Gray(0.5);

}  // namespace

StoryDouble::StoryDouble() = default;
StoryDouble::~StoryDouble() = default;

void StoryDouble::loadView() {
  auto view = std::make_shared<UI::UIView>();
  view->setBackgroundColor(KivStyle::getKivColor(3).value_or(kGray));
  view->setAccessibilityIdentifier("story-area");
  // Null until the view loads, which is why the other methods test label_ before they use it.
  label_ = std::make_shared<UI::UILabel>();
  label_->setFont(KivStyle::getFontWithSize(14));
  label_->setTextColor(KivStyle::getKivColor(6).value_or(kGray));
  // Zero lifts the line limit; refresh() writes one line for each track that has clips.
  label_->setNumberOfLines(0);
  label_->setAccessibilityIdentifier("story-clips");
  view->addSubview(label_);
  setView(view);
  refresh();
}

void StoryDouble::viewWillAppear(bool animated) {
  // The globals take a shared pointer to the observer interface, so the controller's own shared
  // pointer is cast across to it. The mask names the two events whose callbacks are overridden
  // here.
  KivGlobals::sharedGlobals().addObserver(
      std::dynamic_pointer_cast<Shell::KivObserverProtocol>(sharedController()),
      Shell::KivObserveUpdateTimeline | Shell::KivObserveSelectedClip);
}

void StoryDouble::viewWillDisappear(bool animated) {
  // The globals may be torn down before the view, so their existence is checked first.
  if (KivGlobals::exists()) KivGlobals::sharedGlobals().removeObserver(this);
}

void StoryDouble::viewWillLayoutSubviews() {
  if (label_) label_->setFrame(view()->bounds().Inset(8, 4));
}

// Two spaces part the clips of a track and brackets mark the selected one: clips A and B with B
// selected, above a track holding C, give "A  [B]", a newline and "C". Empty tracks leave no blank
// line, and without a timeline the text is cleared.
void StoryDouble::refresh() {
  if (!label_ || !KivGlobals::exists()) return;
  auto& globals = KivGlobals::sharedGlobals();
  std::string text;
  if (const auto& timeline = globals.timeline()) {
    for (int t = 0; t < timeline->GetTrackCount(); ++t) {
      const auto track = timeline->GetTrack(t);
      if (!track || track->GetClipCount() == 0) continue;
      if (!text.empty()) text += "\n";
      for (int i = 0; i < track->GetClipCount(); ++i) {
        const auto clip = track->GetClip(i);
        if (!clip) continue;
        const bool selected = clip == globals.selectedClip();
        const auto asset = clip->GetAsset();
        // The std::string in the middle is needed: two plain character pointers cannot be added.
        text += (i ? "  " : "") + std::string(selected ? "[" : "") + (asset ? asset->GetTitle() : "?") +
                (selected ? "]" : "");
      }
    }
  }
  label_->setText(text);
  // Ends the dimming that animateClipDelete() began.
  label_->setAlpha(1);
}

// The playhead is not read: audio starts where its track now ends, and other clips go in with a
// null second argument. On a refusal or failed insert it returns false before anything is posted
// or selected.
bool StoryDouble::insertClipAtPlayhead(const std::shared_ptr<TimelineModel::IClip>& clip) {
  auto& globals = KivGlobals::sharedGlobals();
  const auto& timeline = globals.timeline();
  if (!clip || !timeline || refuseInserts) return false;
  const bool audio = clip->GetAssetType() == LibraryModel::atAudio;
  auto track = timeline->GetTrackOfType(audio ? TimelineModel::ttBackgroundAudio : TimelineModel::ttPrimaryVideo, 0);
  if (!track) return false;
  bool inserted = false;
  if (audio)
    inserted = track->InsertClipAtTime(clip, track->GetDuration());
  else
    inserted = track->InsertClip(clip, nullptr);
  if (!inserted) return false;
  // Posted after the insert, so the start time is that of the placed clip, and before the
  // selection, so observers hear of the clip before it is selected.
  globals.postUpdateTimeline(this, Shell::KivUpdateTypeInsert, track, clip, clip->GetStartTime());
  globals.setSelectedClip(clip, this, true);
  return true;
}

void StoryDouble::animateClipDelete(const std::shared_ptr<TimelineModel::IClip>& clip) {
  deletingClip_ = clip;
  // The row dims while the clip goes; the next refresh shows it whole again.
  if (label_) label_->setAlpha(0.4);
}

void StoryDouble::handleReplaceAtCurrentTime(const std::shared_ptr<TimelineModel::IClip>& clip,
                                                            UI::Rect, const std::shared_ptr<UI::UIView>&) {
  replaceClip_ = clip;
}

UI::Rect StoryDouble::getClipRect(int index) const { return UI::Rect(); }

// Each track gets a quarter of the view's height: at height 200, track 2 starts at 100 and is 50
// high. The width stays zero, and before the view loads so does the height.
UI::Rect StoryDouble::getTrackRect(int track) const {
  const double height = isViewLoaded() ? const_cast<StoryDouble*>(this)->view()->bounds().size.height : 0;
  return UI::Rect(0, height * 0.25 * track, 0, height * 0.25);
}

UI::Rect StoryDouble::storyFrame() const {
  return isViewLoaded() ? const_cast<StoryDouble*>(this)->view()->bounds() : UI::Rect();
}
UI::Rect StoryDouble::timelineFrame() const { return storyFrame(); }

}  // namespace EditorTest
