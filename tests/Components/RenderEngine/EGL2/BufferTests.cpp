// Image buffers: what GetBuffer equips them with, locking and content ids, bounded copies, app
// buffers, copies between buffers, the device surface and the return of their textures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Components/RenderEngine/OrsaBuffer.h"
#include "Components/RenderEngine/OrsaException.h"
#include "tests/Components/RenderEngine/EGL2/InstanceFixture.h"

namespace Orsa {
namespace {

using OrsaRender::IResTextureCPU;
using OrsaRender::IResTextureGPU;
using OrsaTest::ImageFormat;
using OrsaTest::Pattern;

// Buffers come from the fixture's instance with fixed values for the arguments these tests do not
// vary. The helpers reach past IBuffer to set resources, read content ids and copy out bytes.
class BufferTest : public OrsaTest::InstanceFixture {
 protected:
  std::shared_ptr<IBuffer> Buffer(BufferType type, ImageSettings image, bool separateAlpha = false) {
    return instance->GetBuffer(type, image, 1, 100, separateAlpha);
  }
  // The cast is unchecked, so it may only be given buffers made by the instance. Tests need it for
  // SetNamedResource, which they use to attach textures by hand.
  static OrsaBuffer& Concrete(const std::shared_ptr<IBuffer>& buffer) { return static_cast<OrsaBuffer&>(*buffer); }
  // The named resource must exist and be a CPU texture: a null one would be dereferenced, and one
  // of another kind makes the reference cast throw std::bad_cast.
  static int32_t ContentOf(const std::shared_ptr<IBuffer>& buffer, const char* name) {
    return dynamic_cast<IResTextureCPU&>(*buffer->GetNamedResource(name)).GetContentID();
  }
  // The bytes are copied while the plane is locked, so they stay valid afterwards. The plane must
  // exist and hold at least size bytes. Unlocking stamps a new content id, so a test that compares
  // ids has to read them before calling this.
  static std::vector<uint8_t> Contents(const std::shared_ptr<IBuffer>& buffer, bool alpha, size_t size) {
    OrsaRender::LockedData locked = buffer->Lock(alpha);
    std::vector<uint8_t> bytes(static_cast<uint8_t*>(locked.data), static_cast<uint8_t*>(locked.data) + size);
    buffer->Unlock(alpha);
    return bytes;
  }
};

TEST_F(BufferTest, GetBufferEquipsInputsAndCompletesTheSettings) {
  struct Case {
    const char* what;
    BufferType type;
    ImageSettings asked;
    bool separateAlpha;
    ImageSettings expected;
    const char* resource;  // colour resource the buffer holds, or null
    // Pitches are width times bytes per pixel: 32 x 2 = 64 for UYVY, 32 x 4 = 128 for BGRA, and 32
    // for a one-byte alpha plane. 0 means there is no CPU memory to lock.
    int32_t colourPitch;
    int32_t alphaPitch;  // 0: no "cpuInputAlpha"
  };
  ImageSettings video = ImageFormat(pfBGRA32, 32, 16);
  video.videoTexture = true;
  // Zero width, height and pixel aspect ask GetBuffer to fill them in. They become the output's 64
  // x 32 and 1.0, giving a pitch of 64 x 4 = 256.
  ImageSettings sizeless = ImageFormat(pfRGBA32, 0, 0);
  sizeless.pixelAspect = 0;
  const Case cases[] = {
      {"packed with separate alpha", btInput, ImageFormat(pfUYVY16, 32, 16), true, ImageFormat(pfUYVY16, 32, 16),
       "cpuInput", 64, 32},
      {"packed without alpha", btInput, ImageFormat(pfYUYV16, 32, 16), false, ImageFormat(pfYUYV16, 32, 16), "cpuInput",
       64, 0},
      {"BGRA never gets alpha", btInput, ImageFormat(pfBGRA32, 32, 16), true, ImageFormat(pfBGRA32, 32, 16), "cpuInput",
       128, 0},
      {"video frames get a GPU texture", btInput, video, false, video, "gpuInput", 0, 0},
      {"sizes from the output", btInput, sizeless, false, ImageFormat(pfRGBA32, 64, 32), "cpuInput", 256, 0},
      {"output in the instance's format", btOutput, ImageFormat(pfInvalid, 8, 8), false, ImageFormat(pfBGRA32, 64, 32),
       nullptr, 0, 0},
      {"intermediate in the render format", btIntermediate, ImageFormat(pfInvalid, 0, 0), false,
       ImageFormat(pfBGRA32, 64, 32), nullptr, 0, 0},
      {"app input keeps its format", btInputApp, ImageFormat(pfA8, 10, 10), false, ImageFormat(pfA8, 10, 10), nullptr,
       0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // GetBuffer writes the completed settings back into its argument, so each case passes a copy
    // and the table stays const.
    ImageSettings settings = c.asked;
    auto buffer = instance->GetBuffer(c.type, settings, 1, 100, c.separateAlpha);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(settings, c.expected);
    EXPECT_EQ(settings.pixelAspect, 1.0);
    ImageSettings held;
    ASSERT_TRUE(buffer->GetImageSettings(held));
    EXPECT_EQ(held, c.expected);
    // The row size is derived from the completed format and width, not taken from what was asked
    // for.
    EXPECT_EQ(held.bytesPerRow, held.width * held.bytesPerPixel);
    EXPECT_EQ(buffer->GetBufferType(), c.type);
    for (const char* name : {"cpuInput", "gpuInput"}) {
      // A case without a resource must have neither name; testing the pointer first also keeps
      // std::string from being built from null.
      EXPECT_EQ(buffer->GetNamedResource(name) != nullptr, c.resource && std::string(c.resource) == name) << name;
    }
    EXPECT_EQ(buffer->GetNamedResource("cpuInputAlpha") != nullptr, c.alphaPitch != 0);
    // Only inputs are locked here: an app buffer throws on Lock, and the other kinds have no CPU
    // memory yet.
    if (c.type == btInput) {
      EXPECT_EQ(buffer->Lock(false).pitch, c.colourPitch);
      buffer->Unlock(false);
      EXPECT_EQ(buffer->Lock(true).pitch, c.alphaPitch);
      buffer->Unlock(true);
    }
  }
  // A type value GetBuffer does not handle yields null, not an exception, so callers have to check
  // the result.
  ImageSettings settings = ImageFormat(pfBGRA32, 8, 8);
  EXPECT_EQ(instance->GetBuffer(static_cast<BufferType>(4), settings, 1, 100, false), nullptr);
}

TEST_F(BufferTest, LockingServesOnlyCpuMemory) {
  auto input = Buffer(btInput, ImageFormat(pfBGRA32, 1280, 720));
  OrsaRender::LockedData locked = input->Lock(false);
  EXPECT_EQ(locked.pitch, 5120);
  EXPECT_NE(locked.data, nullptr);
  EXPECT_TRUE(input->Unlock(false));
  // No separate alpha was asked for.
  EXPECT_EQ(input->Lock(true).data, nullptr);
  // Unlocking a plane the buffer does not have reports false, in step with the null data from
  // Lock.
  EXPECT_FALSE(input->Unlock(true));

  auto intermediate = Buffer(btIntermediate, ImageFormat(pfBGRA32, 64, 32));
  locked = intermediate->Lock(false);
  EXPECT_EQ(locked.pitch, 0);
  EXPECT_EQ(locked.data, nullptr);
  EXPECT_FALSE(intermediate->Unlock(false));

  auto output = Buffer(btOutput, ImageFormat(pfBGRA32, 64, 32));
  EXPECT_EQ(output->Lock(false).data, nullptr);
  // An output becomes lockable only once a "cpuOutput" texture is attached; its pitch is then 64 x
  // 4 = 256.
  Concrete(output).SetNamedResource("cpuOutput", Request(brCpuOutput, ImageFormat(pfBGRA32, 64, 32)));
  EXPECT_EQ(output->Lock(false).pitch, 256);
  EXPECT_TRUE(output->Unlock(false));

  auto app = Buffer(btInputApp, ImageFormat(pfBGRA32, 64, 32));
  // App buffers point at the caller's memory and refuse locking with a bare ExceptionCode. A
  // handler for OrsaException, which refused copies throw, would not catch it.
  EXPECT_THROW(app->Lock(false), ExceptionCode);
  EXPECT_THROW(app->Unlock(true), ExceptionCode);
}

TEST_F(BufferTest, UnlocksAndAppBuffersStampDistinctContentIds) {
  auto input = Buffer(btInput, ImageFormat(pfUYVY16, 32, 16), true);
  auto app = Buffer(btInputApp, ImageFormat(pfBGRA32, 32, 16));
  std::vector<int32_t> ids;
  input->Lock(false);
  input->Unlock(false);
  ids.push_back(ContentOf(input, "cpuInput"));
  // No Lock came before this call: Unlock alone is enough to stamp the plane, and colour and alpha
  // carry separate ids.
  input->Unlock(true);
  ids.push_back(ContentOf(input, "cpuInputAlpha"));
  std::vector<uint8_t> pixels(32 * 16 * 4), mask(32 * 16);
  EXPECT_TRUE(app->SetAppBuffer(pixels.data(), false));
  ids.push_back(app->GetContentID(false));
  // Handing over the same pointer again still gives a new id, since the pixels behind it may have
  // changed.
  EXPECT_TRUE(app->SetAppBuffer(pixels.data(), false));
  ids.push_back(app->GetContentID(false));
  EXPECT_TRUE(app->SetAppBuffer(mask.data(), true));
  ids.push_back(app->GetContentID(true));
  // A length of 0 copies the whole colour plane, 32 x 16 x 2 = 1024 bytes, so the 2048-byte vector
  // is long enough. The copy stamps the plane without any Lock by the caller.
  input->UpdateBuffer(pixels.data(), 0, 0, false);
  ids.push_back(ContentOf(input, "cpuInput"));
  for (size_t i = 0; i < ids.size(); ++i) {
    EXPECT_NE(ids[i], 0) << i;
    // Every pair is compared, so ids must differ across planes and across buffers, not just from
    // one stamp to the next.
    for (size_t j = 0; j < i; ++j) EXPECT_NE(ids[i], ids[j]) << i << " " << j;
  }
  EXPECT_EQ(app->GetAppBuffer(false), pixels.data());
  EXPECT_EQ(app->GetAppBuffer(true), mask.data());

  // Only app buffers take outside memory. Others return false and report a null pointer and the id
  // 0, a value no stamped content had above.
  EXPECT_FALSE(input->SetAppBuffer(pixels.data(), false));
  EXPECT_EQ(input->GetAppBuffer(false), nullptr);
  EXPECT_EQ(input->GetContentID(false), 0);
}

TEST_F(BufferTest, UpdateBufferCopiesWholeImagesIntoInputsOnly) {
  auto input = Buffer(btInput, ImageFormat(pfBGRA32, 1280, 720));
  const size_t size = 5120u * 720u;
  const std::vector<uint8_t> source = Pattern(size, 3);
  // Length 0 with offset 0 means the whole plane, here 5120 x 720 bytes.
  EXPECT_TRUE(input->UpdateBuffer(source.data(), 0, 0, false));
  EXPECT_EQ(Contents(input, false, size), source);
  // A null source is accepted and also returns true, so the result alone does not tell that bytes
  // were copied.
  EXPECT_TRUE(input->UpdateBuffer(nullptr, 0, 0, false));

  auto output = Buffer(btOutput, ImageFormat(pfBGRA32, 64, 32));
  Concrete(output).SetNamedResource("cpuOutput", Request(brCpuOutput, ImageFormat(pfBGRA32, 64, 32)));
  const std::vector<uint8_t> before = Contents(output, false, 64 * 32 * 4);
  // An output also answers true but keeps its old bytes; UpdateBuffer writes to inputs only.
  EXPECT_TRUE(output->UpdateBuffer(source.data(), 0, 0, false));
  EXPECT_EQ(Contents(output, false, 64 * 32 * 4), before);
}

// An update that would not fit was written past the texture's memory; now it is refused whole.
TEST_F(BufferTest, UpdateBufferRefusesCopiesThatDoNotFit) {
  auto input = Buffer(btInput, ImageFormat(pfBGRA32, 16, 8));
  const uint32_t size = 16 * 8 * 4;
  // The source is twice the plane's size, so even the 513-byte request has enough bytes behind it.
  const std::vector<uint8_t> source = Pattern(2 * size, 1);
  struct Case {
    int32_t length;
    uint32_t offset;
    bool fits;
  };
  // The plane holds 512 bytes, and offset plus length may reach 512 but not pass it: 508 + 4 fits,
  // 512 + 1 does not. 4 at 0xFFFFFFFF would wrap to 3 in 32 bits, so the sum must not be trusted
  // to that width. Length 0 stands for the whole plane, so at offset 4 it would need 516 bytes.
  const Case cases[] = {
      {0, 0, true},
      {static_cast<int32_t>(size), 0, true},
      {static_cast<int32_t>(size) - 4, 4, true},
      {4, size - 4, true},
      {1, size, false},
      {static_cast<int32_t>(size), 1, false},
      {static_cast<int32_t>(size) + 1, 0, false},
      {-1, 0, false},
      {4, 0xFFFFFFFFu, false},
      {0, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " at " << c.offset);
    const std::vector<uint8_t> blank(size, 0xEE);
    // The plane is refilled for each case; otherwise bytes from an earlier accepted copy could
    // hide a partial write.
    ASSERT_TRUE(input->UpdateBuffer(blank.data(), 0, 0, false));
    const int32_t contentBefore = ContentOf(input, "cpuInput");
    if (c.fits) {
      EXPECT_TRUE(input->UpdateBuffer(source.data(), c.length, c.offset, false));
      EXPECT_NE(ContentOf(input, "cpuInput"), contentBefore);
    } else {
      try {
        input->UpdateBuffer(source.data(), c.length, c.offset, false);
        ADD_FAILURE() << "copied";
      } catch (const OrsaException& e) {
        EXPECT_EQ(e.code, ecInvalidArgument);
      }
      // A refused copy must leave both id and bytes alone. The id is checked first because
      // Contents unlocks the plane and so stamps a new one.
      EXPECT_EQ(ContentOf(input, "cpuInput"), contentBefore);
      EXPECT_EQ(Contents(input, false, size), blank);
    }
  }
}

TEST_F(BufferTest, AWholeUpdateOfSeparateAlphaFillsOnlyTheAlphaPlane) {
  auto input = Buffer(btInput, ImageFormat(pfUYVY16, 32, 16), true);
  const std::vector<uint8_t> alpha = Pattern(32 * 16, 9);
  EXPECT_TRUE(input->UpdateBuffer(alpha.data(), 0, 0, true));
  EXPECT_EQ(Contents(input, true, alpha.size()), alpha);
  // The colour plane's size does not fit the alpha plane.
  const std::vector<uint8_t> colour = Pattern(32 * 16 * 2, 4);
  // The flag picks the plane whose size bounds the copy: 1024 colour bytes do not fit the 512-byte
  // alpha plane, though they would fit the colour plane.
  EXPECT_THROW(input->UpdateBuffer(colour.data(), static_cast<int32_t>(colour.size()), 0, true), OrsaException);
  EXPECT_TRUE(input->UpdateBuffer(colour.data(), 0, 0, false));
  EXPECT_EQ(Contents(input, false, colour.size()), colour);
}

TEST_F(BufferTest, UserDataSlotsGrowWithNullEntries) {
  auto buffer = Buffer(btIntermediate, ImageFormat(pfBGRA32, 8, 8));
  int marker = 0;
  // Setting slot 3 first creates slots 0 to 2 as null. Reading past the last slot also gives null,
  // and the buffer keeps just the pointer, so the caller's object must outlive its use.
  buffer->SetUserData(&marker, 3);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(buffer->GetUserData(i), nullptr);
  EXPECT_EQ(buffer->GetUserData(3), &marker);
  EXPECT_EQ(buffer->GetUserData(7), nullptr);
}

TEST_F(BufferTest, CopyFromBufferTakesTheAskedFieldFirst) {
  const ImageSettings image = ImageFormat(pfBGRA32, 16, 8);
  const size_t size = 16 * 8 * 4;
  // Makes a GPU texture filled with a pattern that depends on the seed, so the bytes that arrive
  // tell which texture was copied.
  auto field = [&](int seed) {
    auto texture = Request(brGpuTexture, image, true);
    const std::vector<uint8_t> pixels = Pattern(size, seed);
    EXPECT_TRUE(dynamic_cast<IResTextureGPU&>(*texture).SetTextureData(pixels.data()));
    return texture;
  };
  auto source = Buffer(btOutput, image);
  Concrete(source).SetNamedResource("gpuField1", field(1));
  Concrete(source).SetNamedResource("gpuField2", field(2));
  Concrete(source).SetNamedResource("gpuOutput", field(3));
  auto target = Buffer(btOutput, image);
  // The target has no "cpuOutput" yet, so the copy reports false instead of creating one.
  EXPECT_FALSE(target->CopyFromBuffer(source, fmSecondField));  // nothing to copy into
  Concrete(target).SetNamedResource("cpuOutput", Request(brCpuOutput, image));
  struct Case {
    FieldMode mode;
    int seed;
  };
  // Neighbouring cases expect different seeds, so a copy that did nothing would leave the previous
  // pattern and fail.
  for (const Case& c : {Case{fmSecondField, 2}, Case{fmFirstField, 1}, Case{fmProgressive, 3}}) {
    SCOPED_TRACE(c.mode);
    EXPECT_TRUE(target->CopyFromBuffer(source, c.mode));
    EXPECT_EQ(Contents(target, false, size), Pattern(size, c.seed));
  }
  // A source that holds no textures and a null source are both reported as false, not thrown.
  EXPECT_FALSE(target->CopyFromBuffer(Buffer(btOutput, image), fmProgressive));
  EXPECT_FALSE(target->CopyFromBuffer(nullptr, fmProgressive));
}

TEST_F(BufferTest, TheDeviceSurfaceIsTheDisplayTextureElseTheOutput) {
  const ImageSettings image = ImageFormat(pfBGRA32, 64, 32);
  auto buffer = Buffer(btOutput, image);
  EXPECT_EQ(buffer->GetDeviceInterface(), nullptr);
  auto output = Request(brGpuOutput, image);
  Concrete(buffer).SetNamedResource("gpuOutput", output);
  EXPECT_EQ(buffer->GetDeviceInterface(), dynamic_cast<IResTextureGPU&>(*output).GetSurface());
  auto display = Request(brGpuDisplay, image);
  // The output texture stays attached, so this shows that "gpuDisplay" wins whenever both are
  // present.
  Concrete(buffer).SetNamedResource("gpuDisplay", display);
  EXPECT_EQ(buffer->GetDeviceInterface(), dynamic_cast<IResTextureGPU&>(*display).GetSurface());
  // The interface is a pointer to the surface's value, so the value itself is checked for non-zero
  // as well.
  EXPECT_NE(*buffer->GetDeviceInterface(), 0u);
}

TEST_F(BufferTest, ABufferGivesItsPooledTexturesBackAndDropsTheRest) {
  const ImageSettings image = ImageFormat(pfBGRA32, 32, 16);
  auto buffer = Buffer(btInput, image);
  // Holding this reference keeps the texture object alive, so the pointer comparison at the end
  // cannot match a different object at a reused address.
  auto colour = buffer->GetNamedResource("cpuInput");
  auto shared = Request(brGpuWPF, image);
  Concrete(buffer).SetNamedResource("gpuWPF", shared);
  EXPECT_EQ(instance->GetInUseCount(brCpuInput), 1);
  // The buffer's destructor is what returns its textures: the pool grows to 1 and the in-use count
  // falls to 0. The gpuWPF counts stay at 1 and 1.
  buffer.reset();
  EXPECT_EQ(instance->GetPoolSize(brCpuInput), 1u);
  EXPECT_EQ(instance->GetInUseCount(brCpuInput), 0);
  EXPECT_EQ(instance->GetPoolSize(brGpuWPF), 1u);  // it never leaves its pool
  EXPECT_EQ(instance->GetInUseCount(brGpuWPF), 1);
  // The returned texture serves the next request of its size.
  auto again = Buffer(btInput, image);
  EXPECT_EQ(again->GetNamedResource("cpuInput"), colour);
}

TEST_F(BufferTest, ANameGivenANewTextureReturnsTheOldOneFirst) {
  const ImageSettings image = ImageFormat(pfBGRA32, 32, 16);
  auto buffer = Buffer(btOutput, image);
  auto first = Request(brGpuOutput, image);
  auto second = Request(brGpuOutput, image);
  Concrete(buffer).SetNamedResource("gpuOutput", first);
  ::testing::internal::CaptureStderr();
  // The replaced texture goes back to its pool, leaving one pooled (first) and one in use
  // (second). If it were merely overwritten, the in-use count would stay at 2 and the next request
  // could not get it again.
  Concrete(buffer).SetNamedResource("gpuOutput", second);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("SetNamedResource(gpuOutput) WARNING - already has resource"),
            std::string::npos);
  EXPECT_EQ(buffer->GetNamedResource("gpuOutput"), second);
  EXPECT_EQ(instance->GetPoolSize(brGpuOutput), 1u);
  EXPECT_EQ(instance->GetInUseCount(brGpuOutput), 1);
  EXPECT_EQ(Request(brGpuOutput, image), first);
}

TEST_F(BufferTest, BuffersOutlivingTheirInstanceGoQuietly) {
  auto buffer = Buffer(btInput, ImageFormat(pfBGRA32, 32, 16));
  // Shutdown releases the texture memory while the buffer still holds the texture objects, so Lock
  // gives null data but Unlock still finds its resource and returns true.
  instance->Shutdown();
  EXPECT_EQ(buffer->Lock(false).data, nullptr);
  EXPECT_TRUE(buffer->Unlock(false));
  // The buffer does not keep its instance alive. Its destructor must therefore cope with having
  // nowhere to return textures, and it only logs that.
  instance.reset();
  ::testing::internal::CaptureStderr();
  buffer.reset();
  EXPECT_NE(
      ::testing::internal::GetCapturedStderr().find("OrsaInstance::~OrsaBuffer() - no instance to return buffer to"),
      std::string::npos);
}

// A texture released by a shutdown must not enter the pools of the instance's next life.
TEST_F(BufferTest, TexturesFromBeforeAReinitialisationAreNotPooled) {
  const ImageSettings image = ImageFormat(pfBGRA32, 32, 16);
  auto buffer = Buffer(btInput, image);
  InstanceSettings settings(nullptr, 64, 32, pfBGRA32, 1.0, 0, true, "");
  // Initialising again without an explicit Shutdown starts a new life with empty pools, while the
  // buffer still holds a texture from the previous one.
  ASSERT_TRUE(instance->Initialize(settings));
  buffer.reset();
  // The old texture is dropped, not pooled, and the in-use count stays at 0 instead of falling to
  // -1. Pooling it would hand a released texture to the next request.
  EXPECT_EQ(instance->GetPoolSize(brCpuInput), 0u);
  EXPECT_EQ(instance->GetInUseCount(brCpuInput), 0);
  auto fresh = Buffer(btInput, image);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh->GetNamedResource("cpuInput")->GetLifeState(), OrsaRender::rsReleased);
  EXPECT_NE(fresh->Lock(false).data, nullptr);
  fresh->Unlock(false);
}

}  // namespace
}  // namespace Orsa
