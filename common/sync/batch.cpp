/*
 * Turns a change batch into JSON text and back. encodeBatch writes one object per change, with
 * fields chosen by the change's kind. parseBatch checks every field as it reads it. The typed
 * readers raise a local Reject exception on the first bad value. parseBatch catches it at its
 * single try block, clears the output and reports the error kind and reason. The batch file name
 * encodes the sequence number, and parseBatch requires the content to match it.
 */
#include "batch.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "base64.h"

namespace velmora::sync {
namespace {

using nlohmann::json;

constexpr std::int64_t kMaxMillis = 253402300799999;  // 9999-12-31T23:59:59.999Z

// Thrown inside parsing only; parseBatch turns it into a result.
struct Reject {
  // Says whether the batch is malformed (Format) or exceeds a limit (Range). `why` is handed back
  // to the caller as text.
  BatchError error;
  std::string why;
};

[[noreturn]] void reject(BatchError error, std::string why) {
  throw Reject{error, std::move(why)};
}

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::Card:
      return "card";
    case Kind::Tag:
      return "tag";
    // Any value that is neither Card nor Tag is written as "app".
    default:
      return "app";
  }
}

json optText(const std::optional<std::string>& text) {
  return text ? json(*text) : json(nullptr);
}

json optInt(const std::optional<std::int64_t>& value) {
  return value ? json(*value) : json(nullptr);
}

json blobJson(const BlobRef& blob) {
  return {{"blob", blob.sha256}, {"size", blob.size}};
}

json payloadJson(const Payload& payload) {
  // An absent payload becomes JSON null. The blob form wins over inline bytes when both are set.
  if (!payload.present) return nullptr;
  if (payload.blob) return blobJson(*payload.blob);
  return {{"inline", base64Encode(payload.bytes)}};
}

// Readers: each checks the JSON type and the range.
const json& member(const json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end()) reject(BatchError::Format, std::string("missing ") + name);
  return *it;
}

std::string text(const json& object, const char* name) {
  const json& value = member(object, name);
  if (!value.is_string()) reject(BatchError::Format, std::string(name) + " is not a text");
  const auto& s = value.get_ref<const std::string&>();
  // Besides the type, the reader enforces the size cap and rejects embedded NUL bytes.
  if (s.size() > kMaxTextBytes) reject(BatchError::Range, std::string(name) + " is too long");
  if (s.find('\0') != std::string::npos) reject(BatchError::Format, std::string(name) + " has NUL");
  return s;
}

std::optional<std::string> optionalText(const json& object, const char* name) {
  auto it = object.find(name);
  // A missing member and an explicit null both mean "not set". Any other non-string value is
  // rejected by text().
  if (it == object.end() || it->is_null()) return std::nullopt;
  return text(object, name);
}

std::int64_t integer(const json& object, const char* name, std::int64_t low, std::int64_t high) {
  const json& value = member(object, name);
  if (!value.is_number_integer()) reject(BatchError::Format, std::string(name) + " not an integer");
  // nlohmann keeps large positive numbers as unsigned. Comparing them in unsigned form before the
  // signed conversion rejects values such as 2^64-1 as out of range instead of converting them.
  if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(high))
    reject(BatchError::Range, std::string(name) + " out of range");
  const std::int64_t v = value.get<std::int64_t>();
  if (v < low || v > high) reject(BatchError::Range, std::string(name) + " out of range");
  return v;
}

std::optional<std::int64_t> optionalInteger(const json& object, const char* name, std::int64_t low,
                                            std::int64_t high) {
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) return std::nullopt;
  return integer(object, name, low, high);
}

std::optional<std::string> optionalUid(const json& object, const char* name) {
  auto value = optionalText(object, name);
  if (value && !isUid(*value)) reject(BatchError::Format, std::string(name) + " is not an id");
  return value;
}

BlobRef blobRef(const json& object) {
  BlobRef blob;
  blob.sha256 = text(object, "blob");
  if (!isSha256Hex(blob.sha256)) reject(BatchError::Format, "bad blob digest");
  blob.size = static_cast<std::uint64_t>(
      integer(object, "size", 0, static_cast<std::int64_t>(kMaxBlobBytes)));
  return blob;
}

Payload payload(const json& object, const char* name) {
  Payload out;
  auto it = object.find(name);
  // A missing or null payload comes back with `present` false.
  if (it == object.end() || it->is_null()) return out;
  if (!it->is_object()) reject(BatchError::Format, std::string(name) + " is not an object");
  out.present = true;
  // A "blob" member selects the blob form, and any "inline" member is then ignored.
  if (it->contains("blob")) {
    out.blob = blobRef(*it);
    return out;
  }
  const std::string encoded = text(*it, "inline");
  // The length check comes before decoding, so oversized text is never decoded. (49152 + 2) / 3 *
  // 4 = 65536 characters, which is the padded length of 49152 bytes.
  if (encoded.size() > (kMaxInlineBytes + 2) / 3 * 4)
    reject(BatchError::Range, std::string(name) + " inline payload too large");
  auto bytes = base64Decode(encoded);
  if (!bytes) reject(BatchError::Format, std::string(name) + " is not Base64");
  out.bytes = std::move(*bytes);
  return out;
}

