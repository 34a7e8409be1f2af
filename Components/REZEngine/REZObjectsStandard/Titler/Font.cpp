// The titler's font object and its table of desktop family names.
#include "Components/REZEngine/REZObjectsStandard/Titler/Font.h"

#include "Components/REZEngine/REZEngine/Connection.h"
#include "Components/REZEngine/REZEngine/ITextLayer.h"
#include "Components/REZEngine/REZEngine/Parameter.h"
#include "Components/REZEngine/REZEngine/ParameterType.h"

namespace REZObjectsStandard {

using REZEngine::ParameterType;
using REZEngine::Value;

// RegisterParameters hands the address of each index to its ParameterType; Serialize then uses
// indexFontFamily to reach the family without a search by name.
int32_t Font::indexFontFamily, Font::indexPointsHeight, Font::indexPointsWidth, Font::indexIsItalic,
    Font::indexIsBold, Font::indexIsUnderline, Font::indexIsStrikeout, Font::indexKerning, Font::indexLeading;

// The class name added here is what IsKindOf("Font") tests look for, such as the one made before a
// font's size is used to scale text offsets.
Font::MyType::MyType(const std::string& className, int32_t attributes) : Object::MyType(className, attributes) {
  AddClassName("Font");
  MyType::RegisterParameters();
}

// FontFamily and PointsHeight are the two parameters without usageInternal. Kerning and Leading
// are the two without usageNotifyOwner.
void Font::MyType::RegisterParameters() {
  using namespace REZEngine;
  const int32_t notify = usageNotifyOwner;
  const int32_t internalNotify = usageInternal | usageNotifyOwner;
  AddParameterType(ParameterType("FontFamily", &indexFontFamily, Value("ArialMT"), "font", "Font", notify));
  // The default of 12 amounts to a scale of 12 / 72, about 0.17, where the text layer places its
  // details.
  AddParameterType(ParameterType("PointsHeight", &indexPointsHeight, Value(int32_t(12)), "slider,4,400,1", "Font", notify));
  AddParameterType(
      ParameterType("PointsWidth", &indexPointsWidth, Value(int32_t(0)), "slider,0,400,1", "Font", internalNotify));
  AddParameterType(ParameterType("IsItalic", &indexIsItalic, Value(false), "checkbox", "Font", internalNotify));
  AddParameterType(ParameterType("IsBold", &indexIsBold, Value(false), "checkbox", "Font", internalNotify));
  AddParameterType(ParameterType("IsUnderline", &indexIsUnderline, Value(false), "checkbox", "Font", internalNotify));
  AddParameterType(ParameterType("IsStrikeout", &indexIsStrikeout, Value(false), "checkbox", "Font", internalNotify));
  AddParameterType(ParameterType("Kerning", &indexKerning, Value(0.0), "", "", usageInternal));
  AddParameterType(ParameterType("Leading", &indexLeading, Value(0.0), "", "", usageInternal));
  // This is the same connection that HandleNotification counts: a font not joined to a scene
  // through it passes no change on to text layers.
  AddAllowedParent(AllowedConnection("Scene", ctSceneToFont));
}

std::shared_ptr<REZEngine::Object> Font::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<Font>(objectID, GetSelf());
}

std::shared_ptr<REZEngine::ObjectType> Font::MyType::Create() {
  return REZEngine::ObjectType::Finish(std::make_shared<MyType>("Font", 0));
}

// Hands out the address of Create; no type is built until the caller invokes it.
REZEngine::GraphFactory::ObjectTypeCreator FontObjectTypeCreator() { return &Font::MyType::Create; }

