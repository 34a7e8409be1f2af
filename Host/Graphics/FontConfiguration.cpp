// The bundle's fontconfig set, loaded once for the process.
#include "Host/Graphics/FontConfiguration.h"

#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

#include "Host/Foundation/Folders.h"

// The leak checker's pause, there only in the sanitizer build.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace Graphics {
namespace {

// fontconfig reaches a pattern's elements by an offset from the pattern, which the leak checker
// cannot follow: the elements of every pattern alive at exit look leaked, among them those of
// the patterns the configuration's load parses into it (the system's 70-no-bitmaps.conf rejects
// fonts by one). The checker records no frame beyond fontconfig's innermost one, the same for
// every pattern, so no suppression could tell these from a pattern of ours that is never
// destroyed: what the one load allocates is left out of the check instead.
struct LeakCheckPause {
  LeakCheckPause() {
    if (__lsan_disable) __lsan_disable();
  }
  ~LeakCheckPause() {
    if (__lsan_enable) __lsan_enable();
  }
};

// Pango matches and sorts fonts on threads of its own ("[pango] FcFontSetMatch", "[pango]
// FcFontSetSort"), and a sort goes on after the match has answered. Such a thread holds the
// patterns of its job until it ends, and one still running when the process exits would leave
// patterns whose elements look leaked. The threads carry no name the process could look for, so
// the sanitizer build counts them as pango starts them (g_thread_new, below), from before each
// one exists until its job has returned.
std::atomic<int> pangoThreadsRunning{0};

// Before the leak checker's exit check they are given up to ten seconds to end.
void WaitForPangoFontThreads() {
  for (int waited = 0; waited < 10000 && pangoThreadsRunning.load() > 0; ++waited) usleep(1000);
}

struct LoadedConfiguration {
  FcConfig* config = nullptr;
  std::string file;
};

LoadedConfiguration Load() {
  // Registered after the checker's own exit check, so it runs before it.
  if (__lsan_enable) std::atexit(WaitForPangoFontThreads);
  const LeakCheckPause pause;
  LoadedConfiguration loaded;
  std::string file = Foundation::BundleContentFolder() + "/Fonts/fonts.conf";
  std::error_code error;
  if (std::filesystem::is_regular_file(file, error)) {
    FcConfig* config = FcConfigCreate();
    if (FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue) &&
        FcConfigBuildFonts(config)) {
      loaded.config = config;
      loaded.file = file;
    } else {
      FcConfigDestroy(config);
    }
  }
  if (!loaded.config) loaded.config = FcInitLoadConfigAndFonts();
  if (loaded.config) FcConfigSetCurrent(loaded.config);
  return loaded;
}

const LoadedConfiguration& Loaded() {
  static const LoadedConfiguration loaded = Load();
  return loaded;
}

struct ThreadFontMap {
  PangoFontMap* map = nullptr;
  ~ThreadFontMap() {
    if (map) g_object_unref(map);
  }
};

}  // namespace

FcConfig* FontConfiguration() { return Loaded().config; }

std::string FontConfigurationFile() { return Loaded().file; }

PangoFontMap* FontMap() {
  thread_local ThreadFontMap holder;
  if (!holder.map) {
    holder.map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(holder.map), FontConfiguration());
  }
  return holder.map;
}

PangoContext* CreateTextContext() {
  PangoContext* context = pango_font_map_create_context(FontMap());
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_cairo_context_set_resolution(context, 72);
  // Fractional positions, so a text measures the same at any drawing scale.
  pango_context_set_round_glyph_positions(context, FALSE);
  return context;
}

}  // namespace Graphics

#if defined(__SANITIZE_ADDRESS__)
namespace {

struct CountedThread {
  GThreadFunc function;
  gpointer data;
};

gpointer RunCounted(gpointer started) {
  const std::unique_ptr<CountedThread> thread(static_cast<CountedThread*>(started));
  gpointer result = thread->function(thread->data);
  Graphics::pangoThreadsRunning.fetch_sub(1);
  return result;
}

}  // namespace

// Every start of a GLib thread in the process comes here (the program's own definition wins over
// the library's): pango's are counted, the others pass on as they are.
extern "C" __attribute__((visibility("default"))) GThread* g_thread_new(const gchar* name, GThreadFunc function,
                                                                        gpointer data) {
  using Start = GThread* (*)(const gchar*, GThreadFunc, gpointer);
  static const Start start = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "g_thread_new"));
  if (!name || !g_str_has_prefix(name, "[pango] ")) return start(name, function, data);
  Graphics::pangoThreadsRunning.fetch_add(1);
  return start(name, RunCounted, new CountedThread{function, data});
}
#endif
