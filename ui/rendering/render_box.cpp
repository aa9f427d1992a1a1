/*
 * Implements the base box protocol: tree links, layout marking and scheduling, cached
 * measurements, baselines, and the hit-test and paint helpers. adopt_child and drop_child keep
 * each child's parent, owner, depth and parent data in step. mark_needs_layout clears this box's
 * caches and walks up to a relayout boundary, which it queues with the owner. The owner later
 * calls layout_from_owner, which reruns layout with the stored constraints. Dry, measured and
 * intrinsic results go into a lazily made Extras store, and baselines go into two slots on the
 * box; all of these last until the next mark_needs_layout.
 */
#include "ui/rendering/render_box.h"

#include <cmath>
#include <typeinfo>

#include "ui/foundation/ui_error.h"
#include "ui/rendering/hit_test.h"
#include "ui/rendering/painting_context.h"
#include "ui/rendering/pipeline_owner.h"

namespace velmora::ui {

RenderBox::~RenderBox() {
  if (owner_) owner_->forget(this);
  reset_parent_data();
}

void RenderBox::reset_parent_data() {
  ParentData* pd = parent_data();
  if (!pd) return;
  // In-place data was built with placement new in the raw byte store, so only its destructor may
  // run there. Heap data came from new and is deleted. Clearing the flags afterwards makes
  // parent_data() return null.
  if (parent_data_in_place_) {
    pd->~ParentData();
  } else {
    delete pd;
  }
  has_parent_data_ = false;
  parent_data_in_place_ = false;
  parent_data_is_box_ = false;
}

Offset RenderBox::offset() const {
  // The flag set by emplace_parent_data lets BoxParentData skip the dynamic_cast. Other data, or
  // none at all, yields a zero offset.
  if (parent_data_is_box_) return static_cast<const BoxParentData*>(parent_data())->offset;
  auto* pd = dynamic_cast<const BoxParentData*>(parent_data());
  return pd ? pd->offset : Offset{};
}

std::string RenderBox::debug_name() const {
  return typeid(*this).name();
}

void RenderBox::insert_child(std::unique_ptr<RenderBox>, RenderBox*) {
  // The base box is a leaf: every child edit throws, naming the box's dynamic type.
  throw UiError(debug_name() + " takes no children");
}
std::unique_ptr<RenderBox> RenderBox::remove_child(RenderBox*) {
  throw UiError(debug_name() + " has no children to remove");
}
void RenderBox::move_child(RenderBox*, RenderBox*) {
  throw UiError(debug_name() + " cannot move children");
}

void RenderBox::setup_parent_data(RenderBox& child) const {
  // Only absent or non-box data is replaced, so data that is already a BoxParentData (or derives
  // from it) keeps its offset.
  if (!child.parent_data_is_box_ && !dynamic_cast<BoxParentData*>(child.parent_data()))
    emplace_parent_data<BoxParentData>(child);
}

void RenderBox::redepth_child(RenderBox& child) {
  // Depths only ever grow here. The recursion passes the child as the new parent, so each level
  // ends one deeper than the level above. For example, a parent at depth 3 moves a depth-0 child
  // to 4, and that child's children at depth 4 or less move to 5.
  if (child.depth_ <= depth_) {
    child.depth_ = depth_ + 1;
    child.visit_children([&child](RenderBox& c) { child.redepth_child(c); });
  }
}

void RenderBox::adopt_child(RenderBox& child) {
  setup_parent_data(child);
  // parent_ must be set before attach, because attach schedules the box itself only when it has no
  // parent or is a boundary.
  child.parent_ = this;
  if (owner_) child.attach(owner_);
  redepth_child(child);
  mark_needs_layout();
}

void RenderBox::drop_child(RenderBox& child) {
  // The child keeps its depth. Its parent data is destroyed, so a later parent builds fresh data
  // through setup_parent_data.
  child.reset_parent_data();
  child.parent_ = nullptr;
  if (child.owner_) child.detach();
  mark_needs_layout();
}

void RenderBox::attach(PipelineOwner* owner) {
  owner_ = owner;
  // Only a layout root (a boundary or a parentless box) that still needs layout and already has
  // constraints is queued, since layout_from_owner reuses those stored constraints.
  if (needs_layout_ && (is_relayout_boundary_ || !parent_) && has_constraints_)
    owner_->schedule_layout(this);
  visit_children([owner](RenderBox& c) { c.attach(owner); });
}

void RenderBox::detach() {
  // Children are detached before this box forgets its owner.
  visit_children([](RenderBox& c) { c.detach(); });
  if (owner_) owner_->forget(this);
  owner_ = nullptr;
}

void RenderBox::clear_caches() {
  if (extras_) extras_->clear();
  baseline_state_[0] = baseline_state_[1] = BaselineCache::kUnknown;
}

bool RenderBox::has_caches() const {
  // A set baseline slot counts as a cache even when it holds kNone, because a parent may have read
  // that absence.
  if (baseline_state_[0] != BaselineCache::kUnknown) return true;
  if (baseline_state_[1] != BaselineCache::kUnknown) return true;
  return extras_ && extras_->count > 0;
}

RenderBox::Extras& RenderBox::extras() const {
  // extras() is const but builds the store on first use; extras_ is mutable for this.
  if (!extras_) extras_ = std::make_unique<Extras>();
  return *extras_;
}

const Size* RenderBox::Extras::find_size(Measurement::Kind kind, const BoxConstraints& c) const {
  // The four intrinsic kinds come before kDry. Their key carries only the argument, in min_width,
  // so only that field is compared. Dry and measured entries need fully equal constraints.
  const bool intrinsic = kind < Measurement::kDry;
  auto matches = [&](const BoxConstraints& m) {
    return intrinsic ? m.min_width == c.min_width : m == c;
  };
  for (std::size_t i = 0; i < count; ++i) {
    // Index i addresses first[i] below kInPlace, and rest->more[i - kInPlace] above it. With count
    // 4, for example, entries 2 and 3 are more[0] and more[1].
    if (i < kInPlace) {
      if (first_kind[i] == kind && matches(first[i].constraints)) return &first[i].size;
    } else {
      const Measurement& m = rest->more[i - kInPlace];
      if (m.kind == kind && matches(m.constraints)) return &m.size;
    }
  }
  return nullptr;
}

void RenderBox::Extras::add(const Measurement& m) {
  // A box measured under ever new constraints (a window being resized) keeps only its recent
  // measurements: all are dropped when there are too many, and the next asks refill them.
  constexpr std::size_t kKept = 32;
  // At 32 entries, clear resets count to 0 and empties the vector, so the next entry lands in
  // first[0] and the index mapping stays valid.
  if (count >= kKept) clear();
  if (count < kInPlace) {
    first[count] = {m.constraints, m.size};
    first_kind[count] = m.kind;
  } else {
    overflow().more.push_back(m);
  }
  ++count;
}

void RenderBox::mark_needs_layout() {
  // The flag is read before clearing, because the decision below depends on whether anyone could
  // have read the old caches.
  bool had_caches = has_caches();
  clear_caches();
  // A box marked from inside its own layout (a descendant changed by it) lays that child out
  // again before it finishes: the boxes above it have nothing new to measure.
  if (in_layout_) {
    needs_layout_ = true;
    return;
  }
  // A box already marked, with nothing cached since then, has already told its parent or been
  // queued, so repeating the walk would do nothing.
  if (needs_layout_ && !had_caches) return;
  needs_layout_ = true;
  // A boundary normally stops the walk. If it had caches, though, its parent may have used them
  // while measuring, so the parent is marked as well.
  if (parent_ && (!is_relayout_boundary_ || had_caches)) {
    // A parent that read our cached measurements must measure again too.
    parent_->mark_needs_layout();
  }
  if ((is_relayout_boundary_ || !parent_) && owner_) {
    owner_->schedule_layout(this);
    owner_->request_visual_update();
  }
}

void RenderBox::mark_needs_paint() {
  // The whole tree is painted each frame; a paint request only needs to ask for one.
  if (owner_) owner_->request_visual_update();
}

void RenderBox::layout(const BoxConstraints& c, bool parent_uses_size) {
  if (!(c.min_width <= c.max_width && c.min_height <= c.max_height) || c.min_width < 0 ||
      c.min_height < 0 || std::isnan(c.max_width) || std::isnan(c.max_height)) {
    throw UiError(debug_name() + " was given invalid constraints " + c.to_string());
  }
  // The boundary flag is refreshed on every call, even one that returns early. Tight constraints
  // make a boundary even when the parent uses the size, since the size cannot change.
  is_relayout_boundary_ = !parent_uses_size || sized_by_parent() || c.is_tight() || !parent_;
  if (!needs_layout_ && has_constraints_ && c == constraints_) return;
  constraints_ = c;
  has_constraints_ = true;
  // This check comes after the constraints are stored, so a re-entrant call still throws rather
  // than running layout twice.
  if (in_layout_) throw UiError(debug_name() + " was laid out during its own layout");
  in_layout_ = true;
  // The guard clears in_layout_ even when perform_layout or the size check throws.
  struct Reset {
    RenderBox& box;
    ~Reset() { box.in_layout_ = false; }
  } reset{*this};
  // A box sized by its parent has its size set before perform_layout, so perform_layout may read
  // size().
  if (sized_by_parent()) set_size(compute_dry_layout(c));
  perform_layout();
  if (!size_.is_finite()) {
    throw UiError(debug_name() + " has an infinite size " + size_.to_string() + " under " +
                  c.to_string());
  }
  needs_layout_ = false;
}

void RenderBox::layout_from_owner() {
  if (!needs_layout_ || !has_constraints_) return;
  // Passing !boundary as parent_uses_size makes layout compute the same boundary flag again.
  bool boundary = is_relayout_boundary_;
  needs_layout_ = true;
  layout(constraints_, !boundary);
}

void RenderBox::perform_layout() {
  // A box sized by its parent already has its size from compute_dry_layout.
  if (!sized_by_parent()) set_size(constraints_.smallest());
}

Size RenderBox::get_measured_layout(const BoxConstraints& c) {
  if (extras_) {
    if (const Size* s = extras_->find_size(Measurement::kMeasured, c)) return *s;
  }
  // A miss runs a real layout with parent_uses_size true, which changes this box's size and
  // constraints. layout does not mark the box dirty, so the entry added next survives.
  layout(c, true);
  extras().add({c, size_, Measurement::kMeasured});
  return size_;
}

Size RenderBox::get_dry_layout(const BoxConstraints& c) {
  if (extras_) {
    if (const Size* s = extras_->find_size(Measurement::kDry, c)) return *s;
  }
  Size s = compute_dry_layout(c);
  extras().add({c, s, Measurement::kDry});
  return s;
}

double RenderBox::intrinsic(Measurement::Kind kind, double arg) {
  // The argument goes into min_width and the result into width, matching find_size's intrinsic
  // comparison.
  const BoxConstraints key{arg, 0, 0, 0};
  if (extras_) {
    if (const Size* s = extras_->find_size(kind, key)) return s->width;
  }
  double v = 0;
  switch (kind) {
    case Measurement::kMinWidth:
      v = compute_min_intrinsic_width(arg);
      break;
    case Measurement::kMaxWidth:
      v = compute_max_intrinsic_width(arg);
      break;
    case Measurement::kMinHeight:
      v = compute_min_intrinsic_height(arg);
      break;
    // The four public getters pass only intrinsic kinds, so this branch serves kMaxHeight.
    default:
      v = compute_max_intrinsic_height(arg);
      break;
  }
  extras().add({key, Size{v, 0}, kind});
  return v;
}

double RenderBox::get_min_intrinsic_width(double height) {
  return intrinsic(Measurement::kMinWidth, height);
}
double RenderBox::get_max_intrinsic_width(double height) {
  return intrinsic(Measurement::kMaxWidth, height);
}
double RenderBox::get_min_intrinsic_height(double width) {
  return intrinsic(Measurement::kMinHeight, width);
}
double RenderBox::get_max_intrinsic_height(double width) {
  return intrinsic(Measurement::kMaxHeight, width);
}

std::optional<double> RenderBox::get_distance_to_actual_baseline(TextBaseline b) {
  // Slot 0 holds the alphabetic baseline and slot 1 the other. The kNone state caches the absence
  // of a baseline as well as a value.
  const int i = b == TextBaseline::kAlphabetic ? 0 : 1;
  if (baseline_state_[i] == BaselineCache::kKnown) return baselines_[i];
  if (baseline_state_[i] == BaselineCache::kNone) return std::nullopt;
  auto v = compute_distance_to_actual_baseline(b);
  baseline_state_[i] = v ? BaselineCache::kKnown : BaselineCache::kNone;
  if (v) baselines_[i] = *v;
  return v;
}

std::optional<double> RenderBox::get_distance_to_baseline(TextBaseline b, bool only_real) {
  auto v = get_distance_to_actual_baseline(b);
  // Unless only_real is set, a box without a baseline reports its bottom edge.
  if (!v && !only_real) return size_.height;
  return v;
}

std::optional<double> RenderBox::first_child_baseline(TextBaseline b) const {
  std::optional<double> result;
  bool done = false;
  visit_children([&](RenderBox& c) {
    // visit_children cannot stop early, so the flag skips every child after the first that has a
    // baseline. Adding dy converts the child's baseline to this box's coordinates.
    if (done) return;
    if (auto d = c.get_distance_to_actual_baseline(b)) {
      result = *d + c.offset().dy;
      done = true;
    }
  });
  return result;
}

std::optional<double> RenderBox::highest_child_baseline(TextBaseline b) const {
  std::optional<double> result;
  visit_children([&](RenderBox& c) {
    if (auto d = c.get_distance_to_actual_baseline(b)) {
      double v = *d + c.offset().dy;
      // The smallest value is the baseline nearest the top.
      result = result ? std::min(*result, v) : v;
    }
  });
  return result;
}

bool RenderBox::hit_test(HitTestResult& result, Offset position) {
  if (!size_.contains(position)) return false;
  // Children are tested first. The box adds itself whenever it or any child is hit.
  if (hit_test_children(result, position) || hit_test_self(position)) {
    result.add(this, position);
    return true;
  }
  return false;
}

bool RenderBox::hit_test_children_in_reverse(HitTestResult& result, Offset position) const {
  std::vector<RenderBox*> kids;
  visit_children([&kids](RenderBox& c) { kids.push_back(&c); });
  // Children are tried from last to first, so the one painted last gets the first chance. The loop
  // stops at the first hit.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    RenderBox* c = *it;
    if (result.add_with_paint_offset(
            c->offset(), position, [c](HitTestResult& r, Offset p) { return c->hit_test(r, p); })) {
      return true;
    }
  }
  return false;
}

