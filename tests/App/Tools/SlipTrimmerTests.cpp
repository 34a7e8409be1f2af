// The thumbnail strip and the slip trimmer: geometry, thumbnail times and requests, the slip
// range's colour, and a synthetic drag through the editor's trim player to one undo unit.
#include <gtest/gtest.h>

#include <algorithm>

#include "Host/Graphics/Context.h"

#include "App/Shell/KivObserver.h"
#include "App/Shell/KivStyle.h"
#include "tests/App/Tools/InspectorFixture.h"

namespace InspectorTest {
namespace {

using Tools::UIKivMediaView;
using Tools::UIKivSlipTrimmer;

std::vector<int64_t> Values(const std::vector<AV::Time>& times) {
  std::vector<int64_t> values;
  for (const auto& time : times) values.push_back(time.value);
  return values;
}

UI::UIImage Picture() {
  Graphics::Context context = Graphics::Context::ForImage(Graphics::Size{8, 6});
  context.SetFillColor(Graphics::Color{1, 0, 0, 1});
  context.FillRect(Graphics::Rect(0, 0, 8, 6));
  return context.MakeImage();
}

class SlipTrimmerTest : public InspectorFixture {
 public:
  // A 10-second source in a clip of `clipSeconds`.
  ClipPtr slipClip(double clipSeconds = 4, double sourceSeconds = 10) {
    return clipOf(movie("source.mp4", 320, 180, sourceSeconds), TimelineModel::ttPrimaryVideo,
                  Time(int64_t(clipSeconds * 600), 600));
  }
  std::shared_ptr<UIKivSlipTrimmer> trimmerFor(const ClipPtr& clip, double width = 320, double height = 80) {
    auto trimmer = UIKivSlipTrimmer::make(UI::Rect(0, 0, width, height));
    harness->window()->addSubview(trimmer);
    trimmer->setClip(clip);
    trimmer->setMedia(clip->GetMedia(0));
    trimmer->layoutIfNeeded();
    return trimmer;
  }
  std::shared_ptr<UIKivMediaView> stripFor(const ClipPtr& clip, double width, double height) {
    auto strip = std::make_shared<UIKivMediaView>(UI::Rect(0, 0, width, height));
    harness->window()->addSubview(strip);
    strip->setMedia(clip->GetMedia(0));
    strip->layoutIfNeeded();
    return strip;
  }
};

TEST_F(SlipTrimmerTest, A320PointTrimmerHasA217PointWindow) {
  auto trimmer = trimmerFor(slipClip());
  EXPECT_EQ(trimmer->inputPixels(), 217);
  EXPECT_EQ(trimmer->clipFrameView()->frame(), UI::Rect(47.5, 6, 225, 74));
  EXPECT_EQ(trimmer->missingMediaView()->frame(), trimmer->clipFrameView()->frame());
  const UI::EdgeInsets insets = trimmer->mediaScrollView()->contentInset();
  EXPECT_EQ(insets.left, 51.5);
  EXPECT_EQ(insets.right, 51.5);
  EXPECT_EQ(trimmer->mediaScrollView()->frame(), UI::Rect(0, 8, 320, 70));
  // The whole 10-second source at the window's scale: 217 points for 4 seconds.
  EXPECT_NEAR(trimmer->mediaPixels(), 217.0 / 2400 * 6000, 1e-6);
  EXPECT_EQ(trimmer->clipFrameView()->tintColor(), Shell::KivStyle::getKivColor(40));
  // At rest at the media's start, which it reads back.
  EXPECT_EQ(trimmer->getStartTimeFromControl(), Time(0, 600));
  EXPECT_EQ(trimmer->beforeDurationLabel()->text(), "0.00");
  EXPECT_EQ(trimmer->duringDurationLabel()->text(), "4.00");
  EXPECT_EQ(trimmer->afterDurationLabel()->text(), "6.00");
  // The far end of the strip is the latest start, cut down to the frame step.
  auto& scroll = *trimmer->mediaScrollView();
  scroll.setContentOffset(UI::Point{trimmer->mediaPixels() - trimmer->inputPixels() - insets.left, 0});
  EXPECT_EQ(trimmer->getStartTimeFromControl(), Time::TruncateToStep(Time(3600, 600), 20));
}

TEST_F(SlipTrimmerTest, AMediaThatCannotSlipShowsColour43) {
  auto trimmer = trimmerFor(slipClip(4, 4));
  EXPECT_EQ(trimmer->clipFrameView()->tintColor(), Shell::KivStyle::getKivColor(43));
  EXPECT_EQ(trimmer->getStartTimeFromControl(), Time(0, 600));
  EXPECT_EQ(trimmer->afterDurationLabel()->text(), "0.00");
}

TEST_F(SlipTrimmerTest, ThumbnailCountsAndTimes) {
  const ClipPtr clip = slipClip();
  struct Case {
    double width, height;
    double iconWidth;
    int count;
    std::vector<int64_t> times;  // empty: not checked
  };
  const Case cases[] = {
      {648, 40, 72, 9, {0, 740, 1480, 2220, 2960, 3700, 4440, 5180, 5920}},
      {360, 40, 72, 5, {0, 1500, 3000, 4500, 6000}},
      {2000, 40, 72, 28, {}},
      {1000, 4.5, 8, 100, {}},
  };
  for (const Case& c : cases) {
    auto strip = stripFor(clip, c.width, c.height);
    EXPECT_EQ(strip->iconWidth(), c.iconWidth) << c.width;
    EXPECT_EQ(strip->iconCount(), c.count) << c.width;
    EXPECT_DOUBLE_EQ(strip->iconDistance(), c.width / c.count) << c.width;
    EXPECT_EQ(strip->imageViewArray().size(), size_t(c.count));
    if (!c.times.empty()) {
      EXPECT_EQ(Values(strip->imageTimeArray()), c.times) << c.width;
    }
    strip->removeFromSuperview();
  }
}

TEST_F(SlipTrimmerTest, OneRequestInFlightAndEqualTimesAllFilled) {
  // Half a second of source over 100 thumbnails: the step is cut down to 0.
  const ClipPtr clip = clipOf(movie("short.mp4", 320, 180, 0.5));
  auto strip = stripFor(clip, 1000, 4.5);
  ASSERT_EQ(strips().strips.size(), 1u);
  EXPECT_EQ(strip->requestID(), strips().strips[0].id);
  EXPECT_EQ(strips().strips[0].times.size(), 100u);
  // A new build while the request is out asks nothing more.
  strip->setMedia(clip->GetMedia(0));
  strip->layoutIfNeeded();
  EXPECT_EQ(strip->imageViewArray().size(), 100u);
  EXPECT_EQ(strips().strips.size(), 1u);
  const UI::UIImage image = Picture();
  strips().strips[0].completion(strips().strips[0].id, AV::Time(0, 600), image);
  for (const auto& view : strip->imageViewArray()) EXPECT_TRUE(view->image());
  EXPECT_EQ(strip->requestID(), 0);
  strip->setNeedsLayout();
  strip->layoutIfNeeded();
  EXPECT_EQ(strips().strips.size(), 1u) << "a layout that changes nothing keeps the strip";
  strip->setMedia(clip->GetMedia(0));
  strip->layoutIfNeeded();
  EXPECT_EQ(strips().strips.size(), 2u) << "the next build asks again";
  // A photo's strip asks the service, which answers no request.
  auto still = stripFor(clipOf(photo("still.png")), 300, 40);
  EXPECT_EQ(still->requestID(), 0);
}

// A clip turned by the user shows its frames turned, in thumbnails of the turned shape, after
// each turn (the inspector sets the trimmer's media again).
TEST_F(SlipTrimmerTest, ATurnedClipsStripShowsItsFramesTurned) {
  const ClipPtr clip = slipClip();
  auto trimmer = trimmerFor(clip);
  const auto strip = trimmer->mediaView();
  ASSERT_EQ(strip->iconWidth(), 125);  // 70 points high
  // Red on the left, blue on the right, as the source stores its frames.
  Graphics::Context context = Graphics::Context::ForImage(Graphics::Size{8, 6});
  context.SetFillColor(Graphics::Color{1, 0, 0, 1});
  context.FillRect(Graphics::Rect(0, 0, 4, 6));
  context.SetFillColor(Graphics::Color{0, 0, 1, 1});
  context.FillRect(Graphics::Rect(4, 0, 4, 6));
  const UI::UIImage frame = context.MakeImage();
  // The service answers the strip's last request, every time of it.
  const auto answer = [&](const UI::UIImage& image) {
    const auto request = strips().strips.back();
    for (const AV::Time& time : request.times) request.completion(request.id, time, image);
  };
  answer(UI::UIImage());
  const struct {
    int turns;
    double iconWidth;
    int width, height;
    bool blueFirst;  // the first pixel (top left) is blue
  } cases[] = {{1, 40, 6, 8, true}, {2, 125, 8, 6, true}, {3, 40, 6, 8, false}, {0, 125, 8, 6, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.turns);
    const size_t before = strips().strips.size();
    clip->GetMedia(0)->SetRotation(c.turns);
    trimmer->setMedia(clip->GetMedia(0));
    trimmer->layoutIfNeeded();
    EXPECT_EQ(strip->iconWidth(), c.iconWidth);
    ASSERT_EQ(strips().strips.size(), before + 1) << "a turn asks for the strip again";
    answer(frame);
    const UI::UIImage shown = strip->imageViewArray()[0]->image();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown.PixelWidth(), c.width);
    EXPECT_EQ(shown.PixelHeight(), c.height);
    const uint8_t* first = shown.Data();  // B, G, R, A
    EXPECT_EQ(first[0] > first[2], c.blueFirst);
  }
}

TEST_F(SlipTrimmerTest, ADragSlipsThroughTheTrimPlayerToOneUnit) {
  const ClipPtr clip = slipClip();
  auto controller = open(clip);
  ASSERT_TRUE(controller);
  auto cell = this->cell<Tools::AttrSlipTrimCell>(*controller, "sliptrim");
  ASSERT_TRUE(cell);
  auto trimmer = cell->slipTrimmer.lock();
  ASSERT_TRUE(trimmer);
  EXPECT_EQ(trimmer->tag(), AttributesController::rowTag(0, 0));
  std::vector<uint32_t> events;
  trimmer->addAction([&](UI::UIControl&) { events.push_back(UI::UIControlEventTouchDown); }, UI::UIControlEventTouchDown);
  trimmer->addAction([&](UI::UIControl&) { events.push_back(UI::UIControlEventValueChanged); },
                     UI::UIControlEventValueChanged);
  trimmer->addAction([&](UI::UIControl&) { events.push_back(UI::UIControlEventTouchUpInside); },
                     UI::UIControlEventTouchUpInside);
  const int32_t before = undoCount();

  // A drag that ends where it began makes no unit.
  trimmer->scrollViewWillBeginDragging();
  trimmer->scrollViewDidEndDragging(false);
  runUntilIdle();
  EXPECT_EQ(undoCount(), before);

  editor->calls.clear();
  events.clear();
  trimmer->scrollViewWillBeginDragging();
  EXPECT_TRUE(trimmer->isDragging());
  auto& scroll = *trimmer->mediaScrollView();
  const double left = scroll.contentInset().left;
  for (double x : {10.0, 40.0, 80.0}) {
    scroll.setContentOffset(UI::Point{x - left, 0});  // tells the trimmer it scrolled
  }
  const Time start = trimmer->getStartTimeFromControl();
  EXPECT_EQ(start, Time::TruncateToStep(Time(int64_t(80 / trimmer->pixelsPerTime()), 600), 20));
  EXPECT_GT(start.value, 0);
  // Decelerating: the cycle ends with the deceleration.
  trimmer->scrollViewDidEndDragging(true);
  EXPECT_TRUE(trimmer->isDragging());
  trimmer->scrollViewDidEndDecelerating();
  EXPECT_FALSE(trimmer->isDragging());
  runUntilIdle();

  ASSERT_GE(editor->calls.size(), 5u);
  EXPECT_EQ(editor->calls.front(), "trim 1.000000 0");
  EXPECT_EQ(editor->calls.back(), "timeline");
  EXPECT_EQ(std::count_if(editor->calls.begin(), editor->calls.end(),
                          [](const std::string& call) { return call.rfind("seek ", 0) == 0; }),
            3);
  EXPECT_EQ(events, (std::vector<uint32_t>{UI::UIControlEventTouchDown, UI::UIControlEventValueChanged,
                                           UI::UIControlEventTouchUpInside}));
  EXPECT_EQ(undoCount(), before + 1);
  EXPECT_EQ(updates.back(), (std::pair<int, int32_t>{Shell::KivUpdateTypeClipStart, clip->GetClipID()}));
  EXPECT_EQ(clip->GetMedia(0)->GetStartTime(), start);
  EXPECT_TRUE(controller->undoButton()->isEnabled());
}

// An untrimmed clip's strip lies exactly under the window, after another clip was trimmed by a
// second at its start, at the phone's width and every width around it and the tablet's: no
// picture left of the window, no hatch inside it. At some widths the whole source comes out a
// hair wider than the window, which made the scale of a media that cannot slip infinite.
TEST_F(SlipTrimmerTest, AnUntrimmedClipsStripLiesUnderTheWindowAtEveryWidth) {
  const ClipPtr red = clipOf(movie("red.mp4", 320, 180, 5), TimelineModel::ttPrimaryVideo, Time(3000, 600));
  red->SetMediaStartAndDuration(Time(600, 600), Time(2400, 600));
  const ClipPtr blue = clipOf(movie("blue.mov", 320, 180, 5), TimelineModel::ttPrimaryVideo, Time(3000, 600));
  ASSERT_EQ(blue->GetMedia(0)->GetStartTime().value, 0);
  int slid = 0;  // the widths at which the strip would have slid left
  for (double width = 280; width <= 440; ++width) {
    SCOPED_TRACE(width);
    auto trimmer = trimmerFor(blue, width);
    const UI::Rect window = trimmer->clipFrameView()->frame();
    const auto strip = trimmer->mediaView();
    const UI::Rect shown = strip->convertRectToView(strip->bounds(), trimmer.get());
    EXPECT_DOUBLE_EQ(shown.MinX(), window.MinX() + 4);
    EXPECT_NEAR(shown.MaxX(), window.MaxX() - 4, 1e-9);
    if (trimmer->mediaPixels() > trimmer->inputPixels()) ++slid;
    EXPECT_EQ(trimmer->getStartTimeFromControl(), Time(0, 600));
    EXPECT_EQ(trimmer->beforeDurationLabel()->text(), "0.00");
    EXPECT_EQ(trimmer->duringDurationLabel()->text(), "5.00");
    EXPECT_EQ(trimmer->afterDurationLabel()->text(), "0.00");
    EXPECT_EQ(trimmer->clipFrameView()->tintColor(), Shell::KivStyle::getKivColor(43));
    trimmer->removeFromSuperview();
  }
  EXPECT_GT(slid, 0) << "no width gives the hair that once slid the strip";
}

}  // namespace
}  // namespace InspectorTest
