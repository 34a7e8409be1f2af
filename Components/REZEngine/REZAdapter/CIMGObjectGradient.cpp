// The object wrapper as a gradient editor: type, opacity, angle, turns, offsets, and the colour
// and alpha stops kept as text in "ColorComponents" and "AlphaComponents".
#include <cmath>
#include <string_view>
#include <vector>

#include "Components/REZEngine/REZAdapter/APILock.h"
#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZAdapter/CIMGObject.h"
#include "Components/REZEngine/REZEngine/NumberText.h"
#include "Host/Foundation/TextSplit.h"

namespace REZAdapter {

namespace {

using ColorComponent = CIMGObject::ColorComponent;
using AlphaComponent = CIMGObject::AlphaComponent;

// The position in this table is the number that GetGradientType and SetGradientType exchange with
// callers, so reordering or inserting names changes the meaning of numbers already in use. Both
// methods also carry the count 5 as a literal, which has to change together with the table.
constexpr const char* kTypeNames[] = {"typeLinear", "typeCircle", "typeClock", "typeSpiral", "typeParabola"};

// Positions closer than this are one stop.
constexpr double kSamePosition = 0.0001;

// A sorts before b when a - b < -0.0001; neither before the other is the same stop.
bool SamePosition(double a, double b) { return !(a - b < -kSamePosition) && !(b - a < -kSamePosition); }

// The stops ordered by position; a stop at the position of one already there is dropped.
template <class Stop>
void InsertStop(std::vector<Stop>& stops, const Stop& stop) {
  for (const Stop& existing : stops) {
    // The stop that came first wins: with a stop at 0.5 in the list, adding one at 0.50005 leaves
    // the old stop and its values as they were.
    if (SamePosition(existing.position, stop.position)) return;
  }
  // Walking to the first stop that is not below the new position keeps the list ascending without
  // a sort: 0.5 goes between 0.2 and 0.8. The index-based methods and RemoveAtPosition count on
  // this order.
  auto at = stops.begin();
  while (at != stops.end() && at->position < stop.position) ++at;
  stops.insert(at, stop);
}

double PieceNumber(std::string_view piece) {
  // Text that parses to infinity or NaN counts as 0, so neither reaches the position comparisons
  // from stored text.
  const double value = REZEngine::TextToDouble(piece);
  return std::isfinite(value) ? value : 0.0;
}

// Groups of `width` numbers between ";"; an empty piece where a group would start is skipped,
// and an incomplete last group is dropped.
std::vector<std::vector<double>> ReadGroups(const std::string& text, size_t width) {
  const std::vector<std::string> pieces = Foundation::SplitText(text, ";");
  std::vector<std::vector<double>> groups;
  size_t i = 0;
  while (i < pieces.size()) {
    // An empty piece is skipped only where a group would begin, so with width 2 the text
    // ";0;1;;0.5;0.8" gives {0, 1} and {0.5, 0.8}. Inside a group an empty piece fills a slot and
    // goes through PieceNumber like any other.
    if (pieces[i].empty()) {
      ++i;
      continue;
    }
    // This also keeps pieces[i + k] in bounds. With width 4 and six pieces, the second group would
    // need 4 + 4 = 8 pieces, so the last two are ignored.
    if (i + width > pieces.size()) break;
    std::vector<double> group;
    for (size_t k = 0; k < width; ++k) group.push_back(PieceNumber(pieces[i + k]));
    groups.push_back(std::move(group));
    i += width;
  }
  return groups;
}

std::vector<ColorComponent> ReadColorStops(const std::string& text) {
  std::vector<ColorComponent> stops;
  for (const std::vector<double>& g : ReadGroups(text, 4)) InsertStop(stops, ColorComponent{g[0], g[1], g[2], g[3]});
  return stops;
}

// InsertStop sorts and thins the groups as they arrive, so an index means a place in the sorted
// list and not in the text: "0.8;1;0.2;0" yields the stop at 0.2 as index 0.
std::vector<AlphaComponent> ReadAlphaStops(const std::string& text) {
  std::vector<AlphaComponent> stops;
  for (const std::vector<double>& g : ReadGroups(text, 2)) InsertStop(stops, AlphaComponent{g[0], g[1]});
  return stops;
}

std::string WriteColorStops(const std::vector<ColorComponent>& stops) {
  std::string text;
  for (const ColorComponent& stop : stops) {
    // The separator goes between stops only, so the text neither starts nor ends with one.
    if (!text.empty()) text += ';';
    text += REZEngine::DoubleToText(stop.position) + ';' + REZEngine::DoubleToText(stop.value1) + ';' +
            REZEngine::DoubleToText(stop.value2) + ';' + REZEngine::DoubleToText(stop.value3);
  }
  return text;
}

std::string WriteAlphaStops(const std::vector<AlphaComponent>& stops) {
  std::string text;
  for (const AlphaComponent& stop : stops) {
    if (!text.empty()) text += ';';
    text += REZEngine::DoubleToText(stop.position) + ';' + REZEngine::DoubleToText(stop.alpha);
  }
  return text;
}

bool InRange(int32_t index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count; }

// The first stop less than 0.0001 from the position, in ascending order.
template <class Stop>
bool RemoveAtPosition(std::vector<Stop>& stops, double position) {
  for (auto at = stops.begin(); at != stops.end(); ++at) {
    // Erasing invalidates the iterator, so the search ends with the first match. With stops at 0.5
    // and 0.50015, removing 0.50008 takes the one at 0.5, although the other is slightly nearer.
    if (std::fabs(at->position - position) < kSamePosition) {
      stops.erase(at);
      return true;
    }
  }
  return false;
}

}  // namespace

// The lock is held across both the liveness check and the read. A wrapper whose object is gone
// reads 0.0, which a caller cannot tell from a stored zero.
double CIMGObject::ReadDouble(const char* name) {
  APILock lock;
  return LiveObject() ? instance_->GetParmDouble(objectID_, name) : 0.0;
}

void CIMGObject::WriteDouble(const char* name, double value) {
  APILock lock;
  if (LiveObject()) instance_->SetParmDouble(objectID_, name, value);
}

int32_t CIMGObject::GetGradientType() {
  APILock lock;
  if (!LiveObject()) return 0;
  const std::string type = instance_->GetParmString(objectID_, "GradientType");
  // The search starts at 1 because 0 is also the answer when nothing matches, so "typeLinear" and
  // an unknown text both read as 0.
  for (int32_t i = 1; i < 5; ++i) {
    if (type == kTypeNames[i]) return i;
  }
  return 0;
}

void CIMGObject::SetGradientType(int32_t type) {
  APILock lock;
  // The range test keeps the table lookup within its five entries; negative numbers and those from
  // 5 upward never index it.
  if (LiveObject()) instance_->SetParmString(objectID_, "GradientType", type >= 0 && type < 5 ? kTypeNames[type] : "");
}

// Opacity and both offsets are stored as percentages and exchanged as fractions: a stored 75 reads
// as 0.75, and SetOpacity(0.75) writes 75. Angle and turns pass through unscaled. Nothing is
// clamped here, so an opacity of 1.5 is written as 150.
double CIMGObject::GetOpacity() { return ReadDouble("Opacity") / 100.0; }
double CIMGObject::GetAngle() { return ReadDouble("Angle"); }
double CIMGObject::GetTurns() { return ReadDouble("Turns"); }
double CIMGObject::GetOffsetX() { return ReadDouble("OffsetX") / 100.0; }
double CIMGObject::GetOffsetY() { return ReadDouble("OffsetY") / 100.0; }
void CIMGObject::SetOpacity(double opacity) { WriteDouble("Opacity", opacity * 100.0); }
void CIMGObject::SetAngle(double angle) { WriteDouble("Angle", angle); }
void CIMGObject::SetTurns(double turns) { WriteDouble("Turns", turns); }
void CIMGObject::SetOffsetX(double offset) { WriteDouble("OffsetX", offset * 100.0); }
void CIMGObject::SetOffsetY(double offset) { WriteDouble("OffsetY", offset * 100.0); }

// `change` edits the parsed stops and says whether the list is to be written back.
template <class Change>
void CIMGObject::EditColorStops(Change&& change) {
  // Reads and edits share this path, and the lock is held from parsing to writing back so that
  // another holder of the lock cannot change the text in between. `change` does not run when the
  // object is gone, so callers must set their results to the failure value beforehand.
  APILock lock;
  if (!LiveObject()) return;
  std::vector<ColorComponent> stops = ReadColorStops(instance_->GetParmString(objectID_, "ColorComponents"));
  // The whole list is written anew, so duplicates, stray empty pieces and an incomplete last group
  // disappear from the stored text with the first edit that returns true.
  if (change(stops)) instance_->SetParmString(objectID_, "ColorComponents", WriteColorStops(stops).c_str());
}

template <class Change>
void CIMGObject::EditAlphaStops(Change&& change) {
  // Same contract as EditColorStops, over groups of two numbers instead of four.
  APILock lock;
  if (!LiveObject()) return;
  std::vector<AlphaComponent> stops = ReadAlphaStops(instance_->GetParmString(objectID_, "AlphaComponents"));
  if (change(stops)) instance_->SetParmString(objectID_, "AlphaComponents", WriteAlphaStops(stops).c_str());
}

int32_t CIMGObject::GetColorComponentCount() {
  int32_t count = 0;
  EditColorStops([&](std::vector<ColorComponent>& stops) {
    count = static_cast<int32_t>(stops.size());
    // Returning false makes this a pure read: the stored text stays exactly as it was, even if it
    // is not in normalised form.
    return false;
  });
  return count;
}

bool CIMGObject::GetColorComponent(int32_t index, double* position, double* value1, double* value2,
                                   double* value3) {
  bool found = false;
  EditColorStops([&](std::vector<ColorComponent>& stops) {
    if (!InRange(index, stops.size())) return false;
    const ColorComponent& stop = stops[static_cast<size_t>(index)];
    // Each output pointer is optional, and none is written when the index is out of range or the
    // object is gone.
    if (position) *position = stop.position;
    if (value1) *value1 = stop.value1;
    if (value2) *value2 = stop.value2;
    if (value3) *value3 = stop.value3;
    found = true;
    return false;
  });
  return found;
}

void CIMGObject::ClearColorComponents() {
  EditColorStops([](std::vector<ColorComponent>& stops) {
    stops.clear();
    return true;
  });
}

void CIMGObject::AddColorComponent(double position, double value1, double value2, double value3) {
  EditColorStops([&](std::vector<ColorComponent>& stops) {
    InsertStop(stops, ColorComponent{position, value1, value2, value3});
    // The list is written back even when InsertStop dropped the new stop as a duplicate. To change
    // the values of an existing stop, use SetColorComponent.
    return true;
  });
}

void CIMGObject::SetColorComponent(int32_t index, double value1, double value2, double value3) {
  EditColorStops([&](std::vector<ColorComponent>& stops) {
    if (!InRange(index, stops.size())) return false;
    // The position is left alone, so the ascending order holds without reinserting. Moving a stop
    // takes a removal and an addition.
    ColorComponent& stop = stops[static_cast<size_t>(index)];
    stop.value1 = value1;
    stop.value2 = value2;
    stop.value3 = value3;
    return true;
  });
}

void CIMGObject::RemoveColorComponentAtPosition(double position) {
  // The text is rewritten only if a stop was actually removed.
  EditColorStops([&](std::vector<ColorComponent>& stops) { return RemoveAtPosition(stops, position); });
}

void CIMGObject::RemoveColorComponent(int32_t index) {
  EditColorStops([&](std::vector<ColorComponent>& stops) {
    if (!InRange(index, stops.size())) return false;
    // Later stops move down by one, so a caller removing several by index should go from the
    // highest to the lowest.
    stops.erase(stops.begin() + index);
    return true;
  });
}

int32_t CIMGObject::GetAlphaComponentCount() {
  int32_t count = 0;
  EditAlphaStops([&](std::vector<AlphaComponent>& stops) {
    count = static_cast<int32_t>(stops.size());
    return false;
  });
  return count;
}

bool CIMGObject::GetAlphaComponent(int32_t index, double* position, double* alpha) {
  bool found = false;
  EditAlphaStops([&](std::vector<AlphaComponent>& stops) {
    if (!InRange(index, stops.size())) return false;
    const AlphaComponent& stop = stops[static_cast<size_t>(index)];
    if (position) *position = stop.position;
    if (alpha) *alpha = stop.alpha;
    found = true;
    return false;
  });
  return found;
}

void CIMGObject::ClearAlphaComponents() {
  EditAlphaStops([](std::vector<AlphaComponent>& stops) {
    stops.clear();
    return true;
  });
}

void CIMGObject::AddAlphaComponent(double position, double alpha) {
  EditAlphaStops([&](std::vector<AlphaComponent>& stops) {
    InsertStop(stops, AlphaComponent{position, alpha});
    return true;
  });
}

void CIMGObject::SetAlphaComponent(int32_t index, double alpha) {
  EditAlphaStops([&](std::vector<AlphaComponent>& stops) {
    if (!InRange(index, stops.size())) return false;
    // Only the alpha changes; the position, and with it the order of the list, stays.
    stops[static_cast<size_t>(index)].alpha = alpha;
    return true;
  });
}

void CIMGObject::RemoveAlphaComponentAtPosition(double position) {
  EditAlphaStops([&](std::vector<AlphaComponent>& stops) { return RemoveAtPosition(stops, position); });
}

void CIMGObject::RemoveAlphaComponent(int32_t index) {
  EditAlphaStops([&](std::vector<AlphaComponent>& stops) {
    if (!InRange(index, stops.size())) return false;
    // The range check above is required, since erasing at or past the end is undefined behaviour.
    stops.erase(stops.begin() + index);
    return true;
  });
}

}  // namespace REZAdapter
