/*
 * Turns a library AppRecord into an AppModel that owns a copy of its id and icon bytes.
 */
#include "model/app_model.h"

#include "ffi/ptr_str.h"

namespace velmora::app {

AppModel AppModel::fromRecord(const AppRecord& r) {
  std::optional<EncodedImage> icon;
  if (r.icon) {
    // A present icon without bytes still yields an icon, empty and kIconSize square.
    const bool hasBytes = r.icon->data != nullptr && r.icon->length > 0;
    icon = EncodedImage{hasBytes ? ByteBuffer::copyOf(r.icon->data, r.icon->length) : ByteBuffer(),
                        kIconSize, kIconSize};
  }
  return AppModel(PtrStr::nonNullString(r.id), std::move(icon), r.status);
}

}  // namespace velmora::app
