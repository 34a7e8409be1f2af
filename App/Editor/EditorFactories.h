// How the editor gets the screens and tools of the other screen families without depending on
// them: each is made by a factory the app registers at start (App/Wiring). There is no stand-in:
// a factory or presenter that was never registered is logged at error level and makes nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/Editor/EditingToolViews.h"
#include "App/Editor/EditorOverlays.h"
#include "App/Editor/IAlbumController.h"
#include "App/Editor/IStorylineController.h"
#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Host/UI/Geometry.h"

namespace UI {
class UIView;
class UITextView;
}  // namespace UI

namespace Editor {

template <class T>
using Factory = std::function<std::shared_ptr<T>()>;

// --- Child screens and overlays.
void SetStorylineControllerFactory(Factory<IStorylineController> factory);
std::shared_ptr<IStorylineController> MakeStorylineController();
// The media album (App/Album).
void SetAlbumControllerFactory(Factory<IAlbumController> factory);
std::shared_ptr<IAlbumController> MakeAlbumController();
void SetPrecisionTrimControllerFactory(Factory<IPrecisionTrimController> factory);
std::shared_ptr<IPrecisionTrimController> MakePrecisionTrimController();
void SetAudioMixControllerFactory(Factory<IAudioMixController> factory);
std::shared_ptr<IAudioMixController> MakeAudioMixController();
void SetDropZoneViewControllerFactory(Factory<IDropZoneViewController> factory);
std::shared_ptr<IDropZoneViewController> MakeDropZoneViewController();

// --- The tools over the preview.
void SetTrimmerFactory(Factory<IKivTrimmer> factory);
std::shared_ptr<IKivTrimmer> MakeTrimmer();
void SetJogWheelFactory(Factory<IKivJogWheel> factory);
std::shared_ptr<IKivJogWheel> MakeJogWheel();
void SetQuickGuideViewFactory(Factory<IQuickGuideView> factory);
std::shared_ptr<IQuickGuideView> MakeQuickGuideView();
void SetActionIndicatorViewFactory(Factory<IActionIndicatorView> factory);
std::shared_ptr<IActionIndicatorView> MakeActionIndicatorView();
void SetTransformWidgetFactory(Factory<ITransformWidget> factory);
std::shared_ptr<ITransformWidget> MakeTransformWidget();
void SetVoiceoverIndicatorViewFactory(Factory<IVoiceoverIndicatorView> factory);
std::shared_ptr<IVoiceoverIndicatorView> MakeVoiceoverIndicatorView();

// --- Presenters.
// The clip inspector as a popover from a rectangle of the view (`AttributesController`).
using AttributesPresenter = std::function<void(const std::shared_ptr<TimelineModel::IClip>& clip, UI::Rect rect,
                                               const std::shared_ptr<UI::UIView>& view,
                                               std::function<void()> completion)>;
void SetAttributesPresenter(AttributesPresenter presenter);
void PresentAttributesForClip(const std::shared_ptr<TimelineModel::IClip>& clip, UI::Rect rect,
                              const std::shared_ptr<UI::UIView>& view, std::function<void()> completion);

// The keyboard accessory bar for editing a title on the preview (`UITitleAccessoryView`).
using TitleAccessoryViewFactory = std::function<std::shared_ptr<UI::UIView>(const std::shared_ptr<UI::UITextView>&)>;
void SetTitleAccessoryViewFactory(TitleAccessoryViewFactory factory);
std::shared_ptr<UI::UIView> CreateAccessoryViewForTextView(const std::shared_ptr<UI::UITextView>& textView);

// The factories and presenters above not registered, by name: empty once the app has wired them.
std::vector<std::string> UnregisteredEditorFactories();

// Tests: every factory and presenter unregistered.
void ResetEditorFactoriesForTesting();

}  // namespace Editor
