// The gradient provider: its parameter table, stop lists, component map and the pixels of each kind.
#include "Components/REZEngine/REZObjectsStandard/ImageGradient.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "Components/REZEngine/REZEngine/NumberText.h"

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

// Fills a four-byte-per-pixel buffer with a colour gradient driven by named parameters. FillBuffer
// checks the buffer, turns the colour and alpha stop text into curves, and bakes them into a
// lookup map with four components per entry. RenderGradient then reduces a pixel to a position
// from 0 to 1 by the chosen shape and looks its colour up there, while the four-corner kind blends
// map entries directly. DrawHighlight comes last because it blends over pixels already written.
// These steps find their gradient settings by name among the parameters the type record registers.
const std::vector<ParameterType>& ParameterTypes() {
  // FillBuffer and DrawHighlight look these up by the same strings, so a name changed here must
  // change there too. The typeX values in the GradientType row must also match entries of
  // kTypeNames.
  static const std::vector<ParameterType> types = {
      {"GradientType", nullptr, Value("typeLinear"), "enumstring,Linear=typeLinear,Circle=typeCircle,Clock=typeClock,Spiral=typeSpiral,Parabola=typeParabola", "Grade", usageNormal},
      {"ColorComponents", nullptr, Value("0.0;0.0;1.0;0.5;1.0;1.0;0.0;0.5"), "colormap,3", "Grade", usageNormal},
      {"AlphaComponents", nullptr, Value("0.0;1.0;1.0;1.0"), "colormap,1", "Grade", usageNormal},
      {"Opacity", nullptr, Value(100.0), "slider,0,100,0.1", "Grade", usageNormal},
      {"Angle", nullptr, Value(0.0), "slider,0,360,0.1", "Grade", usageNormal},
      {"Turns", nullptr, Value(1.0), "slider,0,10,0.01", "Grade", usageNormal},
      {"OffsetX", nullptr, Value(50.0), "slider,0,100,0.1", "Grade", usageNormal},
      {"OffsetY", nullptr, Value(50.0), "slider,0,100,0.1", "Grade", usageNormal},
      {"HighlightCenterX", nullptr, Value(0.5), "slider,0,1,0.001", "Grade", usageNormal},
      {"HighlightCenterY", nullptr, Value(0.5), "slider,0,1,0.001", "Grade", usageNormal},
      {"HighlightDirection", nullptr, Value(0.0), "slider,0,360.0,1.0", "Grade", usageNormal},
      {"HighlightThickness", nullptr, Value(0.0), "slider,0,1.0,0.001", "Grade", usageNormal},
      {"HighlightColorRed", nullptr, Value(1.0), "color", "Grade", usageNormal},
      {"HighlightColorGreen", nullptr, Value(1.0), "", "Grade", usageGrouped},
      {"HighlightColorBlue", nullptr, Value(1.0), "", "Grade", usageGrouped},
      {"HighlightColorAlpha", nullptr, Value(1.0), "slider,-1.0,1.0,0.001", "Grade", usageNormal},
  };
  return types;
}

}  // namespace

ImageGradient::MyType::MyType(const std::string& className, int32_t attributes) : REZEngine::ImageProvider::MyType(className, attributes) {
  AddClassName("ImageGradient");
  MyType::RegisterParameters();
}

// Adds the gradient's own parameters after the inherited ones. The supported-files entry is edited
// as a copy, so its new default takes effect when ReplaceParameterType puts it back.
void ImageGradient::MyType::RegisterParameters() {
  for (const ParameterType& definition : ParameterTypes()) AddParameterType(definition);
  ParameterType supported = GetParameterType(ImageProvider::indexSupportedFiles);
  supported.SetDefaultValue(Value("gradient"));
  ReplaceParameterType(ImageProvider::indexSupportedFiles, supported);
}

std::shared_ptr<Object> ImageGradient::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<ImageGradient>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> ImageGradient::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("ImageGradient", 0));
}

ImageGradient::ImageGradient(int32_t objectID, const std::shared_ptr<ObjectType>& type) : REZEngine::ImageProvider(objectID, type) {
  GetParameterList().GetParameter(indexSourceType).SetValue(Value("srcLocal"));
}

