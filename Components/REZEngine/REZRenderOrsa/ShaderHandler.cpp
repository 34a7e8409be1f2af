// A shader's custom filter node: made with a built-in pixel operation, its uniforms updated, removed.
#include "Components/REZEngine/REZRenderOrsa/ShaderHandler.h"

#include <cstdlib>

#include "Components/REZEngine/REZEngine/TraceLog.h"
#include "Components/REZEngine/REZRenderOrsa/ObjectData.h"
#include "Components/REZEngine/REZRenderOrsa/RenderOrsa.h"

namespace REZRenderOrsa {

using REZEngine::Log;
using REZEngine::Object;
using REZEngine::Value;

namespace {

constexpr int32_t kLogShaderHandler = 83;

// Splits at commas and keeps only non-empty pieces, so adjacent, leading and trailing commas
// vanish: "a,,b," gives "a" and "b". Because of this an empty field does not hold its place, and
// the fields behind it move up by one.
std::vector<std::string> SplitMerged(const std::string& text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const size_t end = comma == std::string::npos ? text.size() : comma;
    if (end > start) pieces.push_back(text.substr(start, end - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return pieces;
}

}  // namespace

// Declares the uniform that the pixel operation tests. The two texts are matched as a pair by
// IsBuiltInShader, so editing either one also changes which document texts are accepted. The
// operation's limits lie halfway between the channel numbers: a Channel of 2 fails the tests
// against 0.5 and 1.5, passes the one against 2.5 and so reads red.
const char* const ShaderHandler::kGlyphAdditionalParameters = "uniform float Channel;\n";
// The atlas texel's channels 0 to 3 are its bytes blue, green, red and alpha; "Channel" names the
// one that holds the glyph's coverage.
const char* const ShaderHandler::kGlyphPixelOperation =
    "\tvec4 temp = texture2D(sampler0, OutTexCoord0.st);\n"
    "     float coverage = Channel < 0.5 ? temp.b : (Channel < 1.5 ? temp.g : (Channel < 2.5 ? temp.r : temp.a));\n"
    "     color = vec4(coverage, coverage, coverage, coverage);\n ";

// One instance serves all shaders; what belongs to a single shader is kept in its ObjectData, not
// here.
ShaderHandler& ShaderHandler::Shared() {
  static ShaderHandler handler;
  return handler;
}

// Both texts must equal the same table row character for character, tabs and spaces included. A
// known operation with other declarations does not match.
bool ShaderHandler::IsBuiltInShader(const std::string& additionalParameters, const std::string& pixelOperation) {
  struct BuiltIn {
    const char* additionalParameters;
    const char* pixelOperation;
  };
  static const BuiltIn kBuiltIn[] = {{kGlyphAdditionalParameters, kGlyphPixelOperation}};
  for (const BuiltIn& shader : kBuiltIn) {
    if (additionalParameters == shader.additionalParameters && pixelOperation == shader.pixelOperation) return true;
  }
  return false;
}

bool ShaderHandler::IsShaderTextParameter(const std::string& nodeParameter) {
  for (const char* name : {"VertexParameters", "VertexOperation", "PostVertexOperation", "PixelParameters",
                           "PixelOperation", "CompleteVertexShader", "CompletePixelShader"}) {
    if (nodeParameter == name) return true;
  }
  return false;
}

std::vector<ParmMap> ShaderHandler::ParseParameters(const std::string& text) {
  // A text that begins with a comma begins with an empty name, which ends the list at once.
  std::vector<ParmMap> maps;
  // Has to be tested before the split, which would drop the empty first name and take the next
  // piece for a name.
  if (!text.empty() && text.front() == ',') return maps;
  const std::vector<std::string> pieces = SplitMerged(text);
  // Only whole groups of four are read. "Channel,x,2,0.5,Rest" gives one map with scale 2 and
  // offset 0.5, and "Rest" is left out. "Channel,,1,0" splits into three pieces and gives no map.
  for (size_t i = 0; i + 4 <= pieces.size(); i += 4) {
    if (pieces[i].empty()) break;
    ParmMap map;
    map.objectParameter = pieces[i];
    map.nodeParameter = pieces[i];
    // A piece that does not start with a number reads as 0.
    map.scale = std::strtod(pieces[i + 2].c_str(), nullptr);
    map.offset = std::strtod(pieces[i + 3].c_str(), nullptr);
    maps.push_back(map);
  }
  return maps;
}

// Builds the node in a fixed order: record and name first, then the node, its shader texts, the
// parameter maps and last the first uniform values.
bool ShaderHandler::ResourceBegin(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  const int32_t id = object->GetObjectID();
  Log(kLogShaderHandler, "ShaderHandler::ResourceBegin() - start - object=%d\n", id);
  ObjectData* data = bridge.AllocateObjectData();
  data->name.Set(id);
  // Stored before UpdateParameters runs below, which finds its record through the object and
  // returns false without one.
  object->SetRenderData(data);
  object->SetRenderHandler(this);
  // Without a scene no node is created, yet the record and its maps are still filled in.
  if (const std::shared_ptr<Orsa::IScene>& scene = bridge.GetOrsaScene()) scene->CreateNode("CustomFilterNode", data->name.name);
  REZEngine::ParameterList& parameters = object->GetParameterList();
  const std::string additional = parameters.FindParameter("OrsaAdditionalParameters").GetCalcValue().AsString();
  const std::string operation = parameters.FindParameter("OrsaPixelOperation").GetCalcValue().AsString();
  // The node gets the texts only when the pair is built in. If both are empty nothing is sent or
  // logged; any other pair is logged and the build goes on.
  if (IsBuiltInShader(additional, operation)) {
    bridge.SetNodeParameter(data->name, "PixelParameters", Value(additional));
    bridge.SetNodeParameter(data->name, "PixelOperation", Value(operation));
  } else if (!additional.empty() || !operation.empty()) {
    Log(REZEngine::kLogError,
        "ShaderHandler: shader %d carries a pixel operation that is not one of the app's own shaders; it is not "
        "compiled and its node passes the image through\n",
        id);
  }
  for (const ParmMap& map : ParseParameters(parameters.FindParameter("Parameters3DServer").GetCalcValue().AsString())) {
    // Without this test a map named "PixelOperation" could replace the text that was just checked
    // with a parameter's value. Only that map is dropped; the ones after it are still taken.
    if (IsShaderTextParameter(map.nodeParameter)) {
      Log(REZEngine::kLogError, "ShaderHandler: shader %d maps a parameter onto the node's shader text %s; dropped\n", id,
          map.nodeParameter.c_str());
      continue;
    }
    data->parmMaps.push_back(map);
  }
  // Comes after the maps are filled, since it sends values only for parameters found in them.
  UpdateParameters(bridge, object);
  Log(kLogShaderHandler, "ShaderHandler::ResourceBegin() - end - object=%d\n", id);
  return true;
}

bool ShaderHandler::UpdateParameters(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  auto* data = static_cast<ObjectData*>(object->GetRenderData());
  if (!data) return false;
  ForEachMappedParameter(*data, object->GetParameterList(), [&](const ParmMap& map, const REZEngine::Parameter& parameter) {
    // During a build the new node has no values yet, so each mapped one is sent whether it changed
    // or not. In later frames only changed ones are.
    if (bridge.IsInResourceBegin() || parameter.HasChanged()) {
      bridge.SetNodeParameter(data->name, map.nodeParameter, parameter.GetCalcValue());
    }
  });
  return true;
}

bool ShaderHandler::Process(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  Log(kLogShaderHandler, "ShaderHandler::Process() - start - object=%d\n", object->GetObjectID());
  // The object-wide flag spares unchanged shaders the pass over their maps.
  if (object->GetHaveCalcValuesChanged()) return UpdateParameters(bridge, object);
  return true;
}

bool ShaderHandler::ResourceEnd(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  Log(kLogShaderHandler, "ShaderHandler::ResourceEnd() - start - object=%d\n", object->GetObjectID());
  ReleaseOwnNode(bridge, object);
  Log(kLogShaderHandler, "ShaderHandler::ResourceEnd() - end - object=%d\n", object->GetObjectID());
  return true;
}

}  // namespace REZRenderOrsa
