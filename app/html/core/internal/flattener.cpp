#include "html/core/internal/flattener.h"

#include <algorithm>

#include "html/core/core_widget_factory.h"
#include "html/core/internal/core_build_tree.h"
#include "html/core/internal/tap_recognizer.h"
#include "html/core/widgets/height_placeholder.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::html {

namespace {

constexpr const char* kNbsp = "\xC2\xA0";

// The recognizer the spans of `props` get: not the flattened tree's own (its block handles it).
TapRecognizerPtr inlineRecognizer(const InheritedProperties& props, CoreBuildTree& tree,
                                  ui::BuildContext& context) {
  auto* r = props.get<InheritedTapRecognizer>();
  if (!r || !r->recognizer) return nullptr;
  PropertiesPtr own = tree.inheritanceResolvers()->resolve(context);
  auto* o = own->get<InheritedTapRecognizer>();
  if (o && o->recognizer == r->recognizer) return nullptr;
  return r->recognizer;
}

CssWhitespace whitespaceOf(const InheritedProperties& props) {
  auto* w = props.get<CssWhitespace>();
  return w ? *w : CssWhitespace::kNormal;
}

}  // namespace

const InheritanceResolvers* styleOwner(const InheritanceResolvers* r) {
  while (r && !r->hasChanges() && r->parent()) r = r->parent().get();
  return r;
}

Flattener::Flattener(WidgetFactory& factory, CoreBuildTree& tree) : factory_(factory), tree_(tree) {
  // Inline pass: children before their parents.
  // The steps change only the sub tree they are given, never `t`'s own children, so those are
  // walked in place (by index all the same); a listing has a sub tree per token.
  std::function<void(CoreBuildTree&)> inlinePass = [&](CoreBuildTree& t) {
    for (std::size_t i = 0; i < t.children().size(); ++i) {
      BuildBit* b = t.children()[i];
      if (!b->isTree()) continue;
      auto& sub = static_cast<CoreBuildTree&>(*b);
      inlinePass(sub);
      // Once per tree: building a tree again (a ruby's base at each rebuild) must not add its
      // spacers, anchors and images a second time.
      if (!sub.markInlineRendered()) continue;
      const auto& own = sub.buildOps();
      if (std::none_of(own.begin(), own.end(),
                       [](const CoreBuildOp& r) { return bool(r.op->onRenderInline); })) {
        continue;
      }
      // A snapshot: a step may register further ops on the tree.
      for (const BuildOp* op : sub.snapshotOps()) {
        if (op->onRenderInline) op->onRenderInline(sub);
      }
    }
  };
  inlinePass(tree);

  bits_ = tree.bits();
  const std::size_t n = bits_.size();
  nextSolid_.assign(n, n);
  for (std::size_t i = n; i-- > 1;) {
    nextSolid_[i - 1] = bits_[i]->isWhitespace() ? nextSolid_[i] : i;
  }
  openRun(tree.inheritanceResolvers());
  for (index_ = 0; index_ < n; ++index_) loop(*bits_[index_]);
  completeRun();
}

BuildBit* Flattener::nextNonWhitespace() {
  if (index_ < nextSolid_.size() && nextSolid_[index_] < bits_.size()) {
    return bits_[nextSolid_[index_]];
  }
  if (!beyond_) {
    BuildBit* b = bits_.empty() ? nullptr : CoreBuildTree::next(*bits_.back());
    while (b && b->isWhitespace()) b = CoreBuildTree::next(*b);
    beyond_ = b;
  }
  return *beyond_;
}

void Flattener::openRun(const ResolversPtr& resolvers) {
  run_ = Run{std::make_shared<RunContent>(), resolvers};
  spanStart_ = 0;
  resolvers_ = resolvers;
}

ResolversPtr Flattener::effectiveResolvers(const BuildBit& bit) {
  CoreBuildTree* parent = bit.parent();
  if (!bit.isWhitespace()) return parent->inheritanceResolvers();
  const auto& siblings = parent->children();
  if (!siblings.empty() && siblings.front() == &bit) return nullptr;
  if (siblings.empty() || siblings.back() != &bit) return parent->inheritanceResolvers();
  BuildBit* n = nextNonWhitespace();
  if (!n) return parent->inheritanceResolvers();
  CoreBuildTree* ancestor = parent->parentTree();
  const BuildBit* child = parent;
  while (ancestor && !ancestor->children().empty() && ancestor->children().back() == child) {
    child = ancestor;
    ancestor = ancestor->parentTree();
  }
  if (ancestor && ancestor == n->parent()) return n->parent()->inheritanceResolvers();
  return nullptr;
}

