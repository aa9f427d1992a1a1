#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace velmora::app {

// The name and description of an update, read from the update check's JSON text.
struct AppVersionInfo {
  std::optional<std::string> name;
  std::optional<std::string> description;

  // Fails (with the reason) unless the text is a JSON object whose "id" is a text, "code" an
  // integer, and "createTime", "modifyTime", "name", "title", "description" and "summary" texts
  // when present.
  static std::variant<AppVersionInfo, std::string> fromJsonText(std::string_view text);

  friend bool operator==(const AppVersionInfo&, const AppVersionInfo&) = default;
};

}  // namespace velmora::app
