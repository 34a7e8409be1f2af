// Texture layers: a producer context on its own thread draws frames that the share context takes
// in order, the newest winning, at the size asked for, and a texture on screen is never drawn into.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <thread>

#include "Host/GL/Context.h"
#include "Host/GL/ContextScope.h"
#include "Host/GL/GLFunctions.h"
#include "Host/GL/TextureLayer.h"
#include "Host/GL/Window.h"

namespace GL {
namespace {

using Rgba = std::array<uint8_t, 4>;

// A producer thread with its own context of the layer's share group and framebuffer.
class Producer {
 public:
  explicit Producer(TextureLayer& layer) : layer_(layer) {
    Run([this] {
      context_ = Context::Create(layer_.ShareContext().GetDisplay(), &layer_.ShareContext());
      ASSERT_TRUE(context_ && context_->MakeCurrent());
      Api().GenFramebuffers(1, &framebuffer_);
      EXPECT_TRUE(layer_.AttachDrawTexture(framebuffer_, layer_.PixelWidth(), layer_.PixelHeight()));
    });
  }
  ~Producer() {
    Run([this] {
      layer_.DetachProducer();
      Api().DeleteFramebuffers(1, &framebuffer_);
      context_.reset();
    });
  }
  // The producer takes the size the view asks for, from its next frame on.
  void Resize() {
    Run([&] { EXPECT_TRUE(layer_.AttachDrawTexture(framebuffer_, layer_.PixelWidth(), layer_.PixelHeight())); });
  }
  // One frame of one colour, finished.
  void Draw(Rgba colour) {
    Run([&] {
      Api().BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
      Api().Viewport(0, 0, 64, 64);
      Api().ClearColor(colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f, colour[3] / 255.0f);
      Api().Clear(GL_COLOR_BUFFER_BIT);
      layer_.PublishFrame();
    });
  }

 private:
  // Each step on a thread of its own: no context stays current on the test's thread.
  template <class F>
  void Run(F step) {
    std::thread thread([&] {
      if (context_) context_->MakeCurrent();
      step();
      Context::ClearCurrent();
    });
    thread.join();
  }
  TextureLayer& layer_;
  std::unique_ptr<Context> context_;
  GLuint framebuffer_ = 0;
};

// The centre pixel of a texture, read in the share context.
Rgba Centre(Context& share, const TextureLayer::Frame& frame) {
  ContextScope scope(share);
  const Functions& gl = Api();
  GLuint framebuffer = 0;
  gl.GenFramebuffers(1, &framebuffer);
  gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frame.texture, 0);
  Rgba pixel{};
  gl.ReadPixels(frame.pixelWidth / 2, frame.pixelHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl.DeleteFramebuffers(1, &framebuffer);
  return pixel;
}

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

class TextureLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    share_ = Context::Create(Display::Default());
    ASSERT_NE(share_, nullptr);
    window_ = Window::CreateTextureLayer(*share_, 8, 4);
    layer_ = window_->GetTextureLayer();
  }
  std::unique_ptr<Context> share_;
  std::unique_ptr<Window> window_;
  TextureLayer* layer_ = nullptr;
};

TEST_F(TextureLayerTest, FramesArriveInOrderAndTheNewestWins) {
  EXPECT_EQ(window_->PixelWidth(), 8);
  EXPECT_EQ(window_->Surface(), nullptr);
  EXPECT_EQ(layer_->AcquireFrame().texture, 0u) << "nothing drawn yet";
  int handled = 0;
  layer_->SetFrameHandler([&] { ++handled; });
  Producer producer(*layer_);
  producer.Draw(kRed);
  TextureLayer::Frame first = layer_->AcquireFrame();
  ASSERT_NE(first.texture, 0u);
  EXPECT_EQ(first.number, 1u);
  EXPECT_EQ(Centre(*share_, first), kRed);
  EXPECT_EQ(layer_->AcquireFrame().number, 1u) << "no newer frame: the one shown";
  producer.Draw(kGreen);
  producer.Draw(kBlue);  // overtakes green, which is never shown
  TextureLayer::Frame third = layer_->AcquireFrame();
  EXPECT_EQ(third.number, 3u);
  EXPECT_EQ(Centre(*share_, third), kBlue);
  EXPECT_EQ(handled, 3);
  EXPECT_EQ(layer_->FinishedFrameCount(), 3u);
}

TEST_F(TextureLayerTest, TheFrameOnScreenIsNeverDrawnIntoAndTexturesTakeTurns) {
  Producer producer(*layer_);
  std::set<uint32_t> names;
  producer.Draw(kRed);
  TextureLayer::Frame shown = layer_->AcquireFrame();
  names.insert(shown.texture);
  // However many frames follow without being taken, the shown one keeps its pixels.
  for (Rgba colour : {kGreen, kBlue, kWhite, kGreen, kBlue}) producer.Draw(colour);
  EXPECT_EQ(Centre(*share_, shown), kRed);
  for (int i = 0; i < 6; ++i) {
    producer.Draw(i % 2 ? kWhite : kGreen);
    TextureLayer::Frame frame = layer_->AcquireFrame();
    EXPECT_NE(frame.texture, shown.texture) << "a new frame is never drawn in the shown texture";
    EXPECT_EQ(Centre(*share_, frame), i % 2 ? kWhite : kGreen);
    names.insert(frame.texture);
    shown = frame;
  }
  EXPECT_EQ(names.size(), 3u);
}

TEST_F(TextureLayerTest, FramesTakeANewSizeWhenTheProducerResizes) {
  Producer producer(*layer_);
  producer.Draw(kRed);
  layer_->SetPixelSize(0, 6);
  EXPECT_EQ(layer_->PixelWidth(), 1) << "at least one pixel";
  layer_->SetPixelSize(16, 6);
  producer.Draw(kGreen);
  EXPECT_EQ(layer_->AcquireFrame().pixelWidth, 8) << "drawn at the producer's size until it resizes";
  producer.Resize();
  producer.Draw(kBlue);
  TextureLayer::Frame frame = layer_->AcquireFrame();
  EXPECT_EQ(frame.pixelWidth, 16);
  EXPECT_EQ(frame.pixelHeight, 6);
  EXPECT_EQ(Centre(*share_, frame), kBlue);
}

}  // namespace
}  // namespace GL
