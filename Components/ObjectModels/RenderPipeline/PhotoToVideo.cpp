// Photo-to-video: the run over the main track's photos, the movie of one photo and its outcome.
#include "Components/ObjectModels/RenderPipeline/PhotoToVideo.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Components/ObjectModels/MediaFacts/MediaImage.h"
#include "Components/ObjectModels/MediaFacts/MediaPlacement.h"
#include "Components/ObjectModels/RenderPipeline/CompositionSegments.h"
#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Components/ObjectModels/TimelineModel/Media.h"
#include "Host/Graphics/Context.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Media/PI_Media.h"
#include "Platform/Paths/PI_Paths.h"

namespace RenderModel {

namespace {

// Turns the photos on the main video track into short movies, one run at a time. A run goes over
// the clips, has each qualifying photo loaded, and passes the picture to the media queue, where it
// is drawn into a frame, encoded and given its outcome. One shared, mutex-guarded state counts the
// writes still open; whichever step brings the count to zero ends the run, calls the completion
// and then serves the callers that waited. Every write that was counted must therefore report its
// end exactly once, after its outcome is recorded.
constexpr const char* kMissingPhotoMovie = "MissingPhoto.mov";

struct WaitingCaller {
  std::shared_ptr<TimelineModel::ITimeline> timeline;
  PhotoRunResult completion;
};

// The one run: its pending writes (with one more held while the loop counts), its completion,
// the first movie its writer could not write, and the callers that came while it ran.
struct PhotoRun {
  // Guards all the fields below, since writes end on the media queue while callers may come on
  // other threads. It is not recursive, so no callback may run while it is held.
  std::mutex mutex;
  int pending = 0;
  PhotoRunResult completion;
  AV::Error writeFailure;
  std::vector<WaitingCaller> waiting;
};

PhotoRun& Run() {
  static PhotoRun run;
  return run;
}

// Gives back one count, and the step that reaches zero closes the run. With two photos the count
// goes 1, 2, 3 in the loop; the loop's own call and the two writes bring it back to 0 in whatever
// order they come.
void EndOfWrite() {
  PhotoRun& run = Run();
  PhotoRunResult completion;
  AV::Error writeFailure;
  std::vector<WaitingCaller> waiting;
  {
    std::lock_guard<std::mutex> lock(run.mutex);
    if (--run.pending > 0) return;
    run.pending = 0;
    // The state is emptied under the lock and the callbacks run after it is released, because a
    // completion may itself call RenderPhotosToVideo, which locks the same mutex and may start a
    // new run.
    completion = std::move(run.completion);
    // A moved-from std::function has an unspecified value, so it is cleared explicitly.
    run.completion = nullptr;
    writeFailure = std::exchange(run.writeFailure, AV::Error{});
    waiting.swap(run.waiting);
  }
  PI_Log(AREA_PI_MEDIA, LOG_DETAIL, "RenderPhotosToVideo - complete");
  if (completion) completion(writeFailure);
  // Photos added since the run started are written for those who waited.
  for (WaitingCaller& caller : waiting) RenderPhotosToVideo(caller.timeline, std::move(caller.completion));
}

void SetRendered(TimelineModel::IMedia& media, const std::string& url) {
  if (auto* concrete = dynamic_cast<TimelineModel::Media*>(&media)) concrete->SetRenderedURL(url, true);
}

// The photo ends as missing: the substitute stands for it.
void MarkMissing(TimelineModel::IMedia& media, const char* line) {
  SetRendered(media, PI_Paths_FileURLForPath(SubstituteMoviePath(kMissingPhotoMovie)));
  media.SetMissing(true);
  media.Save();
  PI_Log(AREA_PI_MEDIA, LOG_ERROR, "%@", line);
}

// The photo's movie could not be written (a full disk): the photo stays as it was, not missing
// and not saved, for a later run to write, and the run fails with the writer's error.
void WriteFailed(TimelineModel::IMedia& media, const AV::Error& error) {
  if (auto* concrete = dynamic_cast<TimelineModel::Media*>(&media)) concrete->ClearRenderPending();
  PI_Log(AREA_PI_MEDIA, LOG_ERROR, "PI_RenderPhotoToVideo - finished with error: %@", error.description);
  PhotoRun& run = Run();
  std::lock_guard<std::mutex> lock(run.mutex);
  // Only the first failure of a run is kept; later ones are just logged.
  if (!run.writeFailure) {
    run.writeFailure = error;
    // A writer may have stopped without an error of its own. The code is then set to WriteFailed,
    // so that the completion still receives a failure.
    run.writeFailure.code = error ? error.code : AV::ErrorCode::WriteFailed;
    run.writeFailure.description = "the movie of a photo could not be written: " +
                                   (error ? error.description : std::string("the writer did not finish"));
  }
}

bool Qualifies(const std::shared_ptr<TimelineModel::IMedia>& media) {
  // A pending photo is refused as well, so a photo shown by two clips is counted and written once.
  if (!media || media->HasRenderedURL() || media->IsRenderPending()) return false;
  const std::shared_ptr<LibraryModel::IAsset> asset = media->GetAsset();
  return asset && asset->GetAssetType() == LibraryModel::atPhoto;
}

}  // namespace

AV::Error DamagedPhotoError(const TimelineModel::ITimeline& timeline) {
  for (int32_t t = 0; t < timeline.GetTrackCount(); ++t) {
    const std::shared_ptr<TimelineModel::ITrack> track = timeline.GetTrack(t);
    // A null track ends this loop at once, and a null clip does the same for the loop over its
    // media.
    for (int32_t c = 0; track && c < track->GetClipCount(); ++c) {
      const std::shared_ptr<TimelineModel::IClip> clip = track->GetClip(c);
      for (int32_t m = 0; clip && m < clip->GetMediaCount(); ++m) {
        const std::shared_ptr<TimelineModel::IMedia> media = clip->GetMedia(m);
        // The search for damage is made only for items already marked missing; a missing item for
        // which it finds nothing is passed over.
        if (!media || !media->IsMissing()) continue;
        if (const std::optional<PI_DamagedPhoto> damaged = PI_Media_FindDamagedPhoto(media)) {
          return AV::Error{AV::ErrorCode::Damaged, "\"" + damaged->path + "\" cannot be decoded (" + damaged->reason +
                                                       "): the photo is damaged or was not copied whole"};
        }
      }
    }
  }
  return {};
}

bool PhotoRunIsUnderWay() {
  std::lock_guard<std::mutex> lock(Run().mutex);
  return Run().pending > 0;
}

void RenderPhotosToVideo(const std::shared_ptr<TimelineModel::ITimeline>& timeline, PhotoRunCompletion completion) {
  // Wraps the completion so that the write error is dropped. The wrapper is never empty, so the
  // null check has to be made on the inner function.
  RenderPhotosToVideo(timeline, PhotoRunResult([completion = std::move(completion)](const AV::Error&) {
                        if (completion) completion();
                      }));
}

void RenderPhotosToVideo(const std::shared_ptr<TimelineModel::ITimeline>& timeline, PhotoRunResult completion) {
  if (!timeline) {
    if (completion) completion(AV::Error{});
    return;
  }
  PhotoRun& run = Run();
  {
    std::lock_guard<std::mutex> lock(run.mutex);
    if (run.pending > 0) {
      run.waiting.push_back({timeline, std::move(completion)});
      return;
    }
    // One count held by the loop, so that no write ends the run before every photo is counted.
    run.pending = 1;
    run.completion = std::move(completion);
  }
  PI_Log(AREA_PI_MEDIA, LOG_DETAIL, "RenderPhotosToVideo - start");
  const PhotoRunCompletion reportEnd = [] { EndOfWrite(); };
  if (const std::shared_ptr<TimelineModel::ITrack> track = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0)) {
    for (int32_t i = 0; i < track->GetClipCount(); ++i) {
      const std::shared_ptr<TimelineModel::IClip> clip = track->GetClip(i);
      // The media the clip shows when played alone: a pan-and-zoom's or a title's photo too.
      const std::shared_ptr<TimelineModel::IMedia> media = clip ? clip->GetDisplayMedia() : nullptr;
      if (!Qualifies(media)) continue;
      // Marked before the load starts, so that later clips in this loop already see the photo as
      // taken.
      media->SetRenderPending();
      {
        std::lock_guard<std::mutex> lock(run.mutex);
        // Counted before the load is requested; otherwise a quick write could report its end
        // before it was counted.
        ++run.pending;
      }
      PI_Media_LoadImage(media, [timeline, reportEnd](const std::shared_ptr<TimelineModel::IMedia>& loaded,
                                                      const Graphics::Image& picture) {
        // Drawing and encoding move to the media queue, whichever thread delivers the picture. The
        // captured pointers keep the timeline and the media alive until then.
        PI_Media_GetQueue()->Async(
            [timeline, loaded, picture, reportEnd] { WriteVideoForPhoto(timeline, loaded, picture, reportEnd); });
      });
    }
  }
  // Gives back the loop's own count. With no photo to write this takes it from 1 to 0, and the
  // completion runs here, before the function returns.
  EndOfWrite();
}

