// The text layer: its parameter table and type record, its life cycle, archive, undo and
// notification handling, and the steps its edits share (cursor, text changed, rebuild).
#include "Components/REZEngine/REZObjectsStandard/TextLayer.h"

#include <cmath>
#include <mutex>
#include <vector>

#include "Components/REZEngine/REZEngine/Archive.h"
#include "Components/REZEngine/REZEngine/ArchiveItem.h"
#include "Components/REZEngine/REZEngine/Connection.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/IFixupCallback.h"
#include "Components/REZEngine/REZEngine/TextLayerImpl2/TextLayerImpl2.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"
#include "Components/REZEngine/REZObjectsStandard/TextLayerParts.h"

namespace REZObjectsStandard {

using namespace REZEngine;
using namespace TextLayerParts;

namespace {

// Connects the letters held by the layout object tsLayer_ with the parameters that the object
// graph sees and with the generated segments and materials. A changed parameter arrives in
// HandleNotification, which passes it to the layout and, where the text is affected, marks it as
// changed; Rebuild later drops the generated objects and makes them again. Values going the other
// way, from layout to parameters, are written with the notifying flag set, so the layer does not
// react to itself. Initialize makes the layout, and handlers that can run earlier return when
// there is none. Undo and redo restore whole layout states.
const std::vector<ParameterType>& ParameterTypes() {
  // The table is built once, on the first call, and lives as long as the program, so the returned
  // reference stays valid. The names are looked up as strings throughout the layer, so a renamed
  // row needs its lookups renamed too.
  static const std::vector<ParameterType> types = {
      {"SizeMode", nullptr, Value("tsmAuto"), "enumstring,Auto=tsmAuto,Fixed=tsmFixed,Roll=tsmRoll,Crawl=tsmCrawl", "Text Layer", usageConstant | usageNotifyOwner},
      {"TextWidth", nullptr, Value(1.0), "slider,0.001,1.0,0.001", "Text Layer", usageReadOnly},
      {"TextHeight", nullptr, Value(1.0), "slider,0.001,1.0,0.001", "Text Layer", usageReadOnly},
      {"JustifyHorizontal", nullptr, Value("tjhCenter"), "enumstring,Left=tjhLeft,Right=tjhRight,Center=tjhCenter,Full=tjhFull,Spread=tjhSpread,Full spaces=tjhFullWS,Spread spaces=tjhSpreadWS", "TextLayer Layout", usageNotifyOwner},
      {"JustifyVertical", nullptr, Value("tjvCenter"), "enumstring,Top=tjvTop,Center=tjvCenter,Bottom=tjvBottom,Full=tjvFull", "TextLayer Layout", usageNotifyOwner},
      {"Flow", nullptr, Value("tfLeftRightTopBottom"), "enumstring,Left->Right->Top->Bottom=tfLeftRightTopBottom,Right->Left->Top->Bottom=tfRightLeftTopBottom,Left->Right->Bottom->Top=tfLeftRightBottomTop,Right->Left->Bottom->Top=tfRightLeftBottomTop,Top->Bottom->Left->Right=tfTopBottomLeftRight,Top->Bottom->Right->Left=tfTopBottomRightLeft,Bottom->Top->Left->Right=tfBottomTopLeftRight,Bottom->Top->Right->Left=tfBottomTopRightLeft", "TextLayer Layout", usageNotifyOwner},
      {"CharacterAlignment", nullptr, Value("tcaBaseline"), "enumstring,Baseline=tcaBaseline,Top=tcaTop,Bottom=tcaBottom,Center=tcaCenter", "TextLayer Layout", usageNotifyOwner},
      {"WordWrap", nullptr, Value(true), "checkbox", "TextLayer Layout", usageNormal},
      {"PercentLeading", nullptr, Value(0.0), "slider,-1.0,1.0,0.001", "TextLayer Layout", usageNormal},
      {"TextString", nullptr, Value(""), "string", "", usageInternal | usageNotifyOwner},
      {"CurrentFontID", nullptr, Value(int32_t{-1}), "objectid,Font", "", usageInternal | usageNotifyOwner},
      {"CurrentLookID", nullptr, Value(int32_t{-1}), "objectid,Look", "", usageInternal | usageNotifyOwner},
      {"CurrentCursor", nullptr, Value(int32_t{0}), "", "", usageInternal | usageNotifyOwner},
      {"CurrentSelectStart", nullptr, Value(int32_t{0}), "", "", usageInternal | usageNotifyOwner},
      {"CurrentSelectCount", nullptr, Value(int32_t{0}), "", "", usageInternal | usageNotifyOwner},
      {"GlyphImage", nullptr, Value(int32_t{-1}), "objectid,ImageProvider,0", "", usageInternal | usageNoSerialize | usageConstant},
      {"UseName", nullptr, Value(false), "", "", usageInternal},
      {"TextFull", nullptr, Value(false), "", "", usageInternal | usageNoSerialize},
      {"Adjust43X", nullptr, Value(0.0), "", "", usageInternal},
      {"IsTextChanged", nullptr, Value(false), "", "", usageInternal | usageNoSerialize | usageNoStateSerialize | usageNoFlags},
      {"TmHeight", nullptr, Value(int32_t{32}), "", "", usageInternal | usageNoSerialize | usageNoStateSerialize | usageNoFlags},
      {"DetailChanged", nullptr, Value(false), "", "", usageInternal | usageNoSerialize | usageNoStateSerialize | usageConstantNeedRebuild},
      {"IsPositioned", nullptr, Value(false), "", "", usageInternal},
      {"JustifyOffsetX", nullptr, Value(0.0), "", "", usageInternal},
      {"JustifyOffsetY", nullptr, Value(0.0), "", "", usageInternal},
      {"ViewOffset", nullptr, Value(0.0), "slider,-2.0,2.0,0.001", "", usageNormal},
      {"ViewTotal", nullptr, Value(0.0), "", "", usageInternal | usageNoSerialize | usageNoStateSerialize | usageNoFlags},
      {"InternalLeading", nullptr, Value(0.0), "", "", usageInternal | usageNoSerialize | usageNoStateSerialize | usageNoFlags},
      {"VazeCalc", nullptr, Value(false), "", "", usageInternal},
  };
  return types;
}

// The mutex is recursive because locked methods call each other: HandleNotification holds it while
// OnTextChanged and then CursorChanged take it again. A plain mutex would block the thread on
// itself. As a local static it exists from its first use, whatever order other globals are set up
// in.
std::recursive_mutex& LayerMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

// Returned by reference so that SetLayoutMaker can assign through it. It starts out empty, and one
// maker serves all layers.
TextLayer::LayoutMaker& CurrentLayoutMaker() {
  static TextLayer::LayoutMaker maker;
  return maker;
}

// White space as the letter classification sees it, for codes up to 254.
bool IsWhiteSpace(int32_t code) { return (code >= 9 && code <= 13) || code == 32 || code == 0x85 || code == 0xA0; }

}  // namespace

// Each Acquire needs its own Release on the same thread, since a recursive mutex counts its locks.
// Scoped keeps the two paired even on an early return.
void TextLayerLock::Acquire() { LayerMutex().lock(); }
void TextLayerLock::Release() { LayerMutex().unlock(); }

TextLayer::MyType::MyType(const std::string& className, int32_t attributes)
    : SegmentObject::MyType(className, attributes) {
  AddClassName("TextLayer");
  // The qualified name states which version runs: during construction a virtual call would not
  // reach a class derived from this one.
  MyType::RegisterParameters();
}

// Does not call the base version, so only this class's own rows are added here.
void TextLayer::MyType::RegisterParameters() {
  for (const ParameterType& definition : ParameterTypes()) AddParameterType(definition);
}

std::shared_ptr<Object> TextLayer::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<TextLayer>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> TextLayer::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("TextLayer", 0));
}

