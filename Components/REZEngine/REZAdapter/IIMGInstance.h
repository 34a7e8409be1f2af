// The interfaces of a title instance: the instance itself, transactions and notifications, scene
// editing, and the further interfaces served by the same object.
#pragma once

#include <cstdint>
#include <memory>

#include "Components/REZEngine/REZAdapter/IIMGEasyCreation.h"
#include "Components/REZEngine/REZAdapter/IIMGGeometry.h"
#include "Components/REZEngine/REZAdapter/IIMGMouseFeedback.h"
#include "Components/REZEngine/REZAdapter/IIMGObject.h"
#include "Components/REZEngine/REZAdapter/IIMGSceneBackground.h"
#include "Components/REZEngine/REZAdapter/IIMGSceneManipulate.h"
#include "Components/REZEngine/REZAdapter/IIMGSelection.h"
#include "Components/REZEngine/REZAdapter/Notification.h"

namespace Orsa {
class IInstance;
class IScene;
class ISample;
}  // namespace Orsa

namespace REZAdapter {

class IIMGTransactionManager {
 public:
  virtual bool BeginTransaction(bool recordState) = 0;
  virtual int32_t EndTransaction() = 0;
  virtual bool CancelTransaction() = 0;
  virtual bool UndoTransaction(int32_t transactionID) = 0;
  virtual bool RedoTransaction(int32_t transactionID) = 0;
  virtual const char* GetTransactionRecord(int32_t transactionID) = 0;
  virtual bool IsInTransaction() = 0;
  virtual void SetNotificationsEnabled(int32_t enabled) = 0;
  virtual int32_t AreNotificationsEnabled() = 0;
  virtual int32_t GetNotificationCount() = 0;
  virtual Notification GetNotification(int32_t index) = 0;
  virtual void ClearNotifications() = 0;

