#include "html/core/internal/flattener.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <new>
#include <type_traits>

#include "html/core/core_widget_factory.h"
#include "html/core/internal/core_build_tree.h"
#include "html/core/internal/tap_recognizer.h"
#include "html/core/widgets/height_placeholder.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::html {

namespace {

constexpr const char* kNbsp = "\xC2\xA0";

// The largest buffers a flattening leaves to the next (see FlattenBuffers).
constexpr std::size_t kKeptCapacity = 1024;

// The run's part of a vector the flattener reuses, to size: a copy, but a long vector the
// tree's last run fills all but a little of is taken whole, as it is not kept anyway.
template <typename T>
bool takeWhole(const std::vector<T>& v, bool last) {
  return last && v.capacity() > kKeptCapacity && v.capacity() - v.size() <= v.size() / 4;
}

template <typename T>
std::vector<T> takeTrimmed(std::vector<T>& v, bool last) {
  std::vector<T> out;
  if (takeWhole(v, last)) {
    out = std::move(v);
  } else {
    out.assign(std::make_move_iterator(v.begin()), std::make_move_iterator(v.end()));
  }
  v.clear();
  return out;
}

// The recognizer the spans of `props` get: not the flattened tree's own (its block handles it),
// whose properties `treeProps` gives when asked.
template <typename TreeProps>
TapRecognizerPtr inlineRecognizer(const InheritedProperties& props, TreeProps&& treeProps) {
  auto* r = props.get<InheritedTapRecognizer>();
  if (!r || !r->recognizer) return nullptr;
  const PropertiesPtr& own = treeProps();
  auto* o = own->get<InheritedTapRecognizer>();
  if (o && o->recognizer == r->recognizer) return nullptr;
  return r->recognizer;
}

// The properties of a run's spans in one build, through the results of their resolvers'
// parents: a run's spans hang under a few parents (a listing's tokens and the white space
// between them under their block), which then resolve once instead of walking up to the top
// at every span. Only for one context at one moment, as the results themselves.
class ParentResults {
 public:
  ParentResults() = default;
  ParentResults(const ParentResults&) = delete;
  ParentResults& operator=(const ParentResults&) = delete;
  ~ParentResults() {
    for (std::size_t i = 0; i < count_; ++i) slots_[i].entry.~Entry();
  }

  PropertiesPtr resolve(InheritanceResolvers& r, ui::BuildContext& context) {
    const ResolversPtr& parent = r.parent();
    if (!parent) return r.resolve(context);
    return r.resolveOn(of(*parent, context), context);
  }
  // The result of `r` itself, kept like a parent's: a run's first resolvers are its spans'
  // parent or the flattened tree's own, mostly.
  const PropertiesPtr& of(InheritanceResolvers& r, ui::BuildContext& context) {
    for (std::size_t i = 0; i < count_; ++i) {
      if (slots_[i].entry.resolvers == &r) return slots_[i].entry.props;
    }
    return keep(r, r.resolve(context));
  }
  // `r` resolved to `props` in this context.
  const PropertiesPtr& keep(const InheritanceResolvers& r, PropertiesPtr props) {
    if (count_ < slots_.size()) {
      Entry* e = new (&slots_[count_++].entry) Entry{&r, std::move(props)};
      return e->props;
    }
    // Beyond the few kept, the oldest goes: a run's parents mostly come in stretches.
    Entry& e = slots_[next_++ % slots_.size()].entry;
    e = Entry{&r, std::move(props)};
    return e.props;
  }

 private:
  struct Entry {
    const InheritanceResolvers* resolvers;
    PropertiesPtr props;
  };
  // Made as they are kept: most runs keep one or two of them.
  union Slot {
    Slot() {}
    ~Slot() {}
    Entry entry;
  };
  std::array<Slot, 8> slots_;
  std::size_t count_ = 0, next_ = 0;
};

CssWhitespace whitespaceOf(const InheritedProperties& props) {
  auto* w = props.get<CssWhitespace>();
  return w ? *w : CssWhitespace::kNormal;
}

}  // namespace

