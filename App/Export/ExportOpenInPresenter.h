// The Open In menu of the "Other App" provider, over the view toolkit's document interaction
// controller: the provider's file from the rectangle and view of its app dictionary.
#pragma once

#include <memory>

#include "Components/WebEngine/WebEngine/WEProviderOtherApp.h"

namespace Export {

std::shared_ptr<WebEngine::WEOpenInPresenter> MakeOpenInPresenter();

}  // namespace Export
