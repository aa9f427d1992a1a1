/*
 * Image providers compare equal when they are the same pointer or when both are set and compare
 * equal.
 */
#include "ui/painting/box_decoration.h"

#include "ui/painting/image_provider.h"

namespace velmora::ui {

bool DecorationImage::operator==(const DecorationImage& o) const {
  bool same_image = image == o.image || (image && o.image && *image == *o.image);
  return same_image && fit == o.fit && alignment == o.alignment && repeat == o.repeat;
}

}  // namespace velmora::ui
