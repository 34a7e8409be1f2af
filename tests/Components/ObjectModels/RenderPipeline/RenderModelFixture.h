// Media items over movies and photos made at test time, and a render-engine input buffer over
// plain memory, for the frame reader and the source provider.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Components/ObjectModels/MediaFacts/MediaFill.h"
#include "Components/ObjectModels/MediaLibrary/Asset.h"
#include "Components/ObjectModels/TimelineModel/Media.h"
#include "Components/RenderEngine/IBuffer.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Support/TestHome.h"

namespace RenderModelTest {

// Supplies tests with two separate helpers. A buffer hands out its pixel vector through Lock,
// counts each Unlock as new content, and is read back with Pixel and IsColour. The fixture makes a
// folder in SetUp; Movie writes a clip there and passes its path to MediaFor, which wraps it in an
// asset and a media item.
constexpr TimelineModel::Timecode kMode = TimelineModel::tc30;  // 20 ticks over 600

// An input buffer with CPU memory only, as the source queue gets them: no GL behind it.
class MemoryBuffer : public Orsa::IBuffer {
 public:
  MemoryBuffer(int width, int height, uint8_t fill = 0x55) : pixels_(static_cast<size_t>(width) * height * 4, fill) {
    settings_.width = width;
    settings_.height = height;
    settings_.pixelFormat = Orsa::pfRGBA32;
    settings_.rowOrder = Orsa::roTopDown;
    settings_.bytesPerPixel = 4;
    // Rows are packed without padding: a width of 320 gives 1280 bytes, which Pixel relies on to
    // find a row.
    settings_.bytesPerRow = width * 4;
  }
  void SetUserData(void*, int32_t) override {}
  void* GetUserData(int32_t) const override { return nullptr; }
  Orsa::BufferType GetBufferType() const override { return Orsa::btInput; }
  bool GetImageSettings(Orsa::ImageSettings& out) const override {
    out = settings_;
    return true;
  }
  // The pointer goes straight into pixels_, so it holds only while this buffer lives and the
  // vector is not resized.
  OrsaRender::LockedData Lock(bool) override { return {settings_.bytesPerRow, pixels_.data()}; }
  bool Unlock(bool) override {
    ++unlocks_;
    return true;
  }
  bool UpdateBuffer(const void*, int32_t, uint32_t, bool) override { return false; }
  bool SetAppBuffer(void*, bool) override { return false; }
  void* GetAppBuffer(bool) const override { return nullptr; }
  // Changes with every Unlock, so 0 means nothing has been unlocked yet.
  int32_t GetContentID(bool) const override { return unlocks_; }
  bool CopyFromBuffer(const std::shared_ptr<IBuffer>&, Orsa::FieldMode) override { return false; }
  const uint32_t* GetDeviceInterface() override { return nullptr; }
  void SetImageBuffer(const GL::VideoFrame*) override { ADD_FAILURE() << "a GL texture was asked for"; }
  std::shared_ptr<OrsaRender::IResource> GetNamedResource(const std::string&) const override { return nullptr; }

  // B, G, R, A at (x, y), top row first.
  std::vector<int> Pixel(int x, int y) const {
    // At width 320, (2, 1) starts at byte 1 * 1280 + 2 * 4 = 1288. Coordinates are not checked
    // against the size.
    const uint8_t* p = pixels_.data() + static_cast<size_t>(y) * settings_.bytesPerRow + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  Orsa::ImageSettings settings_;
  std::vector<uint8_t> pixels_;
  int unlocks_ = 0;
};

// The tolerance covers the three colour channels only; alpha must be exactly 255. A buffer still
// holding the default fill has alpha 85 and so matches no colour.
inline bool IsColour(const std::vector<int>& pixel, MediaFixtures::Colour colour, int tolerance = 24) {
  return MediaFixtures::Near({pixel[0], pixel[1], pixel[2]}, colour, tolerance) && pixel[3] == 255;
}

class MediaTest : public ::testing::Test {
 protected:
  // A derived fixture that overrides this must call it, or folder_ stays empty and Movie builds
  // paths such as "/a.mp4".
  void SetUp() override { folder_ = TestSupport::MakeTempFolder("rendermodel"); }

  std::shared_ptr<TimelineModel::Media> MediaFor(LibraryModel::AssetType type, const std::string& path,
                                                 TimelineModel::FitMode fit = TimelineModel::fmAspectFit) {
    auto asset = std::make_shared<LibraryModel::Asset>();
    asset->SetAssetType(type);
    asset->SetURL(PI_Paths_FileURLForPath(path));
    asset->SetTitle("clip");
    auto media = std::make_shared<TimelineModel::Media>(asset, std::weak_ptr<TimelineModel::TimelineArchive>(), false);
    // Other asset types skip the fill. A failed fill marks the test failed, yet the media is still
    // returned.
    if (type == LibraryModel::atVideo || type == LibraryModel::atPhoto) {
      EXPECT_TRUE(PI_FillMediaFromDevice(*media, kMode));
    }
    media->SetFitMode(fit, false);
    return media;
  }
  // A 30-frame movie, one colour per frame, 320 x 240 unless told.
  std::shared_ptr<TimelineModel::Media> Movie(const std::string& name, MediaFixtures::ClipRecipe spec = {},
                                              TimelineModel::FitMode fit = TimelineModel::fmAspectFit) {
    // Overrides whatever the caller's recipe asked for.
    spec.withAudio = false;
    const std::string path = folder_ + "/" + name;
    EXPECT_TRUE(MediaFixtures::WriteClip(path, spec));
    return MediaFor(LibraryModel::atVideo, path, fit);
  }
  std::string folder_;
};

}  // namespace RenderModelTest
