// The source provider: high before low, equal requests replaced, and every accepted request
// answered exactly once, with an error when cancelled, cleared or unsupported.
#include <algorithm>
#include <future>
#include <map>
#include <mutex>

#include "Components/ObjectModels/RenderPipeline/SourceProvider.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Graphics/ImageCodec.h"
#include "tests/Components/ObjectModels/RenderPipeline/RenderModelFixture.h"

namespace RenderModelTest {
namespace {

using RenderModel::pjError;
using RenderModel::pjSuccess;
using RenderModel::ppHigh;
using RenderModel::ppLow;
using TimelineModel::Time;

// Written by the callback on the source queue and read by the test's thread, hence the mutex. Both
// vectors grow by one entry per answer. The tests read onSourceQueue without the lock, which holds
// only after Drain.
struct Log {
  std::mutex mutex;
  std::vector<std::pair<int64_t, RenderModel::ProviderJobResult>> answers;  // requested time, result
  std::vector<bool> onSourceQueue;
};
// The log of the running test, through which the plain callback function reaches the fixture. It
// is set from SetUp to TearDown, and Record does not check it for null.
Log* g_log = nullptr;

void Record(std::shared_ptr<TimelineModel::IMedia>, Time requested, std::shared_ptr<Orsa::IBuffer>,
            RenderModel::ProviderJobResult result, void*, Time) {
  std::lock_guard<std::mutex> hold(g_log->mutex);
  g_log->answers.emplace_back(requested.value, result);
  g_log->onSourceQueue.push_back(RenderModel::GetSourceQueue().IsCurrent());
}

class SourceProviderTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    g_log = &log_;
  }
  // Drains first, because a callback arriving after the pointer is cleared would dereference null.
  // A test that calls Hold must have called Release by now, or this waits forever.
  void TearDown() override {
    Drain();
    g_log = nullptr;
  }
  // Holds the source queue until Release, so requests pile up in the lists.
  void Hold() {
    // The future is shared so that the lambda can be copied. The promise gives out its future only
    // once, so a test can hold the queue a single time.
    RenderModel::GetSourceQueue().Async([future = gate_.get_future().share()] { future.wait(); });
  }
  void Release() { gate_.set_value(); }
  // Waits (on a worker queue, never the main queue) until every queued task ran.
  void Drain() { RenderModel::GetSourceQueue().Sync([] {}); }
  // Expects the request to be accepted, even for media the provider cannot serve: such a failure
  // has to come through the callback, not the return value.
  void Submit(const std::shared_ptr<TimelineModel::IMedia>& media, int64_t ticks, RenderModel::ProviderPriority priority,
              std::shared_ptr<Orsa::IBuffer> buffer = nullptr) {
    if (!buffer) buffer = std::make_shared<MemoryBuffer>(32, 24);
    EXPECT_TRUE(provider_.SubmitRequest(media, Time(ticks, 600), buffer, false, false, priority, Record, nullptr, kMode));
  }
  // Returns a copy made under the lock, so a test can compare it while the source queue goes on
  // answering.
  std::vector<std::pair<int64_t, RenderModel::ProviderJobResult>> Answers() {
    std::lock_guard<std::mutex> hold(log_.mutex);
    return log_.answers;
  }

  Log log_;
  std::promise<void> gate_;
  // Declared last and so destroyed first, while the log and the gate still exist.
  RenderModel::SourceProvider provider_{nullptr};
};

TEST_F(SourceProviderTest, HighIsServedBeforeLowEachInOrder) {
  auto media = Movie("order.mp4");
  // Without the hold the queue could serve the first low request before the high ones arrive, and
  // neither the counts nor the order would be certain.
  Hold();
  Submit(media, 20, ppLow);
  Submit(media, 40, ppHigh);
  Submit(media, 60, ppLow);
  Submit(media, 80, ppHigh);
  EXPECT_EQ(provider_.PendingCount(ppHigh), 2u);
  EXPECT_EQ(provider_.PendingCount(ppLow), 2u);
  Release();
  Drain();
  using A = std::pair<int64_t, RenderModel::ProviderJobResult>;
  EXPECT_EQ(Answers(), (std::vector<A>{{40, pjSuccess}, {80, pjSuccess}, {20, pjSuccess}, {60, pjSuccess}}));
  for (bool onQueue : log_.onSourceQueue) EXPECT_TRUE(onQueue);
}

