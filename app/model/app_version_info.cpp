/*
 * Validates the update check's JSON text and keeps its name and description, returning either the
 * info or a reason text.
 */
#include "model/app_version_info.h"

#include <nlohmann/json.hpp>

namespace velmora::app {

std::variant<AppVersionInfo, std::string> AppVersionInfo::fromJsonText(std::string_view text) {
  // Parses without exceptions; malformed text gives a discarded value instead of throwing.
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) return std::string("the update description is no JSON text");
  if (!json.is_object()) return std::string("the update description is no JSON object");
  const auto member = [&](const char* key) -> const nlohmann::json* {
    auto it = json.find(key);
    return it == json.end() ? nullptr : &*it;
  };
  // Optional keys are checked before id and code, so the reason names the first failure in this
  // order. With "title": 3 and no id, the reason is "title is no text".
  for (const char* key : {"createTime", "modifyTime", "name", "title", "description", "summary"}) {
    const auto* v = member(key);
    // A member is a text or missing; a null is neither.
    if (v && !v->is_string()) return std::string(key) + " is no text";
  }
  const auto* id = member("id");
  if (!id || !id->is_string()) return std::string("id is no text");
  const auto* code = member("code");
  // A floating value such as 2.0 is refused; only an integer JSON number passes.
  if (!code || !code->is_number_integer()) return std::string("code is no integer");
  const auto text_of = [&](const char* key) -> std::optional<std::string> {
    const auto* v = member(key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
  };
  return AppVersionInfo{text_of("name"), text_of("description")};
}

}  // namespace velmora::app