const InheritanceResolvers* styleOwner(const InheritanceResolvers* r) {
  while (r && !r->hasChanges() && r->parent()) r = r->parent().get();
  return r;
}

// The placeholder of a completed run: its content in place (no closure around it), built into
// rich text when its view is wanted.
class Flattener::TextRun final : public WidgetPlaceholder {
 public:
  TextRun(PlaceholderLabel label, RunContent content, InheritanceResolvers& firstResolvers,
          CoreBuildTree& tree)
      : WidgetPlaceholder(nullptr, std::move(label)),
        content_(std::move(content)),
        firstResolvers_(&firstResolvers),
        tree_(&tree) {}

  bool isEmpty() const override { return false; }
  ui::WidgetPtr buildNow(ui::BuildContext& context) const override {
    ui::WidgetPtr view = buildText(context);
    if (!view) view = widget0();
    if (auto* p = placeholderCast(view.get())) view = p->buildNow(context);
    return applyBuilders(context, std::move(view));
  }

 private:
  ui::WidgetPtr buildText(ui::BuildContext& context) const;

  RunContent content_;
  // A tree's own, which lives as long as the run's pieces do (as the tree itself): no count
  // kept in every run.
  InheritanceResolvers* firstResolvers_;
  // The factory is the tree's: one pointer less in every run.
  CoreBuildTree* tree_;
};

