// Fuzz target for the archive readers: any input is refused cleanly or read, whatever was read
// writes out as a document that reads again, and read as a scene graph, or replayed as a
// transaction record, it leaves a graph that can be written and emptied.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Components/REZEngine/REZEngine/Archive.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/Object.h"

namespace {

void ReadAsGraph(const std::string& text) {
  static const bool registered = [] {
    REZEngine::GraphFactory::Initialize();
    return true;
  }();
  (void)registered;
  std::shared_ptr<REZEngine::GraphFactory> factory = REZEngine::GraphFactory::CreateGraphFactory();
  std::shared_ptr<REZEngine::Object> root =
      factory->ReadFromArchiveXMLString(text, true, "", "", false, "", false);
  if (root) factory->WriteStateToArchiveXML(root, "");
  factory->UndoTransaction(text);
  factory->RedoTransaction(text);
  factory->DestroyAllObjects();
}

}  // namespace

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
  ReadAsGraph(text);
  return 0;
}
