// A test-only UI program that drives the engine's UI platform table directly and logs what it
// sees, one line per fact, to the file named by "--render-log=<path>":
// - table checks run at start (paragraph metrics, images from "--render-images=<folder>",
//   timers, background work, clipboard, window metrics);
// - every input event the view delivers (pointer, key, IME, focus);
// - "frame N" after each painted frame, which fills known shapes and a paragraph, and with
//   "--render-fills=<count>" that many more one-pixel squares (draw calls that show nothing new),
//   with "--render-paths=<count>" that many small curved paths, filled and stroked (icons),
//   and with "--render-slide=1" a faded bar that slides further out past the frame's bottom edge
//   with every frame (a layer whose visible part shrinks, as a label's does in a sliding panel).
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/painting/platform_table.h"
#include "velmora/engine/app_entry.h"

namespace {

// Returns the text after the first argument that begins with `name`, or an empty string when no
// argument does. For example, "--render-fills=500" with name "--render-fills=" gives "500". An
// empty result becomes 0 through atoi and fails the "1" test for the slide, so options left out
// turn their extra drawing off.
std::string argument(const VelmoraAppContext* ctx, std::string_view name) {
  for (size_t i = 0; i < ctx->argument_count; ++i) {
    std::string_view a = ctx->arguments[i];
    if (a.substr(0, name.size()) == name) return std::string(a.substr(name.size()));
  }
  return {};
}

// Always passes all four doubles, so `format` may hold at most four floating conversions and no
// other kind. snprintf cuts the result to 199 characters.
std::string fmt(const char* format, double a = 0, double b = 0, double c = 0, double d = 0) {
  char buf[200];
  std::snprintf(buf, sizeof buf, format, a, b, c, d);
  return buf;
}

// Every callback that the table calls gets this object back as its user pointer, so the object has
// to stay alive for as long as the table may call it. velmora_app_main deletes it only from the
// shutdown handler.
class RenderProbe {
 public:
  RenderProbe(const VelmoraAppContext* ctx, const vui_platform* t)
      : ctx_(ctx),
        t_(t),
        log_(argument(ctx, "--render-log=")),
        images_(argument(ctx, "--render-images=")),
        fills_(std::atoi(argument(ctx, "--render-fills=").c_str())),
        paths_(std::atoi(argument(ctx, "--render-paths=").c_str())),
        slide_(argument(ctx, "--render-slide=") == "1") {}

  // Opens the file in append mode and closes it again for every line, so each line is on disk at
  // once for a test polling the file. If the file cannot be opened, the line is dropped without
  // notice.
  void log(const std::string& line) {
    if (std::FILE* f = std::fopen(log_.c_str(), "ab")) {
      std::fputs((line + "\n").c_str(), f);
      std::fclose(f);
    }
  }

  // The UI thread's id is recorded first because the work completion callback compares against it.
  // The synchronous checks all log before set_app, while timers, work and frames log later as they
  // arrive.
  void start() {
    uiThread_ = GetCurrentThreadId();
    checkMetrics();
    checkParagraphs();
    checkImages();
    checkClipboard();
    checkTimersAndWork();
    vui_app app = callbacks();
    log(t_->set_app(t_->ctx, &app) == VUI_OK ? "set_app ok" : "set_app failed");
  }

  // Frees only the paragraph that the first frame built. image_ is freed by the destroy callback
  // instead.
  ~RenderProbe() {
    if (shown_ != nullptr) t_->text->paragraph_free(shown_);
  }

 private:
  // ---- paragraphs ----
  vui_paragraph* paragraph(const std::string& text, int32_t maxLines, const char* ellipsis,
                           float placeholder = 0) {
    // The whole text is pushed under a bold red style, so the default style is not what the text
    // is drawn with. A positive `placeholder` appends an inline box of that width and a height of
    // 12, followed by " end".
    vui_paragraph_style ps{};
    ps.struct_size = sizeof ps;
    ps.text_align = VUI_TEXT_ALIGN_LEFT;
    ps.max_lines = maxLines;
    ps.ellipsis = {ellipsis, std::strlen(ellipsis)};
    ps.default_style.struct_size = sizeof ps.default_style;
    ps.default_style.mask = VUI_STYLE_COLOR | VUI_STYLE_FONT_SIZE | VUI_STYLE_FONT_WEIGHT;
    ps.default_style.color = 0xFF000000;
    ps.default_style.font_size = 16;
    ps.default_style.font_weight = 400;
    vui_paragraph_builder* b = t_->text->builder_new(t_->ctx, &ps);
    vui_text_style bold{};
    bold.struct_size = sizeof bold;
    bold.mask = VUI_STYLE_FONT_WEIGHT | VUI_STYLE_COLOR;
    bold.font_weight = 700;
    bold.color = 0xFFE53935;
    t_->text->builder_push_style(b, &bold);
    t_->text->builder_add_text(b, text.data(), text.size());
    t_->text->builder_pop_style(b);
    if (placeholder > 0) {
      t_->text->builder_add_placeholder(b, placeholder, 12, VUI_PLACEHOLDER_MIDDLE, 0,
                                        VUI_BASELINE_ALPHABETIC);
      t_->text->builder_add_text(b, " end", 4);
    }
    return t_->text->builder_build(b);
  }

