// The renderer's entry view: shows a fragment of HTML with inline CSS as views. A text of up to
// 10000 UTF-16 code units is parsed and built at once (and the result cached until the text or
// the mode changes); a longer one is parsed on the background worker while a progress indicator
// shows.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "html/core/modes/render_mode.h"
#include "html/dom/node.h"
#include "ui/foundation/logger.h"
#include "ui/foundation/timeline.h"
#include "ui/widgets/framework.h"

namespace velmora::html {

class WidgetFactory;
class InheritedProperties;
class InheritanceResolvers;

class HtmlWidget : public ui::StatefulWidget {
 public:
  struct Args {
    std::string html;
    std::shared_ptr<const RenderMode> renderMode = ColumnMode::instance();
    // A tap on a link whose target is not an anchor of the document ("#id").
    std::function<void(const std::string& url)> onTapUrl;
    // The cards folder: "file:" images load only from inside it (none: never).
    std::optional<std::string> cardsFolder;
    // Threshold of the renderer's loggers.
    ui::LogLevel logLevel = ui::LogLevel::kInfo;
    ui::Key key;
  };
  explicit HtmlWidget(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;

  // Texts longer than this (in UTF-16 code units) are parsed off the UI thread.
  static constexpr std::size_t kSyncLimit = 10000;
  // Nesting deeper than this is flattened by the parser, which keeps the recursion of the
  // build pipeline bounded.
  static constexpr std::size_t kMaxDepth = 128;

  bool sameTriggers(const HtmlWidget& other) const;
  bool isAsync() const;
  // The view's name in the timeline's build sections.
  std::string describe() const;
  std::unique_ptr<ui::StateBase> create_state() const override;
};

// The node list of the HTML5 fragment parse of `text`.
std::unique_ptr<Node> parseHtml(const std::string& text);
// The text's length in UTF-16 units, counted only until it passes `stopAbove`.
std::size_t utf16Length(const std::string& utf8,
                        std::size_t stopAbove = std::numeric_limits<std::size_t>::max());

class HtmlWidgetState : public ui::State<HtmlWidget> {
 public:
  HtmlWidgetState();
  ~HtmlWidgetState() override;

  void init_state() override;
  void did_change_dependencies() override;
  void did_update_widget(const ui::Widget& old) override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  WidgetFactory& factory() { return *factory_; }
  // The root properties, computed at the first resolve after a dependency change.
  std::shared_ptr<const InheritedProperties> rootProperties();
  bool buildPending() const { return pending_ && !pending_->done; }

  // Builds the document from parsed nodes.
  ui::WidgetPtr buildBody(std::unique_ptr<Node> document);

 private:
  struct Pending {
    int id = 0;
    bool done = false;
    ui::WidgetPtr result;
  };
  void startAsync();
  ui::WidgetPtr buildSync();
  // A timeline section for one build ("sync" or "async"); nothing unless the timeline records.
  ui::Timeline::Scope traceBuild(const char* how);
  ui::WidgetPtr wrap(ui::WidgetPtr child);

  std::unique_ptr<WidgetFactory> factory_;
  std::shared_ptr<InheritanceResolvers> rootResolvers_;
  std::shared_ptr<const InheritedProperties> rootProperties_;
  std::shared_ptr<ui::LogSink> sink_;
  ui::WidgetPtr cachedBody_;
  std::optional<Pending> pending_;
  int nextBuild_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmora::html
