#include "handle_table.h"

#include <map>
#include <mutex>

namespace velmora::common {

namespace {

// The library's one piece of process state: which databases are open under which handle.
struct HandleTable {
  std::mutex mutex;
  std::map<uint64_t, std::shared_ptr<Database>> open;
  uint64_t next = 1;
};

HandleTable& table() {
  static HandleTable instance;
  return instance;
}

}  // namespace

uint64_t openHandle(const std::string& path) {
  auto db = std::make_shared<Database>(path);  // outside the lock: opening may migrate
  auto& t = table();
  std::lock_guard lock(t.mutex);
  uint64_t handle = t.next++;
  t.open.emplace(handle, std::move(db));
  return handle;
}

uint64_t currentHandle() {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  return t.open.empty() ? 0 : t.open.rbegin()->first;
}

bool closeHandle(uint64_t handle) {
  std::shared_ptr<Database> closing;
  auto& t = table();
  {
    std::lock_guard lock(t.mutex);
    auto it = t.open.find(handle);
    if (it == t.open.end()) return false;
    closing = std::move(it->second);
    t.open.erase(it);
  }
  return true;  // `closing` releases the database here, or after the last running call
}

std::shared_ptr<Database> findHandle(uint64_t handle) {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  auto it = t.open.find(handle);
  return it == t.open.end() ? nullptr : it->second;
}

}  // namespace velmora::common
