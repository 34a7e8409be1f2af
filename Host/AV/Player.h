// Plays a composition: a player item (composition, video composition, audio mix) with a status to
// observe, and a player with play, pause, rate, exact seeks, periodic and boundary time observers,
// sound through SDL2's audio out and composed frames handed to a frame sink (the toolkit's GL
// content view). Media time runs on the process clock, so a virtual clock drives it in tests.
// Call the player from the main thread; its timer runs on the main run loop.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Host/AV/AudioMix.h"
#include "Host/AV/Composition.h"
#include "Host/AV/Error.h"
#include "Host/AV/VideoComposition.h"
#include "Host/AV/VideoFrame.h"
#include "Host/Dispatch/Queue.h"
#include "Host/Dispatch/SerialQueue.h"
#include "Host/Dispatch/Timer.h"

namespace AV {

enum class PlayerItemStatus { Unknown = 0, ReadyToPlay = 1, Failed = 2 };

class PlayerItem {
 public:
  PlayerItem(std::shared_ptr<const Composition> composition, VideoComposition videoComposition, AudioMix audioMix);
  // One file with its sound (a preview of a library item): its first video track, shown upright at
  // its display size, and its first audio track, over their own lengths. A file that does not open
  // gives an item that fails with the file's error once a player checks it.
  static std::shared_ptr<PlayerItem> WithFile(const std::string& path);

  const std::shared_ptr<const Composition>& GetComposition() const { return composition_; }
  const VideoComposition& GetVideoComposition() const { return videoComposition_; }
  const AudioMix& GetAudioMix() const { return audioMix_; }
  Time Duration() const { return composition_->Duration(); }

  PlayerItemStatus Status() const { return status_.load(); }
  Error GetError() const;
  // Called on the main queue after each change of the status ("status" observation).
  using StatusObserver = std::function<void(PlayerItemStatus)>;
  void ObserveStatus(StatusObserver observer);

 private:
  friend class Player;
  void SetStatus(PlayerItemStatus status, const Error& error);

  std::shared_ptr<const Composition> composition_;
  VideoComposition videoComposition_;
  AudioMix audioMix_;
  Error loadError_;  // why WithFile could not describe the file
  std::atomic<PlayerItemStatus> status_{PlayerItemStatus::Unknown};
  mutable std::mutex mutex_;
  Error error_;
  std::vector<StatusObserver> observers_;
};

class Player {
 public:
  using FrameSink = std::function<void(std::shared_ptr<const VideoFrame>)>;
  using TimeObserver = std::function<void(const Time&)>;

  // The item is checked (its files opened) on the player's queue; its status then changes.
  explicit Player(std::shared_ptr<PlayerItem> item);
  ~Player();

  const std::shared_ptr<PlayerItem>& Item() const { return item_; }
  // Called on the player's queue with each picture to show.
  void SetFrameSink(FrameSink sink);

  void Play() { SetRate(1.0); }
  void Pause() { SetRate(0.0); }
  void SetRate(double rate);
  double Rate() const { return rate_; }
  Time CurrentTime() const;  // in the composition's frame timescale

  // Exact: the frame on screen at `time` is handed to the sink, then completion(true) runs on
  // the main queue; a seek replaced by a later one completes with false.
  void SeekToTime(const Time& time, std::function<void(bool)> completion = nullptr);

  // Once per `interval` of media time while playing, and once after each seek.
  int AddPeriodicTimeObserver(const Time& interval, Dispatch::Queue& queue, TimeObserver block);
  // Observers on the main queue never run after their removal; on other queues a removal races
  // with a block already queued.
  // Once when playback crosses one of the times.
  int AddBoundaryTimeObserver(std::vector<Time> times, Dispatch::Queue& queue, std::function<void()> block);
  void RemoveTimeObserver(int token);

  // Pictures composed and pictures skipped because composing lagged behind.
  int64_t FramesShown() const;
  int64_t FramesDropped() const { return dropped_.load(); }

 private:
  struct Engine;
  struct Observer {
    int token = 0;
    bool periodic = true;
    double interval = 0;
    int64_t lastIndex = INT64_MIN;
    std::vector<double> times;
    Dispatch::Queue* queue = nullptr;
    TimeObserver periodicBlock;
    std::function<void()> boundaryBlock;
  };
  double MediaSeconds() const;
  // The time whose picture shows for `time`: the first frame before 0, and the last frame (the one
  // on screen just before the end) at the end and beyond, where no clip covers the time.
  Time PictureTime(const Time& time) const;
  void Tick();
  void StartTimer();
  void RequestFrame(double seconds, std::function<void()> then);
  void FireObservers(double from, double to, bool jumped);

  std::shared_ptr<PlayerItem> item_;
  std::shared_ptr<Engine> engine_;
  double rate_ = 0;
  double anchorMedia_ = 0;  // media seconds at anchorHost_
  double anchorHost_ = 0;
  double lastTick_ = 0;     // media seconds at the last tick
  double duration_ = 0;
  int32_t timescale_ = 600;
  std::shared_ptr<Dispatch::Timer> timer_;
  std::vector<Observer> observers_;
  int nextToken_ = 1;
  uint64_t seekGeneration_ = 0;
  std::function<void(bool)> pendingSeek_;
  std::atomic<int64_t> dropped_{0};
  std::shared_ptr<char> life_ = std::make_shared<char>();  // main-queue blocks check the player lives
};

}  // namespace AV
