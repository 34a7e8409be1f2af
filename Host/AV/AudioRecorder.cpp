// Sound recording into CAF through FFmpeg's muxer, levels, the tone player and the session stand-in.
#include "Host/AV/AudioRecorder.h"

#include <SDL.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Host/AV/Asset.h"
#include "Host/AV/AudioReader.h"
#include "Host/AV/LibAVSupport.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Foundation/PartialFiles.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace AV {

namespace {

// Samples travel from an AudioSampleSource's delivery thread into Receive, which gathers levels
// and appends PCM to a temporary CAF file while holding mutex_; UpdateMeters turns the gathered
// sums into the decibels the getters return. Stop ends the source first, then closes the file and
// moves it to its path, or discards it when something failed. Outcomes reach the handlers through
// the main queue, guarded by a weak reference to life_. The tone player runs the other way: it
// decodes a whole file into memory, and SDL's callback pulls from that under the player's own
// mutex.
float Decibels(double level) { return level <= 1e-8 ? -160.0f : static_cast<float>(20.0 * std::log10(level)); }

class CaptureSource final : public AudioSampleSource {
 public:
  ~CaptureSource() override { Stop(); }
  bool Start(int sampleRate, int channelCount, Deliver deliver, Error* error) override {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      LibAV::SetError(error, ErrorCode::NotReadable, std::string("no sound input: ") + SDL_GetError());
      return false;
    }
    // Both members are set before the device opens, because the callback reads them on SDL's audio
    // thread.
    deliver_ = std::move(deliver);
    channels_ = channelCount;
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(channelCount);
    want.samples = 1024;
    want.callback = [](void* user, Uint8* stream, int length) {
      auto* self = static_cast<CaptureSource*>(user);
      // The length is in bytes, two per sample: 2048 bytes of mono make 2048 / (2 * 1) = 1024
      // frames.
      self->deliver_(reinterpret_cast<const int16_t*>(stream), length / (2 * self->channels_));
    };
    want.userdata = this;
    // The 1 asks for a capture device. With no obtained spec and no allowed changes, SDL converts
    // to the requested format, so the callback can rely on 16-bit samples and channels_.
    device_ = SDL_OpenAudioDevice(nullptr, 1, &want, nullptr, 0);
    if (!device_) {
      LibAV::SetError(error, ErrorCode::NotReadable, std::string("cannot open the sound input: ") + SDL_GetError());
      // SDL counts subsystem starts, and Stop does nothing while device_ is 0, so this path has to
      // give its own start back.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    // SDL opens devices paused; samples flow only from here on.
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }
  void Stop() override {
    // A nonzero device_ marks that there is something to release, which lets the destructor call
    // this again after an explicit Stop.
    if (!device_) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
  }

 private:
  Deliver deliver_;
  int channels_ = 1;
  SDL_AudioDeviceID device_ = 0;
};

}  // namespace

std::unique_ptr<AudioSampleSource> MakeCaptureSource() { return std::make_unique<CaptureSource>(); }

// The CAF file: 16-bit little-endian PCM packets as they come, written under a temporary name
// beside the take and put at the take's path only when it was closed whole.
struct AudioRecorder::File {
  AVFormatContext* output = nullptr;
  AVStream* stream = nullptr;
  std::string temporaryPath;
  int64_t written = 0;
  bool headerWritten = false;

