// The thumbnail and waveform service with renderers that count and answer at once: merging, the
// pool and its eviction, filmstrip refusals and joins, purges during a render, the wait for the
// player and the end of every request.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "App/Story/PiconWaveformManager.h"
#include "Host/Dispatch/SerialQueue.h"
#include "Host/Graphics/Context.h"
#include "Host/Graphics/ImageCodec.h"
#include "tests/App/Story/StoryFixture.h"

namespace StoryTest {
namespace {

using Story::PiconRequest;
using Story::PiconWaveformManager;
using TimelineModel::Time;

// Holds a render until the test opens it; the test can wait until a render has arrived.
class Gate {
 public:
  // Holds back the renders that reach pass from now on; one that has already gone through is not
  // affected.
  void close() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    // Tests and renders wait on the same condition variable for different things, so all are woken
    // and each checks its own condition.
    changed_.notify_all();
  }
  // The arrival is counted before the wait, so a test can learn that a render is being held.
  // Passing an open gate counts as well.
  void pass() {
    std::unique_lock lock(mutex_);
    ++arrived_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
  }
  // count is a total since the gate was made and is not reset by close or open. A test that has
  // already let one render through has to wait for 2 to catch the next.
  void waitForArrivals(int count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return arrived_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  // Open from the start, so cases that don't care about timing run without touching the gate.
  bool open_ = true;
  int arrived_ = 0;
};

// An image of a fixed size whatever the scale: these cases ask whether a picture came, not what it
// shows.
UI::UIImage SmallPicture() {
  Graphics::Context context = Graphics::Context::ForImage(Graphics::Size{8, 6});
  context.SetFillColor(Graphics::Color{0.2, 0.6, 0.9, 1});
  context.FillRect(Graphics::Rect(0, 0, 8, 6));
  return context.MakeImage();
}

// Replaces just the three renderers, so that merging, pooling, eviction and the ending of requests
// are the real service's. Each renderer keeps the same order: count the attempt, give way to the
// player, count the render, pass the gate, then fail or deliver.
class CountingService : public PiconWaveformManager {
 public:
  // attempts goes up on every entry, the other counters only once waitForPlayer has let the
  // request through; the difference shows how often a render was put off. They are atomic because
  // a render can be held at the gate while the test's own thread reads them.
  std::atomic<int> attempts{0}, videoRenders{0}, photoRenders{0}, waveformRenders{0};
  std::atomic<bool> fail{false};
  Gate gate;

