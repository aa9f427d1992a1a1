// Keyboard focus. Focus nodes form a tree that follows the widget tree (Focus widgets attach
// them); scopes remember which of their descendants had the focus last. One node at a time has
// the primary focus; key events start there and bubble up through its ancestors until one says
// it handled the event. Tab and Shift+Tab that nobody handled move the focus through the
// nearest scope in tree order, skipping nodes that skip traversal or cannot take the focus.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/foundation/listenable.h"
#include "ui/services/keyboard_key.h"

namespace velmora::ui {

class Element;
class FocusManager;
class FocusScopeNode;

enum class KeyEventResult { kHandled, kIgnored, kSkipRemainingHandlers };

// Listeners are told whenever has_focus() or has_primary_focus() changes.
class FocusNode : public ChangeNotifier {
 public:
  explicit FocusNode(std::string debug_label = {}, bool skip_traversal = false,
                     bool can_request_focus = true)
      : debug_label(std::move(debug_label)),
        skip_traversal_(skip_traversal),
        can_request_focus_(can_request_focus) {}
  ~FocusNode() override;
  FocusNode(const FocusNode&) = delete;
  FocusNode& operator=(const FocusNode&) = delete;

  std::string debug_label;
  std::function<KeyEventResult(FocusNode&, const KeyEvent&)> on_key_event;

  bool skip_traversal() const { return skip_traversal_; }
  void set_skip_traversal(bool v) { skip_traversal_ = v; }
  bool can_request_focus() const { return can_request_focus_; }
  // Turning it off while focused moves the focus to the enclosing scope.
  void set_can_request_focus(bool v);
  // False: Tab passes by every node below this one (the node itself still counts); they can
  // still be focused directly.
  bool descendants_traversable() const { return descendants_traversable_; }
  void set_descendants_traversable(bool v) { descendants_traversable_ = v; }

  bool has_focus() const;          // this node or a descendant has the primary focus
  bool has_primary_focus() const;  // this node itself
  void request_focus();
  // Gives the focus back to the enclosing scope.
  void unfocus();
  // Moves the focus to the next/previous traversable node of the enclosing scope.
  bool next_focus();
  bool previous_focus();

  FocusNode* parent() const { return parent_; }
  const std::vector<FocusNode*>& children() const { return children_; }
  FocusScopeNode* enclosing_scope() const;
  FocusManager* manager() const { return manager_; }
  Element* context() const { return context_; }
  bool attached() const { return manager_ != nullptr; }
  virtual bool is_scope() const { return false; }
  bool is_ancestor_of(const FocusNode& n) const;
  // Expires when the node is destroyed (for holders that may outlive it).
  std::weak_ptr<void> liveness() const { return token_; }

  // Used by the Focus widgets and the manager.
  void attach(FocusManager* manager, FocusNode* parent, Element* context);
  void detach();

 protected:
  friend class FocusManager;
  void notify() { notify_listeners(); }
  bool skip_traversal_;
  bool can_request_focus_;
  bool descendants_traversable_ = true;
  FocusNode* parent_ = nullptr;
  std::vector<FocusNode*> children_;
  FocusManager* manager_ = nullptr;
  Element* context_ = nullptr;
  bool had_focus_ = false, had_primary_ = false;
  std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

class FocusScopeNode : public FocusNode {
 public:
  using FocusNode::FocusNode;
  bool is_scope() const override { return true; }
  // The descendant that had the focus last (null: none).
  FocusNode* focused_child() const { return focused_child_; }
  // Focuses the remembered descendant, else the scope itself.
  void request_scope_focus();

 private:
  friend class FocusManager;
  friend class FocusNode;
  FocusNode* focused_child_ = nullptr;
};

class FocusManager {
 public:
  // `root_element` gives the element tree's root, for traversal in tree order.
  explicit FocusManager(std::function<Element*()> root_element);
  ~FocusManager();

  FocusScopeNode& root_scope() { return root_; }
  FocusNode* primary_focus() const { return primary_; }

  // Bubbles the event from the primary focus; true when a node handled it (or Tab moved the
  // focus).
  bool handle_key(const KeyEvent& event);
  // The view gained or lost the keyboard: losing it takes the focus away (listeners hear it),
  // gaining it gives it back to where it was.
  void set_view_focused(bool focused);

  // Nodes under `scope` that Tab visits, in tree order.
  std::vector<FocusNode*> traversal_order(FocusScopeNode& scope) const;
  bool move_focus(FocusNode& from, bool forward);

 private:
  friend class FocusNode;
  friend class FocusScopeNode;
  void set_primary(FocusNode* node);
  void node_detached(FocusNode& node);
  void notify_changes();

  std::function<Element*()> root_element_;
  FocusScopeNode root_{"root scope"};
  FocusNode* primary_ = nullptr;
  FocusNode* suspended_ = nullptr;  // primary focus while the view does not have the keyboard
  bool view_focused_ = true;
};

}  // namespace velmora::ui
