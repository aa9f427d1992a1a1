/* Data sync of the storage library (C interface).
 *
 * A run merges the database with a remote store: a WebDAV server ("http://", "https://"), an FTP
 * server ("ftp://", "ftps://" for explicit TLS) or a local folder (a path, or "file://" and a
 * path). The address names the store's root folder, which the run creates when needed. The
 * protocol is described in common/sync/PROTOCOL.md.
 *
 * Progress reaches the caller through its callback, on the thread that called start_sync, from
 * that thread's loop (as the update completions: a message-only window on Windows, a queue
 * emptied by common_pump_callbacks elsewhere):
 *  - (null, -1, 1): the run started;
 *  - (id, type, 1) with type 0 a card, 1 a tag, 2 an application: that record was changed by the
 *    run (created, updated or deleted here);
 *  - (name, -1, 2): a failure, name one of "ServiceError", "LocalFileError", "LocalDataError",
 *    "ResourceLocked", "ByteOutOfRange", "ByteFormatError", "UpdateError"; the run goes on to its
 *    final report;
 *  - (null, -1, 0): the run ended and everything was merged; (null, -1, -1): the run ended with
 *    at least one failure reported before, or was cut short.
 * The final report is the last callback of a run. After stop_sync or close_database has returned
 * no callback of that run follows (stop_sync must be called on the callback thread for that).
 * The password is used only for the server's login; it is never logged or reported.
 */
#ifndef VELMORA_SYNC_H
#define VELMORA_SYNC_H

#include <stdint.h>

#if defined(__has_include)
#if __has_include("velmora/common.h")
#include "velmora/common.h"
#endif
#endif
#ifndef COMMON_API
#define COMMON_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define SYNC_TYPE_CARD 0
#define SYNC_TYPE_TAG 1
#define SYNC_TYPE_APP 2

#define SYNC_STATUS_CANCEL (-1)
#define SYNC_STATUS_FINISH 0
#define SYNC_STATUS_START 1
#define SYNC_STATUS_ERROR 2

typedef void (*SyncProgressCallback)(const char* text, int32_t type, int32_t status, void* context);

/* Starts a run and returns at once: 1 when started (the callback then gets reports as above, the
 * final one included), or a negative COMMON_ERR_* and no callback at all: COMMON_ERR_HANDLE, or
 * COMMON_ERR_ARGUMENT for an empty address or a null callback, or COMMON_ERR_BUSY while another
 * run of the same database is going on. `user` and `password` may be null or empty (a folder, an
 * anonymous server). */
COMMON_API int32_t start_sync(uint64_t db, const char* address, const char* user,
                              const char* password, void* context, SyncProgressCallback callback);

/* Cancels the database's run, if any: it stops at its next step and reports nothing more.
 * Returns 1 (also when no run was going on) or COMMON_ERR_HANDLE. Does not wait for the run. */
COMMON_API int32_t stop_sync(uint64_t db);

/* Forgets what the database knows of the remote store (what was sent, what was received, the
 * device identity), so the next run sends every record again and merges everything the store
 * holds, without duplicating a record. `data_directory` is accepted for the caller's symmetry
 * and may be null. Cancels a running run first and returns at once: while that run's worker is
 * still winding down (a request to a slow server), the state is forgotten when it has ended,
 * before a later run of the database starts. */
COMMON_API int32_t remove_sync_state(uint64_t db, const char* data_directory);

/* When the last run ended without failure, in Unix seconds; 0 when never (or after
 * remove_sync_state), and also for a handle that is not open. */
COMMON_API int64_t last_sync_time(uint64_t db);

#ifdef __cplusplus
}
#endif

#endif