 protected:
  ~IIMGTransactionManager() = default;
};

class IIMGSceneEdit {
 public:
  virtual std::shared_ptr<IIMGObject> GetObjectByID(int32_t objectID) = 0;
  virtual std::shared_ptr<IIMGObject> GetObjectByRefID(int32_t refID) = 0;
  virtual double GetFPS() = 0;
  virtual double GetDuration() = 0;
  virtual double GetCurrentTime() = 0;
  virtual double SnapTimeToFrame(double time) = 0;
  virtual int32_t GetRenderObject() = 0;
  virtual int32_t GetSceneObjectID() = 0;
  virtual int32_t GetTemplateObject() = 0;
  virtual int32_t GetObjectByName(const char* name) = 0;
  virtual int32_t GetObjectByMedia(int32_t sourceRefID) = 0;
  virtual bool IsValidObjectID(int32_t objectID) = 0;
  virtual int32_t GetObjectIDFromRefID(int32_t refID) = 0;
  virtual int32_t GetRefIDFromObjectID(int32_t objectID) = 0;
  virtual int32_t GetObjectCount(const char* className) = 0;
  virtual int32_t GetObject(const char* className, int32_t index) = 0;
  virtual int32_t GetImageProvider(int32_t objectID) = 0;
  virtual bool WriteSceneToFile(const char* fileName, const char* description) = 0;
  virtual const char* WriteSceneToString(const char* description) = 0;
  virtual bool WriteObjectToFile(const char* fileName, int32_t objectID, int32_t unused, bool includeReferenced) = 0;
  virtual const char* WriteObjectToString(int32_t objectID, int32_t unused, bool includeReferenced) = 0;
  virtual const char* WriteObjectsToString(const int32_t* objectIDs, int32_t count, int32_t unused,
                                           bool includeReferenced) = 0;
  // False when the archive could not be read; an empty scene then stands in, and it is never
  // written back as if it were the archive's scene.
  virtual bool CreateNewScene() = 0;
  virtual bool CreateSceneFromFile(const char* fileName, bool postRead) = 0;
  virtual bool CreateSceneFromString(const char* text, bool postRead) = 0;
  virtual int32_t CreateObjectsFromFile(const char* fileName, int32_t parentID, const char* includeClasses,
                                        const char* excludeClasses, bool unused, const char* rootClass,
                                        bool defaultTime) = 0;
  virtual int32_t CreateObjectsFromString(const char* text, int32_t parentID, const char* includeClasses,
                                          const char* excludeClasses, bool newRefIDs, const char* rootClass,
                                          bool defaultTime, bool selectCreated) = 0;
  virtual bool SetDuration(int32_t timeMode, double duration) = 0;
  virtual void SetFPS(double fps) = 0;
  virtual void SetCurrentTime(double time) = 0;
  virtual bool ReservedSceneQuery(int32_t unused) = 0;
  virtual int32_t CreateObject(const char* className, int32_t parentID, int32_t beforeID, bool notify) = 0;
  virtual int32_t CreateObject(int32_t typeID, int32_t parentID, int32_t beforeID, bool notify) = 0;
  virtual bool DestroyObject(int32_t objectID, bool withChildren, bool notify, bool passOn, bool cleanupTitle) = 0;
  virtual int32_t DuplicateObject(int32_t objectID) = 0;
  virtual bool ReplaceObject(int32_t oldID, int32_t newID) = 0;
  virtual bool ConnectObjects(int32_t connectionType, int32_t parentID, int32_t childID, int32_t beforeID,
                              bool notify) = 0;
  virtual bool ConnectObjectsDefault(int32_t parentID, int32_t childID, int32_t beforeID, bool notify) = 0;
  virtual bool DisconnectObjects(int32_t connectionType, int32_t parentID, int32_t childID) = 0;
  virtual bool OrderObject(int32_t connectionType, int32_t childID, int32_t beforeID) = 0;
  virtual bool ReconnectObject(int32_t connectionType, int32_t childID, int32_t newParentID, int32_t beforeID) = 0;
  virtual bool ReconnectObjectAfter(int32_t connectionType, int32_t childID, int32_t newParentID,
                                    int32_t afterID) = 0;
  virtual int32_t GetMainParentConnectionType(int32_t objectID) = 0;
  virtual int32_t GetConnectionIndex(int32_t connectionType, int32_t parentID, int32_t childID) = 0;
  virtual int32_t GetParentDefault(int32_t objectID) = 0;
  virtual bool ReconnectImageProviders() = 0;
  virtual void SetRenderNaturalPosition(int32_t mode) = 0;
  virtual bool GetRenderNaturalPosition() = 0;
  virtual void SetObjectsVisible(int32_t objectID, bool visible) = 0;
  virtual void SetObjectsLocked(int32_t objectID, bool locked) = 0;
  virtual void ShowSafeAreas(bool show) = 0;
  virtual bool AreSafeAreasShown() = 0;
  virtual bool HaveResourceValuesChanged() = 0;
  virtual void SetResourceValuesChanged() = 0;
  virtual void HideOverlay() = 0;
  virtual void ShowOverlay() = 0;
  // Motions: ready-made Enter, Exit and Emphasis animations put on one layer. A flag text names
  // the kinds ("fMotionEnter", "fMotionExit", "fMotionEmphasis"), possibly several at once.
  virtual bool AddMotion(int32_t layerID, const char* fileName) = 0;
  virtual bool AddMotionString(int32_t layerID, const char* text, const char* motionName) = 0;
  virtual bool CanAddMotion(int32_t layerID, const char* fileName) = 0;
  virtual bool CanAddMotionString(int32_t layerID, const char* text) = 0;
  virtual bool DeleteMotion(int32_t layerID, const char* flags) = 0;
  virtual bool ChangeMotionDuration(int32_t layerID, const char* flags, double newDuration, double shift) = 0;
  virtual bool ChangeMotionDurationAbsolute(int32_t layerID, const char* flags, double newDuration,
                                            double startTime) = 0;
  virtual const char* GetEnterMotionName(int32_t layerID, int32_t unused) = 0;
  virtual const char* GetEmphasisMotionName(int32_t layerID, int32_t unused) = 0;
  virtual const char* GetExitMotionName(int32_t layerID, int32_t unused) = 0;

