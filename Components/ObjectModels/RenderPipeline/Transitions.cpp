// The transition instructions and audio cross-fades of the composition builder.
#include "Components/ObjectModels/RenderPipeline/Transitions.h"

#include <algorithm>
#include <map>

#include "Components/ObjectModels/RenderPipeline/ClipAudio.h"
#include "Platform/Log/PI_Log.h"

namespace RenderModel {

namespace {

using Graphics::AffineTransform;
using Graphics::TransformConcat;
using Graphics::TransformMakeScale;
using Graphics::TransformMakeTranslation;

// Turns a transition's name into one picture instruction with two layers, and into volume ramps
// for the two sounds. AddTransitionInstruction looks the name up in a fixed table for a kind and a
// direction, puts both layers at their clips' placements, then adds the opacity and transform
// ramps of that kind and orders the layers. AddAudioTransition does not use the table; it compares
// the name itself and works on two cursors owned by the caller, which record how far each track's
// volume has been written.
enum class Kind { CrossDissolve, FadeToBlack, ExpandDissolve, ShrinkDissolve, Slide, Push };

struct Builder {
  Kind kind;
  TransitionDirection direction;
};

// Only Slide and Push read the direction; the other kinds carry tdUp as a filler. A plain
// cross-dissolve has no entry, because the lookup falls back to it.
const std::map<std::string, Builder>& Builders() {
  static const std::map<std::string, Builder> builders = {
      {"Fade To Black", {Kind::FadeToBlack, tdUp}},
      {"Expand Dissolve", {Kind::ExpandDissolve, tdUp}},
      {"Shrink Dissolve", {Kind::ShrinkDissolve, tdUp}},
      {"Slide Up", {Kind::Slide, tdUp}},
      {"Slide UpLeft", {Kind::Slide, tdUpLeft}},
      {"Slide Left", {Kind::Slide, tdLeft}},
      {"Slide DownLeft", {Kind::Slide, tdDownLeft}},
      {"Slide Down", {Kind::Slide, tdDown}},
      {"Slide DownRight", {Kind::Slide, tdDownRight}},
      {"Slide Right", {Kind::Slide, tdRight}},
      {"Slide UpRight", {Kind::Slide, tdUpRight}},
      {"Push Up", {Kind::Push, tdUp}},
      {"Push Left", {Kind::Push, tdLeft}},
      {"Push Down", {Kind::Push, tdDown}},
      {"Push Right", {Kind::Push, tdRight}},
  };
  return builders;
}

struct Offset {
  float x, y;
};

// Where the incoming picture of a slide starts, in frame sizes.
Offset SlideOffset(TransitionDirection direction, float w, float h) {
  // The direction is the way the picture travels, so it starts on the opposite side: in a 1920 by
  // 1080 frame tdLeft starts at x = 1920 and tdUp at y = 1080, and both end at offset 0.
  switch (direction) {
    case tdUp: return {0, h};
    case tdUpLeft: return {w, h};
    case tdLeft: return {w, 0};
    case tdDownLeft: return {w, -h};
    case tdDown: return {0, -h};
    case tdDownRight: return {-w, -h};
    case tdRight: return {-w, 0};
    case tdUpRight: return {-w, h};
  }
  return {0, 0};
}

// A push moves the outgoing picture out the opposite way the incoming one comes from.
Offset PushOutOffset(TransitionDirection direction, float w, float h) {
  const Offset in = SlideOffset(direction, w, h);
  return {-in.x, -in.y};
}

// The shift is applied after the placement, so it counts in frame units and is not scaled or
// turned by the placement.
AffineTransform Shifted(const AffineTransform& placement, Offset offset) {
  return TransformConcat(placement, TransformMakeTranslation(offset.x, offset.y));
}

// Grown 1.5 times about the centre of a picture of the render size.
AffineTransform GrownAboutCentre(const AffineTransform& placement, double w, double h) {
  // Scaling alone would move the centre, and the translation brings it back: at width 1920 the
  // centre 960 goes to 1440, and 1440 - 480 is 960 again. The edges land at -480 and 2400. The
  // placement comes last, so the growth happens in the picture's own space.
  return TransformConcat(TransformConcat(TransformMakeScale(1.5, 1.5), TransformMakeTranslation(-w / 4, -h / 4)),
                         placement);
}

// Tells whether a single fade is enough for a cross-dissolve. Missing media counts as
// fmAspectFillFocus with a ratio of 0.
bool SameShape(const std::shared_ptr<TimelineModel::IMedia>& a, const std::shared_ptr<TimelineModel::IMedia>& b) {
  const TimelineModel::FitMode fitA = a ? a->GetFitMode() : TimelineModel::fmAspectFillFocus;
  const TimelineModel::FitMode fitB = b ? b->GetFitMode() : TimelineModel::fmAspectFillFocus;
  // When neither side is letterboxed the ratios do not matter. Once one is, both must have the
  // same mode and exactly equal ratios, with no tolerance.
  if (fitA != TimelineModel::fmAspectFit && fitB != TimelineModel::fmAspectFit) return true;
  const double aspectA = a ? a->GetDisplayAspectRatio() : 0;
  const double aspectB = b ? b->GetDisplayAspectRatio() : 0;
  return fitA == fitB && aspectA == aspectB;
}

// Only attaches the timescale of `like`; nothing is converted, so the value must already be
// counted in that scale.
AV::Time Ticks(int64_t value, const AV::Time& like) { return AV::Time(value, like.timescale); }

// Reads the media without a null check, so the caller has to check first.
float HeardVolume(const std::shared_ptr<TimelineModel::IMedia>& media, double gain) {
  // As a float first, as the cross-fade reads it.
  const float v = static_cast<float>(media->GetVolume());
  return ShapedVolume(v, gain);
}

// A refused ramp is logged and otherwise ignored: the caller goes on with its next ramp and still
// advances its cursor.
void Ramp(AV::AudioMixInputParameters& parameters, float from, float to, const AV::TimeRange& range) {
  AV::Error error;
  if (!parameters.SetVolumeRamp(from, to, range, &error)) {
    PI_Log(AREA_PI_MEDIA, LOG_ERROR, "Error adding audio instructions: %@", error.description);
  }
}

}  // namespace

AV::VideoCompositionInstruction& AddTransitionInstruction(
    const std::string& name, std::vector<AV::VideoCompositionInstruction>& instructions, const AV::TimeRange& range,
    const AV::CompositionTrack& trackA, const AV::CompositionTrack& trackB,
    const std::shared_ptr<TimelineModel::IMedia>& mediaA, const std::shared_ptr<TimelineModel::IMedia>& mediaB,
    bool incomingOnTop, double width, double height, bool postProcessingOff, const AffineTransform& transformA,
    const AffineTransform& transformB) {
  AV::VideoCompositionInstruction instruction;
  instruction.timeRange = range;
  instruction.enablePostProcessing = !postProcessingOff;
  AV::VideoCompositionLayerInstruction a(trackA.TrackID());
  AV::VideoCompositionLayerInstruction b(trackB.TrackID());
  // Both layers get their resting placement first, so a kind that leaves a picture still needs no
  // transform of its own.
  a.SetTransformAtTime(transformA, range.start);
  b.SetTransformAtTime(transformB, range.start);
  // Converted so that lengths can be added to range.start.value: a duration of 30 at timescale 30
  // becomes 600 when the start uses 600.
  const AV::Time duration = range.duration.ConvertScale(range.start.timescale);
  const int64_t length = duration.value;
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);

