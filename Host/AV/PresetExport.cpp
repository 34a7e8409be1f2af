// The preset copies of media files: stream copy by remuxing, AAC sound and medium-quality H.264
// through the movie writer.
#include "Host/AV/PresetExport.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "Host/AV/Asset.h"
#include "Host/AV/AssetWriter.h"
#include "Host/AV/AudioReader.h"
#include "Host/AV/LibAVSupport.h"
#include "Host/AV/VideoReader.h"
#include "Host/Foundation/PartialFiles.h"

namespace AV {

namespace {

// Owns an output context together with the file it writes. avformat_free_context leaves pb open,
// so pb is closed first; where CopyStreams has already closed it, avio_closep has set it to null
// and this step is skipped.
struct OutputDeleter {
  void operator()(AVFormatContext* c) const {
    if (!c) return;
    if (c->pb && !(c->oformat->flags & AVFMT_NOFILE)) avio_closep(&c->pb);
    avformat_free_context(c);
  }
};
using OutputPtr = std::unique_ptr<AVFormatContext, OutputDeleter>;

// "a/Clip.MOV" gives "mov", and a path with no extension gives an empty string. The cast to
// unsigned char is needed because tolower is undefined for negative char values.
std::string LowerExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  if (!extension.empty()) extension.erase(0, 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// Stream copy goes only into the containers a media copy is made in.
const char* MuxerForExtension(const std::string& extension) {
  if (extension == "mov" || extension == "qt") return "mov";
  if (extension == "mp4" || extension == "m4v" || extension == "m4a" || extension == "3gp") return "mp4";
  if (extension == "mp3") return "mp3";
  if (extension == "wav") return "wav";
  if (extension == "aif" || extension == "aiff") return "aiff";
  return nullptr;
}

// An unknown length (0) gives 0 rather than a division by zero. 3 of 12 seconds gives 0.25, and an
// end slightly past the total is held at 1.
double Fraction(double done, double total) {
  if (total <= 0) return 0;
  return std::clamp(done / total, 0.0, 1.0);
}

}  // namespace

PresetExportSession::PresetExportSession(std::string source, std::string output, ExportPreset preset)
    : source_(std::move(source)), output_(std::move(output)), preset_(preset) {}

PresetExportSession::~PresetExportSession() {
  // Set before the join, so that a running export stops at its next Report instead of holding the
  // destructor until the whole file is done.
  cancelled_ = true;
  if (thread_.joinable()) {
    // The completion may drop the last reference to the session, which runs this destructor on the
    // export thread. A thread cannot join itself, so it is detached; its function uses no member
    // once the completion returns.
    if (thread_.get_id() == std::this_thread::get_id()) {
      thread_.detach();
    } else {
      thread_.join();
    }
  }
}

Error PresetExportSession::error() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}

void PresetExportSession::ExportAsynchronously(std::function<void()> completion) {
  // Set before the thread starts, or it could overwrite the Exporting that Run stores. The
  // completion runs on the export thread, after Run has stored the error and the final status. A
  // session takes one call: assigning over a thread still joinable ends the program.
  status_ = ExportStatus::Waiting;
  thread_ = std::thread([this, completion = std::move(completion)] {
    Run();
    if (completion) completion();
  });
}

bool PresetExportSession::Export() { return Run(); }

bool PresetExportSession::Report(double progress) {
  // Packets of interleaved tracks come a little out of time order; the share done never goes back.
  progress = std::max(progress, progress_.load());
  progress_ = progress;
  // The handler runs on the exporting thread, before the flag is read, so a cancel made inside it
  // takes effect in this same call. On false the caller has to stop and give up its output.
  if (progressHandler_) progressHandler_(progress);
  return !cancelled_;
}

bool PresetExportSession::Run() {
  status_ = ExportStatus::Exporting;
  Error error;
  bool done = false;
  if (!cancelled_) {
    switch (preset_) {
      case ExportPreset::Passthrough: done = CopyStreams(error); break;
      case ExportPreset::AppleM4A: done = EncodeAudioOnly(error); break;
      case ExportPreset::MediumQuality: done = EncodeMedium(error); break;
    }
  }
  // A cancel wins over whatever the export returned, even success. The encoding paths return false
  // on a cancel without filling in an error, so it is made here.
  if (cancelled_) {
    done = false;
    error = {ErrorCode::Cancelled, "export cancelled"};
  }
  {
    // Stored before the status, so that a caller who sees Failed finds the reason in error().
    std::lock_guard<std::mutex> lock(mutex_);
    error_ = error;
  }
  // A file of unknown length has reported 0 throughout, so the end is set here. The progress
  // handler is not called for it.
  if (done) progress_ = 1.0;
  status_ = done ? ExportStatus::Completed : cancelled_ ? ExportStatus::Cancelled : ExportStatus::Failed;
  return done;
}

// Moves the encoded packets into a new container without decoding them. The copy is written under
// a partial name and put at output_ once it is complete, so a failure midway leaves an earlier
// file there as it was.
bool PresetExportSession::CopyStreams(Error& error) {
  LibAV::InputPtr input = LibAV::OpenInput(source_, &error);
  if (!input) return false;
  const char* muxer = MuxerForExtension(LowerExtension(output_));
  if (!muxer) {
    error = {ErrorCode::InvalidArgument, "no container for \"" + output_ + "\""};
    return false;
  }
  const std::string temporary = Foundation::PartialPathFor(output_);
  AVFormatContext* raw = nullptr;
  int result = avformat_alloc_output_context2(&raw, nullptr, muxer, temporary.c_str());
  OutputPtr output(raw);
  if (result < 0 || !output) {
    error = LibAV::MakeError(ErrorCode::WriteFailed, "cannot make the output", result);
    return false;
  }
  // Output stream index for each input stream, -1 for those left out. Video, data, audio gives {0,
  // -1, 1}.
  std::vector<int> mapping(input->nb_streams, -1);
  int streams = 0;
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    const AVStream* in = input->streams[i];
    const AVMediaType type = in->codecpar->codec_type;
    if (type == AVMEDIA_TYPE_VIDEO ? !LibAV::IsPlayableVideo(in) : type != AVMEDIA_TYPE_AUDIO) continue;
    // The query gives 1 for yes, 0 for no and a negative value for unknown, so an unknown codec is
    // refused too. One unsuitable track fails the whole copy rather than going missing from it.
    if (avformat_query_codec(output->oformat, in->codecpar->codec_id, FF_COMPLIANCE_NORMAL) != 1) {
      error = {ErrorCode::InvalidArgument, std::string("the container cannot carry ") +
                                               avcodec_get_name(in->codecpar->codec_id)};
      return false;
    }
    AVStream* out = avformat_new_stream(output.get(), nullptr);
    if (!out || avcodec_parameters_copy(out->codecpar, in->codecpar) < 0) {
      error = {ErrorCode::WriteFailed, "cannot add a stream"};
      return false;
    }
    // The tag belongs to the source container. Zero lets the muxer choose its own, where a foreign
    // tag can make writing the header fail.
    out->codecpar->codec_tag = 0;
    out->time_base = in->time_base;
    av_dict_copy(&out->metadata, in->metadata, 0);
    // The display matrix holds the rotation; without it, a video stored on its side would no
    // longer be shown upright.
    size_t matrixSize = 0;
    if (const uint8_t* matrix = av_stream_get_side_data(in, AV_PKT_DATA_DISPLAYMATRIX, &matrixSize)) {
      if (uint8_t* copy = av_stream_new_side_data(out, AV_PKT_DATA_DISPLAYMATRIX, matrixSize)) {
        std::copy(matrix, matrix + matrixSize, copy);
      }
    }
    mapping[i] = streams++;
  }
  if (streams == 0) {
    error = {ErrorCode::NotReadable, "no audio or video to copy"};
    return false;
  }
  if ((result = avio_open(&output->pb, temporary.c_str(), AVIO_FLAG_WRITE)) < 0) {
    error = LibAV::MakeError(ErrorCode::WriteFailed, "cannot open \"" + temporary + "\"", result);
    return false;
  }
  // The context is released first, which closes the file, and then the partial file is removed.
  auto fail = [&](const Error& why) {
    output.reset();
    ::unlink(temporary.c_str());
    error = why;
    return false;
  };
  if ((result = avformat_write_header(output.get(), nullptr)) < 0) {
    return fail(LibAV::MakeError(ErrorCode::WriteFailed, "cannot write the header", result));
  }
  // The container's length is in microseconds: 12500000 gives 12.5 seconds. An unknown length is
  // negative and becomes 0.
  const double duration = input->duration > 0 ? input->duration / static_cast<double>(AV_TIME_BASE) : 0;
  LibAV::PacketPtr packet = LibAV::MakePacket();
  for (;;) {
    result = av_read_frame(input.get(), packet.get());
    if (result == AVERROR_EOF) break;
    if (result < 0) return fail(LibAV::MakeError(ErrorCode::DecodeFailed, "cannot read", result));
    const int target = mapping[packet->stream_index];
    if (target < 0) {
      av_packet_unref(packet.get());
      continue;
    }
    // Read before stream_index is changed to the output's numbering below.
    const AVRational from = input->streams[packet->stream_index]->time_base;
    const double at = packet->pts != AV_NOPTS_VALUE ? packet->pts * av_q2d(from) : 0;
    // The muxer may have replaced the suggested time base while writing the header, so the
    // output's is read here. A pts of 45000 at 1/90000 is 0.5 seconds and becomes 300 at 1/600.
    av_packet_rescale_ts(packet.get(), from, output->streams[target]->time_base);
    packet->stream_index = target;
    // The byte position in the source means nothing in the new file.
    packet->pos = -1;
    result = av_interleaved_write_frame(output.get(), packet.get());
    av_packet_unref(packet.get());
    if (result < 0) return fail(LibAV::MakeError(ErrorCode::WriteFailed, "cannot write", result));
    if (!Report(Fraction(at, duration))) return fail({ErrorCode::Cancelled, "export cancelled"});
  }
  if ((result = av_write_trailer(output.get())) < 0) {
    return fail(LibAV::MakeError(ErrorCode::WriteFailed, "cannot finish", result));
  }
  // Closed by hand because the last buffered bytes may fail to be written here, as on a full disk,
  // and the deleter would drop that result.
  if ((result = avio_closep(&output->pb)) < 0)
    return fail(LibAV::MakeError(ErrorCode::WriteFailed, "cannot close the output", result));
  output.reset();
  if (std::string why; !Foundation::MovePartialIntoPlace(temporary, output_, Foundation::Placing::Replace, &why)) {
    // Saved before unlink, which can change errno.
    const int systemError = errno;
    ::unlink(temporary.c_str());
    error = {ErrorCode::WriteFailed, "cannot put the copy at \"" + output_ + "\" (" + why + ")"};
    error.systemError = systemError;
    return false;
  }
  return true;
}

