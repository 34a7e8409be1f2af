// Process entry: registers the start hooks; until the app shell exists, reports the folders the app uses and exits.
#include <cstdio>

#include "App/Wiring/Wiring.h"
#include "Host/Foundation/Folders.h"
#include "Host/Foundation/Format.h"

int main() {
  Wiring::RegisterStartHooks();
  std::printf("%s", Foundation::Format("Tarnwick\n  bundle:    %@\n  content:   %@\n  documents: %@\n"
                                       "  caches:    %@\n  settings:  %@\n",
                                       Foundation::BundleFolder(), Foundation::BundleContentFolder(),
                                       Foundation::DocumentsFolder(), Foundation::CachesFolder(),
                                       Foundation::ConfigFolder())
                        .c_str());
  return 0;
}
