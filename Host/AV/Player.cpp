// The player: a clock from the process clock, a tick on the main run loop for observers and
// pictures, composing on the player's queue, sound pulled by SDL2's audio thread.
#include "Host/AV/Player.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <optional>

#include "Host/AV/Asset.h"
#include "Host/AV/AudioMixer.h"
#include "Host/AV/VideoCompositor.h"
#include "Host/Dispatch/Clock.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Dispatch/RunLoop.h"

namespace AV {

PlayerItem::PlayerItem(std::shared_ptr<const Composition> composition, VideoComposition videoComposition,
                       AudioMix audioMix)
    : composition_(std::move(composition)),
      videoComposition_(std::move(videoComposition)),
      audioMix_(std::move(audioMix)) {}

std::shared_ptr<PlayerItem> PlayerItem::WithFile(const std::string& path) {
  using namespace Graphics;
  auto composition = std::make_shared<Composition>();
  VideoComposition video;
  Error error;
  std::shared_ptr<const Asset> asset = Asset::Open(path, &error);
  if (!asset) {
    auto item = std::make_shared<PlayerItem>(composition, video, AudioMix{});
    item->loadError_ = error;
    return item;
  }
  auto addTrack = [&](const AssetTrack& source) {
    std::shared_ptr<CompositionTrack> track = composition->AddMutableTrack(source.mediaType, source.trackID);
    track->SetNaturalTimeScale(source.naturalTimeScale);
    const TimeRange range = source.timeRange;
    const TimeRange target{Time::Zero(range.start.timescale), range.duration};
    track->SetSegments({{path, source.trackID, range, target}});
    return std::make_pair(track, target);
  };
  if (const AssetTrack* picture = asset->FirstTrack(MediaType::Video)) {
    auto [track, target] = addTrack(*picture);
    // The stored picture widened by its pixel aspect, turned upright, moved back into view.
    const double width = picture->naturalWidth, height = picture->naturalHeight;
    AffineTransform place = TransformConcat(
        TransformMakeScale(width > 0 ? picture->PresentationWidth() / width : 1, 1), picture->preferredTransform);
    const Rect shown = TransformApplyToRect(place, Rect{0, 0, width, height});
    place = TransformConcat(place, TransformMakeTranslation(-shown.origin.x, -shown.origin.y));
    video.renderSize = Size{std::round(shown.size.width), std::round(shown.size.height)};
    composition->SetNaturalSize(video.renderSize);
    if (picture->nominalFrameRate > 0) video.frameDuration = Time::FromSeconds(1.0 / picture->nominalFrameRate, 600);
    VideoCompositionInstruction instruction;
    instruction.timeRange = target;
    instruction.layerInstructions.emplace_back(track->TrackID());
    instruction.layerInstructions.back().SetTransformAtTime(place, Time::Zero());
    video.instructions.push_back(std::move(instruction));
  }
  if (const AssetTrack* sound = asset->FirstTrack(MediaType::Audio)) addTrack(*sound);
  return std::make_shared<PlayerItem>(composition, video, AudioMix{});
}

Error PlayerItem::GetError() const {
  std::lock_guard lock(mutex_);
  return error_;
}

void PlayerItem::ObserveStatus(StatusObserver observer) {
  std::lock_guard lock(mutex_);
  observers_.push_back(std::move(observer));
}

void PlayerItem::SetStatus(PlayerItemStatus status, const Error& error) {
  std::vector<StatusObserver> observers;
  {
    std::lock_guard lock(mutex_);
    error_ = error;
    status_ = status;
    observers = observers_;
  }
  Dispatch::MainQueue().Async([observers, status] {
    for (const auto& o : observers) o(status);
  });
}

// What runs off the main thread: composing on the player's queue, mixing on SDL's audio thread.
struct Player::Engine {
  Dispatch::SerialQueue queue{"av.player"};
  std::unique_ptr<VideoCompositor> compositor;
  std::mutex sinkMutex;
  FrameSink sink;
  std::atomic<bool> busy{false};
  // Counted here, not in the player: a picture may reach the sink after the player is gone.
  std::atomic<int64_t> shown{0};

  std::mutex audioMutex;
  std::unique_ptr<AudioMixer> mixer;
  bool audioPlaying = false;
  SDL_AudioDeviceID device = 0;

  // The sound clock: where the mix stood when the device last took a buffer, and when. The
  // device plays that buffer from then on, so the samples it has played are known to within it.
  mutable std::mutex clockMutex;
  bool soundClockValid = false;
  int64_t bufferStart = 0;  // mixer sample at the start of the last buffer handed out
  int bufferFrames = 0;
  double bufferHost = 0;    // process clock when it was handed out

