// The timeline's reader of clip scenes, over a private title instance of its own.
#pragma once

#include <memory>

#include "Components/ObjectModels/TimelineModel/ITitleSceneReader.h"

namespace REZAdapter {

// Each reader has its own instance, so reading a clip's pan-and-zoom or scene values never
// replaces the scene the editing screens show in the shared instance.
std::shared_ptr<TimelineModel::ITitleSceneReader> CreateTitleSceneReader();

}  // namespace REZAdapter
