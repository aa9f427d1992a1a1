/*
 * Builds the interactive gallery page. Its widgets write what the user does into a shared
 * InteractiveState: the scroll offset, the order of a reorderable list, a drop count, the focused
 * field, whether a dialog or menu is open, and the chosen menu item. Changes go through update,
 * which calls set_state and then on_change, so the page rebuilds and an outside watcher hears of
 * the change; the scroll listener calls only on_change. describe turns the state into "interactive
 * ..." lines. The content is the home of a Navigator, so the dialog and menu routes have a
 * navigator above them.
 */
#include "ui/gallery/interactive_page.h"

#include <cstdio>

#include "ui/gallery/gallery.h"
#include "ui/widgets/drag_and_drop.h"
#include "ui/widgets/focus_widgets.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/inherited_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/popup_menu.h"
#include "ui/widgets/reorderable_list.h"
#include "ui/widgets/scroll_controller.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::ui::gallery {

// Writes one line per field, in a fixed order. An empty focus or choice prints as "none", the
// flags print as 0 or 1, and the starting order prints as "interactive order Alpha Beta Gamma".
std::string InteractiveState::describe() const {
  char scroll[64];
  std::snprintf(scroll, sizeof scroll, "interactive scroll %.1f\n", scroll_offset);
  std::string out = scroll;
  out += "interactive order";
  for (const auto& o : order) out += " " + o;
  out += "\ninteractive drops " + std::to_string(drops) + "\n";
  out += "interactive focus " + (focused.empty() ? std::string("none") : focused) + "\n";
  out += "interactive dialog " + std::to_string(dialog_open ? 1 : 0) + "\n";
  out += "interactive menu " + std::to_string(menu_open ? 1 : 0) + "\n";
  out += "interactive choice " + (menu_choice.empty() ? std::string("none") : menu_choice) + "\n";
  return out;
}

namespace {

TextStyle style(double size, std::uint32_t color = 0xff212121) {
  TextStyle s;
  s.font_size = size;
  s.color = Color(color);
  return s;
}

// Centres the child in a rounded, fixed-size coloured block. The optional key goes on the
// Container so list items can be matched across rebuilds.
WidgetPtr box(WidgetPtr child, std::uint32_t color, double width, double height, Key key = {}) {
  BoxDecoration d;
  d.color = Color(color);
  d.border_radius = BorderRadius::circular(6);
  return make<Container>({.child = center(std::move(child)),
                          .decoration = d,
                          .width = width,
                          .height = height,
                          .key = std::move(key)});
}

// The state pointer is shared with the caller, which reads it back through describe and on_change.
class InteractivePage : public StatefulWidget {
 public:
  struct Args {
    std::shared_ptr<InteractiveState> state;
    Key key;
  };
  explicit InteractivePage(Args a) : StatefulWidget(a.key), state(std::move(a.state)) {}
  std::shared_ptr<InteractiveState> state;
  std::unique_ptr<StateBase> create_state() const override;
};

class InteractivePageState : public State<InteractivePage> {
 public:
  // Seeds the three names the reorderable list shows. The scroll listener records the offset and
  // notifies without calling set_state, since nothing on the page shows the offset.
  void init_state() override {
    model().order = {"Alpha", "Beta", "Gamma"};
    scroll_.add_listener([this] {
      model().scroll_offset = scroll_.offset();
      changed();
    });
  }

  WidgetPtr build(BuildContext&) override {
    // The Builder gives page a context below the Navigator. show_dialog and show_menu are later
    // given that context.
    return make<Navigator>({.home = [this](BuildContext&) {
      return make<Builder>({[this](BuildContext& c) { return page(c); }});
    }});
  }

 private:
  // Dereferences the widget's shared state, which interactive_page expects to be non-null.
  InteractiveState& model() const { return *widget().state; }
  void changed() const {
    if (model().on_change) model().on_change();
  }
  // Rebuilds with `fn` applied and tells the watcher.
  void update(const std::function<void()>& fn) {
    set_state(fn);
    changed();
  }

