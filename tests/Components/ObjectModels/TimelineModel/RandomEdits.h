// Seeded random edits of a project's primary and first music track, for tests that need many
// different projects made by the editing rules.
#pragma once

#include <algorithm>
#include <limits>
#include <random>

#include "TrackEditingFixture.h"

namespace TimelineTest {

// Random edits made as the screens make them, each one undo unit, with undos and redos among them.
class RandomEditTest : public EditingTest {
 protected:
  void Seed(uint64_t seed) { random_.seed(seed); }
  int64_t Pick(int64_t low, int64_t high) { return std::uniform_int_distribution<int64_t>(low, high)(random_); }
  // A clip of the track, or empty on an empty track.
  std::shared_ptr<IClip> AnyClip(Track& track) {
    return track.GetClipCount() == 0 ? nullptr : track.GetClip(static_cast<int32_t>(Pick(0, track.GetClipCount() - 1)));
  }
  Track& AnyTrack() { return Pick(0, 2) == 0 ? Music() : Primary(); }
  int64_t AnyTime(const Track& track) { return Pick(-100, track.GetDuration().value + 1200); }

  std::shared_ptr<IClip> NewClip(Track& track) {
    const std::string title = "C" + std::to_string(++made_);
    if (!track.IsAudioTrack() && Pick(0, 4) == 0) return Make(track, PhotoSource(title), 20 * Pick(6, 200));
    // Sources of 2 to 10 s, used from a random in-point for a random length that fits.
    const int64_t source = 600 * Pick(2, 10);
    if (track.IsAudioTrack()) return Make(track, AudioSource(title, source / 600.0), 20 * Pick(6, source / 20));
    const int64_t length = 20 * Pick(6, source / 40);
    return Make(track, VideoSource(title, source / 600.0), length, 20 * Pick(0, (source - length) / 20));
  }

  // One random edit, in its own undo unit; the name says what it was.
  std::string Step() {
    Track& track = AnyTrack();
    const std::shared_ptr<IClip> clip = AnyClip(track);
    const int op = static_cast<int>(Pick(0, 15));
    project->BeginTransaction("fuzz", Time(), clip);
    std::string name;
    switch (op) {
      case 0:
        name = "append";
        if (track.IsAudioTrack()) {
          track.InsertClipAtTime(NewClip(track), track.GetDuration());
        } else {
          track.InsertClip(NewClip(track), nullptr);
        }
        break;
      case 1:
        name = "insert before";
        track.InsertClip(NewClip(track), clip);
        break;
      case 2:
        name = "transition";
        Primary().InsertClip(Primary().CreateClip(TransitionAsset("T", 0.2 * Pick(1, 10))), AnyClip(Primary()));
        break;
      case 3:
        name = "remove";
        track.RemoveClip(clip);
        break;
      case 4:
        name = "move";
        track.MoveClip(clip, AnyClip(track));
        break;
      case 5:
        name = "split";
        track.SplitClipAtTime(Time(AnyTime(track), 600));
        break;
      case 6: {
        name = "trim";
        const int32_t position = static_cast<int32_t>(Pick(0, 1));
        const int32_t direction = static_cast<int32_t>(Pick(0, 1));
        const int64_t limit = std::min<int64_t>(track.CanTrimClip(clip, position, direction).value, 3000);
        track.TrimClip(clip, position, direction, Time(std::max<int64_t>(0, Pick(0, limit + 40)), 600));
        break;
      }
      case 7: {
        name = "speed";
        // Not speed only, nor a still: both keep the clip's length, which may then run past the end of
        // its source at the new speed.
        const double speeds[] = {0.25, 0.5, 1.0, 1.5, 2.0, 4.0, 8.0, -1.0, 0.001};
        if (clip) track.ChangeSpeed(clip, clip->GetMedia(0), false, speeds[Pick(0, 8)]);
        break;
      }
      case 8:
        name = "in-point";
        if (clip) track.SetMediaStartTime(clip, clip->GetMedia(0), Time(Pick(-100, 6000), 600));
        break;
      case 9:
        name = "duplicate";
        track.DuplicateClip(clip);
        break;
      case 10:
        name = "overwrite";
        track.InsertClipAtTime(NewClip(track), Time(20 * Pick(0, track.GetDuration().value / 20 + 30), 600));
        break;
      case 11:
        name = "move to time";
        track.MoveClipToTime(clip, Time(20 * Pick(0, track.GetDuration().value / 20 + 30), 600));
        break;
      case 12: {
        name = "replace";
        if (!clip || IsTransitionClip(*clip)) break;
        // Keeping the old length is for a new clip whose source has that much after its in-point.
        const std::shared_ptr<IClip> replacement = NewClip(track);
        const std::shared_ptr<IMedia> media = replacement->GetMedia(0);
        const bool fits = media->HasInfiniteDuration() ||
                          media->GetMaxDurationForTimecode(tc30) - media->GetStartTime() >= clip->GetDuration();
        track.ReplaceClip(replacement, clip, fits && Pick(0, 1) == 1);
        break;
      }
      case 13: {
        name = "duration";
        if (!clip || IsTransitionClip(*clip)) break;
        // As the screens do: no longer than the source has from the in-point on.
        const std::shared_ptr<IMedia> media = clip->GetMedia(0);
        int64_t longest = 6000;
        if (!media->HasInfiniteDuration() && media->GetSpeed() != 0) {
          longest = Time::Divide(media->GetMaxDurationForTimecode(tc30) - media->GetStartTime(), tc30,
                                 media->GetSpeed()).value;
        }
        if (longest >= 120) track.SetClipDuration(clip, Time(20 * Pick(6, longest / 20), 600));
        break;
      }
      default:
        name = "nothing";
        break;
    }
    project->CommitTransaction(Time(), clip);
    if (op >= 14) {
      Time time;
      std::shared_ptr<IClip> at;
      if (op == 14 && project->CanUndo()) {
        name = "undo";
        project->Undo(time, at);
      } else if (project->CanRedo()) {
        name = "redo";
        project->Redo(time, at);
      }
    }
    return name;
  }

  std::mt19937_64 random_;
  int made_ = 0;
};

}  // namespace TimelineTest
