// A test-only UI program: runs a script of channel calls and logs the entry arguments, every
// reply and every event to a file, so that tests can drive a real host window end to end.
//
// The script comes from the entry argument "--probe-script=<path>" or the environment variable
// VELMORA_PROBE_SCRIPT; the log goes to "--probe-log=<path>", VELMORA_PROBE_LOG, or the script
// path followed by ".log". With the argument "--probe-fail" the entry routine refuses to start.
//
// A secondary window's UI (the entry argument "window://<kind>[/...]") takes the environment's
// script and log paths followed by "." and the kind ("script.txt.editor"), so that every window
// runs a script of its own; when VELMORA_PROBE_FAIL_ROUTE names its kind it refuses to start.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "probe_script.h"
#include "velmora/codec/envelope.hpp"
#include "velmora/engine/app_entry.h"

namespace velmora::probe {
namespace {

std::string quoted(const std::string& text) {
  return valueToJson(codec::Value(text));
}

class Probe {
 public:
  Probe(const VelmoraAppContext& context, std::string logPath, std::vector<Step> steps)
      : ctx_(context), logPath_(std::move(logPath)), steps_(std::move(steps)) {}

  void start() {
    for (size_t i = 0; i < ctx_.argument_count; ++i) {
      log("arg " + std::to_string(i) + " " + quoted(ctx_.arguments[i]));
    }
    log("started");
    schedule(0);
  }

  void log(const std::string& line) {
    if (logPath_.empty()) return;
    if (std::FILE* f = std::fopen(logPath_.c_str(), "ab")) {
      std::fputs((line + "\n").c_str(), f);
      std::fclose(f);
    }
  }

 private:
  struct Pending {
    Probe* probe;
    std::string label;
    bool advance;  // the script waits for this reply
  };

  void schedule(uint32_t delayMs) {
    ctx_.post_task(
        ctx_.instance, [](void* self) { static_cast<Probe*>(self)->runNext(); }, this, delayMs);
  }

  Pending* pending(std::string label, bool advance) {
    pending_.push_back(Pending{this, std::move(label), advance});
    return &pending_.back();
  }

  static void onReply(const uint8_t* data, size_t size, void* user) {
    auto* p = static_cast<Pending*>(user);
    Probe* self = p->probe;
    std::string line = "reply " + p->label + " ";
    if (size == 0) {
      line += "empty";
    } else if (auto reply = codec::decode_reply({data, size})) {
      if (const auto* ok = std::get_if<codec::Success>(&*reply)) {
        line += "success " + valueToJson(ok->value);
      } else {
        const auto& err = std::get<codec::Error>(*reply);
        line += "error " + quoted(err.code) + " " +
                (err.message ? quoted(*err.message) : std::string("null")) + " " +
                valueToJson(err.details);
      }
    } else {
      line += "undecodable";
    }
    const bool advance = p->advance;
    self->pending_.remove_if([p](const Pending& e) { return &e == p; });
    self->log(line);
    if (advance) self->schedule(0);
  }

  static void onEvent(const char* channel, const uint8_t* data, size_t size,
                      VelmoraAppResponse* response, void* user) {
    auto* self = static_cast<Probe*>(user);
    if (response != nullptr) self->ctx_.send_response(response, nullptr, 0);
    std::string line = std::string("event ") + channel + " ";
    std::string text;
    if (auto event = codec::decode_event({data, size})) {
      if (const auto* ok = std::get_if<codec::Success>(&*event)) {
        line += "success " + valueToJson(ok->value);
        if (const std::string* s = ok->value.get_string()) text = *s;
      } else if (const auto* err = std::get_if<codec::Error>(&*event)) {
        line += "error " + quoted(err->code);
      } else {
        line += "end";
      }
    } else {
      line += "undecodable";
    }
    self->log(line);
    if (self->waitingFor_ && self->waitChannel_ == channel && self->waitText_ == text) {
      self->waitingFor_ = false;
      self->unclaimed_.clear();
      self->schedule(0);
    } else {
      // An event may come before the step that waits for it (a start reported while its call
      // was still on its way back): the next waitEvent finds it here.
      self->unclaimed_.emplace_back(channel, text);
    }
  }

  // Takes an event that arrived since the last wait ended; the ones before it are dropped.
  bool claimEarlierEvent(const std::string& channel, const std::string& text) {
    for (auto it = unclaimed_.begin(); it != unclaimed_.end(); ++it) {
      if (it->first == channel && it->second == text) {
        unclaimed_.erase(unclaimed_.begin(), std::next(it));
        return true;
      }
    }
    return false;
  }

