// The titler's clean-up of unused fonts, looks and images, its layer list and its text replacement.
#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Components/REZEngine/REZAdapter/APILock.h"
#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/Object.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"

namespace REZAdapter {

namespace {

// Finds out what a title still refers to, flattens its layer tree into rows, and swaps the text of
// matching text layers. CleanupTitle works by mark and sweep: it gathers the IDs in use, then
// destroys the fonts, looks and image providers outside that set. CalculateLayerList fills
// layerItems_ through the recursive AddLayerItem, and the row getters read that list without
// rebuilding it, so it must run first and again after the layers change. The font and fill
// operations call CleanupTitle once their new IDs are stored in a layer or detail.
constexpr const char* kWord = "IIMGTitlerFunctions";

std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

// Equal when both have the same bytes after upper-casing each one.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  // Upper-casing byte by byte never changes the length, so strings of different length cannot
  // match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The casts matter because std::toupper is undefined for negative values other than EOF, which
    // a plain char above 127 can be.
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Runs two passes, fonts and looks first and image providers second, so the second pass reads the
// details as they stand once unused looks have been destroyed. Anything a caller has just created
// must already be referred to, or it is destroyed here as unused.
void CIMGInstance::CleanupTitle() {
  GuardedVoid(kWord, this, "CleanupTitle", [&] {
    REZEngine::Log(REZEngine::kLogAdapterTitler, "CIMGInstance(%X)::CleanupTitle() - started\n", this);
    std::set<int32_t> used;
    std::vector<int32_t> unused;
    auto forEach = [&](const char* className, auto&& visit) {
      const int32_t count = GetObjectCount(className);
      for (int32_t i = 0; i < count; ++i) {
        const int32_t id = GetObject(className, i);
        // A slot that yields -1 holds no object and is skipped, so a -1 among the used IDs,
        // meaning no image or look, has no effect.
        if (id != -1) visit(id);
      }
    };
    auto collect = [&](const char* className) {
      forEach(className, [&](int32_t id) {
        // IDs are gathered before anything is destroyed, because destroying during the walk could
        // shift the indexes that forEach is counting through.
        if (!used.count(id)) unused.push_back(id);
      });
    };
    auto destroyCollected = [&] {
      for (int32_t id : unused) DestroyObject(id, true, true, true, true);
    };

    forEach("ShapeLayer", [&](int32_t id) { used.insert(GetParmLong(id, "LookID")); });
    forEach("TextLayer", [&](int32_t id) {
      std::shared_ptr<IIMGObject> object = GetObjectByID(id);
      std::shared_ptr<IIMGTextLayer> text = object ? object->GetTextLayer() : nullptr;
      if (!text) return;
      for (int32_t i = 0, n = text->GetFontCount(); i < n; ++i) used.insert(text->GetFontID(i));
      for (int32_t i = 0, n = text->GetLookCount(); i < n; ++i) used.insert(text->GetLookID(i));
      // The layer's current font and look count as used even when no letter has them, so they
      // survive the clean-up.
      used.insert(text->GetCurrentFontID());
      used.insert(text->GetCurrentLookID());
    });
    collect("Font");
    collect("Look");
    destroyCollected();

    // Both lists start empty again, otherwise the second destroyCollected would repeat the IDs
    // already destroyed by the first.
    used.clear();
    unused.clear();
    forEach("MediaLayer", [&](int32_t id) {
      used.insert(GetParmLong(id, "FillImage"));
      used.insert(GetParmLong(id, "ShapeImage"));
    });
    forEach("Material", [&](int32_t id) {
      std::shared_ptr<REZEngine::Object> material = FindObject(id);
      // Images referred to by a generated material alone are not kept.
      if (!material || material->IsGenerated()) return;
      used.insert(GetParmLong(id, "MainImage"));
      used.insert(GetParmLong(id, "SecondImage"));
      used.insert(GetParmLong(id, "ShapeImage"));
    });
    forEach("Detail", [&](int32_t id) { used.insert(GetParmLong(id, "FillImage")); });
    collect("ImageProvider");
    destroyCollected();
    REZEngine::Log(REZEngine::kLogAdapterTitler, "CIMGInstance(%X)::CleanupTitle() - finished\n", this);
  });
}

int32_t CIMGInstance::CalculateLayerList() {
  return Guarded(kWord, this, "CalculateLayerList", 0, [&] {
    layerItems_.clear();
    std::shared_ptr<IIMGObject> scene = GetObjectByID(sceneObjectID_);
    if (!scene) return 0;
    const int32_t count = scene->GetChildCount(REZEngine::ctSceneToRoot);
    // Children are walked from last to first. With scene children A (a group holding X and Y) and
    // B, the rows are B, A, Y, X; Y and X get depth 1 and parent index 1, the row of A.
    for (int32_t k = count - 1; k >= 0; --k) {
      AddLayerItem(scene->GetChild(REZEngine::ctSceneToRoot, k), 0, -1, k == count - 1, k == 0);
    }
    return static_cast<int32_t>(layerItems_.size());
  });
}

void CIMGInstance::AddLayerItem(int32_t objectID, int32_t depth, int32_t parentIndex, bool isFirst, bool isLast) {
  const std::string flags = Text(GetParmString(objectID, "Flags"));
  // Two searches are needed because "fOverlayBackground" does not contain "fBackground". Returning
  // here also leaves out whatever lies beneath the object.
  if (flags.find("fBackground") != std::string::npos || flags.find("fOverlayBackground") != std::string::npos) return;
  std::shared_ptr<IIMGObject> object = GetObjectByID(objectID);
  if (!object) return;
  const bool isGroup = object->IsKindOf("GroupLayer");
  if (!object->IsKindOf("TextLayer") && !object->IsKindOf("MediaLayer") && !isGroup &&
      !object->IsKindOf("ShapeLayer")) {
    return;
  }
  layerItems_.push_back({objectID, depth, parentIndex, isFirst, isLast});
  // The row is taken right after the push, before the children add theirs. It is kept as an index
  // because later pushes may move the vector's storage.
  const int32_t row = static_cast<int32_t>(layerItems_.size()) - 1;
  if (!isGroup) return;
  const int32_t count = object->GetChildCount(REZEngine::ctParentToChild);
  for (int32_t k = count - 1; k >= 0; --k) {
    AddLayerItem(object->GetChild(REZEngine::ctParentToChild, k), depth + 1, row, k == count - 1, k == 0);
  }
}

int32_t CIMGInstance::GetLayerCount() {
  APILock lock;
  return static_cast<int32_t>(layerItems_.size());
}

// The index must lie between 0 and GetLayerCount() - 1; the same holds for the other row getters
// below.
int32_t CIMGInstance::GetLayerObjectID(int32_t index) {
  APILock lock;
  return layerItems_[index].objectID;
}

int32_t CIMGInstance::GetLayerDepth(int32_t index) {
  APILock lock;
  return layerItems_[index].depth;
}

// Gives the row of the enclosing group within the same list, or -1 for a direct child of the
// scene.
int32_t CIMGInstance::GetLayerParentIndex(int32_t index) {
  APILock lock;
  return layerItems_[index].parentIndex;
}

bool CIMGInstance::IsLayerFirstInLevel(int32_t index) {
  APILock lock;
  return layerItems_[index].isFirst;
}

bool CIMGInstance::IsLayerLastInLevel(int32_t index) {
  APILock lock;
  return layerItems_[index].isLast;
}

bool CIMGInstance::ReconnectDetail(int32_t detailID, int32_t lookID, int32_t beforeDetailID) {
  return ReconnectObject(REZEngine::ctLookToDetail, detailID, lookID, beforeDetailID);
}

bool CIMGInstance::DestroyTitlerObject(int32_t objectID) { return DestroyObject(objectID, true, false, true, true); }

// Swaps the text of layers whose entire text equals findText, ignoring case: "NAME" matches a
// layer reading "Name" but not one reading "Name here".
void CIMGInstance::ReplaceStringInTitle(const char* findText, const char* replaceText) {
  GuardedVoid(kWord, this, "ReplaceStringInTitle", [&] {
    const std::string find = Text(findText), replace = Text(replaceText);
    // This comparison is case-sensitive, so a replacement that differs in case alone, such as
    // "name" by "Name", still goes ahead.
    if (find == replace || !graphFactory_) return;
    const int32_t count = graphFactory_->GetObjectCountOfClass("TextLayer");
    for (int32_t i = 0; i < count; ++i) {
      std::shared_ptr<REZEngine::Object> layer = graphFactory_->GetObjectOfClass("TextLayer", i);
      std::shared_ptr<IIMGObject> object = layer ? GetObjectByID(layer->GetObjectID()) : nullptr;
      if (!object || !object->IsKindOf("TextLayer")) continue;
      std::shared_ptr<IIMGTextLayer> text = object->GetTextLayer();
      if (!text || !SameIgnoringCase(Text(text->GetText()), find)) continue;
      // The new text is given the font and look of the layer's first letter.
      text->InsertString(replace.c_str(), true, text->GetFont(0), text->GetLook(0), 0, 0);
    }
  });
}

}  // namespace REZAdapter
