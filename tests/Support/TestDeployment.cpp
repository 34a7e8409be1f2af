// Writing a case's deployment configuration.
#include "tests/Support/TestDeployment.h"

#include <filesystem>
#include <fstream>

#include "Host/Foundation/Deployment.h"
#include "Host/Foundation/Folders.h"

namespace TestSupport {

// Writes the JSON over any earlier file, then resets the standard configuration last, so that a
// later read finds the new text.
void UseDeployment(const std::string& json) {
  namespace fs = std::filesystem;
  const fs::path folder = Foundation::ConfigFolder();
  fs::create_directories(folder);
  const fs::path path = folder / "Deployment.json";
  // The temporary stream closes at the end of this statement, so the text is written out before
  // the reset.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << json;
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  Foundation::DeploymentConfiguration::ResetStandardForTesting();
}

}  // namespace TestSupport
