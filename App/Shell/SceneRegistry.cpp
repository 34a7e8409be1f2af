// The scene registry: one process-wide table, main thread only.
#include "App/Shell/SceneRegistry.h"

#include <map>

#include "Host/Foundation/Format.h"
#include "Host/UI/UIViewController.h"
#include "Platform/Log/PI_Log.h"

namespace Shell {
namespace {

// Keeps scene factories in a map of maps, storyboard name first and scene identifier second,
// allocated on first use and never freed. Registration fills it. A Storyboard holds only its name
// and looks the factory up on each instantiation, so a scene added or replaced after the
// Storyboard was made is still found.
std::map<std::string, std::map<std::string, SceneFactory>>& Table() {
  static auto* table = new std::map<std::string, std::map<std::string, SceneFactory>>();
  return *table;
}

}  // namespace

// An empty identifier selects the storyboard message, which is how storyboardWithName calls it.
std::string UnknownSceneMessage(const std::string& storyboard, const std::string& identifier) {
  if (identifier.empty()) return Foundation::Format("Storyboard: no storyboard named \"%@\"", storyboard);
  return Foundation::Format("Storyboard: no scene \"%@\" in storyboard \"%@\"", identifier, storyboard);
}

// operator[] inserts an empty scene map only when the name is new, so scenes registered earlier
// survive.
void SceneRegistry::registerStoryboard(const std::string& storyboard) { Table()[storyboard]; }

void SceneRegistry::registerScene(const std::string& storyboard, const std::string& identifier, SceneFactory factory) {
  // Also makes the storyboard known if it was not.
  Table()[storyboard][identifier] = std::move(factory);
}

bool SceneRegistry::hasStoryboard(const std::string& storyboard) { return Table().count(storyboard) != 0; }

bool SceneRegistry::hasScene(const std::string& storyboard, const std::string& identifier) {
  // find rather than operator[], which would register the storyboard merely by asking.
  auto it = Table().find(storyboard);
  return it != Table().end() && it->second.count(identifier) != 0;
}

std::vector<std::string> SceneRegistry::sceneIdentifiers(const std::string& storyboard) {
  std::vector<std::string> identifiers;
  // The identifiers come out sorted, as the map orders them; an unknown storyboard gives an empty
  // list.
  if (auto it = Table().find(storyboard); it != Table().end())
    for (const auto& [identifier, factory] : it->second) identifiers.push_back(identifier);
  return identifiers;
}

void SceneRegistry::resetForTesting() { Table().clear(); }

std::unique_ptr<Storyboard> Storyboard::storyboardWithName(const std::string& name) {
  if (!SceneRegistry::hasStoryboard(name)) {
    PI_Log(AREA_UIAPP, LOG_ERROR, "%@", UnknownSceneMessage(name, {}));
    return nullptr;
  }
  // The constructor is private, so make_unique cannot reach it.
  return std::unique_ptr<Storyboard>(new Storyboard(name));
}

std::shared_ptr<UI::UIViewController> Storyboard::instantiateViewControllerWithIdentifier(
    const std::string& identifier) const {
  auto it = Table().find(name_);
  if (it != Table().end()) {
    // An empty factory, or one that returns null, ends in the same logged error as an unknown
    // identifier.
    if (auto scene = it->second.find(identifier); scene != it->second.end() && scene->second) {
      if (auto controller = scene->second()) return controller;
    }
  }
  PI_Log(AREA_UIAPP, LOG_ERROR, "%@", UnknownSceneMessage(name_, identifier));
  return nullptr;
}

}  // namespace Shell