void TextLayer::SetLayoutMaker(LayoutMaker maker) { CurrentLayoutMaker() = std::move(maker); }

TextLayer::TextLayer(int32_t objectID, const std::shared_ptr<ObjectType>& type) : SegmentObject(objectID, type) {
  // This string, the AddDivision calls that follow and the Division enum list the same names in
  // the same order: "Letters" comes fourth in each, matching kLetters = 3. Change them together.
  GetParameterList().FindParameter("Divisions").SetValue(Value("Layer,Lines,Words,Letters,Details"));
  for (const char* division : {"Layer", "Lines", "Words", "Letters", "Details"}) AddDivision(division);
}

// The members would be released without this body, but only after the lock had been given back.
// Resetting them here lets go of the layout while the lock is still held. The weak pointers merely
// forget their objects; destroying the materials is the work of DestroyDependents.
TextLayer::~TextLayer() {
  TextLayerLock::Scoped lock;
  glyphCache_.reset();
  baseMaterial_.reset();
  detailMaterials_.clear();
  tsLayer_.reset();
}

// Uses none of the sizes passed in; it only marks the text as changed.
bool TextLayer::ChangeResolution(int32_t, int32_t, int32_t, int32_t, double, double, double) {
  OnTextChanged();
  return false;
}

bool TextLayer::DestroyDependents() {
  TextLayerLock::Scoped lock;
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  // The map holds weak pointers, so a material may already be gone; such an entry is skipped. The
  // map is cleared afterwards in either case, which lets a second call find nothing left to
  // destroy.
  for (const auto& [detailID, weak] : detailMaterials_) {
    if (std::shared_ptr<Object> material = Alive(weak); material && factory) factory->DestroyObject(material, false);
  }
  detailMaterials_.clear();
  DestroyGlyphCache();
  baseMaterial_.reset();
  baseMaterialID_ = -1;
  // The placement holds the segments and details it was worked out from: they go with the build.
  placement_ = Placement();
  return SegmentObject::DestroyDependents();
}

