// The build tree and its bits: text splitting, op ordering, declarations and resolvers, without
// views.
#include <gtest/gtest.h>

#include <functional>

#include "html/core/core_html_widget.h"
#include "html/core/core_widget_factory.h"
#include "html/core/data/inherited_properties/text_style_background.h"
#include "html/core/internal/core_build_tree.h"
#include "html/core/internal/flattener.h"
#include "html/core/widgets/widget_placeholder.h"
#include "ui/rendering/shifted_boxes.h"
#include "ui/tests/test_ui.h"
#include "ui/widgets/layout_widgets.h"

namespace velmora::html {
namespace {

struct Fixture {
  WidgetFactory factory{nullptr};
  std::shared_ptr<BuildArena> arena;
  CoreBuildTree* root = nullptr;

  explicit Fixture(const std::string& html) {
    arena = std::make_shared<BuildArena>(parseHtml(html));
    root = CoreBuildTree::root(*arena, std::make_shared<InheritanceResolvers>(), factory);
    root->addBitsFromNodes(arena->document()->children());
  }
  // Each bit as "T:text", "W:n" (n characters of white space), "tree" or "block".
  std::vector<std::string> describe(const CoreBuildTree& tree) const {
    std::vector<std::string> out;
    for (BuildBit* b : tree.children()) {
      if (auto* t = dynamic_cast<TextBit*>(b)) {
        out.push_back("T:" + std::string(t->data));
      } else if (auto* w = dynamic_cast<WhitespaceBit*>(b)) {
        out.push_back("W:" + std::to_string(w->data.size()));
      } else if (b->isTree()) {
        out.push_back("tree");
      } else if (auto* wb = dynamic_cast<WidgetBit*>(b)) {
        out.push_back(wb->isBlock ? "block" : "inline");
      }
    }
    return out;
  }
};

using Bits = std::vector<std::string>;

TEST(TextSplit, CutsAtRunsOtherThanOneSpace) {
  struct Case {
    const char* html;
    Bits bits;
  } cases[] = {
      {"a b", {"T:a b"}},
      {"a  b", {"T:a", "W:2", "T:b"}},
      {" a ", {"W:1", "T:a", "W:1"}},
      {"\n", {"W:1"}},
      {"a\tb", {"T:a", "W:1", "T:b"}},
      {"one two  three", {"T:one two", "W:2", "T:three"}},
  };
  for (const auto& c : cases) {
    Fixture f(c.html);
    EXPECT_EQ(f.describe(*f.root), c.bits) << c.html;
  }
}

TEST(BuildTree, BlocksBecomeBlockBitsAndInlineElementsSubTrees) {
  Fixture f("<div>x</div><span>y</span><span></span>");
  EXPECT_EQ(f.describe(*f.root), (Bits{"block", "tree", "tree"}));
}

TEST(BuildTree, EmptyBlockLeavesNoBit) {
  Fixture f("<div></div>a");
  EXPECT_EQ(f.describe(*f.root), (Bits{"T:a"}));
}

TEST(BuildTree, RegistersAnOpOnceAndOrdersByPriority) {
  Fixture f("x");
  auto a = std::make_shared<const BuildOp>(BuildOp{.debugLabel = "a", .priority = 5});
  auto b = std::make_shared<const BuildOp>(BuildOp{.debugLabel = "b", .priority = 1});
  auto c = std::make_shared<const BuildOp>(BuildOp{.debugLabel = "c", .priority = 5});
  f.root->registerOp(a);
  f.root->registerOp(b);
  f.root->registerOp(a);
  f.root->registerOp(c);
  ASSERT_EQ(f.root->buildOps().size(), 3u);
  EXPECT_EQ(f.root->buildOps()[0].op->debugLabel, "b");
  EXPECT_EQ(f.root->buildOps()[1].op->debugLabel, "a");
  EXPECT_EQ(f.root->buildOps()[2].op->debugLabel, "c");
}

TEST(BuildTree, EqualPrioritiesRunInTheOrderTheyWereRegistered) {
  Fixture f("x");
  std::vector<std::string> ran;
  std::vector<BuildOpPtr> made;
  for (int i = 0; i < 32; ++i) {
    made.push_back(std::make_shared<const BuildOp>(
        BuildOp{.debugLabel = std::to_string(i),
                .onRenderedChildren =
                    [&ran, i](BuildTree&, const std::vector<PlaceholderPtr>&) {
                      ran.push_back(std::to_string(i));
                      return PlaceholderPtr();
                    },
                .priority = 7}));
  }
  // Registered against the order they were made in (and so against their addresses, mostly).
  std::vector<std::string> expected;
  for (int i = 31; i >= 0; --i) {
    f.root->registerOp(made[std::size_t(i)]);
    expected.push_back(std::to_string(i));
  }
  f.root->build();
  EXPECT_EQ(ran, expected);
}

TEST(BuildTree, TreesWithTheSameOpsKeepTheirOwnRegistrations) {
  Fixture f("x");
  auto a = std::make_shared<const BuildOp>(BuildOp{.debugLabel = "a", .priority = 2});
  auto b = std::make_shared<const BuildOp>(BuildOp{.debugLabel = "b", .priority = 1});
  CoreBuildTree* one = f.root->sub();
  CoreBuildTree* two = f.root->sub();
  one->registerOp(a);
  two->registerOp(a);
  const OpsSnapshot before = one->snapshotOps();
  one->registerOp(b);
  auto labels = [](const auto& ops) {
    std::vector<std::string> out;
    for (const BuildOp* op : ops) out.push_back(op->debugLabel);
    return out;
  };
  EXPECT_EQ(labels(one->snapshotOps()), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(labels(two->snapshotOps()), (std::vector<std::string>{"a"}));
  EXPECT_EQ(labels(before), (std::vector<std::string>{"a"}));
  CoreBuildTree* copy = one->copyWith(f.root);
  copy->registerOp(std::make_shared<const BuildOp>(BuildOp{.debugLabel = "c", .priority = 3}));
  EXPECT_EQ(labels(copy->snapshotOps()), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(labels(one->snapshotOps()), (std::vector<std::string>{"b", "a"}));
}

TEST(BuildTree, AlternatingRegistrationsFromOneListFindTheirOwnLists) {
  Fixture f("x");
  auto a = std::make_shared<const BuildOp>(BuildOp{.debugLabel = "a", .priority = 1});
  auto b = std::make_shared<const BuildOp>(BuildOp{.debugLabel = "b", .priority = 2});
  std::vector<CoreBuildTree*> trees;
  for (int i = 0; i < 4; ++i) {
    trees.push_back(f.root->sub());
    trees.back()->registerOp(i % 2 ? b : a);
  }
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(trees[i]->buildOps().size(), 1u);
    EXPECT_EQ(trees[i]->buildOps()[0].op, i % 2 ? b : a);
  }
  // Equal registrations share one list.
  EXPECT_EQ(&trees[0]->buildOps(), &trees[2]->buildOps());
  EXPECT_EQ(&trees[1]->buildOps(), &trees[3]->buildOps());
}

// Children made around other trees' children (depth first, or out of that order) get the
// visitors of their ancestors' ops as those are when each child is made, outermost first.
TEST(BuildTree, ChildrenGetTheVisitorsOfTheirAncestorsOpsAsTheyAreThen) {
  Fixture f("x");
  auto visitor = [](const char* label) {
    return std::make_shared<const BuildOp>(
        BuildOp{.debugLabel = label, .onVisitChild = [](BuildTree&, BuildTree&) {}});
  };
  auto seen = [](const CoreBuildTree* t) {
    std::vector<std::string> out;
    for (const ChildVisitor& v : t->parentOps()) {
      out.push_back(v.op->debugLabel + "@" + v.tree->tagName() + identityHash(v.tree));
    }
    return out;
  };
  auto at = [](const char* label, const CoreBuildTree* t) {
    return std::string(label) + "@" + t->tagName() + identityHash(t);
  };
  using Seen = std::vector<std::string>;
  CoreBuildTree* list = f.root->sub();
  list->registerOp(visitor("outer"));
  CoreBuildTree* first = list->sub();
  first->registerOp(visitor("inner"));
  CoreBuildTree* nested = first->sub();
  CoreBuildTree* second = list->sub();  // after a child of its sibling
  EXPECT_EQ(seen(first), (Seen{at("outer", list)}));
  EXPECT_EQ(seen(nested), (Seen{at("outer", list), at("inner", first)}));
  EXPECT_EQ(seen(second), (Seen{at("outer", list)}));
  list->registerOp(visitor("late"));
  CoreBuildTree* third = list->sub();
  CoreBuildTree* again = first->sub();  // out of order: its parent's children were done
  EXPECT_EQ(seen(third), (Seen{at("outer", list), at("late", list)}));
  EXPECT_EQ(seen(again), (Seen{at("outer", list), at("inner", first)}));
  EXPECT_EQ(seen(second), (Seen{at("outer", list)}));
  // Siblings made while the ops stay the same share one list.
  EXPECT_EQ(first->parentOps().data(), second->parentOps().data());
}

TEST(BuildTree, StyleAttributeWinsOverDefaultStylesAndLastDisplayCounts) {
  Fixture f("<div style=\"display: inline\">x</div>");
  // The div's default "display: block" comes first; the inline display makes it a sub tree.
  EXPECT_EQ(f.describe(*f.root), (Bits{"tree"}));
  auto* div = static_cast<CoreBuildTree*>(f.root->children()[0]);
  const css::Declaration* d = div->getStyle("display");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->value[0].text, "inline");
}

TEST(BuildTree, NextCrossesSubTreeBoundaries) {
  Fixture f("<b>a <i>b</i></b> c");
  auto bits = f.root->bits();
  ASSERT_EQ(bits.size(), 5u);  // "a", " ", "b" (inside i), " ", "c"
  EXPECT_EQ(CoreBuildTree::next(*bits[1]), bits[2]);
  EXPECT_EQ(CoreBuildTree::next(*bits[2]), bits[3]);
  EXPECT_EQ(CoreBuildTree::next(*bits[4]), nullptr);
}

TEST(BuildTree, TextsAroundElementsKeepTheirPlaces) {
  // Long and short texts on both sides of elements whose own texts are split meanwhile.
  Fixture f("first  part<b>inner  text<i>a</i>tail  end</b>x<span>y</span>last  part");
  EXPECT_EQ(f.describe(*f.root),
            (Bits{"T:first", "W:2", "T:part", "tree", "T:x", "tree", "T:last", "W:2", "T:part"}));
  auto* b = static_cast<CoreBuildTree*>(f.root->children()[3]);
  EXPECT_EQ(f.describe(*b), (Bits{"T:inner", "W:2", "T:text", "tree", "T:tail", "W:2", "T:end"}));
  for (std::size_t i = 0; i < f.root->children().size(); ++i) {
    EXPECT_EQ(f.root->children()[i]->parent(), f.root);
  }
}

TEST(BuildTree, ArenaDestroysTheBitsThatHoldViews) {
  Fixture f("<div>x</div>");
  auto* block = dynamic_cast<WidgetBit*>(f.root->children()[0]);
  ASSERT_TRUE(block);
  std::weak_ptr<WidgetPlaceholder> placeholder = block->child;
  f.arena.reset();
  EXPECT_TRUE(placeholder.expired());
}

TEST(BuildTree, MarksGoWithTheContentsOnly) {
  Fixture f("<span>x</span>");
  auto* span = static_cast<CoreBuildTree*>(f.root->children()[0]);
  span->setMark(CoreBuildTree::Mark::kSkipBorder);
  const bool inlineBefore = span->isInlineTree();
  CoreBuildTree* copy = span->copyWith(f.root);
  EXPECT_TRUE(copy->hasMark(CoreBuildTree::Mark::kSkipBorder));
  EXPECT_FALSE(copy->hasMark(CoreBuildTree::Mark::kSkipSizing));
  EXPECT_FALSE(span->copyWith(f.root, false)->hasMark(CoreBuildTree::Mark::kSkipBorder));
  // The marks leave the tree's own flags as they were.
  EXPECT_EQ(span->isInlineTree(), inlineBefore);
  EXPECT_FALSE(span->hasMark(CoreBuildTree::Mark::kBlock));
}

TEST(BuildTree, TreesSharingDeclarationsShareTheirFontFamilies) {
  Fixture f("<pre>a</pre><pre>b</pre>");
  auto familiesOf = [&](const CoreBuildTree& tree) {
    const css::Declaration* d = tree.getStyle("font-family");
    EXPECT_TRUE(d);
    return d ? f.factory.fontFamiliesOf(tree, *d) : std::nullopt;
  };
  std::vector<const CoreBuildTree*> pres;
  std::function<void(ChildNodes)> find = [&](ChildNodes nodes) {
    for (const Node* n : nodes) {
      if (!n->is_element()) continue;
      const Element& e = *n->as_element();
      if (e.local_name() == "pre") pres.push_back(*f.factory.elementTree.find(&e));
      find(e.children());
    }
  };
  find(f.arena->document()->children());
  ASSERT_EQ(pres.size(), 2u);
  ASSERT_EQ(pres[0]->sharedStyles(), pres[1]->sharedStyles());
  const auto a = familiesOf(*pres[0]);
  const auto b = familiesOf(*pres[1]);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->names(), (std::vector<std::string>{"Courier", "monospace"}));
  EXPECT_EQ(&a->names(), &b->names());
}

TEST(BuildTree, DeclarationsFollowEachElementAndNotOnlyItsOps) {
  // The elements of each case have trees with the same ops; their declarations still differ
  // by the element (a list's nesting, a font's attributes, a style attribute).
  struct Case {
    const char* html;
    const char* tag;
    const char* property;
    std::vector<std::string> values;  // the first term, in document order; "-" for none
  } cases[] = {
      {"<ul><li><ul><li>x</li></ul></li></ul><ul><li>y</li></ul>",
       "ul",
       "list-style-type",
       {"disc", "circle", "disc"}},
      {"<font color=red>a</font><font color=blue>b</font><font>c</font>",
       "font",
       "color",
       {"ff0000", "0000ff", "-"}},
      {"<p>a</p><p style='color: red'>b</p><p style=''>c</p><p>d</p>",
       "p",
       "color",
       {"-", "ff0000", "-", "-"}},
  };
  for (const auto& c : cases) {
    Fixture f(c.html);
    // Block trees are found by their elements, inline ones among the bits.
    std::vector<const CoreBuildTree*> inlineTrees;
    std::function<void(const CoreBuildTree&)> collect = [&](const CoreBuildTree& tree) {
      for (BuildBit* b : tree.children()) {
        if (!b->isTree()) continue;
        inlineTrees.push_back(static_cast<const CoreBuildTree*>(b));
        collect(*inlineTrees.back());
      }
    };
    collect(*f.root);
    std::vector<std::string> values;
    std::function<void(ChildNodes)> walk = [&](ChildNodes nodes) {
      for (const Node* n : nodes) {
        if (!n->is_element()) continue;
        const Element& e = *n->as_element();
        if (e.local_name() == c.tag) {
          const CoreBuildTree* tree = nullptr;
          if (CoreBuildTree* const* found = f.factory.elementTree.find(&e)) tree = *found;
          for (const CoreBuildTree* t : inlineTrees) {
            if (&t->element() == &e) tree = t;
          }
          ASSERT_TRUE(tree) << c.html;
          const css::Declaration* d = tree->getStyle(c.property);
          values.push_back(!d ? "-" : d->value.empty() ? "?" : d->value[0].text);
        }
        walk(e.children());
      }
    };
    walk(f.arena->document()->children());
    EXPECT_EQ(values, c.values) << c.html;
  }
}

TEST(BuildTree, TreesOfOneKindGetTheOpsAndChangesOfTheirOwnDeclarations) {
  // Spans whose trees start with the same ops, each kind also after one of another kind:
  // what one span's declarations registered must not stand in for another's, and changes to
  // what is inherited are made on every tree that declares them.
  struct Case {
    const char* style;
    std::vector<std::string> ops;  // the debug labels, in the order they run
    bool changes;                  // whether the tree changes what it inherits
  } cases[] = {
      {"padding: 1px; margin: 2px", {"padding", "margin"}, false},
      {"margin: 2px", {"margin"}, false},
      {"padding: 1px; font-weight: bold", {"padding"}, true},
      {"margin: 1px; vertical-align: baseline; background: red",
       {"vertical-align", "background", "margin"},
       false},
      {"color: red", {}, true},
      {"", {}, false},
  };
  // Each kind twice in a row, so that the second follows one of its own kind.
  constexpr std::size_t kEach = 2;
  std::string html;
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) {
      for (std::size_t k = 0; k < kEach; ++k) {
        html += std::string("<span style='") + c.style + "'>x</span>";
      }
    }
  }
  Fixture f(html);
  std::vector<CoreBuildTree*> spans;
  for (BuildBit* b : f.root->children()) {
    if (b->isTree()) spans.push_back(static_cast<CoreBuildTree*>(b));
  }
  const std::size_t kinds = std::size(cases);
  ASSERT_EQ(spans.size(), 2 * kEach * kinds);
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const Case& c = cases[i / kEach % kinds];
    std::vector<std::string> labels;
    for (const CoreBuildOp& r : spans[i]->buildOps()) {
      if (r.op->debugLabel != "sizing") labels.push_back(r.op->debugLabel);
    }
    EXPECT_EQ(labels, c.ops) << c.style << " #" << i;
    EXPECT_EQ(spans[i]->inheritanceResolvers()->hasChanges(), c.changes) << c.style << " #" << i;
  }
}

