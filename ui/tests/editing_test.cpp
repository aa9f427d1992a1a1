// Editing: the pure steps as tables, then fields on the headless platform (fixed metrics: at
// font size 10 an ASCII character is 5 px wide and a line 10 px high).
#include <gtest/gtest.h>

#include "test_ui.h"
#include "ui/editing/editable_text.h"
#include "ui/editing/editing_operations.h"
#include "ui/editing/ime_composition.h"
#include "ui/editing/render_editable.h"
#include "ui/editing/text_boundaries.h"
#include "ui/editing/text_field.h"
#include "ui/editing/undo_history.h"
#include "ui/widgets/focus_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/navigator.h"

namespace velmora::ui {
namespace {

using testing::TestUi;

// A value written with "|" for the caret, or "[" and "]" around a selection whose extent is at
// "]" ("]" before "[" puts the extent first).
TextEditingValue parse(std::string s) {
  // Markers count as positions in the text without them, so "a[bc]d" gives base 1 and extent 3,
  // and "]x[" gives extent 0 and base 1; with no marker both ends stay -1.
  TextEditingValue v;
  int base = -1, extent = -1;
  for (char c : s) {
    if (c == '|') {
      base = extent = int(v.text.size());
    } else if (c == '[') {
      base = int(v.text.size());
    } else if (c == ']') {
      extent = int(v.text.size());
    } else {
      v.text += c;
    }
  }
  v.selection = {base, extent};
  return v;
}
// Writes a value back in the notation parse reads, so tests can compare values as readable
// strings.
std::string show(const TextEditingValue& v) {
  const auto& s = v.selection;
  if (s.is_collapsed())
    return v.text.substr(0, std::size_t(s.base)) + "|" + v.text.substr(std::size_t(s.base));
  std::string out = v.text;
  // Insert from the back so the first offset stays valid.
  if (s.base < s.extent) {
    // For {1, 3} on "abcd": "]" at 3 gives "abc]d", then "[" at 1 gives "a[bc]d".
    out.insert(std::size_t(s.extent), "]");
    out.insert(std::size_t(s.base), "[");
  } else {
    // Here the base is the later offset, so "[" goes in first: {3, 1} on "abcd" gives "abc[d",
    // then "a]bc[d".
    out.insert(std::size_t(s.base), "[");
    out.insert(std::size_t(s.extent), "]");
  }
  return out;
}

TEST(EditingSteps, InsertDeleteAndMoveTable) {
  using Step = std::function<TextEditingValue(const TextEditingValue&)>;
  struct Case {
    const char* before;
    Step step;
    const char* after;
  };
  // Default rules: nothing is filtered or limited.
  const InputRules none;
  // Each builder returns a step that applies one editing operation to a value, so every row reads
  // before, step, after.
  auto ins = [&](std::string t) {
    return [=](const TextEditingValue& v) { return insert_text(v, t, none); };
  };
  auto mv = [](CaretMove m, bool ext) {
    return [=](const TextEditingValue& v) { return move_caret(v, m, ext); };
  };
  auto back = [](bool word) {
    return [=](const TextEditingValue& v) { return delete_backward(v, word); };
  };
  auto fwd = [](bool word) {
    return [=](const TextEditingValue& v) { return delete_forward(v, word); };
  };
  // Word moves and word deletes stop at punctuation as well as at spaces, so from "foo, |bar" a
  // word-left extension stops at 3, before the comma; Left and Right on a selection collapse it to
  // its start or end instead of moving.
  const Case cases[] = {
      {"ab|cd", ins("X"), "abX|cd"},
      {"a[bc]d", ins("XY"), "aXY|d"},
      {"ab|", back(false), "a|"},
      {"|ab", back(false), "|ab"},
      {"a[bc]d", back(false), "a|d"},
      {"a\xE5\x89\xAA|b", back(false), "a|b"},  // one CJK code point, three bytes
      {"a\r\n|b", back(false), "a|b"},          // CRLF goes as one
      {"a|\r\nb", fwd(false), "a|b"},
      {"foo bar  |", back(true), "foo |"},
      {"foo.bar|", back(true), "foo.|"},
      {"foo |bar baz", fwd(true), "foo |baz"},
      {"ab|c", mv(CaretMove::kLeft, false), "a|bc"},
      {"a[bc]d", mv(CaretMove::kLeft, false), "a|bcd"},
      {"a[bc]d", mv(CaretMove::kRight, false), "abc|d"},
      {"ab|cd", mv(CaretMove::kRight, true), "ab[c]d"},
      {"a[bc]d", mv(CaretMove::kLeft, true), "a[b]cd"},
      {"a\r\n|b", mv(CaretMove::kLeft, false), "a|\r\nb"},
      {"foo bar|", mv(CaretMove::kWordLeft, false), "foo |bar"},
      {"foo |bar", mv(CaretMove::kWordLeft, false), "|foo bar"},
      {"|foo bar", mv(CaretMove::kWordRight, false), "foo |bar"},
      {"foo, |bar", mv(CaretMove::kWordLeft, true), "foo], [bar"},
      {"one\ntw|o", mv(CaretMove::kLineStart, false), "one\n|two"},
      {"on|e\ntwo", mv(CaretMove::kLineEnd, true), "on[e]\ntwo"},
      {"on|e", mv(CaretMove::kTextEnd, true), "on[e]"},
      {"o|ne", [](const TextEditingValue& v) { return select_all(v); }, "[one]"},
  };
  for (const Case& c : cases) {
    // Both sides go through parse and show, so the comparison covers the selection as well as the
    // text, and a failure prints the markers.
    EXPECT_EQ(show(c.step(parse(c.before))), show(parse(c.after))) << "from " << c.before;
  }
}

TEST(EditingSteps, WordAtForADoubleClick) {
  const std::string t = "say hello, world";
  // word_at returns the half-open range of the word or punctuation around the offset.
  EXPECT_EQ(text_boundary::word_at(t, 6), std::make_pair(4, 9));     // inside "hello"
  EXPECT_EQ(text_boundary::word_at(t, 9), std::make_pair(9, 10));    // the comma after it
  EXPECT_EQ(text_boundary::word_at(t, 16), std::make_pair(11, 16));  // the end: the word before
}

TEST(EditingSteps, RulesFilterAndLimitWhatGoesIn) {
  struct Case {
    const char* before;
    const char* inserted;
    InputRules rules;
    const char* after;
  };
  // Without single_line a CRLF becomes a lone LF; with it each line break, CRLF or LF, becomes one
  // space. digits_only drops the letter, the tab and the minus sign. max_length cuts the insert to
  // what fits, and a full field takes nothing.
  const Case cases[] = {
      {"a|", "one\r\ntwo\nthree", {.single_line = true}, "aone two three|"},
      {"a|", "one\r\ntwo", {}, "aone\ntwo|"},
      {"|", "4a2\t-7", {.digits_only = true}, "427|"},
      {"ab|", "cdef", {.max_length = 4}, "abcd|"},
      {"[ab]cd",
       "\xE5\x89\xAA\xE8\xB4\xB4\xE6\x9D\xBF",
       {.max_length = 4},
       "\xE5\x89\xAA\xE8\xB4\xB4|cd"},
      {"abcd|", "e", {.max_length = 4}, "abcd|"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(show(insert_text(parse(c.before), c.inserted, c.rules)), show(parse(c.after)))
        << c.before << " + " << c.inserted;
  }
}

TEST(EditingSteps, UndoCoalescesTypingRuns) {
  UndoHistory h;
  TextEditingValue v = parse("|");
  // reset makes this value the floor that undo can return to.
  h.reset(v);
  for (char c : std::string("abc")) {
    v = insert_text(v, std::string(1, c), {});
    // Consecutive kTyping records merge, so the three letters form one undo step.
    h.record(v, EditKind::kTyping);
  }
  v = move_caret(v, CaretMove::kTextStart, false);
  h.record(v, EditKind::kOther);  // a caret move ends the run
  v = insert_text(v, "X", {});
  h.record(v, EditKind::kTyping);
  v = delete_backward(v, false);
  h.record(v, EditKind::kDeleting);
  // Undo walks back the delete, then the X, then the whole "abc" run in one step, and a fourth
  // undo finds nothing.
  EXPECT_EQ(show(*h.undo()), "X|abc");
  EXPECT_EQ(show(*h.undo()), "|abc");
  EXPECT_EQ(show(*h.undo()), "|");
  EXPECT_FALSE(h.undo());
  // Redo returns the state after the caret move, with the caret at the start.
  EXPECT_EQ(show(*h.redo()), "|abc");
  // A new edit drops what could be redone.
  h.record(parse("abcZ|"), EditKind::kOther);
  EXPECT_FALSE(h.redo());
}

TEST(EditingSteps, ImeCompositionSequence) {
  TextEditingValue v = parse("ab|");
  const InputRules rules{.max_length = 4};
  auto ev = [](ImeEvent::Kind k, std::string t, int cursor) {
    // Both offsets are the same: a collapsed caret inside the composed text.
    return ImeEvent{k, std::move(t), cursor, cursor};
  };
  v = apply_ime(v, ev(ImeEvent::Kind::kUpdate, "n", 1), rules);
  EXPECT_EQ(show(v), "abn|");
  // The composing range marks the composed text, here "n" from 2 to 3.
  EXPECT_EQ(v.composing, (TextRange{2, 3}));
  v = apply_ime(v, ev(ImeEvent::Kind::kUpdate, "ni hao", 6), rules);  // not limited while composing
  EXPECT_EQ(show(v), "abni hao|");
  v = apply_ime(v, ev(ImeEvent::Kind::kCommit, "\xE4\xBD\xA0\xE5\xA5\xBD\xE5\x90\x97", 0), rules);
  EXPECT_EQ(show(v), "ab\xE4\xBD\xA0\xE5\xA5\xBD|");  // 你好: cut to four characters
  EXPECT_FALSE(v.composing.valid());
  // An update followed by a cancel removes the composed text and leaves the committed value as it
  // was.
  v = apply_ime(v, ev(ImeEvent::Kind::kUpdate, "x", 1), {});
  v = apply_ime(v, ev(ImeEvent::Kind::kCancel, "", 0), {});
  EXPECT_EQ(show(v), "ab\xE4\xBD\xA0\xE5\xA5\xBD|");
}

TEST(EditingSteps, ControllerKeepsTheSelectionThatStillFits) {
  TextEditingController c("hello world");
  c.set_selection({0, 5});
  c.set_text("hello there");
  // {0, 5} still fits in "hello there", so it is kept.
  EXPECT_EQ(c.selection(), (TextSelection{0, 5}));
  c.set_text("hi");
  // {0, 5} no longer fits in "hi"; the result is a caret at 2, the end of the new text.
  EXPECT_EQ(c.selection(), TextSelection::collapsed(2));
}

// ---- fields on the headless platform ----

KeyEvent key(LogicalKey k, std::uint32_t mods = 0, std::string ch = {}) {
  KeyEvent e;
  e.logical = k;
  e.modifiers = mods;
  e.character = std::move(ch);
  return e;
}
// Left-hand modifier bits, used for every chord these tests send.
constexpr std::uint32_t kCtrl = VUI_MOD_CONTROL_LEFT, kShift = VUI_MOD_SHIFT_LEFT;

struct Field {
  TextEditingController controller;  // outlive the UI that listens to them
  FocusNode node{"field"};
  TestUi t;
  // Arguments of on_changed and on_submitted, in the order they arrive.
  std::vector<std::string> changes, submits;

  // Each pump rebuilds the field on this controller and node, with font size 10 for the fixed
  // metrics, blinking off, and callbacks that fill changes and submits.
  void pump(EditableText::Args a) {
    a.controller = &controller;
    a.focus_node = &node;
    a.style.font_size = 10;
    a.blink = false;
    a.on_changed = [this](const std::string& s) { changes.push_back(s); };
    a.on_submitted = [this](const std::string& s) { submits.push_back(s); };
    // Top-left in a 200 px wide box, so pointer x maps to text offsets at 5 px per character and
    // 40 characters fit on a line.
    t.pump(make<Align>(
        {.alignment = Alignment::top_left(),
         .child = make<SizedBox>({.width = 200, .child = make<EditableText>(std::move(a))})}));
  }
  void type(const std::string& s) {
    // Each character is sent as its own key event carrying that character; one frame follows the
    // whole string.
    for (char c : s) t.ui.handle_key(key(keys::character(char32_t(c)), 0, std::string(1, c)));
    t.frame();
  }
  bool press(LogicalKey k, std::uint32_t mods = 0) {
    // The return value says whether the field handled the key; false means the key is left to the
    // page.
    bool handled = t.ui.handle_key(key(k, mods));
    t.frame();
    return handled;
  }
  // The first editable render box in the tree; at throws if there is none.
  RenderEditable& box() { return *testing::find_boxes<RenderEditable>(t.ui.render_view()).at(0); }
  std::string value() { return show(controller.value()); }
};

TEST(EditableTextTest, TypingEditingAndSubmitInOneLine) {
  Field f;
  f.pump({.autofocus = true});
  f.t.frame();
  ASSERT_TRUE(f.node.has_primary_focus());
  EXPECT_TRUE(f.t.platform.text_input_active);
  f.type("hello world");
  f.press(keys::kBackspace, kCtrl);
  // Ctrl+Backspace removed "world" as a word and kept the space before it.
  EXPECT_EQ(f.value(), "hello |");
  f.press(keys::kArrowLeft, kShift);
  f.press(keys::kArrowLeft, kShift | kCtrl);
  // Shift+Left moved the extent to 5, then Ctrl+Shift+Left moved it to 0, while the base stayed at
  // 6.
  EXPECT_EQ(f.value(), "]hello [");
  f.type("X");
  // Typing over a selection replaces it.
  EXPECT_EQ(f.value(), "X|");
  EXPECT_TRUE(f.press(keys::kEnter));
  EXPECT_EQ(f.submits, std::vector<std::string>{"X"});
  EXPECT_EQ(f.changes.back(), "X");
  EXPECT_FALSE(f.press(keys::kEscape)) << "Escape is left to the page";
  EXPECT_FALSE(f.press(keys::kArrowUp)) << "a one-line field leaves vertical keys to the page";
  // Undo goes back over the whole typing run, redo comes forward again.
  f.press(keys::character('z'), kCtrl);
  // The X and the selection it replaced come back together.
  EXPECT_EQ(f.value(), "]hello [");
  f.press(keys::character('y'), kCtrl);
  EXPECT_EQ(f.value(), "X|");
}

TEST(EditableTextTest, PastingLinesIntoOneLineFieldAndLimits) {
  Field f;
  f.pump({.max_length = 12, .autofocus = true});
  f.t.frame();
  f.t.platform.clipboard = "first line\r\nsecond line";
  f.press(keys::character('v'), kCtrl);
  // The CRLF became one space, making "first line second line", and max_length 12 cut it to "first
  // line s".
  EXPECT_EQ(f.value(), "first line s|");
  f.type("more");  // full: typing adds nothing
  EXPECT_EQ(f.value(), "first line s|");
  f.press(keys::character('a'), kCtrl);
  f.press(keys::character('c'), kCtrl);
  EXPECT_EQ(f.t.platform.clipboard, "first line s");
  f.press(keys::character('x'), kCtrl);
  // Ctrl+X after select all leaves the field empty.
  EXPECT_EQ(f.value(), "|");
  f.t.platform.clipboard = "pasted";
  f.press(keys::kInsert, kShift);  // the paste keystroke the host sends
  EXPECT_EQ(f.value(), "pasted|");
}

TEST(EditableTextTest, DigitsOnlyField) {
  Field f;
  f.pump({.digits_only = true, .autofocus = true});
  f.t.frame();
  f.type("1a2 3");
  f.t.platform.clipboard = "-45.6";
  f.press(keys::character('v'), kCtrl);
  // Typing "1a2 3" keeps 123, and pasting "-45.6" keeps 456.
  EXPECT_EQ(f.value(), "123456|");
}

TEST(EditableTextTest, ObscuredFieldShowsBulletsAndKeepsItsTextOffTheClipboard) {
  Field f;
  f.pump({.obscure_text = true, .autofocus = true});
  f.t.frame();
  EXPECT_FALSE(f.t.platform.text_input_active) << "no input method for a password";
  f.type("s3cret");
  f.t.platform.clipboard = "untouched";
  f.press(keys::character('a'), kCtrl);
  EXPECT_TRUE(f.press(keys::character('c'), kCtrl)) << "handled, so no page shortcut sees it";
  f.press(keys::kInsert, kCtrl);
  f.press(keys::character('x'), kCtrl);
  f.press(keys::kDelete, kShift);
  // Ctrl+C, Ctrl+Insert, Ctrl+X and Shift+Delete all leave the clipboard and the text as they
  // were.
  EXPECT_EQ(f.t.platform.clipboard, "untouched");
  EXPECT_EQ(f.controller.text(), "s3cret");
  // Only the mask characters are painted, never the real text.
  EXPECT_NE(f.t.platform.painted_text().find(
                "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2"),
            std::string::npos);
  EXPECT_EQ(f.t.platform.painted_text().find("s3cret"), std::string::npos);
  // End collapses the select-all, so the paste appends instead of replacing.
  f.press(keys::kEnd);
  f.press(keys::character('v'), kCtrl);  // pasting into it works
  EXPECT_EQ(f.controller.text(), "s3cretuntouched");
}

TEST(EditableTextTest, CaretMovesBetweenLinesKeepingItsColumn) {
  Field f;
  f.controller.set_text("abcdefgh\nab\nabcdefgh");
  f.pump({.max_lines = 0, .autofocus = true});
  f.t.frame();
  // max_lines 0 lets the box grow to all three lines, 10 px each.
  EXPECT_EQ(f.box().size().height, 30);
  f.controller.set_selection(TextSelection::collapsed(6));  // "abcdef|gh"
  f.t.frame();
  f.press(keys::kArrowDown);
  // Line two, "ab", spans 9 to 11; column 6 is past its end, so the caret stops at 11.
  EXPECT_EQ(f.controller.selection().extent, 11) << "the short line's end";
  f.press(keys::kArrowDown);
  // The goal column 6 is remembered across the short line: the last line starts at 12, and 12 + 6
  // = 18.
  EXPECT_EQ(f.controller.selection().extent, 18) << "back at column 6";
  f.press(keys::kArrowUp, kShift);
  // Shift+Up keeps the base at 18 and moves the extent back to 11.
  EXPECT_EQ(f.controller.selection(), (TextSelection{18, 11}));
  f.press(keys::kHome);
  // Home without Shift collapses to the start of line two, offset 9.
  EXPECT_EQ(f.controller.selection().extent, 9);
  // Enter breaks the line; Ctrl+Enter submits.
  f.press(keys::kEnter);
  // Enter at 9 inserted a line break before "ab".
  EXPECT_EQ(f.controller.text(), "abcdefgh\n\nab\nabcdefgh");
  f.press(keys::kEnter, kCtrl);
  EXPECT_EQ(f.submits.size(), 1u);
}

TEST(EditableTextTest, MultiLineFieldGrowsToMaxLinesThenScrolls) {
  Field f;
  f.pump({.min_lines = 2, .max_lines = 3, .autofocus = true});
  f.t.frame();
  // min_lines 2 gives 20 px before any text.
  EXPECT_EQ(f.box().size().height, 20);
  f.type("1\n2\n3\n4\n5");
  // Five lines would need 50 px; max_lines 3 stops the box at 30.
  EXPECT_EQ(f.box().size().height, 30);
  // 50 px of lines in a 30 px box puts the last line in view at offset 20.
  EXPECT_EQ(f.box().scroll_offset(), 20) << "scrolled so the caret's line shows";
  f.t.pointer(PointerPhase::kScroll, {5, 5}, 0, 1, PointerDevice::kMouse, {0, -100});
  // A wheel delta of -100 would take the offset below 0, and it stops at 0.
  EXPECT_EQ(f.box().scroll_offset(), 0) << "the wheel scrolls back to the top";
}

TEST(EditableTextTest, ExpandingFieldFillsItsParentAndScrollsLongText) {
  TestUi t;
  TextEditingController c(std::string(20, '\n'));
  TextStyle small;
  small.font_size = 10;
  small.height = 1.0;  // the theme's body text has taller lines
  t.pump(make<Align>({.alignment = Alignment::top_left(),
                      .child = make<SizedBox>(
                          {.width = 200,
                           .height = 100,
                           .child = make<TextField>({.controller = &c,
                                                     .decoration = InputDecoration::collapsed(),
                                                     .style = small,
                                                     .max_lines = 0,
                                                     .expands = true,
                                                     .autofocus = true})})}));
  t.frame();
  RenderEditable& box = *testing::find_boxes<RenderEditable>(t.ui.render_view()).at(0);
  // expands makes the box as tall as its 100 px parent instead of the 210 px its lines need.
  EXPECT_EQ(box.size().height, 100);
  // 210 px of lines minus the 100 px shown gives 110.
  EXPECT_EQ(box.scroll_offset(), 110) << "21 lines of 10 px, the caret on the last";
}

TEST(EditableTextTest, OneLineFieldScrollsSidewaysToTheCaret) {
  Field f;
  f.pump({.autofocus = true});
  f.t.frame();
  f.type(std::string(50, 'w'));  // 250 px in a 200 px box
  // 250 px of text minus the 200 px box leaves 50, plus the caret's width so the caret after the
  // last character shows.
  EXPECT_NEAR(f.box().scroll_offset(), 50 + RenderEditable::kCaretWidth, 0.01);
  f.press(keys::kHome);
  // Home brings the caret to offset 0 and scrolls back to the start.
  EXPECT_EQ(f.box().scroll_offset(), 0);
}

TEST(EditableTextTest, MousePlacesSelectsAndExtends) {
  Field f;
  f.controller.set_text("say hello world");
  f.pump({});
  f.t.pointer(PointerPhase::kHover, {12, 5});
  // Hovering over the field shows the text cursor.
  EXPECT_EQ(f.t.platform.cursor, VUI_CURSOR_TEXT);
  f.t.click({12, 5});  // between "sa" and "y"
  f.t.frame();
  EXPECT_TRUE(f.node.has_primary_focus());
  // x 12 is 2.4 characters in, which places the caret at 2.
  EXPECT_EQ(f.value(), "sa|y hello world");
  // Lets 600 ms pass before the next press, unlike the back-to-back clicks that make the double
  // click below.
  f.t.wait_us(600'000);
  // Drag from "h" to the end of "hello".
  f.t.pointer(PointerPhase::kDown, {21, 5}, 1);
  // The press at x 21 is offset 4, the "h"; the drag ends at x 46, offset 9, the end of "hello".
  f.t.pointer(PointerPhase::kMove, {46, 5}, 1);
  f.t.pointer(PointerPhase::kUp, {46, 5}, 0);
  EXPECT_EQ(f.value(), "say [hello] world");
  f.t.wait_us(600'000);
  f.t.click({57, 5});
  // x 57 is offset 11, inside "world", so the double click selects the word from 10 to 15.
  f.t.click({57, 5});  // double click in "world"
  EXPECT_EQ(f.value(), "say hello [world]");
  f.t.wait_us(600'000);
  // Shift is pressed and released as key events around the click, so the click happens with the
  // modifier held.
  f.t.ui.handle_key(key(keys::kShiftLeft, kShift));
  f.t.click({2, 5});
  f.t.ui.handle_key(key(keys::kShiftLeft, 0, {}));
  EXPECT_EQ(f.value(), "]say hello [world") << "shift-click extends from the base";
}

TEST(EditableTextTest, ContextMenuCopiesButNotFromAPassword) {
  TextEditingController plain("open sesame"), secret("hunter2");
  TestUi t;
  TextStyle small;
  small.font_size = 10;
  t.pump(make<Navigator>({.home = [&](BuildContext&) {
    return make<Align>(
        {.alignment = Alignment::top_left(),
         .child = make<SizedBox>(
             {.width = 200,
              .child =
                  column({.children = {make<EditableText>({.controller = &plain, .style = small}),
                                       make<EditableText>({.controller = &secret,
                                                           .style = small,
                                                           .obscure_text = true})}})})});
  }}));
  t.platform.clipboard = "before";
  // Select everything from the menu, then copy from it; the menu's items are 40 high.
  auto menu_pick = [&](Offset at, int item) {
    // A secondary click opens the context menu at the point; the second click hits the item with
    // the given index below it.
    t.click(at, VUI_BUTTON_SECONDARY);
    t.frame();
    t.click({at.dx + 20, at.dy + 20 + 40 * item});
    t.frame();
  };
  // Going by the expectations, item 3 selects all, item 1 copies and item 0 cuts; y 5 falls in the
  // first field and y 15 in the second.
  menu_pick({10, 5}, 3);
  EXPECT_EQ(plain.selection(), (TextSelection{0, 11}));
  menu_pick({10, 5}, 1);
  EXPECT_EQ(t.platform.clipboard, "open sesame");
  t.platform.clipboard = "before";
  menu_pick({10, 15}, 3);
  EXPECT_EQ(secret.selection(), (TextSelection{0, 7}));
  menu_pick({10, 15}, 1);  // Copy is disabled for a password
  menu_pick({10, 15}, 0);  // and so is Cut
  EXPECT_EQ(t.platform.clipboard, "before");
  EXPECT_EQ(secret.text(), "hunter2");
}

TEST(EditableTextTest, InputMethodThroughTheInstance) {
  Field f;
  f.controller.set_text("ab");
  f.controller.set_selection(TextSelection::collapsed(2));
  f.pump({.autofocus = true});
  f.t.frame();
  auto ime = [&](ImeEvent::Kind k, std::string text) {
    // The caret sits at the end of the composed text, counted in UTF-16 units: 2 for "ni".
    const int n = int(text_boundary::utf16_length(text, int(text.size())));
    EXPECT_TRUE(f.t.ui.handle_ime({k, text, n, n}));
    f.t.frame();
  };
  ime(ImeEvent::Kind::kUpdate, "ni");
  EXPECT_EQ(f.value(), "abni|");
  EXPECT_TRUE(f.changes.empty()) << "a composition is not a change yet";
  EXPECT_NE(f.t.platform.ime_caret.left, 0) << "the candidate window follows the composition";
  // The composed part is underlined.
  bool underlined = false;
  // The composed text is painted as a run of its own, which is what this check looks for.
  for (const auto& c : f.t.platform.commands_of("text_run")) underlined |= c.text == "ni";
  EXPECT_TRUE(underlined);
  EXPECT_FALSE(f.press(keys::kBackspace)) << "keys belong to the input method while composing";
  ime(ImeEvent::Kind::kCommit, "\xE4\xBD\xA0");  // 你
  EXPECT_EQ(f.value(), "ab\xE4\xBD\xA0|");
  // The commit is the first change reported.
  EXPECT_EQ(f.changes, std::vector<std::string>{"ab\xE4\xBD\xA0"});
  ime(ImeEvent::Kind::kUpdate, "hao");
  ime(ImeEvent::Kind::kCancel, "");
  EXPECT_EQ(f.value(), "ab\xE4\xBD\xA0|");
  // Losing the focus ends a composition and keeps its text.
  ime(ImeEvent::Kind::kUpdate, "x");
  // The composition "x" is still pending when the focus leaves.
  f.node.unfocus();
  f.t.frame();
  EXPECT_EQ(f.controller.text(), "ab\xE4\xBD\xA0x");
  EXPECT_FALSE(f.controller.value().composing.valid());
  EXPECT_FALSE(f.t.platform.text_input_active);
  // With no focus the instance no longer accepts input-method events.
  EXPECT_FALSE(f.t.ui.handle_ime({ImeEvent::Kind::kCommit, "y", 1, 1}));
}

TEST(EditableTextTest, TextSetFromCodeKeepsTheUsersSelection) {
  Field f;
  f.controller.set_text("hello world");
  f.pump({.autofocus = true});
  f.t.frame();
  f.press(keys::kHome);
  f.press(keys::kArrowRight, kShift | kCtrl);
  // Home, then Ctrl+Shift+Right, selects "hello " together with the space that follows it.
  EXPECT_EQ(f.value(), "[hello ]world");
  f.controller.set_text("hello there");
  f.t.frame();
  // The new text still holds offsets 0 to 6, so the user's selection is kept.
  EXPECT_EQ(f.value(), "[hello ]there");
  EXPECT_TRUE(f.changes.empty()) << "on_changed reports only the user's edits";
  f.press(keys::character('z'), kCtrl);  // nothing typed since: nothing to undo
  EXPECT_EQ(f.controller.text(), "hello there");
}

TEST(TextFieldTest, OutlineFollowsFocusAndHintShowsWhileEmpty) {
  TestUi t;
  FocusNode a("a"), b("b");
  InputDecoration d;
  d.hint_text = "Search";
  d.border = OutlineInputBorder{
      .radius = 20, .width = 1, .color = Color(0xff101010), .focused_color = Color(0xff00aa00)};
  // The first field has an outlined border with separate idle and focused colours; the second is
  // collapsed and shows only a hint.
  t.pump(
      column({.children = {make<TextField>({.focus_node = &a, .decoration = d}),
                           make<TextField>({.focus_node = &b,
                                            .decoration = InputDecoration::collapsed("plain")})}}));
  auto border_colors = [&] {
    // Collects the colour of each stroked rounded rectangle the platform recorded, which are the
    // outline borders.
    std::vector<std::uint32_t> out;
    for (const auto& c : t.platform.commands_of("rrect"))
      if (c.stroke) out.push_back(c.color);
    return out;
  };
  EXPECT_NE(t.platform.painted_text().find("Search"), std::string::npos);
  EXPECT_NE(t.platform.painted_text().find("plain"), std::string::npos);
  EXPECT_EQ(border_colors(), std::vector<std::uint32_t>{0xff101010})
      << "the collapsed one has none";
  // The point x 30, y 20 is inside the first field.
  t.click({30, 20});
  t.frame();
  EXPECT_TRUE(a.has_primary_focus());
  EXPECT_EQ(border_colors(), std::vector<std::uint32_t>{0xff00aa00});
  // Tab moves the focus to the second field, so the first border goes back to its idle colour.
  t.ui.handle_key(key(keys::kTab));
  t.frame();
  EXPECT_TRUE(b.has_primary_focus());
  EXPECT_EQ(border_colors(), std::vector<std::uint32_t>{0xff101010});
}

TEST(TextFieldTest, CollapsedFieldIsAsWideAsItsTextOrHint) {
  TestUi t;
  TextEditingController c;
  TextStyle small;
  small.font_size = 10;
  small.letter_spacing = 0;  // the theme's body text spaces its letters
  t.pump(
      make<Align>({.alignment = Alignment::top_left(),
                   .child = make<IntrinsicWidth>(
                       {.child = make<TextField>({.controller = &c,
                                                  .decoration = InputDecoration::collapsed("name"),
                                                  .style = small,
                                                  .autofocus = true})})}));
  t.frame();
  auto width = [&] {
    return testing::find_boxes<RenderEditable>(t.ui.render_view()).at(0)->size().width;
  };
  // With no text the width follows the hint: four characters of 5 px, plus the caret.
  EXPECT_NEAR(width(), 20 + RenderEditable::kCaretWidth, 0.01) << "the hint's width";
  // One key event carrying eight characters inserts all of them: 8 × 5 = 40 px.
  t.ui.handle_key(key(keys::character('w'), 0, "wwwwwwww"));
  t.frame();
  EXPECT_NEAR(width(), 40 + RenderEditable::kCaretWidth, 0.01);
}

TEST(TextFieldTest, DisabledFieldTakesNoFocusAndNoText) {
  TestUi t;
  FocusNode a("a");
  TextEditingController c("fixed");
  // With enabled false, neither a click nor request_focus gives the node focus, and the text stays
  // as it was.
  t.pump(make<TextField>({.controller = &c, .focus_node = &a, .enabled = false}));
  t.click({30, 20});
  t.frame();
  EXPECT_FALSE(a.has_focus());
  a.request_focus();
  EXPECT_FALSE(a.has_focus());
  EXPECT_EQ(c.text(), "fixed");
}

}  // namespace
}  // namespace velmora::ui