  static void FillAudio(void* user, Uint8* stream, int length) {
    auto* engine = static_cast<Engine*>(user);
    std::lock_guard lock(engine->audioMutex);
    int frames = length / static_cast<int>(sizeof(float) * AudioMixer::kChannelCount);
    const int64_t start = engine->mixer ? engine->mixer->Position() : 0;
    const bool mixed = engine->audioPlaying && engine->mixer &&
                       engine->mixer->Read(reinterpret_cast<float*>(stream), frames);
    if (!mixed) std::memset(stream, 0, static_cast<size_t>(length));
    std::lock_guard clock(engine->clockMutex);
    // Past the end of the mix, or on virtual time, the process clock leads.
    engine->soundClockValid = mixed && start < engine->mixer->Length() && !Dispatch::VirtualClock::IsActive();
    engine->bufferStart = start;
    engine->bufferFrames = frames;
    engine->bufferHost = Dispatch::Now();
  }

  // Called with audioMutex held, whenever the mixer moves or stops: the next buffer tells anew.
  void ResetSoundClock() {
    std::lock_guard clock(clockMutex);
    soundClockValid = false;
  }

  // The media seconds the device has played by now, when the sound leads the pictures.
  std::optional<double> SoundSeconds() const {
    std::lock_guard clock(clockMutex);
    if (!soundClockValid) return std::nullopt;
    const double played = std::clamp((Dispatch::Now() - bufferHost) * AudioMixer::kSampleRate, 0.0,
                                     static_cast<double>(bufferFrames));
    return (static_cast<double>(bufferStart) + played) / AudioMixer::kSampleRate;
  }

  // SDL's audio subsystem is not safe to start, open, close or quit from two threads at once,
  // and each player opens its device on its own queue.
  static std::mutex& SubsystemMutex() {
    static std::mutex* mutex = new std::mutex();
    return *mutex;
  }

  void OpenAudio() {
    std::lock_guard subsystem(SubsystemMutex());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;  // no sound out: the pictures still play
    SDL_AudioSpec want{};
    want.freq = AudioMixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixer::kChannelCount;
    want.samples = 1024;
    want.callback = &Engine::FillAudio;
    want.userdata = this;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device) SDL_PauseAudioDevice(device, 0);
    else SDL_QuitSubSystem(SDL_INIT_AUDIO);  // the destructor quits only for an open device
  }

