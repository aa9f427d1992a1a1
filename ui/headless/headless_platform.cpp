/*
 * Fills the C function tables of a platform that has no window: text, image, canvas, window,
 * scheduler and messenger entries are captureless lambdas that recover the HeadlessPlatform from
 * `ctx` or cast an opaque handle back to its headless type. Drawing calls go to a RecordingCanvas,
 * which maps each rect through the current transform and stamps the current opacity before it
 * appends a Command. begin_recording replaces that canvas, so commands() holds only the latest
 * recording. Time is virtual: start_timer stores due times against now_us_, and advance fires due
 * timers in due order and drains posted work between them. Messages the toolkit sends are logged
 * in `sent` and answered at once from `replies`, while deliver calls the handler the toolkit
 * installed.
 */
#include "ui/headless/headless_platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "ui/headless/headless_text.h"
#include "ui/painting/image_size.h"

namespace velmora::ui::headless {

namespace {

// `ctx` is the table's ctx, which the constructor sets to the platform itself; every window,
// scheduler, messenger and table callback goes through this cast.
HeadlessPlatform* self(void* ctx) {
  return static_cast<HeadlessPlatform*>(ctx);
}

// Images keep only their size; draw_image_rect records it as text such as "640x480".
struct HeadlessImage {
  int width, height;
};

// A builder is the paragraph it fills.
HeadlessParagraph* B(vui_paragraph_builder* b) {
  return reinterpret_cast<HeadlessParagraph*>(b);
}
HeadlessParagraph* P(vui_paragraph* p) {
  return reinterpret_cast<HeadlessParagraph*>(p);
}
const HeadlessParagraph* P(const vui_paragraph* p) {
  return reinterpret_cast<const HeadlessParagraph*>(p);
}
const HeadlessImage* I(const vui_image* i) {
  return reinterpret_cast<const HeadlessImage*>(i);
}

// %g keeps at most six significant digits and drops trailing zeros: 12.5 gives "12.5", 100 gives
// "100", 1234567 gives "1.23457e+06".
std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// When both targets are positive they replace the size. When only one is, the other side keeps the
// aspect ratio, rounded and at least 1: 400x300 with tw 200 gives h = lround(300 * 200 / 400) =
// 150. With neither, the header size stands. The caller owns the new image and releases it through
// image_free.
vui_result decoded(int w, int h, int32_t tw, int32_t th, vui_image** out) {
  if (!out) return VUI_ERR_INVALID_ARGUMENT;
  if (tw > 0 && th > 0) {
    w = tw;
    h = th;
  } else if (tw > 0) {
    h = std::max(1, int(std::lround(double(h) * tw / w)));
    w = tw;
  } else if (th > 0) {
    w = std::max(1, int(std::lround(double(w) * th / h)));
    h = th;
  }
  *out = reinterpret_cast<vui_image*>(new HeadlessImage{w, h});
  return VUI_OK;
}

// The path comes with a length and is not read up to a terminator. The whole file is read, and
// false is returned only when it cannot be opened.
bool read_file(const char* path, size_t n, std::vector<std::uint8_t>& out) {
  std::ifstream f(std::string(path, n), std::ios::binary);
  if (!f) return false;
  out.assign(std::istreambuf_iterator<char>(f), {});
  return true;
}

}  // namespace

// Produces lines like `rect 0,0,10,20 #ff0000ff stroke=2 alpha=128`: color is omitted when 0,
// alpha when 255, and stroke and gradient only appear when set.
std::string Command::to_string() const {
  std::string s = std::string(op) + " " + num(rect.left) + "," + num(rect.top) + "," +
                  num(rect.right) + "," + num(rect.bottom);
  if (color) {
    char buf[16];
    std::snprintf(buf, sizeof buf, " #%08x", color);
    s += buf;
  }
  if (stroke) s += " stroke=" + num(value);
  if (alpha != 255) s += " alpha=" + std::to_string(alpha);
  if (gradient) s += " gradient";
  if (!text.empty()) s += " \"" + text + "\"";
  return s;
}

// The recording canvas: a transform and opacity stack over the command list.
struct RecordingCanvas {
  // The stack starts with one default State, so back() is always valid; restore never pops that
  // last one.
  struct State {
    Matrix m;
    int alpha = 255;
  };
  std::vector<State> stack{State{}};
  std::deque<Command> commands;  // a deque: a long document records many, never moved