namespace {

constexpr double kPi = 3.14159265358979323846;
// Just under 256, so that truncation gives the byte values equal shares of 0..1: 1.0 becomes 255
// and 0.5 becomes 127. A scale of 255 would reach the top byte at exactly 1.0 and nowhere below.
constexpr double kScale = 255.9999;

// The position of a name here becomes Settings::type, so the order must follow the GradientType
// enum. typeFourCorner is accepted although the parameter's list of choices does not offer it.
const char* const kTypeNames[] = {"typeLinear", "typeCircle", "typeClock", "typeSpiral", "typeParabola", "typeFourCorner"};

struct Settings {
  int32_t type = 0;
  double angle = 0.0;
  double offsetX = 0.5;
  double offsetY = 0.5;
  double turns = 1.0;
};

uint8_t Truncated(double value) {
  // Written as a negated comparison so that NaN also gives 0; converting NaN to an integer would
  // be undefined.
  if (!(value > 0.0)) return 0;
  return value >= 255.0 ? uint8_t{255} : static_cast<uint8_t>(value);
}

void WritePixel(uint8_t* pixel, const double c[4]) {
  pixel[2] = Truncated(c[0]);
  pixel[1] = Truncated(c[1]);
  pixel[0] = Truncated(c[2]);
  pixel[3] = Truncated(c[3]);
}

// Blends the two map entries around position u. With 2048 entries, u = 0.5 gives x = 1023.5, the
// even mix of entries 1023 and 1024. At u = 1, x is 2047 with no fraction, so the last entry is
// used alone and nothing past the end is read.
void WriteMapPixel(uint8_t* pixel, const std::vector<ImageGradient::MapEntry>& map, double u) {
  if (!(u > 0.0)) u = 0.0;  // also a position that is not a number
  if (u > 1.0) u = 1.0;
  const double x = (static_cast<double>(map.size()) - 1.0) * u;
  const auto i = static_cast<size_t>(x);
  const double f = x - static_cast<double>(i);
  double c[4];
  for (int k = 0; k < 4; ++k) {
    c[k] = f > 0.0 && i + 1 < map.size() ? (1.0 - f) * map[i].c[k] + f * map[i + 1].c[k] : map[i].c[k];
  }
  WritePixel(pixel, c);
}

// Gives the spiral's value at a point relative to its centre: the radius times k times the angle,
// where the angle has gained a full turn for each winding that lies inside the point. The arm's
// radius at unwound angle d is d * k, so a point belongs to the first winding with r <= d * k.
double SpiralValue(double x, double y, double k, double angle) {
  if (!(k > 0.0) || !std::isfinite(k)) return 0.0;
  const double r = std::sqrt(x * x + y * y);
  double c = std::atan2(y, x) + angle;
  if (c > kPi) c -= 2 * kPi;
  double d = c + kPi;
  if (d > 2 * kPi) d -= kPi;
  if (r > d * k) {
    // The whole turns a point lies out, counted at once rather than one by one.
    const double turns = std::floor((r / k - d) / (2 * kPi));
    // The floor leaves the last step to the loop below. With r / k = 20 and d = 3, (20 - 3) / 2π
    // is about 2.7, so two turns raise d to about 15.6 and one loop pass takes it to about 21.8,
    // past 20. Without this jump a tiny k would mean a very long loop.
    if (turns > 0.0 && std::isfinite(turns)) {
      c += 2 * kPi * turns;
      d += 2 * kPi * turns;
    }
    while (r > d * k) {
      c += 2 * kPi;
      d += 2 * kPi;
    }
  }
  return r * c * k;
}

// A zero limit occurs when a one-pixel side makes the half size 0; the result is then 0 instead of
// a division by zero.
double Ratio(double value, double limit) { return limit > 0.0 ? std::min(1.0, value / limit) : 0.0; }

void RenderGradient(uint8_t* buffer, int32_t rowStride, int32_t W, int32_t H, const Settings& settings,
                    const std::vector<ImageGradient::MapEntry>& map) {
  const int32_t hw = W / 2, hh = H / 2;
  const double theta = settings.angle / 180.0 * kPi;
  const double ox = settings.offsetX, oy = settings.offsetY;
  auto pixelAt = [&](int32_t col, int32_t row) {
    // The offset is computed in ptrdiff_t because row * rowStride can exceed 32 bits on a large
    // image.
    return buffer + static_cast<ptrdiff_t>(row) * rowStride + static_cast<ptrdiff_t>(col) * 4;
  };
  // Offsets become a pixel shift from the middle. With W = 200 and OffsetX at 75, hw is 100 and dx
  // is 50, so the centre is column 150. The vertical offset is inverted: a larger OffsetY moves
  // the centre towards row 0.
  const int32_t dx = static_cast<int32_t>(hw * (ox - 0.5) * 2), dy = static_cast<int32_t>(hh * ((1 - oy) - 0.5) * 2);
  // Distances from the shifted centre to the farther edge on each axis. Dividing by them keeps the
  // far corner at about 1 wherever the centre sits; in the example above Mx is max(150, 50) = 150.
  const double Mx = std::max(hw + dx, hw - dx), My = std::max(hh + dy, hh - dy);
  switch (settings.type) {
    case ImageGradient::typeLinear: {
      // The factor is 4 here, not 2, so the extremes push the ramp fully out of view. With W =
      // 200, H = 100 and angle 0, OffsetX 50 runs from 0 at column 0 to 0.995 at column 199,
      // OffsetX 100 puts the row at the first stop, and OffsetX 0 puts it at the last.
      const int32_t cx = hw + static_cast<int32_t>(hw * (ox - 0.5) * 4);
      const int32_t cy = hh + static_cast<int32_t>(hh * ((1 - oy) - 0.5) * 4);
      const double cosine = std::cos(theta), sine = std::sin(theta), extent = std::max(W, H);
      for (int32_t row = 0; row < H; ++row)
        for (int32_t col = 0; col < W; ++col) {
          const double x = col - cx, y = row - cy;
          WriteMapPixel(pixelAt(col, row), map, (x * cosine + y * sine) / extent + 0.5);
        }
      break;
    }
    case ImageGradient::typeCircle: {
      const double limit = std::sqrt(Mx * Mx + My * My);
      for (int32_t row = 0; row < H; ++row)
        for (int32_t col = 0; col < W; ++col) {
          const double x = col - (hw + dx), y = row - (hh + dy);
          WriteMapPixel(pixelAt(col, row), map, Ratio(std::sqrt(x * x + y * y), limit));
        }
      break;
    }
    case ImageGradient::typeClock: {
      // The rows are flipped in y below, so this shift uses oy directly where dy uses 1 - oy; both
      // move the centre the same way.
      const int32_t shiftX = static_cast<int32_t>(hw * (ox - 0.5) * 2);
      const int32_t shiftY = static_cast<int32_t>(hh * (oy - 0.5) * 2);
      for (int32_t row = 0; row < H; ++row)
        for (int32_t col = 0; col < W; ++col) {
          const double y = (H - 1 - row) - H * 0.5 - shiftY, x = col - W * 0.5 - shiftX;
          // atan2 plus π covers one full turn and theta up to one more, so for angles of 0 to 360
          // a single subtraction brings u back to 0..1. On the centre's left, with y = 0 and Angle
          // 90, u is (π/2 + 0 + π) / 2π = 0.75.
          double u = (theta + std::atan2(y, -x) + kPi) / (2 * kPi);
          if (u > 1.0) u -= 1.0;
          WriteMapPixel(pixelAt(col, row), map, u);
        }
      break;
    }
    case ImageGradient::typeSpiral: {
      const int32_t cx = hw + static_cast<int32_t>(hw * (ox - 0.5) * 2);
      const int32_t cy = hh + static_cast<int32_t>(hh * (oy - 0.5) * 2);
      const double R = std::max(hw, hh);
      // The value range is measured at a fixed winding, equal to Turns = 4, and with a centred
      // spiral. Turns and the offsets therefore do not rescale the colours; values outside the
      // range are clamped by WriteMapPixel.
      const double boundsK = R / (2 * kPi) * 0.25;
      const double corners[][2] = {{-double(hw), -double(hh)},
                                   {double(W - hw), -double(hh)},
                                   {-double(hw), double(H - hh)},
                                   {double(W - hw), double(H - hh)}};
      double lo = SpiralValue(0, 0, boundsK, theta), hi = lo;
      for (const auto& corner : corners) {
        const double value = SpiralValue(corner[0], corner[1], boundsK, theta);
        lo = std::min(lo, value);
        hi = std::max(hi, value);
      }
      // A zero or negative turn count would make k infinite or negative, for which SpiralValue
      // returns 0 everywhere.
      const double turns = settings.turns > 0.0 ? settings.turns : 0.01;
      const double k = R / (2 * kPi) / turns;
      for (int32_t row = 0; row < H; ++row)
        for (int32_t col = 0; col < W; ++col) {
          const double x = cx - col, y = (H - 1 - row) - cy;
          const double u = hi > lo ? (SpiralValue(x, y, k, theta) - lo) / (hi - lo) : 0.0;
          WriteMapPixel(pixelAt(col, row), map, u);
        }
      break;
    }
    case ImageGradient::typeParabola: {
      const double px = hw + dx, py = hh + dy;
      for (int32_t row = 0; row < H; ++row)
        for (int32_t col = 0; col < W; ++col) {
          // The product is 0 along the row and column through the centre and largest at the
          // farthest corner, so equal colours lie on hyperbolas.
          WriteMapPixel(pixelAt(col, row), map, Ratio(std::abs((col - px) * (row - py)), Mx * My));
        }
      break;
    }
    default: {  // four corners: the first four map entries
      const ImageGradient::MapEntry* e = map.data();
      for (int32_t row = 0; row < H; ++row) {
        const double v = static_cast<double>(row) / H;
        for (int32_t col = 0; col < W; ++col) {
          const double t = static_cast<double>(col) / W;
          // The weights add up to 1, and the top left pixel is e[0] alone. Since v and t stay
          // below 1, the last row and column come close to the other corners without reaching
          // them.
          const double w0 = (1 - v) * (1 - t), w1 = (1 - v) * t, w2 = v * (1 - t), w3 = v * t;
          double c[4];
          for (int k = 0; k < 4; ++k) c[k] = w0 * e[0].c[k] + w1 * e[1].c[k] + w2 * e[2].c[k] + w3 * e[3].c[k];
          WritePixel(pixelAt(col, row), c);
        }
      }
      break;
    }
  }
}

uint8_t Saturated(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

// The soft band along a line, in quarter-pixel steps, blended over the gradient. The colour
// inputs are kept to 0..1 and the sums saturate, so a bright highlight never wraps to dark and a
// negative alpha draws nothing.
void DrawHighlight(uint8_t* buffer, int32_t rowStride, int32_t W, int32_t H, const ParameterList& parameters) {
  auto calc = [&](const char* name) { return parameters.FindParameter(name).GetCalcValue().AsDouble(); };
  const double bandRows = std::min(H * calc("HighlightThickness"), static_cast<double>(H));
  // A band thinner than one row draws nothing. The negated test also stops a NaN thickness before
  // the conversion to an integer.
  if (!(bandRows >= 1.0)) return;
  const auto T = static_cast<int32_t>(bandRows);
  // Four entries per pixel of distance, so the band reaches T pixels to either side of the line.
  const int32_t entries = 4 * T;
  auto unit = [&](const char* name) {
    const double value = calc(name);
    return static_cast<int32_t>(255 * (value > 0.0 ? std::min(value, 1.0) : 0.0));
  };
  const int32_t red = unit("HighlightColorRed"), green = unit("HighlightColorGreen"), blue = unit("HighlightColorBlue"),
                alpha = unit("HighlightColorAlpha");
  std::vector<uint8_t> table(static_cast<size_t>(entries) * 4);
  for (int32_t k = 0; k < entries; ++k) {
    // The falloff is 2^(-4p²): full weight 256 at the line, half at p = 0.5, and about 2 at the
    // outer edge where p nears 1.3. The weight scales colour and alpha alike, so both fade
    // together.
    const double p = static_cast<double>(k) / entries * 1.3;
    const auto w = static_cast<int32_t>(std::exp(-4 * p * p * std::log(2.0)) * 256);
    uint8_t* entry = &table[static_cast<size_t>(k) * 4];
    entry[0] = Saturated((red * w) >> 8);
    entry[1] = Saturated((green * w) >> 8);
    entry[2] = Saturated((blue * w) >> 8);
    entry[3] = Saturated((alpha * w) >> 8);
  }
  const double centerX = W * calc("HighlightCenterX"), centerY = H * calc("HighlightCenterY");
  const double direction = calc("HighlightDirection");
  // Level and upright lines are handled apart because the general formula divides by the slope,
  // which is 0 for the first and enormous for the second.
  const bool flat = std::abs(direction) < 1e-16, upright = std::abs(direction - 90.0) < 1e-16;
  const double slope = std::tan(direction / 180.0 * kPi);
  // Horizontal distance is stretched by the aspect ratio, so on a wide image the band is narrower
  // across columns than across rows.
  const double q = static_cast<double>(W) / H;
  for (int32_t row = 0; row < H; ++row) {
    uint8_t* line = buffer + static_cast<ptrdiff_t>(row) * rowStride;
    for (int32_t col = 0; col < W; ++col) {
      const double dx = col - centerX, dy = centerY - row;
      double distance;
      if (flat) {
        distance = std::abs(std::trunc(row - centerY));
      } else if (upright) {
        distance = std::abs(std::trunc(dx * q));
      } else {
        // f is the x of the perpendicular's foot on the line y = slope * x. At 45 degrees, dx = 10
        // and dy = 0 give f = 5, and with q = 1 a distance of about 7.07, hence table entry 28.
        const double f = (dy + dx / slope) / (1 / slope + slope);
        distance = std::sqrt(((dx - f) * q) * ((dx - f) * q) + (dy - f * slope) * (dy - f * slope));
      }
      const double index = distance * 4 + 0.5;
      if (!(index < entries)) continue;
      const uint8_t* h = &table[static_cast<size_t>(index) * 4];
      const int32_t Ah = h[3];
      if (Ah == 0) continue;
      uint8_t* p = line + static_cast<ptrdiff_t>(col) * 4;
      // A fully transparent pixel takes the highlight's bytes outright, so the colour stored under
      // zero alpha does not show through.
      if (p[3] == 0) {
        p[0] = h[2];
        p[1] = h[1];
        p[2] = h[0];
        p[3] = static_cast<uint8_t>(Ah);
        continue;
      }
      // Combines the two coverages as a + b - ab: 128 and 128 give 256 - 64 = 192. Nearly opaque
      // pixels are set to 255 so that rounding cannot lower them.
      p[3] = p[3] > 253 ? uint8_t{255} : Saturated(p[3] + Ah - ((p[3] * Ah + 255) >> 8));
      const int32_t a = 255 - Ah;
      p[0] = Saturated(h[2] + ((p[0] * a) >> 8));
      p[1] = Saturated(h[1] + ((p[1] * a) >> 8));
      p[2] = Saturated(h[0] + ((p[2] * a) >> 8));
    }
  }
}

}  // namespace

// Replaces whatever curves held, even when no stop is found. With count 3,
// "0.0;0.0;1.0;0.5;1.0;1.0;0.0;0.5" makes two groups of four: position 0 with 0, 1, 0.5 and
// position 1 with 1, 0, 0.5. An empty field holds no place, so leaving a value blank shifts those
// after it.
int32_t ImageGradient::ParseComponents(const std::string& text, Curves& curves, int32_t count) {
  curves.assign(static_cast<size_t>(count), {});
  std::vector<std::string> tokens;
  for (size_t start = 0; start <= text.size();) {
    const size_t end = text.find(';', start);
    std::string token = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!token.empty()) tokens.push_back(std::move(token));  // adjacent separators count as one
    if (end == std::string::npos) break;
    start = end + 1;
  }
  const size_t group = 1 + static_cast<size_t>(count);
  int32_t stops = 0;
  // A trailing incomplete stop is left out.
  for (size_t next = 0; next + group <= tokens.size(); next += group, ++stops) {
    const double position = TextToDouble(tokens[next]);
    for (size_t c = 0; c < static_cast<size_t>(count); ++c) curves[c].push_back({position, TextToDouble(tokens[next + 1 + c])});
  }
  return stops;
}