  // Lays the same paragraph out twice. The first layout, unbounded, gives one line and the
  // intrinsic widths. The second, at 80, makes it wrap, and the queries that follow read that
  // wrapped layout.
  void checkParagraphs() {
    const std::string words = "Velmora wraps words \xE5\x89\xAA\xE8\xB4\xB4\xE6\x9D\xBF and more";
    vui_paragraph* p = paragraph(words, 0, "");
    vui_paragraph_metrics m{};
    m.struct_size = sizeof m;
    t_->text->paragraph_layout(p, INFINITY);
    t_->text->paragraph_metrics(p, &m);
    log("one_line lines " + std::to_string(m.line_count) +
        fmt(" width %.1f height %.1f maxi %.1f mini %.1f", m.width, m.height, m.max_intrinsic_width,
            m.min_intrinsic_width));
    log(fmt("baselines %.1f %.1f", m.alphabetic_baseline, m.ideographic_baseline));
    // Saved because `m` is overwritten by the next layout. The ellipsis paragraph holds the text
    // twice and is laid out at half this width, so its single allowed line must overflow and set
    // did_exceed_max_lines.
    const float wide = m.max_intrinsic_width;
    t_->text->paragraph_layout(p, 80);
    t_->text->paragraph_metrics(p, &m);
    vui_line_metrics lines[16];
    const int32_t n = t_->text->paragraph_line_metrics(p, lines, 16);
    log("wrapped lines " + std::to_string(m.line_count) + " reported " + std::to_string(n) +
        fmt(" height %.1f longest %.1f", m.height, m.longest_line));
    // Starts false when fewer than two lines are reported, so text that did not wrap logs
    // "inconsistent". Each line must fit in 80 px with half a pixel of slack, have some height,
    // start at or after the previous line's end and sit on a lower baseline.
    bool ordered = n > 1;
    for (int32_t i = 0; i < n && i < 16; ++i) {
      ordered = ordered && lines[i].width <= 80.5f && lines[i].height > 0 &&
                (i == 0 || lines[i].start_index >= lines[i - 1].end_index) &&
                (i == 0 || lines[i].baseline > lines[i - 1].baseline);
    }
    log(std::string("line_metrics ") + (ordered ? "consistent" : "inconsistent"));
    vui_text_box boxes[8];
    // Boxes for offsets 0 to 7. The test expects exactly one box, whose top-left corner is 0,0.
    const int32_t nb = t_->text->paragraph_boxes_for_range(p, 0, 7, VUI_BOX_HEIGHT_TIGHT, boxes, 8);
    log("boxes " + std::to_string(nb) +
        (nb > 0 ? fmt(" %.1f %.1f %.1f %.1f", boxes[0].rect.left, boxes[0].rect.top,
                      boxes[0].rect.right, boxes[0].rect.bottom)
                : std::string()));
    // One point lies left of the first line and the other far right of the last line, so they map
    // to the text's first and last offsets. The test checks that the start is 0.
    const vui_text_position start = t_->text->paragraph_position_for_point(p, -5, 2);
    const vui_text_position end = t_->text->paragraph_position_for_point(p, 500, m.height - 2);
    log("position start " + std::to_string(start.offset) + " end " + std::to_string(end.offset));
    int32_t ws = 0, we = 0;
    // "Velmora " takes offsets 0 to 7, so offset 9 falls inside "wraps", and the test expects the
    // bounds 8 and 13.
    t_->text->paragraph_word_boundary(p, 9, &ws, &we);
    log("word " + std::to_string(ws) + " " + std::to_string(we));
    t_->text->paragraph_free(p);

    vui_paragraph* cut = paragraph(words + " " + words, 1, "\xE2\x80\xA6");
    t_->text->paragraph_layout(cut, wide / 2);
    t_->text->paragraph_metrics(cut, &m);
    log("ellipsis lines " + std::to_string(m.line_count) + " exceeded " +
        std::to_string(m.did_exceed_max_lines));
    t_->text->paragraph_free(cut);

    vui_paragraph* holder = paragraph("icon", 0, "", 30);
    t_->text->paragraph_layout(holder, 400);
    const int32_t np = t_->text->paragraph_placeholder_boxes(holder, boxes, 8);
    log("placeholders " + std::to_string(np) +
        (np > 0 ? fmt(" width %.1f", boxes[0].rect.right - boxes[0].rect.left) : std::string()));
    t_->text->paragraph_free(holder);
  }

