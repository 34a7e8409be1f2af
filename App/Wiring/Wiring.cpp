// The hooks registered at start, in one list.
#include "App/Wiring/Wiring.h"

#include <libxml/parser.h>

#include <memory>
#include <string>

#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Components/ObjectModels/MediaFacts/MediaFill.h"
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Components/ObjectModels/TimelineModel/AssetLibraryAccess.h"
#include "Components/ObjectModels/TimelineModel/TimelineHooks.h"
#include "App/Editor/EditorController.h"
#include "App/Editor/EditorImages.h"
#include "App/Export/ErrorViewController.h"
#include "App/Export/ExportImportViewController.h"
#include "App/Album/AlbumController.h"
#include "App/Export/ExportScenes.h"
#include "App/Projects/Browser/ProjectBrowserScenes.h"
#include "App/Projects/NamingController.h"
#include "App/Projects/PopupHelpManager.h"
#include "App/Projects/ProjectsScenes.h"
#include "App/Projects/SettingsController.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/ShellScenes.h"
#include "App/Shell/SettingsPresenter.h"
#include "App/Shell/ScreenPresenters.h"
#include "App/Shell/ShellImages.h"
#include "App/Story/ClipView.h"
#include "App/Story/PiconWaveformManager.h"
#include "App/Tools/AttributesController.h"
#include "App/Tools/AttributesImages.h"
#include "App/Tools/DropZoneViewController.h"
#include "App/Tools/UITitleAccessoryView.h"
#include "App/Editor/EditorFactories.h"
#include "App/Tools/ActionIndicatorView.h"
#include "App/Tools/AudioMixController.h"
#include "App/Tools/PrecisionTrimController.h"
#include "App/Tools/QuickGuideView.h"
#include "App/Tools/TrimToolImages.h"
#include "App/Tools/TransformWidget.h"
#include "App/Tools/UIKivJogWheel.h"
#include "App/Tools/UIKivTrimmer.h"
#include "App/Tools/VoiceOverController.h"
#include "App/Tools/VoiceOverImages.h"
#include "App/Tools/VoiceoverIndicatorView.h"
#include "App/Story/StorylineController.h"
#include "App/Wiring/TitleTextEditor.h"
#include "Components/REZEngine/REZAdapter/TitleSceneReader.h"
#include "Components/RenderEngine/EGL2/RenderEGL2.h"
#include "Components/RenderEngine/NodesStandard/NodesStandard.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Media/PI_Media.h"
#include "Platform/Paths/PI_Paths.h"