TEST(BuildTree, ScriptAndStyleContentIsDropped) {
  Fixture f("<script>var x;</script><style>p{}</style>ok");
  // Each leaves an empty sub tree in place of its element.
  EXPECT_EQ(f.describe(*f.root), (Bits{"tree", "tree", "T:ok"}));
  EXPECT_EQ(f.root->bits().size(), 1u);
}

TEST(MakeText, CollapsesPerWhiteSpaceMode) {
  using P = Flattener::Piece;
  std::vector<P> pieces{{"  ", true, false},
                        {"a b", false, false},
                        {"\n\n", true, false},
                        {"c", false, false},
                        {" ", true, false}};
  EXPECT_EQ(Flattener::makeText(pieces, CssWhitespace::kNormal, true, true), "a b c");
  EXPECT_EQ(Flattener::makeText(pieces, CssWhitespace::kPre, true, true), "  a b\n\nc ");
  EXPECT_EQ(Flattener::makeText(pieces, CssWhitespace::kNowrap, true, true),
            "a\xC2\xA0"
            "b\xC2\xA0"
            "c");
  std::vector<P> swallowed{{"a", false, false}, {" ", true, true}};
  EXPECT_EQ(Flattener::makeText(swallowed, CssWhitespace::kNormal, false, false), "a");
  std::vector<P> br{{"a", false, false}, {"\n", false, false}};
  EXPECT_EQ(Flattener::makeText(br, CssWhitespace::kNormal, true, true), "a");
}

