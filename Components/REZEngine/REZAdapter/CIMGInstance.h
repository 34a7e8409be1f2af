// One title instance: its own scene engine, served to the app through twelve interfaces.
#pragma once

#include <array>
#include <initializer_list>
#include <cstdint>
#include <initializer_list>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "Components/REZEngine/REZAdapter/IIMGInstance.h"
#include "Components/REZEngine/REZEngine/Connection.h"
#include "Components/REZEngine/REZEngine/Value.h"

namespace REZEngine {
// Gathers a title's scene, playback, selection, drag and titling operations in one class, so that
// its interfaces work on the same graph and the same fields. CreateREZInstance makes an instance
// and sets self_; Initialize must follow before objects can be reached, and Shutdown takes the
// graph away again. Callers name objects by number, with -1 for none, and FindObject turns a
// number into a live engine object. Returned C strings taken from NextStringBuffer last for ten
// further uses of the ring. Drags are declared as start, do, and then cancel or complete calls.
class GraphFactory;
class Object;
}  // namespace REZEngine

namespace REZRenderOrsa {
class RenderOrsa;
}  // namespace REZRenderOrsa

namespace REZAdapter {

// The interfaces are separate bases, so a pointer to one cannot be reinterpreted as another;
// InterfaceOf goes through this class to get the right address. Being final, the class has no
// further level whose destructor the deleter would have to find.
class CIMGInstance final : public IIMGInstance,
                     public IIMGTransactionManager,
                     public IIMGSceneEdit,
                     public IIMGObjectTypes,
                     public IIMGEasyCreation,
                     public IIMGSceneManipulate,
                     public IIMGMouseFeedback,
                     public IIMGSelection,
                     public IIMGSceneBackground,
                     public IIMGTitlerFunctions,
                     public IIMGGeometry,
                     public IIMGProcessing {
 public:
  // An instance made directly, without CreateREZInstance, has no self_, and its interface getters
  // return null.
  CIMGInstance();
  // Calls Shutdown itself, so an owner may simply let the instance go.
  ~CIMGInstance();
  // A copy would share the graph of the original, and its destructor would lower the live count
  // that its constructor had not raised.
  CIMGInstance(const CIMGInstance&) = delete;
  CIMGInstance& operator=(const CIMGInstance&) = delete;

  // Keeps a weak reference, so the instance does not hold itself alive.
  void SetSelf(const std::shared_ptr<IIMGInstance>& self) { self_ = self; }
  // Null before SetSelf and after the last owner has let go, so the result has to be tested.
  std::shared_ptr<IIMGInstance> GetSelf() const { return self_.lock(); }

  // IIMGInstance
  bool Initialize(const char* instanceType, uint64_t context) override;
  // May be called repeatedly. Initialize can start the instance again afterwards, also with
  // another type.
  bool Shutdown() override;
  // Changing the mode also changes the selection: 0 clears it and 1 reads it back from the scene.
  bool SetREZMode(int32_t mode) override;
  // 0 is also the answer when there is no graph, so it does not prove that a mode was set.
  int32_t GetREZMode() override;
  // The text belongs to the instance: copy it before ten more strings have been taken from the
  // ring, and do not free it.
  const char* PathToSystem(const char* path) override;
  const char* SystemToPath(const char* path) override;
  // False can mean a stored false or an unknown object.
  bool GetParmBool(int32_t objectID, const char* name) override;
  void SetParmBool(int32_t objectID, const char* name, bool value) override;
  // As with the other number reads, 0 can mean a stored zero or an unknown object.
  int32_t GetParmLong(int32_t objectID, const char* name) override;
  // Does not mark the outlines stale, even for a name such as PositionX; transforms need
  // SetParmDouble for that.
  void SetParmLong(int32_t objectID, const char* name, int32_t value) override;
  double GetParmDouble(int32_t objectID, const char* name) override;
  // Writing one of the twelve position, scale, rotation and pivot names marks the outlines stale.
  // They are not calculated here, so a reader that needs new outlines calls
  // CalculateGeometryBounds first.
  void SetParmDouble(int32_t objectID, const char* name, double value) override;
  // Gives an empty string for an unknown object, not null, so the result can go straight into a
  // std::string. It is overwritten after ten further uses of the ring.
  const char* GetParmString(int32_t objectID, const char* name) override;
  // A null value is stored as an empty text.
  void SetParmString(int32_t objectID, const char* name, const char* value) override;
  // With set true the flag is added to the text, with false its occurrences are cut out. With
  // recurse the same change goes down through the parent-to-child connections, and each object's
  // write is journaled on its own.
  void SetParmBitValue(int32_t objectID, const char* name, const char* flag, bool set, bool recurse) override;
  // Looks for a piece of text, not for a whole name between bars, so a short flag name also
  // matches inside a longer one.
  bool HasParmString(int32_t objectID, const char* name, const char* text) override;
  int64_t GetParmInt64(int32_t objectID, const char* name) override;
  void SetParmInt64(int32_t objectID, const char* name, int64_t value) override;
  // Cheap to call after many changes, since it sets a mark on the graph and leaves the calculation
  // for later.
  void SetNeedCalculateBounds() override;
  // This and the following getters return a shared pointer that counts as an owner of the
  // instance. A kept interface thus delays the destructor and its Shutdown.
  std::shared_ptr<IIMGTransactionManager> GetTransactionManager() override;
  std::shared_ptr<IIMGSceneEdit> GetSceneEdit() override;
  std::shared_ptr<IIMGObjectTypes> GetObjectTypes() override;
  std::shared_ptr<IIMGEasyCreation> GetEasyCreation() override;
  std::shared_ptr<IIMGSceneManipulate> GetSceneManipulate() override;
  std::shared_ptr<IIMGMouseFeedback> GetMouseFeedback() override;
  std::shared_ptr<IIMGSelection> GetSelection() override;
  std::shared_ptr<IIMGSceneBackground> GetSceneBackground() override;
  std::shared_ptr<IIMGTitlerFunctions> GetTitlerFunctions() override;
  std::shared_ptr<IIMGGeometry> GetGeometry() override;
  std::shared_ptr<IIMGProcessing> GetProcessing() override;

  // IIMGTransactionManager
  bool BeginTransaction(bool recordState) override;
  int32_t EndTransaction() override;
  bool CancelTransaction() override;
  bool UndoTransaction(int32_t transactionID) override;
  bool RedoTransaction(int32_t transactionID) override;
  const char* GetTransactionRecord(int32_t transactionID) override;
  bool IsInTransaction() override;
  void SetNotificationsEnabled(int32_t enabled) override;
  int32_t AreNotificationsEnabled() override;
  int32_t GetNotificationCount() override;
  Notification GetNotification(int32_t index) override;
  void ClearNotifications() override;

  // IIMGSceneEdit
  std::shared_ptr<IIMGObject> GetObjectByID(int32_t objectID) override;
  std::shared_ptr<IIMGObject> GetObjectByRefID(int32_t refID) override;
  double GetFPS() override;
  double GetDuration() override;
  double GetCurrentTime() override;
  double SnapTimeToFrame(double time) override;
  int32_t GetRenderObject() override;
  // Reads the field without taking the lock; -1 means there is no scene.
  int32_t GetSceneObjectID() override { return sceneObjectID_; }
  int32_t GetTemplateObject() override;
  int32_t GetObjectByName(const char* name) override;
  int32_t GetObjectByMedia(int32_t sourceRefID) override;
  bool IsValidObjectID(int32_t objectID) override;
  int32_t GetObjectIDFromRefID(int32_t refID) override;
  int32_t GetRefIDFromObjectID(int32_t objectID) override;
  int32_t GetObjectCount(const char* className) override;
  int32_t GetObject(const char* className, int32_t index) override;
  int32_t GetImageProvider(int32_t objectID) override;
  bool WriteSceneToFile(const char* fileName, const char* description) override;
  const char* WriteSceneToString(const char* description) override;
  bool WriteObjectToFile(const char* fileName, int32_t objectID, int32_t unused, bool includeReferenced) override;
  const char* WriteObjectToString(int32_t objectID, int32_t unused, bool includeReferenced) override;
  const char* WriteObjectsToString(const int32_t* objectIDs, int32_t count, int32_t unused,
                                   bool includeReferenced) override;
  const char* WriteStateToString(const char* description);
  void ReadStateFromString(const char* text);
  bool CreateNewScene() override;
  bool CreateSceneFromFile(const char* fileName, bool postRead) override;
  bool CreateSceneFromString(const char* text, bool postRead) override;
  int32_t CreateObjectsFromFile(const char* fileName, int32_t parentID, const char* includeClasses,
                                const char* excludeClasses, bool unused, const char* rootClass,
                                bool defaultTime) override;
  int32_t CreateObjectsFromString(const char* text, int32_t parentID, const char* includeClasses,
                                  const char* excludeClasses, bool newRefIDs, const char* rootClass, bool defaultTime,
                                  bool selectCreated) override;
  bool SetDuration(int32_t timeMode, double duration) override;
  void SetFPS(double fps) override;
  void SetCurrentTime(double time) override;
  // Answers false whatever the argument; it is here because the interface requires it.
  bool ReservedSceneQuery(int32_t) override { return false; }
  int32_t CreateObject(const char* className, int32_t parentID, int32_t beforeID, bool notify) override;
  int32_t CreateObject(int32_t typeID, int32_t parentID, int32_t beforeID, bool notify) override;
  bool DestroyObject(int32_t objectID, bool withChildren, bool notify, bool passOn, bool cleanupTitle) override;
  int32_t DuplicateObject(int32_t objectID) override;
  bool ReplaceObject(int32_t oldID, int32_t newID) override;
  bool ConnectObjects(int32_t connectionType, int32_t parentID, int32_t childID, int32_t beforeID,
                      bool notify) override;
  bool ConnectObjectsDefault(int32_t parentID, int32_t childID, int32_t beforeID, bool notify) override;
  bool DisconnectObjects(int32_t connectionType, int32_t parentID, int32_t childID) override;
  bool OrderObject(int32_t connectionType, int32_t childID, int32_t beforeID) override;
  bool ReconnectObject(int32_t connectionType, int32_t childID, int32_t newParentID, int32_t beforeID) override;
  bool ReconnectObjectAfter(int32_t connectionType, int32_t childID, int32_t newParentID, int32_t afterID) override;
  int32_t GetMainParentConnectionType(int32_t objectID) override;
  int32_t GetConnectionIndex(int32_t connectionType, int32_t parentID, int32_t childID) override;
  int32_t GetParentDefault(int32_t objectID) override;
  bool ReconnectImageProviders() override;
  void SetRenderNaturalPosition(int32_t mode) override;
  bool GetRenderNaturalPosition() override;
  void SetObjectsVisible(int32_t objectID, bool visible) override;
  void SetObjectsLocked(int32_t objectID, bool locked) override;
  void ShowSafeAreas(bool show) override;
  bool AreSafeAreasShown() override;
  bool HaveResourceValuesChanged() override;
  void SetResourceValuesChanged() override;
  void HideOverlay() override;
  void ShowOverlay() override;

  // IIMGProcessing
  RenderSceneInfo InitializeRenderScene(const std::shared_ptr<Orsa::IInstance>& instance,
                                        const std::shared_ptr<Orsa::IScene>& scene, int32_t width, int32_t height,
                                        double pixelAspect, double fps, double duration) override;
  bool SetOrsaSample(const std::shared_ptr<Orsa::ISample>& sample) override;
  void DestroyRenderScene() override;
  bool ResourceBegin() override;
  void SetRenderTime(double time) override;
  bool Process() override;
  bool ResourceEnd() override;
  int32_t GetExplicitImageCount() override;
  const char* GetExplicitImage(int32_t index, double* start, double* end) override;
  const char* GetExplicitImageSourceRefID(int32_t index) override;
  int32_t GetExplicitImageDropZone(int32_t index) override;
  double GetExplicitImageShape(int32_t index) override;
  // The id of the render object, -1 when there is none.
  int32_t GetRenderObjectID() const { return renderObjectID_; }


  // IIMGSelection
  bool ClearAllSelections() override;
  // Returns false for -1, and otherwise true even for an id without an object. Callers that must
  // not list an id twice check FindSelectionIndex first.
  bool SelectObject(int32_t objectID, bool isSelected) override;
  bool ToggleObject(int32_t objectID) override;
  bool SelectHandle(int32_t objectID, bool isSelected, int32_t handle) override;
  bool SelectInput(int32_t objectID, bool isSelected, int32_t inputStart, int32_t inputCount) override;
  // Reads the list's length without the lock.
  int32_t GetSelectedObjectCount() override { return static_cast<int32_t>(selection_.size()); }
  int32_t GetSelectedObject(int32_t index) override;
  bool IsObjectSelected(int32_t objectID) override;
  int32_t GetSelectedHandleObject() override;
  int32_t GetSelectedHandle() override;
  int32_t GetSelectedInputObject() override;
  int32_t GetSelectedInputStart() override;
  int32_t GetSelectedInputCount() override;
  // Replaces the current selection without deselection notices. SetREZMode calls it on entering
  // mode 1, after the new mode is set.
  void RestoreSelectionsFromScene() override;
  void SetSelectMode(int32_t objectID, int32_t bits) override;
  int32_t GetSelectMode(int32_t objectID) override;
  // IIMGSceneEdit: motions (CIMGInstanceMotions.cpp)
  bool AddMotion(int32_t layerID, const char* fileName) override;
  bool AddMotionString(int32_t layerID, const char* text, const char* motionName) override;
  bool CanAddMotion(int32_t layerID, const char* fileName) override;
  bool CanAddMotionString(int32_t layerID, const char* text) override;
  bool DeleteMotion(int32_t layerID, const char* flags) override;
  bool ChangeMotionDuration(int32_t layerID, const char* flags, double newDuration, double shift) override;
  bool ChangeMotionDurationAbsolute(int32_t layerID, const char* flags, double newDuration,
                                    double startTime) override;
  const char* GetEnterMotionName(int32_t layerID, int32_t unused) override;
  const char* GetEmphasisMotionName(int32_t layerID, int32_t unused) override;
  const char* GetExitMotionName(int32_t layerID, int32_t unused) override;

  // IIMGObjectTypes and IIMGEasyCreation (CIMGInstanceCreation.cpp)
  int32_t GetOTCount() override;
  int32_t GetOTID(int32_t index) override;
  int32_t GetOTIDByClassName(const char* className) override;
  int32_t GetOTIDForObjectID(int32_t objectID) override;
  const char* GetOTSimpleName(int32_t typeID) override;
  const char* GetOTFullName(int32_t typeID) override;
  const char* GetOTAttributes(int32_t typeID) override;
  bool IsKindOf(int32_t typeID, const char* className) override;
  bool CanOTConnect(int32_t parentTypeID, int32_t childTypeID) override;
  int32_t GetOTConnectionType(int32_t parentTypeID, int32_t childTypeID) override;
  int32_t CreateMediaLayer(const char* imageName, int32_t parentID, int32_t beforeID, double positionX,
                           double positionY, double scaleX, double scaleY, double markIn) override;
  int32_t CreateTextLayer(const char* text, int32_t fontID, int32_t lookID, int32_t parentID, int32_t beforeID,
                          double positionX, double positionY) override;
  int32_t CreateShapeLayer(int32_t shapeType, int32_t lookID, int32_t parentID, int32_t beforeID, double positionX,
                           double positionY, double scaleX, double scaleY) override;
  int32_t CreateMediaAndGeometry(const char* imageName, const char* geometryClass, int32_t parentID,
                                 double positionX, double positionY, double scaleX, double scaleY) override;
  int32_t CreateLook(const char* name) override;
  int32_t CreateDetail(const char* detailType, int32_t lookID, int32_t beforeID) override;
  int32_t CreateFont(const char* fontFamily, int32_t pointsHeight, int32_t pointsWidth, bool isItalic, bool isBold,
                     bool isUnderline, bool isStrikeout, double kerning, double leading) override;
  int32_t CreateGradientMediaLayer(int32_t parentID, int32_t beforeID, double positionX, double positionY,
                                   double scaleX, double scaleY) override;
  int32_t CreateDropZone(int32_t dropZone, int32_t parentID, int32_t beforeID, double positionX, double positionY,
                         double scaleX, double scaleY) override;
  // A look named "Default" with one face detail named "Face"; -1 when the look was not made.
  // One of the titler functions; the creators use it for layers made without a look.
  int32_t CreateDefaultLook() override;

  // IIMGTitlerFunctions: clean-up and layer list (CIMGTitler.cpp)
  struct LayerItem {
    // -1 is no object, as with the other ids of this class.
    int32_t objectID = -1;
    int32_t depth = 0;
    // Starts at -1, which is no valid index into a vector.
    int32_t parentIndex = -1;
    bool isFirst = false;
    bool isLast = false;
  };
  void CleanupTitle() override;
  int32_t CalculateLayerList() override;
  int32_t GetLayerCount() override;
  int32_t GetLayerObjectID(int32_t index) override;
  int32_t GetLayerDepth(int32_t index) override;
  int32_t GetLayerParentIndex(int32_t index) override;
  bool IsLayerFirstInLevel(int32_t index) override;
  bool IsLayerLastInLevel(int32_t index) override;
  bool ReconnectDetail(int32_t detailID, int32_t lookID, int32_t beforeDetailID) override;
  bool DestroyTitlerObject(int32_t objectID) override;
  void ReplaceStringInTitle(const char* findText, const char* replaceText) override;

  // IIMGTitlerFunctions: fonts (CIMGTitlerFonts.cpp)
  int32_t CalculateCurrentFont() override;
  int32_t GetCurrentFontID() override;
  int32_t GetCurrentFontSettings(char* family, int32_t familyCapacity, int32_t* size, bool* bold, bool* italic,
                                 bool* underline) override;
  bool HasMultipleFonts() override;
  bool IsCurrentFontShared() override;
  bool IsFontSizeMixed() override;
  bool IsFontFamilyMixed() override;
  bool IsFontBoldMixed() override;
  bool IsFontItalicMixed() override;
  bool IsFontUnderlineMixed() override;
  bool DoesSelectionAcceptFonts() override;
  bool DoesObjectAcceptFonts(int32_t objectID) override;
  int32_t GetNextLargerFontSize(int32_t size) override;
  int32_t GetNextSmallerFontSize(int32_t size) override;
  // The lower end of the font sizes offered; with the maximum of 360 it encloses the default of 72
  // in FontAttributes.
  int32_t GetMinimumFontSize() override { return 1; }
  int32_t GetMaximumFontSize() override { return 360; }
  void ApplyFontSettingsToSelected(const char* family, int32_t size, int32_t underline, int32_t italic,
                                   int32_t bold) override;
  void ApplyFontToSelected(int32_t fontID, bool clearShared) override;
  void ApplyFontToObject(int32_t objectID, int32_t fontID) override;

  // IIMGTitlerFunctions: looks and fills (CIMGTitlerLooks.cpp)
  int32_t CalculateCurrentLook() override;
  int32_t GetCurrentLookID() override;
  bool HasMultipleLooks() override;
  bool IsCurrentLookShared() override;
  bool DoesSelectionAcceptLooks() override;
  bool DoesObjectAcceptLooks(int32_t objectID) override;
  void ApplyLookToSelected(const char* lookFile) override;
  void ApplyLookStringToSelected(const char* lookText) override;
  // The overloads differ in the first argument: this one takes the id of a look in the scene, the
  // other a text.
  void ApplyLookToSelected(int32_t lookID, bool clearShared) override;
  void ApplyLookToObject(int32_t objectID, int32_t lookID) override;
  bool SaveLook(int32_t lookID, const char* fileName) override;
  int32_t DuplicateLook(int32_t lookID) override;
  int32_t GetCurrentLookObjectCount() override;
  int32_t GetCurrentLookObject(int32_t index) override;
  void ReplaceFillWithColor(int32_t detailID, double red, double green, double blue, double opacity) override;
  int32_t ReplaceFillWithMedia(int32_t detailID, const char* path, int32_t fillMapping, double markIn) override;
  int32_t ReplaceFillWithGradient(int32_t detailID, int32_t fillMapping) override;
  double GetFillVideoMarkIn(int32_t objectID) override;
  void SetFillVideoMarkIn(int32_t objectID, double markIn) override;
  int32_t ApplyMediaToFaceDetail(int32_t objectID, const char* path, int32_t fillMapping, double markIn) override;
  bool CalculateLookForObject(int32_t objectID);
  void ApplyImageToFaceDetail(int32_t objectID, int32_t providerID, int32_t fillMapping);

  // IIMGSceneBackground (CIMGInstanceBackground.cpp)
  bool IsVisible() override;
  bool SetVisible(bool visible) override;
  int32_t GetBackgroundType() override;
  bool GetBackgroundColor(double* red, double* green, double* blue, double* opacity) override;
  int32_t GetBackgroundGeometryID() override;
  int32_t GetBackgroundImageID() override;
  double GetBackgroundVideoMarkIn() override;
  void SetBackgroundVideoMarkIn(double markIn) override;
  void RemoveBackground() override;
  int32_t ReplaceWithColor(double red, double green, double blue, double opacity) override;
  int32_t ReplaceWithMedia(const char* file, double markIn) override;
  int32_t ReplaceWithGradient() override;
  double GetOpacity() override;
  void SetOpacity(double opacity) override;
  bool CanAddLumaKeyer() override;
  bool HasLumaKeyer() override;
  void AddLumaKeyer() override;
  void DeleteLumaKeyer() override;
  bool CanSetFitMode() override;
  void SetFitMode(int32_t mode) override;
  int32_t GetFitMode() override;

  // The selection core the scene operations keep current.
  int32_t FindSelectionIndex(int32_t objectID);
  // After the text layer moved its cursor or selection: the input range follows when the layer
  // is the input object.
  void UpdateInputSelection(int32_t objectID, int32_t start, int32_t count);

  // IIMGSceneManipulate
  bool CanSendBackward(int32_t objectID) override;
  bool SendBackward(int32_t objectID) override;
  bool SendToBack(int32_t objectID) override;
  bool CanBringForward(int32_t objectID) override;
  bool BringForward(int32_t objectID) override;
  bool BringToFront(int32_t objectID) override;
  int32_t GroupObjects(int32_t count, const int32_t* objectIDs, bool select) override;
  int32_t GetGroupCount(int32_t groupID) override;
  int32_t GetGroupObject(int32_t groupID, int32_t index) override;
  bool UngroupObjects(int32_t groupID, bool select) override;
  bool HasPendingGroup() override;
  int32_t GroupPending(bool select) override;

  // IIMGMouseFeedback
  struct FeedbackItem {
    // -1 until an object has been found, so an untouched item names none.
    int32_t objectID = -1;
    int32_t handle = 0;
    // Starts at -1, unlike inputStart_ of the selection, so it differs from a cursor before the
    // first letter, which is 0.
    int32_t inputStart = -1;
    int32_t inputCount = 0;
  };
  int32_t GetLastHitObject(double x, double y) override;
  REZEngine::FeedbackResult MouseFeedback(double x, double y) override;
  REZEngine::FeedbackResult MouseFeedback(double x, double y, double width, double height) override;
  int32_t GetCount() override;
  int32_t GetObject(int32_t index) override;
  int32_t GetHandle(int32_t index) override;
  int32_t GetInputStart(int32_t index) override;
  int32_t GetInputCount(int32_t index) override;
  // Answers -1 in any state, as if there were nothing to find.
  int32_t ReservedFeedbackQuery() override { return -1; }
  // An empty body: the interface declares the operation, and a concrete class has to define it.
  void ReservedFeedbackOperation1() override {}
  void ReservedFeedbackOperation2() override {}

  // IIMGGeometry: outlines and queries.
  bool CalculateGeometryBounds() override;
  int32_t GetGeometryCount() override;
  int32_t GetGeometryObject(int32_t index) override;
  bool IsGeometryNull(int32_t objectID) override;
  // The arrangement methods read these points as fractions of the frame, with 0.5 as its center. y
  // grows downward, against PositionY, so a shift taken from these points is subtracted from
  // PositionY. Call CalculateGeometryBounds first when objects have changed.
  REZEngine::Bounds GetGeometryBounds(int32_t objectID) override;
  int32_t GetGeomtryItemCount(int32_t objectID) override;
  REZEngine::Bounds GetGeomtryItemBounds(int32_t objectID, int32_t index) override;
  bool IsPointInBounds(const REZEngine::Bounds& bounds, float x, float y) override;
  bool DoBoundsIntersect(const REZEngine::Bounds& a, const REZEngine::Bounds& b) override;
  int32_t GetPointHandle(const REZEngine::Bounds& bounds, float x, float y) override;
  bool SetGeometryResolution(int32_t width, int32_t height, double pixelAspect, double fps) override;

  // IIMGGeometry: handle drags.
  struct GeoData {
    // -1 until the item is tied to an object.
    int32_t objectID = -1;
    std::vector<double> values;
    bool lockAspect = false;
    double aspect = 0;
  };
  bool StartGeometryAdjustments(int32_t count, const int32_t* ids, int32_t handle, bool keepAspect, double x,
                                double y) override;
  bool DoGeometryAdjustments(double x, double y) override;
  bool CancelGeometryAdjustments() override;
  int32_t CompleteGeometryAdjustments(bool doTransaction) override;
  bool StartGeometryMove(int32_t count, const int32_t* ids, int32_t axes, double x, double y) override;
  REZEngine::Bounds DoGeometryMove(double x, double y) override;
  REZEngine::Bounds CancelGeometryMove() override;
  int32_t CompleteGeometryMove(bool doTransaction, double x, double y) override;
  bool StartGeometryResize(int32_t count, const int32_t* ids, int32_t handle, int32_t axes, bool keepAspect, double x,
                           double y) override;
  REZEngine::Bounds DoGeometryResize(double x, double y) override;
  REZEngine::Bounds CancelGeometryResize() override;
  int32_t CompleteGeometryResize(bool doTransaction, double x, double y) override;
  bool StartGeometryRotate(int32_t count, const int32_t* ids, int32_t axes, double x, double y) override;
  REZEngine::Bounds DoGeometryRotate(double x, double y) override;
  REZEngine::Bounds CancelGeometryRotate() override;
  int32_t CompleteGeometryRotate(bool doTransaction, double x, double y) override;
  bool StartGeometryPivot(int32_t count, const int32_t* ids, int32_t axes, double x, double y) override;
  REZEngine::Bounds DoGeometryPivot(double x, double y) override;
  REZEngine::Bounds CancelGeometryPivot() override;
  int32_t CompleteGeometryPivot(bool doTransaction, double x, double y) override;

  // IIMGGeometry: arrangement.
  bool AlignGeometryObjects(int32_t count, const int32_t* ids, int32_t alignment) override;
  // The positions keep a margin of a tenth of the frame: the outer edges of the block land at 0.1
  // or 0.9. The numbers form a ring around 11, the center: 3 bottom left, 4 bottom middle, 6 right
  // middle, 7 top right, 8 top middle, 9 top left, 10 left middle.
  bool PositionGeometryObjects(int32_t count, const int32_t* ids, int32_t position) override;
  // Needs three ids or more and a list that is not null; otherwise it returns false. It evens out
  // the distances between centers, not the gaps between edges.
  bool SpaceGeometryObjects(int32_t count, const int32_t* ids, int32_t direction) override;
  // Sets the rotations of a turned object to 0 for good, even if the object is then passed over
  // because its outline remains turned.
  bool FullScreenGeometryObjects(int32_t count, const int32_t* ids) override;

  // For the other parts of the adapter.
  REZEngine::GraphFactory* GetGraphFactory() const { return graphFactory_.get(); }
  // Takes no lock itself. Hold APILock from this call until the slot is filled, as the methods of
  // CIMGInstance.cpp do, or another thread may move the index at the same time.
  std::string& NextStringBuffer();
  // Has to run after the graph has its new mode, because it asks GetREZMode.
  void UpdateBoundsForMode();
  // -1 when there is no scene, no root, or only an overlay background.
  int32_t GetBackgroundObjectID();
  // Accepts any number; outside 0 to 4 the name for 0 is returned.
  const char* FillMappingName(int32_t value);
  // Unused ids are passed as -1 and an unused parameter as an empty text, as SelectObject does.
  void AddNotification(int32_t type, int32_t objectID1, int32_t objectID2, int32_t objectID3, const char* parameter);
  // The live engine object of an id, or none.
  std::shared_ptr<REZEngine::Object> FindObject(int32_t objectID) const;
  // Whether the current scene stands in for an archive that could not be read.
  bool IsSceneReadFailed() const { return sceneReadFailed_; }

  // Counts for the whole process and not for one title, which is why it is static.
  static int32_t GetLiveInstanceCount();

 private:
  int32_t MakeFillImage(const char* className, const char* path, double markIn);
  void AddLayerItem(int32_t objectID, int32_t depth, int32_t parentIndex, bool isFirst, bool isLast);
  // Fonts: the attributes of a font (the defaults for -1) compared with the reference.
  struct FontAttributes {
    std::string family = "ArialMT";
    int32_t size = 72;
    bool bold = false;
    bool italic = false;
    bool underline = false;
  };
  FontAttributes ReadFontAttributes(int32_t fontID);
  void CompareFont(int32_t fontID, const FontAttributes& reference);
  bool AllFontAttributesMixed() const;
  template <class Reader>
  bool ReplaceScene(const char* operation, Reader&& read);
  int32_t CreateSceneObject();
  template <class Reader>
  int32_t ReadObjects(const char* operation, int32_t parentID, bool selectCreated, Reader&& read);
  const char* WriteRootToString(const char* operation, const std::shared_ptr<REZEngine::Object>& root,
                                bool includeReferenced, const std::string& description);
  std::shared_ptr<REZEngine::Connection> FirstChildConnection(const std::shared_ptr<REZEngine::Object>& object,
                                                              int32_t type) const;
  int32_t FirstChildOf(const std::shared_ptr<REZEngine::Object>& object, int32_t type) const;
  std::shared_ptr<REZEngine::Object> FirstOfClass(const char* className) const;
  // The body stands in CIMGInstance.cpp, so the template can be used only there unless it is
  // instantiated explicitly. T is given at the call, and convert must return exactly that type.
  template <class T>
  T ReadParm(int32_t objectID, const char* name, T neutral, T (*convert)(const REZEngine::Value&));
  // Sets no stale mark on the outlines; SetParmBool and SetParmDouble do that after it returns. A
  // new setter for values that shape an outline must do the same.
  void WriteParm(int32_t objectID, const char* name, const REZEngine::Value& value);
  void SetOverlayVisible(bool visible);
  // The live render object under renderObjectID_, or none.
  std::shared_ptr<REZRenderOrsa::RenderOrsa> FindRenderObject() const;
  // Drags: the values of a kind's layout saved at the start, and written back by a cancel.
  void StartDrag(int32_t count, const int32_t* ids, int32_t axes, double x, double y,
                 std::initializer_list<const char*> names);
  void RestoreDrag(std::initializer_list<const char*> names);
  REZEngine::Bounds FirstDragBounds();
  template <class Do>
  int32_t CompleteDrag(bool doTransaction, Do&& apply);
  // Fonts and looks: whether the selection, or an object or its group's members, take the style.
  bool SelectionAccepts(bool (CIMGInstance::*accepts)(int32_t));
  bool ObjectOrMembersAccept(int32_t objectID, bool (CIMGInstance::*accepts)(int32_t),
                             bool (*takesStyle)(IIMGObject&));
  // Stacking: the layer's connection type, parent, index among its siblings and their count.
  struct Place {
    // The three -1 values together with a count of 0 describe an object without a place among
    // siblings.
    int32_t type = -1;
    int32_t parentID = -1;
    int32_t index = -1;
    int32_t count = 0;
  };
  Place PlaceOf(int32_t objectID);
  int32_t SiblingAt(const Place& place, int32_t index);
  // The letter zones of a hit object: the first cursor position hit and the letters covered.
  void FindLetterPosition(int32_t objectID, bool isText, bool pointTest, const REZEngine::Bounds& query, float x,
                          float y, FeedbackItem& item);
  // Object types, motions and backgrounds: shared steps.
  template <class Read>
  const char* TypeText(const char* operation, int32_t typeID, Read&& read);
  bool AddMotionInternal(int32_t layerID, int32_t motionID, const std::string& motionName);
  bool CanAddMotionRoot(int32_t layerID, int32_t motionID);
  // The first background object of the kinds in id order, leaving out the objects of that name.
  int32_t FirstBackgroundOfKinds(std::initializer_list<const char*> kinds, const char* exceptName = nullptr);
  template <class Build>
  int32_t ReplaceBackground(const char* operation, const char* parameter, Build&& build);

  // Weak, because a shared pointer to itself would keep the count above zero and the destructor
  // would not run.
  std::weak_ptr<IIMGInstance> self_;
  // Set by the Initialize call that starts the instance and compared with two known names to
  // decide whether there will be a graph.
  std::string instanceType_;
  // Kept as it was given to the Initialize call that took effect.
  uint64_t instanceContext_ = 0;
  // True between Initialize and Shutdown. It says nothing about a graph, which exists for certain
  // types only, so code that needs one tests graphFactory_.
  bool initialized_ = false;
  int32_t dwCQID_ = 0;
  // Null before Initialize, after Shutdown and for types without a graph; test it before use.
  // FindObject returning an object implies that it is set.
  std::shared_ptr<REZEngine::GraphFactory> graphFactory_;
  // -1 without a scene; UpdateBoundsForMode and GetBackgroundObjectID then do nothing or return
  // -1.
  int32_t sceneObjectID_ = -1;
  bool inTransaction_ = false;
  std::vector<std::string> transactionRecords_;
  int32_t notificationsEnabled_ = 0;
  std::vector<Notification> notifications_;
  std::vector<int32_t> pendingGroup_;
  // Ids in the order of selecting, possibly with repeats. Should match the smTransform flag in the
  // objects' SelectMode, so change it through SelectObject rather than directly.
  std::list<int32_t> selection_;
  // The object whose handle is selected, -1 for none. It is held apart from selection_, which is
  // why ClearAllSelections treats it separately.
  int32_t handleObjectID_ = -1;
  // Has a meaning only while handleObjectID_ is not -1, and goes back to 0 together with it.
  int32_t handle_ = 0;
  // The object with the text cursor, -1 for none. If several objects carry smInput when the scene
  // is read, the last one with a bare cursor overwrites the earlier ones.
  int32_t inputObjectID_ = -1;
  // Read from CurrentSelectStart when the selection is restored; used together with inputCount_.
  int32_t inputStart_ = 0;
  // Below 1 there is a cursor without selected letters. Restoring keeps such a value as it is and
  // sends no notification.
  int32_t inputCount_ = 0;
  // A fixed array, so the slots do not move. A pointer into one ends when that slot is filled
  // again, because the new text may need other memory.
  std::array<std::string, 10> stringBuffers_;
  // Stays within 0 to 9. The wrap in NextStringBuffer is written as the number 9, so it must
  // change with the size of the array.
  int32_t nextStringBuffer_ = 0;
  // Shutdown sets it back to -1, since the object it named is destroyed with the graph.
  int32_t renderObjectID_ = -1;
  bool sceneReadFailed_ = false;
  std::vector<FeedbackItem> feedback_;
  std::vector<GeoData> geoData_;
  double adjustStartX_ = 0, adjustStartY_ = 0;
  double adjustLastX_ = 0, adjustLastY_ = 0;
  bool adjustKeepAspect_ = true;
  uint8_t adjustAxes_ = 4;
  int32_t adjustHandle_ = 0;
  double frameAspect_ = 0;
  std::vector<LayerItem> layerItems_;
  // -1 stands for no font, for which FontAttributes supplies the defaults.
  int32_t currentFontID_ = -1;
  bool currentFontShared_ = false;
  bool multipleFonts_ = false;
  bool fontSizeMixed_ = false;
  bool fontFamilyMixed_ = false;
  bool fontBoldMixed_ = false;
  bool fontItalicMixed_ = false;
  bool fontUnderlineMixed_ = false;
  // -1 stands for no look.
  int32_t currentLookID_ = -1;
  bool currentLookShared_ = false;
  bool multipleLooks_ = false;
  std::vector<int32_t> currentLookObjects_;
};

}  // namespace REZAdapter
