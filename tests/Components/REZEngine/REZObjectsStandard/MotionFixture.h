// A graph on the standard catalogue for the motion behaviours: a scene, planes to animate and
// frames run through the per-frame phases at a chosen time.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Components/REZEngine/REZEngine/Behavior.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZObjectsStandard/StandardObjects.h"

namespace MotionTesting {

using namespace REZEngine;

// Every test gets its own factory and scene. Attach puts a behaviour below an object, Frame runs
// it at a chosen time, and Stored and Calc then tell what was written to a parameter from what was
// calculated for it.
class MotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    while (GraphFactory::IsInitialized()) GraphFactory::Shutdown();
    // The catalogue is chosen before Initialize, and the factory that creates objects by class
    // name is made after both.
    REZObjectsStandard::UseStandardObjectTypes();
    GraphFactory::Initialize();
    factory = GraphFactory::CreateGraphFactory();
    // Ten seconds, the same span that Attach gives its behaviours, so a behaviour covers the whole
    // scene.
    factory->SetDuration(tmNoChange, 10);
    scene = factory->CreateObject("Scene", true);
  }
  void TearDown() override {
    // The objects go while the factory still exists, and the factory is released before the
    // shutdown.
    factory->DestroyAllObjects();
    factory.reset();
    GraphFactory::Shutdown();
  }
  std::shared_ptr<Object> Plane(const std::shared_ptr<Object>& parent) {
    std::shared_ptr<Object> plane = factory->CreateObject("Plane", true);
    factory->CreateConnection(ctParentToChild, parent, plane);
    return plane;
  }
  // A behaviour over 0 .. 10 s below `target`.
  template <class T>
  std::shared_ptr<T> Attach(const std::string& className, const std::shared_ptr<Object>& target) {
    // The class named must derive from T. For another class the cast gives null and the next line
    // fails.
    auto behaviour = std::dynamic_pointer_cast<T>(factory->CreateObject(className, true));
    behaviour->SetObjectTime(ObjectTime(0, 10));
    factory->CreateConnection(ctObjectToBehavior, target, behaviour);
    return behaviour;
  }
  // Sets the time first and then runs the four phases in their fixed order. Only the given
  // behaviour is run, so a test with several behaviours calls this for each of them.
  void Frame(const std::shared_ptr<Object>& behaviour, double time) {
    factory->SetCurrentTime(time);
    behaviour->Prepare();
    behaviour->PreProcess();
    behaviour->Process();
    behaviour->PostProcess();
  }
  static void Set(const std::shared_ptr<Object>& object, const std::string& name, const Value& value) {
    object->GetParameterList().FindParameter(name).SetValue(value);
  }
  static double Stored(const std::shared_ptr<Object>& object, const std::string& name) {
    return object->GetParameterList().FindParameter(name).GetValue().AsDouble();
  }
  // Reads the calculated value, where Stored reads the value that was set; the two can differ
  // while a parameter is animated.
  static double Calc(const std::shared_ptr<Object>& object, const std::string& name) {
    return object->GetParameterList().FindParameter(name).GetCalcValue().AsDouble();
  }
  std::shared_ptr<GraphFactory> factory;
  std::shared_ptr<Object> scene;
};

}  // namespace MotionTesting