  // Takes the axis-aligned bounds of all four transformed corners, so a rotated rect records its
  // enclosing box. After translate(10, 5), the rect 0,0,20,20 becomes 10,5,30,25.
  Rect map(const vui_rect& r) const {
    const Matrix& m = stack.back().m;
    Offset pts[4] = {m.apply({r.left, r.top}), m.apply({r.right, r.top}),
                     m.apply({r.left, r.bottom}), m.apply({r.right, r.bottom})};
    Rect out{pts[0].dx, pts[0].dy, pts[0].dx, pts[0].dy};
    for (const Offset& p : pts) {
      out.left = std::min(out.left, p.dx);
      out.top = std::min(out.top, p.dy);
      out.right = std::max(out.right, p.dx);
      out.bottom = std::max(out.bottom, p.dy);
    }
    return out;
  }
  // `op` names the call: a literal, which outlives the record.
  Command& add(std::string_view op, const vui_rect& r, const vui_paint* paint = nullptr) {
    // Without a paint, color stays 0 and stroke and gradient false; value holds the stroke width
    // only for stroke paints. The returned reference stays valid because push_back on a deque
    // never moves existing elements.
    Command c;
    c.op = op;
    c.rect = map(r);
    c.alpha = stack.back().alpha;
    if (paint) {
      c.color = paint->color;
      c.stroke = paint->style == VUI_PAINT_STROKE;
      c.value = c.stroke ? paint->stroke_width : 0;
      c.gradient = paint->gradient != nullptr;
    }
    commands.push_back(std::move(c));
    return commands.back();
  }
};

namespace {
RecordingCanvas* C(vui_canvas* c) {
  return reinterpret_cast<RecordingCanvas*>(c);
}
}  // namespace

struct HeadlessPlatform::Impl {
  // Each table records its own struct_size so the toolkit can tell which entries it provides.
  static void fill_text(vui_text_api& t) {
    t.struct_size = sizeof t;
    t.builder_new = [](void*, const vui_paragraph_style* s) -> vui_paragraph_builder* {
      // A null style yields no builder.
      if (!s) return nullptr;
      return reinterpret_cast<vui_paragraph_builder*>(HeadlessParagraph::make(*s));
    };
    t.builder_push_style = [](vui_paragraph_builder* b, const vui_text_style* s) {
      if (s) B(b)->push(*s);
    };
    t.builder_pop_style = [](vui_paragraph_builder* b) { B(b)->pop(); };
    t.builder_add_text = [](vui_paragraph_builder* b, const char* s, size_t n) {
      B(b)->add_text(s, n);
    };
    // The trailing int argument is ignored.
    t.builder_add_placeholder = [](vui_paragraph_builder* b, float w, float h, int32_t a, float off,
                                   int32_t) {
      B(b)->add_placeholder({w, h, a, off});
    };
    // The built paragraph is the builder object itself, so builder_free and paragraph_free delete
    // the same HeadlessParagraph type.
    t.builder_build = [](vui_paragraph_builder* b) -> vui_paragraph* {
      B(b)->build();
      return reinterpret_cast<vui_paragraph*>(b);
    };
    t.builder_free = [](vui_paragraph_builder* b) { delete B(b); };
    t.paragraph_layout = [](vui_paragraph* p, float w) { P(p)->layout(w); };
    t.paragraph_metrics = [](const vui_paragraph* p, vui_paragraph_metrics* m) {
      P(p)->metrics(*m);
    };
    t.paragraph_line_metrics = [](const vui_paragraph* p, vui_line_metrics* o, int32_t c) {
      return P(p)->line_metrics(o, c);
    };
    t.paragraph_boxes_for_range = [](const vui_paragraph* p, int32_t s, int32_t e, int32_t hs,
                                     vui_text_box* o, int32_t c) {
      // Only VUI_BOX_HEIGHT_MAX asks for full-height boxes; every other height style passes false.
      return P(p)->boxes(s, e, hs == VUI_BOX_HEIGHT_MAX, o, c);
    };
    t.paragraph_placeholder_boxes = [](const vui_paragraph* p, vui_text_box* o, int32_t c) {
      return P(p)->placeholder_boxes(o, c);
    };
    t.paragraph_position_for_point = [](const vui_paragraph* p, float x, float y) {
      return P(p)->position(x, y);
    };
    t.paragraph_word_boundary = [](const vui_paragraph* p, int32_t o, int32_t* s, int32_t* e) {
      P(p)->word_boundary(o, s, e);
    };
    t.paragraph_free = [](vui_paragraph* p) { delete P(p); };
  }