TEST(Urls, FullUrls) {
  EXPECT_EQ(WidgetFactory::urlFull("data:image/png;base64,AA"), "data:image/png;base64,AA");
  EXPECT_EQ(WidgetFactory::urlFull("https://a.b/c"), "https://a.b/c");
  EXPECT_EQ(WidgetFactory::urlFull("//a.b/c"), "https://a.b/c");
  EXPECT_EQ(WidgetFactory::urlFull("img/x.png"), std::nullopt);
  EXPECT_EQ(WidgetFactory::urlFull(""), std::nullopt);
}

TEST(WidgetPlaceholderTest, LabelsReadAsTheirTextWhateverTheyAreMadeOf) {
  Fixture f("<span>a</span><my-tag>b</my-tag>");
  const std::string owned = "text";
  const auto& trees = f.root->children();
  ASSERT_EQ(f.describe(*f.root), (Bits{"tree", "tree"}));
  const auto& known = static_cast<const CoreBuildTree&>(*trees[0]);
  const auto& unknown = static_cast<const CoreBuildTree&>(*trees[1]);
  const std::pair<PlaceholderLabel, std::string> cases[] = {
      {{}, ""},
      {"", ""},
      {"literal", "literal"},
      {owned, "text"},
      {std::string(), ""},
      {PlaceholderLabel::of(known.element(), "--x"), "span--x"},
      {PlaceholderLabel::of(unknown.element(), "--x"), "my-tag--x"},
  };
  for (const auto& [label, text] : cases) {
    // A copy, as a placeholder made from the shared empty one takes its label.
    const PlaceholderLabel copy = label;
    EXPECT_EQ(label.str(), text);
    EXPECT_EQ(copy.str(), text);
    EXPECT_EQ(copy.empty(), text.empty()) << text;
    // Over a label that holds text of its own, and taken on: one owner of the text at a time.
    PlaceholderLabel assigned = std::string("old");
    assigned = copy;
    EXPECT_EQ(assigned.str(), text);
    PlaceholderLabel taken = std::move(assigned);
    EXPECT_EQ(taken.str(), text);
    EXPECT_TRUE(assigned.empty());  // the text went with the move
    taken = PlaceholderLabel(std::string("new"));
    EXPECT_EQ(taken.str(), "new");
  }
}

