// A scene's template: parameters of its own that drive parameters of named objects inside the
// scene, copied as they are or through a mapping expression.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/Object.h"

namespace REZEngine {

// What the title adapter edits mappings through.
class ITemplate : public ObjectInterface {
 public:
  virtual bool AddMapping(const std::string& parmName, const std::string& mapObjectName,
                          const std::string& mapParmName, const std::string& mapExpression) = 0;
  virtual int32_t GetMappingCount() = 0;
  virtual bool GetMappingValues(int32_t index, std::string& parmName, std::string& mapObjectName,
                                std::string& mapParmName, std::string& mapExpression) = 0;
  virtual bool DeleteParameterMappings(const std::string& parmName) = 0;
  virtual bool DeleteMapping(int32_t index) = 0;
};

class Template : public Object, public ITemplate {
 public:
  class MyType : public Object::MyType {
   public:
    MyType(const std::string& className, int32_t attributes);
    void RegisterParameters() override;
    void Cleanup() override {}
    std::shared_ptr<Object> ConstructObject(int32_t objectID) override;
    static std::shared_ptr<ObjectType> Create();
  };

  struct Mapping {
    Mapping(const std::string& parmName, const std::string& mapObjectName, const std::string& mapParmName,
            const std::string& mapExpression);
    std::string parmName;
    std::string mapObjectName;
    std::string mapParmName;
    std::string mapExpression;
    int32_t parmIndex = -1;
    std::weak_ptr<Object> mapObject;
    int32_t mapParmIndex = -1;
    std::deque<std::string> tokens;
  };

  // A document holds at most this many mappings per template.
  static constexpr int32_t kMaxMappings = 10000;

  using Object::Object;
  ~Template() override;

  ObjectInterface* GetInterface(const std::string& name) override;
  bool Prepare() override;
  // "rezMappingList" with one "rezMapping" per mapping, after the object's own element.
  bool Serialize(ArchiveItem& item, int32_t direction) override;
  bool HandleNotification(int32_t reason, const std::shared_ptr<Object>& sender,
                          const std::shared_ptr<Object>& changedObject, const std::string& parameterName) override;

  bool AddMapping(const std::string& parmName, const std::string& mapObjectName, const std::string& mapParmName,
                  const std::string& mapExpression) override;
  int32_t GetMappingCount() override { return static_cast<int32_t>(mappings_.size()); }
  bool GetMappingValues(int32_t index, std::string& parmName, std::string& mapObjectName, std::string& mapParmName,
                        std::string& mapExpression) override;
  bool DeleteParameterMappings(const std::string& parmName) override;
  bool DeleteMapping(int32_t index) override;

 private:
  // Resolves the mapping, appends it and observes its template parameter when there is one.
  void AppendMapping(Mapping mapping);
  void Resolve(Mapping& mapping);
  void Apply(Mapping& mapping);
  bool IsStringMapping(const Mapping& mapping) const;
  std::shared_ptr<Object> FindByName(const std::string& name) const;

  std::vector<Mapping> mappings_;
};

}  // namespace REZEngine
