// Cost of one gallery frame on the headless platform: build + layout + paint from scratch, and
// relayout + paint after a window resize.
#include <benchmark/benchmark.h>

#include "ui/gallery/gallery.h"
#include "ui/headless/headless_platform.h"
#include "ui/widgets/ui_instance.h"

namespace velmora::ui {
namespace {

void BM_GalleryFullFrame(benchmark::State& state) {
  headless::HeadlessPlatform hp({800, 1000});
  UiInstance ui(hp.table());
  gallery::GalleryOptions o;
  o.chips = int(state.range(0));
  for (auto _ : state) {
    // A new widget tree each frame: everything is rebuilt, laid out and painted.
    ui.run_app(gallery::gallery_page(o));
    ui.draw_frame(hp.now_us(), hp.begin_recording());
    benchmark::DoNotOptimize(hp.commands().size());
  }
  state.counters["commands"] = double(hp.commands().size());
}
BENCHMARK(BM_GalleryFullFrame)->Arg(12)->Arg(120);

void BM_GalleryRelayout(benchmark::State& state) {
  headless::HeadlessPlatform hp({800, 1000});
  UiInstance ui(hp.table());
  ui.run_app(gallery::gallery_page());
  ui.draw_frame(0, hp.begin_recording());
  bool wide = false;
  for (auto _ : state) {
    wide = !wide;
    hp.set_size({wide ? 900.0 : 800.0, 1000});
    ui.handle_metrics_changed();
    ui.draw_frame(hp.now_us(), hp.begin_recording());
    benchmark::DoNotOptimize(hp.commands().size());
  }
}
BENCHMARK(BM_GalleryRelayout);

}  // namespace
}  // namespace velmora::ui

BENCHMARK_MAIN();
