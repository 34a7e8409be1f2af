// A colour gradient: colours at locations from 0 to 1, shared by whoever draws it.
#pragma once

#include <vector>

#include "Host/Graphics/Color.h"

namespace Graphics {

class Gradient {
 public:
  struct Stop {
    double location;
    Color color;
  };

  // Without locations the colours are spread evenly from 0 to 1.
  explicit Gradient(std::vector<Color> colors, std::vector<double> locations = {});

  const std::vector<Stop>& Stops() const { return stops_; }

 private:
  std::vector<Stop> stops_;
};

}  // namespace Graphics
