// The box layout protocol. A parent lays a child out with constraints (layout), may instead
// measure it without changing it (dry layout), may ask for its four intrinsic sizes and its
// baselines, positions it through the child's parent data and paints it at that offset.
//
// Children are owned by their parent (unique_ptr). Changing what affects layout calls
// mark_needs_layout, which walks up to the nearest relayout boundary and queues it with the
// pipeline owner; mark_needs_paint asks for a frame. Caches of dry layouts, measured layouts,
// intrinsic sizes and baselines live until the next mark_needs_layout.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "ui/foundation/geometry.h"
#include "ui/painting/text_direction.h"
#include "ui/rendering/box_constraints.h"

namespace velmora::ui {

class PipelineOwner;
class PaintingContext;
class HitTestResult;
struct PointerEvent;

// Data a parent keeps on each child (offset and layout parameters of that parent's kind).
struct ParentData {
  virtual ~ParentData() = default;
};
struct BoxParentData : ParentData {
  Offset offset;
};

class RenderBox {
 public:
  RenderBox() = default;
  RenderBox(const RenderBox&) = delete;
  RenderBox& operator=(const RenderBox&) = delete;
  virtual ~RenderBox();

  // ---- tree --------------------------------------------------------------------------------
  RenderBox* parent() const { return parent_; }
  PipelineOwner* owner() const { return owner_; }
  int depth() const { return depth_; }
  ParentData* parent_data() const {
    if (!has_parent_data_) return nullptr;
    if (parent_data_in_place_) {
      // In place, the data is a single-inheritance ParentData at the start of the store.
      return std::launder(reinterpret_cast<ParentData*>(parent_data_store_));
    }
    ParentData* heap;
    std::memcpy(&heap, parent_data_store_, sizeof heap);
    return heap;
  }
  template <typename T>
  T& parent_data_as() const {
    if constexpr (std::is_same_v<T, BoxParentData>) {
      if (parent_data_is_box_) return static_cast<BoxParentData&>(*parent_data());
    }
    return dynamic_cast<T&>(*parent_data());
  }
  Offset offset() const;  // of a BoxParentData; zero for others

  virtual void visit_children(const std::function<void(RenderBox&)>& fn) const {}
  // Child list edits used by elements; single-child boxes accept one child (after == null).
  virtual void insert_child(std::unique_ptr<RenderBox> child, RenderBox* after);
  virtual std::unique_ptr<RenderBox> remove_child(RenderBox* child);
  virtual void move_child(RenderBox* child, RenderBox* after);
  // A hint that about `n` children are coming (boxes with a list make room for them at once).
  virtual void reserve_children(std::size_t n) {}

  // Expires when the box is destroyed (for holders of raw pointers such as a press's hit path).
  std::weak_ptr<void> liveness() const {
    // Few boxes are ever asked: the token is made on the first ask.
    Overflow& o = extras().overflow();
    if (!o.alive) o.alive = std::make_shared<int>(0);
    return o.alive;
  }

  void attach(PipelineOwner* owner);
  void detach();
  virtual std::string debug_name() const;

  // ---- layout ------------------------------------------------------------------------------
  // Lays the box out. With parent_uses_size false (or tight constraints) this box becomes a
  // relayout boundary: its own later relayout does not disturb the parent.
  void layout(const BoxConstraints& constraints, bool parent_uses_size = false);
  const BoxConstraints& constraints() const { return constraints_; }
  Size size() const { return size_; }
  bool has_size() const { return has_size_; }
  bool needs_layout() const { return needs_layout_; }
  void mark_needs_layout();
  void mark_needs_paint();
  // Runs the layout queued for this relayout boundary (called by the pipeline owner).
  void layout_from_owner();
  // For a parent that sizes a child under trial constraints before its real layout (a table
  // cell's natural and column widths): lays the box out under `c` and returns its size,
  // remembered per constraints until the next mark_needs_layout. Without it, each nesting level
  // repeats its trials for every trial of the level above, exponential in the depth. The parent
  // must still call layout() with the final constraints before placing the child.
  Size get_measured_layout(const BoxConstraints& c);

  // The size this box would have under `c`, without laying anything out.
  Size get_dry_layout(const BoxConstraints& c);
  double get_min_intrinsic_width(double height);
  double get_max_intrinsic_width(double height);
  double get_min_intrinsic_height(double width);
  double get_max_intrinsic_height(double width);
  // Distance from the top to the first baseline after layout; only_real: no height fallback.
  std::optional<double> get_distance_to_baseline(TextBaseline b, bool only_real = false);
  std::optional<double> get_distance_to_actual_baseline(TextBaseline b);

  // ---- paint and hit testing ---------------------------------------------------------------
  virtual void paint(PaintingContext& context, Offset offset) {}
  bool hit_test(HitTestResult& result, Offset position);
  virtual void handle_event(const PointerEvent& event, Offset local) {}
  // The mouse cursor this box asks for at `local` (its own coordinates; vui_cursor); none: the
  // boxes below it decide.
  virtual std::optional<int> cursor_at(Offset local) { return std::nullopt; }
  // Transform from this box's coordinates to its parent's (default: the child offset).
  virtual void apply_paint_transform(const RenderBox& child, Matrix& m) const;
  // Position of `local` (this box's coordinates) in `ancestor`'s coordinates (null: the root).
  Offset local_to_global(Offset local, const RenderBox* ancestor = nullptr) const;

