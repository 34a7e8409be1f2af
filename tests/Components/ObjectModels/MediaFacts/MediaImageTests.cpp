// Picture loading by URL kind: which branch, which thread, what is logged.
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <vector>

#include "Components/ObjectModels/MediaFacts/MediaImage.h"
#include "Components/ObjectModels/MediaLibrary/Asset.h"
#include "Components/ObjectModels/TimelineModel/Media.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Graphics/ImageCodec.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Media/PI_Media.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/Support/TestHome.h"

namespace {

struct Delivery {
  int calls = 0;
  bool onMediaQueue = false;
  bool onMainThread = false;
  std::shared_ptr<TimelineModel::IMedia> media;
  int width = 0;
};

class LoadImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TestSupport::MakeTempFolder("images");
    PI_SystemLog_SetSink([this](std::string_view line) {
      // Loading works partly on the media queue, so a line may be logged from another thread while
      // the test reads the list.
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.emplace_back(line);
    });
  }
  void TearDown() override {
    // The sink holds a pointer to this fixture; left in place, the next logged line would write
    // into a destroyed object.
    PI_SystemLog_SetSink(nullptr);
    // The sources set by the tests capture locals of the test body by reference, and those are
    // gone by now, so neither source may stay installed.
    PI_Media_SetPhotoLibraryImageSource(nullptr);
    PI_Media_SetPhotoLibraryFileSource(nullptr);
  }

  // The asset type is always a photo, so only the URL decides how the picture is loaded.
  std::shared_ptr<TimelineModel::IMedia> MediaWithURL(const std::string& url) {
    auto asset = std::make_shared<LibraryModel::Asset>();
    asset->SetAssetType(LibraryModel::atPhoto);
    asset->SetURL(url);
    return std::make_shared<TimelineModel::Media>(asset, std::weak_ptr<TimelineModel::TimelineArchive>(), false);
  }

  // Starts the load, lets the media queue and then the main run loop finish their work.
  Delivery Load(const std::shared_ptr<TimelineModel::IMedia>& media) {
    // The callback shares ownership, so one that arrives after Load has returned still writes into
    // live memory.
    auto delivery = std::make_shared<Delivery>();
    PI_Media_LoadImage(media, [delivery](const std::shared_ptr<TimelineModel::IMedia>& m, const Graphics::Image& p) {
      delivery->calls++;
      delivery->onMediaQueue = PI_Media_GetQueue()->IsCurrent();
      delivery->onMainThread = Dispatch::IsMainThread();
      delivery->media = m;
      // Without a picture the width is 0, which is how the tests tell an empty answer from a
      // loaded one.
      delivery->width = p ? p.PixelWidth() : 0;
    });
    // The empty block returns only after the work queued before it has run. This has to come
    // before the main loop is drained: the media queue may post its answer there, and a loop
    // drained first would find nothing to do.
    PI_Media_GetQueue()->Sync([] {});
    Dispatch::RunLoop::Main().RunUntilIdle();
    return *delivery;
  }

  int LinesContaining(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    // Each matching line adds 1, however often the text occurs in it.
    for (const std::string& line : lines_) n += line.find(text) != std::string::npos;
    return n;
  }

  std::string folder_;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

