// Cost of the toolkit's element and render-box layers on trees shaped like a long page.
// - BM_DeepTreeTeardown: tearing down a mounted and laid-out chain of padded boxes, each box one
//   level deeper than its parent. Teardown should be linear in the boxes, whatever the depth.
// - BM_WideTreeBuild / BM_WideTreeTeardown: a scrolled column of rows (paddings, alignments,
//   sized and flexible boxes), first mounted, laid out and painted, then torn down; the
//   allocations per row count every operator new of the step.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "ui/bench/allocation_counter.h"
#include "ui/headless/headless_platform.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/ui_instance.h"

namespace velmora::ui {
namespace {

WidgetPtr chain(int depth) {
  WidgetPtr w = SizedBox::shrink();
  for (int i = 0; i < depth; ++i) {
    w = make<Padding>({.padding = EdgeInsets::all(1), .child = w});
  }
  return w;
}

// Times only the teardown of `tree`, mounted, laid out and painted afresh for each run.
void timeTeardown(benchmark::State& state, const WidgetPtr& tree) {
  headless::HeadlessPlatform hp({800, 1000});
  for (auto _ : state) {
    state.PauseTiming();
    auto ui = std::make_unique<UiInstance>(hp.table());
    ui->run_app(tree);
    ui->draw_frame(hp.now_us(), hp.begin_recording());
    state.ResumeTiming();
    ui.reset();
  }
}

void BM_DeepTreeTeardown(benchmark::State& state) {
  timeTeardown(state, chain(int(state.range(0))));
  state.counters["boxes"] = double(state.range(0));
}
BENCHMARK(BM_DeepTreeTeardown)->RangeMultiplier(2)->Range(256, 2048)->Unit(benchmark::kMicrosecond);

// One row: 8 elements and 7 render boxes; the row reads the ambient text direction.
WidgetPtr page(int rows) {
  std::vector<WidgetPtr> children;
  children.reserve(std::size_t(rows));
  for (int i = 0; i < rows; ++i) {
    children.push_back(row(
        {.children = {
             make<Padding>({.padding = EdgeInsets::all(2),
                            .child = make<SizedBox>({.width = 10, .height = 10})}),
             expanded(make<Align>({.alignment = Alignment::center_left(),
                                   .child = make<SizedBox>({.width = 20.0 + i % 7, .height = 8})})),
             make<Padding>({.padding = EdgeInsets::all(1),
                            .child = make<SizedBox>({.width = 30, .height = 12})}),
         }}));
  }
  return single_child_scroll_view(
      {.child = column({.children = std::move(children),
                        .cross_axis_alignment = CrossAxisAlignment::kStretch})});
}

void BM_WideTreeBuild(benchmark::State& state) {
  headless::HeadlessPlatform hp({800, 1000});
  const int rows = int(state.range(0));
  const WidgetPtr tree = page(rows);
  std::uint64_t made = 0;
  for (auto _ : state) {
    auto ui = std::make_unique<UiInstance>(hp.table());
    const std::uint64_t before = bench::allocations_so_far();
    ui->run_app(tree);
    ui->draw_frame(hp.now_us(), hp.begin_recording());
    made += bench::allocations_so_far() - before;
    state.PauseTiming();
    ui.reset();
    state.ResumeTiming();
  }
  state.counters["allocs_per_row"] = double(made) / double(state.iterations()) / rows;
}
BENCHMARK(BM_WideTreeBuild)->RangeMultiplier(4)->Range(1024, 16384)->Unit(benchmark::kMillisecond);

void BM_WideTreeTeardown(benchmark::State& state) {
  const int rows = int(state.range(0));
  timeTeardown(state, page(rows));
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_WideTreeTeardown)
    ->RangeMultiplier(4)
    ->Range(1024, 16384)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::ui

BENCHMARK_MAIN();
