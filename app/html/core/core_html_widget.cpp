/*
 * Implements HtmlWidget and its state. Text within kSyncLimit is parsed and built on the UI thread
 * and the body cached; longer text is parsed by a scheduler worker under a loading view and built
 * on the UI thread when done. Either way the body comes from a CoreBuildTree root whose resolvers
 * read the state's root properties, and every result is wrapped in a log sink and a RootWidget. A
 * build id and a shared alive flag let late worker results be dropped after a newer start or
 * disposal.
 */
#include "html/core/core_html_widget.h"

#include <cassert>
#include <exception>

#include "html/core/core_widget_factory.h"
#include "html/core/internal/core_build_tree.h"
#include "html/core/widgets/html_log_sink.h"
#include "html/dom/parser.h"
#include "ui/painting/platform.h"
#include "ui/scheduler/frame_scheduler.h"
#include "ui/widgets/build_owner.h"

namespace velmora::html {

namespace {

// Holds the properties at the top of the document; the resolvers of every top-level element
// depend on it.
class RootWidget : public ui::InheritedWidget {
 public:
  RootWidget(std::shared_ptr<const InheritedProperties> props, ui::WidgetPtr child)
      : InheritedWidget({}, std::move(child)), props(std::move(props)) {}
  std::shared_ptr<const InheritedProperties> props;
  bool update_should_notify(const InheritedWidget& old) const override {
    const auto& o = static_cast<const RootWidget&>(old);
    // Notifies unless both hold the same non-null properties, so a null value always makes
    // dependents rebuild.
    return !(o.props == props && props);
  }
};

class RootResolvers : public InheritanceResolvers {
 public:
  explicit RootResolvers(HtmlWidgetState* state) : state_(state) {}
  void detach() { state_ = nullptr; }

 protected:
  // Registers a dependency on RootWidget so trees rebuild when it notifies. After detach it
  // answers with the empty properties instead of touching a freed state.
  PropertiesPtr topProperties(ui::BuildContext& context) override {
    context.depend_on_inherited<RootWidget>();
    if (!state_) return InheritedProperties::empty();
    return state_->rootProperties();
  }

