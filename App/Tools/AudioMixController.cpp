// The audio mixer's panel, its slider curve and its one-unit edits.
#include "App/Tools/AudioMixController.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "App/Shell/KivGlobals.h"
#include "App/Tools/TrimToolImages.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Host/Foundation/Localization.h"
#include "Platform/Log/PI_Log.h"

namespace Tools {
namespace {

using Shell::KivGlobals;

// The panel the editor frames at 310 x 308.
constexpr double kWidth = 310, kHeight = 308;
// Row n starts at 54 + 50n, so the five rows begin at 54, 104, 154, 204 and 254. The controls are
// 30 high, so the last ends at 284, inside the panel's 308.
constexpr double kRowTop = 54, kRowHeight = 50;

std::string L(const std::string& key) { return Foundation::LocalizedString(key, "Localizable", key); }

// The cast cuts the fraction instead of rounding: 0.678 shows as 67%. Volumes above 1 are valid,
// and the slider's top, 5, shows as 500%.
std::string Percent(double volume) {
  char text[32];
  std::snprintf(text, sizeof text, "%d%%", static_cast<int>(volume * 100));
  return text;
}

}  // namespace

AudioMixController::AudioMixController() { PI_Log(AREA_UIMEMORY, LOG_DETAIL, "AudioMixController::initWithNibName"); }

// Covers a controller destroyed without viewWillDisappear having run. exists() is asked first
// because the globals may already be gone.
AudioMixController::~AudioMixController() {
  if (KivGlobals::exists()) KivGlobals::sharedGlobals().removeObserver(this);
}

// Builds the whole panel and fills the arrays for captions, sliders and values. All three are
// indexed by row(tag), so a slider's tag is enough to find its label and its track.
void AudioMixController::loadView() {
  auto view = std::make_shared<Shell::UIKivPopBackground>(UI::Rect(0, 0, kWidth, kHeight));
  view->setAccessibilityIdentifier("audio-mixer");
  titleLabel_ = Shell::UIKivPopTitle::make(UI::Rect(44, 10, kWidth - 88, 30), 18, 6);
  titleLabel_->setTextAlignment(UI::NSTextAlignment::Center);
  view->addSubview(titleLabel_);

  // The actions live in controls that the controller itself owns. A strong pointer in them would
  // form a cycle and the controller would never be freed.
  std::weak_ptr<UI::UIViewController> weak = sharedController();
  closeButton_ = std::make_shared<Shell::UIKivPopButton>(ToolImageNamed("precisionTrimmerClose"));
  closeButton_->setFrame(UI::Rect(kWidth - 44, 6, 38, 38));
  closeButton_->setAccessibilityLabel("Close");
  closeButton_->addAction(
      [weak](UI::UIControl&) {
        if (auto self = std::static_pointer_cast<AudioMixController>(weak.lock())) self->pressedClose();
      },
      UI::UIControlEventTouchUpInside);
  view->addSubview(closeButton_);

  // The order must follow row(tag): the project first, then the tracks by index.
  static const char* const kCaptions[] = {"MIXER_PROJECT", "Video", "Audio 1", "Audio 2", "Audio 3"};
  for (int tag = kProjectTag; tag < kTrackSliders; ++tag) {
    const size_t i = static_cast<size_t>(row(tag));
    const double y = kRowTop + kRowHeight * static_cast<double>(i);
    captions_[i] = Shell::UIKivPopLabel::make(UI::Rect(14, y, 80, 30), 14, 6);
    captions_[i]->setText(L(kCaptions[i]));
    auto slider = std::make_shared<Shell::UIKivPopSlider>(UI::Rect(96, y, 146, 30));
    slider->setTag(tag);
    // The range 0 to 1 is the knob's position, not the volume; sliderToVolume and volumeToSlider
    // convert between the two.
    slider->setMinimumValue(0);
    slider->setMaximumValue(1);
    slider->setAccessibilityIdentifier(tag == kProjectTag ? "mixer-project" : "mixer-track-" + std::to_string(tag));
    using Method = void (AudioMixController::*)(UI::UISlider&);
    // Turns a method that takes a slider into an action that takes any control. It does nothing if
    // the controller is gone or the control is not a slider.
    auto bind = [weak](Method method) {
      return [weak, method](UI::UIControl& control) {
        auto self = std::static_pointer_cast<AudioMixController>(weak.lock());
        if (auto* slider = dynamic_cast<UI::UISlider*>(&control); self && slider) ((*self).*method)(*slider);
      };
    };
    slider->addAction(bind(&AudioMixController::sliderDown), UI::UIControlEventTouchDown);
    slider->addAction(bind(&AudioMixController::sliderChanged), UI::UIControlEventValueChanged);
    // Letting go outside the slider counts too. Without it, a drag that ends off the control would
    // change the label but never the timeline.
    slider->addAction(bind(&AudioMixController::sliderReleased),
                      UI::UIControlEventTouchUpInside | UI::UIControlEventTouchUpOutside);
    sliders_[i] = slider;
    values_[i] = Shell::UIKivPopLabel::make(UI::Rect(248, y, 56, 30), 14, 6);
    values_[i]->setTextAlignment(UI::NSTextAlignment::Right);
    for (const std::shared_ptr<UI::UIView>& part :
         {std::static_pointer_cast<UI::UIView>(captions_[i]), std::static_pointer_cast<UI::UIView>(slider),
          std::static_pointer_cast<UI::UIView>(values_[i])})
      view->addSubview(part);
  }
  setView(view);
}

void AudioMixController::viewDidLoad() {
  titleLabel_->setText(L("AUDIO_MIXER"));
  updateControls();
}

// The timeline is observed only while the panel is on screen; viewWillDisappear takes the observer
// off again.
void AudioMixController::viewWillAppear(bool) {
  KivGlobals::sharedGlobals().addObserver(std::dynamic_pointer_cast<Shell::KivObserverProtocol>(sharedController()),
                                          Shell::KivObserveUpdateTimeline);
}

void AudioMixController::viewWillDisappear(bool) {
  if (KivGlobals::exists()) KivGlobals::sharedGlobals().removeObserver(this);
}

// Reads every volume again, so a change made elsewhere moves the sliders, and added or removed
// tracks show or hide their rows.
void AudioMixController::observeUpdateTimeline(const void*) { updateControls(); }

const std::shared_ptr<Shell::UIKivPopSlider>& AudioMixController::slider(int tag) const {
  return sliders_.at(static_cast<size_t>(row(tag)));
}

const std::shared_ptr<Shell::UIKivPopLabel>& AudioMixController::valueLabel(int tag) const {
  return values_.at(static_cast<size_t>(row(tag)));
}

// The knob gets the converted position, while the label shows the volume itself.
void AudioMixController::updateSlider(UI::UISlider& slider, UI::UILabel& label, double volume) {
  slider.setValue(volumeToSlider(static_cast<float>(volume)));
  label.setText(Percent(volume));
}

// A project with fewer tracks hides the sliders of those it lacks.
void AudioMixController::updateControls() {
  // A timeline update may come before loadView has filled the arrays used below.
  if (!isViewLoaded()) return;
  const auto& timeline = KivGlobals::sharedGlobals().timeline();
  for (int tag = kProjectTag; tag < kTrackSliders; ++tag) {
    const size_t i = static_cast<size_t>(row(tag));
    // Empty means there is no such track and hides the row. A volume of 0 is a value, so a silent
    // track keeps its row and shows 0%.
    std::optional<double> volume;
    if (timeline && tag == kProjectTag) {
      volume = timeline->GetVolume();
    } else if (timeline && tag < timeline->GetTrackCount()) {
      if (const auto track = timeline->GetTrack(tag)) volume = track->GetVolume();
    }
    for (const std::shared_ptr<UI::UIView>& part :
         {std::static_pointer_cast<UI::UIView>(captions_[i]), std::static_pointer_cast<UI::UIView>(sliders_[i]),
          std::static_pointer_cast<UI::UIView>(values_[i])})
      part->setHidden(!volume);
    if (volume) updateSlider(*sliders_[i], *values_[i], *volume);
  }
}

// The first 0.67 of the travel covers volumes 0 to 1 and the rest covers 1 to 5, giving finer
// control below full volume. For example 0.335 gives 0.5, 0.835 gives 3 and 1 gives 5. The snap
// takes in positions from about 0.657 to 0.674.
float AudioMixController::sliderToVolume(float slider) {
  const double s = slider;
  double v = s < 0.67 ? s / 0.67 : (s - 0.67) / 0.33 * 4 + 1;
  // The slider snaps to full volume near the 0.67 mark.
  if (v >= 0.98 && v < 1.05) v = 1.0;
  return static_cast<float>(v);
}

// The inverse of the curve without the snap: 0.5 gives 0.335 and 3 gives 0.835. A stored 0.99 is
// therefore placed at about 0.663, which sliderToVolume reads back as 1. The constants of both
// methods must change together.
float AudioMixController::volumeToSlider(float volume) {
  const double v = volume;
  return static_cast<float>(v < 1 ? v * 0.67 : (v - 1) * 0.25 * 0.33 + 0.67);
}

std::shared_ptr<Editor::IEditorController> AudioMixController::editor() const {
  return editorForTesting_ ? editorForTesting_ : Editor::CurrentEditor();
}

void AudioMixController::sliderDown(UI::UISlider&) {
  if (auto editor = this->editor()) editor->pausePlayback();
}

// Updates only the percentage during the drag. The timeline is written in sliderReleased, so a
// drag makes one edit and not one for every step.
void AudioMixController::sliderChanged(UI::UISlider& slider) {
  const int tag = static_cast<int>(slider.tag());
  // A tag outside the rows would index past the label array.
  if (tag < kProjectTag || tag >= kTrackSliders) return;
  values_[static_cast<size_t>(row(tag))]->setText(Percent(sliderToVolume(static_cast<float>(slider.value()))));
}

// Stores the final volume inside one transaction, on the project or on the track whose index is
// the tag. Without a timeline it returns before the transaction is opened.
void AudioMixController::sliderReleased(UI::UISlider& slider) {
  auto& globals = KivGlobals::sharedGlobals();
  const auto& timeline = globals.timeline();
  if (!timeline) return;
  const double volume = sliderToVolume(static_cast<float>(slider.value()));
  const int tag = static_cast<int>(slider.tag());
  // Stays null for the project's own volume, and the update posted below then names no track.
  std::shared_ptr<TimelineModel::ITrack> track;
  globals.beginTransaction();
  if (tag == kProjectTag) {
    timeline->SetVolume(volume, true);
  } else if (tag >= 0 && tag < timeline->GetTrackCount() && (track = timeline->GetTrack(tag))) {
    track->SetVolume(volume, true);
  }
  // Posted before the commit, so the change and its notice belong to the same transaction.
  globals.postUpdateTimeline(this, Shell::KivUpdateTypeAppearance, track, nullptr, globals.currentTime());
  globals.commitTransaction();
}

// The panel does not close itself; it asks its delegate, held weakly, and does nothing if that is
// gone.
void AudioMixController::pressedClose() {
  if (auto delegate = delegate_.lock()) delegate->hideAudioMixer();
}

}  // namespace Tools
