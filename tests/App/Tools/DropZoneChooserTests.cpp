// The drop-zone chooser on a real three-zone montage: its size on a tablet and a phone, each
// zone's button picture (only the content's own drop-zone pictures lead to a file, by name),
// and the fill on touch-down: one unit (also inside a drag's open unit), the zone's length,
// the popover closed and the album reloaded.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "App/Album/AlbumImages.h"
#include "App/Shell/KivObserver.h"
#include "App/Shell/KivStyle.h"
#include "App/Tools/DropZoneViewController.h"
#include "Host/Foundation/Folders.h"
#include "Host/Graphics/ImageCodec.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/App/Tools/InspectorFixture.h"

namespace InspectorTest {
namespace {

using Tools::DropZoneViewController;

// Puts a montage with three drop zones on a real timeline and checks the popover that lets the
// user pick the zone a dragged clip goes into. A test makes the montage clip, gives it to the
// chooser with or without a dragged clip, and reads the buttons or touches one. A touch goes
// through the window as a real finger would, so hit testing and the closing of the popover are
// part of the check. Results are read from the clip's placeholders, the undo count, the recorded
// updates and the album's reload counter.
std::string Assets() { return Foundation::BundleContentFolder() + "/" + DropZoneViewController::kDropZoneFolder; }
// Takes one digit: 1 gives DropZone01.jpg. Zones count from 0 in the code but from 1 in these file
// names.
std::string ZoneURL(int n) { return PI_Paths_FileURLForPath(Assets() + "/DropZone0" + std::to_string(n) + ".jpg"); }

class DropZoneChooserTest : public InspectorFixture {
 public:
  explicit DropZoneChooserTest(Foundation::UserInterfaceIdiom idiom = Foundation::UserInterfaceIdiom::Tablet)
      : InspectorFixture(idiom) {}
  // "2 PiPs Moving": a full-frame zone and two pictures in picture, 5 s long in the project.
  ClipPtr montage() {
    // The asset is made once per test and reused, so a second call puts another clip of the same
    // montage on the timeline.
    if (!montageAsset) {
      montageAsset = content("REZ-Templates/Picture in Picture/2 PiPs Moving.ixl", LibraryModel::atMontage, "2 PiPs");
      for (int i = 0; i < 3; ++i) montageAsset->SetInput(i, true, "drop-" + std::to_string(i + 1), ZoneURL(i + 1), 0, 1);
    }
    const AssetPtr& asset = montageAsset;
    const int32_t scale = globals().timeScale();
    ClipPtr clip = clipOf(asset, TimelineModel::ttPrimaryVideo, Time(5 * int64_t(scale), scale));
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(clip && clip->GetPlaceholderCount() == 3);
    return clip;
  }
  AssetPtr montageAsset;
  // A clip of the asset as a drag carries it, not in the project.
  ClipPtr dropped(const AssetPtr& asset) {
    return timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0)->CreateClip(asset);
  }
  // The clips are set before view() is first called, because the buttons are built from the
  // montage's zones when the view loads. A null clip is enough for tests that only look at the
  // buttons.
  std::shared_ptr<DropZoneViewController> present(const ClipPtr& clip, const ClipPtr& montageClip) {
    auto chooser = std::make_shared<DropZoneViewController>();
    chooser->setClipAndMontageClip(clip, montageClip);
    chooser->view();
    Shell::KivStyle::presentPopoverWithViewController(chooser, UI::Rect(300, 300, 40, 40), harness->window(), 0xF, false,
                                                      false, {});
    settle();
    return chooser;
  }
  // Touch-down (and up) on the zone's button.
  void touchZone(DropZoneViewController& chooser, int zone) {
    // The button is held and its centre worked out before the touch, since the touch closes the
    // popover. An 80 by 80 button is hit 40 points in from its corner. at() throws for a zone that
    // has no button.
    auto button = chooser.buttons().at(size_t(zone));
    const UI::Rect frame = button->convertRectToView(button->bounds(), nullptr);
    const UI::Point centre{frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2};
    harness->touchDown(centre);
    harness->touchUp(centre);
    harness->advance(1);
    settle();
  }
};

TEST_F(DropZoneChooserTest, ThreeZonesOnATabletMakeA280By140Chooser) {
  auto chooser = present(nullptr, montage());
  EXPECT_EQ(chooser->preferredContentSize(), (UI::Size{280, 140}));
  EXPECT_EQ(chooser->preferredRect(), UI::Rect(0, 0, 280, 140));
  ASSERT_EQ(chooser->buttons().size(), 3u);
  // Buttons are 80 wide with a gap of 10, so each starts 90 after the last. The width is 10 + 3 *
  // 80 + 2 * 10 + 10 = 280, and the height is 50 + 80 + 10 = 140.
  const double xs[] = {10, 100, 190};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(chooser->buttons()[i]->frame(), UI::Rect(xs[i], 50, 80, 80));
    EXPECT_EQ(chooser->buttons()[i]->tag(), int64_t(i));
    // The label counts from 0 like the tag, so the button of input "drop-1" is labelled "drop-0".
    EXPECT_EQ(chooser->buttons()[i]->accessibilityLabel(), "drop-" + std::to_string(i));
  }
  // Without a montage: no buttons, two borders wide.
  auto empty = std::make_shared<DropZoneViewController>();
  empty->view();
  EXPECT_TRUE(empty->buttons().empty());
  EXPECT_EQ(empty->preferredContentSize(), (UI::Size{20, 140}));
  EXPECT_FALSE(empty->dropzoneFilled());
}

