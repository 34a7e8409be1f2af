// The storage services' request loops against the local server, which answers each request
// after a simulated network latency. What is measured is the number of round trips (counters)
// and how close the loop's time comes to its floor, round trips times latency (the ratio): the
// file-sync upload in 1,000,000-byte chunks, the online drive's resumable upload in 256 KiB
// chunks, and the online drive's listing of a folder of 100 children (n + 2 requests).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Net/Fetcher.h"
#include "tests/LocalServer/LocalServer.h"

namespace {

using TestSupport::Answer;
using TestSupport::LocalServer;

// The latency every answer waits on the server's side.
void Latency(double milliseconds) { std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(milliseconds)); }

std::string MakeFile(const std::string& name, size_t size) {
  // The process id in the folder name keeps runs at the same time from overwriting each other's
  // files.
  std::string folder = std::filesystem::temp_directory_path() / ("tarnwick-storage-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::string path = folder + "/" + name;
  // The stream is a temporary, closed at the end of this statement, so the contents are written
  // out before the path is handed to an upload.
  std::ofstream(path, std::ios::binary) << std::string(size, 'm');
  return path;
}

WebEngine::WEAppDictionary Dictionary(const std::string& base) {
  // The three host entries share one base URL, so API, content and sign-in addresses all lead to
  // the routes of the same local server.
  return {{WebEngine::WEKeyAppName, std::string("Tarnwick")},   {WebEngine::WEKeyOAuth2ClientID, std::string("bench")},
          {WebEngine::WEKeyOAuth2ClientSecret, std::string("bench")}, {"hostAPI", base},
          {"hostContent", base},                                  {"hostOAuth", base}};
}

// Turns the asynchronous upload into a blocking call: the main run loop is driven until the
// completion sets done, or for 600 seconds. A timeout leaves done false and so counts as a
// failure, like a reported error.
bool RunUpload(const std::shared_ptr<WebEngine::WEProvider>& facade, const std::string& path, const WebEngine::WEMetadata& metadata) {
  bool done = false;
  WebEngine::WEErrorRef error;
  facade->queueUploadWithFilePath(path, metadata, nullptr, [&](const std::optional<WebEngine::WEResult>&, WebEngine::WEErrorRef e) {
    error = e;
    done = true;
  });
  Dispatch::RunLoop::Main().RunUntil([&] { return done; }, 600);
  return done && !error;
}

// Latency is in milliseconds, seconds is the time of one pass. Ten round trips at 50 ms have a
// floor of 0.5 s, so a pass of 0.55 s gives 1.1. The floor uses the trips counted, not those
// expected: surplus requests show up in the first two counters, not in the ratio.
void Report(benchmark::State& state, size_t roundTrips, size_t expected, double seconds, double latency) {
  state.counters["round_trips"] = static_cast<double>(roundTrips);
  state.counters["expected_round_trips"] = static_cast<double>(expected);
  // 1 when the loop costs nothing beyond its round trips.
  state.counters["time_to_floor"] = seconds / (static_cast<double>(roundTrips) * latency / 1000.0);
}

void FileSyncChunkLoop(benchmark::State& state) {
  // The extra 123 bytes force a short last chunk: for 8 the file has 8,000,123 bytes, eight full
  // chunks and a ninth of 123.
  const size_t size = static_cast<size_t>(state.range(0)) * 1000000 + 123;
  const double latency = 50;
  LocalServer server;
  std::atomic<uint64_t> held{0};
  server.route("PUT", "/1/chunked_upload", [&](const TestSupport::RecordedRequest& request) {
    Latency(latency);
    held += request.body.size();
    // The offset is the total held after this chunk: 1,000,000 after the first, 8,000,123 after
    // the ninth.
    return Answer::JSON(R"({"upload_id":"U1","offset":)" + std::to_string(held.load()) + "}");
  });
  // The path is built from the folder and file name passed to RunUpload below; change one and the
  // other must follow, or the commit finds no route.
  server.route("POST", "/1/commit_chunked_upload/dropbox/Movies/trip.mp4", [&](const TestSupport::RecordedRequest&) {
    Latency(latency);
    return Answer::JSON(R"({"path":"/Movies/trip.mp4"})");
  });
  std::string path = MakeFile("sync.mp4", size);
  auto facade = WebEngine::WEProvider::initWithProviderName("Dropbox", Dictionary(server.baseURL()));
  double seconds = 0;
  for (auto _ : state) {
    // Each pass is a new upload, so the server's count has to start from zero again or the first
    // offset would be wrong.
    held = 0;
    auto start = std::chrono::steady_clock::now();
    if (!RunUpload(facade, path, {{WebEngine::WEMetadataFileName, std::string("trip.mp4")}, {WebEngine::WEMetadataFolderID, std::string("/Movies")}})) {
      state.SkipWithError("the upload failed");
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // The server's list covers every pass, hence the division.
  size_t trips = server.requests().size() / static_cast<size_t>(state.iterations());
  // Rounds the chunks up and adds the commit: (8,000,123 + 999,999) / 1,000,000 = 9, plus 1 is 10
  // requests, a floor of 0.5 s.
  Report(state, trips, (size + 999999) / 1000000 + 1, seconds, latency);
  std::filesystem::remove(path);
}

void DriveResumableLoop(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0)) * 262144 + 77;
  const double latency = 50;
  LocalServer server;
  std::mutex mutex;
  uint64_t held = 0;
  // Opens the session: the Location header names the address that takes the chunks, which is the
  // PUT route below.
  server.route("POST", "/upload/drive/v2/files", [&](const TestSupport::RecordedRequest&) {
    Latency(latency);
    Answer answer = Answer::JSON("{}");
    answer.headers.emplace_back("Location", server.url("/upload/session"));
    return answer;
  });
  server.route("PUT", "/upload/session", [&](const TestSupport::RecordedRequest& request) {
    Latency(latency);
    // Taken after the wait, so the lock is not held while sleeping. It keeps the addition, the
    // size test and the range in the reply consistent with each other.
    std::lock_guard<std::mutex> lock(mutex);
    held += request.body.size();
    if (held >= size) return Answer::JSON(R"({"id":"file-1","title":"trip.mp4"})");
    Answer more;
    more.status = 308;
    // The range's end is inclusive, hence the - 1: after one chunk of 262,144 bytes it reads
    // 0-262143. Status 308 tells the client to go on from there; the reply with a file id ends the
    // upload.
    more.headers = {{"Range", "bytes=0-" + std::to_string(held - 1)}};
    return more;
  });
  std::string path = MakeFile("drive.mp4", size);
  auto facade = WebEngine::WEProvider::initWithProviderName("GoogleDrive", Dictionary(server.baseURL()));
  double seconds = 0;
  for (auto _ : state) {
    held = 0;
    auto start = std::chrono::steady_clock::now();
    if (!RunUpload(facade, path, {{WebEngine::WEMetadataFileName, std::string("trip.mp4")}, {WebEngine::WEMetadataContentType, std::string("video/mp4")}})) {
      state.SkipWithError("the upload failed");
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  size_t trips = server.requests().size() / static_cast<size_t>(state.iterations());
  // For 8 the file has 2,097,229 bytes: nine chunks, the last of 77 bytes, plus the opening POST
  // make 10.
  Report(state, trips, (size + 262143) / 262144 + 1, seconds, latency);
  std::filesystem::remove(path);
}

void DriveListing(benchmark::State& state) {
  const size_t children = static_cast<size_t>(state.range(0));
  const double latency = 5;
  LocalServer server;
  auto answer = [&](std::string json) {
    // The handler outlives this call, so it holds its own copy of the JSON. The latency can be
    // held by reference because it is declared before the server and outlives it.
    return [json, &latency](const TestSupport::RecordedRequest&) {
      Latency(latency);
      return Answer::JSON(json);
    };
  };
  std::string items;
  for (size_t i = 0; i < children; ++i) {
    std::string id = "c" + std::to_string(i);
    // The folder's listing carries bare ids, so title, type and size have to come from each
    // child's own route. That is where the n requests come from; the folder and its listing are
    // the other two.
    items += (i ? "," : "") + std::string(R"({"id":")") + id + "\"}";
    server.route("GET", "/drive/v2/files/" + id, answer(R"({"id":")" + id + R"(","title":"clip )" + id + R"(.mp4","mimeType":"video/mp4","fileSize":"1000"})"));
  }
  server.route("GET", "/drive/v2/files/root", answer(R"({"id":"root","title":"My Drive","mimeType":"application/vnd.google-apps.folder","parents":[]})"));
  server.route("GET", "/drive/v2/files/root/children", answer(R"({"items":[)" + items + "]}"));
  auto facade = WebEngine::WEProvider::initWithProviderName("GoogleDrive", Dictionary(server.baseURL()));
  double seconds = 0;
  size_t listed = 0;
  for (auto _ : state) {
    // A fresh object for each pass, so children of an earlier one cannot be counted again. It is
    // given no id, and the routes expect it to load as root.
    auto root = std::make_shared<WebEngine::WEFileObject>();
    bool done = false;
    WebEngine::WEErrorRef error;
    auto start = std::chrono::steady_clock::now();
    facade->loadFileObject(root, [&](WebEngine::WEErrorRef e) {
      error = e;
      done = true;
    });
    Dispatch::RunLoop::Main().RunUntil([&] { return done; }, 600);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!done || error) state.SkipWithError("the listing failed");
    listed = root->children.size();
  }
  size_t trips = server.requests().size() / static_cast<size_t>(state.iterations());
  state.counters["children"] = static_cast<double>(listed);
  // For 100 children the floor is 102 x 5 ms = 0.51 s, taking requests one after another;
  // overlapping ones would push the ratio below 1.
  Report(state, trips, children + 2, seconds, latency);
}

}  // namespace

// Real time is needed because the loops mostly wait, which CPU time would hardly show. With one
// iteration, the seconds kept from the last pass are those of the whole run.
BENCHMARK(FileSyncChunkLoop)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(DriveResumableLoop)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(DriveListing)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
