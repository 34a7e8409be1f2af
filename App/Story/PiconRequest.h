// One piece of work of the thumbnail and waveform service: what is made, from which media, at
// which time, and every caller waiting for it in the order they asked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "App/Shell/IPiconWaveformManager.h"
#include "Components/ObjectModels/MediaLibrary/IAsset.h"
#include "Host/AV/Time.h"

namespace Story {

enum PiconRequestType : int32_t {
  prVideoFrame = 0,
  prPhotoIcon = 1,
  prWaveform = 2,
  prFilmstrip = 3,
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

  // Two requests with the same key are the same work: the URL, the type and the time, its
  // timescale included, so equal tick counts of different timescales stay apart.
  static std::string KeyFor(const std::string& url, PiconRequestType type, const AV::Time& time);
};

}  // namespace Story
