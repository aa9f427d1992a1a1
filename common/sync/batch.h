// A change batch: the unit a device publishes to the store. Encoding, and the checks every batch
// read from a store must pass before anything of it is applied.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::sync {

enum class Kind { Card = 0, Tag = 1, App = 2 };

// A payload file of the store ("blobs/" + sha256).
struct BlobRef {
  std::string sha256;  // 64 lower-case hexadecimal characters
  std::uint64_t size = 0;
};

// Bytes carried in the batch itself, or in a payload file of the store.
struct Payload {
  bool present = false;
  std::string bytes;            // inline bytes (also filled once a blob is fetched)
  std::optional<BlobRef> blob;  // set: the bytes live in the store
};

struct CardFields {
  std::optional<std::string> app, tag;  // uids
  std::string content, format;
  std::optional<std::string> hotkey, description, extraText, sourceUrl;
  std::uint32_t color = 0;
  std::int64_t sort = 0, status = 0, tagSort = 0;
  std::int64_t createTime = 0;
  std::optional<std::int64_t> updateTime, notifyTime;
  Payload data;
  // A card whose format ends with "&": its payload file of the cards directory.
  std::optional<BlobRef> file;
};

struct TagFields {
  std::string name;
  std::optional<std::string> extraText, parent;
  std::uint32_t color = 0;
  std::int64_t sort = 0, status = 0;
  std::int64_t createTime = 0;
  std::optional<std::int64_t> updateTime;
};

struct AppFields {
  std::string name;
  std::optional<std::string> path;
  Payload icon;
  std::int64_t status = 0;
  std::int64_t createTime = 0;
  std::optional<std::int64_t> updateTime;
};

struct Change {
  Kind kind = Kind::Card;
  std::string uid;
  std::int64_t hlc = 0;  // hybrid logical clock of the change
  bool deleted = false;  // a tombstone: no fields
  CardFields card;
  TagFields tag;
  AppFields app;
};

struct Batch {
  std::string device;
  std::int64_t seq = 0;
  std::vector<Change> changes;
};

// Limits on what a store may hand us.
constexpr std::uint64_t kMaxBatchBytes = 64ull << 20;
constexpr std::size_t kMaxChanges = 100000;
constexpr std::size_t kMaxTextBytes = 16u << 20;
constexpr std::size_t kMaxInlineBytes = 48u << 10;  // larger payloads go to blobs
constexpr std::uint64_t kMaxBlobBytes = 512ull << 20;

enum class BatchError { None, Format, Range };

// "0000000000000042.batch" for seq 42; the seq of such a name, or 0.
std::string batchName(std::int64_t seq);
std::int64_t seqOfBatchName(const std::string& name);

bool isUid(const std::string& text);
bool isSha256Hex(const std::string& text);

std::string encodeBatch(const Batch& batch);

// Parses and checks a batch that `device` published as `seq`; `maxHlc` bounds the clocks (a
// change from the far future would win every later edit). On failure `why` tells.
BatchError parseBatch(const std::string& text, const std::string& device, std::int64_t seq,
                      std::int64_t maxHlc, Batch& out, std::string& why);

}  // namespace velmora::sync
