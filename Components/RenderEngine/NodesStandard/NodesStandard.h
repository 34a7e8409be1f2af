// Installs the standard node classes into the render engine's node-class table.
#pragma once

namespace OrsaNodesStandard {

// Engines made afterwards create these classes; calling it again changes nothing.
void InstallNodesStandard();

}  // namespace OrsaNodesStandard