  // ---- images ----
  void checkImages() {
    // Without "--render-images=" no image line is logged at all.
    if (images_.empty()) return;
    // For each format the code reads the header size, decodes to a target width of 20 with the
    // height left at 0, and decodes the file's bytes at their own size. For the 40 by 20 samples
    // the test expects a size of 40 20, a target result of 20 10 that keeps the ratio, and a width
    // of 40 from the bytes.
    for (const char* ext : {"png", "jpg", "bmp", "gif", "tiff"}) {
      const std::string path = images_ + "\\sample." + ext;
      int32_t w = 0, h = 0;
      vui_result rc = t_->image->size_from_file(t_->ctx, path.data(), path.size(), &w, &h);
      log(std::string("image ") + ext + " size " + std::to_string(rc) + " " + std::to_string(w) +
          " " + std::to_string(h));
      vui_image* img = nullptr;
      rc = t_->image->decode_file(t_->ctx, path.data(), path.size(), 20, 0, &img);
      log(std::string("image ") + ext + " target " + std::to_string(rc) + " " +
          (img ? std::to_string(t_->image->image_width(img)) + " " +
                     std::to_string(t_->image->image_height(img))
               : std::string("none")));
      if (img) t_->image->image_free(img);
      // A file that cannot be read leaves `bytes` empty, and VUI_ERR_IO is logged without
      // decode_bytes being called.
      std::ifstream in(path, std::ios::binary);
      const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
      rc = bytes.empty() ? VUI_ERR_IO
                         : t_->image->decode_bytes(t_->ctx, bytes.data(), bytes.size(), 0, 0, &img);
      log(std::string("image ") + ext + " bytes " + std::to_string(rc) + " " +
          (rc == VUI_OK ? std::to_string(t_->image->image_width(img)) : std::string("none")));
      // Only the PNG decoded from bytes is kept, and it is drawn in every frame. If that decode
      // fails, image_ stays null and the frames skip the image.
      if (rc == VUI_OK && std::string(ext) == "png") {
        image_ = img;  // drawn in the frames
      } else if (rc == VUI_OK) {
        t_->image->image_free(img);
      }
    }
    // These two calls check the error codes. The test expects -3 for bytes that are no image and
    // -4 for a file that does not exist.
    const uint8_t garbage[] = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    vui_image* img = nullptr;
    log("image garbage " +
        std::to_string(t_->image->decode_bytes(t_->ctx, garbage, sizeof garbage, 0, 0, &img)));
    const std::string missing = images_ + "\\missing.png";
    log("image missing " + std::to_string(t_->image->decode_file(t_->ctx, missing.data(),
                                                                 missing.size(), 0, 0, &img)));
  }

  // ---- clipboard, metrics ----
  void checkClipboard() {
    // A round trip through the clipboard: the text is set, then read back through a callback that
    // assigns into `got`. The log line holds both result codes and whether the text came back byte
    // for byte.
    const std::string text = "probe \xE5\x89\xAA\xE8\xB4\xB4";
    const vui_result set = t_->window->set_clipboard_text(t_->ctx, text.data(), text.size());
    std::string got;
    const vui_result get = t_->window->get_clipboard_text(
        t_->ctx,
        [](void* user, const char* s, size_t n) { static_cast<std::string*>(user)->assign(s, n); },
        &got);
    log("clipboard " + std::to_string(set) + " " + std::to_string(get) + " " +
        (got == text ? "same" : "different"));
  }

