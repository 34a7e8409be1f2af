// The pools of a render instance and where buffers give their resources back.
#include "Components/RenderEngine/BufferResourceType.h"

namespace Orsa {

// Compares the whole name, case included: "gpuIntermediateF1" gives pool 2, while the pool's own
// name "gpuTexture" has no row and gives -1. Callers must test for -1 before using the result as
// an index into kBufferPools. No row leads to brGpuWPF.
int32_t PoolForResourceName(std::string_view name) {
  struct Row {
    std::string_view name;
    int32_t pool;
  };
  static constexpr Row kRows[] = {
      {"cpuInput", brCpuInput},
      {"cpuInputAlpha", brCpuInput},
      {"gpuInput", brGpuInput},
      {"gpuIntermediate", brGpuTexture},
      {"gpuIntermediateF1", brGpuTexture},
      {"gpuIntermediateF2", brGpuTexture},
      {"gpuField1", brGpuTexture},
      {"gpuField2", brGpuTexture},
      {"cpuIntermediate", brCpuTexture},
      {"cpuIntermediateF1", brCpuTexture},
      {"cpuIntermediateF2", brCpuTexture},
      {"gpuOutput", brGpuOutput},
      {"gpuDisplay", brGpuDisplay},
      {"cpuOutput", brCpuOutput},
  };
  for (const Row& row : kRows) {
    if (row.name == name) return row.pool;
  }
  return -1;
}

}  // namespace Orsa
