// Overlay, navigator and routes. The overlay is a stack of entries that can be inserted and
// removed while shown (a drag's feedback, a popup). The navigator is an overlay whose entries
// belong to routes: push shows a route on top and gives back a result that completes when the
// route is popped; pop takes the top route off with a result. A dialog route puts a barrier
// below its content (tapping it pops when dismissible) and closes on Escape.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ui/foundation/geometry.h"
#include "ui/painting/color.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

class OverlayState;
class NavigatorState;
class FocusScopeNode;

class OverlayEntry {
 public:
  explicit OverlayEntry(std::function<WidgetPtr(BuildContext&)> builder, bool opaque = false)
      : builder(std::move(builder)), opaque(opaque) {}
  std::function<WidgetPtr(BuildContext&)> builder;
  bool opaque;  // hides the entries below it
  void remove();
  void mark_needs_build();
  bool mounted() const { return overlay_ != nullptr; }

 private:
  friend class OverlayState;
  friend class OverlayEntryState;
  OverlayState* overlay_ = nullptr;
  StateBase* state_ = nullptr;
  std::int64_t id_ = 0;
};
using OverlayEntryPtr = std::shared_ptr<OverlayEntry>;

class Overlay : public StatefulWidget {
 public:
  struct Args {
    std::vector<OverlayEntryPtr> initial_entries;
    Key key;
  };
  explicit Overlay(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> create_state() const override;
  // The nearest overlay (a navigator is one); throws UiError when there is none.
  static OverlayState& of(BuildContext& context);
};

class OverlayState : public State<Overlay> {
 public:
  void insert(OverlayEntryPtr entry, const OverlayEntry* above = nullptr);
  void remove(OverlayEntry* entry);
  const std::vector<OverlayEntryPtr>& entries() const { return entries_; }
  void init_state() override;
  void dispose() override;
  WidgetPtr build(BuildContext& context) override;

 protected:
  std::vector<OverlayEntryPtr> entries_;

 private:
  std::int64_t next_id_ = 1;
};

// Completes once with the value a route was popped with (empty when popped without one).
class RouteResult {
 public:
  void then(std::function<void(const std::any&)> fn);
  bool completed() const { return done_; }
  const std::any& value() const { return value_; }
  void complete(std::any v);

 private:
  bool done_ = false;
  std::any value_;
  std::vector<std::function<void(const std::any&)>> then_;
};
using RouteResultPtr = std::shared_ptr<RouteResult>;

class Route {
 public:
  virtual ~Route() = default;
  virtual std::vector<OverlayEntryPtr> create_entries() = 0;
  // After the route's entries were inserted.
  virtual void did_push() {}
  NavigatorState* navigator() const { return navigator_; }
  const RouteResultPtr& result() const { return result_; }

 protected:
  friend class NavigatorState;
  NavigatorState* navigator_ = nullptr;
  std::vector<OverlayEntryPtr> entries_;
  RouteResultPtr result_ = std::make_shared<RouteResult>();
};
using RoutePtr = std::shared_ptr<Route>;

// A full page (opaque).
class PageRoute : public Route {
 public:
  explicit PageRoute(std::function<WidgetPtr(BuildContext&)> builder)
      : builder_(std::move(builder)) {}
  std::vector<OverlayEntryPtr> create_entries() override;

 private:
  std::function<WidgetPtr(BuildContext&)> builder_;
};

// A modal route over the page: a barrier and the content, which gets the keyboard focus;
// Escape pops it (with no result).
class DialogRoute : public Route {
 public:
  struct Args {
    std::function<WidgetPtr(BuildContext&)> builder;
    bool barrier_dismissible = true;
    Color barrier_color = Color(0x8A000000);
    bool center = true;  // centre the content; false: the builder places it
  };
  explicit DialogRoute(Args a);
  ~DialogRoute() override;
  std::vector<OverlayEntryPtr> create_entries() override;
  void did_push() override;

 private:
  Args args_;
  std::shared_ptr<FocusScopeNode> scope_;
};

class Navigator : public StatefulWidget {
 public:
  struct Args {
    std::function<WidgetPtr(BuildContext&)> home;
    // Told whenever whether a route can be popped (more than the first one shown) changes.
    std::function<void(bool can_pop)> on_can_pop_changed;
    Key key;
  };
  explicit Navigator(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> create_state() const override;
  static NavigatorState& of(BuildContext& context);
};

class NavigatorState : public OverlayState {
 public:
  RouteResultPtr push(RoutePtr route);
  // Pops the top route (never the first); false when there is nothing to pop.
  bool pop(std::any result = {});
  bool can_pop() const { return routes_.size() > 1; }
  std::size_t route_count() const { return routes_.size(); }
  void init_state() override;
  void dispose() override;

 private:
  const Navigator& nav() const;
  void notify_can_pop(bool before);
  std::vector<RoutePtr> routes_;
};

// Opens a modal dialog on the nearest navigator; the result completes when it closes.
RouteResultPtr show_dialog(BuildContext& context, DialogRoute::Args args);

// Where a menu of `menu` size opened at `position` goes so that it stays inside `bounds`:
// right-below the point when it fits, else moved left/up to the edge (never past the top-left).
Offset popup_position(Offset position, Size menu, Rect bounds);

}  // namespace velmora::ui