  ~Engine() {
    if (device) {
      std::lock_guard subsystem(SubsystemMutex());
      SDL_CloseAudioDevice(device);
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
};

Player::Player(std::shared_ptr<PlayerItem> item) : item_(std::move(item)), engine_(std::make_shared<Engine>()) {
  duration_ = item_->Duration().Seconds();
  const Time& frame = item_->GetVideoComposition().frameDuration;
  timescale_ = frame.IsValid() ? frame.timescale : 600;
  std::shared_ptr<Engine> engine = engine_;
  std::shared_ptr<PlayerItem> playerItem = item_;
  engine->queue.Async([engine, playerItem] {
    // Every file the item plays must open.
    if (playerItem->loadError_) {
      playerItem->SetStatus(PlayerItemStatus::Failed, playerItem->loadError_);
      return;
    }
    Error error;
    for (const auto& track : playerItem->GetComposition()->Tracks()) {
      for (const auto& segment : track->Segments()) {
        if (segment.IsEmpty()) continue;
        auto asset = Asset::Open(segment.path, &error);
        if (!asset) {
          playerItem->SetStatus(PlayerItemStatus::Failed, error);
          return;
        }
      }
    }
    engine->compositor = std::make_unique<VideoCompositor>(playerItem->GetComposition(),
                                                           playerItem->GetVideoComposition());
    engine->compositor->SetHoldsLastGoodFrame(true);
    {
      std::lock_guard lock(engine->audioMutex);
      engine->mixer = std::make_unique<AudioMixer>(playerItem->GetComposition(), playerItem->GetAudioMix());
    }
    engine->OpenAudio();
    // SDL keeps per-thread state (its error text) that it frees only on its own threads.
    SDL_TLSCleanup();
    playerItem->SetStatus(PlayerItemStatus::ReadyToPlay, Error{});
  });
}

Player::~Player() {
  if (timer_) timer_->Invalidate();
  std::lock_guard lock(engine_->sinkMutex);
  engine_->sink = nullptr;
}

int64_t Player::FramesShown() const { return engine_->shown.load(); }

void Player::SetFrameSink(FrameSink sink) {
  std::lock_guard lock(engine_->sinkMutex);
  engine_->sink = std::move(sink);
}

double Player::MediaSeconds() const {
  // While the sound plays, the device's played position is the clock: the pictures follow it.
  if (rate_ == 1.0) {
    if (std::optional<double> sound = engine_->SoundSeconds()) return std::clamp(*sound, 0.0, duration_);
  }
  double t = anchorMedia_ + (Dispatch::Now() - anchorHost_) * rate_;
  return std::clamp(t, 0.0, duration_);
}

Time Player::CurrentTime() const { return Time::FromSeconds(MediaSeconds(), timescale_); }

Time Player::PictureTime(const Time& time) const {
  const Time duration = item_->Duration();
  if (!time.IsValid() || time < Time::Zero()) return Time::Zero(timescale_);
  if (time < duration) return time;
  // The end shows the last frame the item holds: the one on the frame grid before the end. A time
  // just short of the end would be taken to the nearest tick of the source and could land on the
  // frame after a clip's out-point.
  const Time& step = item_->GetVideoComposition().frameDuration;
  Time last = Subtract(duration, Time(1, 90000));
  if (step.IsValid() && step.value > 0 && duration.timescale > 0) {
    // The last whole step that starts before the duration: ceil(duration / step) - 1 steps.
    const __int128 num = static_cast<__int128>(duration.value) * step.timescale;
    const __int128 den = static_cast<__int128>(duration.timescale) * step.value;
    if (num > 0) last = Time(static_cast<int64_t>((num - 1) / den) * step.value, step.timescale);
  }
  return last < Time::Zero() ? Time::Zero(timescale_) : last;
}

void Player::SetRate(double rate) {
  if (rate == rate_) return;
  anchorMedia_ = MediaSeconds();
  anchorHost_ = Dispatch::Now();
  if (rate > 0 && anchorMedia_ >= duration_) anchorMedia_ = 0;  // playing from the end starts over
  rate_ = rate;
  lastTick_ = anchorMedia_;
  {
    std::lock_guard lock(engine_->audioMutex);
    if (engine_->mixer) engine_->mixer->Seek(std::llround(anchorMedia_ * AudioMixer::kSampleRate));
    engine_->audioPlaying = rate == 1.0;
    engine_->ResetSoundClock();
  }
  if (rate_ != 0) {
    StartTimer();
  } else if (timer_) {
    timer_->Invalidate();
    timer_.reset();
  }
}

void Player::StartTimer() {
  if (timer_) return;
  double step = item_->GetVideoComposition().frameDuration.Seconds();
  if (step <= 0) step = 1.0 / 30;
  for (const Observer& o : observers_) {
    if (o.periodic) step = std::min(step, o.interval);
  }
  // Half a step: each frame and each observer interval is met at least once.
  timer_ = Dispatch::RunLoop::Main().ScheduleTimer(step / 2 / std::max(std::fabs(rate_), 1e-3), true,
                                                    [this](Dispatch::Timer&) { Tick(); });
}

void Player::Tick() {
  // Never back: the sound clock may take over a little behind the process clock.
  double now = std::max(MediaSeconds(), lastTick_);
  // The process clock goes on from here should the sound stop leading (the end of the mix).
  anchorMedia_ = now;
  anchorHost_ = Dispatch::Now();
  double from = lastTick_;
  lastTick_ = now;
  FireObservers(from, now, false);
  RequestFrame(now, nullptr);
  if (rate_ > 0 && now >= duration_) Pause();  // the end pauses
}

void Player::FireObservers(double from, double to, bool jumped) {
  // A block still queued when its observer is removed or the player is gone does not run.
  std::weak_ptr<char> alive = life_;
  Player* self = this;
  auto registered = [alive, self](int token) {
    if (alive.expired()) return false;
    for (const Observer& o : self->observers_) {
      if (o.token == token) return true;
    }
    return false;
  };
  for (Observer& o : observers_) {
    int token = o.token;
    if (o.periodic) {
      int64_t index = static_cast<int64_t>(std::floor(to / o.interval + 1e-9));
      if (jumped || index != o.lastIndex) {
        o.lastIndex = index;
        auto block = o.periodicBlock;
        Time t = Time::FromSeconds(to, timescale_);
        o.queue->Async([block, t, registered, token] {
          if (registered(token)) block(t);
        });
      }
    } else if (!jumped) {
      for (double b : o.times) {
        if (from < b && b <= to) {
          auto block = o.boundaryBlock;
          o.queue->Async([block, registered, token] {
            if (registered(token)) block();
          });
        }
      }
    }
  }
}

void Player::RequestFrame(double seconds, std::function<void()> then) {
  std::shared_ptr<Engine> engine = engine_;
  bool expected = false;
  if (!then && !engine->busy.compare_exchange_strong(expected, true)) {
    ++dropped_;  // the last picture is still being composed
    return;
  }
  if (then) engine->busy = true;
  Time time = Time::FromSeconds(seconds, timescale_);
  // Frames on the composition's frame grid.
  const Time& step = item_->GetVideoComposition().frameDuration;
  if (step.IsValid() && step.value > 0) {
    Time grid = time.ConvertScale(step.timescale);
    time = Time(grid.value / step.value * step.value, step.timescale);
  }
  time = PictureTime(time);
  engine->queue.Async([engine, time, then] {
    std::shared_ptr<VideoFrame> copy;
    if (engine->compositor) {
      if (std::shared_ptr<VideoFrame> frame = engine->compositor->Compose(time)) {
        // The compositor reuses its picture: the sink gets its own copy.
        copy = std::make_shared<VideoFrame>(frame->Width(), frame->Height(), false);
        std::memcpy(copy->Data(), frame->Data(), frame->DataSize());
        copy->presentationTime = frame->presentationTime;
        copy->duration = frame->duration;
      }
    }
    // Composing is done: a tick that comes while the sink takes the picture is not skipped.
    engine->busy = false;
    if (copy) {
      std::lock_guard lock(engine->sinkMutex);
      if (engine->sink) engine->sink(copy);
      ++engine->shown;
    }
    if (then) Dispatch::MainQueue().Async(then);
  });
}

void Player::SeekToTime(const Time& time, std::function<void(bool)> completion) {
  if (pendingSeek_) {
    auto replaced = std::move(pendingSeek_);
    Dispatch::MainQueue().Async([replaced] { replaced(false); });
  }
  pendingSeek_ = std::move(completion);
  double seconds = std::clamp(time.Seconds(), 0.0, duration_);
  anchorMedia_ = seconds;
  anchorHost_ = Dispatch::Now();
  lastTick_ = seconds;
  {
    std::lock_guard lock(engine_->audioMutex);
    if (engine_->mixer) engine_->mixer->Seek(std::llround(seconds * AudioMixer::kSampleRate));
    engine_->ResetSoundClock();
  }
  uint64_t generation = ++seekGeneration_;
  // The exact picture is composed with the requested time itself, not the frame grid.
  std::shared_ptr<Engine> engine = engine_;
  const Time exact = PictureTime(time);
  // The picture carries the time the player moved to.
  const Time position = !time.IsValid() || time < Time::Zero() ? Time::Zero(timescale_)
                        : time > item_->Duration()              ? item_->Duration()
                                                                : time;
  engine->busy = true;
  std::weak_ptr<char> alive = life_;
  Player* self = this;
  engine->queue.Async([engine, exact, position, generation, alive, self] {
    if (engine->compositor) {
      std::shared_ptr<VideoFrame> frame = engine->compositor->Compose(exact);
      if (frame) {
        auto copy = std::make_shared<VideoFrame>(frame->Width(), frame->Height(), false);
        std::memcpy(copy->Data(), frame->Data(), frame->DataSize());
        copy->presentationTime = position;
        std::lock_guard lock(engine->sinkMutex);
        if (engine->sink) engine->sink(copy);
        ++engine->shown;
      }
    }
    engine->busy = false;
    Dispatch::MainQueue().Async([alive, self, generation] {
      // The player may be gone; its engine tells.
      if (alive.expired() || self->seekGeneration_ != generation || !self->pendingSeek_) return;
      auto done = std::move(self->pendingSeek_);
      self->pendingSeek_ = nullptr;
      self->FireObservers(self->lastTick_, self->lastTick_, true);
      done(true);
    });
  });
}

int Player::AddPeriodicTimeObserver(const Time& interval, Dispatch::Queue& queue, TimeObserver block) {
  Observer o;
  o.token = nextToken_++;
  o.interval = interval.Seconds() > 0 ? interval.Seconds() : 1.0 / 30;
  o.lastIndex = static_cast<int64_t>(std::floor(MediaSeconds() / o.interval + 1e-9));
  o.queue = &queue;
  o.periodicBlock = std::move(block);
  observers_.push_back(std::move(o));
  if (timer_) {  // a finer interval needs a finer tick
    timer_->Invalidate();
    timer_.reset();
    StartTimer();
  }
  return observers_.back().token;
}

int Player::AddBoundaryTimeObserver(std::vector<Time> times, Dispatch::Queue& queue, std::function<void()> block) {
  Observer o;
  o.token = nextToken_++;
  o.periodic = false;
  for (const Time& t : times) o.times.push_back(t.Seconds());
  o.queue = &queue;
  o.boundaryBlock = std::move(block);
  observers_.push_back(std::move(o));
  return observers_.back().token;
}

void Player::RemoveTimeObserver(int token) {
  observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                  [token](const Observer& o) { return o.token == token; }),
                   observers_.end());
}

}  // namespace AV
