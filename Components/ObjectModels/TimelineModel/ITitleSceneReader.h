// What a clip needs of the title adapter to read the pan-and-zoom keys of its scene.
#pragma once

#include <cstdint>
#include <string>

namespace TimelineModel {

class ITitleSceneReader {
 public:
  virtual ~ITitleSceneReader() = default;
  // Replaces the reader's scene with the one in the archive text; false when it cannot be built.
  virtual bool CreateSceneFromString(const std::string& xml) = 0;
  virtual int32_t GetObjectCount(const std::string& className) = 0;
  virtual int32_t GetObject(const std::string& className, int32_t index) = 0;  // -1 when none
  virtual std::string GetParmString(int32_t objectID, const std::string& parameter) = 0;
  // The value of a keyframer object's key on a curve; 0 when the key does not exist.
  virtual double GetKeyValue(int32_t objectID, const std::string& curve, int32_t keyIndex) = 0;
};

}  // namespace TimelineModel