 private:
  HtmlWidgetState* state_;
};

// Keeps a document's trees (and the parsed nodes they point at) alive under its views.
class BodyHolder : public ui::StatelessWidget {
 public:
  BodyHolder(std::shared_ptr<BuildArena> arena, ui::WidgetPtr child)
      : arena(std::move(arena)), child(std::move(child)) {}
  std::shared_ptr<BuildArena> arena;
  ui::WidgetPtr child;
  ui::WidgetPtr build(ui::BuildContext&) const override { return child; }
};

// Null when there is no platform or its table has no log function. The sink captures a pointer to
// the table, not a copy.
std::shared_ptr<ui::LogSink> platformSink(const ui::Platform* platform) {
  if (!platform || !platform->table().log) return nullptr;
  const vui_platform* t = &platform->table();
  return std::make_shared<ui::LogSink>([t](const ui::LogRecord& r) {
    t->log(t->ctx, int32_t(r.level), r.logger.data(), r.logger.size(), r.message.data(),
           r.message.size());
  });
}

}  // namespace

std::size_t utf16Length(const std::string& s, std::size_t stopAbove) {
  std::size_t n = 0;
  for (unsigned char c : s) {
    // Counts only lead bytes, and a 4-byte lead (0xF0 and up) counts two units for its surrogate
    // pair. For "aé" followed by a 4-byte character: 1 + 1 + 2 = 4.
    if ((c & 0xC0) != 0x80) n += c >= 0xF0 ? 2 : 1;
    // Stops early, so the result may exceed stopAbove by one or two, but the rest of the text is
    // never walked.
    if (n > stopAbove) break;
  }
  return n;
}

std::unique_ptr<Node> parseHtml(const std::string& text) {
  ParseOptions options;
  options.max_depth = HtmlWidget::kMaxDepth;
  return parse_fragment(text, nullptr, options);
}

bool HtmlWidget::sameTriggers(const HtmlWidget& o) const {
  // Two absent modes match; a present mode matches only another present mode of equal value.
  bool sameMode = (!args.renderMode && !o.args.renderMode) ||
                  (args.renderMode && o.args.renderMode && *args.renderMode == *o.args.renderMode);
  return args.html == o.args.html && sameMode && args.cardsFolder == o.args.cardsFolder;
}

std::string HtmlWidget::describe() const {
  return "HtmlWidget";
}

bool HtmlWidget::isAsync() const {
  // Counted only until it passes the limit: a long document is not walked to its end here.
  return utf16Length(args.html, kSyncLimit) > kSyncLimit;
}

std::unique_ptr<ui::StateBase> HtmlWidget::create_state() const {
  return std::make_unique<HtmlWidgetState>();
}

HtmlWidgetState::HtmlWidgetState() = default;

HtmlWidgetState::~HtmlWidgetState() {
  // The resolvers are shared and may outlive this state, so they are cut off from it here.
  if (auto* r = dynamic_cast<RootResolvers*>(rootResolvers_.get())) r->detach();
}

void HtmlWidgetState::init_state() {
  sink_ = platformSink(context().owner() ? context().owner()->platform : nullptr);
  rootResolvers_ = std::make_shared<RootResolvers>(this);
  factory_ = std::make_unique<WidgetFactory>(sink_);
  factory_->setLogLevel(widget().args.logLevel);
  factory_->onTapUrlCallback = widget().args.onTapUrl;
  factory_->setCardsFolder(widget().args.cardsFolder);
  factory_->reset(&widget(), &context());
  // Runs after the factory is reset, since the inline fallback of startAsync builds the body at
  // once.
  if (widget().isAsync()) startAsync();
}

void HtmlWidgetState::did_change_dependencies() {
  // Drops the root properties so the next rootProperties call recomputes them from the new
  // ancestors.
  rootProperties_.reset();
}

void HtmlWidgetState::did_update_widget(const ui::Widget& old) {
  factory_->onTapUrlCallback = widget().args.onTapUrl;
  factory_->setCardsFolder(widget().args.cardsFolder);
  factory_->setLogLevel(widget().args.logLevel);
  // Callback, folder and log level are refreshed above on every update. Only a change of text,
  // mode or folder drops the cached body and any pending parse.
  if (widget().sameTriggers(static_cast<const HtmlWidget&>(old))) return;
  cachedBody_.reset();
  pending_.reset();
  if (widget().isAsync()) startAsync();
}

// Clears the shared alive flag first, so a queued worker callback finds the state gone, then
// disposes the factory and detaches the resolvers.
void HtmlWidgetState::dispose() {
  *alive_ = false;
  factory_->dispose();
  if (auto* r = dynamic_cast<RootResolvers*>(rootResolvers_.get())) r->detach();
}

std::shared_ptr<const InheritedProperties> HtmlWidgetState::rootProperties() {
  if (!rootProperties_) rootProperties_ = factory_->rootProperties(context());
  return rootProperties_;
}

ui::WidgetPtr HtmlWidgetState::wrap(ui::WidgetPtr child) {
  ui::WidgetPtr logged = ui::make<HtmlLogSink>({sink_, widget().args.logLevel, std::move(child)});
  // Passes the cached properties as they stand; rootProperties fills them when a resolver first
  // asks.
  return std::make_shared<const RootWidget>(rootProperties_, std::move(logged));
}

ui::WidgetPtr HtmlWidgetState::buildBody(std::unique_ptr<Node> document) {
  factory_->loggerHtmlWidget().fine("Building body...");
  // Resets the factory's caches and anchors for this document before the new tree registers
  // anything.
  factory_->reset(&widget(), &context());
  auto arena = std::make_shared<BuildArena>(std::move(document));
  CoreBuildTree* root = CoreBuildTree::root(*arena, rootResolvers_, *factory_);
  root->addBitsFromNodes(arena->document()->children());
  PlaceholderPtr placeholder = root->build();
  // An empty build yields widget0 and lets the arena go.
  if (!placeholder) return widget0();
  WidgetFactory* f = factory_.get();
  placeholder = placeholder->wrapWithBody([f](ui::BuildContext& c, ui::WidgetPtr child) {
    return f->buildBodyWidget(c, std::move(child));
  });
  factory_->loggerHtmlWidget().fine("Built body successfuly.");
  return std::make_shared<const BodyHolder>(std::move(arena), placeholder);
}

ui::Timeline::Scope HtmlWidgetState::traceBuild(const char* how) {
  ui::BuildOwner* owner = context().owner();
  if (!owner || !owner->timeline) return {};
  return owner->timeline->section(
      [&] { return "Build " + widget().describe() + " (" + how + ")"; });
}

ui::WidgetPtr HtmlWidgetState::buildSync() {
  ui::Timeline::Scope section = traceBuild("sync");
  try {
    return buildBody(parseHtml(widget().args.html));
  } catch (const std::exception& e) {
    return factory_->onErrorBuilder(e.what(), e.what());
  }
}

void HtmlWidgetState::startAsync() {
  // A fresh id, so a callback of any earlier start finds a different pending id and does nothing.
  int id = ++nextBuild_;
  pending_ = Pending{id, false, nullptr};
  auto* scheduler = context().owner() ? context().owner()->scheduler : nullptr;
  // The worker reads the text where it is: it keeps the widget, which nothing changes, alive
  // (the work is let go of on this thread, after `done`), and hands back only the parsed nodes.
  auto held = std::static_pointer_cast<const HtmlWidget>(context().widget_ptr());
  assert(held.get() == &widget());
  auto result = std::make_shared<std::unique_ptr<Node>>();
  auto error = std::make_shared<std::string>();
  std::weak_ptr<bool> alive = alive_;
  auto work = [held, result, error] {
    try {
      *result = parseHtml(held->args.html);
    } catch (const std::exception& e) {
      *error = e.what();
    }
  };
  // Captures this, but acts only after the weak alive flag confirms the state is still live and
  // the pending id is its own.
  auto done = [this, alive, id, result, error](bool later) {
    auto a = alive.lock();
    if (!a || !*a || !pending_ || pending_->id != id) return;
    ui::WidgetPtr view;
    // A parse that threw or returned nothing goes to the error builder with the captured message,
    // which is empty when nothing threw.
    if (!error->empty() || !*result) {
      view = factory_->onErrorBuilder(*error, *error);
    } else {
      ui::Timeline::Scope section = traceBuild("async");
      try {
        view = buildBody(std::move(*result));
      } catch (const std::exception& e) {
        view = factory_->onErrorBuilder(e.what(), e.what());
      }
    }
    pending_->done = true;
    pending_->result = view;
    // Only the posted callback asks for a rebuild. The inline path runs inside init_state or
    // did_update_widget, before build reads pending_.
    if (later) set_state();
  };
  if (!scheduler || !scheduler->post_work(work, [done] { done(true); })) {
    // No worker: parse here rather than show the waiting view forever.
    work();
    done(false);
  }
}

// Without a pending parse, it builds synchronously once and reuses the cached body. Otherwise it
// shows the loading view until the worker's result is stored.
ui::WidgetPtr HtmlWidgetState::build(ui::BuildContext&) {
  if (!pending_) {
    if (!cachedBody_) cachedBody_ = buildSync();
    return wrap(cachedBody_);
  }
  if (!pending_->done) return wrap(factory_->onLoadingBuilder(std::nullopt));
  return wrap(pending_->result);
}

}  // namespace velmora::html