 protected:
  ~IIMGSceneEdit() = default;
};

// The titler's editing services: the title kept free of unused fonts, looks and images, the
// layer list for a layer panel, the current font and look of the selection, and fills.
class IIMGTitlerFunctions {
 public:
  virtual void CleanupTitle() = 0;
  virtual int32_t CalculateLayerList() = 0;
  virtual int32_t GetLayerCount() = 0;
  virtual int32_t GetLayerObjectID(int32_t index) = 0;
  virtual int32_t GetLayerDepth(int32_t index) = 0;
  virtual int32_t GetLayerParentIndex(int32_t index) = 0;
  virtual bool IsLayerFirstInLevel(int32_t index) = 0;
  virtual bool IsLayerLastInLevel(int32_t index) = 0;
  virtual int32_t CalculateCurrentFont() = 0;
  virtual int32_t GetCurrentFontID() = 0;
  // The family is copied with its terminating zero into at most familyCapacity bytes (cut
  // short when longer); a null buffer or a capacity of 0 receives nothing.
  virtual int32_t GetCurrentFontSettings(char* family, int32_t familyCapacity, int32_t* size, bool* bold,
                                         bool* italic, bool* underline) = 0;
  virtual bool HasMultipleFonts() = 0;
  virtual bool IsCurrentFontShared() = 0;
  virtual bool IsFontSizeMixed() = 0;
  virtual bool IsFontFamilyMixed() = 0;
  virtual bool IsFontBoldMixed() = 0;
  virtual bool IsFontItalicMixed() = 0;
  virtual bool IsFontUnderlineMixed() = 0;
  virtual bool DoesSelectionAcceptFonts() = 0;
  virtual bool DoesObjectAcceptFonts(int32_t objectID) = 0;
  virtual int32_t GetNextLargerFontSize(int32_t size) = 0;
  virtual int32_t GetNextSmallerFontSize(int32_t size) = 0;
  virtual int32_t GetMinimumFontSize() = 0;
  virtual int32_t GetMaximumFontSize() = 0;
  virtual void ApplyFontSettingsToSelected(const char* family, int32_t size, int32_t underline, int32_t italic,
                                           int32_t bold) = 0;
  virtual void ApplyFontToSelected(int32_t fontID, bool clearShared) = 0;
  virtual void ApplyFontToObject(int32_t objectID, int32_t fontID) = 0;
  virtual int32_t CalculateCurrentLook() = 0;
  virtual int32_t GetCurrentLookID() = 0;
  virtual bool HasMultipleLooks() = 0;
  virtual bool IsCurrentLookShared() = 0;
  virtual bool DoesSelectionAcceptLooks() = 0;
  virtual bool DoesObjectAcceptLooks(int32_t objectID) = 0;
  virtual void ApplyLookToSelected(const char* lookFile) = 0;
  virtual void ApplyLookStringToSelected(const char* lookText) = 0;
  virtual void ApplyLookToSelected(int32_t lookID, bool clearShared) = 0;
  virtual void ApplyLookToObject(int32_t objectID, int32_t lookID) = 0;
  // False when the look could not be written (or there is no such look).
  virtual bool SaveLook(int32_t lookID, const char* fileName) = 0;
  virtual bool ReconnectDetail(int32_t detailID, int32_t lookID, int32_t beforeDetailID) = 0;
  virtual bool DestroyTitlerObject(int32_t objectID) = 0;
  virtual int32_t DuplicateLook(int32_t lookID) = 0;
  virtual int32_t CreateDefaultLook() = 0;
  virtual int32_t GetCurrentLookObjectCount() = 0;
  virtual int32_t GetCurrentLookObject(int32_t index) = 0;
  virtual void ReplaceStringInTitle(const char* findText, const char* replaceText) = 0;
  virtual void ReplaceFillWithColor(int32_t detailID, double red, double green, double blue, double opacity) = 0;
  virtual int32_t ReplaceFillWithMedia(int32_t detailID, const char* path, int32_t fillMapping, double markIn) = 0;
  virtual int32_t ReplaceFillWithGradient(int32_t detailID, int32_t fillMapping) = 0;
  virtual double GetFillVideoMarkIn(int32_t objectID) = 0;
  virtual void SetFillVideoMarkIn(int32_t objectID, double markIn) = 0;
  virtual int32_t ApplyMediaToFaceDetail(int32_t objectID, const char* path, int32_t fillMapping, double markIn) = 0;

