// Texture pools: reuse by size, format and content, the first-sample rule for inputs, eviction and
// giving up over budget, the shared pool, releasing spare memory and the end of an instance's life.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Components/RenderEngine/TextureSettings.h"
#include "tests/Components/RenderEngine/EGL2/InstanceFixture.h"

namespace Orsa {
namespace {

using OrsaRender::IResource;
using OrsaRender::IResTextureGPU;
using OrsaTest::ImageFormat;

// Fills pools to known byte totals and checks what the next request gets. A request either takes a
// matching texture out of its pool or makes a new one; a return puts it back behind the older
// ones, so the order of returns decides what is picked or evicted. Pooled textures count towards
// the byte totals just like those in use. The tests read the outcome from pool sizes, in-use
// counts, byte totals and the life state of textures they still hold.
constexpr uint64_t kBig = 2000ull * 2000ull * 4ull;    // 16,000,000 bytes: four fill the budget
constexpr uint64_t kSmall = 1000ull * 1000ull * 4ull;  // 4,000,000 bytes
const ImageSettings kBigImage = ImageFormat(pfBGRA32, 2000, 2000);
const ImageSettings kSmallImage = ImageFormat(pfBGRA32, 1000, 1000);

// Keeps references to what it hands out, so a test can still ask an evicted texture for its life
// state.
class PoolTest : public OrsaTest::InstanceFixture {
 protected:
  // Hands out count textures of the type and gives the first returned of them back, oldest first.
  std::vector<std::shared_ptr<IResource>> Hold(BufferResourceType type, int count, int returned,
                                               const ImageSettings& image = kBigImage) {
    std::vector<std::shared_ptr<IResource>> held;
    // Forcing creation gets past the budget check; otherwise a fifth or sixth big texture might be
    // refused and the pool could not be driven over its limit.
    for (int i = 0; i < count; ++i) held.push_back(Request(type, image, true));
    for (int i = 0; i < returned; ++i) Return(type, held[static_cast<size_t>(i)]);
    return held;
  }
  static IResTextureGPU& Texture(const std::shared_ptr<IResource>& resource) {
    return dynamic_cast<IResTextureGPU&>(*resource);
  }
};

TEST_F(PoolTest, AReturnedTextureIsReusedWithoutNewBytes) {
  const ImageSettings image = ImageFormat(pfBGRA32, 1920, 1080);
  auto texture = Request(brGpuTexture, image);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(instance->GetGPUBytes(), 1920u * 1080u * 4u);
  EXPECT_EQ(instance->GetInUseCount(brGpuTexture), 1);
  // Marks the texture before giving it back, to show that the return clears the mark and the next
  // user does not inherit it.
  Texture(texture).SetPersistent(true);
  Return(brGpuTexture, texture);
  EXPECT_FALSE(Texture(texture).IsPersistent());
  EXPECT_EQ(instance->GetPoolSize(brGpuTexture), 1u);
  EXPECT_EQ(instance->GetInUseCount(brGpuTexture), 0);

  // Field mode and order play no part in the match. The same texture comes back and takes on the
  // new request's values.
  ImageSettings fields = image;
  fields.fieldMode = fmTwoFields;
  fields.fieldOrder = foLowerFirst;
  auto again = Request(brGpuTexture, fields);
  EXPECT_EQ(again, texture);
  EXPECT_EQ(instance->GetGPUBytes(), 1920u * 1080u * 4u);
  EXPECT_EQ(instance->GetPoolSize(brGpuTexture), 0u);
  OrsaRender::TextureSettings settings;
  again->GetSettings(settings);
  EXPECT_EQ(settings.image.fieldMode, fmTwoFields);
  EXPECT_EQ(settings.image.fieldOrder, foLowerFirst);
  EXPECT_EQ(settings.usage, 8);

  // Another size or format is a new texture.
  Return(brGpuTexture, again);
  // Neither near miss may touch the pooled texture: 8 more rows or another channel order is enough
  // for a new one. The original is still there for the request after them.
  EXPECT_NE(Request(brGpuTexture, ImageFormat(pfBGRA32, 1920, 1088)), texture);
  EXPECT_NE(Request(brGpuTexture, ImageFormat(pfRGBA32, 1920, 1080)), texture);
  EXPECT_EQ(Request(brGpuTexture, image), texture);

  // CPU pools match by size and format alone and count against the CPU memory.
  auto image8 = Request(brCpuTexture, ImageFormat(pfA8, 100, 10));
  // 100 x 10 alpha pixels of one byte each.
  EXPECT_EQ(instance->GetCPUBytes(), 1000u);
  Return(brCpuTexture, image8);
  // Content 77 matches nothing in the pool and the texture is reused all the same, because this
  // pool ignores content ids.
  EXPECT_EQ(Request(brCpuTexture, ImageFormat(pfA8, 100, 10), false, 77), image8);
  EXPECT_EQ(instance->GetCPUBytes(), 1000u);
}

TEST_F(PoolTest, InputTexturesAreMatchedByContentFirst) {
  // Turns the first-sample rule off, so that the choice depends on content and age alone.
  instance->SetFirstSample(false);
  struct Pooled {
    int32_t content;
    int32_t width;
  };
  struct Case {
    const char* what;
    std::vector<Pooled> pool;  // oldest first
    int32_t asked;
    int picked;  // index into pool
  };
  // Content 0 marks a blank texture. In the second row 9 is asked for and nothing holds it, so the
  // search settles for the first 0, at index 1, and spares the textures holding 5 and 7.
  const Case cases[] = {
      {"the same content beats an older blank", {{5, 32}, {0, 32}, {7, 32}}, 7, 2},
      {"else the first blank", {{5, 32}, {0, 32}, {0, 32}, {7, 32}}, 9, 1},
      {"else the first match", {{5, 32}, {7, 32}}, 9, 0},
      {"a blank asked for is an exact match", {{5, 32}, {0, 32}}, 0, 1},
      {"other sizes do not count", {{9, 16}, {5, 32}}, 9, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::shared_ptr<IResource>> pooled;
    // All textures are made before one is returned, so none of them is reused for a later entry of
    // the same pool.
    for (const Pooled& p : c.pool) pooled.push_back(Request(brGpuInput, ImageFormat(pfBGRA32, p.width, 16), true));
    for (size_t i = 0; i < pooled.size(); ++i) {
      // The id is set before the return, since it is what the next request is matched against.
      Texture(pooled[i]).SetContentID(c.pool[i].content);
      Return(brGpuInput, pooled[i]);
    }
    EXPECT_EQ(Request(brGpuInput, ImageFormat(pfBGRA32, 32, 16), false, c.asked),
              pooled[static_cast<size_t>(c.picked)]);
    // Empties the pools for the next row. The texture just picked stays in use and is no candidate
    // there.
    instance->ReleaseExtraMemory(true);
  }
}

TEST_F(PoolTest, AScenesFirstSampleReusesOtherInputsOnlyWhenGpuMemoryIsWellUsed) {
  struct Case {
    const char* what;
    ResourceMode mode;
    bool firstSample;
    int heldBig;  // 16,000,000-byte textures in use
    int32_t pooledContent;
    bool reused;
  };
  // The share of the budget decides, and it depends on the mode. One big texture is 16 of 64
  // million, a quarter, and allows reuse in rmNorma. In rmMaximum two are 32 of 128 million, also
  // a quarter, and do not; three are 48 million, above a third, and do.
  const Case cases[] = {
      {"first sample, little memory", rmNorma, true, 0, 5, false},
      {"first sample, a quarter used", rmNorma, true, 1, 5, true},
      {"maximum mode, below a third", rmMaximum, true, 2, 5, false},
      {"maximum mode, a third used", rmMaximum, true, 3, 5, true},
      {"later sample", rmNorma, false, 0, 5, true},
      {"first sample, a blank texture", rmNorma, true, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Shut down before the pointer is replaced, or the old instance would be destroyed while still
    // initialised.
    instance->Shutdown();
    instance = OrsaTest::MakeInstance(c.mode);
    auto held = Hold(brGpuTexture, c.heldBig, 0);
    auto pooled = Request(brGpuInput, ImageFormat(pfBGRA32, 32, 16), true);
    Texture(pooled).SetContentID(c.pooledContent);
    Return(brGpuInput, pooled);
    instance->SetFirstSample(c.firstSample);
    const uint64_t bytes = instance->GetGPUBytes();
    auto got = Request(brGpuInput, ImageFormat(pfBGRA32, 32, 16), false, 9);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got == pooled, c.reused);
    // A new 32 x 16 texture adds 2,048 bytes; a reused one adds none because it was counted while
    // in the pool.
    EXPECT_EQ(instance->GetGPUBytes(), c.reused ? bytes : bytes + 32 * 16 * 4);
  }
}

TEST_F(PoolTest, OverBudgetRequestsEvictTheOldestAndGiveUpWhileOthersAreInUse) {
  struct Case {
    const char* what;
    BufferResourceType heldType;
    int held;
    int returned;
    BufferResourceType asked;
    bool createNew;
    bool granted;
    size_t poolAfter;     // of the held type
    uint64_t bytesAfter;  // of the held type's memory
  };
  // In the first row five big textures make 80,000,000 bytes against 64,000,000. Evicting one of
  // the two returned leaves exactly the budget, which is not over it, so the second stays pooled
  // and the small texture is added on top. The size asked for does not enter into the check. With
  // nothing left to evict, a request gives up only if others of its type are in use.
  const Case cases[] = {
      {"evicts the oldest, then fits", brGpuTexture, 5, 2, brGpuTexture, false, true, 1, 4 * kBig + kSmall},
      {"still over and others in use", brGpuTexture, 5, 0, brGpuTexture, false, false, 0, 5 * kBig},
      {"evicts all, still over", brGpuTexture, 6, 1, brGpuTexture, false, false, 0, 5 * kBig},
      {"forced", brGpuTexture, 5, 0, brGpuTexture, true, true, 0, 5 * kBig + kSmall},
      {"none of its type in use", brGpuTexture, 5, 0, brGpuOutput, false, true, 0, 5 * kBig + kSmall},
      {"the shared pool never gives up", brGpuTexture, 5, 0, brGpuWPF, false, true, 0, 5 * kBig + kSmall},
      {"CPU memory has its own budget", brCpuTexture, 5, 0, brCpuTexture, false, false, 0, 5 * kBig},
      {"GPU use does not limit the CPU", brGpuTexture, 5, 0, brCpuTexture, false, true, 0, 5 * kBig},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    instance->Shutdown();
    instance = OrsaTest::MakeInstance(rmNorma);
    auto held = Hold(c.heldType, c.held, c.returned);
    auto got = Request(c.asked, kSmallImage, c.createNew);
    EXPECT_EQ(got != nullptr, c.granted);
    EXPECT_EQ(instance->GetPoolSize(c.heldType), c.poolAfter);
    const bool gpu = c.heldType != brCpuTexture;
    EXPECT_EQ(gpu ? instance->GetGPUBytes() : instance->GetCPUBytes(), c.bytesAfter);
    // Eviction takes the oldest returned texture first.
    const size_t evicted = static_cast<size_t>(c.returned) - c.poolAfter;
    for (size_t i = 0; i < static_cast<size_t>(c.returned); ++i) {
      EXPECT_EQ(held[i]->GetLifeState() == OrsaRender::rsReleased, i < evicted) << i;
    }
  }
}

TEST_F(PoolTest, AnInputBufferIsRefusedWhenItsTextureCannotBeHad) {
  // Five in use make 80,000,000 bytes of CPU memory, over the budget and with nothing to evict.
  auto held = Hold(brCpuInput, 5, 0);
  ImageSettings image = ImageFormat(pfBGRA32, 64, 32);
  // The two calls differ in the third argument alone: with 0 the budget holds and the buffer is
  // refused, with 1 it is made regardless.
  EXPECT_EQ(instance->GetBuffer(btInput, image, 0, 100, false), nullptr);
  EXPECT_NE(instance->GetBuffer(btInput, image, 1, 100, false), nullptr);
}

TEST_F(PoolTest, TheSharedPoolHandsOneTextureToEveryRequester) {
  const ImageSettings image = ImageFormat(pfBGRA32, 64, 32);
  auto first = Request(brGpuWPF, image);
  auto second = Request(brGpuWPF, image);
  EXPECT_EQ(first, second);
  // Counts requests and not textures: two requesters share one texture, which stays in the pool
  // while it is used.
  EXPECT_EQ(instance->GetInUseCount(brGpuWPF), 2);
  EXPECT_EQ(instance->GetPoolSize(brGpuWPF), 1u);
  EXPECT_EQ(instance->GetGPUBytes(), 64u * 32u * 4u);
  Return(brGpuWPF, first);
  EXPECT_EQ(instance->GetInUseCount(brGpuWPF), 1);
  EXPECT_EQ(instance->GetPoolSize(brGpuWPF), 1u);
  // Sharing needs an equal size; another one gets its own texture.
  EXPECT_NE(Request(brGpuWPF, ImageFormat(pfBGRA32, 32, 32)), first);
}

TEST_F(PoolTest, ReleasingExtraMemoryKeepsTwoOfEachPoolOrNone) {
  const ImageSettings image = ImageFormat(pfBGRA32, 100, 100);
  // Six are made and five returned, so textures[5] is in use throughout and must survive both
  // releases.
  auto textures = Hold(brGpuTexture, 6, 5, image);
  auto inputs = Hold(brCpuInput, 3, 3, image);
  auto outputs = Hold(brGpuOutput, 1, 1, image);
  const uint64_t size = 100 * 100 * 4;
  ASSERT_EQ(instance->GetGPUBytes(), 7 * size);
  ASSERT_EQ(instance->GetCPUBytes(), 3 * size);

  // Without the flag each pool keeps its two newest. The texture pool drops 3 of 5 and the input
  // pool 1 of 3, so the GPU total goes from 7 to 4 textures and the CPU total from 3 to 2.
  EXPECT_TRUE(instance->ReleaseExtraMemory(false));
  EXPECT_EQ(instance->GetPoolSize(brGpuTexture), 2u);
  EXPECT_EQ(instance->GetPoolSize(brCpuInput), 2u);
  EXPECT_EQ(instance->GetPoolSize(brGpuOutput), 1u);
  EXPECT_EQ(instance->GetInUseCount(brGpuTexture), 1);
  EXPECT_EQ(instance->GetGPUBytes(), 4 * size);
  EXPECT_EQ(instance->GetCPUBytes(), 2 * size);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(textures[i]->GetLifeState(), OrsaRender::rsReleased) << i;
  EXPECT_NE(textures[3]->GetLifeState(), OrsaRender::rsReleased);

  // With the flag nothing pooled is kept, and the one texture in use is all that still counts.
  EXPECT_TRUE(instance->ReleaseExtraMemory(true));
  for (int32_t type = 0; type < kBufferResourceTypeCount; ++type) {
    EXPECT_EQ(instance->GetPoolSize(static_cast<BufferResourceType>(type)), 0u) << type;
  }
  EXPECT_EQ(instance->GetInUseCount(brGpuTexture), 1);
  EXPECT_EQ(instance->GetGPUBytes(), size);
  EXPECT_EQ(instance->GetCPUBytes(), 0u);
  EXPECT_NE(textures[5]->GetLifeState(), OrsaRender::rsReleased);  // still in use
}

TEST_F(PoolTest, ARequestTheRendererCannotMeetComesBackEmpty) {
  ::testing::internal::CaptureStderr();
  // The failure inside the renderer is caught and logged, and the caller sees null.
  EXPECT_EQ(Request(brGpuTexture, ImageFormat(pfInvalid, 16, 16)), nullptr);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find(" GetBufferResource threw an exception!!!\n"),
            std::string::npos);
  // The failed attempt must not leave a count or bytes behind, or it would weigh on the budget for
  // the rest of the instance's life.
  EXPECT_EQ(instance->GetInUseCount(brGpuTexture), 0);
  EXPECT_EQ(instance->GetGPUBytes(), 0u);
  EXPECT_NE(Request(brGpuTexture, ImageFormat(pfBGRA32, 16, 16)), nullptr);
}

TEST_F(PoolTest, ShutdownEmptiesThePoolsAndLaterReturnsAreIgnored) {
  // Still in use when the instance shuts down, unlike the two outputs returned to their pool.
  auto texture = Request(brGpuTexture, kSmallImage);
  auto pooled = Hold(brGpuOutput, 2, 2, kSmallImage);
  instance->Shutdown();
  EXPECT_EQ(instance->GetPoolSize(brGpuOutput), 0u);
  EXPECT_EQ(instance->GetInUseCount(brGpuTexture), 0);
  EXPECT_EQ(instance->GetGPUBytes(), 0u);
  // Shutdown releases what is in use as well, so holding a reference does not keep the GL texture.
  EXPECT_EQ(texture->GetLifeState(), OrsaRender::rsReleased);
  // A late return is dropped. Taking it in would pool a released texture and push the in-use count
  // below zero.
  Return(brGpuTexture, texture);
  EXPECT_EQ(instance->GetPoolSize(brGpuTexture), 0u);
  EXPECT_EQ(instance->GetInUseCount(brGpuTexture), 0);
  // Without a renderer a request yields null.
  EXPECT_EQ(Request(brGpuTexture, kSmallImage), nullptr);
  EXPECT_FALSE(instance->ReleaseExtraMemory(false));
}

}  // namespace
}  // namespace Orsa
