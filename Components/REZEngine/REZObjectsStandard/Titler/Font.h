// The titler's font object: a family name, a size in points and four style flags that letters
// refer to by object id. Desktop family names are turned into the app's font names when the
// object is read or written.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/Object.h"

namespace REZObjectsStandard {

class Font : public REZEngine::Object {
 public:
  class MyType : public REZEngine::Object::MyType {
   public:
    MyType(const std::string& className, int32_t attributes);
    void RegisterParameters() override;
    void Cleanup() override {}
    std::shared_ptr<REZEngine::Object> ConstructObject(int32_t objectID) override;
    static std::shared_ptr<REZEngine::ObjectType> Create();
  };

  static int32_t indexFontFamily, indexPointsHeight, indexPointsWidth, indexIsItalic, indexIsBold, indexIsUnderline,
      indexIsStrikeout, indexKerning, indexLeading;

  using Object::Object;

  bool Serialize(REZEngine::ArchiveItem& item, int32_t direction) override;
  bool HandleNotification(int32_t reason, const std::shared_ptr<REZEngine::Object>& sender,
                          const std::shared_ptr<REZEngine::Object>& changedObject,
                          const std::string& parameterName) override;

  // Lower-case desktop family name -> the app's font name; filled once.
  static const std::map<std::string, std::string>& DesktopNameTable();
  // The app's name for a desktop family name (any letter case); other names unchanged.
  static std::string TranslateDesktopName(const std::string& name);
};

// The creator the standard catalogue lists for "Font".
REZEngine::GraphFactory::ObjectTypeCreator FontObjectTypeCreator();

}  // namespace REZObjectsStandard
