// The thumbnail and waveform service as the shell and the screens reach it through the globals
// object: small pictures of media and projects, strips of pictures and peak waveforms, each handed
// to its completions on the main queue. The story area makes the service; the app's start wiring
// registers its maker (SetPiconWaveformManagerFactory).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Components/ObjectModels/MediaLibrary/IAsset.h"
#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/ObjectModels/TimelineModel/Time.h"
#include "Host/AV/Time.h"
#include "Host/UI/UIImageView.h"

namespace Shell {

// An empty image means the picture could not be made: the request has ended without one.
using PiconCompletion = std::function<void(int32_t requestID, const UI::UIImage& image)>;
// One call per time of the strip, with the time it was asked for.
using PiconStripCompletion =
    std::function<void(int32_t requestID, const AV::Time& requestedTime, const UI::UIImage& image)>;
// 2 bytes a sample, negative peak first; null when the sound could not be read.
using WaveformBytes = std::shared_ptr<const std::vector<uint8_t>>;
using WaveformCompletion =
    std::function<void(int32_t requestID, const WaveformBytes& data, double samplesPerSecond)>;

// Called on the main thread only. Every request ends: its completions are called once with the
// result, or with no result when it could not be made.
class IPiconWaveformManager {
 public:
  virtual ~IPiconWaveformManager() = default;

  // A picture of the media at `time`. `hasResult` is set when the pool answered: the completion
  // has then already run, before the call returns.
  virtual int32_t requestPiconForMedia(const std::string& url, const std::shared_ptr<LibraryModel::IAsset>& asset,
                                       TimelineModel::Time time, bool* hasResult, PiconCompletion completion) = 0;
  // The picture of a clip as it now is, where that differs from its medium's own: a video or photo
  // turned as the clip's media is turned; a title, montage or preset not rendered yet drawn from
  // its scene with its inputs, at the scene's frame that stands for it. Kept by what the picture
  // shows (the scene text, the inputs, the turn), so an edit of any of them draws it anew. Answered
  // as requestPiconForMedia answers; a clip with nothing to draw gets no picture.
  virtual int32_t requestPiconForClip(const std::shared_ptr<TimelineModel::IClip>& clip, bool* hasResult,
                                      PiconCompletion completion) = 0;
  // Pictures at every time; 0, and nothing called, for a photo, a sound or no asset.
  virtual int32_t requestPiconsForMedia(const std::string& url, const std::shared_ptr<LibraryModel::IAsset>& asset,
                                        std::vector<AV::Time> times, PiconStripCompletion completion) = 0;
  virtual int32_t requestWaveformForMedia(const std::string& url, const std::shared_ptr<LibraryModel::IAsset>& asset,
                                          WaveformCompletion completion) = 0;
  // The project's picture: a frame of its first usable clip, else the blank icon.
  virtual int32_t requestPiconForTimeline(const std::shared_ptr<TimelineModel::ITimeline>& timeline,
                                          PiconCompletion completion) = 0;
  // Nothing: a request runs to its end once made.
  virtual void cancelRequest(int32_t requestID) = 0;
  // Empties the pool of finished results (memory warnings, leaving the editor).
  virtual void purgeCache() = 0;
};

}  // namespace Shell
