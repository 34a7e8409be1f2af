// Projects on fake media for the timeline composition tests: the fake bridge's facts plus the
// track IDs a filled movie stores, and a one-line text per composition track.
#pragma once

#include <sstream>
#include <string>

#include "Components/ObjectModels/RenderPipeline/TimelineComposition.h"
#include "tests/Components/ObjectModels/RenderPipeline/CompositionDescriptions.h"
#include "tests/Components/ObjectModels/TimelineModel/TrackEditingFixture.h"

namespace CompositionTest {

// Projects are numbered per test: those of earlier tests in the same process are cleared first.
class ProjectTest : public TimelineTest::EditingTest {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(PI_Paths_GetDocumentsPath() + "/Projects");
    EditingTest::SetUp();
  }
};

class TimelineCompositionTest : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    TimelineModel::SetFillMediaHook([this](TimelineModel::Media& media, TimelineModel::Timecode mode) {
      const bool filled = bridge.Fill(media, mode);
      if (media.GetAsset()->GetAssetType() == LibraryModel::atVideo) {
        media.SetStreams(TimelineModel::kStreamVideo | TimelineModel::kStreamAudio);
        media.SetVideoTrackID(1);
        media.SetAudioTrackID(2);
      } else if (media.GetAsset()->GetAssetType() == LibraryModel::atAudio) {
        media.SetAudioTrackID(1);
      }
      return filled;
    });
  }

  TimelineTest::Track& MusicTrack(int n) {
    return *std::static_pointer_cast<TimelineTest::Track>(project->GetTrackOfType(TimelineModel::ttBackgroundAudio, n));
  }
  // After clips were placed as a load places them.
  void Settle() {
    project->UpdateTransitionFlags();
    project->UpdateDuration();
  }
  RenderModel::CompositionSet Build(bool mute = false) {
    return RenderModel::BuildTimelineComposition(project, 1280, 720, true, mute);
  }
  // "1 video: segments" per composition track, one a line.
  static std::string Tracks(const RenderModel::CompositionSet& set) {
    std::ostringstream out;
    for (const auto& track : set.composition->Tracks()) {
      out << track->TrackID() << (track->GetMediaType() == AV::MediaType::Video ? " video: " : " audio: ")
          << Describe(track->Segments()) << "\n";
    }
    return out.str();
  }
};

}  // namespace CompositionTest