void Flattener::loop(BuildBit& bit) {
  bit_ = &bit;
  ResolversPtr r = effectiveResolvers(bit);
  if (!r) r = resolvers_;
  if (!run_) openRun(r);
  if (styleOwner(r.get()) != styleOwner(resolvers_.get())) saveSpan();
  resolvers_ = r;
  bit.flatten(*this);
  if (auto s = bit.swallowWhitespace()) swallow_ = *s;
}

void Flattener::write(std::string_view text) {
  if (!run_) openRun(resolvers_);
  run_->content->pieces.push_back({text, false, false});
}

void Flattener::writeWhitespace(std::string_view whitespace) {
  bool swallowed = swallow_;
  if (!swallowed && bit_) {
    BuildBit* n = nextNonWhitespace();
    if (n && n->isInline() == std::optional<bool>(false)) swallowed = true;
  }
  if (!run_) openRun(resolvers_);
  run_->content->pieces.push_back({whitespace, true, swallowed});
}

void Flattener::saveSpan() {
  if (!run_) return;
  RunContent& c = *run_->content;
  if (run_->inHead) {
    c.headEnd = c.pieces.size();
    run_->inHead = false;
  } else if (c.pieces.size() > spanStart_) {
    c.spans.push_back({resolvers_, std::uint32_t(spanStart_), std::uint32_t(c.pieces.size())});
  }
  spanStart_ = c.pieces.size();
}

void Flattener::inlineWidget(ui::PlaceholderAlignment alignment, ui::TextBaseline baseline,
                             PlaceholderPtr placeholder) {
  saveSpan();
  CoreBuildTree* parent = bit_ ? bit_->parent() : &tree_;
  if (placeholder->debugLabel.empty()) {
    placeholder->debugLabel = parent->tagName() + "--Flattener.inlineWidget";
  }
  ResolversPtr resolvers = resolvers_;
  WidgetFactory* factory = &factory_;
  CoreBuildTree* tree = &tree_;
  // A wrapped copy, so that the same placeholder used elsewhere keeps its own builders.
  auto wrapped = WidgetPlaceholder::make(
      placeholder, placeholder->debugLabel,
      [resolvers, factory, tree](ui::BuildContext& context, ui::WidgetPtr view) {
        PropertiesPtr props = resolvers->resolve(context);
        if (auto r = inlineRecognizer(*props, *tree, context)) {
          return factory->buildGestureDetector(view, r);
        }
        return view;
      });
  if (!run_) openRun(resolvers_);
  RunContent& c = *run_->content;
  c.spans.push_back({nullptr, std::uint32_t(c.widgets.size()), std::uint32_t(c.widgets.size())});
  c.widgets.push_back([wrapped, alignment, baseline](ui::BuildContext&, bool) {
    return std::make_shared<ui::WidgetSpan>(wrapped, alignment, baseline);
  });
}

void Flattener::widget(PlaceholderPtr placeholder) {
  completeRun();
  CoreBuildTree* parent = bit_ ? bit_->parent() : &tree_;
  if (placeholder->debugLabel.empty()) {
    placeholder->debugLabel = parent->tagName() + "--Flattener.widget";
  }
  if (const auto& log = factory_.loggerFlattener(); log.is_loggable(ui::LogLevel::kFinest)) {
    log.finest("Added " + placeholder->toString() + " widget");
  }
  output_.push_back(std::move(placeholder));
}

