// Cost of tearing down a mounted and laid-out tree, by depth: a chain of padded boxes, each box
// one level deeper than its parent. Teardown should be linear in the boxes, whatever the depth.
#include <benchmark/benchmark.h>

#include <memory>

#include "ui/headless/headless_platform.h"
#include "ui/widgets/layout_widgets.h"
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

void BM_DeepTreeTeardown(benchmark::State& state) {
  headless::HeadlessPlatform hp({800, 1000});
  const WidgetPtr tree = chain(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto ui = std::make_unique<UiInstance>(hp.table());
    ui->run_app(tree);
    ui->draw_frame(hp.now_us(), hp.begin_recording());
    state.ResumeTiming();
    ui.reset();
  }
  state.counters["boxes"] = double(state.range(0));
}
BENCHMARK(BM_DeepTreeTeardown)->RangeMultiplier(2)->Range(256, 2048)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora::ui

BENCHMARK_MAIN();
