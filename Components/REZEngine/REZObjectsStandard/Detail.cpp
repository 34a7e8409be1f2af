// Detail's parameter table, type record, id fix-up and change notices.
#include "Components/REZEngine/REZObjectsStandard/Detail.h"

#include <vector>

#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/IFixupCallback.h"
#include "Components/REZEngine/REZObjectsStandard/Look.h"

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

// Defines the parameters of one layer of a look and passes its changes on to the text layers that
// use the look. The type record registers the table when it is constructed and allows a Look as
// parent through ctLookToDetail. HandleNotification later follows that same connection upwards to
// find the look whose users must be marked. The two image parameters hold object ids, so they have
// to be remapped when ids change.
const std::vector<ParameterType>& ParameterTypes() {
  // Built once, on first use. In an "enumstring" range each choice is a label, "=" and the stored
  // value, so a default must be the right-hand part, as in "dtFace". The image ids start at -1,
  // meaning no image, and their "objectid" range is what makes Traverser follow them as
  // references.
  static const std::vector<ParameterType> types = {
      {"DetailType", nullptr, Value("dtFace"), "enumstring,Face=dtFace,Edge=dtEdge,Shadow=dtShadow", "Detail", usageNormal},
      {"OffsetX", nullptr, Value(0.0), "slider,-1.0,1.0,0.001", "Detail", usageNotifyOwner},
      {"OffsetY", nullptr, Value(0.0), "slider,-1.0,1.0,0.001", "Detail", usageNotifyOwner},
      {"Size", nullptr, Value(1.0), "slider,0.0,2.0,0.001", "Detail", usageNotifyOwner},
      {"Blur", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "Detail", usageNotifyOwner},
      {"Opacity", nullptr, Value(1.0), "slider,0.0,1.0,0.001", "Detail", usageNotifyOwner},
      {"FillType", nullptr, Value("ftColor"), "enumstring,Color=ftColor,Image=ftImage", "Detail", usageConstant | usageNotifyOwner},
      {"FillColorRed", nullptr, Value(1.0), "color", "Fill", usageKeyGroup | usageNotifyOwner},
      {"FillColorGreen", nullptr, Value(1.0), "group", "Fill", usageGrouped | usageKeyGroup | usageNotifyOwner},
      {"FillColorBlue", nullptr, Value(1.0), "group", "Fill", usageGrouped | usageKeyGroup | usageNotifyOwner},
      {"FillImage", nullptr, Value(int32_t{-1}), "objectid,ImageProvider,0", "Fill", usageConstant | usageNotifyOwner},
      {"FillMapping", nullptr, Value("fmLayer"), "enumstring,Layer=fmLayer,Line=fmLine,Word=fmWord,Letter=fmLetter,Detail=fmDetail", "Fill", usageConstant | usageNotifyOwner},
      {"FillX", nullptr, Value(0.0), "slider,-100,100,0.001,-4,4,0.001", "Fill", usageOrsaOnly | usageNotifyOwner},
      {"FillY", nullptr, Value(0.0), "slider,-100,100,0.001,-4,4,0.001", "Fill", usageOrsaOnly | usageNotifyOwner},
      {"FillWidth", nullptr, Value(1.0), "slider,0,100,0.001,0.0,10.0,0.001", "Fill", usageOrsaOnly | usageNotifyOwner},
      {"FillHeight", nullptr, Value(1.0), "slider,0,100,0.001,0.0,10.0,0.001", "Fill", usageOrsaOnly | usageNotifyOwner},
      {"ShapeX", nullptr, Value(0.0), "slider,-100,100,0.001,-4,4,0.001", "Shape", usageOrsaOnly | usageNotifyOwner},
      {"ShapeY", nullptr, Value(0.0), "slider,-100,100,0.001,-4,4,0.001", "Shape", usageOrsaOnly | usageNotifyOwner},
      {"ShapeWidth", nullptr, Value(1.0), "slider,0,100,0.001,0.0,10.0,0.001", "Shape", usageOrsaOnly | usageNotifyOwner},
      {"ShapeHeight", nullptr, Value(1.0), "slider,0,100,0.001,0.0,10,0.001", "Shape", usageOrsaOnly | usageNotifyOwner},
      {"ShapeImage", nullptr, Value(int32_t{-1}), "objectid,ImageProvider,0", "Fill", usageConstant | usageNotifyOwner},
      {"ShapeInvert", nullptr, Value(false), "checkbox", "Fill", usageConstant},
      {"VazeShape", nullptr, Value(false), "checkbox", "Fill", usageConstant},
      {"GlyphChannel", nullptr, Value(int32_t{0}), "", "", usageInternal | usageConstant},
  };
  return types;
}

}  // namespace

