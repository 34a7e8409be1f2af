// The title instance's hit test: one scan over the outlines from the front of the picture to the
// back finds the layers under a touch or a dragged rectangle, the handle of a selected layer, and
// the cursor position between the letters of a text layer.
#include <string>
#include <vector>

#include "Components/REZEngine/REZAdapter/APILock.h"
#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/ObjectType.h"
#include "Components/REZEngine/REZEngine/ITextLayer.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"

namespace REZAdapter {

using REZEngine::Bounds;
using REZEngine::BoundsPoint;
using REZEngine::FeedbackResult;
using REZEngine::GraphFactory;
using REZEngine::Log;

namespace {

// Finds what lies under a point or rectangle and leaves the hits in feedback_, front to back, for
// the getters to read by index. MouseFeedback refreshes the bounds, walks the outlines, skips
// layers that cannot be touched, and stops early at a handle or at the body of a selected layer
// that is not a group. For layers with geometry items, FindLetterPosition turns the hit into a
// cursor position, using zones built from letter halves. Each MouseFeedback call replaces the
// earlier hits, so the getters describe the latest one.
constexpr int32_t kTransformBit = 4;
// How far the zone of a lone letter reaches beyond it on either side.
constexpr float kLoneLetterMargin = 0.0125f;

enum class Flow { kNone, kLeftRight, kRightLeft, kTopBottom, kBottomTop };

// Searches for the flow name anywhere in the text, so other words around it do no harm. If none is
// found the result is kNone, and letters are then tested with their full bounds.
Flow FlowOf(const std::string& text) {
  if (text.find("tfLeftRight") != std::string::npos) return Flow::kLeftRight;
  if (text.find("tfRightLeft") != std::string::npos) return Flow::kRightLeft;
  if (text.find("tfTopBottom") != std::string::npos) return Flow::kTopBottom;
  if (text.find("tfBottomTop") != std::string::npos) return Flow::kBottomTop;
  return Flow::kNone;
}

bool IsKind(const std::shared_ptr<REZEngine::Object>& object, const char* className) {
  return object && object->GetType() && object->GetType()->IsKindOf(className);
}

// The line of each of the first `count` letters of a text layer, from its text interface.
std::vector<int32_t> LetterLines(const std::shared_ptr<REZEngine::Object>& object, int32_t count) {
  std::vector<int32_t> lines;
  auto* text = object ? dynamic_cast<REZEngine::ITextLayer*>(object->GetInterface("ITextLayer")) : nullptr;
  if (!text) return lines;
  for (int32_t i = 0; i < count; ++i) lines.push_back(text->GetLetterLine(i));
  return lines;
}

// The first half of a letter in the flow direction (second = false) or its second half.
Bounds HalfOf(const Bounds& letter, Flow flow, bool second) {
  Bounds zone = letter;
  // Left-to-right and top-to-bottom flows begin on the left and at the top.
  const bool keepStart = (flow == Flow::kLeftRight || flow == Flow::kTopBottom) != second;
  switch (flow) {
    case Flow::kLeftRight:
    case Flow::kRightLeft:
      if (keepStart) {  // the left half
        zone.rightTop = letter.midTop;
        zone.rightBottom = letter.midBottom;
      } else {
        zone.leftTop = letter.midTop;
        zone.leftBottom = letter.midBottom;
      }
      break;
    case Flow::kTopBottom:
    case Flow::kBottomTop:
      if (keepStart) {  // the top half
        zone.leftBottom = letter.leftMiddle;
        zone.rightBottom = letter.rightMiddle;
      } else {
        zone.leftTop = letter.leftMiddle;
        zone.rightTop = letter.rightMiddle;
      }
      break;
    case Flow::kNone:
      break;
  }
  return zone;
}

// From the middle of the previous letter to the middle of this one.
Bounds Between(const Bounds& previous, const Bounds& letter, Flow flow) {
  Bounds zone = letter;
  switch (flow) {
    case Flow::kLeftRight:
      zone.leftTop = previous.midTop;
      zone.leftBottom = previous.midBottom;
      zone.rightTop = letter.midTop;
      zone.rightBottom = letter.midBottom;
      break;
    case Flow::kRightLeft:
      zone.rightTop = previous.midTop;
      zone.rightBottom = previous.midBottom;
      zone.leftTop = letter.midTop;
      zone.leftBottom = letter.midBottom;
      break;
    case Flow::kTopBottom:
      zone.leftTop = previous.leftMiddle;
      zone.rightTop = previous.rightMiddle;
      zone.leftBottom = letter.leftMiddle;
      zone.rightBottom = letter.rightMiddle;
      break;
    case Flow::kBottomTop:
      zone.leftBottom = previous.leftMiddle;
      zone.rightBottom = previous.rightMiddle;
      zone.leftTop = letter.leftMiddle;
      zone.rightTop = letter.rightMiddle;
      break;
    case Flow::kNone:
      break;
  }
  return zone;
}

}  // namespace

// Stores the letter or cursor position that was hit in item.inputStart. If no zone matches, the
// item is left as it was, and the caller takes an unchanged -1 to mean no letter was hit.
void CIMGInstance::FindLetterPosition(int32_t objectID, bool isText, bool pointTest, const Bounds& query, float x,
                                      float y, FeedbackItem& item) {
  const int32_t k = graphFactory_->GetGeometryItemCount(objectID);
  if (k <= 0) return;
  std::vector<Bounds> letters;
  letters.reserve(static_cast<size_t>(k));
  for (int32_t i = 0; i < k; ++i) letters.push_back(graphFactory_->GetGeometryItemBounds(objectID, i));
  std::vector<int32_t> lines;
  Flow flow = Flow::kNone;
  if (isText) {
    lines = LetterLines(FindObject(objectID), k);
    flow = FlowOf(GetParmString(objectID, "Flow"));
  }
  auto lineOf = [&](int32_t i) {
    const int32_t letter = i < k ? i : k - 1;
    return letter < static_cast<int32_t>(lines.size()) ? lines[static_cast<size_t>(letter)] : 0;
  };
  // A text of k letters has k + 1 cursor positions. With three letters on one line, the zones are
  // the first half of letter 0, middle 0 to middle 1, middle 1 to middle 2, and the second half of
  // letter 2.
  const int32_t zones = isText ? k + 1 : k;
  for (int32_t i = 0; i < zones; ++i) {
    const Bounds& letter = letters[static_cast<size_t>(i < k ? i : k - 1)];
    Bounds zone = letter;
    if (isText && flow != Flow::kNone) {
      // The first letter of a line must not be joined to the letter before it, which ends the
      // previous line somewhere else, so its zone is just its own first half.
      if (i < k && (i == 0 || lineOf(i) != lineOf(i - 1))) {
        if (k < 2) {
          for (BoundsPoint* left : {&zone.leftTop, &zone.leftBottom}) left->x -= kLoneLetterMargin;
          for (BoundsPoint* right : {&zone.rightTop, &zone.rightBottom}) right->x += kLoneLetterMargin;
        } else {
          zone = HalfOf(letter, flow, false);
        }
      } else if (i == k) {
        zone = HalfOf(letter, flow, true);
      } else {
        zone = Between(letters[static_cast<size_t>(i - 1)], letter, flow);
      }
    }
    if (pointTest) {
      if (GraphFactory::IsPointInBounds(zone, x, y)) {
        item.inputStart = i;
        return;
      }
    } else if (GraphFactory::DoBoundsIntersect(query, zone)) {
      // A rectangle marks a range: the first zone it meets sets the start, and later ones stretch
      // the count. Meeting zones 2, 3 and 4 gives start 2 and count 2, the two letters between
      // cursor positions 2 and 4.
      if (item.inputStart == -1) item.inputStart = i;
      else item.inputCount = i - item.inputStart;
    }
  }
}

FeedbackResult CIMGInstance::MouseFeedback(double x, double y) { return MouseFeedback(x, y, 0, 0); }

FeedbackResult CIMGInstance::MouseFeedback(double x, double y, double width, double height) {
  return Guarded("CIMGInstance", this, "MouseFeedback", REZEngine::frNone, [&] {
    // Cleared before anything can return, so the getters cannot report hits from an earlier call.
    feedback_.clear();
    if (!graphFactory_) return REZEngine::frNone;
    // A drag that is exactly horizontal or vertical has no area. It gets a thin side of 0.0001 so
    // that it can still cross outlines. If both sides are 0 the call stays a point test.
    if (width > 0 && height == 0) {
      height = 0.0001;
    } else if (width == 0 && height > 0) {
      width = 0.0001;
    }
    const bool pointTest = width == 0 && height == 0;
    const float px = static_cast<float>(x), py = static_cast<float>(y);
    Bounds query;
    query.leftTop = {px, py};
    query.rightTop = {static_cast<float>(x + width), py};
    query.rightBottom = {static_cast<float>(x + width), static_cast<float>(y + height)};
    query.leftBottom = {px, static_cast<float>(y + height)};

    // The outlines read below must match the present time and settings, so this has to come before
    // the scan.
    CalculateGeometryBounds();
    const int32_t n = graphFactory_->GetGeometryCount();
    for (int32_t index = 0; index < n; ++index) {
      FeedbackItem item;
      const int32_t id = graphFactory_->GetGeometryObjectID(index);
      std::shared_ptr<REZEngine::Object> object = FindObject(id);
      if (!object) continue;
      const std::string flags = GetParmString(id, "Flags");
      if (flags.find("fBackground") != std::string::npos || flags.find("fOverlayBackground") != std::string::npos) {
        continue;
      }
      if (GetParmBool(id, "Locked") || !GetParmBool(id, "Visible")) continue;
      const bool isText = IsKind(object, "TextLayer");
      const bool emptyText =
          isText && object->GetParameterList().FindParameter("TextWidth").GetCalcValue().AsDouble() == 0;
      const Bounds outline = graphFactory_->GetBounds(id);
      // A layer counts as selected here only if its select mode has this bit; other selection bits
      // give no handles.
      const bool selected = (GetSelectMode(id) & kTransformBit) != 0;
      bool hit = false;
      int32_t handle = 0;
      if (pointTest) {
        if (selected) handle = GetPointHandle(outline, px, py);
        // A handle may lie outside the outline, so touching one counts as a hit even when the
        // point is not inside the layer.
        hit = handle != 0 || GraphFactory::IsPointInBounds(outline, px, py);
      } else {
        hit = GraphFactory::DoBoundsIntersect(query, outline);
      }
      // An empty text offers no outline handles, only its border, rotate and pivot handles.
      if (emptyText && handle >= 3 && handle <= 11) handle = 0;
      if (!hit) continue;
      item.objectID = id;
      if (handle != 0) {
        item.handle = handle;
        feedback_.push_back(item);
        // A handle ends the scan, so layers further back are not looked at. Hits from layers in
        // front stay in the list ahead of it.
        break;
      }
      if (graphFactory_->GetGeometryItemCount(id) > 0) FindLetterPosition(id, isText, pointTest, query, px, py, item);
      if (IsKind(object, "GroupLayer")) {
        bool append = true;
        // A selected group behind other hits is added unless one of those hits found a letter.
        // Otherwise the group is left out only when a selected layer with a letter hit lies inside
        // it, so that editing a text is not overridden by its group.
        if (selected && !feedback_.empty()) {
          for (const FeedbackItem& earlier : feedback_) {
            if (earlier.inputStart != -1) append = false;
          }
        } else {
          for (const FeedbackItem& earlier : feedback_) {
            if (earlier.inputStart == -1 || (GetSelectMode(earlier.objectID) & kTransformBit) == 0) continue;
            // Inside this group: following the group connections upwards reaches it.
            std::shared_ptr<REZEngine::Object> above = FindObject(earlier.objectID);
            // The walk up the parents is capped at 256 steps, so a loop in the connections cannot
            // hang the scan.
            for (int32_t depth = 0; above && depth < 256; ++depth) {
              const REZEngine::ConnectionList& parents = above->GetParentConnections();
              above = parents.GetCount(REZEngine::ctParentToChild) > 0
                          ? parents.Get(REZEngine::ctParentToChild, 0)->GetParent()
                          : nullptr;
              if (above && above->GetObjectID() == id) {
                append = false;
                break;
              }
            }
          }
        }
        if (append) feedback_.push_back(item);
        // A group hit on its body does not end the scan, even if it is selected, so layers further
        // back can still be found.
        continue;
      }
      // A letter hit keeps its cursor position instead of becoming a move, and the scan then goes
      // on to the layers behind.
      if (item.inputStart == -1 && selected) {
        item.handle = 1;  // a touch on the body of a selected layer moves it
        feedback_.push_back(item);
        break;
      }
      feedback_.push_back(item);
    }

    FeedbackResult result = REZEngine::frObject;
    if (feedback_.empty()) {
      result = REZEngine::frNone;
    } else if (feedback_.front().inputStart != -1) {
      result = REZEngine::frInput;
    } else if (feedback_.front().handle != 0) {
      result = REZEngine::frHandle;
    } else if (feedback_.size() > 1) {
      result = REZEngine::frMultiple;
    }
    if (feedback_.empty()) {
      Log(REZEngine::kLogAdapterMouseFeedback, "MouseFeedback(%g, %g, %g, %g) - return=%d\n", x, y, width, height,
          static_cast<int32_t>(result));
    } else {
      const FeedbackItem& last = feedback_.back();
      Log(REZEngine::kLogAdapterMouseFeedback,
          "MouseFeedback(%g, %g, %g, %g) - return=%d, feedbackCount=%d, object=%d, handle=%d, start=%d, count=%d\n", x,
          y, width, height, static_cast<int32_t>(result), static_cast<int32_t>(feedback_.size()), last.objectID,
          last.handle, last.inputStart, last.inputCount);
    }
    return result;
  });
}

int32_t CIMGInstance::GetLastHitObject(double x, double y) {
  // Held over both the scan and the read, so another thread's scan cannot replace feedback_ in
  // between.
  APILock lock;
  if (MouseFeedback(x, y) == REZEngine::frNone || feedback_.empty()) return -1;
  // The last item is the layer that stopped the scan, if one did, and otherwise the rearmost hit.
  // With two unselected layers on top of each other, this gives the one behind.
  return feedback_.back().objectID;
}

int32_t CIMGInstance::GetCount() {
  return Guarded("MouseFeedback", this, "GetCount", 0, [&] {
    const int32_t count = static_cast<int32_t>(feedback_.size());
    Log(REZEngine::kLogAdapterMouseFeedback, "MouseFeedback::GetCount() return=%d\n", count);
    return count;
  });
}

// An index out of range gives -1, as no object has been hit there.
int32_t CIMGInstance::GetObject(int32_t index) {
  return Guarded("REZMouseFeedback", this, "GetObject", -1, [&] {
    const int32_t id = index >= 0 && index < static_cast<int32_t>(feedback_.size())
                           ? feedback_[static_cast<size_t>(index)].objectID
                           : -1;
    Log(REZEngine::kLogAdapterMouseFeedback, "MouseFeedback::GetObject(%d) return=%d\n", index, id);
    return id;
  });
}

// The 0 for an index out of range is the same as for a hit without a handle, so compare with
// GetCount to tell them apart.
int32_t CIMGInstance::GetHandle(int32_t index) {
  return Guarded("REZMouseFeedback", this, "GetHandle", 0, [&] {
    return index >= 0 && index < static_cast<int32_t>(feedback_.size()) ? feedback_[static_cast<size_t>(index)].handle
                                                                        : 0;
  });
}

// A result of -1 means that the hit found no letter; 0 is a real position, before the first
// letter.
int32_t CIMGInstance::GetInputStart(int32_t index) {
  return Guarded("REZMouseFeedback", this, "GetInputStart", -1, [&] {
    return index >= 0 && index < static_cast<int32_t>(feedback_.size())
               ? feedback_[static_cast<size_t>(index)].inputStart
               : -1;
  });
}

// Stays at its initial value after a point test or when a rectangle meets a single zone, since the
// count is only set from the second zone on.
int32_t CIMGInstance::GetInputCount(int32_t index) {
  return Guarded("REZMouseFeedback", this, "GetInputCount", 0, [&] {
    return index >= 0 && index < static_cast<int32_t>(feedback_.size())
               ? feedback_[static_cast<size_t>(index)].inputCount
               : 0;
  });
}

}  // namespace REZAdapter
