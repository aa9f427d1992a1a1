// The panel as the user waits for it, on the headless backend over real storage: the home page's
// first frame, a keystroke in the search field to the frame that shows the new first page,
// scrolling through 2 000 tiles (every page load included), switching the tag, and one tile of
// each kind built, laid out and painted. Histories of 10k, 100k and 1M cards of mixed kinds
// (text, HTML, 4K images, files, folders), generated once and cached.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "channel/testing/fake_host_messenger.h"
#include "channel/window_channels.h"
#include "component/card/display_card.h"
#include "entry/my_app.h"
#include "ext/key_ext.h"
#include "fragment/card/card_list_fragment.h"
#include "fragment/card/library_ext.h"
#include "history_generator.h"
#include "home/home_page.h"
#include "hook/data_bridge.h"
#include "hook/data_bridge_scope.h"
#include "l10n/app_localizations.h"
#include "ui/bench/allocation_counter.h"
#include "ui/scheduler/frame_scheduler.h"
#include "ui/tests/test_ui.h"
#include "ui/theme/theme.h"
#include "ui/widgets/layout_widgets.h"
#include "velmora/common.h"

namespace velmora::app {
namespace {

using Clock = std::chrono::steady_clock;

// CPU time of the calling thread: on a machine shared with other builds a frame's wall time is
// mostly waiting for a core.
Clock::duration threadCpuTime() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// One open history per size for the whole run; the panels find it as the host's database.
OpenedHistory& opened(uint32_t cards) {
  return openedHistory(VELMORA_BENCH_DATA_DIR, cards);
}

// Makes `cards` the database that open_database(null) answers.
void useHistory(uint32_t cards) {
  OpenedHistory& db = opened(cards);
  close_database(db.handle);
  db.handle = open_database(db.history.path.c_str());
}

class Samples {
 public:
  void add(Clock::duration d) {
    us_.push_back(std::chrono::duration<double, std::micro>(d).count());
  }
  void report(benchmark::State& state, const char* prefix = "") {
    if (us_.empty()) return;
    std::sort(us_.begin(), us_.end());
    auto at = [&](double q) { return us_[static_cast<size_t>(q * (us_.size() - 1))]; };
    state.counters[std::string(prefix) + "p50_us"] = at(0.5);
    state.counters[std::string(prefix) + "p95_us"] = at(0.95);
    state.counters[std::string(prefix) + "max_us"] = us_.back();
  }

 private:
  std::vector<double> us_;
};

// Where one frame's thread CPU time went, and what else it cost.
struct FrameCost {
  Clock::duration scroll{};  // moving the strip: its listeners ask for the next page
  Clock::duration timers{};  // messages and timers due (a page's apps and tags load here)
  Clock::duration build{}, layout{}, paint{}, post{};
  uint64_t allocations = 0;
  long minorFaults = 0, majorFaults = 0;
  bool page = false;  // a page arrived
  bool tags = false;  // the cards' tags changed

  Clock::duration cpu() const { return scroll + timers + build + layout + paint + post; }
  std::string describe(size_t index) const {
    auto ms = [](Clock::duration d) {
      std::ostringstream o;
      o.precision(2);
      o << std::fixed << std::chrono::duration<double, std::milli>(d).count();
      return o.str();
    };
    std::ostringstream o;
    o << "frame #" << index << (page ? " (page arrived)" : "") << (tags ? " (tags)" : "")
      << ": cpu " << ms(cpu()) << " ms = scroll " << ms(scroll) << " + timers " << ms(timers)
      << " + build " << ms(build) << " + layout " << ms(layout) << " + paint " << ms(paint)
      << " + post " << ms(post) << "; " << allocations << " allocations, " << minorFaults
      << " minor / " << majorFaults << " major faults";
    return o.str();
  }
};

// Times consecutive steps on the thread's CPU clock, and counts the faults and allocations of
// all of them together.
class Step {
 public:
  explicit Step(Clock::duration& first) : slot_(&first), at_(threadCpuTime()) {}
  void next(Clock::duration& slot) {
    const Clock::duration now = threadCpuTime();
    *slot_ += now - at_;
    slot_ = &slot;
    at_ = now;
  }
  ~Step() { next(*slot_); }