TEST_F(SourceProviderTest, FramesOfSeveralVideosAreAnsweredOnTheSourceQueueInTheOrderTaken) {
  // Read side by side, one video per lane: each video's own frames in order, the first of every
  // video before the second of any, and the low list only once the high one is done.
  auto left = Movie("left.mp4");
  auto right = Movie("right.mp4");
  auto third = Movie("third.mp4");
  std::vector<std::shared_ptr<MemoryBuffer>> buffers;
  for (int i = 0; i < 5; ++i) buffers.push_back(std::make_shared<MemoryBuffer>(32, 24));
  Hold();
  Submit(left, 20, ppHigh, buffers[0]);
  Submit(right, 40, ppHigh, buffers[1]);
  Submit(left, 60, ppHigh, buffers[2]);
  // The request at 80 is submitted after the one at 60 but answered before it: 60 is the second
  // frame of the left video, while 80 is the first of the third.
  Submit(third, 80, ppHigh, buffers[3]);
  Submit(right, 100, ppLow, buffers[4]);
  Release();
  Drain();
  using A = std::pair<int64_t, RenderModel::ProviderJobResult>;
  EXPECT_EQ(Answers(), (std::vector<A>{{20, pjSuccess}, {40, pjSuccess}, {80, pjSuccess}, {60, pjSuccess}, {100, pjSuccess}}));
  for (bool onQueue : log_.onSourceQueue) EXPECT_TRUE(onQueue);
  // A frame lasts 20 ticks, so the times 20 to 100 are frames 1 to 5. The buffers are in the order
  // of submission, not of the answers, which shows that each frame landed in its own request's
  // buffer.
  const int frames[] = {1, 2, 3, 4, 5};
  for (size_t i = 0; i < buffers.size(); ++i) {
    EXPECT_TRUE(IsColour(buffers[i]->Pixel(16, 12), MediaFixtures::FrameColour(frames[i]))) << "request " << i;
  }
}

TEST_F(SourceProviderTest, AnEqualRequestIsReplacedAndTheOtherListKeepsItsOwn) {
  auto media = Movie("replace.mp4");
  // Both buffers start filled with 0x11, so a buffer that was never drawn into can be told from
  // one that was.
  auto first = std::make_shared<MemoryBuffer>(32, 24, 0x11);
  auto second = std::make_shared<MemoryBuffer>(32, 24, 0x11);
  Hold();
  Submit(media, 100, ppHigh, first);
  Submit(media, 100, ppHigh, second);
  Submit(media, 100, ppLow);
  EXPECT_EQ(provider_.PendingCount(ppHigh), 1u);
  EXPECT_EQ(provider_.PendingCount(ppLow), 1u);
  Release();
  Drain();
  using A = std::pair<int64_t, RenderModel::ProviderJobResult>;
  // The replaced request ends with an error; the buffer of the second is the one drawn.
  std::vector<A> answers = Answers();
  // Sorted because the test does not fix when the replaced request's error arrives. All three
  // times are 100, so the result alone decides the order, with success sorting before error.
  std::sort(answers.begin(), answers.end());
  EXPECT_EQ(answers, (std::vector<A>{{100, pjSuccess}, {100, pjSuccess}, {100, pjError}}));
  EXPECT_EQ(first->Pixel(0, 0), (std::vector<int>{0x11, 0x11, 0x11, 0x11}));
  EXPECT_TRUE(IsColour(second->Pixel(16, 12), MediaFixtures::FrameColour(5)));
}

