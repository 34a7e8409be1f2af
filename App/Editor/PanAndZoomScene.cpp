// Setting the key type through the parsed scene, so a key that already names its type keeps one
// attribute and any spacing in the source is read as written.
#include "App/Editor/PanAndZoomScene.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <memory>

namespace Editor {
namespace {

void SetLinear(xmlNode* node) {
  for (; node; node = node->next) {
    if (node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, BAD_CAST "rezCurveKey"))
      xmlSetProp(node, BAD_CAST "Type", BAD_CAST "cktLinear");
    SetLinear(node->children);
  }
}

}  // namespace

std::optional<std::string> WithLinearCurveKeys(const std::string& sceneXML) {
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
      xmlReadMemory(sceneXML.data(), int(sceneXML.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR |
                                                                                 XML_PARSE_NOWARNING),
      xmlFreeDoc);
  if (!doc || !xmlDocGetRootElement(doc.get())) return std::nullopt;
  SetLinear(xmlDocGetRootElement(doc.get()));
  std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(), xmlBufferFree);
  const bool declared = sceneXML.compare(0, 5, "<?xml") == 0;
  xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer.get(), "UTF-8", declared ? 0 : XML_SAVE_NO_DECL);
  if (!save) return std::nullopt;
  const long written = xmlSaveDoc(save, doc.get());
  xmlSaveClose(save);
  if (written < 0) return std::nullopt;
  std::string out(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())), size_t(xmlBufferLength(buffer.get())));
  // The writer ends the document with a line break the source may not have had.
  if (!sceneXML.empty() && sceneXML.back() != '\n' && !out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace Editor