 private:
  Clock::duration* slot_;
  Clock::duration at_;
};

std::string hotkeyText(std::vector<int64_t> ids) {
  std::vector<InputKey> keys;
  for (int64_t id : ids) keys.push_back(InputKey::fromId(id));
  return KeyListExt::asTextLine(KeyListExt::sortByKeyId(keys));
}

// The primary window's panel: the shell with the home page and its real tiles, over the
// in-process host, 1920 by 340 pixels.
struct Panel {
  app::testing::FakeHostMessenger host;
  DataBridge bridge{host};
  ui::testing::TestUi t{{1920, 340}};  // last: the panel goes before what it uses

  Panel() {
    host.sections["hotkey"] = {
        {"next_tag", hotkeyText({keys::control, keys::keyQ})},
        {"prev_tag", hotkeyText({keys::control, keys::alt, keys::keyQ})},
    };
  }
  void start() {
    t.ui.run_app(std::make_shared<const DataBridgeScope>(
        bridge, ui::make<MyApp>({.home = HomePage::builder()})));
    frame();
  }
  void frame() {
    host.pump();
    t.frame();
  }
  // One frame as frame() draws it, each step timed on its own.
  void frame(FrameCost& cost) {
    Step step(cost.timers);
    host.pump();
    t.platform.advance(16000);  // the timers due by the frame's time run here
    step.next(cost.build);
    ui::FrameScheduler& scheduler = t.ui.scheduler();
    scheduler.begin_frame(t.platform.now_us());
    scheduler.set_in_frame(true);
    t.ui.build();
    step.next(cost.layout);
    t.ui.layout();
    step.next(cost.paint);
    t.ui.paint(t.platform.begin_recording());
    scheduler.set_in_frame(false);
    step.next(cost.post);
    t.ui.present();
  }
  void settle() {
    for (int i = 0; i < 3; ++i) frame();
  }
  void event(const std::string& text) {
    host.sendEvent(std::string(kWindowEventChannel), text);
    settle();
  }
  CardListState* list() { return ui::testing::find_state<CardListState>(t.ui.root_element()); }
  const void* page() {
    CardListState* l = list();
    return l ? l->page().get() : nullptr;
  }
  size_t loaded() {
    CardListState* l = list();
    return l && l->page() ? l->page()->items().size() : 0;
  }
  // Draws frames until the list holds a page other than `before` (at most 10); answers whether
  // one came.
  bool framesUntilNewPage(const void* before) {
    for (int i = 0; i < 10; ++i) {
      frame();
      if (page() != nullptr && page() != before) return true;
    }
    return false;
  }
  void key(ui::LogicalKey k, ui::KeyPhase phase, std::string character = {}) {
    ui::KeyEvent e;
    e.phase = phase;
    e.logical = k;
    e.character = std::move(character);
    t.ui.handle_key(e);
  }
};

void sizes(benchmark::internal::Benchmark* b) {
  int64_t max = 1000000;
  if (const char* env = std::getenv("VELMORA_BENCH_MAX_CARDS")) max = std::atoll(env);
  for (int64_t n : {10000, 100000, 1000000})
    if (n <= max) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}

// From an empty window to the frame that shows the first page of cards.
void BM_HomeFirstFrame(benchmark::State& state) {
  useHistory(static_cast<uint32_t>(state.range(0)));
  Samples samples;
  for (auto _ : state) {
    Panel panel;
    const Clock::time_point start = Clock::now();
    panel.start();
    if (!panel.framesUntilNewPage(nullptr)) state.SkipWithError("no first page");
    samples.add(Clock::now() - start);
  }
  samples.report(state);
}

// Typing a word into the search field and deleting it again, one key at a time: each key to the
// frame that shows the new first page. The words are of the history, so every length of
// keyword (1, 2, 3+ characters) comes up.
void BM_KeystrokeToFirstPage(benchmark::State& state) {
  auto cards = static_cast<uint32_t>(state.range(0));
  useHistory(cards);
  const std::vector<std::string>& words = opened(cards).history.words;
  Panel panel;
  panel.start();
  panel.settle();
  panel.event("afterShow");
  panel.event("focusSearch");
  Samples samples;
  size_t word = 0, at = 0;
  bool typing = true;
  std::string typed;
  for (auto _ : state) {
    const std::string& w = words[(word * 311) % 5000];
    const void* before = panel.page();
    const Clock::time_point start = Clock::now();
    if (typing) {
      const std::string c(1, w[at]);
      panel.key(ui::keys::character(char32_t(w[at])), ui::KeyPhase::kDown, c);
      panel.key(ui::keys::character(char32_t(w[at])), ui::KeyPhase::kUp);
    } else {
      panel.key(ui::keys::kBackspace, ui::KeyPhase::kDown);
      panel.key(ui::keys::kBackspace, ui::KeyPhase::kUp);
    }
    if (!panel.framesUntilNewPage(before)) {
      state.SkipWithError("no new page");
      break;
    }
    samples.add(Clock::now() - start);
    if (typing && ++at == 4) typing = false;
    if (!typing && at-- == 1) {
      typing = true;
      at = 0;
      ++word;
    }
  }
  samples.report(state);
}

// Scrolling the strip through 2 000 tiles, half a tile per frame, loading every page on the way.
// Each pass is a fresh panel doing the same frames. On a shared machine a frame's CPU time now and
// then includes a few ms that are not its own (a constant 0.1 ms loop shows them too), so besides
// every frame as measured the worst frame is also given with each frame at its cheapest pass: a
// frame that is slow in every pass stands out there, one caught by the machine does not.
void BM_Scroll2000Tiles(benchmark::State& state) {
  useHistory(static_cast<uint32_t>(state.range(0)));
  Samples frames, cpu, arrivalCpu, otherCpu;
  std::vector<std::vector<FrameCost>> passes;
  for (auto _ : state) {
    state.PauseTiming();
    auto panel = std::make_unique<Panel>();
    panel->start();
    panel->settle();
    panel->event("afterShow");
    CardListState* list = panel->list();
    CardListController& controller = *list->widget().args.controller;
    auto loaded = [list] { return list->page() ? list->page()->items().size() : 0; };
    std::vector<FrameCost>& costs = passes.emplace_back();
    state.ResumeTiming();
    // The width of a tile and its gap, from how far the strip scrolls for the first page.
    double tile = 0;
    int guard = 0;
    while (loaded() < 2000 && ++guard < 20000) {
      if (tile == 0 && controller.max_scroll_extent() > 0)
        tile = (controller.max_scroll_extent() + 1920) / std::max<size_t>(loaded(), 1);
      const double step = tile > 0 ? tile / 2 : 100;
      const size_t tilesBefore = loaded();
      const void* tagsBefore = &list->cardTags();
      FrameCost cost;
      rusage faultsBefore{};
      getrusage(RUSAGE_THREAD, &faultsBefore);
      const uint64_t allocationsBefore = velmora::bench::allocations_so_far();
      const Clock::time_point start = Clock::now();
      {
        Step timing(cost.scroll);
        controller.jump_to(std::min(controller.offset() + step, controller.max_scroll_extent()));
      }
      panel->frame(cost);
      frames.add(Clock::now() - start);
      cost.allocations = velmora::bench::allocations_so_far() - allocationsBefore;
      rusage faultsAfter{};
      getrusage(RUSAGE_THREAD, &faultsAfter);
      cost.minorFaults = faultsAfter.ru_minflt - faultsBefore.ru_minflt;
      cost.majorFaults = faultsAfter.ru_majflt - faultsBefore.ru_majflt;
      cost.page = loaded() != tilesBefore;
      cost.tags = &list->cardTags() != tagsBefore;
      cpu.add(cost.cpu());
      (cost.page ? arrivalCpu : otherCpu).add(cost.cpu());
      costs.push_back(cost);
    }
    if (loaded() < 2000) state.SkipWithError("fewer than 2 000 tiles loaded");
    state.counters["tiles"] = static_cast<double>(loaded());
    state.PauseTiming();
    panel.reset();
    state.ResumeTiming();
  }
  const std::string name = "scrolling, " + std::to_string(state.range(0)) + " cards";
  auto worstOf = [](const std::vector<FrameCost>& costs) {
    size_t worst = 0;
    for (size_t i = 1; i < costs.size(); ++i)
      if (costs[i].cpu() > costs[worst].cpu()) worst = i;
    return worst;
  };
  // The worst frame of each pass as measured.
  for (size_t p = 0; p < passes.size(); ++p) {
    if (passes[p].empty()) continue;
    const size_t i = worstOf(passes[p]);
    std::fprintf(stderr, "%s, pass %zu: worst %s\n", name.c_str(), p + 1,
                 passes[p][i].describe(i).c_str());
  }
  frames.report(state, "frame_");
  cpu.report(state, "frame_cpu_");
  arrivalCpu.report(state, "arrival_cpu_");
  otherCpu.report(state, "other_cpu_");
  // Each frame at its cheapest pass; passes that drew other frames (none should) are left out.
  std::vector<FrameCost> least = passes.empty() ? std::vector<FrameCost>{} : passes.front();
  for (const auto& pass : passes) {
    if (pass.size() != least.size()) continue;
    for (size_t i = 0; i < pass.size(); ++i)
      if (pass[i].cpu() < least[i].cpu()) least[i] = pass[i];
  }
  if (least.empty()) return;
  std::vector<size_t> order(least.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  const size_t shown = std::min<size_t>(order.size(), 5);
  std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(shown), order.end(),
                    [&](size_t a, size_t b) { return least[a].cpu() > least[b].cpu(); });
  for (size_t i = 0; i < shown; ++i)
    std::fprintf(stderr, "%s, each frame at its cheapest of %zu passes: %s\n", name.c_str(),
                 passes.size(), least[order[i]].describe(order[i]).c_str());
  const FrameCost& worst = least[order[0]];
  auto us = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
  state.counters["least_worst_us"] = us(worst.cpu());
  state.counters["least_worst_index"] = static_cast<double>(order[0]);
  state.counters["least_worst_scroll_us"] = us(worst.scroll);
  state.counters["least_worst_timers_us"] = us(worst.timers);
  state.counters["least_worst_build_us"] = us(worst.build);
  state.counters["least_worst_layout_us"] = us(worst.layout);
  state.counters["least_worst_paint_us"] = us(worst.paint);
  state.counters["least_worst_allocations"] = static_cast<double>(worst.allocations);
  state.SetLabel("worst at its cheapest pass: " + worst.describe(order[0]));
}

// The machine, not the program: the same small piece of work (about 0.2 ms) 4 000 times, as many
// as the scrolling frames, in thread CPU time. Its worst sample is how much CPU time a frame can
// be charged that is not its own, in the same minutes as the figures above.
void BM_ThreadCpuNoise(benchmark::State& state) {
  Samples cpu;
  uint64_t sink = 0;
  for (auto _ : state) {
    for (int frame = 0; frame < 4000; ++frame) {
      const Clock::duration start = threadCpuTime();
      uint64_t x = static_cast<uint64_t>(frame);
      for (int i = 0; i < 400000; ++i) x = x * 6364136223846793005ULL + 1442695040888963407ULL;
      sink += x;
      cpu.add(threadCpuTime() - start);
    }
  }
  benchmark::DoNotOptimize(sink);
  cpu.report(state, "cpu_");
}

// The next root tag (the in-panel hotkey), each to the frame that shows its first page; the
// history comes round after the last tag.
void BM_TagSwitch(benchmark::State& state) {
  useHistory(static_cast<uint32_t>(state.range(0)));
  Panel panel;
  panel.start();
  panel.settle();
  panel.event("afterShow");
  Samples samples;
  for (auto _ : state) {
    const void* before = panel.page();
    const Clock::time_point start = Clock::now();
    panel.key(ui::keys::kControlLeft, ui::KeyPhase::kDown);
    panel.key(ui::keys::character(U'q'), ui::KeyPhase::kDown);
    panel.key(ui::keys::character(U'q'), ui::KeyPhase::kUp);
    panel.key(ui::keys::kControlLeft, ui::KeyPhase::kUp);
    if (!panel.framesUntilNewPage(before)) {
      state.SkipWithError("the tag did not change");
      break;
    }
    samples.add(Clock::now() - start);
  }
  samples.report(state);
}

// One tile, as a new tree each time: built, laid out and painted in one frame.
void BM_Tile(benchmark::State& state, const std::string& kind) {
  useHistory(10000);
  app::testing::FakeHostMessenger host;
  DataBridge bridge{host};
  ui::testing::TestUi t{{800, 600}};
  std::optional<CardModel> card;
  OrderedSet apps;
  CommonLibraryExt::loadCardList(
      bridge.defaultCommonLibrary(),
      [&](std::vector<CardModel> cards, int64_t) {
        if (!cards.empty()) card = cards.front();
      },
      apps, 0, std::nullopt, std::nullopt, OrderedSet{kind});
  if (!card) {
    state.SkipWithError("no card of that kind");
    return;
  }
  // Image cards draw their bytes, which a page leaves out.
  if (card->type() == CardType::image) {
    CommonLibraryExt::loadCard(bridge.defaultCommonLibrary(), card->id(),
                               [&](const CardModel& c) { card = c; });
  }
  int generation = 0;
  auto tree = [&] {
    return std::make_shared<const DataBridgeScope>(
        bridge, ui::make<AppLocalizationsScope>(
                    {.localizations = std::make_shared<AppLocalizationsEn>(),
                     .child = ui::make<ui::Theme>(
                         {.data = ui::ThemeData::light(),
                          .child = ui::make<ui::Align>(
                              {.alignment = ui::Alignment::top_left(),
                               .child = ui::make<ui::SizedBox>(
                                   {.width = 307,
                                    .height = 320,
                                    .child = ui::make<DisplayCard>({.card = *card}),
                                    .key = ui::Key::value(++generation)})})})}));
  };
  t.ui.run_app(tree());
  t.frame();
  Samples samples;
  for (auto _ : state) {
    auto next = tree();
    const Clock::time_point start = Clock::now();
    t.ui.run_app(std::move(next));
    t.frame();
    samples.add(Clock::now() - start);
  }
  samples.report(state);
}

BENCHMARK(BM_HomeFirstFrame)->Apply(sizes)->Iterations(20);
BENCHMARK(BM_KeystrokeToFirstPage)->Apply(sizes)->Iterations(200);
BENCHMARK(BM_Scroll2000Tiles)->Apply(sizes)->Iterations(3);
BENCHMARK(BM_ThreadCpuNoise)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagSwitch)->Apply(sizes)->Iterations(100);
BENCHMARK_CAPTURE(BM_Tile, text, std::string("text/plain"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tile, html, std::string("text/html"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tile, image, std::string("image/"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tile, file, std::string("file/"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tile, dir, std::string("dir/"))->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::app

BENCHMARK_MAIN();
