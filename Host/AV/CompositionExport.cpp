// The reader-to-writer pump of the export session.
#include "Host/AV/CompositionExport.h"

#include <algorithm>

namespace AV {

namespace {

bool Stop(CompositionReader& reader, AssetWriter& writer, const Error& why, Error* error) {
  reader.CancelReading();
  writer.CancelWriting();
  if (error) *error = why;
  return false;
}

}  // namespace

bool ExportComposition(CompositionReader& reader, AssetWriter& writer, const CompositionExportOptions& options,
                       CompositionExportCounts* counts, Error* error) {
  CompositionExportCounts local;
  CompositionExportCounts& count = counts ? *counts : local;
  count = CompositionExportCounts{};
  if (!writer.StartWriting()) return Stop(reader, writer, writer.error(), error);
  reader.StartReading();
  if (reader.status() == ReaderStatus::Failed || reader.status() == ReaderStatus::Cancelled) {
    return Stop(reader, writer, reader.status() == ReaderStatus::Failed ? reader.error()
                                                                        : Error{ErrorCode::Cancelled, "the export was cancelled"},
                error);
  }
  bool videoLeft = reader.HasVideo() && writer.HasVideoInput();
  bool audioLeft = reader.HasAudio() && writer.HasAudioInput();
  double frameSeconds = reader.FrameDuration().Seconds();
  double duration = reader.Duration().Seconds();
  int64_t frames = 0;
  while (videoLeft || audioLeft) {
    // The earlier of the two goes first, so the muxer interleaves without holding much back.
    double videoAt = static_cast<double>(frames) * frameSeconds;
    double audioAt = static_cast<double>(count.audioFrames) / AudioMixer::kSampleRate;
    bool ok = true;
    if (videoLeft && (!audioLeft || videoAt <= audioAt)) {
      Time time;
      const AVFrame* decoded = options.passThrough ? reader.CopyNextPassThroughFrame(&time) : nullptr;
      if (decoded) {
        ok = writer.AppendVideoFrame(decoded, time);
        ++count.passedThroughFrames;
      } else if (std::shared_ptr<VideoFrame> picture = reader.CopyNextVideoFrame()) {
        ok = writer.AppendVideoFrame(*picture, picture->presentationTime);
        ++count.composedFrames;
      } else {
        videoLeft = false;
        continue;
      }
      ++frames;
      if (ok && options.progress &&
          !options.progress(duration > 0 ? std::min(1.0, static_cast<double>(frames) * frameSeconds / duration) : 1)) {
        return Stop(reader, writer, Error{ErrorCode::Cancelled, "the export was cancelled"}, error);
      }
    } else {
      std::optional<AudioBuffer> buffer = reader.CopyNextAudioBuffer();
      if (!buffer) {
        audioLeft = false;
        continue;
      }
      ok = writer.AppendAudio(*buffer);
      count.audioFrames += buffer->frameCount;
    }
    if (!ok) return Stop(reader, writer, writer.error(), error);
  }
  if (reader.status() == ReaderStatus::Failed) return Stop(reader, writer, reader.error(), error);
  if (reader.status() == ReaderStatus::Cancelled) {
    return Stop(reader, writer, Error{ErrorCode::Cancelled, "the export was cancelled"}, error);
  }
  if (!writer.FinishWriting()) return Stop(reader, writer, writer.error(), error);
  if (error) *error = Error{};
  return true;
}

}  // namespace AV
