// The event loop: wait for an SDL event at most until the run loop's next timer, translate what
// came, then give the run loop one pass.
#include "Host/UI/UIApplicationMain.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Host/Dispatch/RunLoop.h"
#include "Host/Foundation/FileURL.h"
#include "Host/Foundation/Format.h"
#include "Host/GL/Window.h"
#include "Host/UI/Compositor.h"
#include "Host/UI/RunLoopSourceWaker.h"
#include "Host/UI/SDLEventTranslator.h"
#include "Host/UI/SingleInstance.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UILog.h"
#include "Host/UI/UIScreen.h"

namespace UI {
namespace {

std::atomic<bool> wakeUpPending{false};
Uint32 wakeUpEventType = 0;

// Milliseconds SDL may wait; -1 waits for an event with no limit.
int WaitMilliseconds(double seconds) {
  if (seconds >= Dispatch::kForever) return -1;
  return int(std::ceil(std::max(0.0, seconds) * 1000));
}

// The largest of the displays, in window units; nothing when none tells its size.
std::optional<Size> LargestDisplay() {
  std::optional<Size> largest;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(i, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) continue;
    if (!largest || double(bounds.w) * bounds.h > largest->width * largest->height)
      largest = Size{double(bounds.w), double(bounds.h)};
  }
  return largest;
}

}  // namespace

std::vector<std::string> FileURLsOfArguments(const std::vector<std::string>& arguments) {
  std::vector<std::string> urls;
  for (const std::string& argument : arguments) {
    std::error_code error;
    const auto path = argument.empty() ? std::filesystem::path() : std::filesystem::absolute(argument, error);
    if (path.empty() || error) continue;
    if (argument.front() == '-' && !std::filesystem::exists(std::filesystem::symlink_status(path, error))) continue;
    urls.push_back(Foundation::FileURLForPath(path.string()));
  }
  return urls;
}

void RunEventLoopTurn(Dispatch::RunLoop& loop, double maxWait, const std::function<void(const SDL_Event&)>& handle,
                      const std::function<bool()>& stop) {
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, WaitMilliseconds(maxWait))) {
    do {
      handle(event);
    } while (!stop() && SDL_PollEvent(&event));
  }
  loop.RunOnce(0);
}

int UIApplicationMain(int argc, char** argv, std::shared_ptr<UIApplicationDelegate> delegate,
                      const std::function<void()>& startsAsApp) {
  const std::string title = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : std::string("app");
  const std::vector<std::string> urls =
      FileURLsOfArguments(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
  // One app per user and data folder: a second start gives its files to the first and ends.
  SingleInstance instance(SingleInstance::DefaultSocketPath(title));
  if (!instance.SocketPath().empty() && instance.ClaimOrHandOver(urls) == SingleInstance::Claim::HandedOver) {
    std::fprintf(stderr, "%s: already running; %zu file(s) handed to it\n", title.c_str(), urls.size());
    return 0;
  }
  if (startsAsApp) startsAsApp();

  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    LogUIProblem(Foundation::Format("cannot start SDL: %@", SDL_GetError()));
    return 1;
  }
  wakeUpEventType = SDL_RegisterEvents(1);

  UIScreen::setDisplaySize(LargestDisplay());
  const Size first = UIScreen::FirstWindowSize();
  auto glWindow = GL::Window::Create(title, int(first.width), int(first.height));
  if (!glWindow) {
    LogUIProblem(Foundation::Format("cannot open a GL window: %@", SDL_GetError()));
    SDL_Quit();
    return 1;
  }
  const int pixelWidth = glWindow->PixelWidth();
  GL::Window* hostWindow = glWindow.get();  // the compositor keeps it until the end
  if (!Compositor::attachHostWindow(std::move(glWindow))) {
    LogUIProblem("cannot draw into the window");
    SDL_Quit();
    return 1;
  }
  // The window manager may give another size; SDL then tells with a resize event.
  const int width = int(first.width), height = int(first.height);
  const double pixelRatio = pixelWidth > 0 ? double(pixelWidth) / width : 1;
  UIScreen::mainScreen().windowDidResize({double(width), double(height)}, pixelRatio);
  SDLEventTranslator translator({double(width), double(height)}, pixelRatio);

  Dispatch::RunLoop& loop = Dispatch::RunLoop::Main();
  const auto wakeUp = [] {
    if (wakeUpPending.exchange(true)) return;
    SDL_Event event{};
    event.type = wakeUpEventType;
    SDL_PushEvent(&event);
  };
  loop.SetWakeUpHandler(wakeUp);
  // The loop's descriptor sources (folder watches, the instance socket) end SDL's wait too.
  auto sourceWaker = std::make_unique<RunLoopSourceWaker>(loop, wakeUp);

  UIApplication& app = UIApplication::shared();
  app.setDelegate(std::move(delegate));
  // A new window has the focus; SDL tells when it loses it.
  app.setHostFocused(true);
  app.finishLaunching();
  for (const std::string& url : urls) app.openURL(url);
  instance.SetHandler([&app, hostWindow](const std::vector<std::string>& handed) {
    hostWindow->Raise();
    for (const std::string& url : handed) app.openURL(url);
  });

  const auto handle = [&translator](const SDL_Event& event) {
    if (event.type == wakeUpEventType) {
      wakeUpPending = false;
    } else {
      translator.handle(event);
    }
  };
  const auto terminating = [&app] { return app.isTerminating(); };
  while (!app.isTerminating()) {
    RunEventLoopTurn(loop, loop.TimeUntilNextEvent(), handle, terminating);
    sourceWaker->LoopDidTurn();
  }
  // What the termination posted.
  loop.RunUntilIdle();

  sourceWaker.reset();
  loop.SetWakeUpHandler({});
  Compositor::shutDown();  // the window's context and surface go before SDL closes the window
  SDL_Quit();
  return 0;
}

}  // namespace UI
