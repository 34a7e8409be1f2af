// Calls from the timeline model into the layers that register themselves at start: the media
// bridge that reads a source file's facts, the title adapter's scene reader and the asset library.
#pragma once

#include <functional>
#include <memory>

#include "Components/ObjectModels/TimelineModel/IAssetLibraryAccess.h"
#include "Components/ObjectModels/TimelineModel/ITitleSceneReader.h"
#include "Components/ObjectModels/TimelineModel/Timecode.h"

namespace TimelineModel {

class Media;

// Fills a media's device facts through its plain setters (streams, track ids, sizes, durations).
using FillMediaHook = std::function<bool(Media& media, Timecode mode)>;
void SetFillMediaHook(FillMediaHook hook);
// False, and nothing filled, while no media bridge is registered (logged once).
bool FillMediaFromDevice(Media& media, Timecode mode);

// Gives the title instance to read scenes with; empty while the render model is not initialised,
// and while no reader is registered (logged once).
using TitleSceneReaderHook = std::function<std::shared_ptr<ITitleSceneReader>()>;
void SetTitleSceneReaderHook(TitleSceneReaderHook hook);
std::shared_ptr<ITitleSceneReader> GetTitleSceneReader();

// Empty until the app registers the asset library (logged once).
void SetAssetLibraryAccess(std::shared_ptr<IAssetLibraryAccess> library);
std::shared_ptr<IAssetLibraryAccess> GetAssetLibraryAccess();

}  // namespace TimelineModel