void RenderBox::paint_children(PaintingContext& context, Offset offset) const {
  visit_children([&](RenderBox& c) {
    const Offset at = offset + c.offset();
    // Children that the context reports as not showable are skipped, along with their whole
    // subtree.
    if (context.may_show(Rect::from_offset_size(at, c.size()))) context.paint_child(c, at);
  });
}

void RenderBox::apply_paint_transform(const RenderBox& child, Matrix& m) const {
  Offset o = child.offset();
  // The child's translation is multiplied on the right, so transforms collected from the root
  // downwards compose outermost first.
  m = m * Matrix::translation(o.dx, o.dy);
}

Offset RenderBox::local_to_global(Offset local, const RenderBox* ancestor) const {
  std::vector<const RenderBox*> chain;
  // When ancestor is null or not on the path, the chain reaches the root.
  for (const RenderBox* b = this; b && b != ancestor; b = b->parent_) chain.push_back(b);
  Matrix m;
  // The walk runs from the outermost box inwards. For example, a box at offset (10,5) inside a
  // parent at (3,4) gives m = T(3,4)·T(10,5), so local (1,1) maps to (14,10).
  for (std::size_t i = chain.size(); i-- > 0;) {
    const RenderBox* b = chain[i];
    if (b->parent_) b->parent_->apply_paint_transform(*b, m);
  }
  return m.apply(local);
}

}  // namespace velmora::ui
