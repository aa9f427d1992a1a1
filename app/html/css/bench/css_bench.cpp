// Cost of reading style attributes: pages copied from word processors and browsers carry an
// inline style on most elements, and the renderer reads each different one once. Two shapes,
// each a thousand different attributes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "html/css/declaration.h"

namespace velmora::css {
namespace {

std::vector<std::string> wordProcessorStyles() {
  std::vector<std::string> out;
  for (int i = 0; i < 1000; ++i) {
    // Only the margin-bottom value changes with i ("." followed by its digits); the rest mimics a
    // word processor's inline style.
    out.push_back("margin-top:0cm;margin-right:0cm;margin-bottom:." + std::to_string(i) +
                  "pt;margin-left:18.0pt;line-height:normal;font-size:11.0pt;"
                  "font-family:\"Calibri\",sans-serif;color:#1F497D;border:solid windowtext "
                  "1.0pt;padding:0cm 5.4pt 0cm 5.4pt");
  }
  return out;
}

std::vector<std::string> browserStyles() {
  std::vector<std::string> out;
  for (int i = 0; i < 1000; ++i) {
    // Only the blue channel varies, as i % 256 so it stays a valid byte; the rest mimics a style
    // copied from a rendered page.
    out.push_back("color: rgb(32, 33, " + std::to_string(i % 256) +
                  "); font-family: arial, sans-serif; font-size: 14px; font-style: normal; "
                  "font-variant-ligatures: normal; font-weight: 400; letter-spacing: normal; "
                  "text-align: left; text-indent: 0px; text-transform: none; white-space: "
                  "normal; word-spacing: 0px; background-color: rgba(255, 255, 255, 0.5); "
                  "text-decoration-style: initial; display: inline !important; float: none");
  }
  return out;
}

void readAll(benchmark::State& state, const std::vector<std::string>& styles) {
  std::size_t bytes = 0;
  // The total input size is summed once, outside the timed loop, so SetBytesProcessed can report
  // throughput as iterations times bytes.
  for (const auto& s : styles) bytes += s.size();
  for (auto _ : state) {
    // DoNotOptimize keeps each parsed result alive, so the compiler cannot drop the
    // parse_declarations call.
    for (const auto& s : styles) benchmark::DoNotOptimize(parse_declarations(s));
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
}

void BM_WordProcessorStyles(benchmark::State& state) {
  // The strings are built before readAll starts its timed loop, so building them is not measured.
  readAll(state, wordProcessorStyles());
}
BENCHMARK(BM_WordProcessorStyles)->Unit(benchmark::kMillisecond);

void BM_BrowserStyles(benchmark::State& state) {
  readAll(state, browserStyles());
}
BENCHMARK(BM_BrowserStyles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::css

BENCHMARK_MAIN();