ObjectInterface* TextLayer::GetInterface(const std::string& name) {
  // The cast selects the ITextLayer part of the object, whose address can differ from that of the
  // SegmentObject part. Other names are left to the base class.
  if (name == "ITextLayer") return static_cast<ITextLayer*>(this);
  return SegmentObject::GetInterface(name);
}

std::shared_ptr<Object> TextLayer::GetDetailMaterial(int32_t detailID) const {
  auto found = detailMaterials_.find(detailID);
  return found == detailMaterials_.end() ? nullptr : Alive(found->second);
}

std::shared_ptr<TextLayerImpl2> TextLayer::MakeLayout(int32_t width, int32_t height, double pixelAspect) {
  const LayoutMaker& maker = CurrentLayoutMaker();
  std::shared_ptr<TextLayerImpl2> layout = maker ? maker(width, height, pixelAspect) : nullptr;
  return layout ? layout : TextLayerImpl2::Create(width, height, pixelAspect);
}

bool TextLayer::Initialize(bool createDependents) {
  TextLayerLock::Scoped lock;
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  std::shared_ptr<Object> scene = factory ? factory->GetScene() : nullptr;
  // The layout is made at the scene's size. Without a factory or a scene, 720 by 480 with a pixel
  // aspect of 1.0 is used, so the steps below can rely on having a layout.
  if (scene) {
    const SceneSize size = CalculatedSceneSize(*scene);
    tsLayer_ = MakeLayout(size.width, size.height, size.pixelAspect);
  } else {
    tsLayer_ = MakeLayout(720, 480, 1.0);
  }
  // A font and look given before the layout existed are its current ones, as they would have
  // been after a notification: the letters of "TextString" take them.
  tsLayer_->SetDefaultFontID(Calc(*this, "CurrentFontID").AsLong());
  tsLayer_->SetDefaultLookID(Calc(*this, "CurrentLookID").AsLong());
  if (createDependents) {
    RebuildText(false);
    // The build placed no glyphs: letters it found are drawn by the first frame's Prepare.
    if (tsLayer_->GetLetterCount() > 0) Parm(*this, "IsTextChanged").SetValue(Value(true));
  }
  SetHasDependents(true);
  ParameterList& parameters = GetParameterList();
  for (int32_t index : {indexCustomVertices, indexCustomVerticesPerSegment, indexIsVectorArt}) {
    parameters.GetParameter(index).SetValue(Value(false));
  }
  const double adjust = Stored(*this, "Adjust43X").AsDouble();
  if (adjust != 0.0 && scene) {
    const double height = Stored(*scene, "SceneHeight").AsDouble();
    // The ratio is the shape of the picture as displayed. A scene of 640 by 480 with pixel aspect
    // 1.0 gives 1.33, below 1.5, so PositionX takes the stored adjustment; 1920 by 1080 gives 1.78
    // and PositionX stays as it was. The test that follows also turns away a height that is not
    // positive.
    const double ratio = Stored(*scene, "SceneWidth").AsDouble() * Stored(*scene, "ScenePixelAspect").AsDouble() / height;
    if (height > 0 && ratio < 1.5) Parm(*this, "PositionX").SetValue(Value(adjust));
  }
  return SegmentObject::Initialize(createDependents);
}

