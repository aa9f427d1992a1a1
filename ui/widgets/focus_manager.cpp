/*
 * Keeps keyboard focus as a tree of FocusNodes that the manager owns from its root scope down.
 * set_primary moves the one primary node and, on the way up, makes every enclosing scope remember
 * the path to it; notify_changes then compares each node's focus flags with the last ones it heard
 * and notifies those that changed. Key events bubble from the primary node through parent links.
 * Tab traversal walks the element tree from a scope's element, finding nodes through
 * focus_node_of_element, so tree order follows the widgets rather than attach order. While the
 * view lacks the keyboard, focus requests are only recorded and replayed when it returns.
 */
#include "ui/widgets/focus_manager.h"

#include <algorithm>
#include <functional>

#include "ui/widgets/framework.h"

namespace velmora::ui {

// Focus widgets implement this so traversal can find their nodes in the element tree.
class FocusNodeHolder;

// ---- node -------------------------------------------------------------------------------------

FocusNode::~FocusNode() {
  detach();
}

// Attaching an attached node detaches it first, so calling this again moves the node with all its
// subtree cleared; the new parent lists it after its existing children.
void FocusNode::attach(FocusManager* manager, FocusNode* parent, Element* context) {
  if (manager_) detach();
  manager_ = manager;
  parent_ = parent;
  context_ = context;
  if (parent_) parent_->children_.push_back(this);
}

void FocusNode::detach() {
  if (!manager_) return;
  FocusManager* m = manager_;
  // Iterates a copy because each child's detach erases it from children_. Children go first so the
  // manager sees a subtree disappear bottom-up.
  for (FocusNode* c : std::vector<FocusNode*>(children_)) c->detach();
  // The manager is told while parent_ is still set, so it can walk enclosing scopes to forget this
  // node.
  m->node_detached(*this);
  if (parent_) std::erase(parent_->children_, this);
  parent_ = nullptr;
  manager_ = nullptr;
  context_ = nullptr;
}

// Strict: a node is not its own ancestor.
bool FocusNode::is_ancestor_of(const FocusNode& n) const {
  for (const FocusNode* p = n.parent_; p; p = p->parent_)
    if (p == this) return true;
  return false;
}

bool FocusNode::has_primary_focus() const {
  return manager_ && manager_->primary_ == this;
}

bool FocusNode::has_focus() const {
  if (!manager_ || !manager_->primary_) return false;
  return manager_->primary_ == this || is_ancestor_of(*manager_->primary_);
}

// Starts at the parent, so a scope's enclosing scope is the one above it, never itself.
FocusScopeNode* FocusNode::enclosing_scope() const {
  for (FocusNode* p = parent_; p; p = p->parent_)
    if (p->is_scope()) return static_cast<FocusScopeNode*>(p);
  return nullptr;
}

void FocusNode::request_focus() {
  if (!manager_) return;
  // A scope hands focus to its remembered descendant and ignores can_request_focus.
  if (is_scope()) {
    static_cast<FocusScopeNode*>(this)->request_scope_focus();
    return;
  }
  if (!can_request_focus_) return;
  manager_->set_primary(this);
}

void FocusNode::unfocus() {
  if (!manager_ || !has_focus()) return;
  FocusScopeNode* scope = is_scope() ? enclosing_scope() : enclosing_scope();
  if (!scope) scope = &manager_->root_;
  // The scope forgets this node so that focusing the scope does not bring it back.
  for (FocusScopeNode* s = scope; s; s = s->enclosing_scope()) {
    if (s->focused_child_ && (s->focused_child_ == this || is_ancestor_of(*s->focused_child_)))
      s->focused_child_ = nullptr;
  }
  manager_->set_primary(scope);
}

void FocusNode::set_can_request_focus(bool v) {
  if (v == can_request_focus_) return;
  can_request_focus_ = v;
  // Only primary focus is given up; a node whose descendant holds the focus keeps it.
  if (!v && has_primary_focus()) unfocus();
}

bool FocusNode::next_focus() {
  return manager_ && manager_->move_focus(*this, true);
}
bool FocusNode::previous_focus() {
  return manager_ && manager_->move_focus(*this, false);
}

// Example: scope A remembers scope B, which remembers node C, so C gets the focus; if B remembered
// nothing, B itself would.
void FocusScopeNode::request_scope_focus() {
  if (!manager_) return;
  FocusNode* target = focused_child_;
  // A remembered child that is itself a scope hands on to its own remembered child.
  while (target && target->is_scope()) {
    auto* s = static_cast<FocusScopeNode*>(target);
    if (!s->focused_child_) break;
    target = s->focused_child_;
  }
  manager_->set_primary(target ? target : this);
}

// ---- manager ----------------------------------------------------------------------------------

FocusManager::FocusManager(std::function<Element*()> root_element)
    : root_element_(std::move(root_element)) {
  // The root scope has no parent and no element; traversal from it uses root_element_ instead.
  root_.attach(this, nullptr, nullptr);
}

FocusManager::~FocusManager() {
  primary_ = nullptr;
  // Setting root_.manager_ to null afterwards makes root_'s own destructor skip detach, so it
  // never calls back into this destroyed manager.
  for (FocusNode* c : std::vector<FocusNode*>(root_.children_)) c->detach();
  root_.manager_ = nullptr;
}

void FocusManager::set_primary(FocusNode* node) {
  // Without the keyboard only the request is kept; set_view_focused replays it, and no scope or
  // listener sees it meanwhile.
  if (!view_focused_) {
    suspended_ = node;
    return;
  }
  if (node == primary_) return;
  primary_ = node;
  // Every scope on the way up remembers the way down to the new focus.
  FocusNode* child = node;
  // Example: node N in scope S in the root gives S.focused_child_ = N and root.focused_child_ = S.
  // A null node leaves every memory as it was.
  for (FocusScopeNode* s = node ? node->enclosing_scope() : nullptr; s; s = s->enclosing_scope()) {
    s->focused_child_ = child;
    child = s;
  }
  notify_changes();
}

void FocusManager::notify_changes() {
  std::vector<FocusNode*> all;
  // Pre-order walk of the whole node tree; every node is checked on each change, not just the old
  // and new primary.
  std::function<void(FocusNode&)> walk = [&](FocusNode& n) {
    all.push_back(&n);
    for (FocusNode* c : n.children_) walk(*c);
  };
  walk(root_);
  std::vector<FocusNode*> changed;
  for (FocusNode* n : all) {
    bool f = n->has_focus(), p = n->has_primary_focus();
    if (f != n->had_focus_ || p != n->had_primary_) {
      n->had_focus_ = f;
      n->had_primary_ = p;
      changed.push_back(n);
    }
  }
  // Losers hear it before winners.
  std::stable_partition(changed.begin(), changed.end(),
                        [](FocusNode* n) { return !n->has_focus(); });
  for (FocusNode* n : changed) {
    // A listener may detach nodes; only notify nodes still in the tree.
    if (std::find(all.begin(), all.end(), n) != all.end() && n->manager_) n->notify();
  }
}

// Runs during detach while the node is still in its parent's children_. The node's flags are
// cleared first, so the walk in notify_changes sees no change for it and its own listeners hear
// nothing.
void FocusManager::node_detached(FocusNode& node) {
  for (FocusScopeNode* s = node.enclosing_scope(); s; s = s->enclosing_scope()) {
    if (s->focused_child_ == &node) s->focused_child_ = nullptr;
  }
  if (suspended_ == &node) suspended_ = nullptr;
  if (primary_ == &node) {
    // The focus goes to the enclosing scope, as when the node gives it up.
    FocusScopeNode* scope = node.enclosing_scope();
    primary_ = nullptr;
    node.had_focus_ = node.had_primary_ = false;
    // A node with no enclosing scope leaves no focus anywhere, and nobody is notified.
    if (scope && scope != &node) {
      primary_ = scope;
      notify_changes();
    }
  }
}

void FocusManager::set_view_focused(bool focused) {
  if (focused == view_focused_) return;
  if (!focused) {
    FocusNode* was = primary_;
    // The node is cleared while the view still counts as focused, so set_primary really runs and
    // listeners hear the loss.
    set_primary(nullptr);
    view_focused_ = false;
    suspended_ = was;
  } else {
    view_focused_ = true;
    FocusNode* back = suspended_;
    suspended_ = nullptr;
    if (back) set_primary(back);
  }
}

bool FocusManager::handle_key(const KeyEvent& event) {
  // Walks parent_ links, so handlers on ancestors outside the nearest scope also see the event.
  for (FocusNode* n = primary_; n; n = n->parent_) {
    if (!n->on_key_event) continue;
    KeyEventResult r = n->on_key_event(*n, event);
    if (r == KeyEventResult::kHandled) return true;
    // Stopping this way also skips the Tab handling below.
    if (r == KeyEventResult::kSkipRemainingHandlers) return false;
  }
  // Ctrl+Tab and Alt+Tab are left alone; Shift reverses the direction. With no primary node the
  // walk starts from the root scope.
  if (event.logical == keys::kTab && event.is_down() && !event.control() && !event.alt()) {
    FocusNode* from = primary_ ? primary_ : &root_;
    return move_focus(*from, !event.shift());
  }
  return false;
}

namespace {
// Pre-order over the element tree, keeping nodes strictly below scope; the element order is the
// Tab order.
void collect(Element& e, FocusScopeNode& scope, std::vector<FocusNode*>& out,
             const std::function<FocusNode*(Element&)>& node_of) {
  if (FocusNode* n = node_of(e)) {
    if (n != &scope && scope.is_ancestor_of(*n)) out.push_back(n);
  }
  e.visit_children([&](Element& c) { collect(c, scope, out, node_of); });
}
}  // namespace

// Implemented by the Focus widget's state (focus_widgets.cpp).
FocusNode* focus_node_of_element(Element& e);

std::vector<FocusNode*> FocusManager::traversal_order(FocusScopeNode& scope) const {
  std::vector<FocusNode*> nodes;
  // A scope with an element searches only that element's subtree; the root scope searches the
  // manager's root element.
  Element* root = scope.context() ? scope.context() : (root_element_ ? root_element_() : nullptr);
  if (root) collect(*root, scope, nodes, focus_node_of_element);
  std::vector<FocusNode*> out;
  // True when any node between n and the scope, excluding both, turns off descendants_traversable.
  auto hidden_below = [&scope](const FocusNode* n) {
    for (const FocusNode* p = n->parent(); p && p != &scope; p = p->parent())
      if (!p->descendants_traversable()) return true;
    return false;
  };
  for (FocusNode* n : nodes) {
    // Scope nodes are never Tab stops themselves, but the nodes inside nested scopes still are.
    if (n->is_scope() || n->skip_traversal() || !n->can_request_focus() || hidden_below(n))
      continue;
    out.push_back(n);
  }
  return out;
}

bool FocusManager::move_focus(FocusNode& from, bool forward) {
  // A scope that is focused itself, or passed while not focused, is traversed inside; any other
  // node traverses its enclosing scope, and the root when there is none.
  FocusScopeNode* scope = from.is_scope() && !from.has_primary_focus()
                              ? static_cast<FocusScopeNode*>(&from)
                              : from.enclosing_scope();
  if (from.is_scope() && from.has_primary_focus()) scope = static_cast<FocusScopeNode*>(&from);
  if (!scope) scope = &root_;
  std::vector<FocusNode*> order = traversal_order(*scope);
  if (order.empty()) return false;
  auto it = std::find(order.begin(), order.end(), &from);
  FocusNode* next;
  // Example with order [A, B, C]: from C forward goes to A, from A backward goes to C, and from a
  // node not in the list forward goes to A.
  if (it == order.end()) {
    next = forward ? order.front() : order.back();
  } else if (forward) {
    next = (it + 1 == order.end()) ? order.front() : *(it + 1);
  } else {
    next = (it == order.begin()) ? order.back() : *(it - 1);
  }
  next->request_focus();
  // True once a target was chosen, even if the view lacked the keyboard and the request was only
  // recorded.
  return true;
}

}  // namespace velmora::ui