TEST(WidgetPlaceholderTest, AppliesEveryBuilderInTheOrderAdded) {
  auto p = WidgetPlaceholder::make(ui::SizedBox::shrink(), "test");
  for (int i = 1; i <= 4; ++i) {
    // An empty builder is never kept, so it cannot end the list early.
    p = p->wrapWith({});
    p = p->wrapWith([i](ui::BuildContext&, ui::WidgetPtr child) -> ui::WidgetPtr {
      return ui::make<ui::Padding>({ui::EdgeInsets::only(double(i), 0, 0, 0), std::move(child)});
    });
  }
  ui::testing::TestUi t({100, 100});
  t.pump(ui::make<ui::Align>({ui::Alignment::top_left(), {}, {}, p}));
  std::vector<double> order;
  for (auto* box : ui::testing::find_boxes<ui::RenderPadding>(t.ui.render_view())) {
    order.push_back(box->padding().left);
  }
  EXPECT_EQ(order, (std::vector<double>{4, 3, 2, 1}));
}

TEST(SharedTextStyle, KeptWithThePropertiesUntilTheyChange) {
  WidgetFactory factory{nullptr};
  ui::TextStyle red;
  red.color = ui::Color(0xffcc0000);
  auto props =
      std::make_shared<const InheritedProperties>(InheritedProperties::empty()->withStyle(red));
  auto style = factory.sharedTextStyle(*props);
  EXPECT_EQ(*style, factory.prepareTextStyle(*props));
  EXPECT_EQ(factory.sharedTextStyle(*props), style);
  // Equal properties made apart share the style too.
  EXPECT_EQ(factory.sharedTextStyle(InheritedProperties::empty()->withStyle(red)), style);

  // Properties changed after their style was made (a copy of them, or they themselves) make
  // theirs again.
  const ui::Color background(0xff00cc00);
  InheritedProperties copy = *props;
  copy.setValue(TextStyleBackground{CssColor::value(background)});
  EXPECT_EQ(factory.sharedTextStyle(copy)->background_color, background);
  InheritedProperties own = InheritedProperties::empty()->withStyle(red);
  EXPECT_EQ(factory.sharedTextStyle(own), style);
  own.setValue(TextStyleBackground{CssColor::value(background)});
  EXPECT_EQ(factory.sharedTextStyle(own)->background_color, background);
  EXPECT_FALSE(style->background_color);
}

