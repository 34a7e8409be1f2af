// The frame generator's thread: requests in order, one forward-decoding cursor.
#include "Host/AV/FrameGenerator.h"

#include "Host/AV/Orientation.h"
#include "Host/AV/PixelConverter.h"
#include "Host/AV/TrackFrameSource.h"

namespace AV {

// Runs a queue of requests on one worker thread, which alone uses the cursor and converter.
// Callers add to the queue under the mutex and wake the worker; it takes one request at a time and
// calls the handler for each time in turn. A cancel empties the queue and raises a counter that
// the worker compares before each time. Handlers are called with the mutex released, so they may
// queue or cancel more work.
FrameGenerator::FrameGenerator(std::shared_ptr<const Asset> asset) : asset_(std::move(asset)) {
  if (asset_) track_ = asset_->FirstTrack(MediaType::Video);
  // Started last, because the worker reads track_ without a lock.
  thread_ = std::thread([this] { Run(); });
}

FrameGenerator::~FrameGenerator() {
  // Cancelling first leaves the worker at most the picture in hand to finish before the join.
  CancelAllImageGeneration();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void FrameGenerator::SetMaximumSize(int width, int height) {
  maxWidth_ = std::max(width, 0);
  maxHeight_ = std::max(height, 0);
}

void FrameGenerator::GenerateImagesAsynchronously(std::vector<Time> times, Handler handler) {
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(Request{std::move(times), std::move(handler)});
  }
  wake_.notify_all();
}

void FrameGenerator::CancelAllImageGeneration() {
  std::deque<Request> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(requests_);
    // Marks only the request in progress as cancelled: one taken at count 3 stops when the count
    // is 4, while one queued after the cancel is taken at 4 and runs.
    ++cancelGeneration_;
  }
  // The thread finishes the time it is on and reports the rest of its request as cancelled;
  // the requests not begun are reported here.
  for (const Request& r : dropped) {
    for (const Time& t : r.times) r.handler(t, nullptr, Time::Invalid(), Error{ErrorCode::Cancelled, "cancelled"});
  }
}

int64_t FrameGenerator::DecodedFrames() const {
  std::lock_guard lock(mutex_);
  return decoded_;
}

void FrameGenerator::Run() {
  for (;;) {
    Request request;
    uint64_t generation = 0;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !requests_.empty(); });
      // The wait ends on an empty queue only when stopping, so requests still queued are answered
      // before the thread leaves.
      if (requests_.empty()) return;
      request = std::move(requests_.front());
      requests_.pop_front();
      generation = cancelGeneration_;
    }
    for (const Time& time : request.times) {
      bool cancelled;
      {
        std::lock_guard lock(mutex_);
        cancelled = generation != cancelGeneration_;
      }
      if (cancelled) {
        request.handler(time, nullptr, Time::Invalid(), Error{ErrorCode::Cancelled, "cancelled"});
      } else {
        Generate(time, request.handler);
      }
    }
  }
}

void FrameGenerator::Generate(const Time& time, const Handler& handler) {
  Error error;
  if (!track_) {
    handler(time, nullptr, Time::Invalid(), Error{ErrorCode::NoSuchTrack, "the movie has no video track"});
    return;
  }
  if (!time.IsValid()) {
    handler(time, nullptr, Time::Invalid(), Error{ErrorCode::InvalidArgument, "no time given"});
    return;
  }
  if (!cursor_) {
    cursor_ = FileFrameCursor::Open(*asset_, *track_, &error);
    if (!cursor_) {
      handler(time, nullptr, Time::Invalid(), error);
      return;
    }
    converter_ = std::make_unique<PixelConverter>();
  }
  int64_t ticks = 0;
  const AVFrame* frame = cursor_->FrameAt(LibAV::StreamTicks(time, cursor_->TimeBase()), &ticks);
  {
    std::lock_guard lock(mutex_);
    // Copied under the mutex so that DecodedFrames can be called from other threads without
    // touching the cursor.
    decoded_ = cursor_->DecodedFrames();
  }
  if (!frame) {
    // The error is copied out before the reset destroys the cursor that holds it.
    error = cursor_->error() ? cursor_->error() : Error{ErrorCode::DecodeFailed, "no frame could be decoded"};
    cursor_.reset();  // start afresh next time
    handler(time, nullptr, Time::Invalid(), error);
    return;
  }
  QuarterTurn turn;
  bool turned = false;
  int width = 0, height = 0;
  UprightSize(*track_, appliesTransform_, maxWidth_, maxHeight_, turn, turned, width, height);
  std::shared_ptr<VideoFrame> picture = converter_->ToBGRA(frame, width, height);
  if (!picture) {
    handler(time, nullptr, Time::Invalid(), Error{ErrorCode::DecodeFailed, "cannot convert the decoded picture"});
    return;
  }
  if (turned) picture = Turn(*picture, turn);
  // Set after the turn, which may have replaced the picture, and taken from the frame found, not
  // from the time asked.
  picture->presentationTime = LibAV::StreamTime(ticks, cursor_->TimeBase());
  handler(time, picture, picture->presentationTime, Error{});
}

}  // namespace AV