bool PresetExportSession::EncodeAudioOnly(Error& error) {
  std::shared_ptr<const Asset> asset = Asset::Open(source_, &error);
  if (!asset) return false;
  const AssetTrack* track = asset->FirstTrack(MediaType::Audio);
  if (!track) {
    error = {ErrorCode::NoSuchTrack, "no sound to copy"};
    return false;
  }
  AudioOutputSettings settings;
  settings.sampleRate = 44100;
  // Mono stays mono, six channels become two, and a count of 0 is taken as one.
  settings.channelCount = std::clamp(track->channelCount, 1, 2);
  std::unique_ptr<AudioReader> reader = AudioReader::Create(*asset, *track, settings, TimeRange(), &error);
  // Without a reader no writer is created, and error keeps the reader's reason.
  std::unique_ptr<AssetWriter> writer = reader ? AssetWriter::Create(output_, FileType::MPEG4, &error) : nullptr;
  if (!writer) return false;
  AudioEncoderSettings audio;
  audio.channelCount = settings.channelCount;
  if (!writer->AddAudioInput(audio) || !writer->StartWriting()) {
    error = writer->error();
    return false;
  }
  const double duration = asset->Duration().Seconds();
  while (std::optional<AudioBuffer> buffer = reader->CopyNextBuffer()) {
    if (!writer->AppendAudio(*buffer)) {
      error = writer->error();
      return false;
    }
    // The end of the buffer, not its start: 1024 frames at 44100 Hz from 2.0 seconds end at about
    // 2.023.
    const double end = buffer->presentationTime.Seconds() + buffer->frameCount / double(buffer->sampleRate);
    if (!Report(Fraction(end, duration))) {
      writer->CancelWriting();
      return false;
    }
  }
  // The loop above ends in the same way at the end of the sound and on a read error; the status
  // tells them apart, so that a cut-off file is not finished as a good one.
  if (reader->status() == ReaderStatus::Failed) {
    error = reader->error();
    return false;
  }
  if (!writer->FinishWriting()) {
    error = writer->error();
    return false;
  }
  return true;
}

