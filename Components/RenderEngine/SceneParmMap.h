// The one name table of the scene parameters, shared by every scene of the process.
#pragma once

#include <map>
#include <string>

#include "Components/RenderEngine/Value.h"

namespace Orsa {

class OrsaScene;
struct SceneLight;

class SceneParmMap {
 public:
  // Where a parameter lives in every scene: a camera member, or a field of one of the four lights.
  struct Member {
    Value OrsaScene::*camera = nullptr;
    int light = -1;
    Value SceneLight::*field = nullptr;
    Value& In(OrsaScene& scene) const;
    const Value& In(const OrsaScene& scene) const;
  };

  // Filled once, on first use, with the 87 names.
  static SceneParmMap& Shared();

  Value GetValue(const std::string& name, const OrsaScene* scene) const;
  // Tries the entry after the last one found first, so sets in name order need no search.
  bool SetValue(const std::string& name, const Value& value, OrsaScene* scene);
  size_t GetCount() const { return entries_.size(); }

 private:
  SceneParmMap();
  std::map<std::string, Member> entries_;
};

}  // namespace Orsa
