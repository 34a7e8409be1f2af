// What the render model calls of the title adapter's instance, and a named stand-in used until
// the adapter itself is linked in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace RenderModel {

// The part of the title adapter's instance interface that the manager uses.
class ITitleInstance {
 public:
  virtual ~ITitleInstance() = default;
  virtual bool Initialize(const char* name, int32_t flags) = 0;
};

// Stand-in for the title adapter's instance: records its initialisation and does nothing else.
class StandInTitleInstance : public ITitleInstance {
 public:
  bool Initialize(const char* name, int32_t flags) override;
  bool IsInitialized() const { return initialized_; }
  const std::string& Name() const { return name_; }

 private:
  bool initialized_ = false;
  std::string name_;
};

// How the manager makes its title instance; the stand-in until the title adapter provides one.
using TitleInstanceFactory = std::shared_ptr<ITitleInstance> (*)();
std::shared_ptr<ITitleInstance> CreateStandInTitleInstance();

}  // namespace RenderModel
