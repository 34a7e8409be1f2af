// The one place where the app registers the hooks through which the lower layers call up into
// the models, and sets up the process-wide libraries; main calls it once at start.
#pragma once

namespace Wiring {

// Registers every upward hook and initialises libxml2's parser. Calling it again changes nothing.
//   TimelineModel::SetFillMediaHook         the media facts bridge (PI_Media_RegisterFillHook)
//   TimelineModel::SetAssetLibraryAccess    the asset library (TimelineModel::AssetLibraryAccess)
//   PI_Paths_SetLibraryHooks                the asset library's path hooks
//   TimelineModel::SetTitleSceneReaderHook  the title adapter's private-instance scene reader
//   Shell::SetTitleTextEditorFactory       default title texts through a private title instance
//   Shell::SetPiconWaveformManagerFactory  the story area's thumbnail and waveform service
//   PI_Media_SetPhotoLibraryImageSource     slot: no photo library exists yet
//   PI_Media_SetPhotoLibraryFileSource      slot: no photo library exists yet
//   AssetLibrary::SetEnumerationHooks       slot: no library enumeration exists yet
//   Shell::AddImageDrawer                   the editor's tool pictures, the inspector's
void RegisterStartHooks();

// Registers the storyboards' scenes (the project browser's "project-page" among them) and the
// shell's hooks into the screens:
//   Shell::SetPopupHelpFactory    the popup help manager, made with the root view controller
//   Shell::SetSettingsPresenter   the settings popover
//   WEProviderOtherApp::SetPresenter  the "Other App" provider's Open In menu
//   Shell::SetEditorFactory       the editor screen (Editor::EditorController)
//   Editor::SetAttributesPresenter the clip inspector ("attributes-popup" of "Attributes")
//   Shell::SetExportChooserPresenter   the export destination chooser ("provider-popover")
//   Shell::SetExportProcessPageFactory the export process page ("export-process-page")
//   Shell::SetNamingPresenter          the naming overlay ("naming-overlay" of "CommonUI")
//   Shell::SetExportErrorPresenter     the error overlay ("error-overlay" of "CommonUI")
//   Editor's factories            the story area, the album, the precision trimmer, the mixer,
//                                 the drop-zone chooser, the tools over the preview, the title bar
// and ends by reporting every factory and presenter still unregistered.
void RegisterScenes();

// Logs at error level each factory of the editor and each presenter of another screen family's
// overlays that is not registered; their number.
int ReportUnregisteredScreens();

}  // namespace Wiring
