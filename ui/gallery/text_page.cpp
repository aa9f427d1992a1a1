/*
 * Builds the text page from a private stateful widget. Its state object owns three text
 * controllers and copies every edit, submit and focus change into the shared TextPageState, then
 * calls that state's on_change hook. text_page wraps the widget in a light Theme and a
 * left-to-right Directionality. describe turns the copied values into one line per property.
 */
#include "ui/gallery/text_page.h"

#include "ui/editing/text_field.h"
#include "ui/theme/theme.h"
#include "ui/widgets/inherited_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::ui::gallery {

namespace {

// Turns each newline into a backslash followed by n and drops carriage returns. So "a\r\nb"
// becomes a, backslash, n, b, and a value never breaks its describe line.
std::string escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') {
      out += "\\n";
    } else if (c != '\r') {
      out += c;
    }
  }
  return out;
}

// The widget carries only the shared state pointer and the key. The controllers and callbacks live
// in the TextPageView that create_state returns.
class TextPage : public StatefulWidget {
 public:
  struct Args {
    std::shared_ptr<TextPageState> state;
    Key key;
  };
  explicit TextPage(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> create_state() const override;
};

class TextPageView : public State<TextPage> {
 public:
  WidgetPtr build(BuildContext&) override {
    // Makes the caption set above each field: 13 px text in a fixed brown, wrapped in padding.
    auto label = [](const char* s) {
      TextStyle st;
      st.font_size = 13;
      st.color = Color(0xff5d4037);
      return make<Padding>({EdgeInsets::only(0, 14, 0, 6), text(s, st)});
    };
    // Returns the focus callback for the field called name. Gaining focus records the name. Losing
    // focus clears focused only if it still names this field. When focus moves from one field to
    // another, the result is therefore the same whichever of the two callbacks runs first.
    auto on_focus = [this](const char* name) {
      return [this, name](bool has) {
        if (has) {
          model().focused = name;
        } else if (model().focused == name) {
          model().focused.clear();
        }
        changed();
      };
    };
    // The decorations are rebuilt on every build. The controllers are members of this state object
    // and are not created here.
    InputDecoration single;
    single.hint_text = "Type here";
    InputDecoration password;
    password.hint_text = "Password";
    password.dense = true;
    InputDecoration multi;
    multi.hint_text = "Write a note";
    multi.border = OutlineInputBorder{.radius = 10, .width = 1.5};
    // kStretch makes every field and caption as wide as the column.
    WidgetPtr fields =
        column({.children = {label("Single line"),
                             make<TextField>({.controller = &single_,
                                              .decoration = single,
                                              .autofocus = true,
                                              .on_changed =
                                                  [this](const std::string& s) {
                                                    model().single = s;
                                                    changed();
                                                  },
                                              .on_submitted =
                                                  [this](const std::string& s) {
                                                    // Only the one-line field reports submission.
                                                    // Editing the other fields leaves submitted
                                                    // unchanged.
                                                    model().submitted = s;
                                                    changed();
                                                  },
                                              .on_focus_change = on_focus("single"),
                                              .debug_label = "single"}),
                             label("Password"),
                             make<TextField>({.controller = &password_,
                                              .decoration = password,
                                              .obscure_text = true,
                                              .on_changed =
                                                  [this](const std::string& s) {
                                                    model().password = s;
                                                    changed();
                                                  },
                                              .on_focus_change = on_focus("password"),
                                              .debug_label = "password"}),
                             label("Several lines"),
                             make<TextField>({.controller = &multi_,
                                              .decoration = multi,
                                              .min_lines = 3,
                                              .max_lines = 5,
                                              .on_changed =
                                                  [this](const std::string& s) {
                                                    model().multi = s;
                                                    changed();
                                                  },
                                              .on_focus_change = on_focus("multi"),
                                              .debug_label = "multi"})},
                .cross_axis_alignment = CrossAxisAlignment::kStretch});
    return make<Container>(
        {.child = fields, .padding = EdgeInsets::all(24), .color = Color(0xfff4f1ec)});
  }

 private:
  // Dereferences the shared_ptr on every call, so the state given to text_page must not be null.
  TextPageState& model() const { return *widget().args.state; }
  // on_change is optional; an empty function is skipped.
  void changed() {
    if (model().on_change) model().on_change();
  }
  // The TextFields hold these controllers by address, so the controllers must outlive the fields
  // built from them.
  TextEditingController single_, password_, multi_;
};

std::unique_ptr<StateBase> TextPage::create_state() const {
  return std::make_unique<TextPageView>();
}

}  // namespace

// Example: single "hi" with nothing focused gives the lines "text single hi" and "text focus
// none". focused is written unescaped; on_focus only ever sets it to one of the three field
// labels.
std::string TextPageState::describe() const {
  std::string out;
  out += "text single " + escaped(single) + "\n";
  out += "text password " + escaped(password) + "\n";
  out += "text multi " + escaped(multi) + "\n";
  out += "text focus " + (focused.empty() ? std::string("none") : focused) + "\n";
  out += "text submitted " + escaped(submitted) + "\n";
  return out;
}

// Puts a light theme and left-to-right text direction above the page for the fields to read.
WidgetPtr text_page(std::shared_ptr<TextPageState> state) {
  return make<Theme>(
      {.data = ThemeData::light(),
       .child = make<Directionality>({TextDirection::kLtr, make<TextPage>({std::move(state)})})});
}

}  // namespace velmora::ui::gallery
