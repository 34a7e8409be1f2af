// Process entry: registers the start hooks and the scenes, then runs the application with the
// app delegate until it terminates.
#include <memory>

#include "App/Shell/KivAppDelegate.h"
#include "App/Wiring/Wiring.h"
#include "Host/UI/UIApplicationMain.h"

int main(int argc, char** argv) {
  Wiring::RegisterStartHooks();
  Wiring::RegisterScenes();
  return UI::UIApplicationMain(argc, argv, std::make_shared<Shell::KivAppDelegate>());
}