  // Covers a file dropped half-way, including one whose Open returned early. After a good Close
  // and Place both calls find nothing left to do.
  ~File() {
    Close(false);
    Discard();
  }
  bool Open(const std::string& path, const AudioRecorderSettings& settings, Error* error) {
    temporaryPath = Foundation::PartialPathFor(path);
    int result = avformat_alloc_output_context2(&output, nullptr, "caf", nullptr);
    if (result < 0 || !output) {
      if (error) *error = LibAV::MakeError(ErrorCode::WriteFailed, "cannot make a CAF file", result);
      return false;
    }
    stream = avformat_new_stream(output, nullptr);
    if (!stream) {
      if (error) *error = LibAV::MakeError(ErrorCode::WriteFailed, "cannot make a CAF file", AVERROR(ENOMEM));
      return false;
    }
    stream->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
    stream->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
    stream->codecpar->sample_rate = settings.sampleRate;
    av_channel_layout_default(&stream->codecpar->ch_layout, settings.channelCount);
    stream->codecpar->bits_per_coded_sample = 16;
    stream->codecpar->block_align = 2 * settings.channelCount;
    // One tick is one frame, so Write can use its running frame count as the timestamp.
    stream->time_base = AVRational{1, settings.sampleRate};
    AVDictionary* ioOptions = nullptr;
    av_dict_set(&ioOptions, "protocol_whitelist", "file", 0);
    // The explicit prefix keeps FFmpeg from reading a colon in the path as the end of a protocol
    // name.
    std::string url = "file:" + temporaryPath;
    result = avio_open2(&output->pb, url.c_str(), AVIO_FLAG_WRITE, nullptr, &ioOptions);
    av_dict_free(&ioOptions);
    if (result >= 0) result = avformat_write_header(output, nullptr);
    if (result < 0) {
      if (error) *error = LibAV::MakeError(ErrorCode::WriteFailed, "cannot write \"" + path + "\"", result);
      Close(false);
      Discard();
      return false;
    }
    headerWritten = true;
    return true;
  }
  // Copies the samples into a packet that owns its data, as the source's buffer belongs to the
  // caller. Timestamps are the frames written so far: after two buffers of 1024 the third starts
  // at 2048.
  bool Write(const int16_t* samples, int frames, int channels) {
    LibAV::PacketPtr packet = LibAV::MakePacket();
    if (av_new_packet(packet.get(), frames * channels * 2) < 0) return false;
    std::memcpy(packet->data, samples, static_cast<size_t>(frames) * channels * 2);  // the machine is little-endian
    packet->pts = packet->dts = written;
    packet->duration = frames;
    packet->stream_index = 0;
    written += frames;
    return av_write_frame(output, packet.get()) >= 0;
  }
  // True when everything reached the file.
  bool Close(bool finish) {
    // Nothing open counts as success, so a repeated call does no harm.
    if (!output) return true;
    bool ok = headerWritten;
    // FFmpeg allows a trailer only after a successful header, hence the flag. With finish false
    // the file is merely released, since it is about to be discarded.
    if (headerWritten && finish) ok = av_write_trailer(output) >= 0;
    if (output->pb) {
      // Output is buffered, so a failed write may show only in the context's error field or when
      // the close flushes the rest; both count against the take.
      if (output->pb->error < 0) ok = false;
      if (avio_closep(&output->pb) < 0) ok = false;
    }
    avformat_free_context(output);
    output = nullptr;
    return ok;
  }
  // Puts the closed file at the take's path (replacing one there).
  bool Place(const std::string& path) {
    if (temporaryPath.empty()) return false;
    // On failure temporaryPath is kept, so that Discard can still remove the file. On success it
    // is cleared, and Discard then leaves the placed take alone.
    if (!Foundation::MovePartialIntoPlace(temporaryPath, path, Foundation::Placing::Replace)) return false;
    temporaryPath.clear();
    return true;
  }
  void Discard() {
    if (temporaryPath.empty()) return;
    std::remove(temporaryPath.c_str());
    temporaryPath.clear();
  }
};

AudioRecorder::AudioRecorder(std::string path, AudioRecorderSettings settings,
                             std::unique_ptr<AudioSampleSource> source)
    : path_(std::move(path)), settings_(settings), source_(std::move(source)) {
  if (!source_) source_ = MakeCaptureSource();
  int channels = std::max(1, settings_.channelCount);
  sumSquares_.assign(channels, 0);
  peaks_.assign(channels, 0);
  average_.assign(channels, -160);
  peak_.assign(channels, -160);
}

AudioRecorder::~AudioRecorder() {
  // No finished callback is wanted from a recorder that is going away. Callbacks already queued
  // check life_, which expires with the members.
  finished_ = nullptr;
  Stop();
}

bool AudioRecorder::PrepareToRecord(Error* error) {
  // A file that is already prepared is kept, so calling this before Record does not open a second
  // one.
  if (settings_.meteringOnly || file_) return true;
  auto file = std::make_unique<File>();
  if (!file->Open(path_, settings_, error)) return false;
  file_ = std::move(file);
  return true;
}

