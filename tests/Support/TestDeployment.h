// The deployment configuration a test case runs under: written to the case's own settings folder
// and read again, so the app's standard configuration is the one given.
#pragma once

#include <string>

namespace TestSupport {

// Writes `json` as "Deployment.json" in the current home's settings folder (private to the user,
// as the app wants it) and makes the standard configuration read it.
void UseDeployment(const std::string& json);

}  // namespace TestSupport
