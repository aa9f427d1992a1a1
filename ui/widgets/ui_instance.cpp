/*
 * Ties a window's UI services to the platform table. The constructor gives the build owner
 * pointers to every service, makes the render view at the window's size as the pipeline root, and
 * then creates the RootElement that adopts that view. run_app and handle_metrics_changed wrap the
 * app in a MediaQuery under that root. draw_frame runs build, layout and paint and then the
 * post-frame callbacks, the input handlers route platform events, and app_table turns the engine's
 * C callbacks into these calls.
 */
#include "ui/widgets/ui_instance.h"

#include <cstring>

#include "ui/rendering/painting_context.h"

namespace velmora::ui {

namespace {

// Widget for the RootElement, which takes the existing render view through
// adopt_existing_render_object, so these factories return null.
class RootWidget : public RenderObjectWidget {
 public:
  std::unique_ptr<Element> create_element(WidgetPtr) const override { return nullptr; }
  std::unique_ptr<RenderBox> create_render_object(BuildContext&) const override { return nullptr; }
};

}  // namespace

// The top element: its render box is the pipeline owner's render view.
class UiInstance::RootElement : public RenderObjectElement {
 public:
  RootElement(BuildOwner* owner, RenderView* view)
      : RenderObjectElement(std::make_shared<RootWidget>()) {
    adopt_existing_render_object(view);
    set_root_owner(owner);
    // Mounted with no parent and no slot; dirty_ is then cleared, since the root's content comes
    // only through set_child.
    Element::mount(nullptr, nullptr);
    dirty_ = false;
  }
  ~RootElement() override {
    if (child_) {
      // Every element leaves its registries first (states disposed while their boxes still
      // exist), then the boxes go in one pass with the view's child, then the elements.
      child_->unmount();
      static_cast<RenderView&>(render_object()).destroy_tree();
      child_.reset();
    }
  }
  void set_child(WidgetPtr w) { update_child(child_, w, nullptr); }
  Element* child() const { return child_.get(); }
  void visit_children(const std::function<void(Element&)>& fn) const override {
    if (child_) fn(*child_);
  }
  // The render view holds a single child, so the slot is ignored and moving is a no-op.
  void insert_render_object_child(std::unique_ptr<RenderBox> c, const void*) override {
    static_cast<RenderView&>(render_object()).set_child(std::move(c));
  }
  std::unique_ptr<RenderBox> remove_render_object_child(RenderBox&) override {
    return static_cast<RenderView&>(render_object()).take_child();
  }
  void move_render_object_child(RenderBox&, const void*) override {}

