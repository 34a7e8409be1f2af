// The base of objects that animate other objects (faders, keyframers, transformers). A
// behaviour finds the objects and the items (segments) it affects, and every frame resets
// their animated parameters and hands each item a progress and a time, staggered from item to
// item, to the derived class's calculation.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/Object.h"

namespace REZEngine {

class Segment;

class Behavior : public Object {
 public:
  class MyType : public Object::MyType {
   public:
    MyType(const std::string& className, int32_t attributes);
    void RegisterParameters() override;
    void Cleanup() override {}
    std::shared_ptr<Object> ConstructObject(int32_t objectID) override;
    static std::shared_ptr<ObjectType> Create();
  };

  // One affected item: a whole object, or one item of one of its divisions.
  struct AffectedData {
    AffectedData(const std::shared_ptr<Object>& object, ParameterList& parameters);
    bool isObjectItem = false;
    bool attached = false;
    bool hasItems = false;
    int32_t index = -1;
    int32_t count = -1;
    ParameterList* parameters;
    std::weak_ptr<Object> object;
    // A division item keeps its segment, so its parameters outlive a rebuild of the tree.
    std::shared_ptr<Segment> segment;
    std::vector<uint8_t> data;
    bool taken = false;
  };

  static int32_t indexAffects, indexAffectsDivision, indexAffectsNames, indexAffectsItems, indexModifyParameters,
      indexOrder, indexReverse, indexMultiTiming, indexHoldAtEnd, indexCurrentPercent, indexCanAffect,
      indexAffectedDataSize, indexNoObjectIfItems;

  using Object::Object;
  ~Behavior() override;

  bool Initialize(bool createDependents) override;
  bool PreProcess() override;
  bool Process() override;
  bool HandleNotification(int32_t reason, const std::shared_ptr<Object>& sender,
                          const std::shared_ptr<Object>& changedObject, const std::string& parameterName) override;
  // Brings the modify parameters of one item back to their stored values.
  virtual bool ResetAffectedParameters(ParameterList& parameters);
  // The derived behaviour's effect on the current item.
  virtual bool CalculateAffected(ParameterList& parameters) = 0;

  // For the calculation of the current item.
  double GetMultiPercent() const { return multiPercent_; }
  double GetMultiTime() const { return multiTime_; }
  bool IsCurrentItemObject() const { return currentIsObjectItem_; }
  std::shared_ptr<Object> GetCurrentAffectedObject() const;
  int32_t GetCurrentItemIndex() const { return currentIndex_; }
  int32_t GetCurrentItemCount() const { return currentCount_; }
  int32_t GetModifyParametersCount() const { return static_cast<int32_t>(modifyParameters_.size()); }
  std::string GetModifyParameter(int32_t index) const;

  const std::vector<AffectedData>& GetAffectedItems() const { return affected_; }
  int32_t GetTotal() const { return total_; }

  // The order in which `count` items are staggered, as positions in collection order.
  static std::vector<int32_t> OrderPositions(const std::string& order, int32_t count);
  // An "AffectsItems" text: the selected indexes below `count`, in order, repeats kept.
  static std::vector<int32_t> SelectItems(const std::string& items, int32_t count);
  // Whether a name passes an "AffectsNames" text (empty passes everything).
  static bool NameMatches(const std::string& names, const std::string& name);

 private:
  void CalculateAffectedSet();
  bool AddAffectedObject(const std::shared_ptr<Object>& object, bool attached);
  void AddAffectedChildren(const std::shared_ptr<Object>& object, bool recursive, int32_t depth);
  void ReadModifyParameters();
  void ResetAllAffectedValues();
  void RefreshAffectsDivision();
  void MakeCurrent(int32_t number, const AffectedData& item);
  std::vector<std::shared_ptr<Object>> AttachedObjects() const;

  bool changed_ = true;
  bool reverse_ = false;
  int32_t currentItem_ = -1;
  int32_t total_ = -1;
  bool currentIsObjectItem_ = false;
  bool currentAttached_ = false;
  bool currentHasItems_ = false;
  int32_t currentIndex_ = -1;
  int32_t currentCount_ = -1;
  std::weak_ptr<Object> currentObject_;
  double multiTiming_ = 0.0;
  double share_ = 1.0;
  double itemDuration_ = 1.0;
  double stagger_ = 0.0;
  double multiPercent_ = 0.0;
  double multiTime_ = 0.0;
  std::vector<std::string> modifyParameters_;
  std::vector<AffectedData> affected_;
  std::set<std::shared_ptr<Object>> affectedObjects_;
  bool naturalPosition_ = false;
  bool refreshOnce_ = true;
  bool affectedSetDirty_ = false;
};

}  // namespace REZEngine