  static void fill_image(vui_image_api& i) {
    i.struct_size = sizeof i;
    i.decode_bytes = [](void*, const uint8_t* b, size_t n, int32_t tw, int32_t th,
                        vui_image** out) -> vui_result {
      // Nothing is decoded: only the header size is read, and an unreadable header gives
      // VUI_ERR_DECODE.
      auto size = read_image_size(b, n);
      if (!size) return VUI_ERR_DECODE;
      return decoded(size->width, size->height, tw, th, out);
    };
    i.decode_file = [](void*, const char* path, size_t n, int32_t tw, int32_t th,
                       vui_image** out) -> vui_result {
      std::vector<std::uint8_t> bytes;
      // A file that cannot be opened gives VUI_ERR_IO, kept apart from an unreadable header.
      if (!read_file(path, n, bytes)) return VUI_ERR_IO;
      auto size = read_image_size(bytes.data(), bytes.size());
      if (!size) return VUI_ERR_DECODE;
      return decoded(size->width, size->height, tw, th, out);
    };
    i.size_from_bytes = [](void*, const uint8_t* b, size_t n, int32_t* w,
                           int32_t* h) -> vui_result {
      auto size = read_image_size(b, n);
      if (!size) return VUI_ERR_DECODE;
      *w = size->width;
      *h = size->height;
      return VUI_OK;
    };
    i.size_from_file = [](void*, const char* path, size_t n, int32_t* w, int32_t* h) -> vui_result {
      std::vector<std::uint8_t> bytes;
      if (!read_file(path, n, bytes)) return VUI_ERR_IO;
      auto size = read_image_size(bytes.data(), bytes.size());
      if (!size) return VUI_ERR_DECODE;
      *w = size->width;
      *h = size->height;
      return VUI_OK;
    };
    i.image_width = [](const vui_image* img) { return int32_t(I(img)->width); };
    i.image_height = [](const vui_image* img) { return int32_t(I(img)->height); };
    i.image_free = [](vui_image* img) { delete reinterpret_cast<HeadlessImage*>(img); };
  }

