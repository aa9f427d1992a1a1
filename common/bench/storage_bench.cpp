// Benchmarks of the storage library on generated histories (10k, 100k and 1M cards): capture
// insert, first page, page at offset 10 000, keyword search (3+ and 1-2 characters), tag view,
// and a LIKE scan of the same search as the yardstick the trigram index must beat.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "history_generator.h"
#include "velmora/common.h"

namespace {

OpenedHistory& opened(uint32_t cards) {
  return openedHistory(VELMORA_BENCH_DATA_DIR, cards);
}

void ignorePage(const CardRecord* records, uint32_t count, uint32_t total, void* context) {
  benchmark::DoNotOptimize(records);
  *static_cast<uint32_t*>(context) = total;
}

// Times every iteration on its own, so the medians and 95th percentiles can be reported.
class Latencies {
 public:
  void add(std::chrono::steady_clock::duration d) {
    samples_.push_back(std::chrono::duration<double, std::micro>(d).count());
  }
  void report(benchmark::State& state) {
    if (samples_.empty()) return;
    std::sort(samples_.begin(), samples_.end());
    auto at = [&](double q) { return samples_[static_cast<size_t>(q * (samples_.size() - 1))]; };
    state.counters["p50_us"] = at(0.5);
    state.counters["p95_us"] = at(0.95);
  }

 private:
  std::vector<double> samples_;
};

template <typename Fn>
void timed(benchmark::State& state, Fn&& body) {
  Latencies latencies;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    body();
    latencies.add(std::chrono::steady_clock::now() - start);
  }
  latencies.report(state);
}

void listWith(uint64_t h, const CardListParam* filter, uint32_t offset) {
  uint32_t total = 0;
  list_card(h, filter, 20, offset, &total, ignorePage);
  benchmark::DoNotOptimize(total);
}

void BM_CaptureInsert(benchmark::State& state) {
  auto& db = opened(static_cast<uint32_t>(state.range(0)));
  std::vector<std::string> ids;
  int n = 0;
  timed(state, [&] {
    ++n;
    std::string content = "captured text " + std::to_string(n) + " " + db.history.words[n % 97];
    std::string id;
    insert_card(db.handle, content.c_str(), "text/plain", nullptr, nullptr, "Notepad", nullptr,
                nullptr, nullptr, nullptr, &id,
                [](const CardRecord* r, void* c) { *static_cast<std::string*>(c) = r->id; });
    ids.push_back(id);
  });
  // Leave the cached history as it was.
  for (const auto& id : ids) remove_card_by_id(db.handle, id.c_str());
}

void BM_FirstPage(benchmark::State& state) {
  auto& db = opened(static_cast<uint32_t>(state.range(0)));
  timed(state, [&] { listWith(db.handle, nullptr, 0); });
}

void BM_PageAtOffset10000(benchmark::State& state) {
  auto& db = opened(static_cast<uint32_t>(state.range(0)));
  timed(state, [&] { listWith(db.handle, nullptr, 10000); });
}

void BM_TagView(benchmark::State& state) {
  auto& db = opened(static_cast<uint32_t>(state.range(0)));
  CardListParam param{};
  param.tag_id = db.history.busiest_tag.c_str();
  timed(state, [&] { listWith(db.handle, &param, 0); });
}

// Keywords: whole vocabulary words (what a user types to find a card), taken in turn.
std::vector<std::string> searchWords(const History& h) {
  std::vector<std::string> out;
  for (size_t i = 0; i < 16; ++i) out.push_back(h.words[i * 311 % 5000]);
  return out;
}

void BM_Search3Plus(benchmark::State& state) {
  auto& db = opened(static_cast<uint32_t>(state.range(0)));
  auto words = searchWords(db.history);
  size_t i = 0;
  timed(state, [&] {
    CardListParam param{};
    param.keyword = words[i++ % words.size()].c_str();
    listWith(db.handle, &param, 0);
  });
}

void BM_Search1to2(benchmark::State& state) {
  auto& db = opened(static_cast<uint32_t>(state.range(0)));
  const char* keywords[] = {"qz", "剪贴", "xj", "同步"};
  size_t i = 0;
  timed(state, [&] {
    CardListParam param{};
    param.keyword = keywords[i++ % 4];
    listWith(db.handle, &param, 0);
  });
}

// The same 3+ search as a LIKE scan in list order: count every match and keep the first page.
void BM_Search3PlusLikeScan(benchmark::State& state) {
  auto& db = opened(static_cast<uint32_t>(state.range(0)));
  auto words = searchWords(db.history);
  sqlite3* raw = nullptr;
  sqlite3_open_v2(db.history.path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(raw,
                     "SELECT id FROM cards WHERE status >= 0 AND (content LIKE ?1 OR description"
                     " LIKE ?1) ORDER BY sort DESC, create_time DESC, id DESC",
                     -1, &stmt, nullptr);
  size_t i = 0;
  timed(state, [&] {
    std::string pattern = "%" + words[i++ % words.size()] + "%";
    sqlite3_bind_text(stmt, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
    int64_t count = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) ++count;
    sqlite3_reset(stmt);
    benchmark::DoNotOptimize(count);
  });
  sqlite3_finalize(stmt);
  sqlite3_close(raw);
}

// Sizes: VELMORA_BENCH_MAX_CARDS limits them (e.g. 100000 for a quick run).
void sizes(benchmark::internal::Benchmark* b) {
  int64_t max = 1000000;
  if (const char* env = std::getenv("VELMORA_BENCH_MAX_CARDS")) max = std::atoll(env);
  for (int64_t n : {10000, 100000, 1000000})
    if (n <= max) b->Arg(n);
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_CaptureInsert)->Apply(sizes)->Iterations(500);
BENCHMARK(BM_FirstPage)->Apply(sizes);
BENCHMARK(BM_PageAtOffset10000)->Apply(sizes);
BENCHMARK(BM_TagView)->Apply(sizes);
BENCHMARK(BM_Search3Plus)->Apply(sizes);
BENCHMARK(BM_Search1to2)->Apply(sizes);
BENCHMARK(BM_Search3PlusLikeScan)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
