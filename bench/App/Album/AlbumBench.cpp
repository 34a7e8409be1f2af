// One screen of thumbnail rows from the middle of a library of 20,000 videos with JPEG icons,
// against its floor: the same paged reads and icon decodes without any view. Reports the ratio
// (goal: at most 1.5) as a counter.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <span>
#include <string>

#include "App/Album/ThumbnailAlbumController.h"
#include "App/Shell/KivGlobals.h"
#include "App/Wiring/Wiring.h"
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Components/ObjectModels/SQLite/Database.h"
#include "Host/Graphics/Context.h"
#include "Host/Graphics/ImageCodec.h"
#include "Host/UI/TestHarness.h"
#include "Platform/Paths/PI_Paths.h"
#include "bench/Support/BestOf.h"
#include "tests/Support/TestHome.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kAssets = 20000;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The colours repeat every 7 and 5 numbers and the white box moves right by one with each number
// up to 49, so the 16 icons made below all differ.
std::vector<uint8_t> Icon(int i) {
  Graphics::Context context = Graphics::Context::ForImage(Graphics::Size{120, 90}, 1);
  context.SetFillColor(Graphics::Color{0.1 + (i % 7) * 0.1, 0.4, 0.8 - (i % 5) * 0.1, 1});
  context.FillRect(Graphics::Rect(0, 0, 120, 90));
  context.SetFillColor(Graphics::Color::White());
  context.FillRect(Graphics::Rect(10 + i % 50, 20, 40, 30));
  return Graphics::EncodeJPEG(context.MakeImage(), 0.8);
}

// The process's library (icons are read through it), filled in one transaction.
std::shared_ptr<LibraryModel::AssetLibrary> Library() {
  // Built on the first call and kept for the process. The test home is static too and finishes
  // construction before the library pointer does, so it is destroyed after it.
  static std::shared_ptr<LibraryModel::AssetLibrary> library = [] {
    static TestSupport::TestHome home;
    auto shared = LibraryModel::AssetLibrary::Shared();
    // The inserts below need the Assets table and nothing here creates it, so the library is
    // opened before the second connection.
    shared->OpenLibrary(true);
    char path[4096];
    PI_Paths_GetCachesFilePath(LibraryModel::AssetLibrary::kFileName, path, sizeof path);
    SQLite::Database db;
    db.Open(path, SQLite::OpenMode::ReadWrite);
    // Outside a transaction SQLite would commit each of the 20,000 inserts separately.
    db.Execute("BEGIN;");
    std::vector<std::vector<uint8_t>> icons;
    for (int i = 0; i < 16; ++i) icons.push_back(Icon(i));
    for (int i = 0; i < kAssets; ++i) {
      // Sixteen encoded icons are shared in turn, so clip 17 carries icon 1 and the set-up is
      // spared 20,000 JPEG encodes.
      const std::vector<uint8_t>& icon = icons[size_t(i % 16)];
      db.Execute("INSERT INTO Assets VALUES (NULL, ?, 1, 0, ?, 12.5, 0, '', 0, -1, -1, ?, ?);",
                 "file:///media/clip" + std::to_string(i) + ".mov", "clip" + std::to_string(i) + ".mov", double(i),
                 std::span<const uint8_t>(icon));
    }
    db.Execute("COMMIT;");
    return shared;
  }();
  return library;
}

void BM_ThumbnailScreenAgainstPagedReads(benchmark::State& state) {
  auto library = Library();
  UI::TestHarness harness(UI::TestHarness::Profile(Foundation::UserInterfaceIdiom::Tablet, false));
  Wiring::RegisterScenes();
  const UI::Rect frame(0, 0, 1024, 700);
  // Both lambdas below place themselves by this count, but only screen advances it.
  int round = 0;
  int perRow = 0, rows = 0;

  // The page as the album keeps it: its rows are reused and refilled as the user jumps.
  auto page = std::make_shared<Album::ThumbnailAlbumController>(LibraryModel::atVideo, std::nullopt, std::nullopt,
                                                                std::weak_ptr<Album::AlbumProtocol>(), library);
  page->view()->setFrame(frame);
  harness.show(page->view());
  page->updateData();
  page->view()->layoutIfNeeded();
  auto screen = [&] {
    const double rowHeight = 102;
    // A different middle each round, so that no round reads what another did.
    const double top = (kAssets / 10 / 2 + round++ * 40) * rowHeight;
    const auto start = Clock::now();
    page->setTopPosition(top);
    page->view()->layoutIfNeeded();
    const double seconds = Seconds(start);
    // The layout figures are read after the clock has stopped; floor uses them to read as many
    // assets as the screen showed.
    perRow = page->thumbsPerRow();
    rows = int(page->tableView()->visibleCells().size());
    return seconds;
  };
  auto floor = [&] {
    const int count = perRow > 0 ? perRow : 10;
    const int screenRows = rows > 0 ? rows : 8;
    // The extra 20 rows put the floor midway between two screen positions: with round at 1 and ten
    // a row it starts at asset 10600, row 1060, while screens start at rows 1040 and 1080.
    const int first = (kAssets / 10 / 2 + 20 + round * 40) * count;
    const auto start = Clock::now();
    int decoded = 0;
    for (int r = 0; r < screenRows; ++r) {
      for (int i = 0; i < count; ++i) {
        // The first column opens a range of one row's length and the other columns step through
        // it, so each row is one paged read.
        auto asset = i == 0 ? library->GetFirstAssetInRange(LibraryModel::atVideo, first + r * count, count,
                                                            LibraryModel::kReadWithoutKeyValues)
                            : library->GetNextAssetInRange(LibraryModel::atVideo, LibraryModel::kReadWithoutKeyValues);
        if (!asset) break;
        const auto icon = asset->GetIcon();
        if (icon && Graphics::DecodeImage(std::span<const uint8_t>(*icon)).image) ++decoded;
      }
    }
    // Using the count keeps the compiler from dropping the decodes as unused work.
    benchmark::DoNotOptimize(decoded);
    return Seconds(start);
  };
  // This call also has to come first because it sets perRow and rows, without which floor falls
  // back to 10 and 8.
  screen();  // warms the fonts and pictures
  const auto [subject, peer] = BenchSupport::BestOf(state, screen, floor);
  state.counters["screenUs"] = subject * 1e6;
  state.counters["floorUs"] = peer * 1e6;
  state.counters["rowsOnScreen"] = rows;
  state.counters["thumbsPerRow"] = perRow;
  state.counters["ratioToFloor"] = peer > 0 ? subject / peer : 0;  // goal: at most 1.5
}

BENCHMARK(BM_ThumbnailScreenAgainstPagedReads)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