  WidgetPtr page(BuildContext& home) {
    // 40 rows of extent 30 make 1200 of content in a 150-high viewport, so the offset can reach
    // 1050.
    WidgetPtr list =
        make<SizedBox>({200, 150,
                        list_view_builder({.controller = &scroll_,
                                           .item_builder =
                                               [](BuildContext&, int i) {
                                                 return text("row " + std::to_string(i), style(14));
                                               },
                                           .item_count = 40,
                                           .item_extent = 30})});

    // Each item is keyed by its name, so an item keeps its element when the order changes; this
    // relies on the names being distinct.
    WidgetPtr reorder = make<SizedBox>(
        {160, 150,
         make<ReorderableList>({.item_count = static_cast<int>(model().order.size()),
                                .item_builder =
                                    [this](BuildContext&, int i) {
                                      const std::string& name =
                                          model().order[static_cast<size_t>(i)];
                                      return make<Padding>(
                                          {EdgeInsets::symmetric(0, 4),
                                           box(text(name, style(14)), 0xffefe7df, 150, 40),
                                           Key::value(name)});
                                    },
                                .on_reorder =
                                    [this](int from, int to) {
                                      // Moves an item from one index to another. Example: with
                                      // Alpha, Beta, Gamma and a move from 0 to 2, erasing gives
                                      // Beta, Gamma. Then `to` drops to 1, and inserting gives
                                      // Beta, Alpha, Gamma.
                                      update([&] {
                                        auto& o = model().order;
                                        std::string moved = o[static_cast<size_t>(from)];
                                        o.erase(o.begin() + from);
                                        // The new index counts the moved item's old slot when
                                        // moving down.
                                        if (to > from) --to;
                                        o.insert(o.begin() + to, moved);
                                      });
                                    },
                                .long_press = false})});

    // The drag carries the string "chip". The feedback follows the pointer while a blank grey
    // block holds the chip's place.
    WidgetPtr chip = make<Draggable>(
        {.data = std::string("chip"),
         .child = box(text("chip", style(14, 0xffffffff)), colors_used::kBlue, 80, 40),
         .feedback = box(text("moving", style(14, 0xffffffff)), colors_used::kBlue, 80, 40),
         .child_when_dragging = box(text("", style(14)), 0xffcfd8dc, 80, 40)});
    WidgetPtr target = make<DragTarget>(
        {.builder =
             [this](BuildContext&, const std::vector<std::any>& candidates,
                    const std::vector<std::any>&) {
               // The target is light green while a candidate hovers, green once at least one drop
               // has landed, and grey otherwise. on_will_accept lets only string payloads in.
               const std::uint32_t color = !candidates.empty() ? 0xffa5d6a7
                                           : model().drops > 0 ? colors_used::kGreen
                                                               : 0xffe0e0e0;
               return box(text("drop here " + std::to_string(model().drops), style(14)), color, 140,
                          60);
             },
         .on_will_accept =
             [](const std::any& d) { return std::any_cast<std::string>(&d) != nullptr; },
         .on_accept = [this](const std::any&) { update([&] { ++model().drops; }); }});

    // A tap asks the node for focus, and the field whose label is "first" takes focus on start. A
    // field clears the recorded label on losing focus only if that label is still its own. This
    // keeps a field that loses focus after another has gained it from erasing the newer label.
    auto field = [this](FocusNode& node, const char* label) {
      const bool focused = model().focused == label;
      return make<Focus>(
          {.child = make<GestureDetector>(
               {.child = box(text(label, style(14)), focused ? 0xffffcc80 : 0xffeeeeee, 120, 40),
                .on_tap = [&node] { node.request_focus(); }}),
           .focus_node = &node,
           .autofocus = std::string(label) == "first",
           .on_focus_change = [this, label](bool has) {
             update([&] {
               if (has) {
                 model().focused = label;
               } else if (model().focused == label) {
                 model().focused.clear();
               }
             });
           }});
    };

    // The tap handlers keep a pointer to the Navigator home's context and use it when they open a
    // route.
    BuildContext* context = &home;
    WidgetPtr dialog_button = make<GestureDetector>(
        {.child = box(text("Dialog", style(14, 0xffffffff)), colors_used::kAccent, 100, 40),
         .on_tap = [this, context] {
           auto result = show_dialog(*context, {.builder = [](BuildContext&) {
             return box(text("A dialog: Escape closes it", style(14)), 0xffffffff, 260, 100);
           }});
           // The flag is set as soon as the dialog is shown. The result callback checks mounted()
           // before clearing it, since the page may be gone by then.
           update([&] { model().dialog_open = true; });
           result->then([this](const std::any&) {
             if (mounted()) update([&] { model().dialog_open = false; });
           });
         }});
    WidgetPtr menu_button = make<GestureDetector>(
        {.child = box(text("Menu", style(14, 0xffffffff)), colors_used::kAccent, 100, 40),
         .on_tap_down = [this](const PointerDetails& d) { menu_at_ = d.global_position; },
         .on_tap =
             [this, context] {
               // Opens a 140-wide menu with Copy, a divider and Paste.
               auto result = show_menu(
                   *context, {.position = menu_at_,
                              .items = {{std::string("Copy"), text("Copy", style(14)), true, 36},
                                        {.divider = true},
                                        {std::string("Paste"), text("Paste", style(14)), true, 36}},
                              .width = 140});
               update([&] { model().menu_open = true; });
               result->then([this](const std::any& v) {
                 if (!mounted()) return;
                 // Every result closes the flag, but only a string value changes the choice; any
                 // other value leaves the last choice in place.
                 update([&] {
                   model().menu_open = false;
                   if (const auto* s = std::any_cast<std::string>(&v)) model().menu_choice = *s;
                 });
               });
             }});

    // gap adds 16 of vertical space and space adds 16 of horizontal space.
    auto gap = [] { return make<SizedBox>({std::nullopt, 16}); };
    auto space = [] { return make<SizedBox>({16}); };
    WidgetPtr content =
        column({.children = {text("Interactive gallery", style(20, 0xff3e2723)), gap(),
                             row({.children = {list, space(), reorder}}), gap(),
                             row({.children = {chip, make<SizedBox>({60}), target}}), gap(),
                             row({.children = {field(first_, "first"), space(),
                                               field(second_, "second")}}),
                             gap(), row({.children = {dialog_button, space(), menu_button}})},
                .main_axis_size = MainAxisSize::kMin,
                .cross_axis_alignment = CrossAxisAlignment::kStart});
    BoxDecoration bg;
    bg.color = Color(colors_used::kBackground);
    return make<DecoratedBox>(
        {bg, DecorationPosition::kBackground, make<Padding>({EdgeInsets::all(16), content})});
  }

  // The scroll controller and the focus nodes live in the state, so they last across rebuilds. The
  // nodes' debug labels are what a report reads for the primary focus.
  ScrollController scroll_;
  FocusNode first_{"first"};
  FocusNode second_{"second"};
  // The global position of the last press on the menu button.
  Offset menu_at_;
};

std::unique_ptr<StateBase> InteractivePage::create_state() const {
  return std::make_unique<InteractivePageState>();
}

}  // namespace

// Supplies the left-to-right direction that the page's text and rows need.
WidgetPtr interactive_page(std::shared_ptr<InteractiveState> state) {
  return make<Directionality>({TextDirection::kLtr, make<InteractivePage>({std::move(state)})});
}

}  // namespace velmora::ui::gallery
