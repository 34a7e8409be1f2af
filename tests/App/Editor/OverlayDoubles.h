// The editor's overlays as the editor's tests see them, whatever the app registers: a mixer that
// only reports its closing, and a voice-over that keeps its anchors and whose button ends it.
#pragma once

#include <memory>
#include <vector>

#include "App/Editor/EditorOverlays.h"

namespace EditorTest {

class MixerDouble : public Editor::IAudioMixController {
 public:
  void loadView() override;
  void setMixerDelegate(std::weak_ptr<Editor::AudioMixerDelegate> delegate) override { delegate_ = std::move(delegate); }
  void close();

 private:
  std::weak_ptr<Editor::AudioMixerDelegate> delegate_;
};

class VoiceOverDouble : public Editor::IVoiceOverController {
 public:
  void loadView() override;
  void setAnchors(const std::vector<int>& anchors) override { anchors_ = anchors; }
  const std::vector<int>& anchors() const { return anchors_; }

 private:
  std::vector<int> anchors_;
};

// The mixer's factory and the scene "voiceover" of "VoiceOver" make the doubles.
void UseOverlayDoubles();

}  // namespace EditorTest