  static void fill_canvas(vui_canvas_api& c) {
    c.struct_size = sizeof c;
    // Pushing a copy of the current state keeps later transforms and opacity local until the
    // matching restore. The empty rect is still mapped, so "save" records the transformed origin.
    c.save = [](vui_canvas* cv) {
      C(cv)->stack.push_back(C(cv)->stack.back());
      C(cv)->add("save", {});
    };
    // The command is added before the push, so it carries the outer alpha and records the layer's
    // own alpha in value. The new state multiplies them with integer division: 255 and 128 give
    // 128, and a nested 128 gives 128 * 128 / 255 = 64.
    c.save_layer_alpha = [](vui_canvas* cv, const vui_rect* bounds, uint8_t alpha) {
      auto* r = C(cv);
      RecordingCanvas::State st = r->stack.back();
      Command& cmd = r->add("save_layer", bounds ? *bounds : vui_rect{});
      cmd.value = alpha;
      st.alpha = st.alpha * alpha / 255;
      r->stack.push_back(st);
    };
    c.restore = [](vui_canvas* cv) {
      // An unbalanced restore still records a "restore" command but keeps the base state.
      if (C(cv)->stack.size() > 1) C(cv)->stack.pop_back();
      C(cv)->add("restore", {});
    };
    // translate, scale and rotate post-multiply the current matrix and record nothing; only concat
    // adds a "transform" command.
    c.translate = [](vui_canvas* cv, float dx, float dy) {
      C(cv)->stack.back().m = C(cv)->stack.back().m * Matrix::translation(dx, dy);
    };
    c.scale = [](vui_canvas* cv, float sx, float sy) {
      C(cv)->stack.back().m = C(cv)->stack.back().m * Matrix::scaling(sx, sy);
    };
    c.rotate = [](vui_canvas* cv, float r) {
      C(cv)->stack.back().m = C(cv)->stack.back().m * Matrix::rotation(r);
    };
    c.concat = [](vui_canvas* cv, const vui_transform* t) {
      C(cv)->stack.back().m = C(cv)->stack.back().m * Matrix{t->a, t->b, t->c, t->d, t->e, t->f};
      C(cv)->add("transform", {});
    };
    // Clips record only their bounds; later commands are not clipped, and the clip op argument is
    // ignored.
    c.clip_rect = [](vui_canvas* cv, const vui_rect* r, int32_t) { C(cv)->add("clip_rect", *r); };
    c.clip_rrect = [](vui_canvas* cv, const vui_rrect* r, int32_t) {
      C(cv)->add("clip_rrect", r->rect);
    };
    c.draw_rect = [](vui_canvas* cv, const vui_rect* r, const vui_paint* p) {
      C(cv)->add("rect", *r, p);
    };
    c.draw_rrect = [](vui_canvas* cv, const vui_rrect* r, const vui_paint* p) {
      C(cv)->add("rrect", r->rect, p);
    };
    c.draw_circle = [](vui_canvas* cv, float x, float y, float rad, const vui_paint* p) {
      // A circle records its bounding square.
      C(cv)->add("circle", {x - rad, y - rad, x + rad, y + rad}, p);
    };
    c.draw_oval = [](vui_canvas* cv, const vui_rect* r, const vui_paint* p) {
      C(cv)->add("oval", *r, p);
    };
    c.draw_line = [](vui_canvas* cv, vui_point a, vui_point b, const vui_paint* p) {
      C(cv)->add("line",
                 {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)},
                 p);
    };
    c.draw_path = [](vui_canvas* cv, const vui_path* path, const vui_paint* p) {
      // An empty path records 0,0,0,0. Otherwise the box is reset to the first point, so the
      // origin is not pulled in.
      vui_rect b{0, 0, 0, 0};
      for (int32_t i = 0; i < path->point_count; ++i) {
        const vui_point& pt = path->points[i];
        if (i == 0) b = {pt.x, pt.y, pt.x, pt.y};
        b = {std::min(b.left, pt.x), std::min(b.top, pt.y), std::max(b.right, pt.x),
             std::max(b.bottom, pt.y)};
      }
      C(cv)->add("path", b, p);
    };
    c.draw_shadow = [](vui_canvas* cv, const vui_rrect* r, vui_color color, float sigma) {
      // Shadows take no paint; color and sigma are stored after add.
      Command& cmd = C(cv)->add("shadow", r->rect);
      cmd.color = color;
      cmd.value = sigma;
    };
    // The source rect is ignored; only the destination is recorded.
    c.draw_image_rect = [](vui_canvas* cv, const vui_image* img, const vui_rect*,
                           const vui_rect* dst, const vui_paint* p) {
      Command& cmd = C(cv)->add("image", *dst, p);
      cmd.text = std::to_string(I(img)->width) + "x" + std::to_string(I(img)->height);
    };
    c.draw_paragraph = [](vui_canvas* cv, const vui_paragraph* para, float x, float y) {
      const HeadlessParagraph* hp = P(para);
      vui_paragraph_metrics m{};
      hp->metrics(m);
      // With a finite layout width the box spans that width; with an infinite one it spans the
      // longest line. Each run then adds a "text_run" offset by x,y and colored from its style.
      double w = std::isfinite(m.width) ? m.width : m.longest_line;
      Command& cmd = C(cv)->add("paragraph", {x, y, float(x + w), y + m.height});
      cmd.text = hp->shown_text();
      hp->for_each_run([&](HeadlessParagraph::Run&& run) {
        Command& rc = C(cv)->add("text_run", {float(x + run.left), float(y + run.top),
                                              float(x + run.right), float(y + run.bottom)});
        rc.color = hp->style(run.style).color;
        rc.text = std::move(run.text);
      });
    };
  }
};