namespace Wiring {

namespace {

// Each read of a clip's scene goes through a private title instance of the adapter, never the
// shared one the editing screens use.
void RegisterTitleSceneReader() { TimelineModel::SetTitleSceneReaderHook(REZAdapter::CreateTitleSceneReader); }

// The composition area's bar, wheel, overlay, flash and tip, and the precision trimmer.
void RegisterEditingTools() {
  Editor::SetAlbumControllerFactory([] { return std::make_shared<Album::AlbumController>(); });
  Editor::SetTrimmerFactory([] { return std::make_shared<Tools::UIKivTrimmer>(); });
  Editor::SetJogWheelFactory([] { return std::make_shared<Tools::UIKivJogWheel>(); });
  Editor::SetTransformWidgetFactory([] { return std::make_shared<Tools::TransformWidget>(); });
  Editor::SetActionIndicatorViewFactory([] { return std::make_shared<Tools::ActionIndicatorView>(); });
  Editor::SetQuickGuideViewFactory([] { return std::make_shared<Tools::QuickGuideView>(); });
  Editor::SetPrecisionTrimControllerFactory([] { return std::make_shared<Tools::PrecisionTrimController>(); });
  Editor::SetAudioMixControllerFactory([] { return std::make_shared<Tools::AudioMixController>(); });
  Editor::SetVoiceoverIndicatorViewFactory([] { return std::make_shared<Tools::VoiceoverIndicatorView>(); });
  // The montage's drop-zone chooser and the keyboard bar of a title edited on the preview.
  Editor::SetDropZoneViewControllerFactory([] { return std::make_shared<Tools::DropZoneViewController>(); });
  Editor::SetTitleAccessoryViewFactory([](const std::shared_ptr<UI::UITextView>& textView) -> std::shared_ptr<UI::UIView> {
    return Tools::UITitleAccessoryView::createAccessoryViewForTextView(textView);
  });
}

}  // namespace

void RegisterStartHooks() {
  // Before any thread parses: libxml2's global state is not made safely by two threads at once.
  xmlInitParser();

  PI_Media_RegisterFillHook();
  PI_Media_RegisterWarningLog();
  // A project whose file is gone takes only a file proven to hold its content.
  TimelineModel::SetAssetLibraryAccess(std::make_shared<TimelineModel::AssetLibraryAccess>([](const std::string& signature) {
    return PI_Library_ProvenAssetForSignature(*LibraryModel::GetAssetLibrary(), signature);
  }));
  PI_Paths_SetLibraryHooks(LibraryModel::AssetLibrary::PathHooks());
  RegisterTitleSceneReader();
  Shell::SetTitleTextEditorFactory(CreateTitleTextEditor);
  Shell::SetPiconWaveformManagerFactory([] { return std::make_shared<Story::PiconWaveformManager>(); });
  Shell::SetDragTileFactory(&Story::ClipView::makeDragTile);
  // The enumeration's hooks, the photo library's pictures and the older photo-library URLs.
  PI_Library_RegisterEnumeration(*LibraryModel::AssetLibrary::Shared());
  // The render engine's GL ES 2 back end and its standard nodes, before any render instance is
  // made by the preview player or the offline renderer.
  OrsaRender::InstallRenderEGL2();
  OrsaNodesStandard::InstallNodesStandard();
  // The editor's tool pictures, once per process.
  static const bool editorImages = (Shell::AddImageDrawer(Editor::DrawEditorImage), true);
  (void)editorImages;
  static const bool inspectorImages = (Shell::AddImageDrawer(Tools::DrawAttributesImage), true);
  (void)inspectorImages;
  static const bool toolImages = (Shell::AddImageDrawer(Tools::DrawToolImage), true);
  (void)toolImages;
  static const bool voiceOverImages = (Shell::AddImageDrawer(Tools::DrawVoiceOverImage), true);
  (void)voiceOverImages;
}

void RegisterScenes() {
  Shell::RegisterShellScenes();
  Projects::RegisterProjectBrowserScenes();
  Projects::RegisterProjectsScenes();
  Export::RegisterExportScenes();
  Export::RegisterOpenInPresenter();
  Tools::AttributesController::registerScene();
  Tools::VoiceOverController::registerScene();
  Editor::SetAttributesPresenter(Tools::AttributesController::presentAttributesForClip);
  Shell::SetPopupHelpFactory([] { return std::make_unique<Projects::PopupHelpManager>(); });
  Shell::SetSettingsPresenter(Projects::SettingsController::presentSettingsControllerFromRect);
  Shell::SetEditorFactory([] { return std::make_shared<Editor::EditorController>(); });
  // The editor's export button and the album's import open the destination chooser; the
  // editor's render runs on the process page.
  Shell::SetExportChooserPresenter([](const UI::Rect& rect, const std::shared_ptr<UI::UIView>& view, int processType,
                                      std::weak_ptr<Shell::ExportImportDelegate> delegate) {
    Export::ExportImportViewController::presentPopoverFromRect(rect, view, processType, delegate.lock());
  });
  Shell::SetExportProcessPageFactory(Export::MakeProcessPage);
  // The export form's new folder and the browser's sign-in errors.
  Shell::SetNamingPresenter(Projects::NamingController::presentWithDelegate);
  Shell::SetExportErrorPresenter([](const Shell::ExportErrorRef& error) {
    Export::ErrorViewController::presentError(error, nullptr);
  });
  RegisterEditingTools();
  Editor::SetStorylineControllerFactory([] { return std::make_shared<Story::StorylineController>(); });
  ReportUnregisteredScreens();
}

int ReportUnregisteredScreens() {
  int missing = 0;
  for (const auto& names : {Editor::UnregisteredEditorFactories(), Shell::UnregisteredScreenPresenters()}) {
    for (const std::string& name : names) {
      PI_Log(AREA_UIAPP, LOG_ERROR, "the %@ is not registered", name);
      ++missing;
    }
  }
  return missing;
}

}  // namespace Wiring
