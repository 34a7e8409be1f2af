// The export session's pump: a composition reader into a movie writer, video and sound in time
// order. Where one opaque, untransformed layer fills the picture the decoder's own frames go to
// the encoder; elsewhere the composed pictures do. The pictures are read a few frames ahead of the
// encoder on a thread of their own and converted for the encoder on another. The sound is
// encoded beside the pictures, on a thread of its own, never more than a second ahead of or
// behind them.
#pragma once

#include <cstdint>
#include <functional>

#include "Host/AV/AssetWriter.h"
#include "Host/AV/CompositionReader.h"
#include "Host/AV/Error.h"

namespace AV {

struct CompositionExportOptions {
  // Decoded frames straight to the encoder for stretches where nothing is drawn over,
  // transformed or blended; false composes every picture.
  bool passThrough = true;
  // The sound encoded on a thread of its own beside the pictures; false alternates the two on
  // the caller's thread. The movie is the same either way.
  bool soundOnItsOwnThread = true;
  // The pictures decoded and composed on a thread of their own, a few frames ahead of the
  // encoder; false reads each picture on the caller's thread when the encoder wants it. The
  // movie is the same either way.
  bool picturesAhead = true;
  // After each picture, with the share of the duration done; false cancels the export.
  std::function<bool(double fractionDone)> progress;
};

struct CompositionExportCounts {
  int64_t passedThroughFrames = 0;
  int64_t composedFrames = 0;
  int64_t audioFrames = 0;  // sample frames of the mix
  // Where the time went, in seconds on the threads that did it: decoding the sources, composing
  // the pictures drawn and converting them to the encoder's format, and encoding (the H.264
  // encoder's share of the calling thread, with the conversion of decoded frames it cannot take
  // as they are).
  double decodeSeconds = 0;
  double composeSeconds = 0;
  double encodeSeconds = 0;
  double soundSeconds = 0;  // mixing and encoding the sound
  double waitSeconds = 0;   // the pictures' encoder waiting for pictures or for the sound
};

// The writer has its inputs and is not started; the reader is not started. The composition's
// video goes to the writer's video input and its sound to the audio input, when both sides have
// them. True when the movie stands finished at the writer's path; else false with the error (the
// reader's, the writer's, or Cancelled), the reader cancelled and no file at the path.
bool ExportComposition(CompositionReader& reader, AssetWriter& writer, const CompositionExportOptions& options = {},
                       CompositionExportCounts* counts = nullptr, Error* error = nullptr);

}  // namespace AV
