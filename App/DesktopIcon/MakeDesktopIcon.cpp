// Writes the app's desktop icon into an icon theme folder: the hicolor theme's PNG sizes and its
// scalable SVG, all from one drawing, so the desktop entry's "Icon=tarnwick" names installed files.
// Run by the build; `make install` copies the theme folder.
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr const char* kIconName = "tarnwick";
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// The icon on a 100 x 100 square: a dark tile, a strip of film with its perforations, and the
// style's orange play mark over it.
void Draw(cairo_t* cr, double size) {
  cairo_scale(cr, size / 100.0, size / 100.0);
  RoundedRect(cr, 4, 4, 92, 92, 18);
  cairo_pattern_t* tile = cairo_pattern_create_linear(0, 4, 0, 96);
  cairo_pattern_add_color_stop_rgb(tile, 0, 0.13, 0.20, 0.27);
  cairo_pattern_add_color_stop_rgb(tile, 1, 0.05, 0.07, 0.10);
  cairo_set_source(cr, tile);
  cairo_fill(cr);
  cairo_pattern_destroy(tile);

  cairo_set_source_rgb(cr, 0.85, 0.88, 0.90);
  RoundedRect(cr, 14, 26, 72, 48, 5);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.10, 0.14, 0.19);
  for (int hole = 0; hole < 6; ++hole) {
    RoundedRect(cr, 18 + hole * 11.6, 29, 6, 5, 1.2);
    RoundedRect(cr, 18 + hole * 11.6, 66, 6, 5, 1.2);
  }
  cairo_fill(cr);
  RoundedRect(cr, 18, 37, 64, 26, 2);
  cairo_fill(cr);

  cairo_set_source_rgb(cr, 0.96, 0.62, 0.12);
  cairo_move_to(cr, 42, 40.5);
  cairo_line_to(cr, 61, 50);
  cairo_line_to(cr, 42, 59.5);
  cairo_close_path(cr);
  cairo_fill(cr);
}

bool WritePNG(const fs::path& path, int size) {
  std::error_code error;
  fs::create_directories(path.parent_path(), error);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  Draw(cr, size);
  cairo_destroy(cr);
  const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

bool WriteSVG(const fs::path& path) {
  std::error_code error;
  fs::create_directories(path.parent_path(), error);
  cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), 100, 100);
  cairo_t* cr = cairo_create(surface);
  Draw(cr, 100);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool written = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <icon theme folder>\n", argv[0]);
    return 2;
  }
  const fs::path theme = argv[1];
  int failed = 0;
  for (int size : kSizes) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    if (!WritePNG(theme / folder / "apps" / (std::string(kIconName) + ".png"), size)) {
      std::fprintf(stderr, "cannot write the %dx%d icon\n", size, size);
      ++failed;
    }
  }
  if (!WriteSVG(theme / "scalable" / "apps" / (std::string(kIconName) + ".svg"))) {
    std::fprintf(stderr, "cannot write the scalable icon\n");
    ++failed;
  }
  return failed == 0 ? 0 : 1;
}
