/*
 * Turns the probe's line-based script into Step records and converts between JSON text and
 * codec::Value using nlohmann::json. parseScript dispatches on each line's first word, and for
 * call steps it hands the rest of the line to valueFromJson. valueToJson goes the other way when
 * replies are logged. Parsing never throws: a bad line ends the list with a mark step that quotes
 * it.
 */
#include "probe_script.h"

#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace velmora::probe {
namespace {

// Integers are narrowed where they fit: 5 becomes int32, while 3000000000 becomes int64. Null JSON
// falls to the default case and gives an empty Value.
codec::Value fromJson(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::boolean:
      return codec::Value(j.get<bool>());
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: {
      const auto i = j.get<int64_t>();
      if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max()) {
        return codec::Value::int32(static_cast<int32_t>(i));
      }
      return codec::Value::int64(i);
    }
    case nlohmann::json::value_t::number_float:
      return codec::Value(j.get<double>());
    case nlohmann::json::value_t::string:
      return codec::Value(j.get<std::string>());
    case nlohmann::json::value_t::array: {
      codec::List list;
      for (const auto& e : j) list.push_back(fromJson(e));
      return codec::Value(std::move(list));
    }
    case nlohmann::json::value_t::object: {
      codec::Map map;
      // A plain nlohmann::json object iterates its keys in sorted order, so the map is filled in
      // alphabetical key order.
      for (const auto& [k, v] : j.items()) map.set(k, fromJson(v));
      return codec::Value(std::move(map));
    }
    default:
      return codec::Value();
  }
}

// ordered_json keeps the codec map's own iteration order in the output instead of sorting it
// again. Bytes become an object with the single key "$bytes".
nlohmann::ordered_json toJson(const codec::Value& value) {
  switch (value.kind()) {
    case codec::Kind::kNull:
      return nullptr;
    case codec::Kind::kBool:
      return *value.get_bool();
    case codec::Kind::kInt32:
      return *value.get_int32();
    case codec::Kind::kInt64:
      return *value.get_int64();
    case codec::Kind::kDouble:
      return *value.get_double();
    case codec::Kind::kString:
      return *value.get_string();
    case codec::Kind::kBytes:
      return nlohmann::ordered_json{{"$bytes", *value.get_bytes()}};
    case codec::Kind::kList: {
      auto a = nlohmann::ordered_json::array();
      for (const auto& e : *value.get_list()) a.push_back(toJson(e));
      return a;
    }
    case codec::Kind::kMap: {
      auto o = nlohmann::ordered_json::object();
      for (const auto& [k, v] : *value.get_map()) o[k] = toJson(v);
      return o;
    }
  }
  // Reached only for a kind outside the enumerators handled above.
  return nullptr;
}

// Takes the remainder of the line and strips leading spaces and tabs only; trailing blanks are
// kept. A remainder that is all blank gives an empty string.
std::string restOf(std::istringstream& in) {
  std::string rest;
  std::getline(in, rest);
  const size_t start = rest.find_first_not_of(" \t");
  return start == std::string::npos ? std::string() : rest.substr(start);
}

}  // namespace

std::optional<codec::Value> valueFromJson(const std::string& json) {
  // With exceptions off, invalid text yields a discarded value instead of throwing, and that is
  // reported here as nullopt.
  auto parsed = nlohmann::json::parse(json, nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  return fromJson(parsed);
}

std::string valueToJson(const codec::Value& value) {
  return toJson(value).dump();
}

std::vector<Step> parseScript(const std::string& text) {
  std::vector<Step> steps;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t start = line.find_first_not_of(" \t");
    // Blank lines are skipped. A '#' counts as a comment only when it is the first non-blank
    // character.
    if (start == std::string::npos || line[start] == '#') continue;
    std::istringstream in(line.substr(start));
    std::string word;
    in >> word;
    Step step{};
    bool ok = true;
    if (word == "listen" || word == "cancel") {
      step.kind = word == "listen" ? Step::Kind::kListen : Step::Kind::kCancel;
      // The channel is a single word without whitespace, and a missing channel fails the line.
      ok = static_cast<bool>(in >> step.channel);
    } else if (word == "call") {
      step.kind = Step::Kind::kCall;
      // The method name is required. With no JSON after it, the argument stays the default Value;
      // with JSON that does not parse, the line fails.
      ok = static_cast<bool>(in >> step.channel >> step.text);
      const std::string json = restOf(in);
      if (ok && !json.empty()) {
        auto value = valueFromJson(json);
        ok = value.has_value();
        if (ok) step.argument = std::move(*value);
      }
    } else if (word == "color") {
      step.kind = Step::Kind::kColor;
      std::string hex;
      ok = static_cast<bool>(in >> hex);
      if (ok) {
        char* end = nullptr;
        // The whole word must be hexadecimal: "FF336699" gives 0xFF336699, while "FF33zz" leaves
        // end at 'z' and fails the line.
        step.number = std::strtoul(hex.c_str(), &end, 16);
        ok = end != nullptr && *end == '\0';
      }
    } else if (word == "wait") {
      step.kind = Step::Kind::kWait;
      ok = static_cast<bool>(in >> step.number);
    } else if (word == "waitEvent") {
      step.kind = Step::Kind::kWaitEvent;
      ok = static_cast<bool>(in >> step.channel);
      // The event text may be empty; only the channel decides whether the line parses.
      step.text = restOf(in);
    } else if (word == "waitFile") {
      step.kind = Step::Kind::kWaitFile;
      step.text = restOf(in);
      // A waitFile step without a path fails the line.
      ok = !step.text.empty();
    } else if (word == "mark") {
      step.kind = Step::Kind::kMark;
      step.text = restOf(in);
    } else {
      ok = false;
    }
    if (!ok) {
      // The error step quotes the line with its trailing '\r' removed. break drops every later
      // line, so the script stops at the first error.
      steps.push_back(Step{Step::Kind::kMark, {}, "script error: " + line, {}, 0});
      break;
    }
    steps.push_back(std::move(step));
  }
  return steps;
}

}  // namespace velmora::probe
