// Fuzz target for the archive reader: any input is refused cleanly or read, and whatever was
// read writes out as a document that reads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Components/REZEngine/REZEngine/Archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  REZEngine::Archive reader("", "Scene", "1.2", REZEngine::adRead, "");
  if (!reader.ReadArchiveFromString(text)) return 0;
  REZEngine::Archive writer("", "Scene", "1.2", REZEngine::adWrite, "");
  writer.GetRootItem() = reader.GetRootItem();
  std::string written = writer.WriteArchiveToString();
  if (written.empty()) return 0;  // refused with a reason (text XML cannot hold)
  REZEngine::Archive again("", "Scene", "1.2", REZEngine::adRead, "");
  if (!again.ReadArchiveFromString(written)) std::abort();
  return 0;
}
