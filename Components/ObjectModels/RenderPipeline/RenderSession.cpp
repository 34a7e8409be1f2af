// The render session over the host movie writer: one process-wide writer, used by one render job
// at a time on the media queue.
#include "Components/ObjectModels/RenderPipeline/RenderSession.h"

#include <filesystem>
#include <memory>
#include <mutex>

#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Components/ObjectModels/TimelineModel/Media.h"
#include "Host/AV/AssetWriter.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace RenderModel {

namespace {

// The one session shared by the functions below. A non-null writer is what marks the session as
// open. The failed flag outlives the writer and is cleared by the next successful pass through
// RenderSessionStart's open check, so the outcome can still be read after the movie is closed.
struct SessionState {
  std::mutex mutex;  // the renderer never overlaps sessions; the lock only keeps a misuse safe
  std::unique_ptr<AV::AssetWriter> writer;
  std::string filePath;
  int32_t frameWidth = 0;
  int32_t frameHeight = 0;
  bool failed = false;
};

SessionState& Session() {
  static SessionState session;
  return session;
}

}  // namespace

bool RenderSessionStart(const std::string& path, int32_t width, int32_t height, int32_t timescale) {
  PI_Log(AREA_PI_MEDIA, LOG_DETAIL, "RenderSessionStart %s", path.c_str());
  SessionState& session = Session();
  std::lock_guard<std::mutex> lock(session.mutex);
  // Checked before anything is written, so a refused second start leaves the running session's
  // path and failure flag untouched.
  if (session.writer) return false;
  session.failed = false;
  session.filePath = path;
  // The error_code overload does not throw, and a path with no file yet, the usual case, is no
  // reason to stop.
  std::error_code ignored;
  std::filesystem::remove(path, ignored);

  AV::Error error;
  std::unique_ptr<AV::AssetWriter> writer = AV::AssetWriter::Create(path, AV::FileType::MPEG4, &error);
  if (!writer) {
    PI_Log(AREA_PI_MEDIA, LOG_ERROR, " - failure: error creating AssetWriter: %@", error.description);
    session.filePath.clear();
    return false;
  }
  AV::VideoEncoderSettings video;
  video.width = width;
  video.height = height;
  video.profile = AV::H264Profile::High;
  video.level = 0;  // the encoder picks the level
  // Widened to 64 bits before multiplying, so large frames cannot overflow; 1280 x 720 gives
  // 9,216,000 bits per second.
  video.averageBitRate = int64_t(width) * height * 10;
  video.maxKeyFrameInterval = 10;
  video.expectedFrameRate = 30;
  video.timeScale = timescale > 0 ? timescale : 600;
  bool started = writer->AddVideoInput(video) && writer->StartWriting();
  if (!started) {
    PI_Log(AREA_PI_MEDIA, LOG_ERROR, "Error when starting writer");
    session.failed = true;
  }
  // Stored even when starting failed: the session then counts as open, refuses frames through the
  // failed flag, and RenderSessionEnd cancels and releases the writer.
  session.writer = std::move(writer);
  session.frameWidth = width;
  session.frameHeight = height;
  return started;
}

bool RenderSessionAddBuffer(const uint8_t* pixels, int64_t value, int32_t /*timeStep*/, int32_t timescale) {
  PI_Log(AREA_PI_MEDIA, LOG_DETAIL, "RenderSessionAddBuffer %lld", static_cast<long long>(value));
  SessionState& session = Session();
  std::lock_guard<std::mutex> lock(session.mutex);
  // Failure is sticky: after one bad frame no later frame reaches the writer, and RenderSessionEnd
  // cancels the movie even if asked to keep it.
  if (session.failed) return false;
  // A frame without a session, or without pixels, also counts as a failure.
  if (!session.writer || !pixels) {
    session.failed = true;
    return false;
  }
  // A frame the writer does not take fails the session: a movie short of frames is never kept.
  if (!session.writer->AppendVideoFrame(pixels, session.frameWidth, session.frameHeight, session.frameWidth * 4,
                                        AV::Time(value, timescale))) {
    PI_Log(AREA_PI_MEDIA, LOG_WARNING, "Failed to append buffer, error is %@", session.writer->error().description);
    session.failed = true;
  }
  return !session.failed;
}

void RenderSessionEnd(TimelineModel::IClip* clip, bool keep, RenderSessionCompletion completion, void* context) {
  SessionState& session = Session();
  std::unique_ptr<AV::AssetWriter> writer;
  std::string path;
  bool failed = false;
  {
    std::lock_guard<std::mutex> lock(session.mutex);
    // Ownership leaves the shared state here, so the slow finishing runs without the mutex, and
    // RenderSessionIsOpen is already false while the file is being completed.
    writer = std::move(session.writer);
    path = std::move(session.filePath);
    session.filePath.clear();
    failed = session.failed;
  }
  if (writer) {
    if (keep && !failed) {
      if (!writer->FinishWriting()) {
        PI_Log(AREA_PI_MEDIA, LOG_ERROR, " - failure: %@", writer->error().description);
        failed = true;
      }
    } else {
      // Neither a cancelled nor a failed movie is left behind in the render folder.
      writer->CancelWriting();
    }
    // The writer is gone before the clip's media is pointed at the file.
    writer.reset();
  }
  {
    std::lock_guard<std::mutex> lock(session.mutex);
    // Writes back a failure met while finishing, before the completion can ask for it.
    session.failed = failed;
  }
  if (failed) {
    PI_Log(AREA_PI_MEDIA, LOG_ERROR, "RenderSessionEnd - finished with error");
  } else if (clip && keep && !path.empty()) {
    if (const std::shared_ptr<TimelineModel::IMedia> media = clip->GetMedia(0)) {
      if (auto* concrete = dynamic_cast<TimelineModel::Media*>(media.get())) {
        concrete->SetRenderedURL(PI_Paths_FileURLForPath(path), true);
      }
      media->Save();
    }
    PI_Log(AREA_PI_MEDIA, LOG_DETAIL, "RenderSessionEnd - finished");
  }
  // Reached on every path: kept, cancelled, failed or with no session open. The mutex is not
  // recursive, so it must be free here for the completion to call RenderSessionHasFailed or start
  // another session.
  if (completion) completion(context);
}

bool RenderSessionIsOpen() {
  SessionState& session = Session();
  std::lock_guard<std::mutex> lock(session.mutex);
  return session.writer != nullptr;
}

bool RenderSessionHasFailed() {
  SessionState& session = Session();
  std::lock_guard<std::mutex> lock(session.mutex);
  return session.failed;
}

}  // namespace RenderModel
