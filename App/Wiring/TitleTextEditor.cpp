// The title text editor: scene in, text layers' strings replaced, scene out, instance emptied.
#include "App/Wiring/TitleTextEditor.h"

#include "Components/REZEngine/REZAdapter/IIMGInstance.h"

namespace Wiring {
namespace {

// Edits title scenes through one instance created and initialized with the object. The loaded
// scene stays in that instance between calls, so a scene must be loaded before its text is
// replaced or written out. Without a scene edit, the methods return false or an empty string, or
// do nothing.
class AdapterTitleTextEditor : public Shell::TitleTextEditor {
 public:
  AdapterTitleTextEditor() : instance_(REZAdapter::CreateREZInstance()) {
    instance_->Initialize("instanceInternal", 0);
    edit_ = instance_->GetSceneEdit();
  }
  bool CreateSceneFromString(const std::string& xml) override {
    return edit_ && edit_->CreateSceneFromString(xml.c_str(), true);
  }
  bool HasObjectOfClass(const std::string& className) override {
    return edit_ && edit_->GetObject(className.c_str(), 0) != -1;
  }
  void ReplaceStringInTitle(const std::string& from, const std::string& to) override {
    // An empty search string matches at every position, so the replace loop below would never end.
    if (!edit_ || from.empty()) return;
    const int32_t count = edit_->GetObjectCount("TextLayer");
    for (int32_t i = 0; i < count; ++i) {
      const int32_t id = edit_->GetObject("TextLayer", i);
      if (id < 0) continue;
      const char* current = instance_->GetParmString(id, "TextString");
      std::string text = current ? current : "";
      bool changed = false;
      // The search resumes after the inserted text: replacing "a" with "aa" turns "a" into "aa"
      // and stops, where rescanning the new text would match forever.
      for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
        changed = true;
      }
      // Layers without a match are not written back.
      if (changed) instance_->SetParmString(id, "TextString", text.c_str());
    }
  }
  std::string WriteSceneToString() override {
    const char* text = edit_ ? edit_->WriteSceneToString("") : nullptr;
    return text ? text : "";
  }
  void CreateNewScene() override {
    if (edit_) edit_->CreateNewScene();
  }

 private:
  std::shared_ptr<REZAdapter::IIMGInstance> instance_;
  std::shared_ptr<REZAdapter::IIMGSceneEdit> edit_;
};

}  // namespace

std::shared_ptr<Shell::TitleTextEditor> CreateTitleTextEditor() { return std::make_shared<AdapterTitleTextEditor>(); }

}  // namespace Wiring
