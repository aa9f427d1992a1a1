/* The UI engine's C interface for the host program.
 *
 * One view controller per host window: it owns a running engine instance (with its own copy of
 * the UI program, app.so) and the view, a native child window the host places inside its own
 * top-level window. Everything here runs on the thread that created the controller (the host's
 * message loop); messages in both directions are delivered through that loop, never re-entrantly
 * from inside a send.
 *
 * Strings are NUL-terminated UTF-8 unless a length is given. Native handles are passed as void*
 * (HWND, HMONITOR) so this header needs no windows.h. Functions returning int answer
 * VELMORA_ENGINE_OK or a negative error code. */
#ifndef VELMORA_ENGINE_ENGINE_H_
#define VELMORA_ENGINE_ENGINE_H_

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(VELMORA_ENGINE_BUILD)
#define VELMORA_ENGINE_API __declspec(dllexport)
#else
#define VELMORA_ENGINE_API __declspec(dllimport)
#endif

enum {
  VELMORA_ENGINE_OK = 0,
  VELMORA_ENGINE_ERROR_INVALID_ARGUMENT = -1,
  /* The receiver of a reply (its engine instance) no longer exists; the reply was dropped. */
  VELMORA_ENGINE_ERROR_GONE = -2,
  VELMORA_ENGINE_ERROR_NO_MEMORY = -3,
  VELMORA_ENGINE_ERROR_FAILED = -4,
};

typedef struct VelmoraViewController* VelmoraViewControllerRef;
typedef struct VelmoraEngine* VelmoraEngineRef;
typedef struct VelmoraView* VelmoraViewRef;
typedef struct VelmoraMessenger* VelmoraMessengerRef;
typedef struct VelmoraPluginRegistrar* VelmoraPluginRegistrarRef;
/* The right to answer one incoming message. Consumed by VelmoraMessengerSendResponse. */
typedef struct VelmoraResponseHandle VelmoraResponseHandle;

/* What the engine runs. Relative paths are resolved against the folder of the host executable. */
typedef struct VelmoraEngineProject {
  size_t struct_size; /* sizeof(VelmoraEngineProject) */
  const char* assets_path;
  const char* icu_data_path;
  const char* app_library_path; /* the UI program, "data\\app.so" */
  /* Entry arguments handed to the UI program in this order. An argument that is not valid UTF-8
   * reaches the program as the empty string. */
  const char* const* entry_arguments;
  size_t entry_argument_count;
} VelmoraEngineProject;

/* Creates the engine, its view of the given size and runs the UI program's entry routine with
 * the project's entry arguments. Answers NULL when the program cannot be loaded, lacks the entry
 * routine or its entry routine fails; nothing is left behind then. */
VELMORA_ENGINE_API VelmoraViewControllerRef
VelmoraViewControllerCreate(int width, int height, const VelmoraEngineProject* project);
/* Shuts the engine down (when not done yet), destroys the view window and frees the controller. */
VELMORA_ENGINE_API void VelmoraViewControllerDestroy(VelmoraViewControllerRef controller);
VELMORA_ENGINE_API VelmoraEngineRef
VelmoraViewControllerGetEngine(VelmoraViewControllerRef controller);
VELMORA_ENGINE_API VelmoraViewRef VelmoraViewControllerGetView(VelmoraViewControllerRef controller);
/* Repaints the view now. */
VELMORA_ENGINE_API void VelmoraViewControllerForceRedraw(VelmoraViewControllerRef controller);
/* Offers a message of the host's top-level window to the engine. Answers 1 with *result set when
 * the engine handled it (the host then stops), else 0. WM_CLOSE, WM_DESTROY, WM_TIMER and
 * WM_HOTKEY are never handled. */
VELMORA_ENGINE_API int VelmoraViewControllerHandleTopLevelWindowProc(
    VelmoraViewControllerRef controller, void* hwnd, unsigned int message, uintptr_t wparam,
    intptr_t lparam, intptr_t* result);

