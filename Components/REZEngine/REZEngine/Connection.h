// A typed parent-to-child edge of a title scene graph. A connection keeps both its objects
// alive and they keep it, so only the graph factory's explicit destruction releases them.
#pragma once

#include <cstdint>
#include <memory>

namespace REZEngine {

class Object;

// Each name reads as the parent kind, "To", and the child kind.
enum ConnectionType : int32_t {
  ctRenderToScene = 0,
  ctSceneToImage = 1,
  ctSceneToTemplate = 2,
  ctSceneToCamera = 3,
  ctSceneToLight = 4,
  ctObjectToMaterial = 5,
  ctObjectToBehavior = 6,
  ctSceneToRoot = 7,
  ctParentToChild = 8,
  ctMaterialToShader = 9,
  ctSceneToLook = 10,
  ctLookToDetail = 11,
  ctSceneToFont = 12,
  ctSceneToTitleMotion = 13,
  ctSceneToOverlay = 14,
  ctSceneToFilter = 15,
  ctObjectToFilter = 16,
  ctMaterialToFilter = 17,
  ctObjectToLight = 18,
  ctSceneToReference = 19,
  ctMAX = 20,  // the number of types; as a lookup answer: no connection allowed
};

inline bool IsConnectionType(int32_t type) { return type >= 0 && type < ctMAX; }

class Connection {
 public:
  Connection(int32_t connectionID, ConnectionType type, const std::shared_ptr<Object>& parent,
             const std::shared_ptr<Object>& child);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  int32_t GetConnectionID() const { return connectionID_; }
  ConnectionType GetType() const { return type_; }
  const std::shared_ptr<Object>& GetParent() const { return parent_; }
  const std::shared_ptr<Object>& GetChild() const { return child_; }
  // Used when one object takes another's place in the graph.
  void SetParent(const std::shared_ptr<Object>& parent) { parent_ = parent; }
  void SetChild(const std::shared_ptr<Object>& child) { child_ = child; }

 private:
  int32_t connectionID_;
  ConnectionType type_;
  std::shared_ptr<Object> parent_;
  std::shared_ptr<Object> child_;
};

}  // namespace REZEngine