// Defaults: device pixel ratio 1, text scale 1, the given size and the single locale "en-US".
HeadlessPlatform::HeadlessPlatform(Size window)
    : canvas_state_(std::make_unique<RecordingCanvas>()) {
  Impl::fill_text(text_);
  Impl::fill_image(image_);
  Impl::fill_canvas(canvas_);

  metrics_.struct_size = sizeof metrics_;
  metrics_.device_pixel_ratio = 1;
  metrics_.text_scale = 1;
  set_size(window);
  set_locales({"en-US"});

  window_.struct_size = sizeof window_;
  window_.get_metrics = [](void* ctx, vui_window_metrics* out) {
    // Copies only as many bytes as both sides know, so a caller with a smaller struct gets the
    // prefix. A struct_size of 0 asks for the full struct, and the copied size is written back.
    uint32_t size = std::min<uint32_t>(out->struct_size ? out->struct_size : uint32_t(sizeof *out),
                                       sizeof *out);
    std::memcpy(out, &self(ctx)->metrics_, size);
    out->struct_size = size;
  };
  window_.set_cursor = [](void* ctx, int32_t c) { self(ctx)->cursor = c; };
  window_.set_text_input_active = [](void* ctx, int32_t a) {
    self(ctx)->text_input_active = a != 0;
  };
  window_.set_ime_caret_rect = [](void* ctx, const vui_rect* r) {
    self(ctx)->ime_caret = Rect(r->left, r->top, r->right, r->bottom);
  };
  window_.get_clipboard_text = [](void* ctx, vui_text_sink sink, void* user) -> vui_result {
    // The sink is called even for an empty clipboard, and the call always succeeds.
    sink(user, self(ctx)->clipboard.data(), self(ctx)->clipboard.size());
    return VUI_OK;
  };
  window_.set_clipboard_text = [](void* ctx, const char* s, size_t n) -> vui_result {
    self(ctx)->clipboard.assign(s, n);
    return VUI_OK;
  };
  window_.get_asset_directory = [](void* ctx, vui_text_sink sink, void* user) {
    sink(user, self(ctx)->asset_directory.data(), self(ctx)->asset_directory.size());
  };

  scheduler_.struct_size = sizeof scheduler_;
  scheduler_.now_us = [](void* ctx) { return self(ctx)->now_us_; };
  scheduler_.request_frame = [](void* ctx) { ++self(ctx)->frame_requests_; };
  scheduler_.start_timer = [](void* ctx, int64_t delay, int32_t repeat, vui_callback fn,
                              void* user) -> int64_t {
    auto* h = self(ctx);
    if (!fn) return 0;
    delay = std::max<int64_t>(delay, 0);
    int64_t id = h->next_timer_++;
    h->timers_[id] = Timer{h->now_us_ + delay, repeat ? std::max<int64_t>(delay, 1) : 0, fn, user};
    return id;
  };
  // Cancelling an unknown or already fired id does nothing.
  scheduler_.cancel_timer = [](void* ctx, int64_t id) { self(ctx)->timers_.erase(id); };
  scheduler_.post_work = [](void* ctx, vui_callback work, vui_callback done,
                            void* user) -> vui_result {
    // Work only queues here; it runs in run_pending_work or advance.
    if (!work) return VUI_ERR_INVALID_ARGUMENT;
    self(ctx)->work_.push_back({work, done, user});
    return VUI_OK;
  };

  messenger_.struct_size = sizeof messenger_;
  messenger_.send = [](void* ctx, const char* ch, size_t chn, const uint8_t* d, size_t n,
                       vui_reply_fn on_reply, void* user) -> vui_result {
    auto* h = self(ctx);
    std::string channel(ch, chn);
    h->sent.push_back({channel, std::vector<std::uint8_t>(d, d + n)});
    if (on_reply) {
      auto it = h->replies.find(channel);
      if (it != h->replies.end()) {
        on_reply(user, it->second.data(), it->second.size(), 1);
      } else {
        on_reply(user, nullptr, 0, 0);
      }
    }
    return VUI_OK;
  };
  messenger_.set_handler = [](void* ctx, const char* ch, size_t chn, vui_message_handler fn,
                              void* user) -> vui_result {
    auto* h = self(ctx);
    // A null handler removes the channel's handler.
    if (fn) {
      h->handlers_[std::string(ch, chn)] = {fn, user};
    } else {
      h->handlers_.erase(std::string(ch, chn));
    }
    return VUI_OK;
  };
  messenger_.respond = [](vui_reply* reply, const uint8_t* d, size_t n, int32_t has) {
    // `reply` is the pair that deliver put on its stack: the flag records whether a reply was
    // given, and data is copied only when non-null.
    auto* out = reinterpret_cast<std::pair<bool, std::vector<std::uint8_t>>*>(reply);
    out->first = has != 0;
    if (d) out->second.assign(d, d + n);
  };

  table_.struct_size = sizeof table_;
  table_.version = VUI_PLATFORM_VERSION;
  table_.ctx = this;
  table_.text = &text_;
  table_.image = &image_;
  table_.canvas = &canvas_;
  table_.window = &window_;
  table_.scheduler = &scheduler_;
  table_.messenger = &messenger_;
  table_.set_app = [](void* ctx, const vui_app* app) -> vui_result {
    // A null app or one with a smaller struct is rejected; otherwise the struct is copied.
    if (!app || app->struct_size < sizeof(vui_app)) return VUI_ERR_INVALID_ARGUMENT;
    self(ctx)->app_ = *app;
    return VUI_OK;
  };
  table_.log = [](void* ctx, int32_t level, const char* logger, size_t ln, const char* msg,
                  size_t mn) {
    self(ctx)->logs.push_back({level, std::string(logger, ln), std::string(msg, mn)});
  };
}