constexpr std::int64_t kInt32Min = -2147483648LL, kInt32Max = 2147483647LL;

}  // namespace

std::string batchName(std::int64_t seq) {
  char name[40];
  // Zero-padding to 16 digits makes every name 22 characters long, which is the exact length that
  // seqOfBatchName requires.
  std::snprintf(name, sizeof name, "%016lld.batch", static_cast<long long>(seq));
  return name;
}

std::int64_t seqOfBatchName(const std::string& name) {
  // Any other shape yields 0. parseBatch requires seq to be at least 1, so 0 never matches a real
  // batch.
  if (name.size() != 22 || name.compare(16, 6, ".batch") != 0) return 0;
  std::int64_t seq = 0;
  for (int i = 0; i < 16; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    seq = seq * 10 + (name[i] - '0');
  }
  return seq;
}

bool isUid(const std::string& text) {
  if (text.empty() || text.size() > 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
          c == '_'))
      return false;
  return true;
}

bool isSha256Hex(const std::string& text) {
  if (text.size() != 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string encodeBatch(const Batch& batch) {
  json changes = json::array();
  for (const Change& c : batch.changes) {
    // Every change carries kind, uid and hlc. A tombstone adds only "deleted", matching the
    // parser, which reads no fields for it.
    json item = {{"kind", kindName(c.kind)}, {"uid", c.uid}, {"hlc", c.hlc}};
    if (c.deleted) {
      item["deleted"] = true;
    } else if (c.kind == Kind::Card) {
      const CardFields& f = c.card;
      item.update({{"app", optText(f.app)},
                   {"tag", optText(f.tag)},
                   {"content", f.content},
                   {"format", f.format},
                   {"hotkey", optText(f.hotkey)},
                   {"description", optText(f.description)},
                   {"extra_text", optText(f.extraText)},
                   {"source_url", optText(f.sourceUrl)},
                   {"color", f.color},
                   {"sort", f.sort},
                   {"status", f.status},
                   {"tag_sort", f.tagSort},
                   {"create_time", f.createTime},
                   {"update_time", optInt(f.updateTime)},
                   {"notify_time", optInt(f.notifyTime)},
                   {"data", payloadJson(f.data)}});
      // "file" is written only when set, and the parser reads it only for file cards.
      if (f.file) item["file"] = blobJson(*f.file);
    } else if (c.kind == Kind::Tag) {
      const TagFields& f = c.tag;
      item.update({{"name", f.name},
                   {"extra_text", optText(f.extraText)},
                   {"parent", optText(f.parent)},
                   {"color", f.color},
                   {"sort", f.sort},
                   {"status", f.status},
                   {"create_time", f.createTime},
                   {"update_time", optInt(f.updateTime)}});
    } else {
      const AppFields& f = c.app;
      item.update({{"name", f.name},
                   {"path", optText(f.path)},
                   {"icon", payloadJson(f.icon)},
                   {"status", f.status},
                   {"create_time", f.createTime},
                   {"update_time", optInt(f.updateTime)}});
    }
    changes.push_back(std::move(item));
  }
  // The "format" and "version" values written here are the ones parseBatch insists on.
  json doc = {{"format", "velmora-batch"},
              {"version", 1},
              {"device", batch.device},
              {"seq", batch.seq},
              {"changes", std::move(changes)}};
  return doc.dump();
}

BatchError parseBatch(const std::string& input, const std::string& device, std::int64_t seq,
                      std::int64_t maxHlc, Batch& out, std::string& why) {
  // `out` is reset on entry and again on every failure, so a caller never sees a partly filled
  // batch.
  out = Batch{};
  if (input.size() > kMaxBatchBytes) {
    why = "batch too large";
    return BatchError::Range;
  }
  // Passing false for exceptions makes invalid JSON return a discarded value instead of throwing.
  json doc = json::parse(input, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    why = "not a JSON object";
    return BatchError::Format;
  }
  try {
    if (text(doc, "format") != "velmora-batch") reject(BatchError::Format, "not a batch");
    // The version is read with a wide range so that any integer gets the "unknown version" reason
    // rather than a range error.
    if (integer(doc, "version", 0, kInt32Max) != 1) reject(BatchError::Format, "unknown version");
    out.device = text(doc, "device");
    out.seq = integer(doc, "seq", 1, INT64_MAX);
    // Rejects a batch whose content disagrees with the device and sequence number that the caller
    // derived from its location.
    if (out.device != device || out.seq != seq)
      reject(BatchError::Format, "batch does not match its name");
    const json& changes = member(doc, "changes");
    if (!changes.is_array()) reject(BatchError::Format, "changes is not a list");
    if (changes.size() > kMaxChanges) reject(BatchError::Range, "too many changes");
    out.changes.reserve(changes.size());
    for (const json& item : changes) {
      if (!item.is_object()) reject(BatchError::Format, "a change is not an object");
      Change c;
      const std::string kind = text(item, "kind");
      if (kind == "card")
        c.kind = Kind::Card;
      else if (kind == "tag")
        c.kind = Kind::Tag;
      else if (kind == "app")
        c.kind = Kind::App;
      else
        reject(BatchError::Format, "unknown kind");
      c.uid = text(item, "uid");
      if (!isUid(c.uid)) reject(BatchError::Format, "bad id");
      // Clocks above maxHlc are refused, as is 0.
      c.hlc = integer(item, "hlc", 1, maxHlc);
      auto deleted = item.find("deleted");
      if (deleted != item.end()) {
        // "deleted" is optional, but if present it must be a JSON boolean. A tombstone skips every
        // field check below.
        if (!deleted->is_boolean()) reject(BatchError::Format, "deleted is not a flag");
        c.deleted = deleted->get<bool>();
      }
      if (!c.deleted) {
        if (c.kind == Kind::Card) {
          CardFields& f = c.card;
          f.app = optionalUid(item, "app");
          f.tag = optionalUid(item, "tag");
          f.content = text(item, "content");
          f.format = text(item, "format");
          f.hotkey = optionalText(item, "hotkey");
          f.description = optionalText(item, "description");
          f.extraText = optionalText(item, "extra_text");
          f.sourceUrl = optionalText(item, "source_url");
          f.color = static_cast<std::uint32_t>(integer(item, "color", 0, 0xFFFFFFFFLL));
          f.sort = integer(item, "sort", kInt32Min, kInt32Max);
          f.status = integer(item, "status", kInt32Min, kInt32Max);
          // A card with status -3 is rejected outright.
          if (f.status == -3) reject(BatchError::Format, "a temporary card");
          f.tagSort = integer(item, "tag_sort", kInt32Min, kInt32Max);
          f.createTime = integer(item, "create_time", 0, kMaxMillis);
          f.updateTime = optionalInteger(item, "update_time", 0, kMaxMillis);
          f.notifyTime = optionalInteger(item, "notify_time", 0, kMaxMillis);
          f.data = payload(item, "data");
          // A format ending in '&' marks a file card. Its data must be present, inline, and
          // exactly 16 bytes long. Its "file" blob is optional. For other cards, any "file" member
          // is ignored.
          const bool fileCard = !f.format.empty() && f.format.back() == '&';
          if (fileCard) {
            if (!f.data.present || f.data.blob || f.data.bytes.size() != 16)
              reject(BatchError::Format, "a file card without its 16-byte key");
            if (item.contains("file")) {
              // contains() is checked first, so item["file"] on the const object only reads a key
              // that exists.
              if (!item["file"].is_object()) reject(BatchError::Format, "file is not an object");
              f.file = blobRef(item["file"]);
            }
          }
        } else if (c.kind == Kind::Tag) {
          TagFields& f = c.tag;
          f.name = text(item, "name");
          f.extraText = optionalText(item, "extra_text");
          f.parent = optionalUid(item, "parent");
          f.color = static_cast<std::uint32_t>(integer(item, "color", 0, 0xFFFFFFFFLL));
          f.sort = integer(item, "sort", kInt32Min, kInt32Max);
          f.status = integer(item, "status", kInt32Min, kInt32Max);
          f.createTime = integer(item, "create_time", 0, kMaxMillis);
          f.updateTime = optionalInteger(item, "update_time", 0, kMaxMillis);
        } else {
          AppFields& f = c.app;
          f.name = text(item, "name");
          // An app is the only kind whose name may not be empty.
          if (f.name.empty()) reject(BatchError::Format, "an application without a name");
          f.path = optionalText(item, "path");
          f.icon = payload(item, "icon");
          f.status = integer(item, "status", kInt32Min, kInt32Max);
          f.createTime = integer(item, "create_time", 0, kMaxMillis);
          f.updateTime = optionalInteger(item, "update_time", 0, kMaxMillis);
        }
      }
      out.changes.push_back(std::move(c));
    }
  } catch (const Reject& r) {
    // Reject carries both the error kind and the reason prepared by the reader that failed.
    why = r.why;
    out = Batch{};
    return r.error;
  } catch (const json::exception& e) {
    why = e.what();
    out = Batch{};
    return BatchError::Format;
  }
  return BatchError::None;
}

}  // namespace velmora::sync