  void runNext() {
    if (next_ >= steps_.size()) {
      if (!finished_) log("done");
      finished_ = true;
      return;
    }
    const Step& step = steps_[next_++];
    switch (step.kind) {
      case Step::Kind::kListen:
        ctx_.listen_events(ctx_.instance, step.channel.c_str(), &onEvent, this, &onReply,
                           pending("listen " + step.channel, true));
        return;
      case Step::Kind::kCancel: {
        // Sent by hand so that the receiver stays: events after the cancel are still logged.
        auto bytes = codec::encode_method_call(codec::MethodCall{"cancel", codec::Value()});
        ctx_.send_message(ctx_.instance, step.channel.c_str(), bytes->data(), bytes->size(),
                          &onReply, pending("cancel " + step.channel, true));
        return;
      }
      case Step::Kind::kCall: {
        auto bytes = codec::encode_method_call(codec::MethodCall{step.text, step.argument});
        if (!bytes) {
          log("unencodable " + step.text);
          schedule(0);
          return;
        }
        log("call " + step.text + " " + valueToJson(step.argument));
        ctx_.send_message(ctx_.instance, step.channel.c_str(), bytes->data(), bytes->size(),
                          &onReply, pending(step.text, true));
        return;
      }
      case Step::Kind::kColor:
        ctx_.set_background_color(ctx_.instance, static_cast<uint32_t>(step.number));
        schedule(0);
        return;
      case Step::Kind::kWait:
        schedule(static_cast<uint32_t>(step.number));
        return;
      case Step::Kind::kWaitEvent:
        if (claimEarlierEvent(step.channel, step.text)) {
          schedule(0);
          return;
        }
        unclaimed_.clear();
        waitingFor_ = true;
        waitChannel_ = step.channel;
        waitText_ = step.text;
        return;
      case Step::Kind::kMark:
        log("mark " + step.text);
        schedule(0);
        return;
      case Step::Kind::kWaitFile:
        waitFile_ = step.text;
        pollFile();
        return;
    }
  }

  // Looks for the awaited file every 20 ms; the script goes on once it exists.
  void pollFile() {
    if (std::FILE* f = std::fopen(waitFile_.c_str(), "rb")) {
      std::fclose(f);
      schedule(0);
      return;
    }
    ctx_.post_task(
        ctx_.instance, [](void* self) { static_cast<Probe*>(self)->pollFile(); }, this, 20);
  }

  const VelmoraAppContext& ctx_;
  std::string logPath_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  bool finished_ = false;
  bool waitingFor_ = false;
  std::string waitChannel_;
  std::string waitText_;
  std::deque<std::pair<std::string, std::string>> unclaimed_;
  std::string waitFile_;
  std::list<Pending> pending_;
};

std::string argumentValue(const VelmoraAppContext& ctx, const std::string& prefix) {
  for (size_t i = 0; i < ctx.argument_count; ++i) {
    const std::string arg = ctx.arguments[i];
    if (arg.rfind(prefix, 0) == 0) return arg.substr(prefix.size());
  }
  return {};
}

bool hasArgument(const VelmoraAppContext& ctx, const std::string& wanted) {
  for (size_t i = 0; i < ctx.argument_count; ++i) {
    if (wanted == ctx.arguments[i]) return true;
  }
  return false;
}

std::string environment(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? v : "";
}

}  // namespace
}  // namespace velmora::probe

extern "C" __declspec(dllexport) int velmora_app_main(const VelmoraAppContext* context) {
  using namespace velmora::probe;
  if (context == nullptr || context->struct_size < sizeof(VelmoraAppContext)) return 1;
  if (hasArgument(*context, "--probe-fail")) return 1;
  const std::string route = argumentValue(*context, "window://");
  const std::string kind = route.substr(0, route.find('/'));
  if (!kind.empty() && kind == environment("VELMORA_PROBE_FAIL_ROUTE")) return 1;
  const std::string suffix = kind.empty() ? "" : "." + kind;
  std::string script = argumentValue(*context, "--probe-script=");
  if (script.empty() && !environment("VELMORA_PROBE_SCRIPT").empty()) {
    script = environment("VELMORA_PROBE_SCRIPT") + suffix;
  }
  std::string logPath = argumentValue(*context, "--probe-log=");
  if (logPath.empty() && !environment("VELMORA_PROBE_LOG").empty()) {
    logPath = environment("VELMORA_PROBE_LOG") + suffix;
  }
  if (logPath.empty() && !script.empty()) logPath = script + ".log";
  std::vector<Step> steps;
  if (!script.empty()) {
    std::ifstream in(script, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    steps = parseScript(text.str());
  }
  auto* probe = new Probe(*context, logPath, std::move(steps));
  context->set_shutdown_handler(
      context->instance,
      [](void* self) {
        auto* p = static_cast<Probe*>(self);
        p->log("shutdown");
        delete p;
      },
      probe);
  probe->start();
  return 0;
}
