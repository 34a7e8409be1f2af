// Ends the compositor after a test program's last case. The system's software rasteriser, when it
// draws on threads, keeps some textures the program deleted until their context goes, where the
// leak check at exit cannot see them; so the context goes first.
#pragma once

#include <gtest/gtest.h>

#include "Host/UI/Compositor.h"

namespace UITest {

class CompositorShutDown final : public ::testing::Environment {
 public:
  void TearDown() override { UI::Compositor::shutDown(); }
};

inline ::testing::Environment* const compositorShutDown =
    ::testing::AddGlobalTestEnvironment(new CompositorShutDown);

}  // namespace UITest
