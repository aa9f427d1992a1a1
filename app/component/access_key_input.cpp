/*
 * Implements the hotkey-recording field. Its state tracks which keys are held right now and which
 * were pressed during the current recording, and it reports the combination once every held key is
 * released. Key events reach onKey only through the Focus wrapper, so the field must hold keyboard
 * focus while recording; init_state and startRecording request that focus. A tap only notifies the
 * owner through onStart, and the owner switches recording on or off by changing recordingId. build
 * picks the label and colours from the recording state, the warn flag and the stored keys.
 */
#include "component/access_key_input.h"

#include <algorithm>

#include "component/access_key_input_keys.h"
#include "ext/key_ext.h"
#include "l10n/app_localizations.h"
#include "ui/painting/border.h"
#include "ui/scheduler/frame_scheduler.h"
#include "ui/theme/theme.h"
#include "ui/widgets/build_owner.h"
#include "ui/widgets/focus_widgets.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::app {
namespace {

constexpr ui::Color kDeepOrange{0xFFFF5722};
constexpr ui::Color kIdleText{0x61000000};  // black at 38%
constexpr ui::Color kIdleFrame{0xFFDCDCDC};
constexpr ui::EdgeInsets kDefaultPadding = ui::EdgeInsets::symmetric(4, 2);

// Falls back to the English texts when no localizations are found above this context, so the field
// still gets a label.
const AppLocalizations& textsOf(ui::BuildContext& context) {
  if (const AppLocalizations* texts = AppLocalizations::of(context)) return *texts;
  static const AppLocalizationsEn fallback;
  return fallback;
}

}  // namespace

std::unique_ptr<ui::StateBase> AccessKeyInput::create_state() const {
  return std::make_unique<AccessKeyInputState>();
}

void AccessKeyInputState::init_state() {
  // A field built idle requests no focus; a recording that starts later is handled through
  // did_update_widget.
  if (!widget().recording()) return;
  pressed_.clear();
  held_.clear();
  // The focus node is attached only once the Focus below is built.
  ui::FrameScheduler* scheduler = context().owner() ? context().owner()->scheduler : nullptr;
  // The callback holds its own copy of the shared alive flag, so if it runs after dispose it does
  // nothing instead of touching a destroyed state.
  auto focus = [this, alive = alive_] {
    if (*alive && widget().recording()) focus_.request_focus();
  };
  if (scheduler) {
    scheduler->add_post_frame_callback(focus);
  } else {
    // Without a scheduler there is no later frame to wait for, so focus is requested at once.
    focus();
  }
}

void AccessKeyInputState::did_update_widget(const ui::Widget& old) {
  // Only a switch from idle to recording restarts the field; a field that stays recording keeps
  // the keys it has collected.
  const bool was = static_cast<const AccessKeyInput&>(old).recording();
  if (!was && widget().recording()) startRecording();
}

// Clearing the flag turns any still-pending focus callback from init_state into a no-op; the flag
// outlives the state through that callback's copy of the pointer.
void AccessKeyInputState::dispose() {
  *alive_ = false;
}

void AccessKeyInputState::startRecording() {
  pressed_.clear();
  // Keys held when a recording ends may be released elsewhere; forgetting them keeps a stale
  // entry from holding the next recording open forever.
  held_.clear();
  focus_.request_focus();
}