HeadlessPlatform::~HeadlessPlatform() {
  destroy_app();
}

// Requests are cleared before on_frame runs, so a frame requested during on_frame counts for the
// next pump. Each pump starts a fresh recording.
bool HeadlessPlatform::pump_frame() {
  if (frame_requests_ == 0 || !app_.on_frame) return false;
  frame_requests_ = 0;
  app_.on_frame(app_.app_ctx, now_us_, begin_recording());
  return true;
}

void HeadlessPlatform::destroy_app() {
  // app_ is cleared before destroy runs, so destroy is called at most once, and a pump_frame
  // reached from it finds no program.
  vui_app app = app_;
  app_ = {};
  if (app.destroy) app.destroy(app.app_ctx);
}

void HeadlessPlatform::set_locales(const std::vector<std::string>& locales) {
  // At most VUI_MAX_LOCALES entries are kept; snprintf cuts each to VUI_LOCALE_CAPACITY - 1
  // characters.
  metrics_.locale_count = 0;
  for (const auto& l : locales) {
    if (metrics_.locale_count >= VUI_MAX_LOCALES) break;
    std::snprintf(metrics_.locales[metrics_.locale_count++], VUI_LOCALE_CAPACITY, "%s", l.c_str());
  }
}

vui_canvas* HeadlessPlatform::begin_recording() {
  // Replacing the canvas discards the previous commands, and the previously returned pointer no
  // longer refers to a live canvas.
  canvas_state_ = std::make_unique<RecordingCanvas>();
  return reinterpret_cast<vui_canvas*>(canvas_state_.get());
}

const std::deque<Command>& HeadlessPlatform::commands() const {
  return canvas_state_->commands;
}

// Returns copies, matching op exactly.
std::vector<Command> HeadlessPlatform::commands_of(const std::string& op) const {
  std::vector<Command> out;
  for (const auto& c : commands()) {
    if (c.op == op) out.push_back(c);
  }
  return out;
}

// Only "paragraph" commands count; their text_run children would repeat the same text.
std::string HeadlessPlatform::painted_text() const {
  std::string out;
  for (const auto& c : commands()) {
    if (c.op != "paragraph") continue;
    if (!out.empty()) out += '\n';
    out += c.text;
  }
  return out;
}

void HeadlessPlatform::advance(std::int64_t us) {
  // The target is fixed up front and a negative step counts as 0. Each round drains work, then
  // takes the earliest timer due by the target; ties go to the lower id because the comparison is
  // strict. A timer is copied and then rescheduled or erased before its callback runs, so the
  // callback can start or cancel timers without touching a stale iterator. Timers started
  // meanwhile that fall due by the target fire in this call. Example: due 100, period 50,
  // advance(200) fires at 100, 150 and 200.
  std::int64_t target = now_us_ + std::max<std::int64_t>(us, 0);
  for (;;) {
    run_pending_work();
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->second.due <= target && (next == timers_.end() || it->second.due < next->second.due))
        next = it;
    }
    if (next == timers_.end()) break;
    now_us_ = std::max(now_us_, next->second.due);
    Timer t = next->second;
    if (t.period > 0) {
      next->second.due += t.period;
    } else {
      timers_.erase(next);
    }
    t.fn(t.user);
  }
  now_us_ = target;
  run_pending_work();
}

int HeadlessPlatform::run_pending_work() {
  int ran = 0;
  while (!work_.empty()) {
    // Items run first in, first out. Each is copied and removed before it runs, so work posted
    // during the drain is appended and runs in this same call. done follows its own work at once.
    Work w = work_.front();
    work_.erase(work_.begin());
    w.work(w.user);
    if (w.done) w.done(w.user);
    ++ran;
  }
  return ran;
}

bool HeadlessPlatform::deliver(const std::string& channel, const std::vector<std::uint8_t>& data,
                               std::vector<std::uint8_t>* reply) {
  // Without a handler no call is made and false is returned. If the handler never responds, reply
  // is set empty and the result is false.
  auto it = handlers_.find(channel);
  if (it == handlers_.end()) return false;
  std::pair<bool, std::vector<std::uint8_t>> out{false, {}};
  it->second.first(it->second.second, data.data(), data.size(), reinterpret_cast<vui_reply*>(&out));
  if (reply) *reply = out.second;
  return out.first;
}

}  // namespace velmora::ui::headless