 protected:
  virtual void perform_layout();
  // A box sized by its parent computes its size from the constraints alone (compute_dry_layout).
  virtual bool sized_by_parent() const { return false; }
  virtual Size compute_dry_layout(const BoxConstraints& c) { return c.smallest(); }
  virtual double compute_min_intrinsic_width(double height) { return 0; }
  virtual double compute_max_intrinsic_width(double height) { return 0; }
  virtual double compute_min_intrinsic_height(double width) { return 0; }
  virtual double compute_max_intrinsic_height(double width) { return 0; }
  virtual std::optional<double> compute_distance_to_actual_baseline(TextBaseline b) {
    return std::nullopt;
  }
  virtual bool hit_test_self(Offset position) { return false; }
  virtual bool hit_test_children(HitTestResult& result, Offset position) { return false; }
  virtual void setup_parent_data(RenderBox& child) const;

  // Gives `child` fresh parent data of type T, in the box itself when it fits (most do: an
  // offset and a flex factor), else on the heap.
  template <typename T>
  static T& emplace_parent_data(RenderBox& child) {
    child.reset_parent_data();
    T* pd;
    if constexpr (sizeof(T) <= kParentDataInPlace && alignof(T) <= alignof(double)) {
      pd = new (child.parent_data_store_) T();
      child.parent_data_in_place_ = true;
    } else {
      pd = new T();
      ParentData* heap = pd;
      std::memcpy(child.parent_data_store_, &heap, sizeof heap);
      child.parent_data_in_place_ = false;
    }
    child.has_parent_data_ = true;
    child.parent_data_is_box_ = std::is_base_of_v<BoxParentData, T>;
    return *pd;
  }
  void set_size(Size s) {
    size_ = s;
    has_size_ = true;
  }
  void adopt_child(RenderBox& child);
  void drop_child(RenderBox& child);

  // Helpers for multi-child boxes.
  std::optional<double> first_child_baseline(TextBaseline b) const;
  std::optional<double> highest_child_baseline(TextBaseline b) const;
  bool hit_test_children_in_reverse(HitTestResult& result, Offset position) const;
  void paint_children(PaintingContext& context, Offset offset) const;

 private:
  void clear_caches();
  void redepth_child(RenderBox& child);
  void reset_parent_data();

  RenderBox* parent_ = nullptr;
  PipelineOwner* owner_ = nullptr;
  BoxConstraints constraints_;
  Size size_;

  // Measurements kept until the next mark_needs_layout. The baselines sit in the box (most
  // boxes are asked for one); the rest only exists once a parent measures this box. A box is
  // measured under a few constraints per layout (a table cell: its natural and its column
  // width), so the first two sit in one small block and a short search finds them; any more,
  // and the liveness token few boxes are asked for, go to a second block made when needed.
  struct Measurement {
    enum Kind : unsigned char { kMinWidth, kMaxWidth, kMinHeight, kMaxHeight, kDry, kMeasured };
    BoxConstraints constraints;  // an intrinsic size's argument is in min_width
    Size size;                   // and its value in width
    Kind kind;
  };
  struct Overflow {
    std::vector<Measurement> more;
    std::shared_ptr<int> alive;
  };
  struct Extras {
    static constexpr std::size_t kInPlace = 2;
    // The in-place measurements keep their kinds apart, so that each is six doubles.
    struct Value {
      BoxConstraints constraints;
      Size size;
    };
    Value first[kInPlace];
    Measurement::Kind first_kind[kInPlace];
    std::uint32_t count = 0;
    std::unique_ptr<Overflow> rest;
    // The size of the measurement of `kind` under `c`, if there is one.
    const Size* find_size(Measurement::Kind kind, const BoxConstraints& c) const;
    void add(const Measurement& m);
    void clear() {
      count = 0;
      if (rest) rest->more.clear();
    }
    Overflow& overflow() {
      if (!rest) rest = std::make_unique<Overflow>();
      return *rest;
    }
  };
  enum class BaselineCache : unsigned char { kUnknown, kNone, kKnown };
  Extras& extras() const;
  bool has_caches() const;
  double intrinsic(Measurement::Kind kind, double arg);

  mutable std::unique_ptr<Extras> extras_;
  double baselines_[2] = {0, 0};
  // The small fields together, so that they share one word.
  int depth_ = 0;
  BaselineCache baseline_state_[2] = {BaselineCache::kUnknown, BaselineCache::kUnknown};
  bool has_size_ : 1 = false;
  bool has_constraints_ : 1 = false;
  bool needs_layout_ : 1 = true;
  bool is_relayout_boundary_ : 1 = false;
  bool in_layout_ : 1 = false;
  bool parent_data_is_box_ : 1 = false;
  bool has_parent_data_ : 1 = false;
  bool parent_data_in_place_ : 1 = false;

  // The parent data itself when it fits, else the pointer to it on the heap (a box keeps no
  // separate pointer: tens of thousands of boxes each save a word). Mutable, as a parent edits
  // its child's data through a const box.
  static constexpr std::size_t kParentDataInPlace = 32;
  alignas(double) mutable unsigned char parent_data_store_[kParentDataInPlace];

  friend class PipelineOwner;
};

using RenderBoxPtr = std::unique_ptr<RenderBox>;

}  // namespace velmora::ui