// Views may keep a tree's resolvers after the document and its trees are gone: the changes go
// with the resolvers, whether the tree was made as a sub tree or as a copy.
TEST(BuildTree, ResolversKeptByViewsKeepTheirChanges) {
  for (bool copy : {false, true}) {
    ResolversPtr kept;
    {
      Fixture f("x");
      CoreBuildTree* tree = f.root->sub();
      if (copy) tree = tree->copyWith(f.root);
      // A capture with a destructor of its own, run when the resolvers go.
      tree->inherit([weight = std::make_shared<ui::FontWeight>(ui::FontWeight::bold())](
                        const InheritedProperties& p, ui::BuildContext&) {
        ui::TextStyle s;
        s.font_weight = *weight;
        return p.withStyle(s);
      });
      kept = tree->inheritanceResolvers();
    }
    ui::testing::TestUi t;
    std::optional<ui::FontWeight> weight;
    t.pump(ui::make<ui::Builder>({.builder = [&](ui::BuildContext& c) -> ui::WidgetPtr {
      weight = kept->resolve(c)->style().font_weight;
      return ui::make<ui::SizedBox>({std::nullopt, 0.0});
    }}));
    EXPECT_EQ(weight, ui::FontWeight::bold()) << (copy ? "copy" : "sub tree");
  }
}

