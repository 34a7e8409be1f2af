// The clip scene reader: a private title instance behind the timeline's reader interface.
#include "Components/REZEngine/REZAdapter/TitleSceneReader.h"

#include "Components/REZEngine/REZAdapter/IIMGInstance.h"

namespace REZAdapter {
namespace {

class TitleSceneReader : public TimelineModel::ITitleSceneReader {
 public:
  TitleSceneReader() : instance_(CreateREZInstance()) {
    instance_->Initialize("instanceInternal", 0);
    sceneEdit_ = instance_->GetSceneEdit();
  }

  bool CreateSceneFromString(const std::string& xml) override {
    return sceneEdit_ && sceneEdit_->CreateSceneFromString(xml.c_str(), true);
  }
  int32_t GetObjectCount(const std::string& className) override {
    return sceneEdit_ ? sceneEdit_->GetObjectCount(className.c_str()) : 0;
  }
  int32_t GetObject(const std::string& className, int32_t index) override {
    return sceneEdit_ ? sceneEdit_->GetObject(className.c_str(), index) : -1;
  }
  std::string GetParmString(int32_t objectID, const std::string& parameter) override {
    return instance_->GetParmString(objectID, parameter.c_str());
  }
  // Keyframers keep no curves in this engine yet, so no key exists to read.
  double GetKeyValue(int32_t, const std::string&, int32_t) override { return 0.0; }

 private:
  std::shared_ptr<IIMGInstance> instance_;
  std::shared_ptr<IIMGSceneEdit> sceneEdit_;
};

}  // namespace

std::shared_ptr<TimelineModel::ITitleSceneReader> CreateTitleSceneReader() {
  return std::make_shared<TitleSceneReader>();
}

}  // namespace REZAdapter
