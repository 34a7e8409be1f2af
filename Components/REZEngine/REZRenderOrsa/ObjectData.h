// The bridge's render record of one object: its main node's name, parameter and material maps,
// the input buffer an image provider feeds, and a few flags of its handler.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/ParameterList.h"
#include "Components/REZEngine/REZRenderOrsa/ObjectName.h"
#include "Components/RenderEngine/IBuffer.h"

namespace REZRenderOrsa {

// One object parameter mapped onto a node parameter.
struct ParmMap {
  std::string objectParameter;
  std::string nodeParameter;
  double scale = 1.0;
  double offset = 0.0;
  double fifth = 0.0;
};

// A material object and the node that receives its images and values.
struct MaterialMap {
  int32_t materialID = -1;
  ObjectName node;
};

struct ObjectData {
  ObjectData() { name.objectID = 0; }
  // Handlers that keep more per object extend the record.
  virtual ~ObjectData() = default;
  ObjectData(const ObjectData&) = default;
  ObjectData& operator=(const ObjectData&) = default;

  ObjectName name;
  std::vector<ParmMap> parmMaps;
  std::vector<MaterialMap> materialMaps;
  std::shared_ptr<Orsa::IBuffer> buffer;
  bool isNullObject = false;
  bool mixupCreated = false;
  bool isREZPlane = false;
  bool internalProvider = false;
  bool available = true;
};

// Calls `send(map, parameter)` for each of the object's mapped parameters that it has.
template <class Send>
void ForEachMappedParameter(const ObjectData& data, REZEngine::ParameterList& parameters, Send send) {
  for (const ParmMap& map : data.parmMaps) {
    const int32_t index = parameters.GetIndex(map.objectParameter);
    if (index >= 0) send(map, parameters.GetParameter(index));
  }
}

}  // namespace REZRenderOrsa
