// The one name table of the scene parameters.
#include "Components/RenderEngine/SceneParmMap.h"

#include <cstdio>
#include <iterator>

#include "Components/RenderEngine/OrsaScene.h"

namespace Orsa {

namespace {

// The cursor is per thread: preview and export drive their scenes from their own threads.
thread_local std::map<std::string, SceneParmMap::Member>::const_iterator cursor;
// Guards the cursor, which starts as an iterator of no map and must not be compared with end()
// before the first search has set it.
thread_local bool cursorSet = false;

// Light 2 yields names made of "lights[2]." and the field name; the null camera pointer marks the
// entry as a light field.
template <int Light>
void AddLight(std::map<std::string, SceneParmMap::Member>& entries) {
  for (const SceneLightMember& field : kSceneLightMembers) {
    char name[64];
    std::snprintf(name, sizeof(name), "lights[%i].%s", Light, field.name);
    entries[name] = SceneParmMap::Member{nullptr, Light, field.member};
  }
}

}  // namespace

SceneParmMap::SceneParmMap() {
  entries_["CameraFovY"] = Member{&OrsaScene::CameraFovY};
  entries_["CameraNear"] = Member{&OrsaScene::CameraNear};
  entries_["CameraFar"] = Member{&OrsaScene::CameraFar};
  AddLight<0>(entries_);
  AddLight<1>(entries_);
  AddLight<2>(entries_);
  AddLight<3>(entries_);
}

SceneParmMap& SceneParmMap::Shared() {
  static SceneParmMap map;
  return map;
}

Value& SceneParmMap::Member::In(OrsaScene& scene) const {
  return camera ? scene.*camera : scene.lights[light].*field;
}

const Value& SceneParmMap::Member::In(const OrsaScene& scene) const {
  return camera ? scene.*camera : scene.lights[light].*field;
}

Value SceneParmMap::GetValue(const std::string& name, const OrsaScene* scene) const {
  auto found = entries_.find(name);
  // An unknown name gives a default Value, and the scene is not touched.
  if (found == entries_.end()) return Value();
  return found->second.In(*scene);
}

bool SceneParmMap::SetValue(const std::string& name, const Value& value, OrsaScene* scene) {
  // The table does not change after construction, so the cursor stays valid between calls. After
  // CameraFar, a set of CameraFovY hits the next entry directly; setting CameraFar again misses
  // and searches.
  if (cursorSet && cursor != entries_.end()) {
    cursor = std::next(cursor);
    if (cursor != entries_.end() && cursor->first == name) {
      cursor->second.In(*scene) = value;
      return true;
    }
  }
  // A failed search leaves the cursor at the end, which sends the next call straight to a search.
  cursor = entries_.find(name);
  cursorSet = true;
  if (cursor == entries_.end()) return false;
  cursor->second.In(*scene) = value;
  return true;
}

}  // namespace Orsa