// The base constructor runs first, because RegisterParameters edits the Visible parameter by index
// and needs it to be registered already.
Detail::MyType::MyType(const std::string& className, int32_t attributes) : REZEngine::Object::MyType(className, attributes) {
  AddClassName("Detail");
  // The qualified name calls this class's version directly; a class derived from this one
  // registers its own parameters in its own constructor.
  MyType::RegisterParameters();
}

void Detail::MyType::RegisterParameters() {
  for (const ParameterType& definition : ParameterTypes()) AddParameterType(definition);
  // This is a copy, so the new usage takes effect only through ReplaceParameterType. With
  // usageNotifyOwner, Visible carries the same notice flag as the offsets, size and colours.
  ParameterType visible = GetParameterType(Object::indexVisible);
  visible.SetUsage(usageConstant | usageNotifyOwner);
  ReplaceParameterType(Object::indexVisible, visible);
  // HandleNotification looks for its parent under this connection kind, so the two must stay the
  // same.
  AddAllowedParent(AllowedConnection("Look", ctLookToDetail));
}

// GetSelf hands the object a shared pointer to this record, so the new detail refers to the type
// that made it.
std::shared_ptr<Object> Detail::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<Detail>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> Detail::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("Detail", 0));
}

Detail::Detail(int32_t objectID, const std::shared_ptr<ObjectType>& type) : REZEngine::Object(objectID, type) {
}

// There are no dependents to create, so the argument is ignored.
bool Detail::Initialize(bool) { return true; }

bool Detail::FixupObjectIDs(IFixupCallback* callback) {
  // Without a callback there is nothing to map, and that counts as success.
  if (!callback) return true;
  ParameterList& parameters = GetParameterList();
  for (const char* name : {"FillImage", "ShapeImage"}) {
    Parameter& parameter = parameters.FindParameter(name);
    // Reads and writes the stored value, not the calculated one. An unset image sends its -1
    // through the callback too. The int32_t braces pick the 32-bit constructor, so the id is
    // passed as a vtLong.
    parameter.SetValue(Value(int32_t{callback->FixupObjectID(parameter.GetValue().AsLong())}));
  }
  return true;
}

// The base class handles the notice first, and its result is returned whenever there is no look to
// act on. Once the layers are marked, the result is true whatever the base answered.
bool Detail::HandleNotification(int32_t reason, const std::shared_ptr<Object>& sender,
                                const std::shared_ptr<Object>& changedObject, const std::string& parameterName) {
  const bool result = Object::HandleNotification(reason, sender, changedObject, parameterName);
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  // Leaves early for other reasons and for factory modes in which Look does not notify, so layers
  // are not marked then.
  if (!factory || !Look::IsNotifyingMode(*factory) || reason != nrValueChanged) return result;
  const ConnectionList& parents = GetParentConnections();
  // A detail not yet attached to a look has no layers to mark; the count is tested before entry 0
  // is read.
  if (parents.GetCount(ctLookToDetail) == 0) return result;
  const std::shared_ptr<Connection> look = parents.Get(ctLookToDetail, 0);
  if (!look || !look->GetParent()) return result;
  // Layers are searched by the look's id, not the detail's, since it is the look that they refer
  // to.
  Look::MarkLayersUsingLook(*factory, look->GetParent()->GetObjectID());
  return true;
}

}  // namespace REZObjectsStandard
