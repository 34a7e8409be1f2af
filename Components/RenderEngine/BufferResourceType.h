// The eight texture pools of a render instance: what each is called, which memory it counts
// against and the usage code its new textures carry.
#pragma once

#include <cstdint>
#include <string_view>

namespace Orsa {

enum BufferResourceType : int32_t {
  brCpuInput = 0,
  brGpuInput = 1,
  brGpuTexture = 2,
  brCpuTexture = 3,
  brGpuOutput = 4,
  brGpuDisplay = 5,
  brCpuOutput = 6,
  brGpuWPF = 7,  // shared: its textures stay in the pool and serve every requester
};

constexpr int32_t kBufferResourceTypeCount = 8;

struct BufferPoolInfo {
  const char* name;
  bool gpu;
  int32_t usage;
};

constexpr BufferPoolInfo kBufferPools[kBufferResourceTypeCount] = {
    {"cpuInput", false, 2}, {"gpuInput", true, 2},   {"gpuTexture", true, 8}, {"cpuTexture", false, 8},
    {"gpuOutput", true, 5}, {"gpuDisplay", true, 7}, {"cpuOutput", false, 5}, {"gpuWPF", true, 5},
};

// The pool a buffer gives a named resource back to; -1 for names whose resources go with the buffer.
int32_t PoolForResourceName(std::string_view name);

}  // namespace Orsa
