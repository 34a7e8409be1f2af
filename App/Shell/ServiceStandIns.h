// Named stand-ins of the services the shell holds until their own screens and services exist:
// the portal's sign-in provider.
#pragma once

#include <memory>

namespace Shell {

// The portal's sign-in provider: always signed out.
class WEProviderStandIn {
 public:
  virtual ~WEProviderStandIn() = default;
  virtual bool isAuthenticated() const { return false; }
};

}  // namespace Shell