// Only the idiom differs, and it must reach the base constructor because the fixture is set up for
// one device kind.
class PhoneDropZoneChooserTest : public DropZoneChooserTest {
 public:
  PhoneDropZoneChooserTest() : DropZoneChooserTest(Foundation::UserInterfaceIdiom::Phone) {}
};

TEST_F(PhoneDropZoneChooserTest, ThreeZonesOnAPhoneMakeA212By116Chooser) {
  auto chooser = std::make_shared<DropZoneViewController>();
  chooser->setClipAndMontageClip(nullptr, montage());
  chooser->view();
  // Three icons of 60 make 180; the other 32 points of the width are borders and gaps.
  EXPECT_EQ(chooser->preferredContentSize(), (UI::Size{212, 116}));
  EXPECT_EQ(chooser->iconSize(), 60);
}

TEST_F(DropZoneChooserTest, EachButtonShowsWhatItsZoneHolds) {
  const ClipPtr clip = montage();
  // Zone 2 holds a video without a stored icon, zone 3 a sound without one.
  AssetPtr video = movie("held.mp4", 64, 36, 2, false);
  // Removing the icon forces the chooser to fall back on a general picture for videos.
  video->SetIcon(0, nullptr);
  fill(clip, 1, video);
  AssetPtr sound = addAsset(writeFile("tone.m4a", {1, 2, 3}), LibraryModel::atAudio);
  fill(clip, 2, sound);
  auto chooser = present(nullptr, clip);
  ASSERT_EQ(chooser->buttons().size(), 3u);
  const UI::UIImage first = chooser->buttons()[0]->imageForState(UI::UIControlStateNormal);
  const Graphics::DecodedImage file = Graphics::LoadImageFile(Assets() + "/DropZone01Button.png");
  ASSERT_TRUE(first);
  ASSERT_TRUE(file.image);
  EXPECT_EQ(first.PixelWidth(), file.image.PixelWidth());
  // Compares the first row of pixels, at four bytes each. The equal widths checked just before
  // keep the read inside both images.
  EXPECT_EQ(std::memcmp(first.Data(), file.image.Data(), size_t(file.image.PixelWidth()) * 4), 0);
  const UI::UIImage second = chooser->buttons()[1]->imageForState(UI::UIControlStateNormal);
  // Compares addresses, not pixels: the button must share the album's own video picture.
  EXPECT_EQ(second.Data(), Album::AlbumImageNamed("videoicon").Data());
  // A sound without an icon gets no picture at all, not the video one.
  EXPECT_FALSE(chooser->buttons()[2]->imageForState(UI::UIControlStateNormal));
}

