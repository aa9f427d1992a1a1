/* Update check, download and apply of the storage library (C interface).
 *
 * The check fetches the signed manifest from the update address (the build setting
 * VELMORA_UPDATE_URL; the environment variable of the same name overrides it for staging and
 * tests: the manifest's signature, not its address, is what is trusted), verifies it against the
 * public key compiled in from the build setting VELMORA_UPDATE_PUBLIC_KEY, and leaves in the data
 * directory ".version" (the release description that the UI reads) and ".update.manifest" (the
 * verified manifest, so a later download only fetches an address that the manifest lists).
 *
 * Asynchronous completions run on the thread that made the call, from that thread's loop:
 *  - Windows: a message-only window created on the calling thread receives the completion, so it
 *    runs whenever the thread's message loop dispatches (GetMessage/DispatchMessage, also inside
 *    modal loops of menus and dialogs). The thread must run a message loop.
 *  - Elsewhere: completions wait in a queue of the calling thread until that thread calls
 *    common_pump_callbacks.
 * All texts are NUL-terminated UTF-8; a record passed to a callback is valid during the call only.
 */
#ifndef VELMORA_UPDATE_H
#define VELMORA_UPDATE_H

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

/* Result codes of a check (UpdateCheckResult.code). */
#define UPDATE_CODE_NONE 0     /* nothing newer for this copy; no download address */
#define UPDATE_CODE_OFFER 1    /* an update is described; download it only on demand */
#define UPDATE_CODE_DOWNLOAD 2 /* download it and let it wait for a restart */
#define UPDATE_CODE_APPLY 3    /* download it and apply it at once (3 or more) */

/* Failures, from a check (code) or from download_update / move_update (result). */
#define UPDATE_ERROR_ARGUMENT (-1)        /* missing argument or no update address configured */
#define UPDATE_ERROR_TRANSFER (-2)        /* the server could not be reached or answered an error */
#define UPDATE_ERROR_SIGNATURE (-3)       /* the manifest's signature does not verify */
#define UPDATE_ERROR_FORMAT (-4)          /* the manifest is not what the format requires */
#define UPDATE_ERROR_EXPIRED (-5)         /* the manifest's expiry has passed */
#define UPDATE_ERROR_PLATFORM (-6)        /* a manifest for another platform */
#define UPDATE_ERROR_FILE (-7)            /* a file in the data directory could not be written */
#define UPDATE_ERROR_NOT_IN_MANIFEST (-8) /* the address is no package of the verified manifest */
#define UPDATE_ERROR_INTEGRITY (-9)       /* the download's size or SHA-256 is not the listed one */
#define UPDATE_ERROR_PACKAGE (-10)        /* the portable package holds a refused entry */
#define UPDATE_ERROR_MOVE (-11)           /* move_update failed and was rolled back */

/* The record of a check's completion. The host reads the address at offset 8 and the code at
 * offset 64; the other members describe the release for logs and tests. */
typedef struct UpdateCheckResult {
  int32_t build;          /* 0: build number of the described release, 0 when none */
  int32_t reserved0;      /* 4 */
  const char* url;        /* 8: download address for this copy, or null */
  const char* version_id; /* 16: release id, or null */
  const char* name;       /* 24: release name, or null */
  const char* sha256;     /* 32: the package's digest in hexadecimal, or null */
  int64_t size;           /* 40: the package's size in bytes, 0 when none */
  int64_t expires;        /* 48: the manifest's expiry, Unix seconds, 0 when none */
  const char* message;    /* 56: diagnostic text, never null */
  int32_t code;           /* 64: UPDATE_CODE_* or UPDATE_ERROR_* */
  int32_t reserved1;      /* 68 */
} UpdateCheckResult;

typedef void (*UpdateCheckCallback)(const UpdateCheckResult* result, void* context);

typedef struct DownloadUpdateResult {
  int32_t result; /* what download_update would have returned */
  int32_t reserved;
} DownloadUpdateResult;

typedef void (*DownloadUpdateCallback)(const DownloadUpdateResult* result, void* context);

/* Starts a check and returns at once: 1 when started (the callback runs exactly once, later, on
 * the calling thread), UPDATE_ERROR_ARGUMENT when not (no callback). `installed` 1 picks the
 * installer package, 0 the portable one. */
COMMON_API int check_app_update_async(const char* machine_id, int build, const char* platform,
                                      const char* os_version, const char* architecture,
                                      const char* data_directory, int installed, void* context,
                                      UpdateCheckCallback callback);

/* Downloads a package that the verified manifest in the target's folder lists under `url`
 * (portable 1: a portable package, else an installer). Whatever lay at `target` is removed
 * first. The body is streamed to a temporary file, capped at the listed size and checked against
 * the listed SHA-256; an installer is then renamed to `target`, a portable package is unpacked
 * into the folder `target` with every entry kept inside it. Returns 1 when done, else an
 * UPDATE_ERROR_* value (and nothing is left at `target`). Blocks. */
COMMON_API int download_update(const char* url, const char* target, int portable);

/* download_update on a worker; returns 1 when started (the callback runs exactly once, later, on
 * the calling thread), UPDATE_ERROR_ARGUMENT when not. A download into a target that an earlier
 * one still writes to starts when that one has ended. */
COMMON_API int download_update_async(const char* url, const char* target, int portable,
                                     void* context, DownloadUpdateCallback callback);

/* Cancels the asynchronous downloads into `target`: each ends at its next received piece as a
 * failed one (UPDATE_ERROR_TRANSFER, nothing left at the target). Returns at once: 1, or
 * UPDATE_ERROR_ARGUMENT for a null target. */
COMMON_API int cancel_download_update(const char* target);

/* Moves every file of the unpacked package folder into `program_folder`; a file it replaces goes
 * to the same place under `old_folder`. On any failure every step is undone (the program folder
 * is as before, the package keeps its files) and UPDATE_ERROR_MOVE is returned. Returns the
 * number of files moved (above 0) on success and removes the emptied package folder. */
COMMON_API int move_update(const char* package, const char* program_folder, const char* old_folder);

/* Runs the completions that wait for the calling thread, waiting up to timeout_ms for the first.
 * Returns how many ran. On Windows it dispatches the thread's messages meanwhile. */
COMMON_API int common_pump_callbacks(int timeout_ms);

#ifdef __cplusplus
}
#endif

#endif
