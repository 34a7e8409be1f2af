// A 1 GB upload streamed from a file through the multi stream and the HTTP client to the local
// server, which counts and drops the bytes. The goal: the process's peak memory grows by less
// than 10 MB however large the file (counters: the growth in MB and its ratio to that goal).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Components/WebEngine/WebEngine/WEMultiInputStream.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Net/Fetcher.h"
#include "tests/LocalServer/LocalServer.h"

namespace {

// Peak resident memory in KiB since the last reset.
long PeakResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void StreamedUpload(benchmark::State& state) {
  const uint64_t size = static_cast<uint64_t>(state.range(0)) << 20;
  std::string folder = std::filesystem::temp_directory_path() / ("tarnwick-upload-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::string path = folder + "/big.mov";
  {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
      state.SkipWithError("cannot make the file");
      return;
    }
    ::close(fd);  // sparse: reading it costs no disk
  }
  TestSupport::LocalServer server;
  server.addSink("PUT", "/sink");
  auto service = Net::FetcherService::Create();
  double growth = 0;
  for (auto _ : state) {
    ResetPeak();
    long before = ResidentKiB();
    auto stream = WebEngine::WEMultiInputStream::streamWithArray({WebEngine::WEStreamPiece::URL("file://" + path)},
                                                                 WebEngine::WEMultiInputStream::kDefaultChunkSize, [](float) {});
    Net::URLRequest request(server.url("/sink"), "PUT");
    request.setValue("Content-Type", "video/quicktime");
    request.bodyStream = stream;
    request.bodyLength = stream->getBytesTotal();
    bool done = false;
    Net::ErrorRef error;
    auto fetcher = service->fetcherWithRequest(request);
    fetcher->beginFetch([&](const std::string&, Net::ErrorRef e) {
      error = e;
      done = true;
    });
    // Progress posts are run as they come, as the app's loop would.
    Dispatch::RunLoop::Main().RunUntil([&] { return done; }, 600);
    if (!done || error) state.SkipWithError("the upload failed");
    growth = static_cast<double>(PeakResidentKiB() - before) / 1024.0;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
  state.counters["sent_MB"] = static_cast<double>(server.sinkBytes()) / state.iterations() / (1 << 20);
  state.counters["peak_growth_MB"] = growth;
  state.counters["growth_to_goal"] = growth / 10.0;
  std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(StreamedUpload)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
