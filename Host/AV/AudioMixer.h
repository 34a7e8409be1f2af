// Mixes the audio tracks of a composition into stereo float at 44.1 kHz: each segment's source
// read and stretched to its target (pitch kept or varispeed, as its mix input says), scaled by the
// track's volume over time, summed. Reading goes forward from a position; one thread at a time.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Host/AV/Asset.h"
#include "Host/AV/AudioMix.h"
#include "Host/AV/Composition.h"
#include "Host/AV/Error.h"

namespace AV {

class AudioMixer {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kChannelCount = 2;

  AudioMixer(std::shared_ptr<const Composition> composition, AudioMix mix);
  ~AudioMixer();

  // Moves to a sample of the composition (at kSampleRate).
  void Seek(int64_t sample);
  int64_t Position() const { return position_; }
  // Total samples: the composition's duration.
  int64_t Length() const { return length_; }

  // `frames` interleaved stereo frames from the position on (silence past the end); false with an
  // error when a source cannot be read.
  bool Read(float* out, int frames, Error* error = nullptr);

 private:
  struct SegmentStream;
  struct TrackState {
    std::shared_ptr<CompositionTrack> track;
    const AudioMixInputParameters* parameters = nullptr;
    const CompositionTrackSegment* segment = nullptr;
    std::unique_ptr<SegmentStream> stream;
  };
  bool ReadTrack(TrackState& state, float* out, int frames, Error* error);

  std::shared_ptr<const Composition> composition_;
  AudioMix mix_;
  std::vector<TrackState> tracks_;
  int64_t position_ = 0;
  int64_t length_ = 0;
  std::vector<float> scratch_;
  std::map<std::string, std::shared_ptr<const Asset>> assets_;
};

}  // namespace AV