  // The test expects the view's own size here, 300 by 120 at a ratio of 1.00.
  void checkMetrics() {
    vui_window_metrics m{};
    m.struct_size = sizeof m;
    t_->window->get_metrics(t_->ctx, &m);
    log(fmt("metrics %.1f %.1f %.2f %.2f", m.width, m.height, m.device_pixel_ratio, m.text_scale) +
        " locales " + std::to_string(m.locale_count));
  }

  // ---- timers and work ----
  void checkTimersAndWork() {
    // The one-shot timer asks for 20000 and counts as "late-enough" from 15000 onwards, which
    // leaves slack in how the scheduler rounds the delay.
    const int64_t t0 = t_->scheduler->now_us(t_->ctx);
    onceStart_ = t0;
    t_->scheduler->start_timer(
        t_->ctx, 20000, 0,
        [](void* u) {
          auto* self = static_cast<RenderProbe*>(u);
          const int64_t waited = self->t_->scheduler->now_us(self->t_->ctx) - self->onceStart_;
          self->log(std::string("timer once ") + (waited >= 15000 ? "late-enough" : "early"));
        },
        this);
    // The id is kept in a member because the callback cancels its own timer through it on the
    // third tick, so "timer repeat 3" is logged once.
    repeatId_ = t_->scheduler->start_timer(
        t_->ctx, 5000, 1,
        [](void* u) {
          auto* self = static_cast<RenderProbe*>(u);
          if (++self->repeats_ == 3) {
            self->t_->scheduler->cancel_timer(self->t_->ctx, self->repeatId_);
            self->log("timer repeat 3");
          }
        },
        this);
    // Cancelled straight after it is started. The test requires that "timer cancelled" never
    // appears.
    const int64_t cancelled = t_->scheduler->start_timer(
        t_->ctx, 1000, 0, [](void* u) { static_cast<RenderProbe*>(u)->log("timer cancelled ran"); },
        this);
    t_->scheduler->cancel_timer(t_->ctx, cancelled);
    // The first callback records the thread it ran on. The second logs whether that thread was a
    // different one from the UI thread, and whether the second callback itself ran on the UI
    // thread. The test expects "worker-thread then-ui".
    t_->scheduler->post_work(
        t_->ctx, [](void* u) { static_cast<RenderProbe*>(u)->workThread_ = GetCurrentThreadId(); },
        [](void* u) {
          auto* self = static_cast<RenderProbe*>(u);
          const bool ui = GetCurrentThreadId() == self->uiThread_;
          const bool other = self->workThread_ != 0 && self->workThread_ != self->uiThread_;
          self->log(std::string("work done ") + (other ? "worker-thread" : "ui-thread") +
                    (ui ? " then-ui" : " then-elsewhere"));
        },
        this);
  }

  // ---- the program's callbacks ----
  vui_app callbacks() {
    // Every lambda here is captureless, so it converts to a plain function pointer. The table
    // passes app_ctx back to each of them as `u`.
    vui_app a{};
    a.struct_size = sizeof a;
    a.app_ctx = this;
    a.on_frame = [](void* u, int64_t, vui_canvas* c) { static_cast<RenderProbe*>(u)->frame(c); };
    a.on_metrics_changed = [](void* u) {
      auto* self = static_cast<RenderProbe*>(u);
      vui_window_metrics m{};
      m.struct_size = sizeof m;
      self->t_->window->get_metrics(self->t_->ctx, &m);
      self->log(fmt("metrics_changed %.0f %.0f", m.width, m.height));
    };
    a.on_pointer = [](void* u, const vui_pointer_event* e) {
      static_cast<RenderProbe*>(u)->log(
          "pointer " + std::to_string(e->phase) + " " + std::to_string(e->buttons) +
          fmt(" %.0f %.0f %.0f %.0f", e->x, e->y, e->scroll_dx, e->scroll_dy));
    };
    // Returns 1 for every key. The line holds the phase, the logical and physical ids in hex, the
    // modifiers and then the character's bytes, with null data giving an empty character. The test
    // parses this exact layout.
    a.on_key = [](void* u, const vui_key_event* e) -> int32_t {
      char buf[96];
      std::snprintf(buf, sizeof buf, "key %d 0x%llx 0x%llx %u ", e->phase,
                    static_cast<unsigned long long>(e->logical_key),
                    static_cast<unsigned long long>(e->physical_key), e->modifiers);
      static_cast<RenderProbe*>(u)->log(
          buf + std::string(e->character.data ? e->character.data : "", e->character.length));
      return 1;
    };
    a.on_ime = [](void* u, const vui_ime_event* e) {
      static_cast<RenderProbe*>(u)->log(
          "ime " + std::to_string(e->kind) + " " +
          std::string(e->text.data ? e->text.data : "", e->text.length));
    };
    a.on_focus = [](void* u, int32_t f) {
      static_cast<RenderProbe*>(u)->log("focus " + std::to_string(f));
    };
    // The pointer is nulled after freeing, so a second call frees nothing.
    a.destroy = [](void* u) {
      auto* self = static_cast<RenderProbe*>(u);
      if (self->image_) self->t_->image->image_free(self->image_);
      self->image_ = nullptr;
      self->log("destroy");
    };
    return a;
  }

