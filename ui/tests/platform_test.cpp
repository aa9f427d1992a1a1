/*
 * Tests the platform layer under the headless platform: image sizes read from headers, a bounded
 * image cache that keeps failures, image widgets loading assets and files (files in chunks, off
 * the UI thread), scheduler timers and background work on a virtual clock, and a platform table
 * that is validated and drives frames through its callbacks. Tests that touch files write them to
 * a temporary directory named after the process id and remove it at the end. TestUi wraps a
 * headless platform and a UI instance; a few tests build those directly to check their lifetimes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "test_ui.h"
#include "ui/painting/image_cache.h"
#include "ui/painting/image_size.h"
#include "ui/rendering/render_semantics.h"
#include "ui/widgets/image_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::ui {
namespace {

// Builds only the start of a PNG: the fixed signature and IHDR chunk header, then width and height
// as big-endian 32-bit values (shifts 24, 16, 8, 0), then five more IHDR bytes, 29 bytes in all;
// no pixel data follows.
std::vector<std::uint8_t> png_header(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,
                                 0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  for (std::uint32_t v : {w, h}) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(std::uint8_t(v >> s));
  }
  b.insert(b.end(), {8, 6, 0, 0, 0});
  return b;
}

TEST(ImageSizeTest, ReadsSizesFromHeaders) {
  auto png = png_header(640, 480);
  std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 0x20, 0x01, 0x10, 0x00};
  std::vector<std::uint8_t> bmp(26, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  bmp[18] = 100;
  bmp[22] = 0x9C;  // height -100 (top-down)
  bmp[23] = bmp[24] = bmp[25] = 0xFF;
  std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00, 0xFF,
                                    0xC0, 0x00, 0x11, 0x08, 0x00, 0x78, 0x00, 0xA0};
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::optional<std::pair<int, int>> size;
  };
  // The truncated png keeps 20 bytes, so it ends inside the width and height fields at bytes
  // 16..23; it, the plain text and the zero-width header must all give no size.
  const Case cases[] = {
      {"png", png, {{640, 480}}},
      {"gif", gif, {{288, 16}}},
      {"bmp top-down", bmp, {{100, 100}}},
      {"jpeg after an APP0 segment", jpeg, {{160, 120}}},
      {"truncated png", std::vector<std::uint8_t>(png.begin(), png.begin() + 20), std::nullopt},
      {"text", {'h', 'e', 'l', 'l', 'o'}, std::nullopt},
      {"png of zero width", png_header(0, 5), std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = read_image_size(c.bytes.data(), c.bytes.size());
    // Presence is asserted first, so an absent size is never dereferenced below.
    ASSERT_EQ(s.has_value(), c.size.has_value());
    if (s) {
      EXPECT_EQ((std::pair<int, int>{s->width, s->height}), *c.size);
    }
  }
}

TEST(ImageCacheTest, DecodesOncePerKeyAndKeepsFailures) {
  headless::HeadlessPlatform hp;
  Platform platform(hp.table());
  // The second argument bounds the number of entries; the size checks below show that two are
  // kept.
  ImageCache cache(platform, 2);
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(png_header(400, 200));
  MemoryImage mem(bytes);
  // Decoding to width 100 keeps the 400 x 200 aspect ratio, giving height 50.
  mem.target_width = 100;
  ImageResult a = cache.resolve(mem);
  ASSERT_TRUE(a.image);
  EXPECT_EQ(a.image->width(), 100);
  EXPECT_EQ(a.image->height(), 50);
  // A second resolve of the same key returns the same image object instead of decoding again.
  EXPECT_EQ(cache.resolve(mem).image, a.image);

  FileImage missing("/nonexistent/velmora.png");
  ImageResult m = cache.resolve(missing);
  EXPECT_FALSE(m.image);
  EXPECT_EQ(m.error, VUI_ERR_IO);
  // The failed load is kept as an entry beside the decoded image, so the count is 2.
  EXPECT_EQ(cache.size(), 2u);
  FileImage other("/nonexistent/other.png");
  cache.resolve(other);
  EXPECT_EQ(cache.size(), 2u);  // bounded: the least recently used entry left
}

TEST(ImageWidgetTest, AssetImageIsSizedByItsPixelsAndShowsAnErrorViewWhenMissing) {
  auto dir =
      std::filesystem::temp_directory_path() / ("velmora_ui_assets_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "images");
  {
    auto h = png_header(64, 32);
    // Only a header is written; the widget's size comes from it, 64 x 32.
    std::ofstream(dir / "images" / "logo.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(h.data()), std::streamsize(h.size()));
  }
  testing::TestUi t({300, 300});
  t.platform.asset_directory = dir.string();
  int errors = 0;
  auto err = [&errors](BuildContext&, int) {
    ++errors;
    return SizedBox::shrink();
  };
  t.pump(make<Align>(
      {Alignment::top_left(), std::nullopt, std::nullopt,
       column({.children = {make<ImageView>({std::make_shared<AssetImage>("images/logo.png")}),
                            make<ImageView>({std::make_shared<AssetImage>("images/none.png"),
                                             {},
                                             {},
                                             {},
                                             Alignment::center(),
                                             err})},
               .main_axis_size = MainAxisSize::kMin})}));
  auto images = t.platform.commands_of("image");
  ASSERT_EQ(images.size(), 1u);
  // Only the existing asset paints; the missing one calls err once, and its shrunk box paints
  // nothing.
  EXPECT_EQ(images[0].rect, (Rect{0, 0, 64, 32}));
  EXPECT_EQ(errors, 1);
  std::filesystem::remove_all(dir);
}

TEST(ImageWidgetTest, FileReadInTheBackgroundShowsItsProgressThenTheLabelledImage) {
  auto dir =
      std::filesystem::temp_directory_path() / ("velmora_ui_chunks_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto bytes = png_header(64, 32);
  // 2.5 MiB, or 2621440 bytes, zero-filled after the header; read in 1 MiB chunks this takes three
  // reads.
  const std::int64_t total = (5 << 20) / 2;  // two full chunks and a half
  bytes.resize(std::size_t(total));
  std::ofstream(dir / "big.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  testing::TestUi t({300, 300});
  std::vector<std::optional<ImageChunkEvent>> seen;
  auto image = [&](std::string name, bool exclude) {
    ImageView::Args a{std::make_shared<FileImage>((dir / name).string())};
    a.loading_builder = [&seen](BuildContext&, WidgetPtr child,
                                const std::optional<ImageChunkEvent>& progress) {
      seen.push_back(progress);
      return child;
    };
    a.error_builder = [](BuildContext&, int) { return text("broken"); };
    a.semantic_label = "big";
    a.exclude_from_semantics = exclude;
    return make<Align>({Alignment::top_left(), std::nullopt, std::nullopt, make<ImageView>(a)});
  };
  t.pump(image("big.png", false));
  // The pump and three frames give four loading builder calls: progress at 0, 1 and 2 MiB, then
  // none once loaded.
  for (int i = 0; i < 3; ++i) t.frame();
  ASSERT_EQ(seen.size(), 4u);
  const std::int64_t mb = 1 << 20;
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(seen[i]) << i;
    EXPECT_EQ(seen[i]->loaded, std::int64_t(i) * mb);
    EXPECT_EQ(seen[i]->expected_total, total);
  }
  EXPECT_FALSE(seen[3]);
  auto images = t.platform.commands_of("image");
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].rect, (Rect{0, 0, 64, 32}));
  // The label and the image flag are reported at the laid-out image rect.
  auto described = semantics_of(t.ui.render_view());
  ASSERT_EQ(described.size(), 1u);
  EXPECT_EQ(described[0].data.label, "big");
  EXPECT_TRUE(described[0].data.image);
  EXPECT_EQ(described[0].rect, (Rect{0, 0, 64, 32}));

  // Shown again, the image comes from the cache at once; excluded, it is not described.
  t.pump(SizedBox::shrink());
  seen.clear();
  t.pump(image("big.png", true));
  // A single build with no progress, as no chunk had to be read.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen[0]);
  EXPECT_EQ(t.platform.commands_of("image").size(), 1u);
  EXPECT_TRUE(semantics_of(t.ui.render_view()).empty());
  // A file that is not there shows the error view.
  t.pump(image("none.png", false));
  EXPECT_EQ(t.platform.painted_text(), "broken");
  std::filesystem::remove_all(dir);
}

TEST(SchedulerTest, TimersFireOnTheVirtualClockAndCancelCleanly) {
  testing::TestUi t;
  auto& s = t.ui.scheduler();
  std::vector<std::string> fired;
  // Delays are in microseconds on the platform's clock, which only moves when advanced.
  s.start_timer(100'000, false,
                [&] { fired.push_back("once@" + std::to_string(t.platform.now_us())); });
  auto periodic = s.start_timer(
      40'000, true, [&] { fired.push_back("tick@" + std::to_string(t.platform.now_us())); });
  std::int64_t start = t.platform.now_us();
  t.platform.advance(100'000);
  // One advance of 100000 fires every timer due within it, in time order: the periodic one at
  // 40000 and 80000, then the one-shot at 100000.
  ASSERT_EQ(fired.size(), 3u);
  EXPECT_EQ(fired[0], "tick@" + std::to_string(start + 40'000));
  EXPECT_EQ(fired[1], "tick@" + std::to_string(start + 80'000));
  EXPECT_EQ(fired[2], "once@" + std::to_string(start + 100'000));
  s.cancel_timer(periodic);
  t.platform.advance(1'000'000);
  EXPECT_EQ(fired.size(), 3u);
  // The one-shot went after firing and the periodic one was cancelled, so neither the scheduler
  // nor the platform holds a timer.
  EXPECT_EQ(s.active_timers(), 0u);
  EXPECT_EQ(t.platform.active_timers(), 0u);
}

TEST(SchedulerTest, BackgroundWorkPostsItsResultToTheUiThread) {
  testing::TestUi t;
  int result = 0;
  auto shared = std::make_shared<int>(0);
  ASSERT_TRUE(
      t.ui.scheduler().post_work([shared] { *shared = 6 * 7; }, [&, shared] { result = *shared; }));
  // Nothing has run at post time.
  EXPECT_EQ(result, 0);
  EXPECT_EQ(t.platform.run_pending_work(), 1);
  EXPECT_EQ(result, 42);
}

TEST(SchedulerTest, WorkFinishingAfterTheInstanceIsGoneIsDropped) {
  headless::HeadlessPlatform hp;
  bool done = false;
  {
    UiInstance ui(hp.table());
    ui.scheduler().post_work([] {}, [&done] { done = true; });
    ui.scheduler().start_timer(10, false, [&done] { done = true; });
  }
  hp.advance(1000);
  EXPECT_FALSE(done);
}

TEST(PlatformTest, RejectsAnIncompleteTable) {
  headless::HeadlessPlatform hp;
  vui_platform copy = *hp.table();
  // The table's version must equal VUI_PLATFORM_VERSION, and a null text entry is rejected too;
  // both fail in the constructor.
  copy.version = VUI_PLATFORM_VERSION + 1;
  EXPECT_THROW(Platform{&copy}, UiError);
  copy = *hp.table();
  copy.text = nullptr;
  EXPECT_THROW(Platform{&copy}, UiError);
}

TEST(PlatformTest, EngineDrivesFramesThroughTheRegisteredCallbacks) {
  headless::HeadlessPlatform hp({100, 100});
  BoxDecoration d;
  d.color = Color(0xff00ff00);
  UiInstance* ui = UiInstance::start(hp.table(), make<DecoratedBox>({d}));
  ASSERT_NE(ui, nullptr);
  ASSERT_TRUE(hp.pump_frame());
  ASSERT_EQ(hp.commands_of("rect").size(), 1u);
  EXPECT_EQ(hp.commands_of("rect")[0].rect, (Rect{0, 0, 100, 100}));
  EXPECT_FALSE(hp.pump_frame());  // nothing changed: no frame was asked for

  hp.set_size({60, 40});
  // Calling the metrics callback as the engine would makes the next frame lay out at the new size.
  hp.app().on_metrics_changed(hp.app().app_ctx);
  ASSERT_TRUE(hp.pump_frame());
  EXPECT_EQ(hp.commands_of("rect")[0].rect, (Rect{0, 0, 60, 40}));
  hp.destroy_app();  // frees the instance (the sanitizer checks that it does)
  EXPECT_EQ(hp.app().on_frame, nullptr);
}

}  // namespace
}  // namespace velmora::ui
