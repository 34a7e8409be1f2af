// The overlays the editor opens over its areas (precision trimmer, audio mixer, voice-over) and
// the delegates through which the mixer and the export screens report back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "App/Shell/ExportImportDelegate.h"
#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Host/UI/UIViewController.h"

namespace Editor {

class AudioMixerDelegate {
 public:
  virtual ~AudioMixerDelegate() = default;
  // The user closed the mixer.
  virtual void hideAudioMixer() = 0;
};

// How an export, render, import or sign-in run ends (declared where the export screens reach it).
using ExportImportDelegate = Shell::ExportImportDelegate;

// The precision trimmer of the cut between an out clip and an in clip.
class IPrecisionTrimController : public UI::UIViewController {
 public:
  virtual void selectOut(const void* sender) = 0;
  virtual void selectIn(const void* sender) = 0;
};

// The audio mixer overlay (master and four track volumes).
class IAudioMixController : public UI::UIViewController {
 public:
  // Kept weakly.
  virtual void setMixerDelegate(std::weak_ptr<AudioMixerDelegate> delegate) = 0;
};

// The voice-over overlay, the scene "voiceover" of the storyboard "VoiceOver".
class IVoiceOverController : public UI::UIViewController {
 public:
  // The vertical centres of story-area tracks 1, 2 and 3 in the editor's coordinates.
  virtual void setAnchors(const std::vector<int>& anchors) = 0;
};

// The montage drop-zone chooser: offers the montage's inputs and fills the one picked with the
// dropped clip's first media.
class IDropZoneViewController : public UI::UIViewController {
 public:
  virtual void setClipAndMontageClip(const std::shared_ptr<TimelineModel::IClip>& clip,
                                     const std::shared_ptr<TimelineModel::IClip>& montageClip) = 0;
  // NO until the user filled a zone; stays NO when the chooser closes without a choice.
  virtual bool dropzoneFilled() const = 0;
};

}  // namespace Editor
