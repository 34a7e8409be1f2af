// The wrapper of one scene object, handed to callers outside the engine.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/REZEngine/REZAdapter/IIMGInstance.h"
#include "Components/REZEngine/REZAdapter/IIMGObject.h"

namespace REZEngine {
class ITextLayer;
class Object;
}

namespace REZAdapter {

class CIMGInstance;

// Holds no scene data: every call finds its object anew, and a wrapper whose object (or instance)
// went away answers with neutral values and changes nothing, also when the id was reused since.
class CIMGObject final : public IIMGObject,
                   public IIMGTemplate,
                   public IIMGTextLayer,
                   public IIMGTextFont,
                   public IIMGKeyframer,
                   public IIMGGradient {
 public:
  CIMGObject(CIMGInstance* instance, std::weak_ptr<IIMGInstance> instanceOwner,
             const std::shared_ptr<REZEngine::Object>& object);
  ~CIMGObject() = default;

  void SetSelf(const std::shared_ptr<IIMGObject>& self) { self_ = self; }

  int32_t GetObjectID() override { return objectID_; }
  const char* GetName() override;
  bool IsVisible() override;
  bool IsBackground() override;
  bool IsDependent() override;
  double GetObjectTimeStart() override;
  double GetObjectTimeEnd() override;
  int32_t GetParameterCount() override;
  std::shared_ptr<IIMGParameter> GetParameterByIndex(int32_t index) override;
  std::shared_ptr<IIMGParameter> GetParameterByName(const char* name) override;
  int32_t GetParentCount(int32_t connectionType) override;
  int32_t GetParent(int32_t connectionType, int32_t index) override;
  int32_t FindParent(int32_t connectionType, int32_t previousParentID) override;
  int32_t CanConnectParent(const char* className) override;
  int32_t GetChildCount(int32_t connectionType) override;
  int32_t GetChild(int32_t connectionType, int32_t index) override;
  int32_t FindChild(int32_t connectionType, int32_t previousChildID) override;
  int32_t CanConnectChild(const char* className) override;
  const char* GetOTSimpleName() override;
  const char* GetOTFullName() override;
  bool IsKindOf(const char* className) override;
  const char* GetOTAttributes() override;
  int32_t GetOTID() override { return typeID_; }
  void SetName(const char* name) override;
  void SetObjectTime(double start, double end) override;
  std::shared_ptr<IIMGParameter> AddDynamicParameter(const char* name, const char* valueType, const char* group,
                                                     const char* range, const char* usage,
                                                     const char* defaultValue) override;
  void UpdateDynamicParameter(const char* name, const char* valueType, const char* group, const char* range,
                              const char* usage, const char* defaultValue) override;
  void RemoveDynamicParameter(const char* name) override;
  std::shared_ptr<IIMGTemplate> GetTemplate() override;
  std::shared_ptr<IIMGTextLayer> GetTextLayer() override;
  std::shared_ptr<IIMGTextFont> GetTextFont() override;
  std::shared_ptr<IIMGKeyframer> GetKeyframer() override;
  std::shared_ptr<IIMGGradient> GetGradient() override;

  // IIMGTextFont: the text layer's font entries are empty here, so these read and change nothing.
  const char* GetCurrentFont(int32_t& pointsHeight, int32_t& pointsWidth, bool& bold, bool& italic, bool& underline,
                             bool& strikeout) override;
  void SetCurrentFont(const char* family, double a, double b, double c, double d, int32_t value, bool flag) override;

  // IIMGTextLayer
  int32_t PrepareForQuery() override;
  void SetSizeMode(int32_t mode) override;
  bool ReservedTextLayerQuery() override { return true; }
  int32_t InsertLetter(int32_t code, int32_t fontID, int32_t lookID, int32_t kerning, int32_t secondKerning) override;
  void InsertString(const char* text, bool replaceAll, int32_t fontID, int32_t lookID, int32_t kerning,
                    int32_t secondKerning) override;
  const char* GetText() override;
  void SetCharCode(int32_t index, int32_t code) override;
  void SetFont(int32_t index, int32_t fontID) override;
  void SetLook(int32_t index, int32_t lookID) override;
  void SetKerning(int32_t index, int32_t kerning) override;
  void SetSecondKerning(int32_t index, int32_t secondKerning) override;
  bool SetLetterValues(int32_t index, int32_t code, int32_t fontID, int32_t lookID, int32_t kerning,
                       int32_t secondKerning) override;
  int32_t GetLetterCount() override;
  int32_t GetLetterCode(int32_t index) override;
  int32_t GetFont(int32_t index) override;
  int32_t GetLook(int32_t index) override;
  int32_t GetKerning(int32_t index) override;
  int32_t GetSecondKerning(int32_t index) override;
  bool GetLetterValues(int32_t index, int32_t* code, int32_t* fontID, int32_t* lookID, int32_t* kerning,
                       int32_t* secondKerning) override;
  int32_t GetLineCount() override;
  int32_t GetLetterLine(int32_t index) override;
  bool MoveCursor(const char* position, bool extendSelection, int32_t letterIndex) override;
  bool DeleteText(const char* mode, int32_t start, int32_t count) override;
  bool ReplaceText(const char* text) override;
  int32_t GetFontCount() override;
  int32_t GetFontID(int32_t index) override;
  bool IsFontInUse(int32_t fontID) override;
  int32_t GetLookCount() override;
  int32_t GetLookID(int32_t index) override;
  bool IsLookInUse(int32_t lookID) override;
  void SetCurrentFont(int32_t fontID) override;
  void SetCurrentLook(int32_t lookID) override;
  void SetSelect(int32_t start, int32_t count) override;
  void SelectCurrentWord() override;
  void SetCurrentLine() override;
  int32_t GetCurrentFontID() override;
  int32_t GetCurrentLookID() override;
  int32_t GetCurrentCursor() override;
  int32_t GetCurrentSelectStart() override;
  int32_t GetCurrentSelectCount() override;
  bool IncreaseKerningForSelected() override;
  bool DecreaseKerningForSelected() override;
  bool SetKerningForSelected(int32_t kerning) override;
  bool IncreaseSecondKerningForSelected() override;
  bool DecreaseSecondKerningForSelected() override;
  bool SetSecondKerningForSelected(int32_t secondKerning) override;
  void SetTextFillColor(double red, double green, double blue, double opacity) override;
  void GetTextFillColor(double* red, double* green, double* blue, double* opacity) override;

 private:
  // The instance while it lives (kept alive for the call), or none.
  std::shared_ptr<IIMGInstance> LiveInstance() const;
  // The wrapped object while it is still in its graph under its id, or none.
  std::shared_ptr<REZEngine::Object> LiveObject() const;
  template <class Interface>
  std::shared_ptr<Interface> InterfaceOfSelf();
  int32_t Relative(bool parents, int32_t connectionType, int32_t index);
  // The text layer's own interface, found anew on every call, with what keeps it alive meanwhile;
  // null members when the instance, the object or the interface is gone.
  struct LiveText {
    std::shared_ptr<IIMGInstance> instance;
    std::shared_ptr<REZEngine::Object> object;
    REZEngine::ITextLayer* layer = nullptr;
  };
  LiveText TextLayerOf() const;
  // Queues the layer's current font and look when they differ from what this wrapper announced.
  void NotifyCurrentFontLookChange();
  // The instance's input range follows the layer's selection.
  void UpdateInputFromLayer();
  bool SetLetter(const char* operation, int32_t index, int32_t code, int32_t fontID, int32_t lookID, int32_t kerning,
                 int32_t secondKerning);
  bool ReadLetter(const char* operation, int32_t index, int32_t values[5]);
  int32_t CurrentValue(const char* name);
  bool ChangeSpacingOfSelected(const char* operation, bool second, int32_t step, bool absolute, int32_t value);
  // The detail whose fill is the text's colour, -1 when there is none.
  int32_t TextFillDetail();
  int32_t Find(bool parents, int32_t connectionType, int32_t previousID);
  int32_t CanConnect(bool parent, const char* className);

  std::weak_ptr<IIMGObject> self_;
  CIMGInstance* instance_;
  std::weak_ptr<IIMGInstance> instanceOwner_;
  bool hasOwner_ = false;  // made for an instance held by shared owners
  int32_t objectID_;
  int32_t typeID_ = -1;
  int32_t lastFontID_ = -2;
  int32_t lastLookID_ = -2;
  std::weak_ptr<REZEngine::Object> object_;
  std::string fontText_;
};

}  // namespace REZAdapter
