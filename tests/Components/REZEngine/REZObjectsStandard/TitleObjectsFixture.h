// A graph factory with the standard catalogue, for the title-object tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/PathMacros.h"
#include "Components/REZEngine/REZObjectsStandard/StandardObjects.h"

namespace TitleObjectsTest {

// Gives each test a fresh graph factory. SetUp first unwinds any initialization still standing,
// then selects the object types, initializes the library and creates the factory. Make creates
// objects in that factory by class name, and Set and Get reach their parameters by name. TearDown
// destroys the objects before it releases the factory and shuts the library down.
class TitleObjectsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    REZEngine::ResetPathMacros();  // macros of this case's own home
    while (REZEngine::GraphFactory::IsInitialized()) REZEngine::GraphFactory::Shutdown();
    REZObjectsStandard::UseStandardObjectTypes();
    REZEngine::GraphFactory::Initialize();
    factory = REZEngine::GraphFactory::CreateGraphFactory();
  }
  void TearDown() override {
    factory->DestroyAllObjects();
    factory.reset();
    REZEngine::GraphFactory::Shutdown();
  }
  static void Set(const std::shared_ptr<REZEngine::Object>& object, const char* name, const REZEngine::Value& value) {
    object->GetParameterList().FindParameter(name).SetValue(value);
  }
  static REZEngine::Value Get(const std::shared_ptr<REZEngine::Object>& object, const char* name) {
    return object->GetParameterList().FindParameter(name).GetValue();
  }
  // The cast gives null when the created object is not a T.
  template <class T>
  std::shared_ptr<T> Make(const char* className, bool initialize = true) {
    return std::dynamic_pointer_cast<T>(factory->CreateObject(className, initialize));
  }

  std::shared_ptr<REZEngine::GraphFactory> factory;
};

}  // namespace TitleObjectsTest
