/*
 * Serves the url_launcher channel. handleCall decodes a method call, takes the target from a
 * string argument or its "url" field, and replies with an encoded boolean. classifyLaunchTarget
 * refuses empty text and control characters and accepts http or https addresses without spaces or
 * quotes. Otherwise it accepts only existing absolute drive or UNC paths, or file: URLs naming
 * them. launchTarget opens a target with the shell only when its kind matches the one asked for.
 */
#include "url_launcher.h"

#include <windows.h>

#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "engine_core.h"
#include "utf8.h"
#include "velmora/codec/envelope.hpp"

namespace velmora::engine {
namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// Bytes below 0x20 and DEL count, so tabs and newlines are refused too.
bool hasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// The local path a target names, or empty: a file: URL converted by the shell, or the target
// itself when it is an absolute drive or UNC path. The path must exist.
std::wstring localPathOf(std::string_view target) {
  std::wstring wide = widen(target);
  if (wide.empty()) return {};
  if (startsWithNoCase(target, "file:")) {
    // The shell converts the URL into a buffer of 4 * MAX_PATH wide characters, and the buffer is
    // cut to the size it returns.
    std::wstring path(MAX_PATH * 4, L'\0');
    DWORD size = static_cast<DWORD>(path.size());
    if (FAILED(PathCreateFromUrlW(wide.c_str(), path.data(), &size, 0))) return {};
    path.resize(size);
    wide = path;
  }
  // Example: C:\docs\a.txt and \\server\share pass this check, while a relative docs\a.txt is
  // refused.
  const bool drive = wide.size() >= 3 && std::iswalpha(wide[0]) && wide[1] == L':' &&
                     (wide[2] == L'\\' || wide[2] == L'/');
  const bool unc = wide.size() >= 3 && wide[0] == L'\\' && wide[1] == L'\\';
  if (!drive && !unc) return {};
  if (GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) return {};
  return wide;
}

void handleCall(VelmoraMessengerRef, const char*, const uint8_t* message, size_t size,
                VelmoraResponseHandle* response, void*) {
  if (response == nullptr) return;
  auto call = codec::decode_method_call({message, size});
  const bool known = call && (call->method == "launch" || call->method == "canLaunch" ||
                              call->method == "openPath");
  // An undecodable message or an unknown method gets an empty reply.
  if (!known) {
    EngineCore::respond(response, nullptr, 0);
    return;
  }
  const std::string* target = call->argument.get_string();
  if (target == nullptr) {
    if (const codec::Value* url = call->argument.find("url")) target = url->get_string();
  }
  bool ok = false;
  if (target != nullptr) {
    if (call->method == "launch") {
      ok = launchTarget(*target, LaunchKind::kWebAddress);
    } else if (call->method == "openPath") {
      ok = launchTarget(*target, LaunchKind::kLocalPath);
    } else {
      // canLaunch only reports whether the target is a web address; nothing is opened.
      ok = classifyLaunchTarget(*target) == LaunchKind::kWebAddress;
    }
  }
  auto bytes = codec::encode_success_reply(codec::Value(ok));
  if (bytes) {
    EngineCore::respond(response, bytes->data(), bytes->size());
  } else {
    EngineCore::respond(response, nullptr, 0);
  }
}

}  // namespace

LaunchKind classifyLaunchTarget(std::string_view target) {
  if (target.empty() || hasControlCharacter(target)) return LaunchKind::kRefused;
  if (startsWithNoCase(target, "http://") || startsWithNoCase(target, "https://")) {
    // Spaces, quotes and text that is not valid UTF-8 (widen returns empty) make an address
    // refused.
    return target.find_first_of(" \"") == std::string_view::npos && !widen(target).empty()
               ? LaunchKind::kWebAddress
               : LaunchKind::kRefused;
  }
  return localPathOf(target).empty() ? LaunchKind::kRefused : LaunchKind::kLocalPath;
}

bool launchTarget(std::string_view target, LaunchKind wanted) {
  const LaunchKind kind = classifyLaunchTarget(target);
  if (kind != wanted) return false;
  std::wstring what;
  switch (kind) {
    case LaunchKind::kRefused:
      return false;
    case LaunchKind::kWebAddress:
      what = widen(target);
      break;
    case LaunchKind::kLocalPath:
      what = localPathOf(target);
      break;
  }
  // Never with parameters: the target is opened, not run with arguments of the caller's.
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", what.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecuteW reports success with a value above 32; smaller values are error codes.
  return result > 32;
}

int registerUrlLauncher(EngineCore& core) {
  return core.setHostHandler(kUrlLauncherChannel, &handleCall, nullptr);
}

}  // namespace velmora::engine