void Flattener::completeRun() {
  saveSpan();
  if (!run_) return;
  // Shared, not copied: the placeholder's builder is copied with it, and a long run holds a
  // span per token. Built once, so trimmed to size.
  std::shared_ptr<RunContent> built = std::move(run_->content);
  ResolversPtr firstResolvers = std::move(run_->firstResolvers);
  run_.reset();
  built->pieces.shrink_to_fit();
  built->spans.shrink_to_fit();
  std::shared_ptr<const RunContent> content = std::move(built);
  if (content->spans.empty() && content->headEnd == 0) return;

  std::string label = tree_.tagName() + "--text";
  WidgetFactory* factory = &factory_;
  CoreBuildTree* tree = &tree_;
  auto builder = [content, firstResolvers, factory, tree, label](ui::BuildContext& context,
                                                                 ui::WidgetPtr) -> ui::WidgetPtr {
    PropertiesPtr props = firstResolvers->resolve(context);
    const std::span<const Piece> pieces(content->pieces);
    // The spans are built last first, so that the last one with text knows it is last (its
    // trailing white space goes), and turned round once: linear in a run of many spans.
    std::vector<ui::InlineSpanPtr> children;
    children.reserve(content->spans.size());
    // The spans resolve to a handful of shared properties (a listing's colours): each of those
    // gets its shared span style once.
    std::vector<std::pair<PropertiesPtr, std::shared_ptr<const ui::TextStyle>>> styles;
    auto styleOf = [&](const PropertiesPtr& p) {
      for (const auto& [q, style] : styles) {
        if (q == p) return style;
      }
      auto style = factory->sharedTextStyle(*p);
      if (styles.size() < 8) styles.emplace_back(p, style);
      return style;
    };
    bool gotLast = false;
    for (auto it = content->spans.rbegin(); it != content->spans.rend(); ++it) {
      ui::InlineSpanPtr span;
      if (it->from == it->to) {
        span = content->widgets[it->from](context, !gotLast);
      } else {
        PropertiesPtr own = it->resolvers->resolve(context);
        std::string text = makeText(pieces.subspan(it->from, it->to - it->from), whitespaceOf(*own),
                                    false, !gotLast);
        if (!text.empty()) {
          span = factory->buildTextSpan(inlineRecognizer(*own, *tree, context), styleOf(own),
                                        std::move(text), {});
        }
      }
      if (span) {
        children.push_back(std::move(span));
        gotLast = true;
      }
    }
    std::reverse(children.begin(), children.end());
    CssWhitespace mode = whitespaceOf(*props);
    const std::span<const Piece> first = pieces.first(content->headEnd);
    std::string head = makeText(first, mode, true, !gotLast);
    ui::InlineSpanPtr span;
    if (!head.empty() || !children.empty()) {
      span = factory->buildTextSpan(inlineRecognizer(*props, *tree, context),
                                    factory->prepareTextStyle(*props), head, children);
    } else if (first.size() == 1 && !first.front().isWhitespace && first.front().text() == "\n") {
      CssLength em(1, CssLengthUnit::kEm);
      auto gap = HeightPlaceholder::make(em, firstResolvers, *factory,
                                         tree->tagName() + "--" + em.toString());
      span = std::make_shared<ui::WidgetSpan>(gap, ui::PlaceholderAlignment::kBaseline,
                                              ui::TextBaseline::kAlphabetic);
    } else {
      return widget0();
    }
    if (auto* ws = dynamic_cast<const ui::WidgetSpan*>(span.get())) {
      auto* align = props->get<ui::TextAlign>();
      if (!align || *align == ui::TextAlign::kStart) return ws->child;
    }
    return factory->buildText(*tree, *props, span);
  };
  auto p = WidgetPlaceholder::make(nullptr, label, builder);
  factory_.loggerFlattener().finest("Added " + label + " widget");
  output_.push_back(std::move(p));
}

std::string Flattener::makeText(std::span<const Piece> pieces, CssWhitespace mode, bool first,
                                bool last) {
  if (pieces.empty()) return {};
  std::size_t from = 0, to = pieces.size();
  if (mode != CssWhitespace::kPre) {
    if (first) {
      while (from < to && pieces[from].isWhitespace) ++from;
    }
    if (last) {
      while (to > from && pieces[to - 1].isWhitespace) --to;
    }
  }
  std::string out;
  for (std::size_t i = from; i < to; ++i) {
    const Piece& p = pieces[i];
    if (p.isWhitespace) {
      if (mode == CssWhitespace::kNormal) {
        if (!p.swallowed) out += ' ';
      } else if (mode == CssWhitespace::kNowrap) {
        out += kNbsp;
      } else {
        out += p.text();
      }
    } else if (mode == CssWhitespace::kNowrap) {
      for (char c : p.text()) {
        if (c == ' ') {
          out += kNbsp;
        } else {
          out += c;
        }
      }
    } else {
      out += p.text();
    }
  }
  if (mode != CssWhitespace::kPre && last && !out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// ---- bit flatten steps -------------------------------------------------------------------------

void TextBit::flatten(Flattener& f) const {
  f.write(data);
}
void WhitespaceBit::flatten(Flattener& f) const {
  f.writeWhitespace(data);
}
void TagBrBit::flatten(Flattener& f) const {
  f.write("\n");
}
void WidgetBit::flatten(Flattener& f) const {
  if (isBlock) {
    f.widget(child);
  } else {
    f.inlineWidget(alignment, baseline, child);
  }
}

}  // namespace velmora::html