// A tree that changes nothing answers its parent's resolvers; one that changes something, or
// makes a sub tree, has its own under them. A change a parent makes after its children were
// made still reaches them.
TEST(BuildTree, TreesThatChangeNothingAnswerTheirParentsResolvers) {
  Fixture f("x");
  auto styled = [](auto set) {
    return [set](const InheritedProperties& p, ui::BuildContext&) {
      ui::TextStyle s;
      set(s);
      return p.withStyle(s);
    };
  };
  CoreBuildTree* outer = f.root->sub();
  CoreBuildTree* plain = outer->sub();
  CoreBuildTree* bold = outer->sub();
  bold->inherit(styled([](ui::TextStyle& s) { s.font_weight = ui::FontWeight::bold(); }));
  EXPECT_NE(outer->inheritanceResolvers(), f.root->inheritanceResolvers());
  EXPECT_EQ(outer->inheritanceResolvers()->parent(), f.root->inheritanceResolvers());
  EXPECT_EQ(plain->inheritanceResolvers(), outer->inheritanceResolvers());
  EXPECT_EQ(bold->inheritanceResolvers()->parent(), outer->inheritanceResolvers());
  // A copy of a tree that changes nothing answers its new parent's.
  EXPECT_EQ(plain->copyWith(f.root)->inheritanceResolvers(), f.root->inheritanceResolvers());
  const ui::Color red(0xffcc0000);
  outer->inherit(styled([red](ui::TextStyle& s) { s.color = red; }));
  ui::testing::TestUi t;
  PropertiesPtr plainProps, boldProps;
  t.pump(ui::make<ui::Builder>({.builder = [&](ui::BuildContext& c) -> ui::WidgetPtr {
    plainProps = plain->inheritanceResolvers()->resolve(c);
    boldProps = bold->inheritanceResolvers()->resolve(c);
    return ui::make<ui::SizedBox>({std::nullopt, 0.0});
  }}));
  ASSERT_TRUE(plainProps && boldProps);
  EXPECT_EQ(plainProps->style().color, red);
  EXPECT_EQ(boldProps->style().color, red);
  EXPECT_EQ(boldProps->style().font_weight, ui::FontWeight::bold());
  EXPECT_FALSE(plainProps->style().font_weight);
}

