// Helpers of the track editing tests: a project with its tracks, assets and clips made to measure,
// a one-line layout of a track, the invariant check of a project and a runner of scenario tables.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "Components/ObjectModels/TimelineModel/Timeline.h"
#include "Components/ObjectModels/TimelineModel/Track.h"
#include "TimelineFixture.h"

namespace TimelineTest {

using LibraryModel::atAudio;
using LibraryModel::atPhoto;
using LibraryModel::atVideo;
using LibraryModel::atVTransition;

inline bool IsTransitionClip(const IClip& clip) { return clip.GetAssetType() == atVTransition; }

// "A@0+600[1200+600]": title, start and duration, then media 0's in-point and duration. "<" before
// the title marks an incoming transition, ">" after the clip an outgoing one, "*2" a speed.
inline std::string Layout(const ITrack& track) {
  std::ostringstream out;
  for (int32_t i = 0; i < track.GetClipCount(); ++i) {
    const std::shared_ptr<IClip> clip = track.GetClip(i);
    if (i > 0) out << " ";
    if (clip->HasTransitionIn()) out << "<";
    out << clip->GetAssetTitle() << "@" << clip->GetStartTime().value << "+" << clip->GetDuration().value;
    if (const std::shared_ptr<IMedia> media = clip->GetMedia(0)) {
      out << "[" << media->GetStartTime().value << "+" << media->GetDuration().value << "]";
    }
    if (clip->GetSpeed() != 1.0) out << "*" << clip->GetSpeed();
    if (clip->HasTransitionOut()) out << ">";
  }
  return out.str();
}

// Everything of the project that an undo must give back: per track its clips with their ids and
// every media with all stored fields.
inline std::string ModelText(const ITimeline& timeline) {
  std::ostringstream out;
  for (int32_t t = 0; t < timeline.GetTrackCount(); ++t) {
    const std::shared_ptr<ITrack> track = timeline.GetTrack(t);
    out << "track " << t << " type " << track->GetTrackType() << "\n";
    for (int32_t c = 0; c < track->GetClipCount(); ++c) {
      const std::shared_ptr<IClip> clip = track->GetClip(c);
      out << "  clip " << clip->GetClipID() << " " << clip->GetAssetURL() << " " << clip->GetStartTime().value << "+"
          << clip->GetDuration().value << " speed " << clip->GetSpeed() << "\n";
      for (int32_t m = 0; m < clip->GetMediaCount(); ++m) {
        const std::shared_ptr<IMedia> media = clip->GetMedia(m);
        out << "    media " << media->GetMediaID() << " #" << media->GetMediaIndex() << " "
            << (media->GetAsset() ? media->GetAsset()->GetURL() : "-") << " " << media->GetStartTime().value << "+"
            << media->GetDuration().value << " fit " << media->GetFitMode() << " volume " << media->GetVolume()
            << " fades " << media->GetFadeInDuration().value << "/" << media->GetFadeOutDuration().value << " speed "
            << media->GetSpeed() << " rotation " << media->GetRotation() << " rendered '" << media->GetRenderedURL()
            << "'\n";
      }
    }
  }
  return out.str();
}

// What must hold after every edit: clips in order on the frame step, contiguous from 0 on video
// tracks and without overlaps on audio tracks, every transition between two other clips, and every
// media's in and out points within its source. Empty when all holds.
inline std::string Invariants(const ITimeline& timeline) {
  std::ostringstream problems;
  const Timecode mode = timeline.GetTimecode();
  const int32_t step = Time::GetTimeStep(mode);
  for (int32_t t = 0; t < timeline.GetTrackCount(); ++t) {
    const std::shared_ptr<ITrack> track = timeline.GetTrack(t);
    int64_t end = 0;
    const int32_t count = track->GetClipCount();
    for (int32_t i = 0; i < count; ++i) {
      const std::shared_ptr<IClip> clip = track->GetClip(i);
      const std::string where = "track " + std::to_string(t) + " clip " + std::to_string(i) + ": ";
      const int64_t start = clip->GetStartTime().value;
      const int64_t duration = clip->GetDuration().value;
      if (duration <= 0) problems << where << "no length\n";
      if (start % step != 0 || duration % step != 0) problems << where << "off the frame step\n";
      if (!track->IsAudioTrack() && start != end) problems << where << "starts at " << start << ", not " << end << "\n";
      if (track->IsAudioTrack() && (start < end || start < 0)) problems << where << "overlaps\n";
      end = start + duration;
      if (IsTransitionClip(*clip)) {
        const bool between = i > 0 && i + 1 < count && !IsTransitionClip(*track->GetClip(i - 1)) &&
                             !IsTransitionClip(*track->GetClip(i + 1));
        if (!between) problems << where << "a transition not between two clips\n";
        continue;
      }
      const std::shared_ptr<IMedia> media = clip->GetMedia(0);
      if (!media) {
        problems << where << "no media\n";
        continue;
      }
      const int64_t in = media->GetStartTime().value;
      if (in < 0) problems << where << "in-point " << in << " before the source\n";
      if (media->GetDuration().value <= 0 || media->GetDuration().value > duration) {
        problems << where << "media length " << media->GetDuration().value << " for a clip of " << duration << "\n";
      }
      if (media->HasInfiniteDuration()) continue;
      // Within half a frame: a change of frame rate rounds lengths to the new frame.
      const int64_t end = Time::Rescale(media->GetMaxDuration(), Time::GetTimeScale(mode)).value;
      const int64_t out = media->GetSpeed() == 0
                              ? in + step
                              : in + Time::Multiply(media->GetDuration(), mode, media->GetSpeed()).value;
      if (2 * (out - end) >= step) problems << where << "out-point " << out << " after the source's end " << end << "\n";
    }
  }
  return problems.str();
}

class EditingTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    library->blankVideo = MakeAsset(atVideo, "file:///Bundle/BlankVideo.mov", 4.0, "BlankVideo.mov");
    std::filesystem::create_directories(PI_Paths_GetDocumentsPath() + "/Projects");
  }

  // A new project (with the default tracks) that the helpers below work on.
  Timeline& NewProject(Timecode mode = tc30) {
    const std::string name = "Trip " + std::to_string(++projects_);
    project = std::make_shared<Timeline>(name, PI_Paths_GetDocumentsPath() + "/Projects/" + name, mode, 2);
    return *project;
  }
  Track& Primary() { return *std::static_pointer_cast<Track>(project->GetTrackOfType(ttPrimaryVideo, 0)); }
  Track& Music() { return *std::static_pointer_cast<Track>(project->GetTrackOfType(ttBackgroundAudio, 0)); }

  static Time At(int64_t ticks) { return Time(ticks, 600); }

  // Sources of the given length (10 s unless said), named by their title.
  std::shared_ptr<IAsset> VideoSource(const std::string& title, double seconds = 10.0) {
    return MakeAsset(atVideo, "file:///Media/" + title + ".mov", seconds, title);
  }
  std::shared_ptr<IAsset> PhotoSource(const std::string& title, double seconds = 3.0) {
    return MakeAsset(atPhoto, "file:///Media/" + title + ".jpg", seconds, title);
  }
  std::shared_ptr<IAsset> AudioSource(const std::string& title, double seconds = 10.0) {
    return MakeAsset(atAudio, "file:///Media/" + title + ".m4a", seconds, title);
  }
  // A transition showing each neighbour's source for half its length beyond the cut.
  std::shared_ptr<IAsset> TransitionAsset(const std::string& title, double seconds = 1.0, double share = 0.5) {
    std::shared_ptr<IAsset> asset = MakeAsset(atVTransition, "file:///Bundle/" + title + ".mov", seconds, title);
    asset->SetInput(0, false, "a", "", 0.0, share);
    asset->SetInput(1, false, "b", "", 0.0, share);
    return asset;
  }

  // A clip of the track for the asset, with its length and media in-point.
  std::shared_ptr<IClip> Make(Track& track, const std::shared_ptr<IAsset>& asset, int64_t duration, int64_t in = 0) {
    std::shared_ptr<IClip> clip = track.CreateClipWithDuration(asset, At(duration));
    if (std::shared_ptr<IMedia> media = clip->GetMedia(0)) media->SetStartTime(At(in));
    return clip;
  }
  std::shared_ptr<IClip> Video(const std::string& title, int64_t duration, int64_t in = 0) {
    return Make(Primary(), VideoSource(title), duration, in);
  }
  std::shared_ptr<IClip> Transition(const std::string& title = "T", double seconds = 1.0) {
    return Primary().CreateClip(TransitionAsset(title, seconds));
  }
  // Appends on the primary track; the clip is returned.
  std::shared_ptr<IClip> Append(std::shared_ptr<IClip> clip) {
    Primary().InsertClip(clip, nullptr);
    return clip;
  }
  // Placed as the database load places clips: no time check, no normalisation; its rows written.
  std::shared_ptr<IClip> Place(Track& track, const std::shared_ptr<IAsset>& asset, int64_t start, int64_t duration,
                               int64_t in = 0) {
    std::shared_ptr<IClip> clip = Make(track, asset, duration, in);
    std::static_pointer_cast<Clip>(clip)->SetStartTime(At(start));
    track.AppendLoadedClip(clip);
    if (std::shared_ptr<TimelineArchive> database = track.GetArchive().lock()) {
      database->InsertClip(*std::static_pointer_cast<Clip>(clip), track);
    }
    return clip;
  }

  // The result of an edit, then the layout of the track it edited.
  static std::string Done(bool result, const ITrack& track) { return std::to_string(result) + " " + Layout(track); }
  // The track after a normalisation pass over all its clips.
  static std::string Normalised(Track& track) {
    track.UpdateTimesForAllClips(At(0), false);
    return Layout(track);
  }
  // The clip, its source running at the speed.
  static std::shared_ptr<IClip> AtSpeed(std::shared_ptr<IClip> clip, double speed) {
    clip->GetMedia(0)->SetSpeed(speed);
    std::static_pointer_cast<Clip>(clip)->SetSpeed(speed);
    return clip;
  }

  // One worked example: the project is made by build, then act runs as one undo unit and gives
  // the text to compare (usually the layout of the track it edited).
  struct Scenario {
    const char* what;
    std::function<void()> build;
    std::function<std::string()> act;
    std::string want;
  };
  void RunScenarios(std::initializer_list<Scenario> scenarios) {
    for (const Scenario& scenario : scenarios) {
      SCOPED_TRACE(scenario.what);
      NewProject();
      scenario.build();  // may leave the track broken on purpose, for the normalisation to mend
      project->BeginTransaction(scenario.what, Time(), nullptr);
      const std::string result = scenario.act();
      project->CommitTransaction(Time(), nullptr);
      EXPECT_EQ(result, scenario.want) << scenario.what;
      EXPECT_EQ(Invariants(*project), "") << scenario.what;
    }
  }

  std::shared_ptr<Timeline> project;

 private:
  int projects_ = 0;
};

}  // namespace TimelineTest
