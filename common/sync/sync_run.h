// One sync run: merge the database with the remote store, both ways. Blocking; runs on a worker.
#pragma once

#include <functional>
#include <string>

#include "batch.h"
#include "database.h"

namespace velmora::sync {

struct RunHooks {
  std::function<bool()> cancelled;  // polled between steps
  std::function<void(const std::string& uid, Kind kind)> changed;
  std::function<void(const char* errorName)> failed;  // the names the sync pages translate
};

// True when everything was merged; false after a reported failure or a cancel.
bool runSync(common::Database& db, const std::string& address, const std::string& user,
             const std::string& password, const RunHooks& hooks);

}  // namespace velmora::sync