void WriteVideoForPhoto(const std::shared_ptr<TimelineModel::ITimeline>& timeline,
                        const std::shared_ptr<TimelineModel::IMedia>& media, const Graphics::Image& picture,
                        const PhotoRunCompletion& reportEnd) {
  PI_Log(AREA_PI_MEDIA, LOG_DETAIL, "WriteVideoForPhoto - start");
  // Common exit for the paths that end before the writer has finished. A null line means that
  // WriteFailed has already settled the outcome, so the photo is not marked missing.
  const auto end = [&](const char* missingLine) {
    if (missingLine) MarkMissing(*media, missingLine);
    PI_Log(AREA_PI_MEDIA, LOG_DETAIL, "WriteVideoForPhoto - end");
    if (reportEnd) reportEnd();
  };
  if (!picture) return end(" - error, no default representation");
  char buffer[4096] = {};
  if (!PI_Paths_GetNextRenderFilePath(timeline, buffer, sizeof buffer) || buffer[0] == '\0') {
    return end(" - failure: no render file path for the project");
  }
  const std::string outputPath = buffer;
  std::error_code ignored;
  // With an error_code neither call throws on a file system error, so the function goes on and
  // still reports its end.
  std::filesystem::remove(outputPath, ignored);
  std::filesystem::create_directories(std::filesystem::path(outputPath).parent_path(), ignored);

  // The photo placed in a black frame, y down.
  const int width = picture.PixelWidth(), height = picture.PixelHeight();
  const Graphics::AffineTransform placement = PI_Media_GetPlacementTransform(
      media, width, height, kPhotoMovieWidth, kPhotoMovieHeight, false, true, false, false);
  // Four bytes per pixel, 1920 x 1080 x 4 = 8,294,400 in all; whatever the photo does not cover
  // stays zero.
  std::vector<uint8_t> frame(static_cast<size_t>(kPhotoMovieWidth) * kPhotoMovieHeight * 4, 0);
  {
    Graphics::Context context = Graphics::Context::ForMemory(frame.data(), kPhotoMovieWidth, kPhotoMovieHeight,
                                                             static_cast<size_t>(kPhotoMovieWidth) * 4);
    context.SetInterpolationQuality(Graphics::InterpolationQuality::High);
    // The transform is set before drawing, so the rectangle below can be given in the photo's own
    // pixels.
    context.ConcatTransform(placement);
    context.DrawImage(picture, Graphics::Rect{0, 0, static_cast<double>(width), static_cast<double>(height)});
  }

  AV::Error error;
  std::unique_ptr<AV::AssetWriter> writer = AV::AssetWriter::Create(outputPath, AV::FileType::MPEG4, &error);
  if (!writer) {
    PI_Log(AREA_PI_MEDIA, LOG_ERROR, " - failure: error creating AssetWriter: %@", error.description);
    PI_Log(AREA_PI_MEDIA, LOG_ERROR, " - failure: startWriting returned NO");
    // The failure is recorded before the end is reported; in the other order the last write could
    // close the run without its error.
    WriteFailed(*media, error);
    return end(nullptr);
  }
  AV::VideoEncoderSettings video;
  video.width = kPhotoMovieWidth;
  video.height = kPhotoMovieHeight;
  video.profile = AV::H264Profile::High;
  video.level = 41;
  // 1920 x 1080 x 10 = 20,736,000 bits per second.
  video.averageBitRate = int64_t(kPhotoMovieWidth) * kPhotoMovieHeight * 10;
  video.maxKeyFrameInterval = 10;
  video.expectedFrameRate = 30;
  video.timeScale = 600;
  if (!writer->AddVideoInput(video) || !writer->StartWriting()) {
    PI_Log(AREA_PI_MEDIA, LOG_ERROR, " - failure: startWriting returned NO");
    WriteFailed(*media, writer->error());
    return end(nullptr);
  }
  bool failed = false;
  // Gives ticks 0, 20 and 40 at 600 per second: three copies of the same frame, 1/30 second apart.
  for (int64_t ticks = 0; ticks < 60; ticks += 20) {
    if (!writer->AppendVideoFrame(frame.data(), kPhotoMovieWidth, kPhotoMovieHeight, kPhotoMovieWidth * 4,
                                  AV::Time(ticks, 600))) {
      PI_Log(AREA_PI_MEDIA, LOG_WARNING, "Failed to append buffer, error is %@", writer->error().description);
      failed = true;
    }
  }
  // A movie that lost a frame is not kept; the completion below sees it as not completed.
  if (failed) {
    writer->CancelWriting();
  } else {
    writer->FinishWriting();
  }
  // The writer is only lent for this call, which also reports the end, so `end` must not be called
  // after it.
  PI_RenderPhotoToVideo(outputPath, writer.get(), reportEnd, media);
  PI_Log(AREA_PI_MEDIA, LOG_DETAIL, "WriteVideoForPhoto - end");
}

void PI_RenderPhotoToVideo(const std::string& outputPath, const AV::AssetWriter* writer,
                           const PhotoRunCompletion& reportEnd, const std::shared_ptr<TimelineModel::IMedia>& media) {
  // Completed status is the only way to success; a cancelled writer takes the next branch.
  if (writer && writer->status() == AV::WriterStatus::Completed) {
    SetRendered(*media, PI_Paths_FileURLForPath(outputPath));
    media->SetMissing(false);
    PI_Log(AREA_PI_MEDIA, LOG_DETAIL, "PI_RenderPhotoToVideo - finished");
  } else if (writer) {
    WriteFailed(*media, writer->error());
    if (reportEnd) reportEnd();
    return;
  } else {
    SetRendered(*media, PI_Paths_FileURLForPath(SubstituteMoviePath(kMissingPhotoMovie)));
    media->SetMissing(true);
    PI_Log(AREA_PI_MEDIA, LOG_ERROR, "PI_RenderPhotoToVideo - finished with error");
  }
  // Saved before the end is reported, so the run's completion finds the item already saved.
  media->Save();
  if (reportEnd) reportEnd();
}

}  // namespace RenderModel
