// Fills a timeline media item with the facts of the movie or sound file behind it (its rendered
// movie, else its asset's file): durations, track ids, sizes, pixel aspect, time scale, frame
// duration, orientation, data rate and streams. Registered as the timeline model's fill hook.
#pragma once

#include <memory>

#include "Components/ObjectModels/TimelineModel/Media.h"
#include "Components/ObjectModels/TimelineModel/Timecode.h"

// True when the facts were filled. False for asset types that have no file facts, and for an
// unreadable file: then a rendered item loses its rendered URL (to be rendered again) and any
// other is marked missing, and the item is saved.
bool PI_FillMediaFromDevice(TimelineModel::Media& media, TimelineModel::Timecode mode);
// The same for a media item handed out by its interface; false when it is not the model's own.
bool PI_FillMediaFromDevice(const std::shared_ptr<TimelineModel::IMedia>& media, TimelineModel::Timecode mode);

// Makes PI_FillMediaFromDevice the timeline model's way of filling media.
void PI_Media_RegisterFillHook();
