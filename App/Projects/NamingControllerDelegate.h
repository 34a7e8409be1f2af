// What a screen that asks for a name hears from the naming overlay, always after the overlay has
// gone, with the identifier the screen gave so that one delegate can tell its requests apart.
#pragma once

#include <string>

namespace Projects {

class NamingControllerDelegate {
 public:
  virtual ~NamingControllerDelegate() = default;
  // OK with a name that is not blank; the name comes trimmed.
  virtual void namingControllerDidCompleteWithName(const std::string& name, const std::string& identifier) = 0;
  virtual void namingControllerDidCancelWithIdentifier(const std::string& identifier) = 0;
};

}  // namespace Projects
