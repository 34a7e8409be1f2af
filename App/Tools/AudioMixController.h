// The audio mixer: a small panel over the editor with one volume slider for the whole project and
// one for each of the timeline's first four tracks, each with its percentage. Moving a slider
// shows the new percentage at once; letting go stores the volume as one undoable edit. The
// slider's lower 0.67 of travel covers volumes 0 to 1, the rest 1 to 5. Main thread only.
#pragma once

#include <array>
#include <memory>

#include "App/Editor/EditorOverlays.h"
#include "App/Editor/IEditorController.h"
#include "App/Shell/KivObserver.h"
#include "App/Shell/StyledWidgets.h"

namespace Tools {

// The editor's mixer interface under the name the editing tools use.
using AudioMixerDelegate = Editor::AudioMixerDelegate;

class AudioMixController : public Editor::IAudioMixController, public Shell::KivObserverProtocol {
 public:
  // The project slider's tag; tracks 0 to 3 have their index.
  static constexpr int kProjectTag = -1;
  static constexpr int kTrackSliders = 4;

  AudioMixController();
  ~AudioMixController() override;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void observeUpdateTimeline(const void* sender) override;

  void setMixerDelegate(std::weak_ptr<Editor::AudioMixerDelegate> delegate) override { delegate_ = std::move(delegate); }
  std::weak_ptr<Editor::AudioMixerDelegate> mixerDelegate() const { return delegate_; }

  void updateControls();
  static float sliderToVolume(float slider);
  static float volumeToSlider(float volume);

  // --- Actions (the sender is the slider).
  void sliderDown(UI::UISlider& slider);
  void sliderChanged(UI::UISlider& slider);
  void sliderReleased(UI::UISlider& slider);
  void pressedClose();

  // --- Outlets, for tests: the project slider and label, then tracks 0 to 3.
  const std::shared_ptr<Shell::UIKivPopSlider>& slider(int tag) const;
  const std::shared_ptr<Shell::UIKivPopLabel>& valueLabel(int tag) const;
  const std::shared_ptr<Shell::UIKivPopTitle>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<Shell::UIKivPopButton>& closeButton() const { return closeButton_; }

  // Tests: the editor asked to pause (the globals object's unless set).
  void setEditorForTesting(std::shared_ptr<Editor::IEditorController> editor) { editorForTesting_ = std::move(editor); }

 private:
  static void updateSlider(UI::UISlider& slider, UI::UILabel& label, double volume);
  static int row(int tag) { return tag + 1; }
  std::shared_ptr<Editor::IEditorController> editor() const;

  std::shared_ptr<Shell::UIKivPopTitle> titleLabel_;
  std::shared_ptr<Shell::UIKivPopButton> closeButton_;
  std::array<std::shared_ptr<Shell::UIKivPopSlider>, kTrackSliders + 1> sliders_;
  std::array<std::shared_ptr<Shell::UIKivPopLabel>, kTrackSliders + 1> values_;
  std::array<std::shared_ptr<Shell::UIKivPopLabel>, kTrackSliders + 1> captions_;
  std::weak_ptr<Editor::AudioMixerDelegate> delegate_;
  std::shared_ptr<Editor::IEditorController> editorForTesting_;
};

}  // namespace Tools
