// One parameter of a title object: the value that the user or an archive sets and the
// calculated value that animation derives from it for the current frame. Changes mark the
// parameter and its owner and notify observer objects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/ParameterType.h"
#include "Components/REZEngine/REZEngine/Value.h"

namespace REZEngine {

class ArchiveItem;
class Object;

// Aligned to a cache line, with what a frame reads and marks (the calculated value, the changed
// flag and its note) in the first one.
class alignas(64) Parameter {
 public:
  explicit Parameter(const ParameterType& definition, Object* owner = nullptr);
  // A copy shares the definition and takes the values, flag and owner, but neither the own
  // range nor the observers.
  Parameter(const Parameter& other);
  Parameter& operator=(const Parameter& other);
  Parameter(Parameter&& other) noexcept = default;
  Parameter& operator=(Parameter&& other) noexcept;
  ~Parameter();

  // The shared parameter that lookups return when they find nothing (its name is empty).
  static Parameter& Empty();

  const ParameterType& GetDefinition() const { return *definition_; }
  const std::string& GetName() const { return definition_->GetName(); }
  const Value& GetDefaultValue() const { return definition_->GetDefaultValue(); }
  const std::string& GetRange() const;
  double GetMin() const { return definition_->GetMin(); }
  double GetMax() const { return definition_->GetMax(); }
  double GetStep() const { return definition_->GetStep(); }
  const std::string& GetGroup() const { return definition_->GetGroup(); }
  int32_t GetUsage() const { return usage_; }
  Object* GetOwner() const { return owner_; }
  void SetOwner(Object* owner) { owner_ = owner; }

  const Value& GetValue() const { return value_; }
  const Value& GetCalcValue() const { return calcValue_; }
  // Sets the value and the calculated value, each keeping its type.
  void SetValue(const Value& value);
  // Sets the calculated value only.
  void SetCalcValue(const Value& value);
  // Brings the calculated value back to the value.
  void ResetCalcValue();

  bool HasChanged() const { return changed_; }
  void SetHasChanged(bool changed) {
    changed_ = changed;
    if (changed) NoteChange();
  }
  // A parameter without an owning object (a segment's) also sets its bit in its holder's set of
  // changed parameters when it changes, so the holder passes over what did not change without
  // reading it. Copies do not take the note; assignment keeps the target's.
  void SetChangeNote(uint64_t* note, int32_t bit);
  uint64_t* GetChangeNote() const { return changeNote_; }
  bool IsCalcValueDefault() const { return calcValue_ == GetDefaultValue(); }

  bool AddObserver(const std::shared_ptr<Object>& observer);
  // Observers added and not yet found gone.
  int32_t GetObserverCount() const { return observers_ ? static_cast<int32_t>(observers_->size()) : 0; }
  void NotifyObservers(int32_t reason, const std::shared_ptr<Object>& changedObject, bool notifyOwner);

  // Overrides the definition's range descriptor text for this parameter only.
  void SetRange(const std::string& range);

  // "rezParm": "Name" and the value as content (file names with path macros). Reading also
  // takes a "Value" attribute, and refuses file names outside the app's folders.
  void Serialize(ArchiveItem& item, int32_t direction);

 private:
  void MarkOwnerChanged(bool crossesDefault);
  void NoteChange() {
    if (changeNote_) *changeNote_ |= uint64_t{1} << noteBit_;
  }

  Value calcValue_;
  bool changed_ = false;
  uint8_t noteBit_ = 0;
  int32_t usage_;
  uint64_t* changeNote_ = nullptr;
  Object* owner_ = nullptr;
  Value value_;
  const ParameterType* definition_;
  std::unique_ptr<std::string> ownRange_;
  std::unique_ptr<std::vector<std::weak_ptr<Object>>> observers_;
};

}  // namespace REZEngine
