// The catalogue's fixed order.
#include "Components/REZEngine/REZObjectsStandard/StandardObjects.h"

#include "Components/REZEngine/REZEngine/Behavior.h"
#include "Components/REZEngine/REZEngine/ImageProvider.h"
#include "Components/REZEngine/REZEngine/RenderEngine.h"
#include "Components/REZEngine/REZEngine/SegmentObject.h"
#include "Components/REZEngine/REZEngine/Template.h"
#include "Components/REZEngine/REZEngine/Transform.h"
#include "Components/REZEngine/REZObjectsStandard/Detail.h"
#include "Components/REZEngine/REZObjectsStandard/Fader.h"
#include "Components/REZEngine/REZObjectsStandard/Filter.h"
#include "Components/REZEngine/REZObjectsStandard/Geometry.h"
#include "Components/REZEngine/REZObjectsStandard/GlyphShader.h"
#include "Components/REZEngine/REZObjectsStandard/GroupLayer.h"
#include "Components/REZEngine/REZObjectsStandard/ImageExplicit.h"
#include "Components/REZEngine/REZObjectsStandard/ImageGlyphCache2.h"
#include "Components/REZEngine/REZObjectsStandard/ImageGradient.h"
#include "Components/REZEngine/REZObjectsStandard/ImageImplicit.h"
#include "Components/REZEngine/REZObjectsStandard/Keyframer.h"
#include "Components/REZEngine/REZObjectsStandard/Light.h"
#include "Components/REZEngine/REZObjectsStandard/Look.h"
#include "Components/REZEngine/REZObjectsStandard/Material.h"
#include "Components/REZEngine/REZObjectsStandard/MediaLayer.h"
#include "Components/REZEngine/REZObjectsStandard/NullObject.h"
#include "Components/REZEngine/REZObjectsStandard/PIP.h"
#include "Components/REZEngine/REZObjectsStandard/Plane.h"
#include "Components/REZEngine/REZObjectsStandard/REZPlane.h"
#include "Components/REZEngine/REZObjectsStandard/Scene.h"
#include "Components/REZEngine/REZObjectsStandard/Shader.h"
#include "Components/REZEngine/REZObjectsStandard/ShapeLayer.h"
#include "Components/REZEngine/REZObjectsStandard/TextLayer.h"
#include "Components/REZEngine/REZObjectsStandard/Titler/Font.h"
#include "Components/REZEngine/REZObjectsStandard/Transformer.h"
#include "Components/REZEngine/REZRenderOrsa/RenderOrsa.h"

namespace REZObjectsStandard {

using namespace REZEngine;

// Supplies the built-in object types to the graph factory: one function lists a creator for each
// type, the other hands that list over. The list is the only link between the included class
// headers and the factory, so a type missing here is not registered through this catalogue.
// Nothing is constructed at this point; the entries are callables that the factory can run later.
std::vector<GraphFactory::ObjectTypeCreator> BuiltInTypeList() {
  // A creator's place in the list is its type id, so order is part of the contract. An entry
  // inserted at 22 would push ShapeLayer from 23 to 24 and TextLayer from 24 to 25, and ids held
  // elsewhere would then name other types. The index notes must be kept in step by hand, as
  // nothing checks them. Entry 19 differs in form: FontObjectTypeCreator() is called while the
  // list is built and its result is the creator, where the others are addresses of static Create
  // functions.
  return {
      &Object::MyType::Create,             // 0
      &ImageProvider::MyType::Create,      // 1
      &Behavior::MyType::Create,           // 2
      &Transform::MyType::Create,          // 3
      &Template::MyType::Create,           // 4
      &SegmentObject::MyType::Create,      // 5
      &RenderEngine::MyType::Create,       // 6
      &Geometry::MyType::Create,           // 7
      &Plane::MyType::Create,              // 8
      &REZPlane::MyType::Create,           // 9
      &Light::MyType::Create,              // 10
      &Material::MyType::Create,           // 11
      &NullObject::MyType::Create,         // 12
      &PIP::MyType::Create,                // 13
      &Scene::MyType::Create,              // 14
      &Fader::MyType::Create,              // 15
      &Keyframer::MyType::Create,          // 16
      &Transformer::MyType::Create,        // 17
      &Detail::MyType::Create,             // 18
      FontObjectTypeCreator(),             // 19
      &GroupLayer::MyType::Create,         // 20
      &Look::MyType::Create,               // 21
      &MediaLayer::MyType::Create,         // 22
      &ShapeLayer::MyType::Create,         // 23
      &TextLayer::MyType::Create,          // 24
      &ImageExplicit::MyType::Create,      // 25
      &ImageImplicit::MyType::Create,      // 26
      &ImageGlyphCache2::MyType::Create,   // 27
      &ImageGradient::MyType::Create,      // 28
      &Filter::MyType::Create,             // 29
      &Shader::MyType::Create,             // 30
      &GlyphShader::MyType::Create,        // 31
      &REZRenderOrsa::RenderOrsa::MyType::Create,  // 32
  };
}

// Builds a fresh list on each call and gives it to the factory as a whole, so calling it twice
// leaves the same catalogue. It has to run before the factory initialisation that is meant to know
// these types.
void UseStandardObjectTypes() { GraphFactory::SetObjectTypeCreators(BuiltInTypeList()); }

}  // namespace REZObjectsStandard