 protected:
  ~IIMGTitlerFunctions() = default;
};

// What InitializeRenderScene found and set; a failed call returns the record as far as it got.
struct RenderSceneInfo {
  bool ok = false;
  int32_t renderObjectID = -1;
  int32_t sceneObjectID = -1;
  bool stretch = false;
  double graphDuration = 0.0;  // before this call changed it
  double origLeadin = 0.0;
  double currLeadin = 0.0;
  double origLeadout = 0.0;
  double currLeadout = 0.0;
  double start = 0.0;
  double duration = 0.0;
  double end = 0.0;
};

// Ties the instance's scene to one render-engine scene and runs the render phases. The caller
// keeps the render-engine objects alive; the instance holds them only while its render object lives.
class IIMGProcessing {
 public:
  virtual RenderSceneInfo InitializeRenderScene(const std::shared_ptr<Orsa::IInstance>& instance,
                                                const std::shared_ptr<Orsa::IScene>& scene, int32_t width,
                                                int32_t height, double pixelAspect, double fps, double duration) = 0;
  // False when the instance has no render object.
  virtual bool SetOrsaSample(const std::shared_ptr<Orsa::ISample>& sample) = 0;
  virtual void DestroyRenderScene() = 0;
  // The three phases: false when there is no render object (what the phase said is not passed on).
  virtual bool ResourceBegin() = 0;
  virtual void SetRenderTime(double time) = 0;
  virtual bool Process() = 0;
  virtual bool ResourceEnd() = 0;
  // The scene's explicit image providers (its picture inputs), in object-id order. Texts stay
  // valid until the same operation is called again, by any instance.
  virtual int32_t GetExplicitImageCount() = 0;
  virtual const char* GetExplicitImage(int32_t index, double* start, double* end) = 0;
  virtual const char* GetExplicitImageSourceRefID(int32_t index) = 0;
  virtual int32_t GetExplicitImageDropZone(int32_t index) = 0;
  // The shape the image is shown in: the width over the height, in frame units (the whole frame
  // is 1 by 1), of the first picture in picture whose material shows it; 0 when none does.
  virtual double GetExplicitImageShape(int32_t index) = 0;

 protected:
  ~IIMGProcessing() = default;
};

class IIMGInstance {
 public:
  virtual bool Initialize(const char* instanceType, uint64_t context) = 0;
  virtual bool Shutdown() = 0;
  virtual bool SetREZMode(int32_t mode) = 0;
  virtual int32_t GetREZMode() = 0;
  virtual const char* PathToSystem(const char* path) = 0;
  virtual const char* SystemToPath(const char* path) = 0;
  virtual bool GetParmBool(int32_t objectID, const char* name) = 0;
  virtual void SetParmBool(int32_t objectID, const char* name, bool value) = 0;
  virtual int32_t GetParmLong(int32_t objectID, const char* name) = 0;
  virtual void SetParmLong(int32_t objectID, const char* name, int32_t value) = 0;
  virtual double GetParmDouble(int32_t objectID, const char* name) = 0;
  virtual void SetParmDouble(int32_t objectID, const char* name, double value) = 0;
  virtual const char* GetParmString(int32_t objectID, const char* name) = 0;
  virtual void SetParmString(int32_t objectID, const char* name, const char* value) = 0;
  virtual void SetParmBitValue(int32_t objectID, const char* name, const char* flag, bool set, bool recurse) = 0;
  virtual bool HasParmString(int32_t objectID, const char* name, const char* text) = 0;
  virtual int64_t GetParmInt64(int32_t objectID, const char* name) = 0;
  virtual void SetParmInt64(int32_t objectID, const char* name, int64_t value) = 0;
  virtual void SetNeedCalculateBounds() = 0;
  virtual std::shared_ptr<IIMGTransactionManager> GetTransactionManager() = 0;
  virtual std::shared_ptr<IIMGSceneEdit> GetSceneEdit() = 0;
  virtual std::shared_ptr<IIMGObjectTypes> GetObjectTypes() = 0;
  virtual std::shared_ptr<IIMGEasyCreation> GetEasyCreation() = 0;
  virtual std::shared_ptr<IIMGSceneManipulate> GetSceneManipulate() = 0;
  virtual std::shared_ptr<IIMGMouseFeedback> GetMouseFeedback() = 0;
  virtual std::shared_ptr<IIMGSelection> GetSelection() = 0;
  virtual std::shared_ptr<IIMGSceneBackground> GetSceneBackground() = 0;
  virtual std::shared_ptr<IIMGTitlerFunctions> GetTitlerFunctions() = 0;
  virtual std::shared_ptr<IIMGGeometry> GetGeometry() = 0;
  virtual std::shared_ptr<IIMGProcessing> GetProcessing() = 0;

 protected:
  ~IIMGInstance() = default;
};

// A new instance, not yet initialised; never empty.
std::shared_ptr<IIMGInstance> CreateREZInstance();

}  // namespace REZAdapter
