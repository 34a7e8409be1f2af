// One object of a title scene, as the screens see it, and the further interfaces its wrapper serves.
#pragma once

#include <cstdint>
#include <memory>

#include "Components/REZEngine/REZAdapter/IIMGGradient.h"
#include "Components/REZEngine/REZAdapter/IIMGKeyframer.h"
#include "Components/REZEngine/REZAdapter/IIMGParameter.h"
#include "Components/REZEngine/REZAdapter/IIMGTextLayer.h"

namespace REZAdapter {

// Declares two pure virtual interfaces, one for a scene object and one for the font of its text;
// neither holds state. A caller with an IIMGObject reads or sets its name and times, walks its
// parents and children by integer ids, and asks it for further interfaces, which come back as
// shared pointers.
class IIMGTextFont {
 public:
  virtual const char* GetCurrentFont(int32_t& pointsHeight, int32_t& pointsWidth, bool& bold, bool& italic,
                                     bool& underline, bool& strikeout) = 0;
  // Takes four doubles, an integer and one flag, while GetCurrentFont gives two integers and four
  // flags, so a result read there cannot be passed back here unchanged.
  virtual void SetCurrentFont(const char* family, double a, double b, double c, double d, int32_t value,
                              bool flag) = 0;

 protected:
  ~IIMGTextFont() = default;
};

class IIMGObject {
 public:
  virtual int32_t GetObjectID() = 0;
  virtual const char* GetName() = 0;
  virtual bool IsVisible() = 0;
  virtual bool IsBackground() = 0;
  virtual bool IsDependent() = 0;
  virtual double GetObjectTimeStart() = 0;
  virtual double GetObjectTimeEnd() = 0;
  virtual int32_t GetParameterCount() = 0;
  virtual std::shared_ptr<IIMGParameter> GetParameterByIndex(int32_t index) = 0;
  virtual std::shared_ptr<IIMGParameter> GetParameterByName(const char* name) = 0;
  virtual int32_t GetParentCount(int32_t connectionType) = 0;
  virtual int32_t GetParent(int32_t connectionType, int32_t index) = 0;
  virtual int32_t FindParent(int32_t connectionType, int32_t previousParentID) = 0;
  virtual int32_t CanConnectParent(const char* className) = 0;
  virtual int32_t GetChildCount(int32_t connectionType) = 0;
  virtual int32_t GetChild(int32_t connectionType, int32_t index) = 0;
  virtual int32_t FindChild(int32_t connectionType, int32_t previousChildID) = 0;
  virtual int32_t CanConnectChild(const char* className) = 0;
  virtual const char* GetOTSimpleName() = 0;
  virtual const char* GetOTFullName() = 0;
  virtual bool IsKindOf(const char* className) = 0;
  virtual const char* GetOTAttributes() = 0;
  virtual int32_t GetOTID() = 0;
  virtual void SetName(const char* name) = 0;
  virtual void SetObjectTime(double start, double end) = 0;
  // All six arguments are text, range and default included, so the caller formats numbers first,
  // for example 0.5 as "0.5".
  virtual std::shared_ptr<IIMGParameter> AddDynamicParameter(const char* name, const char* valueType,
                                                             const char* group, const char* range,
                                                             const char* usage, const char* defaultValue) = 0;
  virtual void UpdateDynamicParameter(const char* name, const char* valueType, const char* group,
                                      const char* range, const char* usage, const char* defaultValue) = 0;
  virtual void RemoveDynamicParameter(const char* name) = 0;
  virtual std::shared_ptr<IIMGTemplate> GetTemplate() = 0;
  virtual std::shared_ptr<IIMGTextLayer> GetTextLayer() = 0;
  virtual std::shared_ptr<IIMGTextFont> GetTextFont() = 0;
  virtual std::shared_ptr<IIMGKeyframer> GetKeyframer() = 0;
  virtual std::shared_ptr<IIMGGradient> GetGradient() = 0;

 protected:
  // Protected and not virtual, so deleting through an IIMGObject pointer does not compile. A
  // shared pointer still destroys the whole object if it was first created from the implementing
  // class, because it keeps that type's deleter.
  ~IIMGObject() = default;
};

}  // namespace REZAdapter
