// Bundle pictures by name, with scale variants and a cache emptied on memory warnings.
#include "Host/UI/UIImageNamed.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

#include "Host/Foundation/Folders.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/Graphics/ImageCodec.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIScreen.h"

namespace UI {
namespace {

namespace fs = std::filesystem;

// Turns a picture name into a bundle file, loads it at the scale its file name states and keeps
// the result by name. A name is refused here when it is empty, starts with a slash or has ".." as
// a whole path part; "a..b" passes. FindNamed then tries folders, extensions and scales in turn,
// and imageNamed puts the cache in front of that search. The cache registers for memory warnings
// on first use.
bool IsSafeName(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  for (const auto& part : fs::path(std::string(name))) {
    if (part == "..") return false;
  }
  return true;
}

double ScaleOfFile(const std::string& path) {
  const std::string stem = fs::path(path).stem().string();
  for (int scale : {2, 3}) {
    const std::string suffix = "@" + std::to_string(scale) + "x";
    // The stem must be longer than the suffix: "Play@2x" gives 2, while a file named just "@2x"
    // counts as scale 1.
    if (stem.size() > suffix.size() && stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0) {
      return scale;
    }
  }
  return 1;
}

std::string FindNamed(std::string_view name) {
  if (!IsSafeName(name)) return {};
  const fs::path asked{std::string(name)};
  std::vector<std::string> extensions;
  if (asked.has_extension()) {
    extensions.push_back(asked.extension().string());
  } else {
    extensions = {".png", ".jpg"};
  }
  const std::string base = (asked.parent_path() / asked.stem()).string();
  // Scales in order of preference: the screen's, then the others nearest first, then plain.
  const int screen = std::max(1, int(std::lround(UIScreen::mainScreen().scale())));
  // The sort below starts after the first entry, so the screen's own scale stays in front. A
  // screen of scale 1 gives 1, 2, 3.
  std::vector<int> scales{screen};
  for (int other : {3, 2, 1}) {
    if (other != screen) scales.push_back(other);
  }
  std::sort(scales.begin() + 1, scales.end(), [&](int a, int b) { return std::abs(a - screen) < std::abs(b - screen); });
  const std::string bundle = Foundation::BundleFolder();
  const std::string content = Foundation::BundleContentFolder();
  std::error_code error;
  // The folder weighs most, then the extension, then the scale: a ".png" of any scale is taken
  // before a ".jpg" of the screen's scale in the same folder.
  for (const std::string& folder : {content + "/Images", content, bundle}) {
    for (const std::string& extension : extensions) {
      for (int scale : scales) {
        const std::string file = folder + "/" + base + (scale == 1 ? "" : "@" + std::to_string(scale) + "x") + extension;
        // The error code overload makes an unreadable path count as absent instead of throwing.
        if (fs::is_regular_file(file, error)) return file;
      }
    }
  }
  return {};
}

struct Cache {
  // Keyed by the name as asked, so "Play" and "Play.png" are separate entries. The transparent
  // comparison lets a string_view be looked up without building a string.
  std::map<std::string, UIImage, std::less<>> images;
  Foundation::ObserverToken memoryWarning;
};

Cache& TheCache() {
  static Cache cache;
  if (!cache.memoryWarning) {
    cache.memoryWarning = Foundation::NotificationCenter::Default().AddObserver(
        UIApplicationDidReceiveMemoryWarningNotification, nullptr, [](const Foundation::Notification&) { purgeNamedImages(); });
  }
  return cache;
}

}  // namespace

UIImage imageWithContentsOfFile(const std::string& path) {
  Graphics::DecodeOptions options;
  options.upright = true;
  options.scale = ScaleOfFile(path);
  return Graphics::LoadImageFile(path, options).image;
}

UIImage imageNamedUncached(std::string_view name) {
  const std::string file = FindNamed(name);
  return file.empty() ? UIImage() : imageWithContentsOfFile(file);
}

UIImage imageNamed(std::string_view name) {
  Cache& cache = TheCache();
  if (auto found = cache.images.find(name); found != cache.images.end()) return found->second;
  UIImage image = imageNamedUncached(name);
  // Failed lookups are not kept, so a picture that appears later is found on the next call.
  if (image) cache.images.emplace(std::string(name), image);
  return image;
}

void purgeNamedImages() { TheCache().images.clear(); }

size_t namedImageCacheCount() { return TheCache().images.size(); }

}  // namespace UI
