// Textures made from video frames: each owns its GL name, and the cache deletes what was released
// at its next Flush, all through the GL function table.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Host/GL/Context.h"
#include "Host/GL/GLFunctions.h"
#include "Host/GL/TextureCache.h"
#include "tests/Host/GL/GLRecorder.h"

namespace GL {
namespace {

// Checks the ownership of texture names by counting DeleteTextures calls and asking the driver
// whether a name still exists. Frame stands for a decoded picture with freely chosen size, stride
// and bytes. The fixture keeps a context current during each test and routes GL calls through its
// recorder, which logs once a test calls Start.
struct Frame : VideoFrame {
  // The buffer is 64 * 64 * 4 = 16384 bytes whatever the size given, so the small frames here stay
  // within it; without bytes, Bytes() returns null.
  Frame(int width, int height, int bytesPerRow, bool withBytes)
      : width(width), height(height), bytesPerRow(bytesPerRow), bytes(withBytes ? 64 * 64 * 4 : 0) {}
  int DisplayWidth() const override { return width; }
  int DisplayHeight() const override { return height; }
  int BytesPerRow() const override { return bytesPerRow; }
  const uint8_t* Bytes() const override { return bytes.empty() ? nullptr : bytes.data(); }
  int width, height, bytesPerRow;
  std::vector<uint8_t> bytes;
};

class TextureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = Context::Create(Display::Default());
    ASSERT_TRUE(context_ && context_->MakeCurrent());
  }
  // Runs before the fixture's members are destroyed, so the context is no longer current when
  // context_ ends.
  void TearDown() override { Context::ClearCurrent(); }

  // The texture deletions since the recorder started; each deletes one name.
  std::vector<OrsaTest::GLCall> Deleted() const {
    std::vector<OrsaTest::GLCall> calls = recorder_.Only({"DeleteTextures"});
    // The first argument of DeleteTextures is the number of names. Holding it to 1 lets the tests
    // read the number of calls as the number of textures deleted.
    for (const OrsaTest::GLCall& call : calls) EXPECT_EQ(call.args[0], 1.0);
    return calls;
  }

  std::unique_ptr<Context> context_;
  OrsaTest::GLRecorder recorder_;
};

TEST_F(TextureCacheTest, ATextureDeletesItsNameOnceWhereverItIsMoved) {
  TextureCache cache;
  Frame frame(4, 4, 16, true);
  std::unique_ptr<FrameTexture> made = cache.CreateTexture(frame);
  ASSERT_NE(made, nullptr);
  const uint32_t name = made->Name();
  ASSERT_NE(name, 0u);
  EXPECT_TRUE(Api().IsTexture(name));

  recorder_.Start();
  FrameTexture moved(std::move(*made));
  EXPECT_EQ(made->Name(), 0u);
  made.reset();  // the moved-from texture owns nothing
  EXPECT_TRUE(Deleted().empty());
  EXPECT_EQ(moved.Name(), name);

  FrameTexture other = std::move(moved);
  // A move assignment that deleted its own texture before taking over the source would lose the
  // name here.
  other = std::move(other);  // self-assignment keeps the texture
  EXPECT_EQ(other.Name(), name);
  EXPECT_TRUE(Deleted().empty());
  {
    // The inner scope ends the last owner, so the one deletion expected after four moves comes
    // from this destructor.
    FrameTexture last = std::move(other);
  }
  EXPECT_EQ(Deleted().size(), 1u);
  recorder_.Stop();
  EXPECT_FALSE(Api().IsTexture(name));
}

TEST_F(TextureCacheTest, MoveAssignmentDeletesTheTextureItReplaces) {
  TextureCache cache;
  Frame frame(2, 2, 8, true);
  std::unique_ptr<FrameTexture> first = cache.CreateTexture(frame);
  std::unique_ptr<FrameTexture> second = cache.CreateTexture(frame);
  ASSERT_TRUE(first && second);
  const uint32_t firstName = first->Name();
  const uint32_t secondName = second->Name();
  recorder_.Start();
  *first = std::move(*second);
  EXPECT_EQ(Deleted().size(), 1u);
  EXPECT_FALSE(Api().IsTexture(firstName));
  EXPECT_EQ(first->Name(), secondName);
  // The source gives up its name. If both kept it, the second destructor would delete a name GL
  // may have handed out again.
  EXPECT_EQ(second->Name(), 0u);
  recorder_.Stop();
}

TEST_F(TextureCacheTest, ReleasedTexturesLiveUntilTheNextFlush) {
  TextureCache cache;
  // Two pixels need 8 bytes, so a stride of 12 leaves 4 bytes of padding in each row.
  Frame frame(2, 2, 12, true);  // padded rows
  std::vector<uint32_t> names;
  recorder_.Start();
  for (int i = 0; i < 3; ++i) {
    std::unique_ptr<FrameTexture> texture = cache.CreateTexture(frame);
    ASSERT_NE(texture, nullptr);
    names.push_back(texture->Name());
    cache.ReleaseTexture(std::move(texture));
  }
  // A null release is accepted and not queued, so the count below stays at 3.
  cache.ReleaseTexture(nullptr);
  EXPECT_EQ(cache.PendingCount(), 3u);
  EXPECT_TRUE(Deleted().empty());
  for (uint32_t name : names) EXPECT_TRUE(Api().IsTexture(name));

  cache.Flush();
  EXPECT_EQ(cache.PendingCount(), 0u);
  EXPECT_EQ(Deleted().size(), 3u);
  for (uint32_t name : names) EXPECT_FALSE(Api().IsTexture(name));
  cache.Flush();  // nothing left to delete
  EXPECT_EQ(Deleted().size(), 3u);
  recorder_.Stop();
}

TEST_F(TextureCacheTest, ACacheDestroyedBeforeItsFlushStillDeletesWhatWasReleased) {
  recorder_.Start();
  {
    TextureCache cache;
    Frame frame(2, 2, 8, true);
    // Nothing flushes this cache. Its destructor must delete the texture, and does so while the
    // fixture's context is still current.
    cache.ReleaseTexture(cache.CreateTexture(frame));
    EXPECT_TRUE(Deleted().empty());
  }
  EXPECT_EQ(Deleted().size(), 1u);
  recorder_.Stop();
}

TEST_F(TextureCacheTest, FramesWithoutUsablePixelsMakeNoTexture) {
  struct Case {
    Frame frame;
    const char* why;
  };
  // Each case breaks one condition and keeps the others valid. In the last, 4 pixels need 4 * 4 =
  // 16 bytes a row and 15 are given.
  const Case cases[] = {
      {Frame(4, 4, 16, false), "no bytes"},
      {Frame(0, 4, 16, true), "no width"},
      {Frame(4, 0, 16, true), "no height"},
      {Frame(4, 4, 15, true), "rows shorter than four bytes a pixel"},
  };
  TextureCache cache;
  recorder_.Start();
  for (const Case& c : cases) EXPECT_EQ(cache.CreateTexture(c.frame), nullptr) << c.why;
  // No GenTextures call either: a frame is refused before a name is made, so there is nothing to
  // clean up.
  EXPECT_TRUE(recorder_.Only({"GenTextures", "DeleteTextures"}).empty());
  recorder_.Stop();
}

}  // namespace
}  // namespace GL
