#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ext/date_time.h"
#include "ext/input_key.h"
#include "model/argb_color.h"
#include "model/byte_buffer.h"
#include "model/card_type.h"
#include "velmora/common.h"

namespace velmora::app {

// The fields of a card, in their order.
struct CardFields {
  std::string id;
  std::string content;  // cut for lists
  std::string format;   // without the trailing "&"
  std::optional<std::string> appId;
  std::optional<std::string> description;
  std::optional<std::string> extraText;
  std::optional<std::string> sourceUrl;
  std::optional<std::string> fileKey;  // upper-case hex name of the payload file
  int64_t sort = 0;
  int64_t status = 0;
  int64_t contentLength = 0;  // UTF-16 code units of the whole content; 0 when not measured
  DateTime createTime{};
  std::optional<DateTime> updateTime;
  std::optional<DateTime> notifyTime;
  ArgbColor color;
  std::optional<ByteBuffer> image;  // inline payload of an image card
  std::optional<std::vector<InputKey>> hotkey;

  friend bool operator==(const CardFields&, const CardFields&) = default;
};

// What CardModel::copy may replace; an absent value keeps the field.
struct CardChanges {
  std::optional<std::string> content;
  std::optional<std::string> description;
  std::optional<std::vector<InputKey>> hotkey;
  // A time at 0 ms since the epoch clears the notify time.
  std::optional<DateTime> notifyTime;
  std::optional<int64_t> sort;
};

// One stored clipboard item, immutable: pages replace it with a copy. Copies share the fields,
// so a page of thousands of cards is copied without copying their texts.
class CardModel {
 public:
  explicit CardModel(CardFields fields)
      : f_(std::make_shared<const CardFields>(std::move(fields))) {}
  // Copying is cheap; a moved-from card keeps its fields, so none is ever left empty.
  CardModel(const CardModel&) = default;
  CardModel& operator=(const CardModel&) = default;

  // Reads a library record (valid only during its callback) into a model that owns its data.
  // `maxContentLen` cuts the content to that many UTF-16 code units followed by "...".
  static CardModel fromRecord(const CardRecord& record,
                              std::optional<int64_t> maxContentLen = std::nullopt);

  CardModel copy(const CardChanges& changes = {}) const;

  const std::string& id() const { return f_->id; }
  const std::string& content() const { return f_->content; }
  const std::string& format() const { return f_->format; }
  const std::optional<std::string>& appId() const { return f_->appId; }
  const std::optional<std::string>& description() const { return f_->description; }
  const std::optional<std::string>& extraText() const { return f_->extraText; }
  const std::optional<std::string>& sourceUrl() const { return f_->sourceUrl; }
  const std::optional<std::string>& fileKey() const { return f_->fileKey; }
  int64_t sort() const { return f_->sort; }
  int64_t status() const { return f_->status; }
  int64_t contentLength() const { return f_->contentLength; }
  DateTime createTime() const { return f_->createTime; }
  const std::optional<DateTime>& updateTime() const { return f_->updateTime; }
  const std::optional<DateTime>& notifyTime() const { return f_->notifyTime; }
  ArgbColor color() const { return f_->color; }
  const std::optional<ByteBuffer>& image() const { return f_->image; }
  const std::optional<std::vector<InputKey>>& hotkey() const { return f_->hotkey; }
  const CardFields& fields() const { return *f_; }

  CardType type() const { return CardTypes::fromFormat(f_->format); }
  std::string_view contentFormat() const { return CardFormat::contentFormat(f_->format); }

  friend bool operator==(const CardModel& a, const CardModel& b) {
    return a.f_ == b.f_ || *a.f_ == *b.f_;
  }

 private:
  std::shared_ptr<const CardFields> f_;
};

}  // namespace velmora::app