ui::KeyEventResult AccessKeyInputState::onKey(const ui::KeyEvent& event) {
  // An idle field leaves key events unhandled so they can reach other handlers.
  if (!widget().recording()) return ui::KeyEventResult::kIgnored;
  // unikey merges left and right modifiers, so both Shift keys share one entry in pressed_ and
  // held_.
  const InputKey key = KeyExt::unikey(inputKeyOf(event.logical));
  // An id never seen in held_ counts as released.
  const auto isHeld = [this](const InputKey& k) {
    auto it = held_.find(k.keyId);
    return it != held_.end() && it->second;
  };
  switch (event.phase) {
    // Auto-repeat is swallowed, so a key kept down neither adds entries nor reaches the page.
    case ui::KeyPhase::kRepeat:
      return ui::KeyEventResult::kHandled;
    case ui::KeyPhase::kDown: {
      // Only keys of the current recording count, so Escape pressed while Ctrl is held is recorded
      // as a key instead of cancelling.
      const bool anyHeld = std::any_of(pressed_.begin(), pressed_.end(), isHeld);
      if (!anyHeld && key.keyId == keys::escape) {
        // Escape as the first key cancels; the page around may still want it.
        if (widget().args.onFinish) widget().args.onFinish(std::nullopt);
        return ui::KeyEventResult::kIgnored;
      }
      // A new press first drops keys already released. For example, pressing Ctrl and then A,
      // releasing A and then pressing B while Ctrl is still held leaves Ctrl and B. A key already
      // in the list is not added again.
      set_state([&] {
        held_[key.keyId] = true;
        std::erase_if(pressed_, [&](const InputKey& k) { return !isHeld(k); });
        if (std::find(pressed_.begin(), pressed_.end(), key) == pressed_.end()) {
          pressed_.push_back(key);
          // Sorting by key id makes the list independent of the order in which the keys went down.
          KeyListExt::sortByKeyId(pressed_);
        }
      });
      return ui::KeyEventResult::kHandled;
    }
    case ui::KeyPhase::kUp: {
      // Every release is noted, including that of a key that went down before the recording began.
      held_[key.keyId] = false;
      const bool anyHeld =
          std::any_of(held_.begin(), held_.end(), [](const auto& entry) { return entry.second; });
      // The combination is judged only when the last held key comes up. For example, Ctrl+Shift+K
      // is reported once K, Shift and Ctrl have all been released, in any order.
      if (!anyHeld && !pressed_.empty()) {
        // A valid combination is reported and pressed_ is kept as it is. An invalid one, such as
        // Shift alone, is cleared so the user can try again while the field keeps recording.
        if (isValidHotkey(pressed_)) {
          if (widget().args.onFinish)
            widget().args.onFinish(AccessKeyResult{widget().args.id, pressed_});
        } else {
          set_state([&] { pressed_.clear(); });
        }
      }
      return ui::KeyEventResult::kHandled;
    }
  }
  // Reached only for a phase other than the three handled above.
  return ui::KeyEventResult::kIgnored;
}

ui::WidgetPtr AccessKeyInputState::build(ui::BuildContext& context) {
  const AccessKeyInput::Args& a = widget().args;
  const bool recording = widget().recording();
  const AppLocalizations& texts = textsOf(context);

  std::string label;
  if (recording) {
    // While recording, the label shows the keys pressed so far, or a prompt when none has been
    // pressed yet.
    label = KeyListExt::displayName(pressed_).value_or(std::string(texts.pressKeyToConfig));
  } else {
    label = KeyListExt::displayName(a.keys.value_or(std::vector<InputKey>{}))
                .value_or(std::string(texts.clickToConfigHotkey));
  }

  ui::Color textColor = kIdleText;
  ui::Color frameColor = kIdleFrame;
  // The recording colour takes precedence over the warning colour.
  if (recording) {
    textColor = frameColor = ui::Theme::of(context).color_scheme.primary;
  } else if (a.warn) {
    textColor = frameColor = kDeepOrange;
  }

  ui::BoxDecoration decoration;
  // A borderless field shows its state only through the text colour.
  if (!a.borderless) decoration.border = ui::Border::all(frameColor);

  ui::WidgetPtr field = ui::make<ui::Container>({
      .child = ui::make<ui::Align>(
          {.width_factor = 1.0,
           .height_factor = 1.0,
           .child = ui::make<ui::Text>({.data = label,
                                        .style = ui::TextStyle{.color = textColor},
                                        .text_align = ui::TextAlign::kCenter})}),
      .padding = a.padding.value_or(kDefaultPadding),
      .decoration = decoration,
  });

  auto onTap = [this] {
    const auto& args = widget().args;
    if (!args.onStart) return;
    // Tapping a recording field asks the owner to stop by passing none; tapping an idle field asks
    // it to start with this field's id.
    args.onStart(widget().recording() ? std::nullopt : std::optional<std::string>(args.id));
  };
  ui::WidgetPtr tappable =
      ui::make<ui::GestureDetector>({.child = std::move(field),
                                     .on_tap = onTap,
                                     .behavior = ui::RenderPointerListener::Behavior::kOpaque});

  // The Focus uses the state's own node, the same node that init_state and startRecording focus,
  // and it routes key events to onKey.
  ui::WidgetPtr focused = ui::make<ui::Focus>({
      .child = std::move(tappable),
      .focus_node = &focus_,
      .on_focus_change =
          [this](bool focused) {
            if (widget().args.onFocusChange) widget().args.onFocusChange(focused);
          },
      .on_key_event = [this](ui::FocusNode&, const ui::KeyEvent& e) { return onKey(e); },
  });

  // Without a margin the focused field is returned without a Padding around it.
  if (!a.margin) return focused;
  return ui::make<ui::Padding>({.padding = *a.margin, .child = std::move(focused)});
}

}  // namespace velmora::app
