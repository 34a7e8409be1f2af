// A portrait photo, grey with its top-left corner marked white, made at test time, and what a
// frame must show of it turned by the user a number of quarter turns counter-clockwise (as its
// tile shows it) and placed whole by a fit mode: the mark's corner and the photo's proportions.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Components/ObjectModels/TimelineModel/FitMode.h"
#include "Host/Graphics/Image.h"
#include "Host/Graphics/ImageCodec.h"
#include "tests/Host/AV/MediaFixtures.h"

namespace TurnedPhoto {

using MediaFixtures::Colour;

constexpr int kPhotoWidth = 240, kPhotoHeight = 320, kMark = 96;
constexpr Colour kGrey{128, 128, 128}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

inline bool WritePhoto(const std::string& path) {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < kPhotoHeight; ++y) {
    for (int x = 0; x < kPhotoWidth; ++x) {
      const uint8_t v = x < kMark && y < kMark ? 255 : 128;
      pixels.insert(pixels.end(), {v, v, v, 255});
    }
  }
  return Graphics::WritePNGFile(Graphics::Image::FromPixels(kPhotoWidth, kPhotoHeight, pixels.data(), kPhotoWidth * 4),
                                path);
}

// The colour a frame of `width` x `height` shows at (x, y), or nothing near an edge. Fit mode 3
// keeps the picture's top edge at the frame's top.
inline std::optional<Colour> Expected(int turns, TimelineModel::FitMode fitMode, int frameWidth, int frameHeight,
                                      double x, double y) {
  const bool across = turns % 2 != 0;
  const double aspect = across ? double(kPhotoHeight) / kPhotoWidth : double(kPhotoWidth) / kPhotoHeight;
  const double frameAspect = double(frameWidth) / frameHeight;
  double width = frameWidth, height = frameHeight;
  if (fitMode == TimelineModel::fmAspectFit) {
    if (aspect >= frameAspect) height = frameWidth / aspect; else width = frameHeight * aspect;
  } else if (fitMode != TimelineModel::fmStretchToFill) {
    if (aspect >= frameAspect) width = frameHeight * aspect; else height = frameWidth / aspect;
  }
  const double left = (frameWidth - width) / 2;
  const double top = fitMode == TimelineModel::fmAspectFillFocus ? 0 : (frameHeight - height) / 2;
  const double u = (x - left) / width, v = (y - top) / height;
  const double margin = 5.0 / std::min(width, height);
  auto near = [&](double t, double at) { return std::fabs(t - at) < margin; };
  if (near(u, 0) || near(u, 1) || near(v, 0) || near(v, 1)) return std::nullopt;
  if (u < 0 || u > 1 || v < 0 || v > 1) return kBlack;
  // Back to the stored photo: a quarter turn counter-clockwise shows its right edge on top.
  double sx = u, sy = v;
  if (turns == 1) sx = 1 - v, sy = u;
  if (turns == 2) sx = 1 - u, sy = 1 - v;
  if (turns == 3) sx = v, sy = 1 - u;
  const double markX = double(kMark) / kPhotoWidth, markY = double(kMark) / kPhotoHeight;
  if (near(sx, markX) || near(sy, markY)) return std::nullopt;
  return sx < markX && sy < markY ? kWhite : kGrey;
}

// Checks a grid of points of the frame (`pixel` reads it, top row first); answers how many.
inline int CheckFrame(int turns, TimelineModel::FitMode fitMode, int frameWidth, int frameHeight,
                      const std::function<Colour(int x, int y)>& pixel) {
  int checked = 0;
  for (int gx = 1; gx < 32; ++gx) {
    for (int gy = 1; gy < 18; ++gy) {
      const double x = gx * frameWidth / 32.0 + 0.5, y = gy * frameHeight / 18.0 + 0.5;
      const std::optional<Colour> expected = Expected(turns, fitMode, frameWidth, frameHeight, x, y);
      if (!expected) continue;
      ++checked;
      const Colour seen = pixel(int(x), int(y));
      EXPECT_TRUE(MediaFixtures::Near(seen, *expected, 40))
          << "at " << int(x) << "," << int(y) << ": " << seen.b << "," << seen.g << "," << seen.r << " for "
          << expected->r;
    }
  }
  return checked;
}

}  // namespace TurnedPhoto
