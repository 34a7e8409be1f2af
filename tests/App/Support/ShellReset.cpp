// The shell's process-wide state, reset between tests.
#include "tests/App/Support/ShellReset.h"

#include <optional>

#include "App/Shell/KivGlobals.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Host/Photos/PhotoLibrary.h"

namespace AppTest {

void ResetShell() {
  Shell::ResetShellForTesting();
  Photos::PhotoLibrary::SetAuthorizationStatusForTesting(std::nullopt);
  PI_Library_AccessGranted = false;
  // Media a case could not import would be reported by the next case's progress screen.
  PI_Library_BadMediaCount = 0;
}

}  // namespace AppTest
