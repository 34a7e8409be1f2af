// The entries through which the screens get something to play or export: a player item for the
// whole timeline, one media item or a blank stretch, its release, and a movie export session for
// the timeline. Each returns at once; the builds run on the media queue one at a time and every
// completion comes once, on the main queue, in the order the entries were called.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Components/ObjectModels/RenderPipeline/OutputSettings.h"
#include "Components/ObjectModels/RenderPipeline/PIAssetExportSession.h"
#include "Components/ObjectModels/TimelineModel/IMedia.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/ObjectModels/TimelineModel/Time.h"
#include "Host/AV/Player.h"

// The user default that gives the preview width (960 or 1280).
constexpr const char* kPreviewResolutionKey = "kivPreviewResolution";

struct PI_FrameSize {
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const PI_FrameSize&) const = default;
};

// Width from the user default (1280 when it has none), height the width over 1.777777, truncated.
PI_FrameSize PI_Media_GetPreviewSize();
// The settings' picture size, raised to at least 1280 x 720.
PI_FrameSize PI_Media_GetExportSize(const RenderModel::OutputSettings& settings);

using PI_PlaybackCompletion = std::function<void(std::shared_ptr<AV::PlayerItem> item)>;
// The session, or null when none could be made (the receiver owns it).
using PI_ExportCompletion = std::function<void(std::shared_ptr<RenderModel::PIAssetExportSession> session)>;

// The range is carried along and not used: the whole timeline is built. Photos of the main
// track are written as movies first.
void PI_CreateIOSCompositionForPlayback(const std::shared_ptr<TimelineModel::ITimeline>& timeline,
                                        TimelineModel::Time rangeStart, TimelineModel::Time rangeLength, bool mute,
                                        PI_PlaybackCompletion completion);
void PI_CreateIOSSingleMediaCompositionForPlayback(const std::shared_ptr<TimelineModel::IMedia>& media,
                                                   PI_PlaybackCompletion completion, int timecodeMode);
void PI_CreateIOSBlankMediaCompositionForPlayback(TimelineModel::Time duration, PI_PlaybackCompletion completion,
                                                  int timecodeMode);
// The item lives as long as its callers keep it; nil does nothing.
void PI_ReleaseIOSCompositionForPlayback(const std::shared_ptr<AV::PlayerItem>& item);
// The composition is built at the export size with sound, its frame duration the settings' time
// step (the project's own rate is left as it is), and handed to a session made with a copy of
// the settings.
void PI_CreateIOSCompositionForExport(const std::shared_ptr<TimelineModel::ITimeline>& timeline,
                                      TimelineModel::Time rangeStart, TimelineModel::Time rangeLength,
                                      RenderModel::OutputSettings settings, PI_ExportCompletion completion);