// Keys must be lower case, because TranslateDesktopName lowers the name before looking it up and a
// key with a capital would never match. Several keys may share a value, as "comic sans ms" and
// "candy round btn cond" do, so the table cannot be read backwards. It is built on the first call
// and lives until the program ends, so the reference stays valid.
const std::map<std::string, std::string>& Font::DesktopNameTable() {
  static const std::map<std::string, std::string> table = {
      {"algerian", "AcademyEngravedLetPlain"},
      {"arial", "ArialMT"},
      {"arial rounded mt", "ArialRoundedMTBold"},
      {"baskerville old face", "Baskerville"},
      {"belwe bd bt", "BelweBT-Bold"},
      {"belwe cn bt", "BelweBT-Medium"},
      {"belwe lt bt", "BelweBT-Light"},
      {"bodoni mt", "BodoniSxtyTwoITCTT-Book"},
      {"bradley hand itc", "ChalkboardSE-Regular"},
      {"calibri", "AvenirNext-Regular"},
      {"candy round btn cond", "ChalkboardSE-Light"},
      {"clarendon blk bt", "ClarendonBTBold"},
      {"clarendon bt", "ClarendonBT"},
      {"clarendon cn bt", "ClarendonCnBTBoldCondensed"},
      {"clarendon lt bt", "ClarendonLtBT"},
      {"comic sans ms", "ChalkboardSE-Light"},
      {"copperplate gothic", "Copperplate"},
      {"courier", "Courier"},
      {"courier new", "CourierNewPSMT"},
      {"culrz mt", "PartyLetPlain"},
      {"english157bt", "SnellRoundedHand"},
      {"freehand521 bt", "FreeHand521BT-RegularC"},
      {"freehand575 bt", "FreeHand575BT-RegularB"},
      {"georgia", "Georgia"},
      {"gill sans", "GillSans-Bold"},
      {"gill sans mt", "Gill Sans"},
      {"helvetica", "Helvetica"},
      {"helvetica neue", "HelveticaNeue"},
      {"incised901bdcnbt", "Incised901BT-BoldCondensed"},
      {"incised901ctbt", "Incised901BT-Condensed"},
      {"incised901ndbt", "Incised901BT-Nord"},
      {"incised901itbt", "Incised901BT-NordItalic"},
      {"mandela", "MarkerFelt-Wide"},
      {"nightclub btn", "NightClubBTN"},
      {"nightclub btn cn", "NightClubBTNCN"},
      {"nightclub btn ultracn", "NightClubBTNUltraCN"},
      {"palatino linotype", "Palatino"},
      {"papyrus", "Papyrus"},
      {"persia bt", "PersiaBT-Regular"},
      {"sneakerhead btn", "SneakerheadBTN"},
      {"sneakerhead btn outline", "SneakerheadBTNOutline"},
      {"sneakerhead btn shadow", "SneakerheadBTNShadow"},
      {"space bd bt", "SpaceBT-Bold"},
      {"symbol", "Symbol"},
      {"times new roman", "TimesNewRomanPSMT"},
      {"trebuchet ms", "TrebuchetMS"},
      {"vagrounded bt", "VAGroundedBT-Regular"},
      {"verdana", "Verdana"},
      {"vivaldi", "Zapfino"},
  };
  return table;
}

// Matches the whole name without regard to ASCII case: "Comic Sans MS" becomes "comic sans ms" and
// yields "ChalkboardSE-Light". Bytes outside A to Z are left alone, whatever the locale. A name
// not in the table comes back exactly as given, with its capitals.
std::string Font::TranslateDesktopName(const std::string& name) {
  std::string lower = name;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  const auto& table = DesktopNameTable();
  auto found = table.find(lower);
  return found == table.end() ? name : found->second;
}

// The base class runs first, so that after a read it is the name just loaded that gets translated.
// The direction is not looked at here, and a false result from the base does not stop the
// translation; it is simply returned.
bool Font::Serialize(REZEngine::ArchiveItem& item, int32_t direction) {
  const bool result = Object::Serialize(item, direction);
  REZEngine::Parameter& family = GetParameterList().GetParameter(indexFontFamily);
  const std::string name = family.GetValue().AsString();
  const std::string translated = TranslateDesktopName(name);
  // Writing only a name that differs avoids a needless change on a parameter registered to notify
  // its owner.
  if (translated != name) family.SetValue(Value(translated));
  return result;
}

// Passes a change of value on to the text layers that use this font. The base class handles the
// notification first, and its result is returned whenever one of the early checks ends the work.
bool Font::HandleNotification(int32_t reason, const std::shared_ptr<REZEngine::Object>& sender,
                              const std::shared_ptr<REZEngine::Object>& changedObject,
                              const std::string& parameterName) {
  const bool result = Object::HandleNotification(reason, sender, changedObject, parameterName);
  const std::shared_ptr<REZEngine::GraphFactory>& factory = GetGraphFactory();
  if (!factory || factory->GetREZMode() != 7 || reason != REZEngine::nrValueChanged) return result;
  if (GetParentConnections().GetCount(REZEngine::ctSceneToFont) == 0) return result;
  const int32_t id = GetObjectID();
  // Looks through the whole graph, as the font finds its users by asking each text layer for its
  // font IDs. The shared pointer keeps the object alive while the raw interface pointer is in use.
  for (int32_t n = 0; n < factory->GetObjectCount(); ++n) {
    std::shared_ptr<REZEngine::Object> object = factory->GetObject(n);
    if (!object || !object->GetType()->IsKindOf("TextLayer")) continue;
    auto* layer = dynamic_cast<REZEngine::ITextLayer*>(object->GetInterface("ITextLayer"));
    if (!layer) continue;
    bool inUse = false;
    // Stops at the first match, so a layer that lists the font several times is still marked once.
    for (int32_t i = 0; i < layer->GetFontCount() && !inUse; ++i) inUse = layer->GetFontID(i) == id;
    if (!inUse) continue;
    REZEngine::ParameterList& parameters = object->GetParameterList();
    for (const char* name : {"DetailChanged", "IsTextChanged"}) {
      REZEngine::Parameter& parameter = parameters.FindParameter(name);
      // An empty name is taken to mean that the layer has no such parameter, and it is then left
      // unset.
      if (!parameter.GetName().empty()) parameter.SetValue(Value(true));
    }
  }
  // Once the early checks are passed the answer is true, even if no layer uses the font and
  // whatever the base class returned.
  return true;
}

}  // namespace REZObjectsStandard
