// A thumbnail and waveform service that records what the tiles ask and answers when the test
// says, or at once from a pretended pool.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "App/Shell/IPiconWaveformManager.h"

namespace StoryTest {

class RecordingService : public Shell::IPiconWaveformManager {
 public:
  struct Picture {
    std::string url;
    TimelineModel::Time time;
    std::shared_ptr<LibraryModel::IAsset> asset;
    Shell::PiconCompletion completion;
    int32_t id = 0;
    std::shared_ptr<TimelineModel::IClip> clip;  // a clip picture's clip
  };
  struct Waveform {
    std::string url;
    Shell::WaveformCompletion completion;
    int32_t id = 0;
  };
  std::vector<Picture> pictures;
  std::vector<Waveform> waveforms;
  // When set, pictures are answered at once with it, as the pool does.
  UI::UIImage pooled;

  int32_t requestPiconForMedia(const std::string& url, const std::shared_ptr<LibraryModel::IAsset>& asset,
                               TimelineModel::Time time, bool* hasResult, Shell::PiconCompletion completion) override {
    const int32_t id = next_++;
    if (hasResult) *hasResult = bool(pooled);
    pictures.push_back(Picture{url, time, asset, completion, id});
    if (pooled && completion) completion(id, pooled);
    return id;
  }
  // Recorded with the clip and no URL.
  int32_t requestPiconForClip(const std::shared_ptr<TimelineModel::IClip>& clip, bool* hasResult,
                              Shell::PiconCompletion completion) override {
    const int32_t id = next_++;
    if (hasResult) *hasResult = bool(pooled);
    pictures.push_back(Picture{"", TimelineModel::Time(), nullptr, completion, id, clip});
    if (pooled && completion) completion(id, pooled);
    return id;
  }
  int32_t requestPiconsForMedia(const std::string&, const std::shared_ptr<LibraryModel::IAsset>&,
                                std::vector<AV::Time>, Shell::PiconStripCompletion) override {
    return next_++;
  }
  int32_t requestWaveformForMedia(const std::string& url, const std::shared_ptr<LibraryModel::IAsset>&,
                                  Shell::WaveformCompletion completion) override {
    const int32_t id = next_++;
    waveforms.push_back(Waveform{url, std::move(completion), id});
    return id;
  }
  int32_t requestPiconForTimeline(const std::shared_ptr<TimelineModel::ITimeline>&, Shell::PiconCompletion) override {
    return next_++;
  }
  void cancelRequest(int32_t) override {}
  void purgeCache() override {}

  // Answers the last picture request (an empty image: none could be made).
  void answerPicture(const UI::UIImage& image) {
    const Picture& asked = pictures.back();
    if (asked.completion) asked.completion(asked.id, image);
  }
  void answerWaveform(const std::vector<uint8_t>& bytes) {
    const Waveform& asked = waveforms.back();
    if (asked.completion) asked.completion(asked.id, std::make_shared<const std::vector<uint8_t>>(bytes), 60);
  }

 private:
  int32_t next_ = 1;
};

}  // namespace StoryTest