 private:
  std::unique_ptr<Element> child_;
};

UiInstance::UiInstance(const vui_platform* table)
    : platform_(table),
      sink_(std::make_shared<LogSink>([t = table](const LogRecord& r) {
        // The sink captures the table pointer, not this instance, and drops records when the
        // platform has no log function.
        if (t->log)
          t->log(t->ctx, int32_t(r.level), r.logger.data(), r.logger.size(), r.message.data(),
                 r.message.size());
      })),
      scheduler_(platform_),
      images_(platform_),
      pipeline_(
          [this] { scheduler_.schedule_frame(); },
          [this](std::function<void()> fn) { scheduler_.add_post_frame_callback(std::move(fn)); }),
      build_owner_([this] { scheduler_.schedule_frame(); }),
      gestures_(&scheduler_),
      mouse_([this](int cursor) {
        if (platform_.window().set_cursor) platform_.window().set_cursor(platform_.ctx(), cursor);
      }),
      focus_([this] { return root_element(); }) {
  build_owner_.gestures = &gestures_;
  build_owner_.focus = &focus_;
  build_owner_.platform = &platform_;
  build_owner_.images = &images_;
  build_owner_.scheduler = &scheduler_;
  build_owner_.pipeline = &pipeline_;
  build_owner_.timeline = &timeline_;
  vui_window_metrics m = platform_.metrics();
  // The pipeline owns the view from here on; view_ only borrows it.
  auto view = std::make_unique<RenderView>(Size{m.width, m.height});
  view_ = view.get();
  pipeline_.set_root(std::move(view));
  root_ = std::make_unique<RootElement>(&build_owner_, view_);
}

UiInstance* UiInstance::start(const vui_platform* table, WidgetPtr app) {
  std::unique_ptr<UiInstance> ui;
  try {
    // A constructor exception becomes a null return, and no partial instance escapes.
    ui = std::make_unique<UiInstance>(table);
  } catch (const std::exception&) {
    return nullptr;
  }
  if (!table->set_app) return nullptr;
  // The app is installed and a frame scheduled before the callbacks are registered; on any null
  // return the unique_ptr destroys the instance.
  ui->run_app(std::move(app));
  vui_app callbacks = ui->app_table();
  if (table->set_app(table->ctx, &callbacks) != VUI_OK) return nullptr;
  return ui.release();
}

UiInstance::~UiInstance() {
  root_.reset();  // states are disposed while the services still exist
}

Element* UiInstance::root_element() const {
  return root_ ? root_->child() : nullptr;
}

MediaQueryData UiInstance::media_query_data() const {
  vui_window_metrics m = platform_.metrics();
  MediaQueryData d;
  d.size = {m.width, m.height};
  // A non-positive pixel ratio or text scale from the platform reads as 1.
  d.device_pixel_ratio = m.device_pixel_ratio > 0 ? m.device_pixel_ratio : 1.0;
  d.text_scale = m.text_scale > 0 ? m.text_scale : 1.0;
  d.dark = m.dark != 0;
  // At most VUI_MAX_LOCALES are read, and strnlen bounds each name by the buffer capacity in case
  // it has no terminator; a non-positive count yields no locales.
  for (int i = 0; i < m.locale_count && i < VUI_MAX_LOCALES; ++i) {
    d.locales.emplace_back(m.locales[i], strnlen(m.locales[i], VUI_LOCALE_CAPACITY));
  }
  return d;
}

Logger UiInstance::logger(std::string name, LogLevel threshold) const {
  return Logger(std::move(name), sink_, threshold);
}

void UiInstance::run_app(WidgetPtr app) {
  // Kept so handle_metrics_changed can wrap the same app in fresh metrics.
  app_ = std::move(app);
  try {
    root_->set_child(make<MediaQuery>({media_query_data(), app_}));
  } catch (const std::exception& e) {
    report(e);
  }
  // A frame is scheduled even when building the tree threw; the error has already been logged.
  scheduler_.schedule_frame();
}

void UiInstance::handle_metrics_changed() {
  MediaQueryData d = media_query_data();
  // The view takes the new size before the tree is rebuilt; with no app yet, only the size
  // changes.
  view_->set_configured_size(d.size);
  if (app_) {
    try {
      root_->set_child(make<MediaQuery>({d, app_}));
    } catch (const std::exception& e) {
      report(e);
    }
  }
  scheduler_.schedule_frame();
}

void UiInstance::build() {
  build_owner_.build_scope();
}

void UiInstance::layout() {
  view_->layout_root();  // returns at once when the view is clean and its size unchanged
  pipeline_.flush_layout();
}

void UiInstance::paint(vui_canvas* canvas) {
  if (!canvas) return;
  Canvas c(canvas, platform_.canvas());
  PaintingContext ctx(c);
  view_->paint(ctx, Offset{});
}

void UiInstance::present() {
  // Runs the callbacks queued during the frame, such as AnimatedSwitcher's removal of faded
  // entries.
  scheduler_.run_post_frame_callbacks();
}

void UiInstance::draw_frame(std::int64_t frame_time_us, vui_canvas* canvas) {
  scheduler_.begin_frame(frame_time_us);
  // The in-frame flag is cleared even when a phase threw, because the exception is caught before
  // it.
  scheduler_.set_in_frame(true);
  try {
    build();
    layout();
    paint(canvas);
  } catch (const std::exception& e) {
    report(e);
  }
  scheduler_.set_in_frame(false);
  // Post-frame callbacks get their own try, so they still run after a failed build, layout or
  // paint.
  try {
    present();
  } catch (const std::exception& e) {
    report(e);
  }
}

HitTestResult UiInstance::hit_test(Offset position) {
  HitTestResult r;
  // Until the first layout gives the view a size, every hit test is empty.
  if (view_->has_size()) view_->hit_test(r, position);
  return r;
}

void UiInstance::handle_pointer(const PointerEvent& platform_event) {
  // Copied because assign_pointer_id rewrites the event.
  PointerEvent event = platform_event;
  gestures_.assign_pointer_id(event);
  try {
    HitTestResult r;
    if (event.phase == PointerPhase::kDown) {
      r = hit_test(event.position);
      // The press's path is stored per pointer id, replacing any earlier one for that id.
      down_targets_[event.pointer] = r;
    } else if ((event.phase == PointerPhase::kMove || event.phase == PointerPhase::kUp ||
                event.phase == PointerPhase::kCancel) &&
               down_targets_.count(event.pointer)) {
      r = down_targets_[event.pointer];
      // Up and cancel end the press, so the stored path is dropped; moves keep it.
      if (event.phase != PointerPhase::kMove) down_targets_.erase(event.pointer);
    } else {
      // Hover, scroll and every other case, including a move with no press on record, hit-test
      // where the pointer is now.
      r = hit_test(event.position);
    }
    for (const HitTestEntry& e : r.path()) {
      if (e.alive.expired()) continue;  // removed by a rebuild since the press
      // The target's own coordinates (translation only; the press's hit test gave the path).
      e.target->handle_event(event, event.position - e.target->local_to_global({}));
    }
    gestures_.after_dispatch(event);
    if (event.device == PointerDevice::kMouse) {
      if (event.phase == PointerPhase::kLeave) {
        mouse_.exit_all(event);
      } else if (event.phase != PointerPhase::kScroll) {
        // Hover and enter reuse r, which is already a fresh hit test; other phases test again
        // because r may be the press's path. Example: dragging from box A to box B sends the moves
        // to A's path while hover regions follow B.
        mouse_.update(event,
                      event.phase == PointerPhase::kHover || event.phase == PointerPhase::kEnter
                          ? r
                          : hit_test(event.position));
      }
    }
  } catch (const std::exception& e) {
    report(e);
  }
}

bool UiInstance::handle_key(const KeyEvent& event) {
  try {
    return focus_.handle_key(event);
  } catch (const std::exception& e) {
    report(e);
    return false;
  }
}

bool UiInstance::handle_ime(const ImeEvent& event) {
  try {
    FocusNode* node = focus_.primary_focus();
    if (!node) return false;
    // Walks up from the focused node's element. The first stateful ancestor whose state is a text
    // input client owning this node receives the event, and other clients on the way are passed
    // by.
    for (Element* e = node->context(); e; e = e->parent()) {
      auto* se = dynamic_cast<StatefulElement*>(e);
      auto* client = se ? dynamic_cast<TextInputClient*>(&se->state()) : nullptr;
      if (client && client->owns_focus_node(*node)) {
        client->handle_ime(event);
        return true;
      }
    }
  } catch (const std::exception& e) {
    report(e);
  }
  return false;
}

void UiInstance::report(const std::exception& e) {
  logger("velmora.ui").severe(std::string("toolkit error: ") + e.what());
}

vui_app UiInstance::app_table() {
  vui_app a{};
  a.struct_size = sizeof a;
  a.app_ctx = this;
  // The lambdas capture nothing, so they convert to plain function pointers; each casts app_ctx
  // back to this instance.
  a.on_frame = [](void* ctx, int64_t t, vui_canvas* c) {
    static_cast<UiInstance*>(ctx)->draw_frame(t, c);
  };
  a.on_metrics_changed = [](void* ctx) { static_cast<UiInstance*>(ctx)->handle_metrics_changed(); };
  a.on_pointer = [](void* ctx, const vui_pointer_event* e) {
    // A null event is ignored; on_key answers 0 for one.
    if (!e) return;
    PointerEvent p;
    p.phase = PointerPhase(e->phase);
    p.device = PointerDevice(e->device);
    p.pointer = e->pointer_id;
    p.buttons = e->buttons;
    p.position = {e->x, e->y};
    p.scroll_delta = {e->scroll_dx, e->scroll_dy};
    p.time_us = e->time_us;
    static_cast<UiInstance*>(ctx)->handle_pointer(p);
  };
  a.on_key = [](void* ctx, const vui_key_event* e) -> int32_t {
    if (!e) return 0;
    KeyEvent k;
    // Any phase other than up or repeat reads as a press.
    k.phase = e->phase == VUI_KEY_UP       ? KeyPhase::kUp
              : e->phase == VUI_KEY_REPEAT ? KeyPhase::kRepeat
                                           : KeyPhase::kDown;
    k.logical = from_platform_key(e->logical_key);
    k.physical = e->physical_key;
    k.modifiers = e->modifiers;
    // Text is copied only when the platform supplies data, using the given length.
    if (e->character.data) k.character.assign(e->character.data, e->character.length);
    k.time_us = e->time_us;
    return static_cast<UiInstance*>(ctx)->handle_key(k) ? 1 : 0;
  };
  a.on_ime = [](void* ctx, const vui_ime_event* e) {
    if (!e) return;
    ImeEvent ime;
    // Kinds other than 1 and 2 read as an update.
    ime.kind = e->kind == 1   ? ImeEvent::Kind::kCommit
               : e->kind == 2 ? ImeEvent::Kind::kCancel
                              : ImeEvent::Kind::kUpdate;
    if (e->text.data) ime.text.assign(e->text.data, e->text.length);
    ime.selection_start = e->selection_start;
    ime.selection_end = e->selection_end;
    static_cast<UiInstance*>(ctx)->handle_ime(ime);
  };
  a.on_focus = [](void* ctx, int32_t focused) {
    static_cast<UiInstance*>(ctx)->focus().set_view_focused(focused != 0);
  };
  // Deletes the instance, so no callback may use this ctx afterwards.
  a.destroy = [](void* ctx) { delete static_cast<UiInstance*>(ctx); };
  return a;
}

}  // namespace velmora::ui
