// The behaviour that animates parameters by keyframes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Components/REZEngine/REZEngine/Behavior.h"
#include "Components/REZEngine/REZEngine/TimeCurve.h"

namespace REZEngine {
class ArchiveItem;
}

namespace REZObjectsStandard {

// One curve per name in "ModifyParameters"; every frame the curves' values go into the
// calculated values of those parameters on each affected item. Edits of keys and curve
// behaviours are journaled while a transaction is open.
class Keyframer : public REZEngine::Behavior, public REZEngine::ITimeCurve {
 public:
  class MyType : public REZEngine::Behavior::MyType {
   public:
    MyType(const std::string& className, int32_t attributes);
    void RegisterParameters() override;
    void Cleanup() override {}
    std::shared_ptr<REZEngine::Object> ConstructObject(int32_t objectID) override;
    static std::shared_ptr<REZEngine::ObjectType> Create();
  };

  Keyframer(int32_t objectID, const std::shared_ptr<REZEngine::ObjectType>& type);
  ~Keyframer() override;

  bool ChangeDuration(int32_t timeMode, double oldDuration, double newDuration) override;
  void ChangeMotionDuration(int32_t timeMode, double oldMotionDuration, double newMotionDuration) override;
  REZEngine::ObjectInterface* GetInterface(const std::string& name) override;
  bool Serialize(REZEngine::ArchiveItem& item, int32_t direction) override;
  bool HandleNotification(int32_t reason, const std::shared_ptr<REZEngine::Object>& sender,
                          const std::shared_ptr<REZEngine::Object>& changedObject,
                          const std::string& parameterName) override;
  bool UndoCustom(const REZEngine::ArchiveItem& item) override;
  bool RedoCustom(const REZEngine::ArchiveItem& item) override;
  bool CalculateAffected(REZEngine::ParameterList& parameters) override;

  // The curve editing operations. A name without a curve answers 0, 0.0, "" or false.
  int32_t GetCurveCount() const { return static_cast<int32_t>(timeCurves_.size()); }
  std::string GetCurveName(int32_t index) const;
  bool HasCurve(const std::string& parmName) const { return timeCurves_.count(parmName) != 0; }
  REZEngine::TimeCurveBehavior GetPreBehavior(const std::string& parmName) const;
  bool SetPreBehavior(const std::string& parmName, REZEngine::TimeCurveBehavior behavior);
  REZEngine::TimeCurveBehavior GetPostBehavior(const std::string& parmName) const;
  bool SetPostBehavior(const std::string& parmName, REZEngine::TimeCurveBehavior behavior);
  // `minimum` = `maximum` = 0 means no bounds; `step` is not used by the curves.
  double GetCurveValue(const std::string& parmName, double time, double defaultValue, double minimum, double maximum,
                       double step) const;
  int32_t GetKeyCount(const std::string& parmName) const;
  // False without a curve and for an index outside the keys (the outputs then get the
  // default key). Time in seconds; c0 to c3 in CurveKeyControl order.
  bool GetKey(const std::string& parmName, int32_t index, int32_t* type, double* time, double* value, double* c0,
              double* c1, double* c2, double* c3, bool* continuous) const;
  // Index -1 adds a key; a time of -1 keeps the key's time.
  bool SetKey(const std::string& parmName, int32_t index, int32_t type, bool continuous, double time, double value,
              double c0, double c1, double c2, double c3);
  // False without a curve and for an index outside the keys.
  bool DeleteKey(const std::string& parmName, int32_t index);
  bool ShiftAllKeys(double delta) override;

  bool IsAdditiveMode() const { return additiveMode_; }
  bool IsMultiplyMode() const { return multiplyMode_; }
  // The curve of that name, or null.
  std::shared_ptr<REZEngine::TimeCurve> GetTimeCurve(const std::string& parmName) const;

 private:
  void FollowModifyParameters();
  void SetModesFrom(const std::string& modifyParameters);
  bool SetBehavior(const std::string& parmName, REZEngine::TimeCurveBehavior behavior, bool pre);
  bool IsJournaling() const;
  void Journal(const REZEngine::ArchiveItem& item);

  std::map<std::string, std::shared_ptr<REZEngine::TimeCurve>> timeCurves_;
  bool additiveMode_ = false;
  bool multiplyMode_ = false;
};

}  // namespace REZObjectsStandard