// Samples each curve at the map's entries, with stop positions 0..1 stretched over indices 0 to
// size - 1. Entries before the first stop take its value, and those no segment covers take the
// last stop's. A curve with one stop is constant, and an empty one is 0.5.
void ImageGradient::BuildComponentMap(std::vector<MapEntry>& map, const Curves& curves, int32_t first) {
  const double last = static_cast<double>(map.size()) - 1.0;
  // Values beyond 0..1 are kept to it, so no byte wraps.
  auto scaled = [](double value) { return std::clamp(value * kScale, 0.0, kScale); };
  for (size_t component = 0; component < curves.size(); ++component) {
    const size_t slot = static_cast<size_t>(first) + component;
    // MapEntry has four slots; extra curves are dropped rather than written past them.
    if (slot >= 4) break;
    const std::vector<SComponentPoint>& points = curves[component];
    if (points.size() < 2) {
      const double value = scaled(points.empty() ? 0.5 : points[0].value);
      for (MapEntry& entry : map) entry.c[slot] = value;
      continue;
    }
    for (size_t j = 0; j < map.size(); ++j) {
      const double at = static_cast<double>(j);
      double value = points.back().value;
      if (at <= last * points.front().time) {
        value = points.front().value;
      } else {
        for (size_t k = 0; k + 1 < points.size(); ++k) {
          const double e0 = last * points[k].time, e1 = last * points[k + 1].time;
          // The first segment that spans the entry wins, so stops are expected in rising order.
          // Two stops at one position form a segment of no width, which is skipped to avoid
          // dividing by zero and leaves a hard colour edge.
          if (at >= e0 && at <= e1 && e1 > e0) {
            value = points[k].value + (at - e0) * (points[k + 1].value - points[k].value) / (e1 - e0);
            break;
          }
        }
      }
      map[j].c[slot] = scaled(value);
    }
  }
}