TEST_F(SourceProviderTest, EveryAcceptedRequestEndsInExactlyOneCallback) {
  auto media = Movie("cancel.mp4");
  auto other = Movie("other.mp4");
  auto audio = MediaFor(LibraryModel::atAudio, folder_ + "/cancel.mp4");
  Hold();
  Submit(media, 20, ppHigh);   // cancelled
  Submit(media, 40, ppHigh);   // released with its media
  Submit(audio, 80, ppHigh);   // unsupported
  Submit(other, 100, ppLow);   // cleared
  provider_.CancelRequest(media, Time(20, 600), ppHigh);
  // The request at 20 is already cancelled, so the one at 40 is the only one of this media left to
  // end here.
  provider_.ReleaseMedia(media, ppHigh);
  provider_.CancelRequest(other, Time(100, 600), ppHigh);  // another list: stays
  EXPECT_EQ(provider_.PendingCount(ppLow), 1u);
  provider_.ClearAllRequests();
  // Submitted after the clearing, so it must succeed: clearing ends what is waiting and does not
  // close the provider.
  Submit(other, 60, ppHigh);  // served
  Release();
  Drain();
  // Grouped by time, since the order of errors and successes is not at issue here. A list of
  // exactly one result shows that a request was answered once; a missing answer leaves an empty
  // list and a double one leaves two.
  std::map<int64_t, std::vector<RenderModel::ProviderJobResult>> byTime;
  for (auto [time, result] : Answers()) byTime[time].push_back(result);
  EXPECT_EQ(byTime[20], (std::vector{pjError}));
  EXPECT_EQ(byTime[40], (std::vector{pjError}));
  EXPECT_EQ(byTime[60], (std::vector{pjSuccess}));
  EXPECT_EQ(byTime[80], (std::vector{pjError}));
  EXPECT_EQ(byTime[100], (std::vector{pjError}));
  // Five requests, five answers: this also rules out a callback for a time that was not asked for.
  EXPECT_EQ(Answers().size(), 5u);
  for (bool onQueue : log_.onSourceQueue) EXPECT_TRUE(onQueue);
}

TEST_F(SourceProviderTest, KeptSessionsServeConsecutiveFramesAndEndWithTheLast) {
  auto media = Movie("kept.mp4");
  // These requests ask for a kept session, and only the one at 40 is marked as the last. The queue
  // is not held, so they may be served while others are still being submitted.
  for (int64_t ticks : {0, 20, 40}) {
    EXPECT_TRUE(provider_.SubmitRequest(media, Time(ticks, 600), std::make_shared<MemoryBuffer>(32, 24), true,
                                        ticks == 40, ppHigh, Record, nullptr, kMode));
  }
  // After the last frame the session is gone: an earlier time is read afresh.
  EXPECT_TRUE(provider_.SubmitRequest(media, Time(10, 600), std::make_shared<MemoryBuffer>(32, 24), true, true, ppHigh,
                                      Record, nullptr, kMode));
  // Called before the drain, when requests may still be waiting, yet all four are expected to
  // succeed: releasing the media must not cost an accepted request its frame.
  provider_.ReleaseAllMedia();
  Drain();
  using A = std::pair<int64_t, RenderModel::ProviderJobResult>;
  EXPECT_EQ(Answers(), (std::vector<A>{{0, pjSuccess}, {20, pjSuccess}, {40, pjSuccess}, {10, pjSuccess}}));
}

TEST_F(SourceProviderTest, APhotoRequestIsAnsweredWithoutTheMainThreadWaiting) {
  std::vector<uint8_t> blue(8 * 8 * 4);
  // The bytes of a pixel run blue, green, red, alpha, so setting the first and the fourth gives
  // opaque blue.
  for (size_t i = 0; i < blue.size(); i += 4) blue[i] = blue[i + 3] = 255;
  ASSERT_TRUE(Graphics::WritePNGFile(Graphics::Image::FromPixels(8, 8, blue.data(), 32), folder_ + "/blue.png"));
  auto photo = MediaFor(LibraryModel::atPhoto, folder_ + "/blue.png", TimelineModel::fmStretchToFill);
  Submit(photo, 0, ppHigh);
  // Keeps the main loop turning until the answer is there. Drain would block this thread instead,
  // and photos arrive through the main queue.
  ASSERT_TRUE(Dispatch::RunLoop::Main().RunUntil([&] { return !Answers().empty(); }, 10));
  EXPECT_EQ(Answers(), (std::vector<std::pair<int64_t, RenderModel::ProviderJobResult>>{{0, pjSuccess}}));
}

}  // namespace
}  // namespace RenderModelTest