bool AudioRecorder::Record(Error* error) {
  if (recording_) return true;
  if (!PrepareToRecord(error)) return false;
  // Set before the source starts, because samples may arrive before Start returns and Receive
  // drops them while this is false.
  recording_ = true;
  if (!source_->Start(settings_.sampleRate, settings_.channelCount,
                      [this](const int16_t* s, int frames) { Receive(s, frames); }, error)) {
    recording_ = false;
    return false;
  }
  return true;
}

void AudioRecorder::Receive(const int16_t* samples, int frames) {
  if (!recording_ || frames <= 0) return;
  int channels = settings_.channelCount;
  std::lock_guard lock(mutex_);
  if (metering_) {
    for (int i = 0; i < frames; ++i) {
      for (int c = 0; c < channels; ++c) {
        // Scales to -1..1: a sample of -32768 gives -1.0, whose magnitude is the full-scale peak
        // of 1.0.
        double v = samples[i * channels + c] / 32768.0;
        sumSquares_[c] += v * v;
        peaks_[c] = std::max(peaks_[c], std::fabs(v));
      }
    }
    meterFrames_ += frames;
  }
  frames_ += frames;
  // After the first failed write nothing more is written and no second error is posted, though
  // levels and the frame count go on.
  if (file_ && !failed_ && !file_->Write(samples, frames, channels)) {
    failed_ = true;
    // This runs on the source's thread, so the handler is copied and posted to the main queue,
    // where the weak pointer tells whether the recorder still exists.
    std::weak_ptr<char> alive = life_;
    auto handler = encodeError_;
    Error error{ErrorCode::WriteFailed, "cannot write the recording to \"" + path_ + "\""};
    Dispatch::MainQueue().Async([alive, handler, error] {
      if (!alive.expired() && handler) handler(error);
    });
  }
}

// The average is the root of the mean square. A steady 16384 gives 0.5, so average and peak both
// read 20 * log10(0.5), about -6 dB. The sums are then cleared, and a call with no new samples
// reads -160.
void AudioRecorder::UpdateMeters() {
  std::lock_guard lock(mutex_);
  for (size_t c = 0; c < average_.size(); ++c) {
    average_[c] = meterFrames_ > 0 ? Decibels(std::sqrt(sumSquares_[c] / static_cast<double>(meterFrames_))) : -160.0f;
    peak_[c] = Decibels(peaks_[c]);
    sumSquares_[c] = 0;
    peaks_[c] = 0;
  }
  meterFrames_ = 0;
}

float AudioRecorder::AveragePowerForChannel(int channel) const {
  std::lock_guard lock(mutex_);
  return channel >= 0 && channel < static_cast<int>(average_.size()) ? average_[channel] : -160.0f;
}

float AudioRecorder::PeakPowerForChannel(int channel) const {
  std::lock_guard lock(mutex_);
  return channel >= 0 && channel < static_cast<int>(peak_.size()) ? peak_[channel] : -160.0f;
}

double AudioRecorder::CurrentTime() const { return static_cast<double>(frames_.load()) / settings_.sampleRate; }

void AudioRecorder::Stop() {
  bool was = recording_.exchange(false);
  // The source is stopped before mutex_ is taken: its last callback may be waiting for that mutex
  // in Receive, and closing the device under the lock could then block for good.
  if (was) source_->Stop();
  bool ok = true;
  bool reportError = false;
  {
    std::lock_guard lock(mutex_);
    if (file_) {
      // A take that did not reach its file whole is removed, never left at the path.
      bool closed = file_->Close(true);
      ok = closed && !failed_ && file_->Place(path_);
      if (!ok) file_->Discard();
      // Receive has already reported a failed write; only a failure found while closing or placing
      // is reported here.
      reportError = !ok && !failed_;
      failed_ = failed_ || !ok;
      file_.reset();
    } else if (!was) {
      return;
    }
  }
  std::weak_ptr<char> alive = life_;
  if (reportError) {
    auto handler = encodeError_;
    Error error{ErrorCode::WriteFailed, "cannot write the recording to \"" + path_ + "\""};
    Dispatch::MainQueue().Async([alive, handler, error] {
      if (!alive.expired() && handler) handler(error);
    });
  }
  auto handler = finished_;
  Dispatch::MainQueue().Async([alive, handler, ok] {
    if (!alive.expired() && handler) handler(ok);
  });
}