bool TextLayer::Rebuild() {
  TextLayerLock::Scoped lock;
  // Must be read before the flag is cleared at the end. Only changed text forces a new layout
  // here; a rebuild asked for by DetailChanged alone does not discard the existing one.
  if (tsLayer_ && Calc(*this, "IsTextChanged").AsBool()) tsLayer_->SetLaidOut(false);
  // The old generated objects go before the new ones are made, since the build fills the same maps
  // and pointers and would otherwise lose track of them.
  DestroyDependents();
  RebuildText(true);
  Parm(*this, "IsTextChanged").SetValue(Value(false));
  Parm(*this, "DetailChanged").SetValue(Value(false));
  return SegmentObject::Rebuild();
}

bool TextLayer::Serialize(ArchiveItem& item, int32_t direction) {
  if (!tsLayer_) return SegmentObject::Serialize(item, direction);
  TextLayerLock::Scoped lock;
  // Keeps the layer from reacting while values are read. If it heard "TextString" arrive, it would
  // delete its letters and enter the text again in a single font and look.
  SetIsNotifying(true);
  const bool result = SegmentObject::Serialize(item, direction);
  if (IsWriteDirection(direction)) {
    tsLayer_->WriteToArchive(item);
  } else {
    // A failed read of the letters is logged, but the returned result is still that of the base
    // class.
    if (!tsLayer_->ReadFromArchive(item)) {
      Log(kLogError, "TextLayer(%d)::Serialize() - letters not read: %s\n", GetObjectID(), tsLayer_->GetLastError());
    }
    // Cursor and selection are positions among the letters, so they are set once the letters have
    // been read.
    tsLayer_->SetCursor(Calc(*this, "CurrentCursor").AsLong());
    tsLayer_->SetSelectStart(Calc(*this, "CurrentSelectStart").AsLong());
    tsLayer_->SetSelectCount(Calc(*this, "CurrentSelectCount").AsLong());
    // The values were read without the layer hearing of them: new letters take the read font
    // and look, as they would have after a notification.
    tsLayer_->SetDefaultFontID(Calc(*this, "CurrentFontID").AsLong());
    tsLayer_->SetDefaultLookID(Calc(*this, "CurrentLookID").AsLong());
  }
  SetIsNotifying(false);
  return result;
}

bool TextLayer::FixupObjectIDs(IFixupCallback* callback) {
  TextLayerLock::Scoped lock;
  // Without a callback there is nothing to map ids with, so they stay as they are and the call
  // still succeeds.
  if (!callback) return true;
  for (const char* name : {"CurrentFontID", "CurrentLookID", "GlyphImage"}) {
    Parameter& parameter = Parm(*this, name);
    parameter.SetValue(Value(callback->FixupObjectID(parameter.GetValue().AsLong())));
  }
  if (tsLayer_) {
    const int32_t count = tsLayer_->GetLetterCount();
    for (int32_t i = 0; i < count; ++i) {
      // This is a copy of the letter. The mapped ids reach the layout only through the SetLetter
      // call at the end of the loop.
      TextLetter2 letter = tsLayer_->GetLetter(i);
      letter.fontID = callback->FixupObjectID(letter.fontID);
      letter.lookID = callback->FixupObjectID(letter.lookID);
      tsLayer_->SetLetter(i, letter);
    }
  }
  return true;
}

bool TextLayer::PostSerializeRead() {
  GetParameterList().GetParameter(indexIsVectorArt).SetValue(Value(false));
  // The argument false builds the text without rendering glyphs.
  RebuildText(false);
  return true;
}

