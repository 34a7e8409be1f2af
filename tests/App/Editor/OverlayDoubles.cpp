/*
 * Builds the mixer and voice-over doubles as plain views in code and puts them where the editor
 * gets its overlays. Each view has one button with an accessibility identifier, and a tap leads
 * back to the editor: the mixer's through its weak delegate, the voice-over's through the current
 * editor. UseOverlayDoubles sets the mixer's factory and registers the voice-over's scene, so it
 * has to run before the editor asks for either overlay.
 */
#include "tests/App/Editor/OverlayDoubles.h"

#include "App/Editor/EditorFactories.h"
#include "App/Editor/IEditorController.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/SceneRegistry.h"
#include "Host/Foundation/Localization.h"
#include "Host/UI/UIButton.h"
#include "Host/UI/UILabel.h"
#include "Host/UI/UIScreen.h"

namespace EditorTest {
namespace {

// Mid grey is used when the style has no colour 4.
UI::Color Gray() { return Shell::KivStyle::getKivColor(4).value_or(UI::Color::Gray(0.5)); }

}  // namespace

void MixerDouble::loadView() {
  auto view = std::make_shared<UI::UIView>();
  view->setBackgroundColor(Gray());
  view->setAccessibilityIdentifier("audio-mixer");
  auto close = UI::UIButton::buttonWithType(UI::UIButtonType::Custom);
  close->setTitle(Foundation::LocalizedString("DONE"), UI::UIControlStateNormal);
  close->setFrame(UI::Rect(8, 8, 80, 36));
  close->setAccessibilityIdentifier("audio-mixer-close");
  // The controller holds the view, the view the button and the button this closure; a shared
  // pointer here would close the ring and keep the mixer alive.
  std::weak_ptr<UI::UIViewController> weak = sharedController();
  close->addAction([weak](UI::UIControl&) {
    if (auto mixer = std::dynamic_pointer_cast<MixerDouble>(weak.lock())) mixer->close();
  }, UI::UIControlEventTouchUpInside);
  view->addSubview(close);
  setView(view);
}

void MixerDouble::close() {
  // The double doesn't move or remove its own view; that is left to the delegate. Once the
  // delegate is gone, a tap does nothing.
  if (auto delegate = delegate_.lock()) delegate->hideAudioMixer();
}

void VoiceOverDouble::loadView() {
  auto view = std::make_shared<UI::UIView>(UI::UIScreen::mainScreen().bounds());
  view->setBackgroundColor(std::nullopt);
  view->setAutoresizingMask(UI::UIViewAutoresizingFlexibleWidth | UI::UIViewAutoresizingFlexibleHeight);
  view->setAccessibilityIdentifier("voiceover");
  const UI::Rect bounds = view->bounds();
  // The bar fills the bottom 60 points: in bounds 768 high it starts at y = 708. The flexible top
  // margin keeps it at the bottom when the height changes.
  auto bar = std::make_shared<UI::UIView>(UI::Rect(0, bounds.size.height - 60, bounds.size.width, 60));
  bar->setBackgroundColor(Gray());
  bar->setAutoresizingMask(UI::UIViewAutoresizingFlexibleWidth | UI::UIViewAutoresizingFlexibleTopMargin);
  auto title = std::make_shared<UI::UILabel>(UI::Rect(12, 12, bounds.size.width - 120, 36));
  title->setText(Foundation::LocalizedString("Voiceover"));
  title->setTextColor(UI::Color::White());
  bar->addSubview(title);
  auto done = UI::UIButton::buttonWithType(UI::UIButtonType::Custom);
  done->setTitle(Foundation::LocalizedString("DONE"), UI::UIControlStateNormal);
  done->setFrame(UI::Rect(bounds.size.width - 96, 12, 84, 36));
  done->setAutoresizingMask(UI::UIViewAutoresizingFlexibleLeftMargin);
  done->setAccessibilityIdentifier("voiceover-done");
  // The editor is looked up at the tap, so the closure holds no controller, and without a current
  // editor the tap does nothing.
  done->addAction([](UI::UIControl&) {
    if (auto editor = Editor::CurrentEditor()) editor->finishVoiceover();
  }, UI::UIControlEventTouchUpInside);
  bar->addSubview(done);
  view->addSubview(bar);
  setView(view);
}

void UseOverlayDoubles() {
  Editor::SetAudioMixControllerFactory([] { return std::make_shared<MixerDouble>(); });
  Shell::SceneRegistry::registerStoryboard("VoiceOver");
  Shell::SceneRegistry::registerScene("VoiceOver", "voiceover", [] { return std::make_shared<VoiceOverDouble>(); });
}

}  // namespace EditorTest