bool PresetExportSession::EncodeMedium(Error& error) {
  std::shared_ptr<const Asset> asset = Asset::Open(source_, &error);
  if (!asset) return false;
  const AssetTrack* video = asset->FirstTrack(MediaType::Video);
  if (!video) return EncodeAudioOnly(error);
  const AssetTrack* sound = asset->FirstTrack(MediaType::Audio);
  // Brings the longer side down to kMediumLongSide and keeps the shape; the 1.0 stops small
  // pictures from being enlarged.
  const double scale = std::min(1.0, kMediumLongSide / double(std::max(video->naturalWidth, video->naturalHeight)));
  VideoEncoderSettings settings;
  // Clearing the lowest bit makes the size even, as H.264 with halved colour planes needs: 405.9
  // becomes 405, then 404. The floor of 16 keeps a very narrow picture from shrinking to nothing.
  settings.width = std::max(16, static_cast<int>(video->naturalWidth * scale) & ~1);
  settings.height = std::max(16, static_cast<int>(video->naturalHeight * scale) & ~1);
  settings.profile = H264Profile::Main;
  // Three bits per pixel for one second, whatever the frame rate: 640 by 360 gives 691200 bits per
  // second. The product is made in 64 bits.
  settings.averageBitRate = int64_t(settings.width) * settings.height * 3;
  settings.expectedFrameRate = video->nominalFrameRate > 0 ? video->nominalFrameRate : 30;
  std::unique_ptr<VideoReader> pictures =
      VideoReader::Create(*asset, *video, {settings.width, settings.height}, TimeRange(), &error);
  if (!pictures) return false;
  std::unique_ptr<AudioReader> samples;
  AudioOutputSettings audioSettings;
  if (sound) {
    audioSettings.sampleRate = 44100;
    audioSettings.channelCount = std::clamp(sound->channelCount, 1, 2);
    samples = AudioReader::Create(*asset, *sound, audioSettings, TimeRange(), &error);
    if (!samples) return false;
  }
  const FileType type = LowerExtension(output_) == "mov" ? FileType::QuickTimeMovie : FileType::MPEG4;
  std::unique_ptr<AssetWriter> writer = AssetWriter::Create(output_, type, &error);
  if (!writer || !writer->AddVideoInput(settings)) {
    if (writer) error = writer->error();
    return false;
  }
  if (samples) {
    AudioEncoderSettings audio;
    audio.channelCount = audioSettings.channelCount;
    if (!writer->AddAudioInput(audio)) {
      error = writer->error();
      return false;
    }
  }
  if (!writer->StartWriting()) {
    error = writer->error();
    return false;
  }
  const double duration = asset->Duration().Seconds();
  double soundAt = 0;
  // With no sound track this starts true, so feedSound returns at once and does not touch the null
  // reader.
  bool soundDone = !samples;
  // Sound is kept up with the pictures so that the writer interleaves them.
  auto feedSound = [&](double until) {
    // soundAt is the end of the sound appended so far and lasts between calls. For a picture at
    // 0.5 with sound up to 0.488, one buffer of 1024 frames at 44100 Hz brings it to about 0.511
    // and the loop stops.
    while (!soundDone && soundAt <= until) {
      std::optional<AudioBuffer> buffer = samples->CopyNextBuffer();
      if (!buffer) {
        soundDone = true;
        break;
      }
      if (!writer->AppendAudio(*buffer)) return false;
      soundAt = buffer->presentationTime.Seconds() + buffer->frameCount / double(buffer->sampleRate);
    }
    return true;
  };
  while (std::shared_ptr<VideoFrame> frame = pictures->CopyNextFrame()) {
    const double at = frame->presentationTime.Seconds();
    if (!writer->AppendVideoFrame(*frame, frame->presentationTime) || !feedSound(at)) {
      error = writer->error();
      return false;
    }
    if (!Report(Fraction(at, duration))) {
      writer->CancelWriting();
      return false;
    }
  }
  if (pictures->status() == ReaderStatus::Failed) {
    error = pictures->error();
    return false;
  }
  // The limit lies beyond the length of a real file, so the sound left after the last picture is
  // written before the file is finished.
  if (!feedSound(1e18) || !writer->FinishWriting()) {
    error = writer->error();
    return false;
  }
  return true;
}

}  // namespace AV
