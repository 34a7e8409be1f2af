// Multipart documents (pieces and bytes) and the multi stream's read and progress sequences,
// and one streamed multipart upload taken apart by the local server.
#include <gtest/gtest.h>

#include <fstream>

#include "Components/WebEngine/WebEngine/WEMimeDocument.h"
#include "Components/WebEngine/WebEngine/WEMultiInputStream.h"
#include "Host/Net/Fetcher.h"
#include "tests/Components/WebEngine/WebEngine/WebEngineTestSupport.h"

using namespace WebEngine;
using WebEngineTests::Pump;

namespace {

// Checks that a multipart document is cut into the right pieces, and that a stream over such
// pieces hands them out in bounded reads with matching progress. The pieces and the stream are
// tested apart first, then joined as the body of a real request to a local server. Progress
// arrives through the main run loop, so a test must turn that loop before looking at what was
// heard. The reading helper opens the stream, reads until a count of zero or less and closes it,
// so a read error shows up as missing bytes.
std::string ReadAll(WEMultiInputStream& stream, size_t capacity) {
  std::string out;
  std::vector<uint8_t> buffer(capacity);
  stream.open();
  for (int64_t count; (count = stream.read(buffer.data(), buffer.size())) > 0;) out.append(reinterpret_cast<char*>(buffer.data()), count);
  stream.close();
  return out;
}

}  // namespace

TEST(WEMimeDocument, TwoPartsMakeSevenPiecesWithSortedHeadersAndOneDelimiter) {
  auto document = WEMimeDocument::document();
  document->addPartWithHeaders({{"Content-Type", "text/plain"}, {"Content-Disposition", "form-data; name=\"a\""}}, "one");
  document->addPartWithHeadersAndURL({{"content-type", "video/mp4"}}, "file:///tmp/movie.mp4");
  auto pieces = document->generateMimeArray();
  // Two parts give delimiter, headers, body, delimiter, headers, file URL and closing delimiter,
  // at indexes 0 to 6. The count must be asserted before the indexing below.
  ASSERT_EQ(pieces.size(), 7u);
  const std::string& boundary = document->getBoundary();
  ASSERT_EQ(boundary.size(), 8 + 18 + 8u);
  EXPECT_EQ(boundary.substr(8, 18), "_END_OF_MIME_PART_");
  // A second document gets a boundary of its own.
  EXPECT_NE(WEMimeDocument::document()->getBoundary(), boundary);
  EXPECT_EQ(*pieces[0].bytes, "\r\n--" + boundary + "\r\n");
  // This compares the pointers, not the text.
  EXPECT_EQ(pieces[0].bytes, pieces[3].bytes);  // the same delimiter object
  // The headers were given in the other order. The blank line after them ends the block, and the
  // body follows as a separate piece.
  EXPECT_EQ(*pieces[1].bytes, "Content-Disposition: form-data; name=\"a\"\r\nContent-Type: text/plain\r\n\r\n");
  EXPECT_EQ(*pieces[2].bytes, "one");
  EXPECT_EQ(pieces[5].kind, WEStreamPiece::Kind::URL);
  EXPECT_EQ(*pieces[6].bytes, "\r\n--" + boundary + "--\r\n");
}

TEST(WEMimeDocument, HeaderValuesCannotAddHeadersAndQuotedNamesStayQuoted) {
  std::string block = WEMimePart::generateHeaderDataFromHeaders({{"Content-Disposition", "form-data; name=\"f\"\r\nX-Injected: yes"}});
  // The line break is dropped and the rest of the value stays, so the text after it remains part
  // of the one header.
  EXPECT_EQ(block, "Content-Disposition: form-data; name=\"f\"X-Injected: yes\r\n\r\n");
  struct Case {
    std::string name, quoted;
  } cases[] = {{"movie.mp4", "\"movie.mp4\""}, {"a\"b.mp4", "\"a\\\"b.mp4\""}, {"x\r\nY: z", "\"xY: z\""}, {"back\\slash", "\"back\\\\slash\""}};
  // Quotes and backslashes get a backslash in front, while CR and LF are removed, not escaped.
  for (const auto& test : cases) EXPECT_EQ(WEMimePart::quotedParameter(test.name), test.quoted);
}

TEST(WEMultiInputStream, ReadsAreBoundedAndProgressIsPostedAfterEachRead) {
  // A read returns at most the smaller of the buffer and the chunk size. With 10 bytes, a buffer
  // of 4 gives 4, 4, 2, and a chunk of 3 gives 3, 3, 3, 1 although the buffer holds 100. The
  // closing read of 0 posts 1.0 once more, so there are as many progress values as reads.
  struct Case {
    size_t capacity;
    uint64_t chunk;
    std::vector<int64_t> reads;
    std::vector<float> progress;
  } cases[] = {{4, 262144, {4, 4, 2, 0}, {0.4f, 0.8f, 1.0f, 1.0f}}, {100, 3, {3, 3, 3, 1, 0}, {0.3f, 0.6f, 0.9f, 1.0f, 1.0f}}};
  for (const auto& test : cases) {
    std::vector<float> heard;
    auto stream = WEMultiInputStream::streamWithArray({WEStreamPiece::Bytes("0123456789")}, test.chunk, [&](float f) { heard.push_back(f); });
    EXPECT_EQ(stream->getBytesTotal(), 10u);
    stream->open();
    std::vector<int64_t> reads;
    std::vector<uint8_t> buffer(test.capacity);
    for (size_t i = 0; i < test.reads.size(); ++i) reads.push_back(stream->read(buffer.data(), buffer.size()));
    EXPECT_EQ(reads, test.reads);
    EXPECT_EQ(stream->streamStatus(), WEStreamStatus::AtEnd);
    // The progress calls are still queued here. They must also run before this iteration ends,
    // because the callback refers to the local list.
    Dispatch::RunLoop::Main().RunUntilIdle();
    ASSERT_EQ(heard.size(), test.progress.size());
    for (size_t i = 0; i < heard.size(); ++i) EXPECT_FLOAT_EQ(heard[i], test.progress[i]);
  }
  auto empty = WEMultiInputStream::streamWithArray({}, 262144, nullptr);
  uint8_t byte;
  empty->open();
  EXPECT_EQ(empty->getBytesTotal(), 0u);
  // Without pieces the first read is already the end, and a null progress callback is accepted.
  EXPECT_EQ(empty->read(&byte, 1), 0);
  EXPECT_EQ(empty->streamStatus(), WEStreamStatus::AtEnd);
}