TEST_F(DropZoneChooserTest, ButtonPicturesComeOnlyFromTheContentsDropZoneFolderByName) {
  // A picture pair of the right names in another folder: never read.
  const std::string elsewhere = folder + "/DropZoneElsewhere";
  std::filesystem::create_directories(elsewhere);
  const std::vector<uint8_t> red(8 * 8 * 4, 0xFF);
  // 32 is the length of a row in bytes: 8 pixels of 4 bytes.
  const auto png = Graphics::EncodePNG(Graphics::Image::FromPixels(8, 8, red.data(), 32));
  for (const char* name : {"/DropZone05.jpg", "/DropZone05Button.png"}) {
    std::ofstream(elsewhere + name, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  }
  // The pair in the other folder really exists, so a refusal there comes from its place and not
  // from a missing file. The path that starts in the right folder and climbs out with ".." must be
  // refused too, so a check of the path's beginning alone would not do. A stored token URL must
  // work just like a full one.
  const struct {
    std::string url;
    bool picture;
  } cases[] = {
      {ZoneURL(2), true},
      {PI_Paths_FullToTokenURL(ZoneURL(3)), true},
      {PI_Paths_FileURLForPath(Assets() + "/DropZone048x3.png"), true},  // a wide default: DropZone04Button.png
      {PI_Paths_FileURLForPath(Assets() + "/DropZone77.jpg"), false},     // no such button
      {PI_Paths_FileURLForPath(elsewhere + "/DropZone05.jpg"), false},
      {PI_Paths_FileURLForPath(Assets() + "/../../../../../../.." + elsewhere + "/DropZone05.jpg"), false},
      {PI_Paths_FileURLForPath(Foundation::BundleContentFolder() + "/Titles/DropZone01.jpg"), false},
      {"file:///etc/DropZone01.jpg", false},
      {"http://127.0.0.1/REZ-Templates/-Assets/DropZone01.jpg", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bool(DropZoneViewController::buttonImageForDropZoneURL(c.url)), c.picture) << c.url;
  }
}

TEST_F(DropZoneChooserTest, ATouchDownFillsTheZoneForTheMontagesLengthInOneUnit) {
  // The zone takes the shorter of the montage's 5 s and the media's own length: 30 s is cut to 5,
  // and 2 s stays 2. A photo has no length of its own and gets the full 5.
  const int32_t scale = globals().timeScale();
  const struct {
    const char* name;
    std::function<AssetPtr(DropZoneChooserTest&)> asset;
    int64_t seconds;
  } cases[] = {
      {"30 s video", [](DropZoneChooserTest& f) { return f.movie("long.mp4", 64, 36, 30, false); }, 5},
      {"2 s video", [](DropZoneChooserTest& f) { return f.movie("short.mp4", 64, 36, 2, false); }, 2},
      {"photo", [](DropZoneChooserTest& f) { return f.photo("still.png"); }, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ClipPtr clip = montage();
    const AssetPtr asset = c.asset(*this);
    auto chooser = present(dropped(asset), clip);
    ASSERT_TRUE(Shell::KivStyle::isPopoverVisible());
    // Cleared after the montage is placed and the chooser shown, so the updates left to check come
    // from the touch.
    updates.clear();
    const int32_t before = undoCount();
    const int reloads = editor->album->reloads;
    touchZone(*chooser, 1);
    EXPECT_TRUE(chooser->dropzoneFilled());
    EXPECT_FALSE(Shell::KivStyle::isPopoverVisible());
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_EQ(editor->album->reloads, reloads + 1);
    const auto zone = clip->GetPlaceholderMedia(1);
    ASSERT_TRUE(zone->GetAsset());
    EXPECT_EQ(zone->GetAsset()->GetURL(), asset->GetURL());
    // Durations are counted in ticks of the project's scale: at 600 ticks a second, 5 s is 3000.
    EXPECT_EQ(zone->GetDuration().value, c.seconds * scale);
    EXPECT_FALSE(zone->IsMissing());
    ASSERT_FALSE(updates.empty());
    // The last update must name the montage clip, not the dragged one, which is not in the
    // project.
    EXPECT_EQ(updates.back(), std::make_pair(int(Shell::KivUpdateTypeAppearance), clip->GetClipID()));
    // Zones 0 and 2 keep their default pictures.
    EXPECT_FALSE(clip->GetPlaceholderMedia(0)->IsNotDropZone());
  }
}

TEST_F(DropZoneChooserTest, InsideADragsOpenUnitTheFillJoinsIt) {
  const ClipPtr clip = montage();
  auto chooser = present(dropped(photo("still.png")), clip);
  // Counted before the outer unit opens. A fill that committed a unit of its own would not fit the
  // single unit expected below.
  const int32_t before = undoCount();
  globals().beginTransaction();  // the drag's
  touchZone(*chooser, 0);
  globals().commitTransaction();
  settle();
  EXPECT_EQ(undoCount(), before + 1);
  EXPECT_TRUE(clip->GetPlaceholderMedia(0)->IsNotDropZone());
}

TEST_F(DropZoneChooserTest, ClosedWithoutATouchNothingIsFilled) {
  const ClipPtr clip = montage();
  auto chooser = present(dropped(photo("still.png")), clip);
  const int32_t before = undoCount();
  // Closing the popover by itself must not count as a choice; dropzoneFilled() tells the two
  // endings apart.
  Shell::KivStyle::dismissPopover(false);
  settle();
  EXPECT_FALSE(chooser->dropzoneFilled());
  EXPECT_EQ(undoCount(), before);
}

}  // namespace
}  // namespace InspectorTest
