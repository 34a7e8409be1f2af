// What a clip tile does when its host hands it a tap, a double or triple tap or a long press.
#include <cstdlib>

#include "App/Editor/IAlbumController.h"
#include "App/Editor/IEditorController.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivObserver.h"
#include "App/Story/ClipView.h"
#include "Components/ObjectModels/MediaLibrary/IAsset.h"
#include "Components/ObjectModels/TimelineModel/IMedia.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/UI/UITapGestureRecognizer.h"

namespace Story {
namespace {

using TimelineModel::Time;

// Turns taps and presses on a tile into changes of the shared globals: the playhead, the selected
// clip, the drag in progress and the timeline. A double tap first runs the whole single tap, so
// the clip is selected before its attributes are asked for. A long press arrives once per gesture
// phase, and isDragging_ carries the drag from one phase to the next. A triple tap edits the model
// instead, inside one transaction. The handlers check for a missing editor and an empty clip,
// because a tile can be touched without either.
Shell::KivGlobals& globals() { return Shell::KivGlobals::sharedGlobals(); }

// A recognizer that is not a tap recognizer makes the pointer cast yield null and counts as one
// tap.
int TapsRequired(const UI::UIGestureRecognizer& gesture) {
  auto tap = dynamic_cast<const UI::UITapGestureRecognizer*>(&gesture);
  return tap ? tap->numberOfTapsRequired() : 1;
}

// True for a track of any type but primary video. Without a timeline, or for a clip on no track,
// the answer is false.
bool OnAudioTrackOfTimeline(const ClipView::ClipPtr& clip) {
  const auto& timeline = globals().timeline();
  const auto track = timeline ? timeline->GetTrackForClip(clip.get()) : nullptr;
  return track && track->GetTrackType() != TimelineModel::ttPrimaryVideo;
}

}  // namespace

// A scene clip without an asset still shows its icon frame; a title containing "PiP", in exactly
// that case, does not.
bool ClipView::showsIconFrame() const {
  if (!clip_ || !clip_->IsREZScene() || clip_->GetAssetType() == LibraryModel::atPreset) return false;
  const auto asset = clip_->GetAsset();
  return !asset || asset->GetTitle().find("PiP") == std::string::npos;
}

Time ClipView::iconFrameTime() const {
  if (!clip_) return Time();
  double fraction = 0;
  // The value is used as a fraction: "0.25" asks for a quarter of the duration. atof gives 0 for
  // empty or non-numeric text, so a missing value, like a stored "0", ends up at the middle below.
  if (const auto asset = clip_->GetAsset()) fraction = std::atof(asset->GetValueForKey("IconPercent").c_str());
  if (fraction == 0) fraction = 0.5;
  const auto media = clip_->GetMedia(0);
  const Time duration = media ? media->GetDuration() : clip_->GetDuration();
  return clip_->GetStartTime() +
         Time::FractionOf(duration, TimelineModel::Timecode(globals().timeCode()), fraction);
}

void ClipView::handleSingleTap(UI::UIGestureRecognizer& gesture) {
  auto& g = globals();
  auto editor = Editor::CurrentEditor();
  if (editor) {
    editor->closeAlbum(true);
    editor->dismissTextEditing(true);
  }
  if (!clip_) return;
  // While the precision trimmer is open a tap only picks the side of the cut to trim. The
  // selection and the playhead stay as they are, and a tap on a third clip changes neither side.
  if (g.isPrecisionEditor) {
    if (!editor) return;
    if (clip_ == g.precisionTrimOutClip()) editor->selectPrecisionTrimmerClip(true);
    else if (clip_ == g.precisionTrimInClip()) editor->selectPrecisionTrimmerClip(false);
    return;
  }
  // Read before setSelectedClip at the end replaces it: the storyboard branch must know whether
  // the clip was selected before this tap.
  const ClipPtr selected = g.selectedClip();
  if (editor) {
    editor->pausePlayback();
    editor->switchToTimelinePlayer();
  }
  // The comparisons below use bare tick counts, so the playhead and the clip's times have to share
  // a timescale.
  const Time t = g.currentTime();
  const Time start = clip_->GetStartTime();
  const Time end = start + clip_->GetDuration();
  if (representation_ == ClipRepresentationTimeline) {
    if (editor) editor->makeStoryboardClipVisible(index_);
    // Brings the playhead into the clip by the shortest way, with the end exclusive. For a clip
    // from 100 to 150 and a step of 1, a playhead at 80 goes to 100, one at 150 goes to 149, and
    // one at 120 stays.
    if (t.value < start.value) g.setCurrentTime(start, this);
    else if (t.value >= end.value) g.setCurrentTime(end - g.singleStepTime(), this);
  } else if (representation_ == ClipRepresentationStoryboard) {
    const int taps = TapsRequired(gesture);
    if (clip_ != selected) {
      if (editor) editor->makeStoryboardClipVisible(index_);
      // Here the end counts as inside, unlike in the timeline branch. A multiple tap on an
      // unselected clip leaves a playhead that is already inside where it is; a single tap moves
      // it regardless.
      const bool inside = start.value <= t.value && t.value <= end.value;
      if (!(taps > 1 && inside)) g.setCurrentTime(showsIconFrame() ? iconFrameTime() : start, this);
    } else if (taps == 1) {
      // Tapping a selected title again toggles between its start and its icon frame.
      g.setCurrentTime(t.value == start.value && showsIconFrame() ? iconFrameTime() : start, this);
    }
  }
  // Comes after the playhead has moved, and also runs when the clip was selected already.
  g.setSelectedClip(clip_, this, true);
}

void ClipView::handleDoubleTap(UI::UIGestureRecognizer& gesture) {
  auto& g = globals();
  auto editor = Editor::CurrentEditor();
  // Has to precede handleSingleTap, which returns without selecting the clip while
  // isPrecisionEditor is set.
  if (g.isPrecisionEditor && editor) editor->hidePrecisionTrimmer();
  handleSingleTap(gesture);
  if (!clip_ || !editor) return;
  editor->switchToTimelinePlayer();
  editor->pausePlayback();
  const auto& editorView = editor->view();
  // Measured now, while the gesture still holds this tap's position. The x is 10 past the middle
  // of the editor's view (522 for a width of 1024); only the y follows the finger.
  const UI::Point point{editorView->bounds().Width() / 2 + 10, gesture.locationInView(editorView.get()).y};
  // After the selection and the playhead have been posted.
  std::weak_ptr<Editor::IEditorController> weak = editor;
  // The block holds the editor weakly, so a waiting block does not keep it alive, and it does
  // nothing if the editor is gone by then.
  Dispatch::MainQueue().Async([weak, point] {
    if (auto later = weak.lock()) later->showAttributesForSelectedClip(point);
  });
}

void ClipView::handleLongPress(UI::UIGestureRecognizer& gesture) {
  if (!clip_) return;
  auto& g = globals();
  const auto state = gesture.state();
  if (state == UI::UIGestureRecognizerState::Began) {
    g.prepareToDrag();
    if (!g.isDragging) {
      g.dragSource = dragSource_;
      g.setSelectedClip(clip_, this, false);
      // Set first, so the refresh draws the tile selected.
      isDragging_ = true;
      updateClipInfo();
    }
  }
  // Not an else: the Began phase falls through to here, so the drag receives its first phase at
  // once. The final phase also passes here before the flag is cleared below. A tile whose press
  // started no drag forwards nothing.
  if (isDragging_) {
    // The local copy keeps the clip alive even if clip_ is reassigned during the call.
    const ClipPtr clip = clip_;
    g.dragClipWithGesture(clip, gesture, std::static_pointer_cast<ClipView>(sharedView()));
  }
  if (state == UI::UIGestureRecognizerState::Ended || state == UI::UIGestureRecognizerState::Cancelled) {
    if (auto editor = Editor::CurrentEditor()) {
      if (auto album = editor->albumController()) album->updateData();
    }
    isDragging_ = false;
  }
}

// Detaches a video's sound: a new clip made from it goes onto a background-audio track at the same
// start time, and the video's own volume drops to zero. Each failed check before the transaction
// leaves the timeline untouched.
void ClipView::handleTripleTap(UI::UIGestureRecognizer&) {
  auto& g = globals();
  if (auto editor = Editor::CurrentEditor()) editor->dismissTextEditing(true);
  if (!clip_) return;
  const auto media = clip_->GetContentMedia();
  // Only a clip that carries video on the video track has a sound to detach.
  const bool video = clip_->GetAssetType() == LibraryModel::atVideo ||
                     (media && media->GetAsset() && media->GetAsset()->GetAssetType() == LibraryModel::atVideo);
  if (!video || isVideoOnAudioTrack_ || OnAudioTrackOfTimeline(clip_)) return;
  // The test for video can pass on the clip's own asset type with no media at all, so media is
  // checked again here.
  if (!media || !(media->GetStreams() & TimelineModel::kStreamAudio)) return;
  const auto& timeline = g.timeline();
  if (!timeline) return;

  // The first background-audio track free over the clip's span; one that is taken would have
  // its clips cut or removed, so none free means no detach.
  const Time start = clip_->GetStartTime();
  const Time duration = clip_->GetDuration();
  std::shared_ptr<TimelineModel::ITrack> target;
  // Tries tracks 0, 1 and 2 in order: with 0 occupied over the span and 1 free, 1 is taken and 2
  // is not looked at. A track that does not exist ends the attempt.
  for (int32_t i = 0; i < 3 && !target; ++i) {
    auto track = timeline->GetTrackOfType(TimelineModel::ttBackgroundAudio, i);
    if (!track) return;
    if (!track->HasClipInRange(start, duration)) target = track;
  }
  if (!target) return;
  const auto sound = target->CreateClipFromClipMedia(clip_);
  if (!sound) return;

  g.beginTransaction();
  if (!target->InsertClipAtTime(sound, start)) {
    // Nothing went in: the video keeps its sound.
    g.abortTransaction();
    return;
  }
  // Muted only once the sound clip is in place, within the same transaction, so the insertion and
  // the silence are committed together.
  media->SetVolume(0.0);
  media->Save();
  g.postUpdateTimeline(this, Shell::KivUpdateTypeInsert, target, sound, g.currentTime());
  g.commitTransaction();
}

}  // namespace Story
