// The registry of object types as the screens read it, and the ready-made layers and title
// objects a title instance creates in one call.
#pragma once

#include <cstdint>

namespace REZAdapter {

// Names come from the instance's ring of result texts (valid for the next nine such results);
// an unknown type id gives an empty text, false or ctMAX (20).
class IIMGObjectTypes {
 public:
  virtual int32_t GetOTCount() = 0;
  virtual int32_t GetOTID(int32_t index) = 0;
  virtual int32_t GetOTIDByClassName(const char* className) = 0;
  virtual int32_t GetOTIDForObjectID(int32_t objectID) = 0;
  virtual const char* GetOTSimpleName(int32_t typeID) = 0;
  virtual const char* GetOTFullName(int32_t typeID) = 0;
  virtual const char* GetOTAttributes(int32_t typeID) = 0;
  virtual bool IsKindOf(int32_t typeID, const char* className) = 0;
  virtual bool CanOTConnect(int32_t parentTypeID, int32_t childTypeID) = 0;
  virtual int32_t GetOTConnectionType(int32_t parentTypeID, int32_t childTypeID) = 0;

 protected:
  ~IIMGObjectTypes() = default;
};

// Each result is the id of the object made, -1 on failure; a parent of -1 is the scene, a
// before object of -1 appends. Nothing made before a failure is removed: cancelling the open
// transaction undoes a partial creation.
class IIMGEasyCreation {
 public:
  virtual int32_t CreateMediaLayer(const char* imageName, int32_t parentID, int32_t beforeID, double positionX,
                                   double positionY, double scaleX, double scaleY, double markIn) = 0;
  virtual int32_t CreateTextLayer(const char* text, int32_t fontID, int32_t lookID, int32_t parentID,
                                  int32_t beforeID, double positionX, double positionY) = 0;
  virtual int32_t CreateShapeLayer(int32_t shapeType, int32_t lookID, int32_t parentID, int32_t beforeID,
                                   double positionX, double positionY, double scaleX, double scaleY) = 0;
  virtual int32_t CreateMediaAndGeometry(const char* imageName, const char* geometryClass, int32_t parentID,
                                         double positionX, double positionY, double scaleX, double scaleY) = 0;
  virtual int32_t CreateLook(const char* name) = 0;
  virtual int32_t CreateDetail(const char* detailType, int32_t lookID, int32_t beforeID) = 0;
  // One font object serves every letter of equal settings: an equal font below the scene is
  // returned instead of a new one.
  virtual int32_t CreateFont(const char* fontFamily, int32_t pointsHeight, int32_t pointsWidth, bool isItalic,
                             bool isBold, bool isUnderline, bool isStrikeout, double kerning, double leading) = 0;
  virtual int32_t CreateGradientMediaLayer(int32_t parentID, int32_t beforeID, double positionX, double positionY,
                                           double scaleX, double scaleY) = 0;
  virtual int32_t CreateDropZone(int32_t dropZone, int32_t parentID, int32_t beforeID, double positionX,
                                 double positionY, double scaleX, double scaleY) = 0;

 protected:
  ~IIMGEasyCreation() = default;
};

}  // namespace REZAdapter
