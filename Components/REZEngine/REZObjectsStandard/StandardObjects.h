// The catalogue of the title engine's object types, in type-id order: the core's base kinds,
// the standard objects and the render bridge.
#pragma once

#include <vector>

#include "Components/REZEngine/REZEngine/GraphFactory.h"

namespace REZObjectsStandard {

// The 33 creators; a type's position is its id ("Scene" 14, "RenderOrsa" 32).
std::vector<REZEngine::GraphFactory::ObjectTypeCreator> BuiltInTypeList();
// Makes the graph factory register the catalogue from its next initialisation on.
void UseStandardObjectTypes();

}  // namespace REZObjectsStandard