ui::WidgetPtr Flattener::TextRun::buildText(ui::BuildContext& context) const {
  CoreBuildTree* tree = tree_;
  WidgetFactory* factory = &tree->factory();
  ParentResults results;
  PropertiesPtr props = results.resolve(*firstResolvers_, context);
  results.keep(*firstResolvers_, props);
  auto treeProps = [&]() -> const PropertiesPtr& {
    return results.of(*tree->inheritanceResolvers(), context);
  };
  // The spans are built last first, so that the last one with text knows it is last (its
  // trailing white space goes), and turned round once: linear in a run of many spans.
  const std::span<const Span> spans = content_.spans();
  std::vector<ui::InlineSpanPtr> children;
  children.reserve(spans.size());
  // The run's text spans made in one block: a listing's run has one per token.
  std::size_t textSpans = 0;
  for (const Span& s : spans) textSpans += s.from != s.to ? 1 : 0;
  std::shared_ptr<ui::TextSpan[]> block;
  if (textSpans > 0) block = std::make_shared<ui::TextSpan[]>(textSpans);
  std::size_t used = 0;
  bool gotLast = false;
  // The run's widget spans are all this flattener's, of the exact type: known without a search.
  bool widgetSpans = false;
  for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
    ui::InlineSpanPtr span;
    if (it->from == it->to) {
      span = content_.widgets()[it->from](context, !gotLast);
      widgetSpans = true;
    } else {
      PropertiesPtr own = results.resolve(*it->resolvers, context);
      std::string text =
          makeText(content_.pieces(it->from, it->to), whitespaceOf(*own), false, !gotLast);
      if (!text.empty()) {
        ui::TextSpan& t = block[used++];
        factory->fillTextSpan(t, inlineRecognizer(*own, treeProps), factory->sharedTextStyle(*own),
                              std::move(text), {});
        span = ui::InlineSpanPtr(block, &t);
      }
    }
    if (span) {
      children.push_back(std::move(span));
      gotLast = true;
    }
  }
  std::reverse(children.begin(), children.end());
  CssWhitespace mode = whitespaceOf(*props);
  const std::span<const Piece> first = content_.pieces(0, content_.headEnd);
  std::string head = makeText(first, mode, true, !gotLast);
  ui::InlineSpanPtr span;
  bool onlyWidget = false;  // the span is a widget span
  if (head.empty() && children.size() == 1) {
    span = std::move(children.front());
    onlyWidget = widgetSpans;
  } else if (!head.empty() || !children.empty()) {
    // Not from the block: it holds the block's spans. Its style is mostly one of theirs.
    auto root = std::make_shared<ui::TextSpan>();
    factory->fillTextSpan(*root, inlineRecognizer(*props, treeProps),
                          factory->sharedTextStyle(*props), std::move(head), std::move(children));
    span = std::move(root);
  } else if (first.size() == 1 && !first.front().isWhitespace && first.front().text() == "\n") {
    CssLength em(1, CssLengthUnit::kEm);
    auto gap = HeightPlaceholder::make(em, content_.owned->breakResolvers, *factory,
                                       tree->tagName() + "--" + em.toString());
    span = std::make_shared<ui::WidgetSpan>(gap, ui::PlaceholderAlignment::kBaseline,
                                            ui::TextBaseline::kAlphabetic);
    onlyWidget = widgetSpans = true;
  } else {
    return widget0();
  }
  if (onlyWidget) {
    auto* align = props->get<ui::TextAlign>();
    if (!align || *align == ui::TextAlign::kStart) {
      return static_cast<const ui::WidgetSpan&>(*span).child;
    }
  }
  return factory->buildText(*tree, *props, std::move(span), widgetSpans);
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

  // Taken only now: the inline steps may build other trees, and so flatten them.
  FlattenBuffers* shared = tree.flattenBuffers();
  if (shared) {
    bits_ = std::move(shared->bits);
    pieces_ = std::move(shared->pieces);
    spans_ = std::move(shared->spans);
    widgets_ = std::move(shared->widgets);
    written_ = std::move(shared->written);
    piecesInArena_ = !shared->documentBuilt;
  }
  tree.bitsInto(bits_);
  const std::size_t n = bits_.size();
  openRun(tree.inheritanceResolvers());
  for (index_ = 0; index_ < n; ++index_) loop(*bits_[index_]);
  completeRun();
  output_ = takeTrimmed(written_, true);
  bits_.clear();
  // The root's build is the document's last; a long listing's buffers are not kept for the
  // rare rebuild either.
  if (shared && !tree.parentTree()) shared->documentBuilt = true;
  if (shared && tree.parentTree() && bits_.capacity() <= kKeptCapacity &&
      pieces_.capacity() <= kKeptCapacity && spans_.capacity() <= kKeptCapacity &&
      widgets_.capacity() <= kKeptCapacity && written_.capacity() <= kKeptCapacity) {
    shared->bits = std::move(bits_);
    shared->pieces = std::move(pieces_);
    shared->spans = std::move(spans_);
    shared->widgets = std::move(widgets_);
    shared->written = std::move(written_);
  }
}

BuildBit* Flattener::nextNonWhitespace() {
  const std::size_t n = bits_.size();
  if (solid_ <= index_) {
    solid_ = index_ + 1;
    while (solid_ < n && bits_[solid_]->isWhitespace()) ++solid_;
  }
  if (solid_ < n) return bits_[solid_];
  if (!beyond_) {
    BuildBit* b = bits_.empty() ? nullptr : CoreBuildTree::next(*bits_.back());
    while (b && b->isWhitespace()) b = CoreBuildTree::next(*b);
    beyond_ = b;
  }
  return *beyond_;
}

void Flattener::openRun(const ResolversPtr& resolvers) {
  run_.emplace(Run{resolvers});
  spanStart_ = 0;
  resolvers_ = resolvers;
}

const ResolversPtr* Flattener::effectiveResolvers(const BuildBit& bit) {
  CoreBuildTree* parent = bit.parent();
  if (!bit.isWhitespace()) return &parent->inheritanceResolvers();
  const auto& siblings = parent->children();
  if (!siblings.empty() && siblings.front() == &bit) return nullptr;
  if (siblings.empty() || siblings.back() != &bit) return &parent->inheritanceResolvers();
  BuildBit* n = nextNonWhitespace();
  if (!n) return &parent->inheritanceResolvers();
  CoreBuildTree* ancestor = parent->parentTree();
  const BuildBit* child = parent;
  while (ancestor && !ancestor->children().empty() && ancestor->children().back() == child) {
    child = ancestor;
    ancestor = ancestor->parentTree();
  }
  if (ancestor && ancestor == n->parent()) return &n->parent()->inheritanceResolvers();
  return nullptr;
}

