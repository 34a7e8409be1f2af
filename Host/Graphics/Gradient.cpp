// Colour gradients as Cairo patterns.
#include "Host/Graphics/Gradient.h"

#include <algorithm>

namespace Graphics {

// Pairs each colour with its given location or, where the list runs out, its even share of the
// range, clamps to 0..1 and sorts stably, so equal locations keep their order.
Gradient::Gradient(std::vector<Color> colors, std::vector<double> locations) {
  size_t n = colors.size();
  for (size_t i = 0; i < n; ++i) {
    double location = i < locations.size() ? locations[i] : (n > 1 ? double(i) / double(n - 1) : 0.0);
    stops_.push_back({std::clamp(location, 0.0, 1.0), colors[i]});
  }
  std::stable_sort(stops_.begin(), stops_.end(), [](const Stop& a, const Stop& b) { return a.location < b.location; });
}

}  // namespace Graphics
