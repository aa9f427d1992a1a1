/* The contract between the UI engine and the UI program (app.so).
 *
 * app.so exports one C routine, VELMORA_APP_ENTRY_NAME, that the engine calls once per engine
 * instance, on the instance's UI thread, right after loading the program. The routine receives a
 * context describing the instance and returns 0 to accept the start; any other value makes the
 * engine unload the program and fail the creation of its view.
 *
 * Each instance is separate: the program keeps its state off the `instance` pointer (or off
 * whatever it hangs on it), never in globals, because several windows load the same app.so.
 * Every function below must be called on the instance's UI thread, except post_task, which any
 * thread may call. Callbacks run on the UI thread, never from inside the call that caused them. */
#ifndef VELMORA_ENGINE_APP_ENTRY_H_
#define VELMORA_ENGINE_APP_ENTRY_H_

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VELMORA_APP_ENTRY_NAME "velmora_app_main"
#define VELMORA_APP_API_VERSION 1

enum {
  VELMORA_APP_OK = 0,
  VELMORA_APP_ERROR_INVALID_ARGUMENT = -1,
  VELMORA_APP_ERROR_GONE = -2,
  VELMORA_APP_ERROR_FAILED = -4,
};

typedef struct VelmoraAppInstance VelmoraAppInstance;
/* The right to answer one message the host sent with a reply wanted. */
typedef struct VelmoraAppResponse VelmoraAppResponse;

/* A reply to a message the program sent. Size 0: the host has no handler for that channel. */
typedef void (*VelmoraAppReplyCallback)(const uint8_t* reply, size_t reply_size, void* user_data);
/* A message from the host. `response` is NULL when the host waits for no reply (events);
 * otherwise answer it exactly once with send_response. */
typedef void (*VelmoraAppMessageHandler)(const char* channel, const uint8_t* message,
                                         size_t message_size, VelmoraAppResponse* response,
                                         void* user_data);
typedef void (*VelmoraAppTask)(void* user_data);

typedef struct VelmoraAppContext {
  size_t struct_size; /* sizeof(VelmoraAppContext) of the engine; check before reading fields */
  uint32_t api_version;
  VelmoraAppInstance* instance;

  /* Entry arguments, UTF-8, in order; valid until the shutdown handler returns. */
  size_t argument_count;
  const char* const* arguments;

  /* ---- messenger ---- */
  /* Sends a message (usually an encoded method call) to the host; `reply` may be NULL. */
  int (*send_message)(VelmoraAppInstance* instance, const char* channel, const uint8_t* message,
                      size_t message_size, VelmoraAppReplyCallback reply, void* user_data);
  /* Sets (handler NULL: removes) the receiver of the host's messages on one channel. */
  int (*set_message_handler)(VelmoraAppInstance* instance, const char* channel,
                             VelmoraAppMessageHandler handler, void* user_data);
  /* Answers one host message and frees the handle. */
  int (*send_response)(VelmoraAppResponse* response, const uint8_t* data, size_t data_size);

  /* ---- event channels ----
   * listen_events sets `handler` as receiver of the channel's events (each message is an encoded
   * success or error envelope) and then sends the channel's "listen" method call; `reply` gets the
   * host's answer to it. cancel_events sends "cancel" and removes the receiver. */
  int (*listen_events)(VelmoraAppInstance* instance, const char* channel,
                       VelmoraAppMessageHandler handler, void* handler_data,
                       VelmoraAppReplyCallback reply, void* reply_data);
  int (*cancel_events)(VelmoraAppInstance* instance, const char* channel,
                       VelmoraAppReplyCallback reply, void* reply_data);

  /* ---- tasks and timers ----
   * Runs `task` on the UI thread after at least `delay_ms` (0: as soon as the loop is free).
   * Answers a task id > 0, or 0 on failure. Tasks still pending at shutdown never run. */
  uint64_t (*post_task)(VelmoraAppInstance* instance, VelmoraAppTask task, void* user_data,
                        uint32_t delay_ms);
  int (*cancel_task)(VelmoraAppInstance* instance, uint64_t task_id);

  /* Runs once when the engine stops the program, before app.so is released. */
  int (*set_shutdown_handler)(VelmoraAppInstance* instance, VelmoraAppTask handler,
                              void* user_data);

  /* ---- view ----
   * Colour (0xAARRGGBB) the view is cleared to before the program paints; also asks for a
   * repaint. */
  int (*set_background_color)(VelmoraAppInstance* instance, uint32_t argb);

  /* Reserved for the UI platform table (ui/painting/platform_table.h); NULL until the engine
   * provides it. */
  const void* platform;
} VelmoraAppContext;

/* The routine app.so exports under VELMORA_APP_ENTRY_NAME. The context (and what it points to)
 * stays valid until the shutdown handler returns. */
typedef int (*VelmoraAppMainFn)(const VelmoraAppContext* context);

#ifdef __cplusplus
}
#endif

#endif /* VELMORA_ENGINE_APP_ENTRY_H_ */