bool TextLayer::HandleNotification(int32_t reason, const std::shared_ptr<Object>& sender,
                                   const std::shared_ptr<Object>& changedObject, const std::string& parameterName) {
  SegmentObject::HandleNotification(reason, sender, changedObject, parameterName);
  TextLayerLock::Scoped lock;
  // Only value changes of the layer itself go further; a null sender counts as the layer. Changes
  // reported by other objects have been seen by the base class above and end here.
  if (reason != nrValueChanged || !tsLayer_ || (sender && sender.get() != this)) return false;
  // A new current font or look becomes the default for letters added later. Existing letters keep
  // theirs, so these two branches do not mark the text as changed.
  if (parameterName == "CurrentFontID") {
    const int32_t previous = tsLayer_->GetDefaultFontID();
    const int32_t font = Calc(*this, "CurrentFontID").AsLong();
    tsLayer_->SetDefaultFontID(font);
    Log(kLogTextFont, "TextLayer::FontInteraction - changed current font from %i to %i\n", previous, font);
  } else if (parameterName == "CurrentLookID") {
    tsLayer_->SetDefaultLookID(Calc(*this, "CurrentLookID").AsLong());
  } else if (parameterName == "TextString") {
    DeleteAllLetters();
    // The deletion may have moved the cursor and selection, so the parameters are brought in line
    // without notification before the new text goes in.
    CopyCursorToParameters();
    tsLayer_->AddText(Calc(*this, "TextString").AsString(), tsLayer_->GetDefaultFontID(), tsLayer_->GetDefaultLookID(),
                      0, 0);
    // New letters need a new layout, also where no letter was there to delete.
    tsLayer_->SetLaidOut(false);
    OnTextChanged();
  } else if (parameterName == "CurrentCursor") {
    // The layout takes the value first. CursorChanged then writes back what the layout now holds,
    // so parameter and layout agree.
    tsLayer_->SetCursor(Stored(*this, "CurrentCursor").AsLong());
    CursorChanged();
  } else if (parameterName == "CurrentSelectStart") {
    tsLayer_->SetSelectStart(Stored(*this, "CurrentSelectStart").AsLong());
    CursorChanged();
  } else if (parameterName == "CurrentSelectCount") {
    tsLayer_->SetSelectCount(Stored(*this, "CurrentSelectCount").AsLong());
    CursorChanged();
  } else if (parameterName == "JustifyHorizontal" || parameterName == "JustifyVertical") {
    // The text stays where it is on screen: the placement takes up the change of anchor.
    const auto keep = [&](const char* offsetName, const char* positionName, double target) {
      // The position moves by minus half the difference between the new offset and the stored one.
      // With a stored offset of 0 and a target of 0.4, a PositionX of 0.1 becomes 0.1 + 0.4 * -0.5
      // = -0.1. Equal offsets write nothing and so send no notification.
      const double offset = Stored(*this, offsetName).AsDouble();
      if (target == offset) return;
      Parameter& position = Parm(*this, positionName);
      position.SetValue(Value(position.GetValue().AsDouble() + (target - offset) * -0.5));
    };
    keep("JustifyOffsetX", "PositionX", HorizontalJustifyOffset(*this, Stored(*this, "TextWidth").AsDouble()));
    keep("JustifyOffsetY", "PositionY", VerticalJustifyOffset(*this, Stored(*this, "TextHeight").AsDouble()));
    OnTextChanged();
  } else {
    // A parameter without a branch of its own counts as a change of the text.
    OnTextChanged();
  }
  return false;
}

void TextLayer::RestoreTextState(const ArchiveItem& item) {
  if (!tsLayer_) return;
  // If the item cannot be read, the cursor, "TextString" and the rebuild request are all left
  // alone.
  if (!tsLayer_->ReadFromArchive(item)) {
    Log(kLogError, "TextLayer(%d) - journal item not read: %s\n", GetObjectID(), tsLayer_->GetLastError());
    return;
  }
  // These attribute names are the ones RecordTextState writes. "CurrentStart" and "CurrentCount"
  // differ from the parameter names "CurrentSelectStart" and "CurrentSelectCount", so both methods
  // must change together.
  tsLayer_->SetCursor(item.GetAttributeAsLong("CurrentCursor"));
  tsLayer_->SetSelection(item.GetAttributeAsLong("CurrentStart"), item.GetAttributeAsLong("CurrentCount"));
  KeepTextStringWithLetters();
  RequestRebuild();
}

