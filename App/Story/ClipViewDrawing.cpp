// How a clip tile paints one strip: the outline in its colour set, the waveform and volume
// envelope, the labels and icons and the missing-media pattern; and how it gets its waveform.
#include <algorithm>
#include <cmath>

#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Story/ClipView.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Host/Graphics/Context.h"
#include "Host/Graphics/Text.h"
#include "Platform/Log/PI_Log.h"

namespace Story {
namespace {

using Graphics::Color;
using Graphics::Point;

// Reads four consecutive doubles in the order red, green, blue, alpha, so the pointer must lead to
// at least that many.
Color ColorOf(const double* rgba) { return Color{rgba[0], rgba[1], rgba[2], rgba[3]}; }

// A coordinate that is not a number draws at 0.
double Finite(double value) { return std::isfinite(value) ? value : 0; }
// Each coordinate is checked on its own: an infinite x becomes 0 while a good y is kept.
Point FinitePoint(double x, double y) { return Point{Finite(x), Finite(y)}; }

void DrawLabel(Graphics::Context& context, const std::string& text, const UI::Rect& rect, const Graphics::Font& font,
               const Color& color) {
  Graphics::TextStyle style;
  style.font = font;
  style.color = color;
  style.lineBreak = Graphics::LineBreakMode::Clip;
  Graphics::DrawText(context, text, rect, style);
}

}  // namespace

// The gate shared by requestWaveform and calcWaveform. Refusing media at speed 0 here is what lets
// calcWaveform divide by the speed without a check of its own.
std::shared_ptr<TimelineModel::IMedia> ClipView::waveformMedia() const {
  if (!clip_) return nullptr;
  auto media = clip_->GetContentMedia();
  if (!media || media->IsMissing() || media->GetSpeed() == 0) return nullptr;
  return media;
}

void ClipView::requestWaveform() {
  const auto media = waveformMedia();
  const auto asset = media ? media->GetAsset() : nullptr;
  if (!asset || asset->GetAssetID() == lastWaveformID_) return;
  // One request for each asset, however often the tile refreshes.
  lastWaveformID_ = asset->GetAssetID();
  const auto& service = Shell::KivGlobals::sharedGlobals().piconWaveformManager();
  if (!service) return;
  PI_Log(AREA_UICLIPVIEW, LOG_DETAIL, "requestWaveform clip:%d", clipID());
  // The callback holds a strong reference, so the tile stays alive for as long as the service
  // keeps the callback, even if its view has gone.
  std::shared_ptr<ClipView> self = std::static_pointer_cast<ClipView>(shared_from_this());
  service->requestWaveformForMedia(asset->GetURL(), asset,
                                   [self](int32_t, const Shell::WaveformBytes& data, double samplesPerSecond) {
                                     // No sound could be read: the tile keeps what it has.
                                     if (!data) return;
                                     // The bytes, the rate and the count describe one waveform and
                                     // are replaced together. The parameters must be worked out
                                     // from them before the redraw, because drawing only reads the
                                     // stored results.
                                     self->waveformData_ = data;
                                     self->sampleRate_ = samplesPerSecond;
                                     // Each sample takes two bytes, so 2000 bytes make 1000
                                     // samples.
                                     self->waveformSampleCount_ = uint32_t(data->size() / 2);
                                     self->calcWaveform();
                                     self->setNeedsDisplay();
                                   });
}

// Turns the bounds, the clip and the sample rate into the numbers that drawWaveformInRect and
// drawVolumeInRect read. When it returns early the earlier numbers stay in place.
void ClipView::calcWaveform() {
  const auto media = waveformMedia();
  if (!hasWaveform_ || !waveformData_ || !media) return;
  const UI::Rect b = bounds();
  const double speed = media->GetSpeed();
  // The source the tile shows is its width times the speed: samples are spread over w / speed.
  const double sourceWidth = b.Width() / speed;
  // The greatest reach of the waveform to either side of its centre line: a tile 60 points high
  // gives 26, which leaves 4 points free at the top and bottom.
  waveformHeight_ = 0.5 * b.Height() - 4;
  waveformCenter_ = b.MidY();
  // Clamped before the conversion, since turning a negative double into an unsigned integer is
  // undefined.
  sampleStartOffset_ = uint32_t(std::max(0.0, TimelineModel::Time::ToSeconds(media->GetStartTime()) * sampleRate_));
  const double samples = TimelineModel::Time::ToSeconds(media->GetDuration()) * sampleRate_;
  // Zero increments are the sign to both drawing methods that there is nothing to draw, and they
  // also avoid a division by zero below.
  if (samples <= 0 || sourceWidth <= 0) {
    sampleIncrement_ = 0;
    pixelIncrement_ = 0;
  } else {
    sampleIncrement_ = 1;
    pixelIncrement_ = sourceWidth / samples;
    if (pixelIncrement_ < 1) {
      // At most one drawn sample a point.
      sampleIncrement_ = uint32_t(std::max(1.0, std::ceil(1 / pixelIncrement_)));
      // The spacing is worked out again for the samples that are kept. With 1000 samples over 400
      // points the first spacing is 0.4, so every third sample is taken (2.5 rounded up) and they
      // stand 1.2 points apart.
      pixelIncrement_ = sourceWidth / (samples / sampleIncrement_);
    }
  }

  const auto& timeline = Shell::KivGlobals::sharedGlobals().timeline();
  const auto track = timeline ? timeline->GetTrackForClip(clip_.get()) : nullptr;
  // A missing track or timeline counts as full volume. A product of 0.5 gives half of
  // waveformHeight_, and a product of 2 gives 1.25 times it.
  const double volume = (track ? track->GetVolume() : 1.0) * media->GetVolume() * (timeline ? timeline->GetVolume() : 1.0);
  // Boosts grow the envelope a quarter as fast.
  volumeHeight_ = volume > 1 ? waveformHeight_ * (1 + (volume - 1) * 0.25) : volume * waveformHeight_;
  // The fades are track time, like the tile's width: the envelope spans the whole tile whatever
  // the speed.
  const TimelineModel::Time duration = clip_->GetDuration();
  const double ticks = double(duration.value);
  // Both fades are brought to the clip duration's timescale so that their tick counts can be
  // divided by it. In a tile 300 points wide lasting 3000 ticks, a fade-in of 300 ticks ends at x
  // = 30. With no duration both fades have no width.
  const double fadeIn = double(TimelineModel::Time::Rescale(media->GetFadeInDuration(), duration.timescale).value);
  const double fadeOut = double(TimelineModel::Time::Rescale(media->GetFadeOutDuration(), duration.timescale).value);
  volumeFadeUpX_ = ticks > 0 ? b.Width() * fadeIn / ticks : 0;
  volumeFadeDownX_ = (b.MinX() + b.Width()) - (ticks > 0 ? b.Width() * fadeOut / ticks : 0);
  PI_Log(AREA_UICLIPVIEW, LOG_DETAIL,
         "calcWaveform forClip:%d andRep=%d (width=%f, height=%f), sampleInc=%ld, pixelInc=%f", clipID(),
         representation_, sourceWidth, b.Height(), long(sampleIncrement_), pixelIncrement_);
}

// Only adds the path; the caller fills or strokes it. The inset moves the closed sides inwards but
// not an open end, which stays on the strip's edge to meet its neighbour. A strip touching neither
// end would be taken for a right end, so drawTile paints the middle strips of the timeline look
// itself.
void ClipView::createPathWithRect(const UI::Rect& r, double inset, Graphics::Context& context) const {
  const UI::Rect b = bounds();
  const double c = cornerRadius_, i = inset;
  const double minX = r.MinX(), maxX = r.MaxX(), minY = r.MinY(), maxY = r.MaxY();
  context.BeginPath();
  if (minX <= b.MinX() && maxX >= b.MaxX()) {
    // The whole tile: a rounded rectangle, from the bottom edge round to where it began.
    context.MoveTo(Point{maxX - c - i, maxY - i});
    // Each arc also brings the straight edge that leads up to its corner, which is why no lines
    // are added between the corners.
    context.AddArcToPoint(Point{minX + i, maxY - i}, Point{minX + i, minY + i}, c);
    context.AddArcToPoint(Point{minX + i, minY + i}, Point{maxX - i, minY + i}, c);
    context.AddArcToPoint(Point{maxX - i, minY + i}, Point{maxX - i, maxY - i}, c);
    context.AddArcToPoint(Point{maxX - i, maxY - i}, Point{minX + i, maxY - i}, c);
    context.ClosePath();
  } else if (minX > b.MinX()) {
    // The right end of a long tile: open on its left.
    context.MoveTo(Point{minX, minY + i});
    context.AddArcToPoint(Point{maxX - i, minY + i}, Point{maxX - i, maxY - i}, c);
    context.AddArcToPoint(Point{maxX - i, maxY - i}, Point{minX, maxY - i}, c);
    // The path is left open on purpose: a stroke then draws no vertical line where two strips
    // meet, while a fill still closes the shape.
    context.AddLineTo(Point{minX, maxY - i});
  } else {
    // The left end: open on its right.
    context.MoveTo(Point{maxX, maxY - i});
    context.AddArcToPoint(Point{minX + i, maxY - i}, Point{minX + i, minY + i}, c);
    context.AddArcToPoint(Point{minX + i, minY + i}, Point{maxX, minY + i}, c);
    context.AddLineTo(Point{maxX, minY + i});
  }
}

void ClipView::drawWaveformInRect(const UI::Rect& r, Graphics::Context& context) const {
  if (sampleIncrement_ == 0 || pixelIncrement_ == 0 || waveformSampleCount_ == 0 || !waveformData_) return;
  // Signed and bounded: no sample past the data is read, wherever the media starts.
  const int64_t n = sampleIncrement_;
  const double p = pixelIncrement_;
  const int64_t count = std::min<int64_t>(waveformSampleCount_, int64_t(waveformData_->size() / 2));
  // Whole steps of n from the start offset keep neighbouring strips on the same set of samples.
  // With n = 3 and p = 1.2, a strip starting at x = 400 skips 333 steps, or 999 samples.
  const int64_t first = int64_t(sampleStartOffset_) + n * int64_t(std::trunc(r.MinX() / p));
  // Rounded up so the shape reaches the strip's right edge: 400 points at 1.2 apart take 334
  // steps.
  int64_t last = first + n * int64_t(std::ceil(r.Width() / p));
  // A strip that begins past the end of the sound draws nothing. Otherwise the last sample is
  // stepped back by n, not cut to the count, so that it stays on the same steps as the first.
  if (first < 0 || first >= count) return;
  while (last >= count) last -= n;
  if (last < first) return;
  const uint8_t* bytes = waveformData_->data();
  const double height = waveformHeight_, middle = waveformCenter_;
  context.BeginPath();
  context.MoveTo(FinitePoint(r.MinX(), middle));
  double x = r.MinX();
  for (int64_t k = first; k <= last; k += n, x += p) {
    // The outline runs left to right above the centre with each sample's second byte, then back
    // below it with the first byte. A byte of 128 at height 26 reaches 13 points, and silence
    // still reaches 1 point, so a thin band remains visible.
    context.AddLineTo(FinitePoint(x, middle - std::max(height * bytes[2 * k + 1] / 256, 1.0)));
  }
  for (int64_t k = last; k >= first; k -= n) {
    // The loop above left x one step past the last sample, so x is moved back before it is used.
    x -= p;
    context.AddLineTo(FinitePoint(x, middle + std::max(height * bytes[2 * k] / 256, 1.0)));
  }
  context.ClosePath();
  context.SetFillColor(Color::Gray(isSelected_ ? 0.4 : 0.2, 0.5));
  context.FillPath();
}

// The strip is ignored: the envelope is always built from the whole tile's bounds, so its slopes
// line up from one strip to the next.
void ClipView::drawVolumeInRect(const UI::Rect&, Graphics::Context& context) const {
  if (sampleIncrement_ == 0 || pixelIncrement_ == 0) return;
  const UI::Rect b = bounds();
  // Half the height lies below the waveform's centre and half above, so the envelope is centred on
  // the waveform.
  const double base = waveformCenter_ + volumeHeight_ / 2;
  context.BeginPath();
  context.MoveTo(FinitePoint(b.MinX(), base));
  context.AddLineTo(FinitePoint(volumeFadeUpX_, base - volumeHeight_));
  context.AddLineTo(FinitePoint(volumeFadeDownX_, base - volumeHeight_));
  context.AddLineTo(FinitePoint(b.MaxX(), base));
  context.ClosePath();
  context.SetFillColor(Color::White(0.1));
  context.FillPath();
}

// Paints from back to front: body and outline, waveform and envelope, labels and icons, then the
// missing-media pattern over them all. Positions are in tile coordinates, so an item that crosses
// a strip edge is drawn in both strips.
void ClipView::drawTile(Graphics::Context& context, const UI::Rect& r) {
  const UI::Rect b = bounds();
  const SharedResources& resources = sharedResources();
  const Color fill = ColorOf(Shell::KivStyle::getClipInnerColorPointer(colorSet_, isSelected_));
  const Color outline = ColorOf(Shell::KivStyle::getClipOuterColorPointer(colorSet_, isSelected_));
  // Paired with RestoreState at the end; an early return added between them would leave the
  // context's state unbalanced.
  context.SaveState();
  // Butt caps end the lines exactly at the strip's edge instead of running into the next strip.
  context.SetLineCap(Graphics::LineCap::Butt);
  // Both comparisons are strict, so a strip touching either end gets its rounded corners. In a
  // tile 1000 points wide, 400 to 800 is a middle strip, while 0 to 400 and 800 to 1000 are ends.
  if (isTimeline_ && r.MinX() > b.MinX() && r.MaxX() < b.MaxX()) {
    // A middle strip of a long tile: a band with its top and bottom lines.
    context.SetFillColor(fill);
    context.FillRect(r);
    auto lines = [&](const Color& color, double width, double inset) {
      context.SetStrokeColor(color);
      context.SetLineWidth(width);
      for (double y : {r.MinY() + inset, r.MaxY() - inset}) {
        context.BeginPath();
        context.MoveTo(Point{r.MinX(), y});
        context.AddLineTo(Point{r.MaxX(), y});
        context.StrokePath();
      }
    };
    // Widths and insets match the strokes in the other branch, so the lines continue into the end
    // strips. The black line comes second because it overlaps the outer part of the coloured one.
    lines(outline, 1, 1);
    lines(Color::Black(), 0.5, 0.5);
  } else {
    context.SetFillColor(fill);
    createPathWithRect(r, 0.5, context);
    context.FillPath();
    context.SetStrokeColor(outline);
    context.SetLineWidth(1);
    createPathWithRect(r, 1, context);
    context.StrokePath();
    context.SetStrokeColor(Color::Black());
    context.SetLineWidth(0.5);
    createPathWithRect(r, 0.5, context);
    context.StrokePath();
  }
  if (waveformData_) {
    drawWaveformInRect(r, context);
    drawVolumeInRect(r, context);
  }
  const Color labelColor = Shell::KivStyle::getKivColor(7).value_or(Color::White()).WithAlpha(0.7);
  // A zero width means the tile has no such label; the same test serves the icons and the other
  // labels.
  if (timecodeRect_.size.width > 0 && timecodeRect_.Intersects(r)) {
    DrawLabel(context, timecodeText_, timecodeRect_, resources.timecodeFont, labelColor);
  }
  auto drawIcon = [&](const UI::Rect& rect, const UI::UIImage& image, double alpha) {
    if (rect.size.width > 0 && rect.Intersects(r) && image) {
      Graphics::ImageDrawOptions options;
      options.alpha = alpha;
      context.DrawImage(image, rect, options);
    }
  };
  drawIcon(renderIconRect_, resources.renderIcon, 0.35);
  drawIcon(titleIconRect_, resources.titleIcon, 0.35);
  drawIcon(speedIconRect_, resources.speedIcon, 1.0);
  if (speedLabelRect_.size.width > 0 && speedLabelRect_.Intersects(r)) {
    DrawLabel(context, speedText_, speedLabelRect_, resources.speedFont, labelColor);
  }
  if (songLabelRect_.size.width > 0 && songLabelRect_.Intersects(r)) {
    DrawLabel(context, songText_, songLabelRect_, resources.songFont, Color::Black(0.8));
  }
  if (isMissing_ && resources.missingMedia) {
    // 3 points inside the outline on every side.
    UI::Rect m(r.MinX(), r.MinY() + 3, r.Width(), r.Height() - 6);
    // Only the tile's real ends are pulled in, so the pattern runs on across inner strip edges. A
    // whole tile of 100 by 60 gets a pattern of 94 by 54.
    if (m.MinX() <= b.MinX()) m = UI::Rect(b.MinX() + 3, m.MinY(), m.Width() - 3, m.Height());
    if (m.MaxX() >= b.MaxX()) m.size.width -= 3;
    // A very narrow or low strip can be left with no size, or a negative one, after the insets.
    if (m.size.width > 0 && m.size.height > 0) context.DrawTiledImage(resources.missingMedia, m);
  }
  context.RestoreState();
}

}  // namespace Story
