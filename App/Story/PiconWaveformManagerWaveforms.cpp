// The waveform side of the service: the first sound track read whole as 16-bit samples and
// reduced to 60 peak pairs a second, about 20 values examined for each.
#include <algorithm>
#include <cmath>

#include "App/Story/PiconWaveformManager.h"
#include "Host/AV/Asset.h"
#include "Host/AV/AudioReader.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace Story {
namespace {

// 256 steps per 32768, truncated, at most 255.
uint8_t PeakByte(int magnitude) { return static_cast<uint8_t>(std::min(magnitude * 256 / 32768, 255)); }

}  // namespace

void PiconWaveformManager::renderWaveformForMedia(const std::shared_ptr<PiconRequest>& request) {
  if (waitForPlayer(request)) return;
  PI_Log(AREA_UIPICONMANAGER, LOG_DETAIL, "renderWaveformForMedia - start (%@)", request->requestKey);
  auto finished = [] { PI_Log(AREA_UIPICONMANAGER, LOG_DETAIL, "renderWaveformForMedia - finished"); };

  AV::Error error;
  std::shared_ptr<const AV::Asset> asset = AV::Asset::Open(PI_Paths_LocalPathForURL(request->assetURL), &error);
  const AV::AssetTrack* track = asset ? asset->FirstTrack(AV::MediaType::Audio) : nullptr;
  if (!track) {
    failRequest(request);
    return finished();
  }
  // Values a second over all channels; 30 when the stream says nothing of its format.
  const double valuesPerSecond =
      track->sampleRate > 0 && track->channelCount > 0 ? double(track->sampleRate) * track->channelCount : 30;
  const double seconds = std::max(asset->Duration().Seconds(), 0.0);
  const uint32_t total = static_cast<uint32_t>(std::min(valuesPerSecond * seconds, 4294967295.0));
  const uint32_t samples = static_cast<uint32_t>(std::min(seconds * kWaveformSampleRate, 4294967295.0));
  auto data = std::make_shared<std::vector<uint8_t>>(size_t(samples) * 2, 0);
  auto finishWith = [&] {
    auto result = std::make_shared<PiconWaveformResult>();
    result->data = data;
    result->sampleCount = uint32_t(data->size() / 2);
    result->sampleRate = kWaveformSampleRate;
    PI_Log(AREA_UIPICONMANAGER, LOG_DETAIL, " - calling completion blocks");
    finishRequest(request, result, UI::UIImage());
    PI_Log(AREA_UIPICONMANAGER, LOG_DETAIL, " - finished calling completion blocks");
  };
  // Shorter than one sample: an empty waveform, without reading.
  if (samples == 0) {
    finishWith();
    return finished();
  }
  const double perSample = double(total) / samples;
  const uint64_t stride = perSample > 20 ? uint64_t(perSample / 20) : 1;

  AV::AudioOutputSettings settings;  // 16-bit, the file's own rate and channels
  std::unique_ptr<AV::AudioReader> reader = AV::AudioReader::Create(
      *asset, *track, settings, AV::TimeRange{AV::Time::Zero(track->naturalTimeScale > 0 ? track->naturalTimeScale : 600),
                                              asset->Duration()},
      &error);
  if (!reader) {
    failRequest(request);
    return finished();
  }

  // p counts values over the whole stream; the walk of each buffer starts at its first value.
  uint64_t base = 0, position = 0, written = 0;
  uint32_t next = 0;
  double examined = 0;
  int high = 0, low = 0;
  while (std::optional<AV::AudioBuffer> buffer = reader->CopyNextBuffer()) {
    const std::span<const int16_t> values = buffer->Int16Samples();
    const uint64_t count = values.size();
    position = base;
    while (position < base + count) {
      if (examined >= perSample) {
        if (next >= samples) {
          PI_Log(AREA_UIPICONMANAGER, LOG_ERROR, "INTERNAL ERROR: exceeding number of waveform samples");
          break;
        }
        (*data)[2 * size_t(next)] = PeakByte(-low);
        (*data)[2 * size_t(next) + 1] = PeakByte(high);
        ++next;
        ++written;
        position = uint64_t(perSample * double(written));
        examined = 0;
        high = low = 0;
      } else {
        // A position left before this buffer reads its first value: nothing outside it is read.
        const int value = values[position < base ? 0 : position - base];
        high = std::max(high, value);
        low = std::min(low, value);
        examined += double(stride);
      }
      position += stride;
    }
    base += count;
  }
  if (reader->status() == AV::ReaderStatus::Completed) {
    finishWith();
  } else {
    if (reader->status() == AV::ReaderStatus::Failed || reader->status() == AV::ReaderStatus::Unknown) {
      PI_Log(AREA_UIPICONMANAGER, LOG_ERROR, "**** Asset reader failure ****: STATUS=%d, Descrinption=%@",
             int(reader->status()), reader->error().description);
    }
    failRequest(request);
  }
  finished();
}

}  // namespace Story
