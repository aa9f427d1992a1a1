/*
 * Builds the small row shown along a card tile. Outside recording it holds a hotkey control and a
 * line of source or format information. While recording it holds a cancel button, an embedded
 * recorder field and, when keys exist, a remove button. The bar keeps no recording state of its
 * own: every button reports through onRecording or onHotkey, and the owner rebuilds the bar with
 * the new recording flag or keys. The recorder reuses AccessKeyInput with equal id and recording
 * id, and the recording ends when that field loses focus or finishes. addressHost shortens a
 * source address to the link text shown.
 */
#include "component/card/card_action_bar.h"

#include "component/access_key_input.h"
#include "ext/key_ext.h"
#include "ui/controls/icon_button.h"
#include "ui/controls/text_button.h"
#include "ui/icons/icon.h"
#include "ui/icons/icon_data.h"
#include "ui/painting/platform_table.h"
#include "ui/theme/theme.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/transitions.h"

namespace velmora::app {
namespace {

// The fade time of the information line, in microseconds (300 ms), as AnimatedOpacity's
// duration_us expects.
constexpr std::int64_t kFadeUs = 300'000;
constexpr double kIconSize = 16;
constexpr ui::Size kSmallButton{24, 24};

ui::WidgetPtr oneLine(std::string text, const ui::TextStyle& style) {
  return ui::make<ui::Text>({.data = std::move(text),
                             .style = style,
                             .soft_wrap = false,
                             .overflow = ui::TextOverflow::kEllipsis,
                             .max_lines = 1});
}

ui::WidgetPtr smallIconButton(ui::IconData icon, std::function<void()> onPressed,
                              std::optional<ui::Color> color = std::nullopt) {
  // The bar's buttons never take the keyboard focus from the tile, and Tab passes them by.
  return ui::make<ui::IconButton>({.icon = ui::make<ui::Icon>({.icon = icon}),
                                   .on_pressed = std::move(onPressed),
                                   .icon_size = kIconSize,
                                   .padding = ui::EdgeInsets::all(2),
                                   .color = color,
                                   .minimum_size = kSmallButton,
                                   .can_request_focus = false});
}

}  // namespace

std::string CardActionBar::addressHost(const std::string& address) {
  std::string_view rest = address;
  if (auto at = rest.find(":/"); at != std::string_view::npos) rest = rest.substr(at + 2);
  std::size_t start = 0;
  // The bound start <= size lets the loop read the text after the last slash; start then reaches
  // size + 1 and the loop stops.
  while (start <= rest.size()) {
    std::size_t end = rest.find('/', start);
    if (end == std::string_view::npos) end = rest.size();
    if (end > start) return std::string(rest.substr(start, end - start));
    start = end + 1;
  }
  return address;
}

ui::WidgetPtr CardActionBar::recorder(ui::BuildContext&) const {
  // The lambda captures a copy of the callback, so the lambdas handed to the field do not refer
  // back to this bar object.
  auto setRecording = [onRecording = args.onRecording](bool on) {
    if (onRecording) onRecording(on);
  };
  // Id and recording id alike: the field records from its first build on.
  return ui::make<AccessKeyInput>({
      .id = "",
      .keys = args.hotkey,
      .recordingId = "",
      .warn = false,
      .borderless = true,
      .onStart = [](std::optional<std::string>) {},
      .onFocusChange =
          [setRecording](bool focused) {
            // Clicking elsewhere takes focus away and ends the recording without changing the
            // hotkey.
            if (!focused) setRecording(false);
          },
      .onFinish =
          [setRecording, onHotkey = args.onHotkey](std::optional<AccessKeyResult> result) {
            // The recording always ends first; a cancel (none) or an empty result leaves the
            // stored hotkey as it was.
            setRecording(false);
            if (!result || result->keys.empty()) return;
            // A lone Escape ends the recording without a new hotkey.
            if (result->keys.size() == 1 && result->keys[0].keyId == keys::escape) return;
            if (onHotkey) onHotkey(result->keys);
          },
      .padding = ui::EdgeInsets{},
  });
}

ui::WidgetPtr CardActionBar::build(ui::BuildContext& context) const {
  const ui::ThemeData& theme = ui::Theme::of(context);
  const ui::TextStyle small =
      theme.text_theme.body_small.merge({.color = theme.color_scheme.on_surface_variant});
  const auto& a = args;
  // An empty key list counts as no hotkey, so the bar shows the keyboard icon and no remove
  // button.
  const bool hasKeys = a.hotkey && !a.hotkey->empty();
  auto setRecording = [onRecording = a.onRecording](bool on) {
    if (onRecording) onRecording(on);
  };

  std::vector<ui::WidgetPtr> children;
  if (a.recording) {
    // The clear button ends the recording without touching the stored hotkey.
    children.push_back(smallIconButton(ui::Icons::clear, [setRecording] { setRecording(false); }));
    children.push_back(recorder(context));
    if (hasKeys) {
      children.push_back(ui::make<ui::TextButton>({
          .child = ui::text(kRemoveHotkeyText),
          .on_pressed =
              [setRecording, onHotkey = a.onHotkey] {
                setRecording(false);
                // Removal is reported as an empty key list.
                if (onHotkey) onHotkey({});
              },
          .foreground_color = ui::colors::kRed,
          .text_style = small,
          .padding = ui::EdgeInsets::symmetric(4, 0),
          .minimum_size = kSmallButton,
          .can_request_focus = false,
      }));
    }
    // The recording row scrolls sideways without a scrollbar and sizes to its content, so a wide
    // row is scrolled rather than squeezed into the tile.
    return ui::make<ui::Padding>(
        {a.padding,
         ui::single_child_scroll_view({.axis = ui::Axis::kHorizontal,
                                       .child = ui::row({.children = std::move(children),
                                                         .main_axis_size = ui::MainAxisSize::kMin}),
                                       .scrollbar = false})});
  }

  // The hotkey control: the card's keys as a small flat button, or a keyboard icon.
  if (hasKeys) {
    children.push_back(ui::make<ui::TextButton>({
        .child = ui::text(KeyListExt::shortDisplayName(*a.hotkey).value_or("")),
        .on_pressed = [setRecording] { setRecording(true); },
        .text_style = small,
        .padding = ui::EdgeInsets::symmetric(4, 0),
        .minimum_size = kSmallButton,
        .can_request_focus = false,
    }));
  } else {
    children.push_back(
        smallIconButton(ui::Icons::keyboard, [setRecording] { setRecording(true); }));
  }

  std::vector<ui::WidgetPtr> info;
  // A source address takes precedence over the format label; at most one of the two is shown
  // before the info text.
  if (a.sourceUrl) {
    const std::string url = *a.sourceUrl;
    info.push_back(ui::make<ui::Flexible>(
        {.child = ui::make<ui::MouseRegion>(
             {.child = ui::make<ui::GestureDetector>(
                  {.child = oneLine(addressHost(url),
                                    small.merge({.color = theme.color_scheme.primary})),
                   .on_tap =
                       [open = a.openAddress, url] {
                         // The full address is opened, not the shortened host shown as the link
                         // text.
                         if (open) open(url);
                       }}),
              .cursor = VUI_CURSOR_CLICK})}));
    info.push_back(ui::make<ui::SizedBox>({.width = 6}));
  } else if (a.formatLabel) {
    info.push_back(ui::make<ui::Flexible>({.child = oneLine(*a.formatLabel, small)}));
    info.push_back(ui::make<ui::SizedBox>({.width = 6}));
  }
  // The info text is always present and sits last; the row's end alignment pushes the whole line
  // to the right.
  info.push_back(ui::make<ui::Flexible>({.child = oneLine(a.info, small)}));

  // hideInfo fades the line to transparent rather than removing it, so it still takes up its space
  // in the row.
  children.push_back(ui::expanded(ui::make<ui::AnimatedOpacity>(
      {.opacity = a.hideInfo ? 0.0 : 1.0,
       .duration_us = kFadeUs,
       .child = ui::row(
           {.children = std::move(info), .main_axis_alignment = ui::MainAxisAlignment::kEnd})})));
  // Outside recording the row does not scroll; the expanded info line takes the space left after
  // the hotkey control.
  return ui::make<ui::Padding>({a.padding, ui::row({.children = std::move(children)})});
}

}  // namespace velmora::app