bool TextLayer::UndoCustom(const ArchiveItem& item) {
  TextLayerLock::Scoped lock;
  // An edit is journaled as a state before and a state after it. Undo applies the first and passes
  // over the second; RedoCustom does the reverse.
  if (item.GetName() == "BeforeTextLayer") RestoreTextState(item);
  return false;
}

bool TextLayer::RedoCustom(const ArchiveItem& item) {
  TextLayerLock::Scoped lock;
  if (item.GetName() == "AfterTextLayer") RestoreTextState(item);
  return false;
}

void TextLayer::RecordTextState(const std::string& name) {
  TextLayerLock::Scoped lock;
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  if (!factory || !tsLayer_) return;
  TransactionRecorder& recorder = factory->GetTransactionRecorder();
  // Nothing is journaled outside a transaction, nor while the recorder is itself recording state.
  if (!recorder.IsInTransaction() || recorder.IsRecordingState()) return;
  ArchiveItem item(name);
  tsLayer_->WriteToArchive(item);
  item.SetAttribute("CurrentCursor", Value(tsLayer_->GetCursor()));
  item.SetAttribute("CurrentStart", Value(tsLayer_->GetSelectStart()));
  item.SetAttribute("CurrentCount", Value(tsLayer_->GetSelectCount()));
  recorder.RecordCustom(GetSelf(), item);
}

bool TextLayer::ReadShapeQuery(int32_t segID) {
  // The last segment's key is kept, so asking for the counts and then the data of one segment
  // searches for it once.
  if (segID == shapeQuerySegID_) return true;
  std::shared_ptr<Segment> segment = FindSegmentByID(segID);
  if (!segment) return false;
  ParameterList& parameters = segment->GetParameterList();
  // The key's two halves are stored as signed 64-bit values. The cast keeps the bits, so a stored
  // -1 becomes the half with all 64 bits set.
  shapeQueryKey_.high = static_cast<uint64_t>(parameters.GetParameter(Segment::indexUniqueShapeIDUpper).GetCalcValue().AsInt64());
  shapeQueryKey_.low = static_cast<uint64_t>(parameters.GetParameter(Segment::indexUniqueShapeIDLower).GetCalcValue().AsInt64());
  // Noted only after both halves are read; a segment that was not found leaves the earlier id and
  // key together.
  shapeQuerySegID_ = segID;
  return true;
}

// The raster provider draws glyph images and has no vector outlines: every letter answers an
// empty mesh.
bool TextLayer::GetCustomGeometryCounts(int32_t segID, int32_t& vertexCount, int32_t& indexCount) {
  if (!tsLayer_ || !ReadShapeQuery(segID)) return false;
  tsLayer_->GetGlyphGeometry(shapeQueryKey_, 1.0, 0.0);
  vertexCount = 0;
  indexCount = 0;
  return true;
}

// Writes nothing to the destination, in keeping with the zero counts reported above.
bool TextLayer::GetCustomGeometryData(int32_t segID, int32_t, void*) {
  if (!tsLayer_ || !ReadShapeQuery(segID)) return false;
  tsLayer_->GetGlyphGeometry(shapeQueryKey_, 1.0, 0.0);
  return true;
}

void TextLayer::CopyCursorToParameters() {
  // The earlier flag is put back at the end rather than set to false, because a caller may already
  // have notifications turned off and still need them off. Requires a layout.
  const bool wasNotifying = GetIsNotifying();
  // Without this, each write would come back through HandleNotification to CursorChanged and from
  // there to this method again.
  SetIsNotifying(true);
  Parm(*this, "CurrentCursor").SetValue(Value(tsLayer_->GetCursor()));
  Parm(*this, "CurrentSelectStart").SetValue(Value(tsLayer_->GetSelectStart()));
  Parm(*this, "CurrentSelectCount").SetValue(Value(tsLayer_->GetSelectCount()));
  SetIsNotifying(wasNotifying);
}

