// The gesture arena: every recognizer that saw a pointer go down competes for it; the first to
// accept wins, the last one left wins by default, and on release the oldest member wins unless
// someone holds the arena open (a double tap waiting for its second press).
#pragma once

#include <map>
#include <vector>

namespace velmora::ui {

class GestureArenaMember {
 public:
  virtual ~GestureArenaMember() = default;
  virtual void accept_gesture(int pointer) = 0;
  virtual void reject_gesture(int pointer) = 0;
};

class GestureArenaManager {
 public:
  void add(int pointer, GestureArenaMember* member);
  // No new members after the press has been dispatched.
  void close(int pointer);
  // The pointer went up: the oldest remaining member wins (unless held).
  void sweep(int pointer);
  void hold(int pointer);
  void release(int pointer);
  void resolve(int pointer, GestureArenaMember* member, bool accepted);
  bool has_arena(int pointer) const { return arenas_.count(pointer) != 0; }

 private:
  struct Arena {
    std::vector<GestureArenaMember*> members;
    bool open = true;
    bool held = false;
    bool pending_sweep = false;
    GestureArenaMember* eager_winner = nullptr;
  };
  void try_resolve(int pointer);
  void resolve_in_favor_of(int pointer, GestureArenaMember* member);
  std::map<int, Arena> arenas_;
};

}  // namespace velmora::ui
