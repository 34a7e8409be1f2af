// The title instance's object types and its ready-made layers, looks, details and fonts.
#include <cmath>
#include <cstdio>

#include "Components/REZEngine/REZAdapter/APILock.h"
#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZEngine/EnumerationNames.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/ITextLayer.h"
#include "Components/REZEngine/REZEngine/ObjectType.h"

namespace REZAdapter {

using REZEngine::GraphFactory;
using REZEngine::ObjectType;

namespace {

constexpr const char* kTypesWord = "REZObjectTypes";
constexpr const char* kWord = "CIMGInstance";

// A layer is named after at most this many bytes of its text.
constexpr size_t kTextNameBytes = 16;

// Null becomes an empty string, because building a std::string from a null pointer is undefined.
// The methods below rely on this for their incoming C strings.
std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

// Yields a null pointer for an ID without a type, so callers test the result before using it.
std::shared_ptr<ObjectType> TypeOf(int32_t typeID) { return GraphFactory::GetObjectTypeByID(typeID); }

// Writes go through the instance's own setter, one parameter at a time. Callers do this before
// connecting the layer to its parent, so the layer enters the scene already in position.
void SetPlacement(CIMGInstance& instance, int32_t id, double positionX, double positionY, double scaleX,
                  double scaleY) {
  instance.SetParmDouble(id, "PositionX", positionX);
  instance.SetParmDouble(id, "PositionY", positionY);
  instance.SetParmDouble(id, "ScaleX", scaleX);
  instance.SetParmDouble(id, "ScaleY", scaleY);
}

// The default look, made without announcing it.
int32_t SilentDefaultLook(CIMGInstance& instance) {
  // The previous state is kept and put back rather than simply switching notifications on
  // afterwards, so a caller that had already turned them off finds them still off.
  const int32_t enabled = instance.AreNotificationsEnabled();
  instance.SetNotificationsEnabled(0);
  const int32_t look = instance.CreateDefaultLook();
  instance.SetNotificationsEnabled(enabled);
  return look;
}

// The index is the shape type passed to CreateShapeLayer, so the order of the names is part of the
// interface: 0 gives stCircle, 3 gives stRectangle. A new name must be added at the end, and the
// bound of 7 raised with it.
const char* ShapeTypeName(int32_t shapeType) {
  static const char* const kNames[] = {"stCircle", "stSquare", "stEllipse", "stRectangle",
                                       "stTriangle", "stHPill", "stVPill"};
  // A type outside 0 to 6 gives an empty name, which CreateShapeLayer then writes as the layer's
  // ShapeType without the square correction.
  return shapeType >= 0 && shapeType < 7 ? kNames[shapeType] : "";
}

}  // namespace

namespace {

// The first bytes of a UTF-8 text, never ending inside a character: a name cut mid-character
// would put invalid text into the scene and its archives.
std::string TextLayerName(const std::string& text) {
  // A text that passes this test is used whole. Beyond it the text has at least 17 bytes, so
  // reading text[16] in the loop stays inside the string.
  if (text.size() <= kTextNameBytes) return text;
  // The loop looks at the first byte to be dropped. If that is a continuation byte (10xxxxxx), the
  // cut would split a character, so it moves back to the character's lead byte. With 15 ASCII
  // letters followed by a two-byte character, byte 16 is a continuation byte, end becomes 15 and
  // the whole character is left out.
  size_t end = kTextNameBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

// Object types.

int32_t CIMGInstance::GetOTCount() {
  return Guarded(kTypesWord, this, "GetOTCount", 0, [] { return GraphFactory::GetObjectTypeCount(); });
}

// Maps a position in the factory's type list to a type ID, so a caller can walk the types from 0
// up to GetOTCount. The result is -1 when there is no type at that position.
int32_t CIMGInstance::GetOTID(int32_t index) {
  return Guarded(kTypesWord, this, "GetOTID", -1, [&] {
    std::shared_ptr<ObjectType> type = GraphFactory::GetObjectTypeAt(index);
    return type ? type->GetID() : -1;
  });
}

// A null class name is looked up as an empty one, and -1 is returned when the factory has no type
// for the name.
int32_t CIMGInstance::GetOTIDByClassName(const char* className) {
  return Guarded(kTypesWord, this, "GetOTIDByClassName", -1, [&] {
    std::shared_ptr<ObjectType> type = GraphFactory::GetObjectType(Text(className));
    return type ? type->GetID() : -1;
  });
}

// Both an unknown object and an object without a type give -1.
int32_t CIMGInstance::GetOTIDForObjectID(int32_t objectID) {
  return Guarded(kTypesWord, this, "GetOTIDForObjectID", -1, [&] {
    std::shared_ptr<REZEngine::Object> object = FindObject(objectID);
    return object && object->GetType() ? object->GetType()->GetID() : -1;
  });
}

// A text about a type, from the ring of result texts; empty for an unknown type.
template <class Read>
const char* CIMGInstance::TypeText(const char* operation, int32_t typeID, Read&& read) {
  // The lock is held until the pointer is taken, so no other API call moves the ring on or writes
  // the slot in between. The returned pointer refers to that slot and a later text result can
  // overwrite it, so a caller that needs the text for longer must copy it.
  APILock lock;
  std::string& slot = NextStringBuffer();
  // The slot still holds the text of an earlier call. Clearing it first makes an unknown type
  // return an empty text instead of that old one.
  slot.clear();
  GuardedVoid(kTypesWord, this, operation, [&] {
    if (std::shared_ptr<ObjectType> type = TypeOf(typeID)) slot = read(*type);
  });
  return slot.c_str();
}

const char* CIMGInstance::GetOTSimpleName(int32_t typeID) {
  return TypeText("GetOTSimpleName", typeID, [](const ObjectType& type) { return type.GetSimpleClassName(); });
}

const char* CIMGInstance::GetOTFullName(int32_t typeID) {
  return TypeText("GetOTFullName", typeID, [](const ObjectType& type) { return type.GetFullClassName(); });
}

// The attribute bits are turned into text through the enumeration registered as "Attributes".
const char* CIMGInstance::GetOTAttributes(int32_t typeID) {
  return TypeText("GetOTAttributes", typeID, [](const ObjectType& type) {
    return REZEngine::FlagsToString(static_cast<int64_t>(type.GetAttributes()), "Attributes");
  });
}

bool CIMGInstance::IsKindOf(int32_t typeID, const char* className) {
  return Guarded(kTypesWord, this, "IsKindOf", false, [&] {
    std::shared_ptr<ObjectType> type = TypeOf(typeID);
    return type && type->IsKindOf(Text(className));
  });
}

// The question is put to the child type, with the parent as argument, so the two IDs are not
// interchangeable. An unknown type on either side answers false.
bool CIMGInstance::CanOTConnect(int32_t parentTypeID, int32_t childTypeID) {
  return Guarded(kTypesWord, this, "CanOTConnect", false, [&] {
    std::shared_ptr<ObjectType> parent = TypeOf(parentTypeID), child = TypeOf(childTypeID);
    return parent && child && child->CanConnectTo(*parent);
  });
}

int32_t CIMGInstance::GetOTConnectionType(int32_t parentTypeID, int32_t childTypeID) {
  // ctMAX serves as the answer for no connection type, both as the fallback and for unknown types.
  // The casts give the lambda's two returns the same type, which its deduced return type requires.
  return Guarded(kTypesWord, this, "GetOTConnectionType", static_cast<int32_t>(REZEngine::ctMAX), [&] {
    std::shared_ptr<ObjectType> parent = TypeOf(parentTypeID), child = TypeOf(childTypeID);
    if (!parent || !child) return static_cast<int32_t>(REZEngine::ctMAX);
    return static_cast<int32_t>(child->GetParentConnectionType(*parent));
  });
}

// Creation. Objects are made unconnected and connected afterwards; a step that must stay silent
// passes notify false. Each creator returns the id of its object as far as it got.

int32_t CIMGInstance::CreateMediaLayer(const char* imageName, int32_t parentID, int32_t beforeID, double positionX,
                                       double positionY, double scaleX, double scaleY, double markIn) {
  // Creators call one another while holding this lock: CreateTextLayer reaches CreateLook through
  // the default look, and both take it. It therefore has to allow nested use on one thread.
  APILock lock;
  // The ID lives outside the guarded block so that it survives a step that fails partway. It stays
  // -1 until the layer itself has been created.
  int32_t layer = -1;
  GuardedVoid(kWord, this, "CreateMediaLayer", [&] {
    const std::string name = Text(imageName);
    // The image provider is a helper object of the layer, so its creation and connection are
    // silent and listeners hear about the layer instead. For the image "Logo" the two objects are
    // named "Logo.Image" and "Logo.Layer".
    const int32_t provider = CreateObject("ImageExplicit", -1, -1, false);
    SetParmString(provider, "Name", (name + ".Image").c_str());
    SetParmString(provider, "ImageName", name.c_str());
    SetParmDouble(provider, "MarkIn", markIn);
    ConnectObjects(REZEngine::ctSceneToImage, sceneObjectID_, provider, -1, false);
    layer = CreateObject("MediaLayer", -1, -1, true);
    SetParmString(layer, "Name", (name + ".Layer").c_str());
    // The layer refers to its image by the provider's object ID, which is why the provider has to
    // be created first.
    SetParmLong(layer, "FillImage", provider);
    SetPlacement(*this, layer, positionX, positionY, scaleX, scaleY);
    // A parent of -1 means the scene itself. Connecting comes last, so the layer already has its
    // image and placement when it joins the tree.
    ConnectObjectsDefault(parentID == -1 ? sceneObjectID_ : parentID, layer, beforeID, true);
  });
  return layer;
}

int32_t CIMGInstance::CreateTextLayer(const char* text, int32_t fontID, int32_t lookID, int32_t parentID,
                                      int32_t beforeID, double positionX, double positionY) {
  APILock lock;
  int32_t layer = -1;
  GuardedVoid(kWord, this, "CreateTextLayer", [&] {
    const std::string letters = Text(text);
    // A look ID of -1 asks for a new default look. It is made silently because it is a by-product
    // of creating the layer.
    if (lookID == -1) lookID = SilentDefaultLook(*this);
    layer = CreateObject("TextLayer", -1, -1, true);
    SetParmString(layer, "Name", TextLayerName(letters).c_str());
    // Font and look must be set before the letters go in below, since the insertion takes the
    // layer's current ones.
    SetParmLong(layer, "CurrentFontID", fontID);
    SetParmLong(layer, "CurrentLookID", lookID);
    SetParmDouble(layer, "PositionX", positionX);
    SetParmDouble(layer, "PositionY", positionY);
    // Hook for the text-layer wrapper's insertion: on a layer without letters, replacing the
    // text inserts all of it at the cursor with the layer's current font and look.
    if (std::shared_ptr<REZEngine::Object> object = FindObject(layer)) {
      // The letters are inserted through the text interface rather than as a plain parameter.
      // Empty or null text skips the insertion and leaves a layer with no letters and an empty
      // name.
      if (auto* textLayer = dynamic_cast<REZEngine::ITextLayer*>(object->GetInterface("ITextLayer"))) {
        if (!letters.empty()) textLayer->ReplaceText(letters);
      }
    }
    ConnectObjectsDefault(parentID == -1 ? sceneObjectID_ : parentID, layer, beforeID, true);
  });
  return layer;
}

int32_t CIMGInstance::CreateShapeLayer(int32_t shapeType, int32_t lookID, int32_t parentID, int32_t beforeID,
                                       double positionX, double positionY, double scaleX, double scaleY) {
  APILock lock;
  int32_t layer = -1;
  GuardedVoid(kWord, this, "CreateShapeLayer", [&] {
    if (lookID == -1) lookID = SilentDefaultLook(*this);
    const std::string shape = ShapeTypeName(shapeType);
    // For these two shapes the caller's scaleX is ignored. In a 1920 by 1080 scene with a pixel
    // aspect of 1, the aspect is about 1.78, so a scaleY of 0.5 gives a scaleX of 0.28125.
    // Ellipses and rectangles keep both scales as passed.
    if (shape == "stSquare" || shape == "stCircle") {
      // Square on the display: the horizontal scale follows the vertical one over the frame's
      // aspect. A scene without a usable size keeps the two scales equal.
      const double aspect = GetParmDouble(sceneObjectID_, "SceneWidth") *
                            GetParmDouble(sceneObjectID_, "ScenePixelAspect") /
                            GetParmDouble(sceneObjectID_, "SceneHeight");
      // A scene height of zero makes the quotient infinite or not a number, which isfinite catches
      // before it can reach the layer's scale.
      scaleX = std::isfinite(aspect) && aspect > 0.0 ? scaleY / aspect : scaleY;
    }
    layer = CreateObject("ShapeLayer", -1, -1, true);
    SetParmLong(layer, "LookID", lookID);
    SetParmString(layer, "ShapeType", shape.c_str());
    SetPlacement(*this, layer, positionX, positionY, scaleX, scaleY);
    ConnectObjectsDefault(parentID == -1 ? sceneObjectID_ : parentID, layer, beforeID, true);
  });
  return layer;
}

// Unlike the media layer, the geometry's class is chosen by the caller, the image provider is
// created and connected with notification, and both objects carry the plain image name. There is
// no beforeID, so the geometry is connected with -1 in that place.
int32_t CIMGInstance::CreateMediaAndGeometry(const char* imageName, const char* geometryClass, int32_t parentID,
                                             double positionX, double positionY, double scaleX, double scaleY) {
  APILock lock;
  int32_t geometry = -1;
  GuardedVoid(kWord, this, "CreateMediaAndGeometry", [&] {
    const std::string name = Text(imageName);
    const int32_t provider = CreateObject("ImageExplicit", -1, -1, true);
    SetParmString(provider, "Name", name.c_str());
    SetParmString(provider, "ImageName", name.c_str());
    ConnectObjects(REZEngine::ctSceneToImage, sceneObjectID_, provider, -1, true);
    geometry = CreateObject(Text(geometryClass).c_str(), -1, -1, true);
    SetParmString(geometry, "Name", name.c_str());
    // The image is given to the geometry here and to its material below, where the geometry has
    // one.
    SetParmLong(geometry, "MainImage", provider);
    SetPlacement(*this, geometry, positionX, positionY, scaleX, scaleY);
    if (std::shared_ptr<REZEngine::Object> object = FindObject(geometry)) {
      // The material is set directly, outside the journal.
      if (std::shared_ptr<REZEngine::Object> material = object->FindChild(REZEngine::ctObjectToMaterial, nullptr)) {
        // FindParameter returns a reference, so a missing parameter shows as the Empty() object.
        // Comparing addresses tells the two apart and keeps the provider ID from being written
        // into that placeholder.
        REZEngine::Parameter& image = material->GetParameterList().FindParameter("MainImage");
        if (&image != &REZEngine::Parameter::Empty()) image.SetValue(REZEngine::Value(provider));
      }
    }
    ConnectObjectsDefault(parentID == -1 ? sceneObjectID_ : parentID, geometry, -1, true);
  });
  return geometry;
}

int32_t CIMGInstance::CreateLook(const char* name) {
  APILock lock;
  int32_t look = -1;
  GuardedVoid(kWord, this, "CreateLook", [&] {
    look = CreateObject("Look", -1, -1, true);
    // The look is named before it is connected, so it already has its name when the scene receives
    // it.
    SetParmString(look, "Name", name);
    ConnectObjects(REZEngine::ctSceneToLook, sceneObjectID_, look, -1, true);
  });
  return look;
}

// The detail is attached to the look and not to the scene. Its type is set before the connection,
// so the look never receives a detail whose type is still to come.
int32_t CIMGInstance::CreateDetail(const char* detailType, int32_t lookID, int32_t beforeID) {
  APILock lock;
  int32_t detail = -1;
  GuardedVoid(kWord, this, "CreateDetail", [&] {
    detail = CreateObject("Detail", -1, -1, true);
    SetParmString(detail, "DetailType", detailType);
    ConnectObjects(REZEngine::ctLookToDetail, lookID, detail, beforeID, true);
  });
  return detail;
}

int32_t CIMGInstance::CreateDefaultLook() {
  return Guarded("IIMGTitlerFunctions", this, "CreateDefaultLook", -1, [&] {
    const int32_t look = CreateLook("Default");
    // Without a look there is nothing to attach a face to, so the method stops here. Otherwise the
    // result is the look's ID, and the face is reached through the look.
    if (look == -1) return -1;
    const int32_t face = CreateDetail("dtFace", look, -1);
    SetParmString(face, "Name", "Face");
    return look;
  });
}

int32_t CIMGInstance::CreateFont(const char* fontFamily, int32_t pointsHeight, int32_t pointsWidth, bool isItalic,
                                 bool isBold, bool isUnderline, bool isStrikeout, double kerning, double leading) {
  APILock lock;
  int32_t font = -1;
  GuardedVoid(kWord, this, "CreateFont", [&] {
    const std::string family = Text(fontFamily);
    // An equal font already in the scene is returned instead of adding a duplicate, with nothing
    // created or announced. If the scene object is not found, the search is skipped and a new font
    // is made.
    if (std::shared_ptr<IIMGObject> scene = GetObjectByID(sceneObjectID_)) {
      const int32_t count = scene->GetChildCount(REZEngine::ctSceneToFont);
      for (int32_t i = 0; i < count; ++i) {
        font = scene->GetChild(REZEngine::ctSceneToFont, i);
        // All nine values must match. Kerning and leading are compared exactly, so 0.1 and 0.1001
        // lead to two separate fonts.
        if (family == GetParmString(font, "FontFamily") && GetParmLong(font, "PointsHeight") == pointsHeight &&
            GetParmLong(font, "PointsWidth") == pointsWidth && GetParmBool(font, "IsItalic") == isItalic &&
            GetParmBool(font, "IsBold") == isBold && GetParmBool(font, "IsUnderline") == isUnderline &&
            GetParmBool(font, "IsStrikeout") == isStrikeout && GetParmDouble(font, "Kerning") == kerning &&
            GetParmDouble(font, "Leading") == leading) {
          return;
        }
      }
    }
    font = CreateObject("Font", -1, -1, true);
    // The search may have left the ID of a non-matching font in this variable. CreateObject has
    // overwritten it by now, so a failed creation returns -1 and not that font.
    if (font == -1) return;
    SetParmString(font, "FontFamily", family.c_str());
    SetParmLong(font, "PointsHeight", pointsHeight);
    SetParmLong(font, "PointsWidth", pointsWidth);
    SetParmBool(font, "IsItalic", isItalic);
    SetParmBool(font, "IsBold", isBold);
    SetParmBool(font, "IsUnderline", isUnderline);
    SetParmBool(font, "IsStrikeout", isStrikeout);
    SetParmDouble(font, "Kerning", kerning);
    SetParmDouble(font, "Leading", leading);
    // The font is connected after its values are set, because a later search through the scene's
    // fonts compares exactly those values.
    ConnectObjects(REZEngine::ctSceneToFont, sceneObjectID_, font, -1, true);
  });
  return font;
}

int32_t CIMGInstance::CreateGradientMediaLayer(int32_t parentID, int32_t beforeID, double positionX,
                                               double positionY, double scaleX, double scaleY) {
  APILock lock;
  int32_t layer = -1;
  GuardedVoid(kWord, this, "CreateGradientMediaLayer", [&] {
    // Built like the media layer, but the provider makes a gradient, so there is no image name to
    // set and the layer gets a fixed name. Several gradient layers therefore share the name
    // "GradientLayer", and code that needs one of them should keep its ID.
    const int32_t provider = CreateObject("ImageGradient", -1, -1, false);
    ConnectObjects(REZEngine::ctSceneToImage, sceneObjectID_, provider, -1, false);
    layer = CreateObject("MediaLayer", -1, -1, true);
    SetParmString(layer, "Name", "GradientLayer");
    SetParmLong(layer, "FillImage", provider);
    SetPlacement(*this, layer, positionX, positionY, scaleX, scaleY);
    ConnectObjectsDefault(parentID == -1 ? sceneObjectID_ : parentID, layer, beforeID, true);
  });
  return layer;
}

int32_t CIMGInstance::CreateDropZone(int32_t dropZone, int32_t parentID, int32_t beforeID, double positionX,
                                     double positionY, double scaleX, double scaleY) {
  APILock lock;
  int32_t layer = -1;
  GuardedVoid(kWord, this, "CreateDropZone", [&] {
    const int32_t provider = CreateObject("ImageExplicit", -1, -1, false);
    // The provider is marked with the drop zone's number and gets no image name here, in contrast
    // to the provider of CreateMediaLayer.
    SetParmLong(provider, "DropZone", dropZone);
    ConnectObjects(REZEngine::ctSceneToImage, sceneObjectID_, provider, -1, false);
    char name[32];
    // Numbers are padded to two digits: 3 gives "DropZone03" and 12 gives "DropZone12". Even the
    // longest 32-bit number, with its sign, needs 20 bytes including the terminator and fits the
    // buffer.
    std::snprintf(name, sizeof(name), "DropZone%02d", dropZone);
    layer = CreateObject("MediaLayer", -1, -1, true);
    SetParmString(layer, "Name", name);
    SetParmLong(layer, "FillImage", provider);
    SetPlacement(*this, layer, positionX, positionY, scaleX, scaleY);
    ConnectObjectsDefault(parentID == -1 ? sceneObjectID_ : parentID, layer, beforeID, true);
  });
  return layer;
}

}  // namespace REZAdapter