// A change applied on the way, without resolvers of its own, gives what resolvers under these
// with that change alone give: applied after the resolvers' own changes, on their result.
TEST(InheritanceResolversTest, ResolveWithGivesWhatAChildWithThatChangeGives) {
  auto top = std::make_shared<InheritanceResolvers>();
  auto item = std::make_shared<InheritanceResolvers>(top);
  ui::TextStyle red;
  red.color = ui::Color(0xffcc0000);
  item->enqueue(
      [red](const InheritedProperties& p, ui::BuildContext&) { return p.withStyle(red); });
  auto bold = [](const InheritedProperties& p, ui::BuildContext&) {
    ui::TextStyle s;
    s.font_weight = ui::FontWeight::bold();
    return p.withStyle(s);
  };
  const ChangeKey key{ChangeKind::kFontWeight, 700};
  auto child = std::make_shared<InheritanceResolvers>(item);
  child->enqueue(bold, key);
  ui::testing::TestUi t;
  int checked = 0;
  t.pump(ui::make<ui::Builder>({.builder = [&](ui::BuildContext& c) -> ui::WidgetPtr {
    const PropertiesPtr own = item->resolve(c);
    for (ChangeKey k : {key, ChangeKey{}}) {
      const PropertiesPtr with = item->resolveWith(c, k, bold);
      EXPECT_EQ(with->parent(), own);
      EXPECT_EQ(with->style().color, red.color);
      EXPECT_EQ(with->style().font_weight, ui::FontWeight::bold());
      // Pooled with the child's: the same properties, not only equal ones.
      EXPECT_EQ(with, child->resolve(c));
      ++checked;
    }
    return ui::make<ui::SizedBox>({std::nullopt, 0.0});
  }}));
  EXPECT_EQ(checked, 2);
}

}  // namespace
}  // namespace velmora::html
