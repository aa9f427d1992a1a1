/*
 * Parses and edits a stored duration such as "5.min". The free functions turn text into a checked
 * number and split a stored string into its number and its unit. The line widget never keeps the
 * duration itself: each build and each callback reads it again from args.value through current(),
 * and every change leaves only through on_store. The shown value therefore changes only when the
 * owner rebuilds with a new value. The state keeps the field's controller and the number last
 * written into it, so a rebuild that carries the same stored number does not overwrite what is
 * being typed.
 */
#include "fragment/preference/preference_duration_line.h"

#include <cctype>
#include <charconv>

#include "ui/controls/dropdown.h"
#include "ui/editing/text_editing_controller.h"
#include "ui/editing/text_field.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::app {

// Trims blanks at both ends, removes one optional sign, and then needs nothing but digits. For
// example, " -42 " gives -42, while "", "+" and "4 2" give none.
std::optional<long long> parseWholeNumber(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // Rejects any inner blank or a second sign; "--5", for instance, still starts with '-' after the
  // first sign is removed.
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  // Read as unsigned so the most negative value still fits.
  unsigned long long magnitude = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  // A magnitude too large even for unsigned long long reports an error here, so a thirty-digit
  // input gives none instead of a wrapped value.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // This is the largest long long; a negative result may have a magnitude one greater than it.
  constexpr unsigned long long kMax = 9223372036854775807ULL;
  if (negative) {
    if (magnitude > kMax + 1) return std::nullopt;
    // Negating kMax + 1 as a long long would overflow, so that single case is built as -kMax - 1.
    return magnitude == kMax + 1 ? static_cast<long long>(-9223372036854775807LL - 1)
                                 : -static_cast<long long>(magnitude);
  }
  if (magnitude > kMax) return std::nullopt;
  return static_cast<long long>(magnitude);
}

std::optional<long long> parseDurationNumber(std::string_view text) {
  // For example, "0", "-3" and "10000" give none, and " 12 " gives 12.
  const auto n = parseWholeNumber(text);
  if (!n || *n < 1 || *n > kMaxDurationNumber) return std::nullopt;
  return n;
}

StoredDuration readStoredDuration(const std::optional<std::string>& stored,
                                  std::string_view defaultUnit) {
  // A missing stored value gives an empty number with the default unit.
  StoredDuration out{{}, std::string(defaultUnit)};
  if (!stored) return out;
  const std::string& text = *stored;
  const auto first = text.find('.');
  // With no "." the substr takes the whole text, so "7" still gives number 7 and keeps the default
  // unit. "abc.m" gives an empty number and unit "m".
  if (auto n = parseDurationNumber(std::string_view(text).substr(0, first))) {
    out.number = std::to_string(*n);
  }
  // The unit comes after the last ".", so "5.x.min" gives number 5 and unit "min".
  if (first != std::string::npos) out.unit = text.substr(text.rfind('.') + 1);
  return out;
}

namespace {

class PreferenceDurationLineState : public ui::State<PreferenceDurationLine> {
 public:
  void init_state() override {
    // shown_ holds the text put into the controller, so did_update_widget can tell when the stored
    // number really changed.
    shown_ = current().number;
    controller_.set_text(shown_);
  }

  void did_update_widget(const ui::Widget&) override {
    const std::string number = current().number;
    // The field is reset only when the stored number changes. While the user types something
    // invalid such as "0", nothing is stored and the typed text stays in place instead of snapping
    // back.
    if (number != shown_) {
      shown_ = number;
      controller_.set_text(number);
    }
  }

  ui::WidgetPtr build(ui::BuildContext&) override {
    const auto& args = widget().args;
    const StoredDuration duration = current();
    std::vector<ui::DropdownItem> items;
    for (const auto& unit : args.units) {
      items.push_back({.value = unit.stored, .child = ui::text(unit.label)});
    }
    auto store = args.on_store;
    return ui::row(
        {.children = {ui::make<ui::SizedBox>(
                          {.width = PreferenceDurationLine::kFieldWidth,
                           .child = ui::make<ui::TextField>(
                               {.controller = &controller_,
                                .decoration = {.hint_text = args.hint, .dense = true},
                                .text_align = ui::TextAlign::kRight,
                                .enabled = args.enabled,
                                .on_changed =
                                    [this, store](const std::string& typed) {
                                      // Invalid text stores nothing, e.g. "0" or "12a". A valid
                                      // number is stored in normal form, so typing "007" stores
                                      // "7" followed by "." and the current unit.
                                      auto n = parseDurationNumber(typed);
                                      if (!n || !store) return;
                                      store(std::to_string(*n) + "." + current().unit);
                                    },
                                .debug_label = "duration number"})}),
                      ui::make<ui::SizedBox>({.width = 8}),
                      ui::make<ui::DropdownButton>({.items = std::move(items),
                                                    .value = duration.unit,
                                                    .on_changed =
                                                        [this, store](const std::string& unit) {
                                                          // Pairs the new unit with the stored number, not
                                                          // with the field text, so a half-typed invalid
                                                          // number is not saved along with it.
                                                          if (store)
                                                            store(current().number + "." + unit);
                                                        },
                                                    .enabled = args.enabled})},
         .main_axis_size = ui::MainAxisSize::kMin});
  }

 private:
  StoredDuration current() const {
    // Parsed again on each call so it always reflects the latest args.
    return readStoredDuration(widget().args.value, widget().args.default_unit);
  }

  ui::TextEditingController controller_;
  std::string shown_;
};

}  // namespace

std::unique_ptr<ui::StateBase> PreferenceDurationLine::create_state() const {
  return std::make_unique<PreferenceDurationLineState>();
}

}  // namespace velmora::app