void Flattener::loop(BuildBit& bit) {
  bit_ = &bit;
  // The tree's own pointer, not a copy: most bits keep the resolvers of the bit before.
  const ResolversPtr* found = effectiveResolvers(bit);
  const ResolversPtr& r = found && *found ? *found : resolvers_;
  if (!run_) openRun(r);
  if (styleOwner(r.get()) != styleOwner(resolvers_.get())) saveSpan();
  if (resolvers_ != r) resolvers_ = r;
  bit.flatten(*this);
  if (auto s = bit.swallowWhitespace()) swallow_ = *s;
}

void Flattener::addPiece(std::string_view text, bool isWhitespace, bool swallowed) {
  if (!run_) openRun(resolvers_);
  // Each bit writes a piece at most, so the bits left bound the pieces of every run still to
  // come: one growth at most for the tree's runs.
  if (pieces_.size() == pieces_.capacity()) {
    pieces_.reserve(pieces_.size() + bits_.size() - std::min(index_, bits_.size()) + 1);
  }
  pieces_.push_back({text, isWhitespace, swallowed});
}

void Flattener::write(std::string_view text) {
  addPiece(text, false, false);
}

void Flattener::writeWhitespace(std::string_view whitespace) {
  bool swallowed = swallow_;
  if (!swallowed && bit_) {
    BuildBit* n = nextNonWhitespace();
    if (n && n->isInline() == std::optional<bool>(false)) swallowed = true;
  }
  addPiece(whitespace, true, swallowed);
}

void Flattener::saveSpan() {
  if (!run_) return;
  if (run_->inHead) {
    run_->headEnd = pieces_.size();
    run_->inHead = false;
  } else if (pieces_.size() > spanStart_) {
    // Bounded like the pieces: one growth for the tree's runs.
    if (spans_.size() == spans_.capacity()) {
      spans_.reserve(std::max(spans_.size() * 2, spans_.size() + pieces_.capacity() - spanStart_));
    }
    spans_.push_back({resolvers_.get(), std::uint32_t(spanStart_), std::uint32_t(pieces_.size())});
  }
  spanStart_ = pieces_.size();
}

void Flattener::inlineWidget(ui::PlaceholderAlignment alignment, ui::TextBaseline baseline,
                             PlaceholderPtr placeholder) {
  saveSpan();
  CoreBuildTree* parent = bit_ ? bit_->parent() : &tree_;
  if (placeholder->debugLabel.empty()) {
    placeholder->debugLabel = PlaceholderLabel::of(parent->element(), "--Flattener.inlineWidget");
  }
  ResolversPtr resolvers = resolvers_;
  WidgetFactory* factory = &factory_;
  CoreBuildTree* tree = &tree_;
  // A wrapped copy, so that the same placeholder used elsewhere keeps its own builders.
  auto wrapped = WidgetPlaceholder::make(
      placeholder, placeholder->debugLabel,
      [resolvers, factory, tree](ui::BuildContext& context, ui::WidgetPtr view) {
        PropertiesPtr props = resolvers->resolve(context);
        PropertiesPtr own;
        auto treeProps = [&]() -> const PropertiesPtr& {
          return own = tree->inheritanceResolvers()->resolve(context);
        };
        if (auto r = inlineRecognizer(*props, treeProps)) {
          return factory->buildGestureDetector(view, r);
        }
        return view;
      });
  if (!run_) openRun(resolvers_);
  spans_.push_back({nullptr, std::uint32_t(widgets_.size()), std::uint32_t(widgets_.size())});
  widgets_.push_back([wrapped, alignment, baseline](ui::BuildContext&, bool) {
    return std::make_shared<ui::WidgetSpan>(wrapped, alignment, baseline);
  });
}

