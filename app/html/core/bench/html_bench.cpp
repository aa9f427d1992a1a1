// Cost of showing a card's HTML: parse + build + layout + paint of a generated document, 800 px
// wide on the headless backend, for two shapes of 128 KB to 4 MB (and the parse alone of the
// first). The peak resident memory of the process is reported per MB of HTML (a run of one size
// at a time gives that size's peak). Counts that do not depend on the host's load are given too:
// the allocation calls of each half and the heap in use once the frame is drawn.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <optional>
#include <string>

#include "html/core/core_html_widget.h"
#include "ui/bench/allocation_counter.h"
#include "ui/headless/headless_platform.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/ui_instance.h"

namespace velmora::html {
namespace {

// A documentation page: headings, paragraphs with inline markup, lists, tables, code blocks.
std::string documentationPage(std::size_t bytes) {
  std::string out;
  for (int n = 0; out.size() < bytes; ++n) {
    const std::string id = std::to_string(n);
    out += "<h2 id=\"s" + id + "\">Section " + id + "</h2>";
    out += "<p>The <b>clipboard</b> keeps every copy as a <a href=\"#s" + id +
           "\">card</a>; a panel slides up to <i>search</i>, tag and paste them. Use "
           "<code>Ctrl+Shift+V</code> to open it, and <span style=\"color:#c00\">Esc</span> "
           "to close it again.</p>";
    out +=
        "<ul><li>Text, HTML, images and files</li><li>Sync with WebDAV, FTP or a folder"
        "</li><li>Tags and <em>ordering</em></li></ul>";
    out +=
        "<table border=\"1\" cellpadding=\"4\"><tr><th>Key</th><th>Action</th></tr>"
        "<tr><td>Enter</td><td>Paste the card</td></tr><tr><td>Del</td><td>Delete the card"
        "</td></tr></table>";
    out += "<pre><code>for (const Card&amp; card : cards) {\n  paste(card);\n}</code></pre>";
  }
  return out;
}

// A syntax-highlighted source listing: one pre with a span per token.
std::string sourceListing(std::size_t bytes) {
  static const char* kTokens[] = {"int",  "value", "=",      "compute", "(",  "left",
                                  ",",    "right", ")",      ";",       "if", "return",
                                  "card", "->",    "next()", "{",       "}",  "0x1F"};
  static const char* kColors[] = {"#0000ff", "#a31515", "#008000", "#795e26", "#001080"};
  std::string out = "<pre>";
  for (int n = 0; out.size() < bytes; ++n) {
    for (int t = 0; t < 8; ++t) {
      const int k = (n * 7 + t * 3) % 18;
      out += "<span style=\"color:";
      out += kColors[k % 5];
      out += "\">";
      out += kTokens[k];
      out += "</span> ";
    }
    out += "\n";
  }
  return out + "</pre>";
}

double peakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

double heapMegabytes() {
  return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

// The goal counts parse, build, layout and paint: "ms_per_MB" is that time. Its two halves are
// given apart, the background work (parse and build tree, "work_ms_per_MB") and the frame that
// builds the views, lays them out and paints ("frame_ms_per_MB"), and so is the teardown of the
// views and the document that follows ("teardown_ms_per_MB"), which the goal leaves out.
void render(benchmark::State& state, const std::string& html) {
  using Clock = std::chrono::steady_clock;
  auto since = [](Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
  };
  ui::headless::HeadlessPlatform hp({800, 1000});
  double work = 0, frame = 0, teardown = 0, heap = 0;
  std::uint64_t workAllocations = 0, frameAllocations = 0;
  for (auto _ : state) {
    const double heapBefore = heapMegabytes();
    std::uint64_t allocations = bench::allocations_so_far();
    auto start = Clock::now();
    std::optional<ui::UiInstance> ui(std::in_place, hp.table());
    ui->run_app(ui::single_child_scroll_view({.child = ui::make<HtmlWidget>({.html = html})}));
    ui->draw_frame(hp.now_us(), hp.begin_recording());  // the waiting view; the parse is queued
    hp.run_pending_work();
    work += since(start);
    workAllocations += bench::allocations_so_far() - allocations;
    hp.advance(16000);
    allocations = bench::allocations_so_far();
    start = Clock::now();
    ui->draw_frame(hp.now_us(), hp.begin_recording());
    benchmark::DoNotOptimize(hp.commands().size());
    frame += since(start);
    frameAllocations += bench::allocations_so_far() - allocations;
    heap += heapMegabytes() - heapBefore;
    start = Clock::now();
    ui.reset();
    teardown += since(start);
  }
  const double mb = double(html.size()) / (1024.0 * 1024.0);
  const double perMb = 1000.0 / double(state.iterations()) / mb;
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(html.size()));
  state.counters["ms_per_MB"] = (work + frame) * perMb;
  state.counters["work_ms_per_MB"] = work * perMb;
  state.counters["frame_ms_per_MB"] = frame * perMb;
  state.counters["teardown_ms_per_MB"] = teardown * perMb;
  state.counters["peak_MB_per_MB"] = peakMegabytes() / mb;
  state.counters["heap_MB_per_MB"] = heap / double(state.iterations()) / mb;
  const double perMbCount = 1.0 / double(state.iterations()) / mb;
  state.counters["work_allocs_per_MB"] = double(workAllocations) * perMbCount;
  state.counters["frame_allocs_per_MB"] = double(frameAllocations) * perMbCount;
  state.counters["paint_commands"] = double(hp.commands().size());
}

void BM_DocumentationPage(benchmark::State& state) {
  render(state, documentationPage(std::size_t(state.range(0)) * 1024));
}
BENCHMARK(BM_DocumentationPage)
    ->RangeMultiplier(2)
    ->Range(128, 4096)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_SourceListing(benchmark::State& state) {
  render(state, sourceListing(std::size_t(state.range(0)) * 1024));
}
BENCHMARK(BM_SourceListing)
    ->RangeMultiplier(2)
    ->Range(128, 4096)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The parse alone (markup to document tree) of the documentation page; one iteration, so that
// a heap profile of a run counts one parse (repeat with --benchmark_repetitions for times).
void BM_ParseOnly(benchmark::State& state) {
  const std::string html = documentationPage(std::size_t(state.range(0)) * 1024);
  for (auto _ : state) {
    std::unique_ptr<Node> document = parseHtml(html);
    benchmark::DoNotOptimize(document.get());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(html.size()));
}
BENCHMARK(BM_ParseOnly)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace velmora::html

BENCHMARK_MAIN();
