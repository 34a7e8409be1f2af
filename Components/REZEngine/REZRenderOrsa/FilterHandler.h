// The render handler of filters: one node of a filter class per filter, inserted in front of the
// scene's final node for a scene filter (texture and post filters are linked by the material
// and geometry handlers), with the filter's named parameters copied whenever they change.
#pragma once

#include <string>
#include <vector>

#include "Components/REZEngine/REZRenderOrsa/Handler.h"

namespace REZRenderOrsa {

class FilterHandler : public Handler {
 public:
  bool ResourceBegin(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;
  // Removes the filter's node.
  bool ResourceEnd(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;
  bool Process(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;
  bool UpdateParameters(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;

  // The non-empty comma-separated names, in order.
  static std::vector<std::string> ParseNames(const std::string& text);
  // The node classes a filter may put into the picture path.
  static bool IsFilterNodeClass(const std::string& className);

  static FilterHandler& Shared();
};

}  // namespace REZRenderOrsa
