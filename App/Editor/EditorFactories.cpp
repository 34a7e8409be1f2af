// The factory slots, each empty until the app registers its screen.
#include "App/Editor/EditorFactories.h"

#include <utility>

#include "App/Editor/IEditorController.h"
#include "App/Shell/KivGlobals.h"
#include "Platform/Log/PI_Log.h"

namespace Editor {
namespace {

// Keeps one process-wide table of creation callbacks, through which the editor obtains its child
// screens, tools and presenters. Each setter moves a callback into its slot, replacing the one
// before, and the matching Make function runs it anew on each request. The slot is looked up at
// the time of the call, so registration has to come first; until then the request is logged and
// yields null, which callers must expect. The table has no lock, so registering and making must
// not overlap on different threads.
template <class T>
struct Slot {
  const char* name;
  Factory<T> factory;
  // Null has two sources: an empty slot, which is logged, and a factory that itself returns null,
  // which passes through silently.
  std::shared_ptr<T> make() const {
    if (factory) return factory();
    PI_Log(AREA_UICOMPOSITION, LOG_ERROR, "no %s is registered", name);
    return nullptr;
  }
};

// A default-constructed table has every name filled in and every callback empty, and the reset at
// the end of the file relies on that. The last two members take arguments when called, so they do
// not fit the slot template and carry no name here.
struct Slots {
  Slot<IStorylineController> storyline{"story area"};
  Slot<IAlbumController> album{"media album"};
  Slot<IPrecisionTrimController> precisionTrimmer{"precision trimmer"};
  Slot<IAudioMixController> audioMixer{"audio mixer"};
  Slot<IDropZoneViewController> dropZoneChooser{"drop-zone chooser"};
  Slot<IKivTrimmer> trimmer{"trimmer bar"};
  Slot<IKivJogWheel> jogWheel{"jog wheel"};
  Slot<IQuickGuideView> quickGuide{"quick guide"};
  Slot<IActionIndicatorView> actionIndicator{"action indicator"};
  Slot<ITransformWidget> transformWidget{"transform overlay"};
  Slot<IVoiceoverIndicatorView> voiceoverIndicator{"voice-over marker"};
  AttributesPresenter attributes;
  TitleAccessoryViewFactory titleAccessory;
};

// Built on first use, so a setter may run even during another file's static initialisation. It is
// never deleted, so no exit-time destruction order can leave a caller with a dead table.
Slots& slots() {
  static auto* all = new Slots();
  return *all;
}

}  // namespace

// Null when no globals object exists, and also when the editor it holds is absent or of another
// type, since the cast then fails.
std::shared_ptr<IEditorController> CurrentEditor() {
  if (!Shell::KivGlobals::exists()) return nullptr;
  return std::dynamic_pointer_cast<IEditorController>(Shell::KivGlobals::sharedGlobals().editor());
}

// As with the other setters, passing an empty function puts the slot back to unregistered.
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
// The completion is either handed to the presenter, which then has charge of calling it, or run
// here when there is none, so a caller waiting for it still continues.
void PresentAttributesForClip(const std::shared_ptr<TimelineModel::IClip>& clip, UI::Rect rect,
                              const std::shared_ptr<UI::UIView>& view, std::function<void()> completion) {
  if (const auto& presenter = slots().attributes) {
    presenter(clip, rect, view, std::move(completion));
    return;
  }
  PI_Log(AREA_UICOMPOSITION, LOG_ERROR, "no clip inspector is registered");
  // The test is needed because calling an empty std::function throws.
  if (completion) completion();
}

void SetTitleAccessoryViewFactory(TitleAccessoryViewFactory factory) { slots().titleAccessory = std::move(factory); }
std::shared_ptr<UI::UIView> CreateAccessoryViewForTextView(const std::shared_ptr<UI::UITextView>& textView) {
  if (slots().titleAccessory) return slots().titleAccessory(textView);
  PI_Log(AREA_UICOMPOSITION, LOG_ERROR, "no title bar is registered");
  return nullptr;
}

// The list is kept by hand: a slot added to the table needs its own line here or its absence goes
// unreported. With only the jog wheel missing, the result is the single entry "jog wheel".
std::vector<std::string> UnregisteredEditorFactories() {
  const auto& all = slots();
  std::vector<std::string> names;
  // Callers convert with bool(...) because a std::function does not turn into a bool argument
  // implicitly.
  const auto note = [&names](bool registered, const char* name) {
    if (!registered) names.emplace_back(name);
  };
  note(bool(all.storyline.factory), all.storyline.name);
  note(bool(all.album.factory), all.album.name);
  note(bool(all.precisionTrimmer.factory), all.precisionTrimmer.name);
  note(bool(all.audioMixer.factory), all.audioMixer.name);
  note(bool(all.dropZoneChooser.factory), all.dropZoneChooser.name);
  note(bool(all.trimmer.factory), all.trimmer.name);
  note(bool(all.jogWheel.factory), all.jogWheel.name);
  note(bool(all.quickGuide.factory), all.quickGuide.name);
  note(bool(all.actionIndicator.factory), all.actionIndicator.name);
  note(bool(all.transformWidget.factory), all.transformWidget.name);
  note(bool(all.voiceoverIndicator.factory), all.voiceoverIndicator.name);
  note(bool(all.attributes), "clip inspector");
  note(bool(all.titleAccessory), "title bar");
  return names;
}

// Assigning over the table drops the callbacks with whatever they captured, while the table's
// address stays the same.
void ResetEditorFactoriesForTesting() { slots() = Slots(); }

}  // namespace Editor