 protected:
  void renderVideoPiconForMedia(const std::shared_ptr<PiconRequest>& request) override {
    ++attempts;
    // A true result means that the request has been put off and will be tried again, so the
    // renderer must leave without finishing or failing it.
    if (waitForPlayer(request)) return;
    ++videoRenders;
    // The times are taken before the gate. A strip that joins while this render is held therefore
    // changes nothing in the list being made, which one of the cases below depends on.
    const std::vector<AV::Time> times = timesToRender(request);
    gate.pass();
    // Read after the gate, so a test can still change the flag while the render is held.
    if (fail) return failRequest(request);
    // The last time is handed over with each frame, so the service can tell which frame completes
    // the request and end it there.
    for (const AV::Time& time : times) frameGenerated(request, time, times.back(), SmallPicture(), AV::Error{});
  }
  void renderPhotoPiconForMedia(const std::shared_ptr<PiconRequest>& request) override {
    ++attempts;
    if (waitForPlayer(request)) return;
    ++photoRenders;
    gate.pass();
    if (fail) return failRequest(request);
    auto result = std::make_shared<Story::PiconWaveformResult>();
    result->data = std::make_shared<const std::vector<uint8_t>>(Graphics::EncodePNG(SmallPicture()));
    // The encoded bytes go into the result for the pool, while the picture itself is passed along
    // for the waiting completions.
    finishRequest(request, result, SmallPicture());
  }
  void renderWaveformForMedia(const std::shared_ptr<PiconRequest>& request) override {
    ++attempts;
    if (waitForPlayer(request)) return;
    ++waveformRenders;
    gate.pass();
    if (fail) return failRequest(request);
    auto result = std::make_shared<Story::PiconWaveformResult>();
    // Four bytes make two samples, as a sample is a negative and a positive peak. The rate of 60
    // is what the test's waveform completion checks for.
    result->data = std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{1, 2, 3, 4});
    result->sampleCount = 2;
    result->sampleRate = 60;
    finishRequest(request, result, UI::UIImage());
  }
};

// What the completions saw, in order.
struct Calls {
  // The three lists grow together, one entry per completion, so the same index belongs to the same
  // call. For waveforms hadImage means that data arrived at the expected rate.
  std::vector<std::string> log;
  std::vector<int32_t> ids;
  std::vector<bool> hadImage;
};

struct ServiceCase {
  const char* name;
  double scale;
  // The cases are plain lambdas that get the fixture as an argument, which is why the helpers they
  // use are public and the class is named here before it is defined.
  std::function<void(class ServiceTest&)> run;
};

class ServiceTest : public StoryFixture, public ::testing::WithParamInterface<ServiceCase> {
 public:
  // The factory makes the fixture's service a CountingService, so that everything reaching the
  // service through the globals arrives at the counting renderers.
  ServiceTest()
      : StoryFixture(GetParam().scale, [] { return std::make_shared<CountingService>(); }) {}