  // The test samples fixed pixels of this frame. The red rectangle covers 10 to 60. The green
  // square, moved to x 70 and clipped to 15 px, covers 70 to 85, so the test finds green at 75 and
  // none at 93.
  void frame(vui_canvas* c) {
    const vui_canvas_api& k = *t_->canvas;
    vui_paint paint{};
    paint.struct_size = sizeof paint;
    paint.anti_alias = 1;
    paint.color = 0xFFE53935;
    const vui_rect red{10, 10, 60, 40};
    k.draw_rect(c, &red, &paint);
    // A translated, clipped layer: the green square is cut to its left half.
    k.save(c);
    k.translate(c, 70, 10);
    const vui_rect clip{0, 0, 15, 30};
    k.clip_rect(c, &clip, 1);
    paint.color = 0xFF43A047;
    const vui_rect green{0, 0, 30, 30};
    k.draw_rect(c, &green, &paint);
    k.restore(c);
    paint.color = 0xFF1E88E5;
    k.draw_circle(c, 130, 25, 15, &paint);
    // A black-to-white ramp from x 160 to 220, where the test reads dark at 163 and light at 217.
    // The gradient is cleared afterwards so later fills use the plain colour.
    const vui_color stops[] = {0xFF000000, 0xFFFFFFFF};
    vui_gradient g{};
    g.struct_size = sizeof g;
    g.kind = VUI_GRADIENT_LINEAR;
    g.start = {160, 0};
    g.end = {220, 0};
    g.stop_count = 2;
    g.colors = stops;
    paint.gradient = &g;
    const vui_rect ramp{160, 10, 220, 40};
    k.draw_rect(c, &ramp, &paint);
    paint.gradient = nullptr;
    // Drawn at 230 to 270 and 10 to 30; the test finds the image colour at 250,20.
    if (image_ != nullptr) {
      const vui_rect dst{230, 10, 270, 30};
      k.draw_image_rect(c, image_, nullptr, &dst, &paint);
    }
    // Built and laid out at width 300 on the first frame only, then reused by every later frame.
    // The trace test counts the layouts of this one paragraph in that first frame.
    if (shown_ == nullptr) {
      shown_ = paragraph("\xE5\x89\xAA\xE8\xB4\xB4\xE6\x9D\xBF Velmora", 0, "");
      t_->text->paragraph_layout(shown_, 300);
    }
    k.draw_paragraph(c, shown_, 10, 50);
    // Layers away from the frame's corner, one inside the other: an orange square cut by a
    // rounded clip, and a blue bar in an opacity layer given its bounds. Each lands where it was
    // drawn, though its offscreen target covers only itself.
    k.save(c);
    // In view coordinates the rounded clip covers 200 to 240 and 70 to 100, and the inner bar
    // covers 225 to 235 and 75 to 95. That is why the test finds orange at 212,85, blue at 230,85
    // and no orange at 245,85.
    k.translate(c, 200, 70);
    vui_rrect round{};
    round.rect = {0, 0, 40, 30};
    for (float& r : round.radii) r = 10;
    k.clip_rrect(c, &round, 1);
    paint.color = 0xFFFB8C00;
    const vui_rect orange{-10, -10, 60, 50};
    k.draw_rect(c, &orange, &paint);
    const vui_rect bar{25, 5, 35, 25};
    k.save_layer_alpha(c, &bar, 255);
    paint.color = 0xFF1E88E5;
    k.draw_rect(c, &bar, &paint);
    k.restore(c);
    k.restore(c);
    // A second rounded clip of the same size, half filled: the other half shows what is behind
    // it, not what the first layer left on an offscreen target.
    k.save(c);
    // This clip covers 250 to 290. Its green half ends at 270, so the test finds green at 262 and
    // no orange at 272.
    k.translate(c, 250, 70);
    k.clip_rrect(c, &round, 1);
    paint.color = 0xFF43A047;
    const vui_rect half{0, 0, 20, 30};
    k.draw_rect(c, &half, &paint);
    k.restore(c);
    // A single white pixel drawn `fills_` times at the same place, which adds draw calls without
    // changing the picture.
    paint.color = 0xFFFFFFFF;
    const vui_rect dot{295, 115, 296, 116};
    for (int i = 0; i < fills_; ++i) k.draw_rect(c, &dot, &paint);
    for (int i = 0; i < paths_; ++i) {
      // A leaf of its own shape per path, in the frame's free bottom left corner.
      const float x = 10.0f + 8.0f * static_cast<float>(i % 6), y = 90.0f + 12.0f * (i / 6);
      const float bend = 1.0f + 0.5f * static_cast<float>(i);
      const vui_point points[] = {{x, y},         {x + 3, y - bend}, {x + 6, y},    {x + 6, y + 4},
                                  {x + 3, y + 8}, {x, y + 4},        {x + 1, y + 2}};
      const uint8_t verbs[] = {VUI_PATH_MOVE, VUI_PATH_QUAD, VUI_PATH_CUBIC, VUI_PATH_LINE,
                               VUI_PATH_CLOSE};
      vui_path leaf{};
      leaf.verb_count = 5;
      leaf.verbs = verbs;
      leaf.point_count = 7;
      leaf.points = points;
      paint.color = 0xFF43A047;
      paint.style = VUI_PAINT_FILL;
      k.draw_path(c, &leaf, &paint);
      // The same path is filled and then stroked. The style goes back to fill afterwards, so the
      // next leaf and later draws fill again.
      paint.style = VUI_PAINT_STROKE;
      paint.color = 0xFF1E88E5;
      k.draw_path(c, &leaf, &paint);
      paint.style = VUI_PAINT_FILL;
    }
    if (slide_) {
      k.save(c);
      // The bar moves down 6 px per frame from y 40 to y 106, then starts over. Being 80 tall, it
      // reaches the 120 px bottom edge at the first offset and goes past it later, so the visible
      // part of its layer changes size from frame to frame.
      k.translate(c, 180, 40 + 6.0f * static_cast<float>(frames_ % 12));
      const vui_rect faded{0, 0, 100, 80};
      k.save_layer_alpha(c, &faded, 150);
      paint.color = 0xFF1E88E5;
      k.draw_rect(c, &faded, &paint);
      k.restore(c);
      k.restore(c);
    }
    // Incremented before logging, so the first frame logs "frame 1" while its slide offset came
    // from 0.
    log("frame " + std::to_string(++frames_));
  }

