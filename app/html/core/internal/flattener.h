// Turns the content of one build tree (its bits at any depth) into the ordered list of
// placeholders the tree stacks: consecutive inline content becomes one text placeholder with
// one span per stretch of equal styling; each block bit becomes a placeholder of its own.
// On the way HTML white space collapses and white space next to blocks is dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "html/core/data/inherited_properties.h"
#include "html/core/data/inherited_properties/css_whitespace.h"
#include "html/core/widgets/widget_placeholder.h"
#include "ui/painting/inline_span.h"

namespace velmora::html {

class CoreBuildTree;
class BuildBit;
class WidgetFactory;

class Flattener {
 public:
  // A stretch of text or white space; the text is the writer's (the build tree's bits, which
  // live as long as the spans built from them), not a copy. Packed: a listing has millions.
  class Piece {
   public:
    Piece(std::string_view text, bool isWhitespace, bool swallowed)
        : isWhitespace(isWhitespace),
          swallowed(swallowed),
          data_(text.data()),
          size_(std::uint32_t(text.size())) {}
    std::string_view text() const { return {data_, size_}; }
    bool isWhitespace = false;
    bool swallowed = false;

   private:
    const char* data_;
    std::uint32_t size_;  // a bit's text is far below 4 GiB: the input is read whole first
  };
  using SpanBuilder = std::function<ui::InlineSpanPtr(ui::BuildContext&, bool isLast)>;
  // One span of a run: a range of its pieces with their resolvers, or, when the range is empty,
  // the inline widget whose builder `from` indexes. A listing has a span per token, so this
  // stays small: no closure, no vector of its own. The resolvers are a tree's own, which lives
  // as long as the run's pieces do.
  struct Span {
    InheritanceResolvers* resolvers = nullptr;
    std::uint32_t from = 0, to = 0;
  };

  Flattener(WidgetFactory& factory, CoreBuildTree& tree);
  Flattener(const Flattener&) = delete;
  Flattener& operator=(const Flattener&) = delete;
  const std::vector<PlaceholderPtr>& output() const& { return output_; }
  // From a flattener made for its output alone: the views without a copy.
  std::vector<PlaceholderPtr> output() && { return std::move(output_); }

  // Called by the bits' flatten steps; the text must outlive the flattened views.
  void write(std::string_view text);
  void writeWhitespace(std::string_view whitespace);
  void widget(PlaceholderPtr placeholder);
  void inlineWidget(ui::PlaceholderAlignment alignment, ui::TextBaseline baseline,
                    PlaceholderPtr placeholder);

  // The text of pieces for a white-space mode.
  static std::string makeText(std::span<const Piece> pieces, CssWhitespace mode, bool first,
                              bool last);

 private:
  // What a run is built from once its views are wanted; the placeholder of the run holds it.
  struct RunContent {
    // What only some runs have, kept apart: a page has a run per paragraph.
    struct Owned {
      std::vector<Piece> pieces;
      std::vector<Span> spans;
      std::vector<SpanBuilder> widgets;  // empty without inline widgets (most runs)
      // A lone line break's resolvers, for the gap it becomes: the gap is a view of its own.
      ResolversPtr breakResolvers;
    };
    // The pieces from `from` up to `to`: each of a run's pieces lies in its head or in one of its
    // text spans, so the spans bound them and no count of its own is kept.
    std::span<const Piece> pieces(std::uint32_t from, std::uint32_t to) const {
      return {pieceData + from, to - from};
    }
    std::span<const Span> spans() const { return {spanData, spanCount}; }
    const std::vector<SpanBuilder>& widgets() const { return owned->widgets; }
    // The run's head first (up to `headEnd`), then its spans'. While the document is built, the
    // pieces and the spans are in the tree's arena, which the run's views need anyway (for the
    // tree and the texts), so a run costs no allocation for them; a later rebuild's are its
    // own, as the arena never shrinks. The counts fit the spans' 32-bit piece indices.
    const Piece* pieceData = nullptr;
    const Span* spanData = nullptr;
    std::uint32_t headEnd = 0, spanCount = 0;
    std::unique_ptr<Owned> owned;  // none for most runs
  };
  class TextRun;
  // The run being written: its pieces, spans and widgets go to the flattener's own vectors,
  // which every run of the tree reuses, and are copied out to size when it completes.
  struct Run {
    ResolversPtr firstResolvers;
    std::size_t headEnd = 0;
    bool inHead = true;  // the pieces written go to the run's head
  };
  void openRun(const ResolversPtr& resolvers);
  void loop(BuildBit& bit);
  void saveSpan();
  void completeRun();
  void addPiece(std::string_view text, bool isWhitespace, bool swallowed);
  // Null: the resolvers of the bit before.
  const ResolversPtr* effectiveResolvers(const BuildBit& bit);
  // The first bit after the current one in document order that is not white space, or null.
  BuildBit* nextNonWhitespace();

  WidgetFactory& factory_;
  CoreBuildTree& tree_;
  // The placeholders as written (in the reused vector), and copied to size once all are.
  std::vector<PlaceholderPtr> written_, output_;
  std::optional<Run> run_;
  std::vector<Piece> pieces_;
  std::vector<Span> spans_;
  std::vector<SpanBuilder> widgets_;
  std::size_t spanStart_ = 0;  // first piece of the span being written
  ResolversPtr resolvers_;
  const BuildBit* bit_ = nullptr;
  bool swallow_ = false;
  // The tree's bits in document order.
  std::vector<BuildBit*> bits_;
  bool piecesInArena_ = false;
  std::size_t index_ = 0;
  // The last bit found by nextNonWhitespace (the count when none is left in the tree): it still
  // answers for every later bit before it, so a stretch of white space bits is searched once.
  std::size_t solid_ = 0;
  // The first such bit after the tree, found once when first needed.
  std::optional<BuildBit*> beyond_;
};

// The vectors a flattening fills and empties while it runs. A document's builds take turns with
// one set, kept by its root tree: every block of a page is flattened on its own, and vectors of
// their own would be a handful of allocations per block.
struct FlattenBuffers {
  std::vector<BuildBit*> bits;
  std::vector<Flattener::Piece> pieces;
  std::vector<Flattener::Span> spans;
  std::vector<Flattener::SpanBuilder> widgets;
  std::vector<PlaceholderPtr> written;
  bool documentBuilt = false;  // the root has been flattened: the document's build is over
};

// The style owner of resolvers: themselves when they have changes, else the nearest ancestor
// with changes (or the topmost).
const InheritanceResolvers* styleOwner(const InheritanceResolvers* r);

}  // namespace velmora::html
