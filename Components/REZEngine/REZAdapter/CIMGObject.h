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

namespace REZObjectsStandard {
class Keyframer;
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
  // IIMGKeyframer (CIMGObjectKeyframer.cpp)
  bool AddCurve(const char* name) override;
  bool DeleteCurve(const char* name) override;
  void SetEditGrouped(bool grouped) override;
  bool IsEditGrouped() override;
  int32_t GetCurveCount() override;
  const char* GetCurveName(int32_t index) override;
  bool HasCurve(const char* name) override;
  int32_t GetPreBehavior(const char* name) override;
  bool SetPreBehavior(const char* name, int32_t behavior) override;
  int32_t GetPostBehavior(const char* name) override;
  bool SetPostBehavior(const char* name, int32_t behavior) override;
  double GetCurveValue(const char* name, double time, double defaultValue, double minValue, double maxValue,
                       double reserved) override;
  int32_t GetKeyCount(const char* name) override;
  CurveKey GetKey(const char* name, int32_t index) override;
  CurveKey GetKeyAtTime(const char* name, double time) override;
  CurveKey GetNormalizedKey(const char* name, int32_t index, double minValue, double maxValue,
                            double duration) override;
  CurveKey GetNormalizedKeyAtTime(const char* name, double time, double minValue, double maxValue,
                                  double duration) override;
  bool AddKey(const char* name, const CurveKey& key, bool resetHandles) override;
  bool SetKey(const char* name, const CurveKey& key, bool resetHandles) override;
  bool SetNormalizedKey(const char* name, const CurveKey& key, bool resetHandles, bool setInHandle,
                        bool setOutHandle, double minValue, double maxValue, double duration) override;
  bool DeleteKeyRecord(const char* name, const CurveKey& key) override;
  bool DeleteKey(const char* name, int32_t index) override;
  bool ShiftKeys(const char* name, double from, double to, double delta) override;
  bool ScaleKeys(const char* name, double from, double to, double factor) override;
  bool OffsetKeyValues(const char* name, double from, double to, double delta) override;
  bool GetKeyValueRange(const char* name, double* minValue, double* maxValue) override;

  // IIMGTemplate (CIMGObjectKeyframer.cpp)
  bool AddMapping(const char* parmName, const char* mapObjectName, const char* mapParmName,
                  const char* mapExpression) override;
  bool DeleteMapping(const char* parmName, const char* mapObjectName, const char* mapParmName) override;
  int32_t GetMappingCount() override;
  bool GetMappingValues(int32_t index, std::string& parmName, std::string& mapObjectName, std::string& mapParmName,
                        std::string& mapExpression) override;

  // IIMGGradient (CIMGObjectGradient.cpp)
  struct ColorComponent {
    double position = 0.0;
    double value1 = 0.0;
    double value2 = 0.0;
    double value3 = 0.0;
  };
  struct AlphaComponent {
    double position = 0.0;
    double alpha = 0.0;
  };
  int32_t GetGradientType() override;
  double GetOpacity() override;
  double GetAngle() override;
  double GetTurns() override;
  double GetOffsetX() override;
  double GetOffsetY() override;
  int32_t GetColorComponentCount() override;
  bool GetColorComponent(int32_t index, double* position, double* value1, double* value2, double* value3) override;
  int32_t GetAlphaComponentCount() override;
  bool GetAlphaComponent(int32_t index, double* position, double* alpha) override;
  void SetGradientType(int32_t type) override;
  void SetOpacity(double opacity) override;
  void SetAngle(double angle) override;
  void SetTurns(double turns) override;
  void SetOffsetX(double offset) override;
  void SetOffsetY(double offset) override;
  void ClearColorComponents() override;
  void AddColorComponent(double position, double value1, double value2, double value3) override;
  void SetColorComponent(int32_t index, double value1, double value2, double value3) override;
  void RemoveColorComponentAtPosition(double position) override;
  void RemoveColorComponent(int32_t index) override;
  void ClearAlphaComponents() override;
  void AddAlphaComponent(double position, double alpha) override;
  void SetAlphaComponent(int32_t index, double alpha) override;
  void RemoveAlphaComponentAtPosition(double position) override;
  void RemoveAlphaComponent(int32_t index) override;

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
  // The keyframer's curve interface, fetched anew from the live object, or none.
  REZObjectsStandard::Keyframer* LiveKeyframer() const;
  double ReadDouble(const char* name);
  void WriteDouble(const char* name, double value);
  // Read the stop list of one parameter, change it, write it back, all under the lock.
  template <class Change>
  void EditColorStops(Change&& change);
  template <class Change>
  void EditAlphaStops(Change&& change);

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