  const auto found = Builders().find(name);
  const Builder builder = found == Builders().end() ? Builder{Kind::CrossDissolve, tdUp} : found->second;
  bool bOnTop = incomingOnTop;
  switch (builder.kind) {
    case Kind::CrossDissolve:
      // With equal shapes only the upper layer fades and the lower one stays opaque. Fading both
      // would let the background through: at the midpoint two half-opaque layers cover just 0.5 +
      // 0.5 * 0.5 = 0.75.
      if (SameShape(mediaA, mediaB)) {
        if (incomingOnTop) {
          b.SetOpacityRamp(0, 1, range);
        } else {
          a.SetOpacityRamp(1, 0, range);
        }
      } else {
        // A letterboxed picture beside a filling one: the outgoing one goes a quarter later.
        const int64_t quarter = static_cast<int64_t>(static_cast<double>(length) * 0.25);
        // Here neither picture is sure to cover the other, so both fade. With a fade on the upper
        // one alone, uncovered parts of the lower picture would stay until the end and then vanish
        // at once.
        b.SetOpacityRamp(0, 1, range);
        a.SetOpacityRamp(1, 0,
                         AV::TimeRange{Ticks(range.start.value + quarter, range.start),
                                       Ticks(range.duration.value - quarter, range.duration)});
      }
      break;
    case Kind::FadeToBlack: {
      const int64_t half = length / 2;
      // B's ramp begins only at the midpoint, so it is hidden explicitly until then; otherwise it
      // would show while A fades. With start 1000 and length 600, A fades out over 1000 to 1300
      // and B fades in over 1300 to 1600.
      b.SetOpacityAtTime(0, range.start);
      a.SetOpacityRamp(1, 0, AV::TimeRange{range.start, Ticks(half, duration)});
      b.SetOpacityRamp(0, 1, AV::TimeRange{Ticks(range.start.value + half, range.start), Ticks(half, duration)});
      break;
    }
    case Kind::ExpandDissolve:
      if (incomingOnTop) {
        b.SetOpacityRamp(0, 1, range);
        a.SetTransformRamp(transformA, GrownAboutCentre(transformA, width, height), range);
      } else {
        a.SetOpacityRamp(1, 0, range);
        a.SetTransformRamp(transformA, TransformConcat(TransformMakeScale(1.5, 1.5), transformA), range);
        // B lies underneath and is fully opaque by the midpoint, when A is still at 0.5, so the
        // second half dissolves onto a solid picture.
        b.SetOpacityRamp(0, 1, AV::TimeRange{range.start, Ticks(length / 2, duration)});
      }
      break;
    case Kind::ShrinkDissolve: {
      // B starts 1.5 times too large and ends exactly at its own placement, while A stays still
      // and opaque beneath it.
      const AffineTransform grown = GrownAboutCentre(transformB, width, height);
      b.SetOpacityRamp(0, 1, range);
      b.SetTransformAtTime(grown, range.start);
      b.SetTransformRamp(grown, transformB, range);
      bOnTop = true;
      break;
    }
    case Kind::Slide: {
      const AffineTransform from = Shifted(transformB, SlideOffset(builder.direction, w, h));
      b.SetTransformAtTime(from, range.start);
      b.SetTransformRamp(from, transformB, range);
      // A does not move, so B has to be on top whatever the caller asked for, or it would slide in
      // behind A.
      bOnTop = true;
      break;
    }
    case Kind::Push: {
      // Both pictures travel the same distance, so they stay one frame apart: for Push Left at
      // width 1920, A goes from 0 to -1920 while B goes from 1920 to 0.
      a.SetTransformRamp(transformA, Shifted(transformA, PushOutOffset(builder.direction, w, h)), range);
      const AffineTransform from = Shifted(transformB, SlideOffset(builder.direction, w, h));
      b.SetTransformAtTime(from, range.start);
      b.SetTransformRamp(from, transformB, range);
      break;
    }
  }
  if (bOnTop) {
    // The first layer in the list is the uppermost one.
    instruction.layerInstructions = {std::move(b), std::move(a)};
  } else {
    instruction.layerInstructions = {std::move(a), std::move(b)};
  }
  instructions.push_back(std::move(instruction));
  // Adding another instruction to the vector may reallocate it and leave this reference dangling,
  // so it must be used before then.
  return instructions.back();
}

