// Fixtures of the storage services' tests: one local listener per configured host of a service,
// its app dictionary, a sign-in through the fake web view, and small files and pictures.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "Host/Graphics/ImageCodec.h"
#include "tests/Components/WebEngine/WebEngine/WebEngineTestSupport.h"

namespace WebEngineTests {

// A service whose hosts are listeners of their own on 127.0.0.1.
class StorageService {
 public:
  StorageService(std::string name, std::vector<std::string> hostKeys) : name_(std::move(name)) {
    for (const auto& key : hostKeys) hosts_[key] = std::make_unique<TestSupport::LocalServer>();
    view = std::make_shared<FakeWebView>();
    view->agree = [](const Net::URLRequest& page) -> std::optional<std::string> {
      return "http://127.0.0.1:9/signed-in?code=THE-CODE&state=" + Net::PercentEncode(QueryValue(page.url, "state"));
    };
  }

  TestSupport::LocalServer& host(const std::string& key) { return *hosts_.at(key); }

  WebEngine::WEAppDictionary dictionary() const {
    WebEngine::WEAppDictionary dictionary = OAuth2Dictionary();
    for (const auto& [key, server] : hosts_) dictionary[key] = server->baseURL();
    for (const auto& [key, value] : extra) dictionary[key] = value;
    return dictionary;
  }

  std::shared_ptr<WebEngine::WEProvider> facade() {
    auto made = WebEngine::WEProvider::initWithProviderName(name_, dictionary());
    view->facade = made;
    return made;
  }

  // Signs in through the page (the token answer on `tokenHost` at `tokenPath`); the account's
  // routes must already be scripted. The completion's error.
  WebEngine::WEErrorRef signIn(const std::shared_ptr<WebEngine::WEProvider>& facade, const std::string& tokenHost, const std::string& tokenPath) {
    host(tokenHost).script("POST", tokenPath,
                           {TestSupport::Answer::JSON(R"({"access_token":"ACCESS-1","refresh_token":"REFRESH-1","expires_in":3600})")});
    view->completions.clear();
    facade->authenticateWithDelegate(view);
    EXPECT_TRUE(Pump([&] { return view->completed(); }));
    return view->completed() ? view->completions[0] : Net::MakeError("timeout", 1);
  }

  std::shared_ptr<FakeWebView> view;
  std::map<std::string, std::string> extra;

 private:
  std::string name_;
  std::map<std::string, std::unique_ptr<TestSupport::LocalServer>> hosts_;
};

// Turns the loop until `done()`, giving the transfer threads a few milliseconds of real time
// between turns (what they do is not posted to the loop); bounded.
inline bool PollUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 2000; ++i) {
    Dispatch::RunLoop::Main().RunOnce(0);
    if (done()) return true;
    Net::WaitForTransfers(0.005);
  }
  return done();
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

inline std::string WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Bytes that differ from position to position, so a chunk sent from the wrong offset shows.
inline std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
  return bytes;
}

// A small PNG of `size` pixels square.
inline std::string PNG(int size) {
  std::vector<uint8_t> pixels(static_cast<size_t>(size * size * 4), 0xff);
  auto encoded = Graphics::EncodePNG(Graphics::Image::FromPixels(size, size, pixels.data(), static_cast<size_t>(size * 4)));
  return std::string(encoded.begin(), encoded.end());
}

inline TestSupport::Answer PNGAnswer(int size) {
  TestSupport::Answer answer;
  answer.headers = {{"Content-Type", "image/png"}};
  answer.body = PNG(size);
  return answer;
}

// What an upload's handlers saw.
struct UploadOutcome {
  int calls = 0;
  std::optional<WebEngine::WEResult> result;
  WebEngine::WEErrorRef error;
  std::vector<float> progress;
  std::shared_ptr<WebEngine::WEUpload> start(const std::shared_ptr<WebEngine::WEProvider>& facade, const std::string& path,
                                             const WebEngine::WEMetadata& metadata) {
    return facade->queueUploadWithFilePath(path, metadata, [this](float f) { progress.push_back(f); },
                                           [this](const std::optional<WebEngine::WEResult>& r, WebEngine::WEErrorRef e) {
                                             ++calls;
                                             result = r;
                                             error = e;
                                           });
  }
  bool wait() { return Pump([this] { return calls > 0; }); }
};

// Loads `object` through the facade and waits for its one completion.
inline WebEngine::WEErrorRef Load(const std::shared_ptr<WebEngine::WEProvider>& facade, const std::shared_ptr<WebEngine::WEFileObject>& object) {
  int calls = 0;
  WebEngine::WEErrorRef error;
  facade->loadFileObject(object, [&](WebEngine::WEErrorRef e) {
    ++calls;
    error = e;
  });
  EXPECT_TRUE(Pump([&] { return calls > 0; }));
  Dispatch::RunLoop::Main().RunUntilIdle();
  EXPECT_EQ(calls, 1);
  return calls ? error : Net::MakeError("timeout", 1);
}

inline std::shared_ptr<WebEngine::WEFileObject> Object(const std::string& id, int type = 0) {
  auto object = std::make_shared<WebEngine::WEFileObject>();
  object->objectId = id;
  object->type = type;
  return object;
}

}  // namespace WebEngineTests