void TextLayer::CursorChanged() {
  TextLayerLock::Scoped lock;
  if (!tsLayer_) return;
  CopyCursorToParameters();
  const int32_t cursor = tsLayer_->GetCursor();
  const int32_t count = tsLayer_->GetLetterCount();
  const int32_t selectCount = tsLayer_->GetSelectCount();
  int32_t source = -1;
  if (selectCount == 0) {
    // With no selection, the style comes from the letter before the cursor, or from the first
    // letter when the cursor is at 0. In an empty text the test below fails, source stays -1 and
    // the current font and look are kept.
    const int32_t index = cursor > 0 ? cursor - 1 : 0;
    if (index < count) {
      source = index;
      const int32_t code = tsLayer_->GetLetter(index).code;
      if (code <= 254 && IsWhiteSpace(code)) {
        // After white space the letter that follows gives the style, when it is a real one.
        const int32_t next = cursor == 0 ? 1 : cursor;
        if (next < count) {
          const int32_t nextCode = tsLayer_->GetLetter(next).code;
          if (nextCode > 255 || (!IsWhiteSpace(nextCode) && nextCode != 0)) source = next;
        }
      }
    }
  } else if (tsLayer_->GetSelectStart() >= 0 && tsLayer_->GetSelectStart() < count) {
    // With a selection, its first letter gives the style.
    source = tsLayer_->GetSelectStart();
  }
  if (source >= 0) {
    const TextLetter2 letter = tsLayer_->GetLetter(source);
    Parameter& font = Parm(*this, "CurrentFontID");
    Parameter& look = Parm(*this, "CurrentLookID");
    // This write does notify, which is how the layout receives the new default font. Comparing
    // first avoids a notification when nothing differs.
    if (font.GetValue().AsLong() != letter.fontID) font.SetValue(Value(letter.fontID));
    if (look.GetValue().AsLong() != letter.lookID) look.SetValue(Value(letter.lookID));
    Log(kLogTextFont, "CursorChanged, using index %d, font=%d, look=%d\n", source, letter.fontID, letter.lookID);
  }
  cursorMoved_ = true;
}

void TextLayer::OnTextChanged() {
  TextLayerLock::Scoped lock;
  CursorChanged();
  Parm(*this, "IsTextChanged").SetValue(Value(true));
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  // The text is already marked as changed by now; only the naming of a button group is skipped
  // here.
  if (!factory || factory->GetREZMode() == 0 || GetIsNotifying()) return;
  // A menu button's label names its button group.
  if (!Stored(*this, "Flags").Contains("fDVDButtonLabel")) return;
  const ConnectionList& parents = GetParentConnections();
  if (parents.GetCount(ctParentToChild) == 0) return;
  std::shared_ptr<Object> group = parents.Get(ctParentToChild, 0)->GetParent();
  if (!group || !Stored(*group, "Flags").Contains("fDVDButtonGroup")) return;
  // The group is kept from reacting to its new name, and its former state is restored afterwards.
  const bool wasNotifying = group->GetIsNotifying();
  group->SetIsNotifying(true);
  Parm(*group, "Name").SetValue(Value(GetText()));
  group->SetIsNotifying(wasNotifying);
}

void TextLayer::RequestRebuild() {
  TextLayerLock::Scoped lock;
  CursorChanged();
  // Unlike OnTextChanged, this leaves IsTextChanged alone, so it does not by itself make Rebuild
  // discard the layout.
  SetNeedRebuild(true);
  if (const std::shared_ptr<GraphFactory>& factory = GetGraphFactory()) factory->SetResourceValuesChanged(true);
}

void TextLayer::KeepTextStringWithLetters() {
  Parameter& text = Parm(*this, "TextString");
  // An empty "TextString" is left empty, so a layer filled letter by letter does not gain one
  // here. A loaded "Helo" edited to "Hello" is updated.
  if (text.GetValue().AsString().empty()) return;
  const bool wasNotifying = GetIsNotifying();
  // The write must go unheard: otherwise the "TextString" branch of HandleNotification would
  // replace the letters and lose their individual fonts and looks.
  SetIsNotifying(true);
  text.SetValue(Value(tsLayer_->GetText()));
  SetIsNotifying(wasNotifying);
}

void TextLayer::DeleteAllLetters() {
  // Does nothing without a layout or letters, so callers need not check first.
  if (tsLayer_ && tsLayer_->GetLetterCount() > 0) tsLayer_->DeleteLetters(0, tsLayer_->GetLetterCount());
}

}  // namespace REZObjectsStandard