void AddAudioTransition(const std::string& name, AV::AudioMixInputParameters* parametersA,
                        const std::shared_ptr<TimelineModel::IMedia>& mediaA, AV::AudioMixInputParameters* parametersB,
                        const std::shared_ptr<TimelineModel::IMedia>& mediaB, AV::TimeRange range, AV::Time& cursorA,
                        AV::Time& cursorB, double gain) {
  if (!mediaA || !mediaB || !parametersA || !parametersB) return;
  // Moves the start past volume already written on either track. The length is kept, so the end
  // moves too: start 1000, a cursor at 1200 and length 600 give 1200 to 1800. Raw values are
  // compared, so the start and both cursors must share a timescale.
  range.start.value = std::max({range.start.value, cursorA.value, cursorB.value});
  const float volumeA = HeardVolume(mediaA, gain);
  const float volumeB = HeardVolume(mediaB, gain);
  const int64_t length = range.duration.ConvertScale(range.start.timescale).value;
  const AV::Time end = Ticks(range.start.value + length, range.start);
  const bool ownFadeOut = mediaA->GetFadeOutDuration().value != 0;
  const bool ownFadeIn = mediaB->GetFadeInDuration().value != 0;

  if (name == "Fade To Black") {
    const int64_t half = length / 2 - 1;
    const AV::TimeRange first{range.start, Ticks(half, range.start)};
    const AV::TimeRange second{Ticks(range.start.value + half, range.start), Ticks(half, range.start)};
    if (!ownFadeOut) {
      parametersA->SetVolumeAtTime(volumeA, cursorA);
      Ramp(*parametersA, volumeA, 0, first);
      // The silent half is written out as a ramp from 0 to 0, for A after its fade and for B
      // before its own.
      Ramp(*parametersA, 0, 0, second);
      cursorA = end;
    }
    if (!ownFadeIn) {
      parametersB->SetVolumeAtTime(0, cursorB);
      Ramp(*parametersB, 0, 0, first);
      Ramp(*parametersB, 0, volumeB, second);
      cursorB = end;
    }
    return;
  }
  if (!ownFadeOut) {
    // The level is set at the cursor and again at the start of the range, so the stretch leading
    // up to the ramp is held at the clip's volume.
    parametersA->SetVolumeAtTime(volumeA, cursorA);
    parametersA->SetVolumeAtTime(volumeA, range.start);
    Ramp(*parametersA, volumeA, 0, range);
    // Later calls that get this cursor start no earlier than this point, which keeps their ramps
    // clear of this one.
    cursorA = end;
  }
  if (!ownFadeIn) {
    // B is silent from its cursor up to the ramp, so nothing of it is heard early.
    parametersB->SetVolumeAtTime(0, cursorB);
    parametersB->SetVolumeAtTime(0, range.start);
    Ramp(*parametersB, 0, volumeB, range);
    cursorB = end;
  }
  // Reached by cross-fades only, and also when both media kept their own fades and no ramp was
  // written.
  PI_Log(AREA_PI_MEDIA, LOG_DETAIL,
         "Added CrossDissolve (%X) to (%X), start=%lld, duration=%lld, volumeA=%f, volumeB=%f",
         static_cast<unsigned>(parametersA->TrackID()), static_cast<unsigned>(parametersB->TrackID()),
         static_cast<long long>(range.start.value), static_cast<long long>(range.duration.value),
         static_cast<double>(volumeA), static_cast<double>(volumeB));
}

// Searches within the name, unlike the exact table lookup. The names matched must include those
// whose kind forces B on top, so another such kind has to be recognised here as well.
bool IsSlideOrShrinkTransition(const std::string& name) {
  return name.find("Slide") != std::string::npos || name.find("Shrink Dissolve") != std::string::npos;
}

}  // namespace RenderModel
