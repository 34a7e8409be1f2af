// Short texts of composition pieces for table tests: segments as
// "name source.start+duration@target.start+duration" (an empty one as "-@target").
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Host/AV/Composition.h"

namespace CompositionTest {

inline std::string Describe(const AV::CompositionTrackSegment& segment) {
  std::ostringstream out;
  if (segment.IsEmpty()) {
    out << "-";
  } else {
    out << std::filesystem::path(segment.path).stem().string() << " " << segment.source.start.value << "+"
        << segment.source.duration.value;
  }
  out << "@" << segment.target.start.value << "+" << segment.target.duration.value;
  return out.str();
}

inline std::string Describe(const std::vector<AV::CompositionTrackSegment>& segments) {
  std::string text;
  for (const AV::CompositionTrackSegment& segment : segments) text += (text.empty() ? "" : " | ") + Describe(segment);
  return text;
}

}  // namespace CompositionTest
