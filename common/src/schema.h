// The database schema and its migrations, versioned with PRAGMA user_version.
#pragma once

#include "connection.h"

namespace velmora::common {

// The schema version this build writes.
constexpr int kSchemaVersion = 2;

// Brings a database up to kSchemaVersion, one step per version, each step in its own transaction.
// Refuses (throws DbError) a file written by a newer build.
void migrate(Connection& conn);

}  // namespace velmora::common
