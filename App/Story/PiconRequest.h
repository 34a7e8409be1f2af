// One piece of work of the thumbnail and waveform service: what is made, from which media, at
// which time, and every caller waiting for it in the order they asked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "App/Shell/IPiconWaveformManager.h"
#include "Components/ObjectModels/MediaLibrary/IAsset.h"
#include "Components/ObjectModels/RenderPipeline/IRender.h"
#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Host/AV/Time.h"

namespace Story {

enum PiconRequestType : int32_t {
  prVideoFrame = 0,
  prPhotoIcon = 1,
  prWaveform = 2,
  prFilmstrip = 3,
  prScene = 4,  // a frame of a title, montage or preset drawn by the offline renderer
};

// A waiting caller: the one completion of the request's type is set.
struct PiconRequestBlock {
  Shell::PiconCompletion picture;
  Shell::PiconStripCompletion strip;
  Shell::WaveformCompletion waveform;
};

struct PiconRequest {
  int32_t requestID = 0;
  std::shared_ptr<LibraryModel::IAsset> asset;
  std::string assetURL;
  AV::Time time;                 // the frame's time; 0 for waveforms and filmstrips
  std::vector<AV::Time> cmTimes;  // a filmstrip's times
  PiconRequestType type = prVideoFrame;
  std::vector<PiconRequestBlock> completionBlocks;
  std::string requestKey;
  bool isTimelineIcon = false;  // a project's picture: twice the size
  int32_t turns = 0;            // quarter turns, counter-clockwise, the picture gets before it is kept

  // A scene frame: a copy of the clip as it was asked for (the renderer never sees later edits),
  // its project and the renderer (not held: the renderer may end its own last owner's job);
  // `renderToken` names the job once it is handed over.
  std::shared_ptr<TimelineModel::IClip> clip;
  std::shared_ptr<TimelineModel::ITimeline> timeline;
  std::weak_ptr<RenderModel::IRender> render;
  uintptr_t renderToken = 0;

  // Two requests with the same key are the same work: the URL, the type and the time, its
  // timescale included, so equal tick counts of different timescales stay apart; `extra` names
  // whatever else the picture depends on (a turn, a scene's text and inputs).
  static std::string KeyFor(const std::string& url, PiconRequestType type, const AV::Time& time,
                            const std::string& extra = {});
};

}  // namespace Story
