/*
 * Icons::all and AppIcons::all give each icon constant together with its name, for galleries and
 * checks. A macro stringizes the member name, so an entry's name always matches the constant it
 * refers to. Both tables are function-local static constexpr arrays, so the returned spans stay
 * valid for the whole run.
 */
#include "ui/icons/icon_data.h"

namespace velmora::ui {

// `#name` makes a string literal of the member token: VUI_NAMED(Icons, add) yields {"add",
// Icons::add}.
#define VUI_NAMED(owner, name) \
  NamedIcon {                  \
#name, owner::name         \
  }

std::span<const NamedIcon> Icons::all() {
  // Entries are listed by hand: a constant added to Icons appears here only when a line is added
  // too.
  static constexpr NamedIcon kAll[] = {
      VUI_NAMED(Icons, add),
      VUI_NAMED(Icons, add_circle),
      VUI_NAMED(Icons, alarm),
      VUI_NAMED(Icons, arrow_back),
      VUI_NAMED(Icons, arrow_drop_down),
      VUI_NAMED(Icons, calendar_today),
      VUI_NAMED(Icons, check),
      VUI_NAMED(Icons, check_box),
      VUI_NAMED(Icons, check_box_outline_blank),
      VUI_NAMED(Icons, chevron_left),
      VUI_NAMED(Icons, chevron_right),
      VUI_NAMED(Icons, clear),
      VUI_NAMED(Icons, close),
      VUI_NAMED(Icons, cloud_done),
      VUI_NAMED(Icons, cloud_off),
      VUI_NAMED(Icons, cloud_upload),
      VUI_NAMED(Icons, content_copy),
      VUI_NAMED(Icons, delete_forever),
      VUI_NAMED(Icons, edit),
      VUI_NAMED(Icons, expand_more),
      VUI_NAMED(Icons, folder),
      VUI_NAMED(Icons, insert_drive_file),
      VUI_NAMED(Icons, keyboard),
      VUI_NAMED(Icons, keyboard_arrow_down),
      VUI_NAMED(Icons, keyboard_arrow_up),
      VUI_NAMED(Icons, more_vert),
      VUI_NAMED(Icons, playlist_remove),
      VUI_NAMED(Icons, refresh),
      VUI_NAMED(Icons, remove),
      VUI_NAMED(Icons, search),
      VUI_NAMED(Icons, settings),
  };
  return kAll;
}

std::span<const NamedIcon> AppIcons::all() {
  // The same rule holds for AppIcons: this list must follow its constants.
  static constexpr NamedIcon kAll[] = {
      VUI_NAMED(AppIcons, multiple_copy), VUI_NAMED(AppIcons, multiple_select),
      VUI_NAMED(AppIcons, pin),           VUI_NAMED(AppIcons, more),
      VUI_NAMED(AppIcons, search),        VUI_NAMED(AppIcons, filter),
  };
  return kAll;
}

#undef VUI_NAMED

}  // namespace velmora::ui
