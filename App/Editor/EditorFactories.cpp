// The factory slots, each holding its stand-in until the app registers the real screen.
#include "App/Editor/EditorFactories.h"

#include <utility>

#include "App/Editor/EditorStandIns.h"
#include "App/Editor/IEditorController.h"
#include "App/Shell/KivGlobals.h"
#include "Platform/Log/PI_Log.h"

namespace Editor {
namespace {

template <class T, class StandIn>
struct Slot {
  Factory<T> factory;
  std::shared_ptr<T> make() const { return factory ? factory() : std::make_shared<StandIn>(); }
};

// A slot whose screen has no stand-in: empty until the app registers it.
template <class T>
struct Slot<T, void> {
  Factory<T> factory;
  std::shared_ptr<T> make() const { return factory ? factory() : nullptr; }
};

struct Slots {
  Slot<IStorylineController, void> storyline;
  Slot<IAlbumController, void> album;
  Slot<IPrecisionTrimController, PrecisionTrimControllerStandIn> precisionTrimmer;
  Slot<IAudioMixController, void> audioMixer;
  Slot<IDropZoneViewController, void> dropZoneChooser;
  Slot<IKivTrimmer, KivTrimmerStandIn> trimmer;
  Slot<IKivJogWheel, KivJogWheelStandIn> jogWheel;
  Slot<IQuickGuideView, QuickGuideViewStandIn> quickGuide;
  Slot<IActionIndicatorView, ActionIndicatorViewStandIn> actionIndicator;
  Slot<ITransformWidget, TransformWidgetStandIn> transformWidget;
  Slot<IVoiceoverIndicatorView, VoiceoverIndicatorViewStandIn> voiceoverIndicator;
  AttributesPresenter attributes;
  TitleAccessoryViewFactory titleAccessory;
};

Slots& slots() {
  static auto* all = new Slots();
  return *all;
}

}  // namespace

std::shared_ptr<IEditorController> CurrentEditor() {
  if (!Shell::KivGlobals::exists()) return nullptr;
  return std::dynamic_pointer_cast<IEditorController>(Shell::KivGlobals::sharedGlobals().editor());
}

void SetStorylineControllerFactory(Factory<IStorylineController> f) { slots().storyline.factory = std::move(f); }
std::shared_ptr<IStorylineController> MakeStorylineController() { return slots().storyline.make(); }
void SetAlbumControllerFactory(Factory<IAlbumController> f) { slots().album.factory = std::move(f); }
std::shared_ptr<IAlbumController> MakeAlbumController() { return slots().album.make(); }
void SetPrecisionTrimControllerFactory(Factory<IPrecisionTrimController> f) {
  slots().precisionTrimmer.factory = std::move(f);
}
std::shared_ptr<IPrecisionTrimController> MakePrecisionTrimController() { return slots().precisionTrimmer.make(); }
void SetAudioMixControllerFactory(Factory<IAudioMixController> f) { slots().audioMixer.factory = std::move(f); }
std::shared_ptr<IAudioMixController> MakeAudioMixController() { return slots().audioMixer.make(); }
void SetDropZoneViewControllerFactory(Factory<IDropZoneViewController> f) {
  slots().dropZoneChooser.factory = std::move(f);
}
std::shared_ptr<IDropZoneViewController> MakeDropZoneViewController() { return slots().dropZoneChooser.make(); }

void SetTrimmerFactory(Factory<IKivTrimmer> f) { slots().trimmer.factory = std::move(f); }
std::shared_ptr<IKivTrimmer> MakeTrimmer() { return slots().trimmer.make(); }
void SetJogWheelFactory(Factory<IKivJogWheel> f) { slots().jogWheel.factory = std::move(f); }
std::shared_ptr<IKivJogWheel> MakeJogWheel() { return slots().jogWheel.make(); }
void SetQuickGuideViewFactory(Factory<IQuickGuideView> f) { slots().quickGuide.factory = std::move(f); }
std::shared_ptr<IQuickGuideView> MakeQuickGuideView() { return slots().quickGuide.make(); }
void SetActionIndicatorViewFactory(Factory<IActionIndicatorView> f) { slots().actionIndicator.factory = std::move(f); }
std::shared_ptr<IActionIndicatorView> MakeActionIndicatorView() { return slots().actionIndicator.make(); }
void SetTransformWidgetFactory(Factory<ITransformWidget> f) { slots().transformWidget.factory = std::move(f); }
std::shared_ptr<ITransformWidget> MakeTransformWidget() { return slots().transformWidget.make(); }
void SetVoiceoverIndicatorViewFactory(Factory<IVoiceoverIndicatorView> f) {
  slots().voiceoverIndicator.factory = std::move(f);
}
std::shared_ptr<IVoiceoverIndicatorView> MakeVoiceoverIndicatorView() { return slots().voiceoverIndicator.make(); }

void SetAttributesPresenter(AttributesPresenter presenter) { slots().attributes = std::move(presenter); }
void PresentAttributesForClip(const std::shared_ptr<TimelineModel::IClip>& clip, UI::Rect rect,
                              const std::shared_ptr<UI::UIView>& view, std::function<void()> completion) {
  if (const auto& presenter = slots().attributes) {
    presenter(clip, rect, view, std::move(completion));
    return;
  }
  // The app registers the inspector at start; without it nothing opens.
  PI_Log(AREA_UICOMPOSITION, LOG_WARNING, "no clip inspector is registered");
  if (completion) completion();
}

void SetTitleAccessoryViewFactory(TitleAccessoryViewFactory factory) { slots().titleAccessory = std::move(factory); }
std::shared_ptr<UI::UIView> CreateAccessoryViewForTextView(const std::shared_ptr<UI::UITextView>& textView) {
  // Without the tools' bar the keyboard has none.
  return slots().titleAccessory ? slots().titleAccessory(textView) : nullptr;
}

void ResetEditorFactoriesForTesting() { slots() = Slots(); }

}  // namespace Editor
