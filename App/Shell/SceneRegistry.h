// The storyboards of the app: scenes built in code, registered by storyboard name and scene
// identifier, made anew on each instantiation. An unknown storyboard or scene is logged as an
// error and answers nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace UI {
class UIViewController;
}

namespace Shell {

using SceneFactory = std::function<std::shared_ptr<UI::UIViewController>()>;

class SceneRegistry {
 public:
  // Makes the storyboard known (with no scenes yet); registering again changes nothing.
  static void registerStoryboard(const std::string& storyboard);
  // Adds the scene, or replaces the factory of one registered before.
  static void registerScene(const std::string& storyboard, const std::string& identifier, SceneFactory factory);
  static bool hasStoryboard(const std::string& storyboard);
  static bool hasScene(const std::string& storyboard, const std::string& identifier);
  static std::vector<std::string> sceneIdentifiers(const std::string& storyboard);
  // Tests: no storyboards.
  static void resetForTesting();
};

class Storyboard {
 public:
  // Nothing, with an error logged, when no storyboard of that name is registered.
  static std::unique_ptr<Storyboard> storyboardWithName(const std::string& name);
  const std::string& name() const { return name_; }
  // A new controller of the scene; nothing, with an error logged, for an unknown identifier.
  std::shared_ptr<UI::UIViewController> instantiateViewControllerWithIdentifier(const std::string& identifier) const;

 private:
  explicit Storyboard(std::string name) : name_(std::move(name)) {}
  std::string name_;
};

// The message logged for an unknown storyboard or scene (empty scene: the storyboard).
std::string UnknownSceneMessage(const std::string& storyboard, const std::string& identifier);

}  // namespace Shell
