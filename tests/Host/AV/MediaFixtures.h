// Movies made at test time by the writer under test: frames that carry their index as a colour
// (and an orientation mark), with a two-tone stereo sound; plus remuxing to set a display matrix
// or a pixel aspect, which only the container stores.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Host/Graphics/Geometry.h"
#include "Host/AV/AssetWriter.h"
#include "Host/AV/VideoFrame.h"

namespace MediaFixtures {

struct Colour {
  int b, g, r;
};

// Distinct colours 64 levels apart in each channel, for frame indexes 0 to 63.
Colour FrameColour(int index);

struct ClipRecipe {
  AV::FileType fileType = AV::FileType::MPEG4;
  int width = 320;
  int height = 240;
  int frameCount = 30;
  int32_t timeScale = 600;
  int32_t timeStep = 20;          // 30 frames per second
  bool withVideo = true;
  bool withAudio = true;
  bool audioFirst = false;        // the audio track before the video track
  int sampleRate = 44100;
  AV::H264Profile profile = AV::H264Profile::High;
  int level = 0;
  int keyInterval = 10;
  bool optimizeForNetwork = false;
  bool orientationMark = false;   // a white top-left quarter
};

// The picture of frame `index`: its colour, and the mark when asked.
AV::VideoFrame MakeFramePicture(const ClipRecipe& spec, int index);

// The tone: 440 Hz on the left, 660 Hz on the right, amplitude 0.5.
float ToneSample(int channel, int64_t sampleIndex, int sampleRate);

// Writes the clip; its audio lasts as long as its frames. Fails the current test on error.
bool WriteClip(const std::string& path, const ClipRecipe& spec);

// Copies a movie's tracks unchanged, giving its video track a display matrix and/or a pixel aspect.
bool Remux(const std::string& from, const std::string& to, std::optional<Graphics::AffineTransform> transform,
           std::optional<std::pair<int, int>> pixelAspect);

// Runs the ffmpeg program with these arguments (after "-y -nostdin -loglevel error"), never
// through a shell; false with its error text when it fails.
bool RunFfmpeg(const std::vector<std::string>& arguments, std::string* errorText = nullptr);

// Colour of a pixel as read back.
Colour PixelAt(const AV::VideoFrame& frame, int x, int y);
bool Near(const Colour& a, const Colour& b, int tolerance);
// The index whose colour is nearest (within the tolerance), else -1.
int IndexOfColour(const Colour& colour, int tolerance = 24);

}  // namespace MediaFixtures