  const VelmoraAppContext* ctx_;
  const vui_platform* t_;
  std::string log_;
  std::string images_;
  int fills_ = 0;
  int paths_ = 0;
  bool slide_ = false;
  DWORD uiThread_ = 0;
  // Stays 0 until the work callback runs, and the completion check then reports "ui-thread".
  DWORD workThread_ = 0;
  int64_t onceStart_ = 0;
  int64_t repeatId_ = 0;
  int repeats_ = 0;
  int frames_ = 0;
  vui_image* image_ = nullptr;
  vui_paragraph* shown_ = nullptr;
};

}  // namespace

// Returns -1 for a null context, a context struct smaller than expected or a missing table, and
// also for a table that is too small or has another version. Nothing is allocated in those cases.
extern "C" __declspec(dllexport) int velmora_app_main(const VelmoraAppContext* ctx) {
  if (ctx == nullptr || ctx->struct_size < sizeof(VelmoraAppContext) || ctx->platform == nullptr) {
    return -1;
  }
  const auto* table = static_cast<const vui_platform*>(ctx->platform);
  if (table->struct_size < sizeof(vui_platform) || table->version != VUI_PLATFORM_VERSION) {
    return -1;
  }
  auto* probe = new RenderProbe(ctx, table);
  probe->start();
  // The handler owns the probe from here on and deletes it at shutdown.
  ctx->set_shutdown_handler(
      ctx->instance, [](void* p) { delete static_cast<RenderProbe*>(p); }, probe);
  return 0;
}
