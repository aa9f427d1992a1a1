// The sync state kept beside the storage tables in the same database file: its own tables and the
// triggers that stamp every local change with the hybrid logical clock. Created by the first sync
// call on a file, so the storage schema itself carries nothing of sync.
#pragma once

#include "connection.h"

namespace velmora::sync {

// Creates the tables and triggers when missing (inside the caller's write transaction).
void ensureSyncSchema(common::Connection& conn);

// On a file whose state is fresh (first run, or after reset): a device id, and every record
// marked as changed at the time of its last edit, so the first run sends all of them.
void initialiseSyncState(common::Connection& conn);

// Forgets the state (remove_sync_state).
void resetSyncState(common::Connection& conn);

// The clock: never below the wall clock in ms * 65536, always above any clock seen.
std::int64_t observeClock(common::Connection& conn, std::int64_t seen);

std::string metaText(common::Connection& conn, const char* name);
std::int64_t metaInt(common::Connection& conn, const char* name);
void setMeta(common::Connection& conn, const char* name, const std::string& value);
void setMeta(common::Connection& conn, const char* name, std::int64_t value);

}  // namespace velmora::sync