TEST(WEMultiInputStream, FilesAreReadInPlaceAndOtherPiecesAreSkippedWithANote) {
  std::string path = TestSupport::MakeTempFolder("mime") + "/movie.mp4";
  // Longer than the chunk size of 262144, so the file cannot come back in a single read even
  // though the buffer is larger.
  std::string movie(300000, 'm');
  std::ofstream(path, std::ios::binary) << movie;
  std::vector<std::string> notes;
  WEMultiInputStream::SetLogSink([&](const std::string& note) { notes.push_back(note); });
  // A default piece stands for an object that is neither bytes nor a URL.
  WEStreamPiece other;
  auto stream = WEMultiInputStream::streamWithArray(
      {WEStreamPiece::Bytes("head"), WEStreamPiece::URL("file://" + path), WEStreamPiece::URL("https://example.com/x"), other,
       WEStreamPiece::Bytes("tail")},
      262144, nullptr);
  // The web URL and the unknown piece add nothing to the total, which keeps it equal to the bytes
  // that are really read: 4 + 300000 + 4.
  EXPECT_EQ(stream->getBytesTotal(), 4 + movie.size() + 4);
  EXPECT_EQ(ReadAll(*stream, 1 << 20), "head" + movie + "tail");
  // The sink is shared by the whole class and refers to the local list, so it is taken out before
  // that list goes away.
  WEMultiInputStream::SetLogSink(nullptr);
  EXPECT_NE(std::find(notes.begin(), notes.end(), "WEMultiInputStream: URL is not a file URL"), notes.end());
  EXPECT_NE(std::find(notes.begin(), notes.end(), "WEMultiInputStream: Invalid object in array, objects must be NSData or NSURL"), notes.end());
  EXPECT_NE(std::find(notes.begin(), notes.end(),
                      "WEMultiInputStream: Skipping unknown object when reading, objects must be NSData or NSURL"),
            notes.end());
}

TEST(WEMultiInputStream, AMultipartDocumentArrivesWholeAtTheServer) {
  TestSupport::LocalServer server;
  server.script("POST", "/upload", {TestSupport::Answer::JSON("{}")});
  std::string path = TestSupport::MakeTempFolder("mime") + "/clip.mov";
  std::string movie(700000, 0);
  // Multiplying by 7 runs through all 256 byte values before repeating, so the file holds zeros,
  // CR and LF that text handling would damage.
  for (size_t i = 0; i < movie.size(); ++i) movie[i] = static_cast<char>(i * 7);
  std::ofstream(path, std::ios::binary) << movie;
  auto document = WEMimeDocument::document();
  document->addPartWithHeaders({{"Content-Disposition", "form-data; name=\"title\""}}, "My film");
  document->addPartWithHeadersAndURL({{"Content-Disposition", "form-data; name=\"file\"; filename=" + WEMimePart::quotedParameter("clip.mov")},
                                      {"Content-Type", "video/quicktime"}},
                                     "file://" + path);
  std::vector<float> progress;
  auto stream = WEMultiInputStream::streamWithArray(document->generateMimeArray(), WEMultiInputStream::kDefaultChunkSize,
                                                    [&](float f) { progress.push_back(f); });
  Net::URLRequest request(server.url("/upload"), "POST");
  // The server needs this document's own boundary to take the body apart.
  request.setValue("Content-Type", "multipart/form-data, boundary=" + document->getBoundary());
  request.bodyStream = stream;
  // The total is known before anything is read, and the Content-Length check below relies on it.
  request.bodyLength = stream->getBytesTotal();
  bool done = false;
  auto fetcher = Net::FetcherService::Create()->fetcherWithRequest(request);
  fetcher->beginFetch([&](const std::string&, Net::ErrorRef error) {
    EXPECT_EQ(error, nullptr);
    done = true;
  });
  ASSERT_TRUE(Pump([&] { return done; }));
  // Progress posted late may still be queued when the fetch reports its end.
  Dispatch::RunLoop::Main().RunUntilIdle();
  auto recorded = server.requests("/upload").at(0);
  ASSERT_EQ(recorded.parts.size(), 2u);
  EXPECT_EQ(recorded.parts[0].name, "title");
  EXPECT_EQ(recorded.parts[0].body, "My film");
  EXPECT_EQ(recorded.parts[1].filename, "clip.mov");
  EXPECT_EQ(recorded.parts[1].header("Content-Type"), "video/quicktime");
  // Compared as a plain truth value so that a mismatch does not print 700000 bytes.
  EXPECT_TRUE(recorded.parts[1].body == movie);
  EXPECT_EQ(recorded.header("Content-Length"), std::to_string(stream->getBytesTotal()));
  ASSERT_FALSE(progress.empty());
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}