TEST_F(LoadImageTest, FileURLLoadsThePictureOnTheMainQueue) {
  // Six by four pixels at four bytes each make 96 bytes, or 24 per row, which is the stride passed
  // next.
  std::vector<uint8_t> bytes(static_cast<size_t>(6 * 4 * 4), 0xff);
  Graphics::Image image = Graphics::Image::FromPixels(6, 4, bytes.data(), 6 * 4);
  std::vector<uint8_t> png = Graphics::EncodePNG(image);
  std::ofstream(folder_ + "/photo.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                               static_cast<std::streamsize>(png.size()));
  auto media = MediaWithURL(PI_Paths_FileURLForPath(folder_ + "/photo.png"));
  Delivery d = Load(media);
  EXPECT_EQ(d.calls, 1);
  EXPECT_EQ(d.width, 6);
  EXPECT_TRUE(d.onMainThread);
  // The callback gets back the very object that was passed in, so a caller can match answers to
  // requests.
  EXPECT_EQ(d.media, media);
}

TEST_F(LoadImageTest, FileThatIsNoPictureLogsOnceAndGivesNothing) {
  std::ofstream(folder_ + "/notes.png") << "not a picture";
  Delivery d = Load(MediaWithURL(PI_Paths_FileURLForPath(folder_ + "/notes.png")));
  EXPECT_EQ(d.calls, 1);
  EXPECT_EQ(d.width, 0);
  EXPECT_TRUE(d.onMainThread);
  // Only the start of the message is matched, because the rest holds the temp folder's path. A
  // failed load still calls back exactly once.
  EXPECT_EQ(LinesContaining("LoadImageFromFileURL: Could not load image for file://"), 1);
}

TEST_F(LoadImageTest, PhotoLibraryLooksUpTheIdentifierOnTheMediaQueue) {
  std::vector<std::string> asked;
  PI_Media_SetPhotoLibraryImageSource([&asked](const std::string& id) {
    asked.push_back(id);
    // Two by two pixels at four bytes are 16 bytes, with 8 per row.
    std::vector<uint8_t> pixels(16, 0xff);
    return id == "ABC-123/L0/001" ? Graphics::Image::FromPixels(2, 2, pixels.data(), 8) : Graphics::Image();
  });
  Delivery found = Load(MediaWithURL("photoid:///ABC-123/L0/001"));
  EXPECT_EQ(found.calls, 1);
  EXPECT_EQ(found.width, 2);
  // Photo library answers arrive on the media queue, unlike those for file URLs, which arrive on
  // the main thread. A callback must be ready for both.
  EXPECT_TRUE(found.onMediaQueue);

  Delivery gone = Load(MediaWithURL("photoid:///gone"));
  EXPECT_EQ(gone.calls, 1);
  EXPECT_EQ(gone.width, 0);
  EXPECT_TRUE(gone.onMediaQueue);
  EXPECT_EQ(asked, (std::vector<std::string>{"ABC-123/L0/001", "gone"}));
  EXPECT_EQ(LinesContaining("Image"), 0);  // a missing photo is not logged
}

// Damaged is a photo whose file is there and does not decode, by a file URL or through the photo
// library; a photo that decodes, a file that is gone and a URL of no file are not.
TEST_F(LoadImageTest, APhotoIsDamagedWhenItsFileIsThereButDoesNotDecode) {
  std::vector<uint8_t> pixels(64 * 48 * 4, 90);
  const std::vector<uint8_t> png = Graphics::EncodePNG(Graphics::Image::FromPixels(64, 48, pixels.data(), 64 * 4));
  const std::string whole = folder_ + "/whole.png", cut = folder_ + "/cut.png";
  std::ofstream(whole, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  // Half of the PNG keeps a valid beginning but lacks the rest of its data, so the file looks like
  // a picture and fails only when it is decoded.
  std::ofstream(cut, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size() / 2));
  // The library source answers with a path, so both kinds of URL end at the same two files and
  // must give the same verdict.
  PI_Media_SetPhotoLibraryFileSource([&](const std::string& id) {
    return id == "CUT" ? cut : id == "WHOLE" ? whole : "";
  });
  struct Case {
    std::string url;
    std::string damaged;  // the file named, "" for none
  } cases[] = {{PI_Paths_FileURLForPath(cut), cut},
               {"photoid:///CUT", cut},
               {PI_Paths_FileURLForPath(whole), ""},
               {"photoid:///WHOLE", ""},
               {PI_Paths_FileURLForPath(folder_ + "/gone.png"), ""},
               {"photoid:///GONE", ""},
               {"assets-library://asset/asset.JPG?id=1&ext=JPG", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const auto found = PI_Media_FindDamagedPhoto(MediaWithURL(c.url));
    EXPECT_EQ(found ? found->path : "", c.damaged);
    // Whenever damage is reported, a reason must come with it.
    EXPECT_TRUE(!found || !found->reason.empty());
  }
}

TEST_F(LoadImageTest, AssetsLibraryURLsGoToTheAssetsLibrary) {
  Delivery d = Load(MediaWithURL("assets-library://asset/asset.JPG?id=1&ext=JPG"));
  EXPECT_EQ(d.calls, 1);
  EXPECT_EQ(d.width, 0);
  EXPECT_TRUE(d.onMainThread);
  // The expected text stops before the query, so the check does not depend on how the rest of the
  // URL is logged.
  EXPECT_EQ(LinesContaining("Error in LoadImageFromAssetURL assets-library://asset/asset.JPG"), 1);
}

TEST_F(LoadImageTest, UnparseableURLAnswersAtOnce) {
  int calls = 0;
  // This calls the loader directly and not through Load. Nothing is drained, so a count of 1 right
  // afterwards proves that the callback ran before the call returned. That is also why capturing a
  // local by reference is enough here.
  PI_Media_LoadImage(MediaWithURL(""), [&calls](const auto&, const Graphics::Image& p) {
    EXPECT_FALSE(p);
    ++calls;
  });
  EXPECT_EQ(calls, 1);
}

TEST_F(LoadImageTest, OtherSchemesReadNoLocalFile) {
  Delivery d = Load(MediaWithURL("http://127.0.0.1:9/etc/hostname"));
  // A scheme with no loader of its own still owes its caller one answer, with no picture in it.
  EXPECT_EQ(d.calls, 1);
  EXPECT_EQ(d.width, 0);
}

}  // namespace
