// The globals object's title text editor over a title instance of its own.
#pragma once

#include <memory>

#include "App/Shell/KivGlobals.h"

namespace Wiring {

// Replaces texts in the "TextString" of every "TextLayer" of the loaded scene.
std::shared_ptr<Shell::TitleTextEditor> CreateTitleTextEditor();

}  // namespace Wiring
