/*
 * Reads a library CardRecord into an owning CardModel and makes changed copies of it. A trailing
 * "&" on the format marks the payload as a file key, stored as hex, instead of inline bytes.
 * copy() duplicates the shared fields once and replaces only the changes given.
 */
#include "model/card_model.h"

#include "ext/key_ext.h"
#include "ffi/ptr_str.h"

namespace velmora::app {

CardModel CardModel::fromRecord(const CardRecord& r, std::optional<int64_t> maxContentLen) {
  CardFields f;
  f.format = PtrStr::nonNullString(r.format);
  const CardType type = CardTypes::fromFormat(f.format);  // read before the "&" goes
  const bool hasPayload = r.data != nullptr && r.data->data != nullptr;
  const uint32_t payloadLength = hasPayload ? r.data->length : 0;
  // Bytes 0x0A 0xFF become "0AFF". An empty payload drops the "&" but leaves fileKey absent.
  if (!f.format.empty() && f.format.back() == '&') {
    f.format.pop_back();
    if (payloadLength > 0) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      std::string key;
      key.reserve(payloadLength * 2);
      for (uint32_t i = 0; i < payloadLength; ++i) {
        key.push_back(kHex[r.data->data[i] >> 4]);
        key.push_back(kHex[r.data->data[i] & 0x0F]);
      }
      f.fileKey = std::move(key);
    }
  } else if (payloadLength > 0 && type == CardType::image) {
    f.image = ByteBuffer::copyOf(r.data->data, payloadLength);
  }
  // The callback stores the length that the content is measured at, so contentLength can exceed
  // the cut text.
  f.content = PtrStr::nonNullString(
      r.content, {.maxLen = maxContentLen, .ellipse = "...", .onLength = [&f](int64_t length) {
                    f.contentLength = length;
                  }});
  f.id = PtrStr::nonNullString(r.id);
  f.sort = r.sort;
  f.status = r.status;
  // The hotkey text is parsed only when the record has one.
  if (r.hotkey) f.hotkey = KeyParaseExt::asInputKeys(*PtrStr::asString(r.hotkey));
  f.description = PtrStr::asString(r.description);
  f.extraText = PtrStr::asString(r.extra_text);
  f.sourceUrl = PtrStr::asString(r.source_url);
  f.appId = PtrStr::asString(r.app_id);
  f.color = ArgbColor{r.color};
  f.createTime = PtrStr::nonNullUtcDateTime(r.create_time);
  f.updateTime = PtrStr::asUtcDataTime(r.update_time);
  f.notifyTime = PtrStr::asUtcDataTime(r.notify_time);
  return CardModel(std::move(f));
}

// id, format, times, colour and payload always carry over; only the five changeable fields can
// differ.
CardModel CardModel::copy(const CardChanges& c) const {
  CardFields f = *f_;
  if (c.content) f.content = *c.content;
  if (c.description) f.description = *c.description;
  if (c.hotkey) f.hotkey = *c.hotkey;
  if (c.sort) f.sort = *c.sort;
  // A target date at the epoch is a date like any other; only the library's 0 means none, and
  // a copy is given a time, not the library's code.
  if (c.notifyTime) f.notifyTime = *c.notifyTime;
  return CardModel(std::move(f));
}

}  // namespace velmora::app