  CountingService& counting() { return *std::dynamic_pointer_cast<CountingService>(globals().piconWaveformManager()); }
  // Makes an asset that matters for its type alone. Its URL is built from the type's number and
  // differs from the URL a test asks for, which goes to the service separately.
  std::shared_ptr<LibraryModel::IAsset> asset(LibraryModel::AssetType type) {
    auto made = library->CreateAsset();
    made->SetAssetType(type);
    made->SetURL("file:///media/" + std::to_string(int(type)));
    return made;
  }
  // Records the answer under tag. Without an asset the request goes to the video renderer. calls
  // is held by reference and has to live until the service is drained.
  int32_t picture(const std::string& url, Time time, Calls& calls, const std::string& tag, bool* hasResult = nullptr,
                  std::shared_ptr<LibraryModel::IAsset> withAsset = nullptr) {
    return counting().requestPiconForMedia(url, withAsset, time, hasResult,
                                           [&calls, tag](int32_t id, const UI::UIImage& image) {
                                             calls.log.push_back(tag);
                                             calls.ids.push_back(id);
                                             calls.hadImage.push_back(bool(image));
                                           });
  }
  int32_t waveform(const std::string& url, Calls& calls, const std::string& tag) {
    return counting().requestWaveformForMedia(url, asset(LibraryModel::atAudio),
                                              [&calls, tag](int32_t id, const Shell::WaveformBytes& data, double rate) {
                                                calls.log.push_back(tag);
                                                calls.ids.push_back(id);
                                                calls.hadImage.push_back(data && rate == 60);
                                              });
  }
  // Logs one entry per delivered frame as tag@ticks, so "a@20" is the frame at tick 20 for
  // completion a. With withAsset false the strip is asked without an asset, one of the forms the
  // service refuses.
  int32_t strip(const std::string& url, std::vector<AV::Time> times, Calls& calls, const std::string& tag,
                LibraryModel::AssetType type = LibraryModel::atVideo, bool withAsset = true) {
    return counting().requestPiconsForMedia(
        url, withAsset ? asset(type) : nullptr, std::move(times),
        [&calls, tag](int32_t id, const AV::Time& time, const UI::UIImage& image) {
          calls.log.push_back(tag + "@" + std::to_string(time.value));
          calls.ids.push_back(id);
          calls.hadImage.push_back(bool(image));
        });
  }
  // Builds the key with the service's own function, so that isPooled looks under the same name as
  // the one used for storing.
  std::string frameKey(const std::string& url, Time time) {
    return PiconRequest::KeyFor(url, Story::prVideoFrame, AV::Time(time.value, time.timescale));
  }
};

TEST_P(ServiceTest, Case) { GetParam().run(*this); }

const Time kAt(300, 600);

INSTANTIATE_TEST_SUITE_P(
    Service, ServiceTest,
    ::testing::Values(
        ServiceCase{"MergesEqualRequestsIntoOneRender", 1,
                    [](ServiceTest& t) {
                      Calls calls;
                      // Keeps the first render unfinished, so that its request is still pending
                      // when the second arrives. Without the gate the first might be done, and the
                      // second answered from the pool.
                      t.counting().gate.close();
                      const int32_t first = t.picture("file:///a.mov", kAt, calls, "first");
                      // Makes sure that the render has begun: the request can be joined during its
                      // render too, not merely while it is queued.
                      t.counting().gate.waitForArrivals(1);
                      const int32_t second = t.picture("file:///a.mov", kAt, calls, "second");
                      EXPECT_EQ(second, first) << "a request that joins shares the pending one's id";
                      t.counting().gate.open();
                      t.drainService();
                      EXPECT_EQ(t.counting().videoRenders, 1);
                      // Both completions are called in the order they were asked, from the one
                      // render.
                      EXPECT_EQ(calls.log, (std::vector<std::string>{"first", "second"}));
                      EXPECT_EQ(calls.ids, (std::vector<int32_t>{first, first}));
                      EXPECT_EQ(t.counting().pendingCount(), 0u);
                    }},
        ServiceCase{"PoolAnswersBeforeTheCallReturns", 1,
                    [](ServiceTest& t) {
                      Calls calls;
                      const int32_t first = t.picture("file:///a.mov", kAt, calls, "render");
                      t.drainService();
                      ASSERT_EQ(calls.log.size(), 1u);
                      bool hasResult = false;
                      const int32_t hit = t.picture("file:///a.mov", kAt, calls, "pool", &hasResult);
                      EXPECT_TRUE(hasResult);
                      // Checked with nothing run in between, so the second entry can only have
                      // been made inside the call.
                      ASSERT_EQ(calls.log.size(), 2u) << "the completion ran before the return";
                      EXPECT_EQ(calls.ids[1], hit);
                      EXPECT_GT(hit, first) << "a pool answer takes a fresh id";
                      t.drainService();
                      EXPECT_EQ(t.counting().videoRenders, 1);
                    }},
        ServiceCase{"WaveformPoolAnswersAfterTheCallReturns", 1,
                    [](ServiceTest& t) {
                      Calls calls;
                      t.waveform("file:///s.wav", calls, "render");
                      t.drainService();
                      const int32_t hit = t.waveform("file:///s.wav", calls, "pool");
                      // Unlike a picture, a pooled waveform is delivered later. The log still has
                      // one entry here, and running the loop below brings the second.
                      EXPECT_EQ(calls.log.size(), 1u) << "not before the call returned";
                      t.runUntilIdle();
                      EXPECT_EQ(calls.log, (std::vector<std::string>{"render", "pool"}));
                      EXPECT_EQ(calls.ids.back(), hit);
                      EXPECT_TRUE(calls.hadImage.back());
                      EXPECT_EQ(t.counting().waveformRenders, 1);
                    }},
        ServiceCase{"TheStoreAfterAFullPoolEvictsTheEarliestAtScale1", 1,
                    [](ServiceTest& t) {
                      Calls calls;
                      const int max = t.counting().maxPoolCount();
                      EXPECT_EQ(max, 30);
                      EXPECT_EQ(t.counting().longestDimension(), 80);
                      // Times one tick apart are different keys even where a movie would show the
                      // same frame, so 30 requests fill the 30 places.
                      for (int i = 0; i < max; ++i) t.picture("file:///a.mov", Time(i, 600), calls, "fill");
                      t.drainService();
                      EXPECT_EQ(t.counting().poolCount(), size_t(max));
                      bool hasResult = false;
                      // A lookup of the earliest entry, to show that being used does not protect
                      // it: eviction goes by the order of storing, so time 0 still goes first and
                      // time 1 stays.
                      t.picture("file:///a.mov", Time(0, 600), calls, "use", &hasResult);
                      EXPECT_TRUE(hasResult) << "looked up a moment ago";
                      t.picture("file:///a.mov", Time(max, 600), calls, "one more");
                      t.drainService();
                      EXPECT_EQ(t.counting().poolCount(), size_t(max));
                      EXPECT_FALSE(t.counting().isPooled(t.frameKey("file:///a.mov", Time(0, 600))));
                      EXPECT_TRUE(t.counting().isPooled(t.frameKey("file:///a.mov", Time(1, 600))));
                      EXPECT_TRUE(t.counting().isPooled(t.frameKey("file:///a.mov", Time(max, 600))));
                    }},
        ServiceCase{"TheStoreAfterAFullPoolEvictsTheEarliestAtScale2", 2,
                    [](ServiceTest& t) {
                      Calls calls;
                      const int max = t.counting().maxPoolCount();
                      EXPECT_EQ(max, 60);
                      EXPECT_EQ(t.counting().longestDimension(), 120);
                      // Runs to max inclusive, so 61 results are stored in 60 places and the first
                      // is pushed out.
                      for (int i = 0; i <= max; ++i) t.picture("file:///a.mov", Time(i, 600), calls, "fill");
                      t.drainService();
                      EXPECT_EQ(t.counting().poolCount(), size_t(max));
                      EXPECT_FALSE(t.counting().isPooled(t.frameKey("file:///a.mov", Time(0, 600))));
                      bool hasResult = true;
                      t.picture("file:///a.mov", Time(0, 600), calls, "again", &hasResult);
                      EXPECT_FALSE(hasResult);
                      t.drainService();
                      // 61 renders for the filling and one more for the evicted time 0: max + 2,
                      // or 62.
                      EXPECT_EQ(t.counting().videoRenders, max + 2) << "an evicted result is rendered again";
                    }},
        ServiceCase{"FilmstripsOfPhotosSoundsOrNoAssetAreRefused", 1,
                    [](ServiceTest& t) {
                      Calls calls;
                      const std::vector<AV::Time> times{AV::Time(0, 600), AV::Time(600, 600)};
                      // An id of 0 means refused. No request is made, so the completion is not
                      // called and no renderer is entered, as the checks below confirm.
                      EXPECT_EQ(t.strip("file:///p.jpg", times, calls, "photo", LibraryModel::atPhoto), 0);
                      EXPECT_EQ(t.strip("file:///s.m4a", times, calls, "audio", LibraryModel::atAudio), 0);
                      EXPECT_EQ(t.strip("file:///v.mov", times, calls, "none", LibraryModel::atVideo, false), 0);
                      t.drainService();
                      EXPECT_TRUE(calls.log.empty());
                      EXPECT_EQ(t.counting().attempts, 0);
                    }},
        ServiceCase{"AFilmstripJoinedBeforeItsRenderMakesTheNewTimes", 1,
                    [](ServiceTest& t) {
                      Calls calls;
                      t.counting().gate.close();
                      // Renders run one after another, so a picture of another movie held at the
                      // gate keeps the strip below waiting in the queue with its times not yet
                      // taken.
                      t.picture("file:///other.mov", kAt, calls, "blocker");
                      t.counting().gate.waitForArrivals(1);
                      const int32_t first =
                          t.strip("file:///v.mov", {AV::Time(0, 600), AV::Time(20, 600), AV::Time(40, 600)}, calls, "a");
                      const int32_t joined = t.strip("file:///v.mov", {AV::Time(60, 600), AV::Time(80, 600)}, calls, "b");
                      EXPECT_EQ(joined, first);
                      t.counting().gate.open();
                      t.drainService();
                      // The joining strip's times replace the earlier ones: 0, 20 and 40 are not
                      // made, and both completions get 60 and 80.
                      EXPECT_EQ(calls.log,
                                (std::vector<std::string>{"blocker", "a@60", "b@60", "a@80", "b@80"}));
                      EXPECT_EQ(t.counting().pendingCount(), 0u) << "it ends with the last of its times";
                    }},
        ServiceCase{"AFilmstripJoinedDuringItsRenderEndsWithTheListItMakes", 1,
                    [](ServiceTest& t) {
                      Calls calls;
                      t.counting().gate.close();
                      t.strip("file:///v.mov", {AV::Time(0, 600), AV::Time(20, 600)}, calls, "a");
                      // Once the render has arrived at the gate it has already taken its list of
                      // times, 0 and 20.
                      t.counting().gate.waitForArrivals(1);
                      t.strip("file:///v.mov", {AV::Time(100, 600), AV::Time(120, 600)}, calls, "b");
                      t.counting().gate.open();
                      t.drainService();
                      // The late strip joins as a receiver only: b gets the frames at 0 and 20,
                      // and its own 100 and 120 are not made.
                      EXPECT_EQ(calls.log, (std::vector<std::string>{"a@0", "b@0", "a@20", "b@20"}));
                      EXPECT_EQ(t.counting().pendingCount(), 0u);
                      t.strip("file:///v.mov", {AV::Time(100, 600)}, calls, "c");
                      t.drainService();
                      // The first render ended the joined request, so asking for 100 again starts
                      // a second one.
                      EXPECT_EQ(t.counting().videoRenders, 2) << "a later strip is a new request";
                    }},
        ServiceCase{"APurgeDuringARenderKeepsWhatTheRenderStores", 1,
                    [](ServiceTest& t) {
                      Calls calls;
                      t.picture("file:///old.mov", kAt, calls, "old");
                      t.drainService();
                      t.counting().gate.close();
                      t.picture("file:///a.mov", kAt, calls, "a");
                      // The render of the old picture has already been counted, so the second
                      // arrival is the one now held.
                      t.counting().gate.waitForArrivals(2);
                      // Empties the pool while a render is in progress. The old picture is gone,
                      // but the held request stays pending, calls its completion and stores its
                      // result afterwards.
                      t.counting().purgeCache();
                      EXPECT_EQ(t.counting().poolCount(), 0u);
                      t.counting().gate.open();
                      t.drainService();
                      EXPECT_EQ(calls.log, (std::vector<std::string>{"old", "a"}));
                      EXPECT_TRUE(t.counting().isPooled(t.frameKey("file:///a.mov", kAt)));
                      EXPECT_FALSE(t.counting().isPooled(t.frameKey("file:///old.mov", kAt)));
                    }},
        ServiceCase{"RendersWaitForThePlayersComposition", 1,
                    [](ServiceTest& t) {
                      Calls calls;
                      // Stands for the player building its composition. While it is set,
                      // waitForPlayer puts renders off.
                      t.globals().isComposing = true;
                      t.picture("file:///a.mov", kAt, calls, "a");
                      t.drainService();
                      EXPECT_EQ(t.counting().attempts, 1);
                      // The retry hangs on the harness's clock, so moving that by half a second
                      // triggers exactly one more attempt.
                      t.harness->advance(0.5);
                      t.drainService();
                      EXPECT_EQ(t.counting().attempts, 2) << "tried again after half a second";
                      EXPECT_EQ(t.counting().videoRenders, 0);
                      t.globals().isComposing = false;
                      // The last attempt was at 0.5 s and the next is due at 1.0 s. At 0.75 s
                      // nothing happens although the player is free, because the service goes by
                      // its timer and not by the change of the flag.
                      t.harness->advance(0.25);
                      t.drainService();
                      EXPECT_EQ(t.counting().videoRenders, 0);
                      t.harness->advance(0.25);
                      t.drainService();
                      EXPECT_EQ(t.counting().videoRenders, 1) << "within 0.5 s of the composition being built";
                      EXPECT_EQ(calls.log, (std::vector<std::string>{"a"}));
                    }},
        ServiceCase{"AFailedRenderEndsItsRequestsAndIsNotKept", 1,
                    [](ServiceTest& t) {
                      Calls calls;
                      t.counting().fail = true;
                      t.counting().gate.close();
                      t.picture("file:///a.mov", kAt, calls, "a");
                      t.counting().gate.waitForArrivals(1);
                      t.picture("file:///a.mov", kAt, calls, "joined");
                      // The URL is the same but a waveform is another kind of result, so this is a
                      // request of its own and does not join the picture.
                      t.waveform("file:///a.mov", calls, "sound");
                      t.counting().requestPiconForMedia("file:///p.jpg", t.asset(LibraryModel::atPhoto), kAt, nullptr,
                                                        [&calls](int32_t, const UI::UIImage& image) {
                                                          calls.log.push_back("photo");
                                                          calls.hadImage.push_back(bool(image));
                                                        });
                      // From here the held picture fails, then the waveform and the photo, which
                      // were queued behind it.
                      t.counting().gate.open();
                      t.drainService();
                      // The failure reaches the first caller and the one that joined, then the
                      // other two requests in the order they were made. None of them is left
                      // waiting.
                      EXPECT_EQ(calls.log, (std::vector<std::string>{"a", "joined", "sound", "photo"}));
                      EXPECT_EQ(calls.hadImage, (std::vector<bool>{false, false, false, false}));
                      EXPECT_EQ(t.counting().pendingCount(), 0u);
                      EXPECT_EQ(t.counting().poolCount(), 0u);
                      t.counting().fail = false;
                      bool hasResult = true;
                      t.picture("file:///a.mov", kAt, calls, "later", &hasResult);
                      EXPECT_FALSE(hasResult);
                      t.drainService();
                      // One failed render and one good one; the waveform and the photo are counted
                      // elsewhere.
                      EXPECT_EQ(t.counting().videoRenders, 2) << "a later request renders again";
                      EXPECT_EQ(calls.hadImage.back(), true);
                    }},
        ServiceCase{"TimesOfOtherTimescalesAreOtherFrames", 1,
                    [](ServiceTest& t) {
                      Calls calls;
                      t.picture("file:///a.mov", Time(300, 600), calls, "600");
                      t.drainService();
                      bool hasResult = true;
                      t.picture("file:///a.mov", Time(300, 2997), calls, "2997", &hasResult);
                      // The tick count is the same, so an answer from the pool here would mean
                      // that the timescale is missing from the key.
                      EXPECT_FALSE(hasResult);
                      t.drainService();
                      EXPECT_EQ(t.counting().videoRenders, 2);
                      EXPECT_EQ(t.counting().poolCount(), 2u);
                    }},
        ServiceCase{"PhotosAreAskedOfTheirStoredIcon", 1,
                    [](ServiceTest& t) {
                      Calls calls;
                      // The same kind of request goes to a different renderer depending on the
                      // asset's type, not on the URL's extension: one photo render and one video
                      // render are expected.
                      t.picture("file:///p.jpg", kAt, calls, "photo", nullptr, t.asset(LibraryModel::atPhoto));
                      t.picture("file:///v.mov", kAt, calls, "video", nullptr, t.asset(LibraryModel::atVideo));
                      t.drainService();
                      EXPECT_EQ(t.counting().photoRenders, 1);
                      EXPECT_EQ(t.counting().videoRenders, 1);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace StoryTest