/* The native child window (HWND) of the view; NULL once that window was destroyed. */
VELMORA_ENGINE_API void* VelmoraViewGetHWND(VelmoraViewRef view);

/* Stops the UI program: its shutdown handler runs, pending messages and timers are dropped, and
 * app.so is released. Later replies to the program are dropped. Idempotent. */
VELMORA_ENGINE_API int VelmoraEngineShutdown(VelmoraEngineRef engine);
VELMORA_ENGINE_API VelmoraMessengerRef VelmoraEngineGetMessenger(VelmoraEngineRef engine);
VELMORA_ENGINE_API VelmoraPluginRegistrarRef
VelmoraEngineGetPluginRegistrar(VelmoraEngineRef engine, const char* plugin_name);
/* Drops the cached system font collection so that newly installed fonts are seen. */
VELMORA_ENGINE_API void VelmoraEngineReloadSystemFonts(VelmoraEngineRef engine);
/* How many times the fonts were reloaded since the engine started. */
VELMORA_ENGINE_API unsigned VelmoraEngineGetFontReloadCount(VelmoraEngineRef engine);

/* ---- binary messenger (host side) ---- */

/* An incoming message from the UI program. `response` is non-NULL when the sender waits for a
 * reply; it must then be answered exactly once, now or later, with
 * VelmoraMessengerSendResponse. */
typedef void (*VelmoraMessageCallback)(VelmoraMessengerRef messenger, const char* channel,
                                       const uint8_t* message, size_t message_size,
                                       VelmoraResponseHandle* response, void* user_data);
/* A reply from the UI program to a message the host sent. An empty reply (size 0) means the
 * program has no handler for the channel. */
typedef void (*VelmoraBinaryReply)(const uint8_t* reply, size_t reply_size, void* user_data);

/* Sets (or with callback NULL removes) the handler of one channel. Messages on a channel without
 * a handler are answered with an empty reply. */
VELMORA_ENGINE_API int VelmoraMessengerSetCallback(VelmoraMessengerRef messenger,
                                                   const char* channel,
                                                   VelmoraMessageCallback callback,
                                                   void* user_data);
/* Sends a message to the UI program; `reply` (may be NULL) runs later on this thread, at most
 * once, and never after the engine was shut down. */
VELMORA_ENGINE_API int VelmoraMessengerSendWithReply(VelmoraMessengerRef messenger,
                                                     const char* channel, const uint8_t* message,
                                                     size_t message_size, VelmoraBinaryReply reply,
                                                     void* user_data);
VELMORA_ENGINE_API int VelmoraMessengerSend(VelmoraMessengerRef messenger, const char* channel,
                                            const uint8_t* message, size_t message_size);
/* Answers an incoming message and frees the handle, also when the engine is already gone (the
 * answer is then dropped and VELMORA_ENGINE_ERROR_GONE returned). The handle must not be used
 * again. */
VELMORA_ENGINE_API int VelmoraMessengerSendResponse(VelmoraResponseHandle* response,
                                                    const uint8_t* data, size_t data_size);

/* ---- plug-ins ---- */

/* The URL launcher: channel "velmora/url_launcher", methods "canLaunch" and "launch" with the
 * address as a string argument, reply bool: opens http and https addresses with the shell and
 * refuses everything else. "openPath" (same argument and reply) opens an existing local path (or
 * file: URL) and refuses everything else; only a file card's own Open action uses it. */
VELMORA_ENGINE_API int VelmoraUrlLauncherRegisterWithRegistrar(VelmoraPluginRegistrarRef registrar);

/* ---- process-wide helpers ---- */

/* Effective DPI of a monitor (HMONITOR); 96 when it cannot be read. */
VELMORA_ENGINE_API unsigned VelmoraGetDpiForMonitor(void* monitor);
/* Re-attaches the engine's standard streams after the host opened a console. */
VELMORA_ENGINE_API void VelmoraEngineResyncOutputStreams(void);

#ifdef __cplusplus
}
#endif

#endif /* VELMORA_ENGINE_ENGINE_H_ */
