// Photos of the main video track written as short movies (three frames of 1920 x 1080, the
// photo placed by its fit mode and rotation) that the composition builders then play. One run
// at a time; a caller that comes during a run is served when it ends.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Components/ObjectModels/TimelineModel/IMedia.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Host/AV/AssetWriter.h"
#include "Host/AV/Error.h"
#include "Host/Graphics/Image.h"

namespace RenderModel {

constexpr int32_t kPhotoMovieWidth = 1920;
constexpr int32_t kPhotoMovieHeight = 1080;

using PhotoRunCompletion = std::function<void()>;
// With the writer's error of the first photo whose movie could not be written in the run (a full
// disk); no error when every photo has its movie or is missing.
using PhotoRunResult = std::function<void(const AV::Error& writeError)>;

// Starts a write for every photo (the display media of each clip of the main video track: media
// item 0, or the photo of a scene not rendered) that has no movie and none pending, and calls the
// completion once when all have ended: on the caller's thread when there is nothing to write,
// else where the last write ended. During a run the caller waits for it to end and its timeline
// is then looked at again, so every call is completed once. Without a timeline the completion
// runs at once.
void RenderPhotosToVideo(const std::shared_ptr<TimelineModel::ITimeline>& timeline, PhotoRunResult completion);
void RenderPhotosToVideo(const std::shared_ptr<TimelineModel::ITimeline>& timeline, PhotoRunCompletion completion);

// Writes the movie of one photo (on the media queue) and reports the end of the write once,
// through `reportEnd`. An empty picture makes the photo missing; a movie the writer cannot
// write (a full disk) leaves the photo as it was, to be written by a later run, and fails the run.
void WriteVideoForPhoto(const std::shared_ptr<TimelineModel::ITimeline>& timeline,
                        const std::shared_ptr<TimelineModel::IMedia>& media, const Graphics::Image& picture,
                        const PhotoRunCompletion& reportEnd);

// The writer's completion: the one place that decides the photo's outcome. A completed movie
// becomes the item's rendered file (and the item is no longer missing) and the item is saved. A
// writer that failed leaves the item as it was (not missing, not saved: the photo is there, its
// movie could not be written) and the run takes its error; without a writer the item is missing
// with the bundle's substitute, and saved. The end of the write is reported.
void PI_RenderPhotoToVideo(const std::string& outputPath, const AV::AssetWriter* writer,
                           const PhotoRunCompletion& reportEnd, const std::shared_ptr<TimelineModel::IMedia>& media);

// The first photo of the timeline that stands missing although its file is there, because its
// picture cannot be decoded (the file is cut short or damaged), as a damaged source: the export
// fails with it, naming the file, where the preview shows the placeholder. No error when none is.
AV::Error DamagedPhotoError(const TimelineModel::ITimeline& timeline);

// Whether a run is under way (tests).
bool PhotoRunIsUnderWay();

}  // namespace RenderModel