void Flattener::widget(PlaceholderPtr placeholder) {
  completeRun();
  CoreBuildTree* parent = bit_ ? bit_->parent() : &tree_;
  if (placeholder->debugLabel.empty()) {
    placeholder->debugLabel = PlaceholderLabel::of(parent->element(), "--Flattener.widget");
  }
  if (const auto& log = factory_.loggerFlattener(); log.is_loggable(ui::LogLevel::kFinest)) {
    log.finest("Added " + placeholder->toString() + " widget");
  }
  written_.push_back(std::move(placeholder));
}

void Flattener::completeRun() {
  saveSpan();
  if (!run_) return;
  Run run = std::move(*run_);
  run_.reset();
  if (spans_.empty() && run.headEnd == 0) {
    pieces_.clear();
    widgets_.clear();
    return;
  }
  // The tree's last run: nothing is written after it.
  const bool last = index_ >= bits_.size();
  RunContent content;
  auto owned = [&]() -> RunContent::Owned& {
    if (!content.owned) content.owned = std::make_unique<RunContent::Owned>();
    return *content.owned;
  };
  // The run's pieces or spans, to size: taken whole, copied into the tree's arena while the
  // document is built, else copied into the run's own vector.
  auto place = [&]<typename T>(std::vector<T>& from, std::vector<T> RunContent::Owned::*own,
                               const T*& to) {
    if (from.empty()) return;
    if (takeWhole(from, last)) {
      to = ((owned().*own) = std::move(from)).data();
    } else if (piecesInArena_) {
      static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
      void* at = tree_.arena().allocate(sizeof(T) * from.size(), alignof(T));
      std::memcpy(at, from.data(), sizeof(T) * from.size());
      to = static_cast<const T*>(at);
    } else {
      to = ((owned().*own) = from).data();
    }
    from.clear();
  };
  if (run.headEnd == 1 && !pieces_.front().isWhitespace && pieces_.front().text() == "\n") {
    owned().breakResolvers = run.firstResolvers;
  }
  place(pieces_, &RunContent::Owned::pieces, content.pieceData);
  content.headEnd = std::uint32_t(run.headEnd);
  content.spanCount = std::uint32_t(spans_.size());
  place(spans_, &RunContent::Owned::spans, content.spanData);
  if (!widgets_.empty()) owned().widgets = takeTrimmed(widgets_, last);
  PlaceholderLabel label = PlaceholderLabel::of(tree_.element(), "--text");
  if (const auto& log = factory_.loggerFlattener(); log.is_loggable(ui::LogLevel::kFinest)) {
    log.finest("Added " + label.str() + " widget");
  }
  written_.push_back(
      std::make_shared<TextRun>(std::move(label), std::move(content), *run.firstResolvers, tree_));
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
  if (to - from == 1 && !pieces[from].isWhitespace && mode != CssWhitespace::kNowrap) {
    // A lone word (a listing's token): its text as it is, without sizing it first.
    std::string_view word = pieces[from].text();
    if (mode != CssWhitespace::kPre && last && !word.empty() && word.back() == '\n') {
      word.remove_suffix(1);
    }
    return std::string(word);
  }
  std::string out;
  // Sized first: a paragraph's text is one allocation, not a growth per word.
  std::size_t size = 0;
  for (std::size_t i = from; i < to; ++i) {
    const Piece& p = pieces[i];
    if (p.isWhitespace) {
      if (mode == CssWhitespace::kNormal) {
        size += p.swallowed ? 0 : 1;
      } else if (mode == CssWhitespace::kNowrap) {
        size += 2;
      } else {
        size += p.text().size();
      }
    } else {
      size += p.text().size();
      if (mode == CssWhitespace::kNowrap) {
        size += std::size_t(std::count(p.text().begin(), p.text().end(), ' '));
      }
    }
  }
  out.reserve(size);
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