bool ImageGradient::FillBuffer(uint8_t* buffer, int32_t bytesPerPixel, int32_t rowStride) {
  const ParameterList& parameters = GetParameterList();
  const int32_t W = parameters.GetParameter(indexWidth).GetValue().AsLong();
  const int32_t H = parameters.GetParameter(indexHeight).GetValue().AsLong();
  // The row size is computed in 64 bits so that a huge width cannot overflow and pass the test.
  // This and the type check below come before the first write, which keeps the buffer untouched on
  // failure.
  if (!buffer || bytesPerPixel != 4 || W <= 0 || H <= 0 || int64_t{4} * W > rowStride) return false;
  auto calc = [&](const char* name) { return parameters.FindParameter(name).GetCalcValue(); };
  Settings settings;
  const std::string typeName = calc("GradientType").AsString();
  const auto* type = std::find(std::begin(kTypeNames), std::end(kTypeNames), typeName);
  if (type == std::end(kTypeNames)) return false;
  settings.type = static_cast<int32_t>(type - std::begin(kTypeNames));
  settings.angle = calc("Angle").AsDouble();
  settings.offsetX = calc("OffsetX").AsDouble() / 100.0;
  settings.offsetY = calc("OffsetY").AsDouble() / 100.0;
  settings.turns = calc("Turns").AsDouble();

  std::vector<MapEntry> map(kMapSize);
  Curves curves;
  // Without one complete stop the colour falls back to mid grey, byte 127, and the alpha below to
  // 0.75, byte 191.
  if (ParseComponents(calc("ColorComponents").AsString(), curves, 3) == 0) curves.assign(3, {{0.0, 0.5}, {1.0, 0.5}});
  BuildComponentMap(map, curves, 0);
  if (ParseComponents(calc("AlphaComponents").AsString(), curves, 1) == 0) curves.assign(1, {{0.0, 0.75}, {1.0, 0.75}});
  // The colours filled slots 0 to 2; starting at 3 adds alpha to the same entries. The map must be
  // complete before rendering, since unset slots would read as 0.
  BuildComponentMap(map, curves, 3);

  RenderGradient(buffer, rowStride, W, H, settings, map);
  DrawHighlight(buffer, rowStride, W, H, parameters);
  return true;
}

}  // namespace REZObjectsStandard