bool AudioRecorder::DeleteRecording() {
  if (recording_ || settings_.meteringOnly) return false;
  return std::remove(path_.c_str()) == 0;
}

// The tone player.

std::unique_ptr<AudioPlayer> AudioPlayer::Open(const std::string& path, Error* error) {
  auto asset = Asset::Open(path, error);
  if (!asset) return nullptr;
  const AssetTrack* track = asset->FirstTrack(MediaType::Audio);
  if (!track) {
    LibAV::SetError(error, ErrorCode::NoSuchTrack, "no sound in \"" + path + "\"");
    return nullptr;
  }
  auto reader = AudioReader::Create(*asset, *track, {SampleFormat::Float32, 44100, 2}, {}, error);
  if (!reader) return nullptr;
  std::unique_ptr<AudioPlayer> player(new AudioPlayer());
  while (auto buffer = reader->CopyNextBuffer()) {
    auto s = buffer->FloatSamples();
    player->samples_.insert(player->samples_.end(), s.begin(), s.end());
  }
  // The loop ends in the same way at the end of the sound and on failure; the status tells them
  // apart, so a partly decoded tone is not returned.
  if (reader->status() == ReaderStatus::Failed) {
    if (error) *error = reader->error();
    return nullptr;
  }
  // The device opens only after samples_ is complete, since Fill reads it from SDL's thread.
  // Failing to get an output does not fail Open: device_ stays 0 and the destructor skips the SDL
  // calls.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioPlayer::Fill;
    want.userdata = player.get();
    player->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (player->device_) SDL_PauseAudioDevice(player->device_, 0);
    else SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  return player;
}

AudioPlayer::~AudioPlayer() {
  if (device_) {
    // Closing the device ends the callbacks before the samples and mutex they use are destroyed.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void AudioPlayer::Fill(void* user, uint8_t* stream, int length) {
  auto* self = static_cast<AudioPlayer*>(user);
  std::lock_guard lock(self->mutex_);
  size_t want = static_cast<size_t>(length) / sizeof(float);
  // Position never passes the end, so the subtraction cannot wrap. With 2048 floats wanted and 500
  // left, 500 are copied, 1548 are zeroed and playing_ turns false below.
  size_t have = self->playing_ ? std::min(want, self->samples_.size() - self->position_) : 0;
  std::memcpy(stream, self->samples_.data() + self->position_, have * sizeof(float));
  // SDL expects the whole buffer to be filled, so the device plays silence when stopped or past
  // the end.
  std::memset(stream + have * sizeof(float), 0, (want - have) * sizeof(float));
  self->position_ += have;
  if (self->position_ >= self->samples_.size()) self->playing_ = false;
}

void AudioPlayer::Play() {
  std::lock_guard lock(mutex_);
  position_ = 0;
  // An empty sound never counts as playing, although the call is still counted.
  playing_ = !samples_.empty();
  ++plays_;
}

void AudioPlayer::Stop() {
  std::lock_guard lock(mutex_);
  playing_ = false;
}

bool AudioPlayer::IsPlaying() const {
  std::lock_guard lock(mutex_);
  return playing_;
}

// Two floats make one frame: 88200 samples last 1.0 second. No lock is needed, as samples_ does
// not change after Open.
double AudioPlayer::Duration() const { return static_cast<double>(samples_.size() / 2) / 44100.0; }

AudioSession& AudioSession::Shared() {
  static AudioSession session;
  return session;
}

bool AudioSession::SetCategory(const std::string& category, uint32_t options) {
  category_ = category;
  options_ = options;
  return true;
}

bool AudioSession::SetMode(const std::string& mode) {
  mode_ = mode;
  return true;
}

bool AudioSession::SetActive(bool) { return true; }

}  // namespace AV
