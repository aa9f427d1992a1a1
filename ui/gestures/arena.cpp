/*
 * Keeps one Arena per pointer id in a map and decides which member wins it. add collects members;
 * close ends joining and tries to settle; resolve records a member's accept or reject; sweep
 * settles the arena on release by choosing the first member added. hold and release let a member
 * postpone that sweep. Every path that picks a winner erases the arena before calling
 * accept_gesture or reject_gesture, so callbacks that use the manager again find no stale arena.
 */
#include "ui/gestures/arena.h"

#include <algorithm>

namespace velmora::ui {

void GestureArenaManager::add(int pointer, GestureArenaMember* member) {
  // operator[] creates the arena on the first add for a pointer. Adding the same member twice
  // keeps a single entry.
  Arena& a = arenas_[pointer];
  if (std::find(a.members.begin(), a.members.end(), member) == a.members.end())
    a.members.push_back(member);
}

void GestureArenaManager::close(int pointer) {
  auto it = arenas_.find(pointer);
  if (it == arenas_.end()) return;
  it->second.open = false;
  try_resolve(pointer);
}

void GestureArenaManager::sweep(int pointer) {
  auto it = arenas_.find(pointer);
  if (it == arenas_.end()) return;
  if (it->second.held) {
    it->second.pending_sweep = true;
    return;
  }
  std::vector<GestureArenaMember*> members = std::move(it->second.members);
  arenas_.erase(it);
  if (members.empty()) return;
  // The first member added wins. For example, members {tap, drag} give tap the win and drag a
  // rejection.
  members[0]->accept_gesture(pointer);
  for (std::size_t i = 1; i < members.size(); ++i) members[i]->reject_gesture(pointer);
}

void GestureArenaManager::hold(int pointer) {
  auto it = arenas_.find(pointer);
  if (it != arenas_.end()) it->second.held = true;
}

void GestureArenaManager::release(int pointer) {
  auto it = arenas_.find(pointer);
  if (it == arenas_.end()) return;
  it->second.held = false;
  if (it->second.pending_sweep) sweep(pointer);
}

void GestureArenaManager::resolve(int pointer, GestureArenaMember* member, bool accepted) {
  auto it = arenas_.find(pointer);
  if (it == arenas_.end()) return;
  Arena& a = it->second;
  auto m = std::find(a.members.begin(), a.members.end(), member);
  if (m == a.members.end()) return;
  // A rejecting member leaves at once. If the arena is already closed, this may leave a single
  // member, who then wins through try_resolve.
  if (!accepted) {
    a.members.erase(m);
    if (a.eager_winner == member) a.eager_winner = nullptr;
    member->reject_gesture(pointer);
    if (!a.open) try_resolve(pointer);
    return;
  }
  // While the arena is open, the first acceptor is only remembered. It wins when close runs
  // try_resolve, unless it rejects first.
  if (a.open) {
    if (!a.eager_winner) a.eager_winner = member;
    return;
  }
  resolve_in_favor_of(pointer, member);
}

void GestureArenaManager::try_resolve(int pointer) {
  auto it = arenas_.find(pointer);
  if (it == arenas_.end()) return;
  Arena& a = it->second;
  if (a.members.empty()) {
    arenas_.erase(it);
  } else if (a.eager_winner) {
    resolve_in_favor_of(pointer, a.eager_winner);
  } else if (a.members.size() == 1) {
    GestureArenaMember* only = a.members[0];
    arenas_.erase(it);
    only->accept_gesture(pointer);
  }
}

void GestureArenaManager::resolve_in_favor_of(int pointer, GestureArenaMember* member) {
  auto it = arenas_.find(pointer);
  // Assumes the arena exists; both callers find it before calling.
  std::vector<GestureArenaMember*> members = std::move(it->second.members);
  arenas_.erase(it);
  for (GestureArenaMember* m : members)
    if (m != member) m->reject_gesture(pointer);
  member->accept_gesture(pointer);
}

}  // namespace velmora::ui
