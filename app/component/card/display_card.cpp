/*
 * Turns a `CardModel` into a focusable tile and keeps that tile up to date. `DisplayCardLook`
 * holds the values derived from the card: kind label, header colour, character count, days left
 * and format label. `DisplayCardState` owns the focus node and the hotkey-recording flag, and
 * joins a `DisplayCardController` so it can be reached by id. `DisplayCardView` runs on each
 * build. It keeps hook cells that three effects fill from background file checks and a midnight
 * timer, and from them it makes the title, action bar, body and `CardContent` frame. It then adds
 * the selection checkbox or the dimmed remove overlay, the secondary-click menu and the key
 * bindings.
 */
#include "component/card/display_card.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "channel/url_launcher.h"
#include "component/card/card_action_bar.h"
#include "component/card/card_content.h"
#include "component/card/card_ext.h"
#include "component/card/editable_title.h"
#include "component/card/file_content.h"
#include "component/card/file_formatter.h"
#include "component/card/text_content.h"
#include "component/card/text_reg_ext.h"
#include "ext/local_file.h"
#include "ext/utf8_text.h"
#include "hook/data_bridge_scope.h"
#include "l10n/app_localizations.h"
#include "ui/controls/checkbox.h"
#include "ui/controls/icon_button.h"
#include "ui/hooks/hooks.h"
#include "ui/icons/icon.h"
#include "ui/icons/icon_data.h"
#include "ui/painting/image_provider.h"
#include "ui/painting/image_size.h"
#include "ui/pickers/civil_date.h"
#include "ui/scheduler/frame_scheduler.h"
#include "ui/theme/theme.h"
#include "ui/widgets/build_owner.h"
#include "ui/widgets/focus_widgets.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/image_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/transitions.h"

namespace velmora::app {

namespace fs = std::filesystem;

// ---- derived values ---------------------------------------------------------------------------

namespace DisplayCardLook {
namespace {}  // namespace

// Any card type not listed falls back to the "other" text.
std::string kindLabel(const CardModel& card, const AppLocalizations& texts) {
  switch (card.type()) {
    case CardType::image:
      return std::string(texts.image);
    case CardType::text:
      // A text card whose format ends in "/uri", in any letter case, is labelled as a link, for
      // example "text/URI". Any other text card is labelled as text.
      return std::string(asciiLower(card.format()).ends_with("/uri") ? texts.link : texts.text);
    case CardType::application:
      return std::string(texts.object);
    case CardType::file:
      return std::string(texts.file);
    case CardType::dir:
      return std::string(texts.folder);
    case CardType::other:
      break;
  }
  return std::string(texts.other);
}

// Priority order: the card's own colour, then its tag's colour (when either is not transparent),
// then a fixed colour per type, and red for `other`.
ui::Color headerColor(const CardModel& card, const std::optional<TagModel>& tag) {
  if (!card.color().isTransparent()) return ui::Color(card.color().argb);
  if (tag && !tag->color().isTransparent()) return ui::Color(tag->color().argb);
  switch (card.type()) {
    case CardType::image:
    case CardType::application:
      return ui::Color(0xFFF5A908);
    case CardType::text:
      return ui::Color(0xFF36C6F7);
    case CardType::file:
      return ui::Color(0xFF2A7C58);
    case CardType::dir:
      return ui::Color(0xFFE9A92A);
    case CardType::other:
      break;
  }
  return ui::colors::kRed;
}

// Only a text card that has neither content nor a stored file counts as empty. Empty cards get
// alarm actions and the "someday" title.
bool isEmptyText(const CardModel& card) {
  return card.type() == CardType::text && card.content().empty() && !card.fileKey();
}

// Takes the larger of the stored length and the UTF-16 length of the content at hand. For example,
// content of 5 UTF-16 units with `contentLength` 12 shows 12 characters.
std::string characterCount(const CardModel& card, const AppLocalizations& texts) {
  if (card.content().empty()) return std::string(texts.noContent);
  const auto shown = static_cast<int64_t>(utf16Length(card.content()));
  return texts.characters(std::max(card.contentLength(), shown));
}

// Negative results are days already past and positive ones are days still to come.
int64_t daysLeft(DateTime target, DateTime now) {
  // Counted on the calendar rather than in 24-hour spans, so a day that daylight saving made 23
  // or 25 hours long still counts as one.
  const LocalFields today = toLocalFields(now);
  const LocalFields until = toLocalFields(target);
  const int64_t dates = ui::CivilDate{until.year, until.month, until.day}.to_days() -
                        ui::CivilDate{today.year, today.month, today.day}.to_days();
  // A part of a day counts toward zero: only in the past does it change the count.
  const bool partOfDay = until.hour || until.minute || until.second || until.microsecond;
  // Examples: a target of three calendar days ago at 15:00 gives dates −3, and the part of a day
  // makes it −2. A target of tomorrow at 10:00 stays 1. A target of yesterday at exactly midnight
  // stays −1.
  return dates < 0 && partOfDay ? dates + 1 : dates;
}

// Local midnight at the start of the following day, built from today's local date with the day
// number plus one.
DateTime nextMidnight(DateTime now) {
  const LocalFields today = toLocalFields(now);
  return fromLocalFields(today.year, today.month, today.day + 1);
}

// A negative count is shown as days past, using its absolute value.
std::string countdownText(int64_t days, const AppLocalizations& texts) {
  return days < 0 ? texts.daysPast(-days) : texts.daysLeft(days);
}

// Upper-cases the whole format and keeps only what follows the last slash. For example,
// "image/png" becomes "PNG", and a format with no slash is returned whole, upper-cased.
std::string formatLabel(const CardModel& card) {
  std::string upper(card.format());
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  const auto slash = upper.rfind('/');
  return slash == std::string::npos ? upper : upper.substr(slash + 1);
}

}  // namespace DisplayCardLook

namespace {

using namespace DisplayCardLook;

// Time the selection checkbox takes to fade in or out, in microseconds: 0.3 seconds.
constexpr std::int64_t kFadeUs = 300'000;
// Enough of a file for any header the size reader knows, including a JPEG with a large preamble.
constexpr std::size_t kImageHeaderBytes = 1 << 20;

// Falls back to the English texts when the context provides no localizations, so labels are never
// missing.
const AppLocalizations& textsOf(ui::BuildContext& context) {
  if (const AppLocalizations* t = AppLocalizations::of(context)) return *t;
  static const AppLocalizationsEn fallback;
  return fallback;
}

// A file or folder that a file card names, once the file system said what it is.
struct Entity {
  std::string path;
  bool folder = false;
  bool operator==(const Entity&) const = default;
};

// What the file system said about a card's path.
struct PathFacts {
  // `kFailed` is the default, so any early return before a kind is set reports the path as failed.
  enum Kind { kFile, kFolder, kLink, kMissing, kOther, kFailed } kind = kFailed;
  int64_t count = 0;  // entries of a folder, bytes of a file
  bool countFailed = false;
};

// Runs on the background worker. `symlink_status` does not follow links, so a link is reported as
// `kLink` and never as its target.
PathFacts inspectPath(const std::string& path) {
  PathFacts facts;
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(utf8Path(path), ec);
  // Checked before the error code, so a missing path comes out as `kMissing` even when the call
  // also reports an error.
  if (st.type() == fs::file_type::not_found) {
    facts.kind = PathFacts::kMissing;
    return facts;
  }
  if (ec) return facts;
  switch (st.type()) {
    case fs::file_type::directory: {
      facts.kind = PathFacts::kFolder;
      fs::directory_iterator it(utf8Path(path), ec), end;
      // Counts entries one at a time. If an error stops the loop partway, the partial count is
      // kept and `countFailed` is set, and the tile then shows the access-failure text.
      for (; !ec && it != end; it.increment(ec)) ++facts.count;
      facts.countFailed = static_cast<bool>(ec);
      break;
    }
    case fs::file_type::regular: {
      facts.kind = PathFacts::kFile;
      const auto size = fs::file_size(utf8Path(path), ec);
      // A file whose size cannot be read counts as 0 bytes and is marked failed.
      facts.count = ec ? 0 : static_cast<int64_t>(size);
      facts.countFailed = static_cast<bool>(ec);
      break;
    }
    case fs::file_type::symlink:
      facts.kind = PathFacts::kLink;
      break;
    default:
      facts.kind = PathFacts::kOther;
      break;
  }
  return facts;
}

// Used on secondary click to catch a file or folder that was removed after the tile first checked
// it. A dangling link still counts as existing.
bool pathExists(const std::string& path) {
  std::error_code ec;
  return fs::symlink_status(utf8Path(path), ec).type() != fs::file_type::not_found;
}

// In-memory bytes take priority. Otherwise at most `kImageHeaderBytes` (1 MiB) of the file is
// read, and the reader sees only that prefix.
std::optional<ui::ImageSize> imageSizeOf(const std::shared_ptr<const std::vector<uint8_t>>& bytes,
                                         const std::string& path) {
  if (bytes) return ui::read_image_size(bytes->data(), bytes->size());
  std::ifstream in(utf8Path(path), std::ios::binary);
  if (!in) return std::nullopt;
  // An unopenable file gives no size, which the caller turns into a default `ImageSize`.
  std::vector<uint8_t> head(kImageHeaderBytes);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  // A file shorter than the buffer fails the read, yet `gcount` still reports how many bytes
  // arrived, so the buffer is cut to the bytes actually read.
  head.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return ui::read_image_size(head.data(), head.size());
}

// Runs `work` on the background worker and hands its result to `done` on the UI thread; runs
// both at once when the platform has no worker.
template <typename R>
void runInBackground(ui::BuildContext& context, std::function<R()> work,
                     std::function<void(R)> done) {
  // The work closure and the done closure share one result cell, because the scheduler runs them
  // separately.
  auto result = std::make_shared<R>();
  ui::FrameScheduler* scheduler = context.owner() ? context.owner()->scheduler : nullptr;
  // `post_work` returning false means no worker took the job. The code then runs it on the spot,
  // so `done` is always called in either case.
  if (scheduler &&
      scheduler->post_work([work, result] { *result = work(); }, [done, result] { done(*result); }))
    return;
  done(work());
}

class DisplayCardState;

// The tile's view: its cells and effects, drawn for the state that owns the focus node and the
// recording flag.
class DisplayCardView : public ui::HookWidget {
 public:
  struct Args {
    DisplayCardState* state = nullptr;
  };
  explicit DisplayCardView(Args a) : args(a) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// Reachable by card id through the joined controller, which uses it to start hotkey recording from
// outside the tile.
class DisplayCardState : public ui::State<DisplayCard>, public DisplayCardStateHandle {
 public:
  void init_state() override {
    focus_.debug_label = widget().args.focusLabel;
    // Tab goes from tile to tile, never into a tile's title field or hotkey recorder.
    focus_.set_descendants_traversable(false);
    join(widget().args.controller);
  }
  void did_update_widget(const ui::Widget& old) override {
    focus_.debug_label = widget().args.focusLabel;
    // A new controller means leaving the old one before joining the new one, so no controller
    // keeps a pointer to this state.
    if (static_cast<const DisplayCard&>(old).args.controller != widget().args.controller) {
      leave();
      join(widget().args.controller);
    }
  }
  void dispose() override { leave(); }
  ui::WidgetPtr build(ui::BuildContext&) override {
    return ui::make<DisplayCardView>({.state = this});
  }

  // ---- DisplayCardStateHandle ----
  const std::string& cardId() const override { return widget().args.card.id(); }
  bool recording() const override { return recording_; }
  // Before mounting, the flag is set directly without asking for a rebuild. The first build reads
  // it anyway.
  void startRecording() override {
    if (mounted())
      set_state([this] { recording_ = true; });
    else
      recording_ = true;
  }

  const DisplayCard::Args& card() const { return widget().args; }
  ui::FocusNode& focus() { return focus_; }
  // Asks for a rebuild only when the flag actually changes.
  void setRecording(bool on) {
    if (recording_ != on) set_state([this, on] { recording_ = on; });
  }
  // The tile's owner may route focus requests itself, for example to keep a list's focus
  // bookkeeping. Otherwise the tile focuses its own node.
  void requestFocus() {
    if (card().onRequestFocus)
      card().onRequestFocus(focus_);
    else
      focus_.request_focus();
  }

 private:
  // A null controller leaves the state unjoined, and `leave` then does nothing.
  void join(DisplayCardController* controller) {
    joined_ = controller;
    if (!controller) return;
    // The weak handle lets `leave` tell whether the controller still exists before it calls
    // `removeState` on it.
    joinedAlive_ = controller->liveness();
    controller->addState(this);
  }
  void leave() {
    // A controller that has already been destroyed is skipped, and the raw pointer is cleared in
    // both cases.
    if (joined_ && !joinedAlive_.expired()) joined_->removeState(this);
    joined_ = nullptr;
  }

  bool recording_ = false;
  ui::FocusNode focus_;
  DisplayCardController* joined_ = nullptr;
  std::weak_ptr<void> joinedAlive_;
};

// Runs on every rebuild of the state. The hooks keep their cells and effects across builds in the
// order they are called, so that order must not change between builds.
ui::WidgetPtr DisplayCardView::build(ui::BuildContext& context) const {
  DisplayCardState& state = *args.state;
  const DisplayCard::Args& a = state.card();
  const CardModel& card = a.card;
  const AppLocalizations& texts = textsOf(context);
  const ui::ThemeData& theme = ui::Theme::of(context);
  // A test or caller can inject the clock. Without one, the real current time is used.
  const auto clock = a.now ? a.now : std::function<DateTime()>(nowDateTime);

  // Derived values.
  const CardType kind = card.type();
  const bool emptyText = isEmptyText(card);
  const std::string label = kindLabel(card, texts);
  const ui::Color color = headerColor(card, a.tag);
  const bool multiSelect = a.selected.has_value();
  std::optional<std::string> imagePath;
  // An image card with a stored file reads it from the data folder at `cardDataPath/fileKey`.
  // Without either, only its in-memory bytes can show.
  if (kind == CardType::image && card.fileKey() && a.cardDataPath)
    imagePath = *a.cardDataPath + "/" + *card.fileKey();
  // The copy is made again only when the card's image buffer itself changes. Otherwise the same
  // pointer comes back, which keeps effect 1's key stable and avoids needless size reads.
  std::shared_ptr<const std::vector<uint8_t>> imageBytes =
      ui::use_memo<std::shared_ptr<const std::vector<uint8_t>>>(
          context,
          [&card]() -> std::shared_ptr<const std::vector<uint8_t>> {
            if (!card.image() || card.image()->empty()) return nullptr;
            return std::make_shared<const std::vector<uint8_t>>(card.image()->vector());
          },
          {ui::identity(card.image() ? card.image()->vector().data() : nullptr)});

  // The image cache knows in-memory images by their buffer, so the icon keeps one buffer.
  const std::optional<EncodedImage>* icon = a.app ? &a.app->icon() : nullptr;
  // The key is the icon's byte buffer, so one provider, with its one buffer, lasts as long as the
  // icon does.
  const std::shared_ptr<const ui::ImageProvider> appIcon =
      ui::use_memo<std::shared_ptr<const ui::ImageProvider>>(
          context,
          [icon]() -> std::shared_ptr<const ui::ImageProvider> {
            if (!icon || !*icon) return nullptr;
            auto provider = std::make_shared<ui::MemoryImage>(
                std::make_shared<const std::vector<uint8_t>>((*icon)->bytes.vector()));
            provider->target_width = AppModel::kIconSize;
            provider->target_height = AppModel::kIconSize;
            return provider;
          },
          {ui::identity(icon && *icon ? (*icon)->bytes.vector().data() : nullptr)});

  // Cells.
  auto& info = ui::use_state<std::string>(context, characterCount(card, texts));
  auto& entity = ui::use_state<std::optional<Entity>>(context, std::nullopt);
  // Once true, the tile is shown dimmed with a remove button, and its menu and key bindings go
  // away.
  auto& missing = ui::use_state<bool>(context, false);
  // Set only while the pointer is over the selection checkbox. It fades the checkbox in and hides
  // the bar's info text.
  auto& hovered = ui::use_state<bool>(context, false);
  auto& focused = ui::use_state<bool>(context, false);
  // Toggled between 0 and 1 by taps on a card with a target date, and passed to `TextContent` as
  // its `mode`.
  auto& countdownMode = ui::use_state<int>(context, 0);
  auto& daysLeftCell = ui::use_state<std::optional<int64_t>>(context, std::nullopt);
  // Bumped by effect 3's midnight timer. It is one of that effect's keys, so each bump reruns the
  // effect.
  auto& dayTick = ui::use_state<int64_t>(context, 0);

  // Effect 1: the pixel size of an image card.
  ui::use_effect(
      context,
      [&context, &info, imageBytes, imagePath]() -> ui::Cleanup {
        // A card with no image bytes and no image path does no work and has no cleanup.
        if (!imageBytes && !imagePath) return {};
        // Cleared by the cleanup when the keys change or the tile goes away, so a late result
        // never writes into a cell that has been replaced.
        auto live = std::make_shared<bool>(true);
        const std::string path = imagePath.value_or("");
        runInBackground<std::optional<ui::ImageSize>>(
            context, [imageBytes, path] { return imageSizeOf(imageBytes, path); },
            [live, &info](std::optional<ui::ImageSize> size) {
              if (!*live) return;
              // An unreadable image still gets a size text, taken from a default `ImageSize`.
              const ui::ImageSize s = size.value_or(ui::ImageSize{});
              info.set(std::to_string(s.width) + "*" + std::to_string(s.height));
            });
        return [live] { *live = false; };
      },
      ui::HookKeys{ui::identity(imageBytes.get()), imagePath.value_or("")});

  // Effect 2: what a file or folder card names.
  ui::use_effect(
      context,
      [&context, &info, &entity, &missing, kind, path = card.content()]() -> ui::Cleanup {
        // Folder cards are always checked. File cards are checked only when they name a path, so
        // an empty path keeps the character-count info.
        if (!(kind == CardType::dir || (kind == CardType::file && !path.empty()))) return {};
        auto live = std::make_shared<bool>(true);
        runInBackground<PathFacts>(
            context, [path] { return inspectPath(path); },
            [live, path, &context, &info, &entity, &missing](PathFacts facts) {
              if (!*live) return;
              const AppLocalizations& texts = textsOf(context);
              switch (facts.kind) {
                case PathFacts::kFolder:
                  entity.set(Entity{path, true});
                  info.set(facts.countFailed ? std::string(texts.accessFileFail)
                                             : texts.subitems(facts.count));
                  break;
                case PathFacts::kFile:
                  entity.set(Entity{path, false});
                  info.set(facts.countFailed ? std::string(texts.accessFileFail)
                                             : FileFormatter::readableFileSize(facts.count));
                  break;
                // Links and other kinds set no `entity`, so their body stays the plain text of the
                // path.
                case PathFacts::kLink:
                  info.set(std::string(texts.fileLink));
                  break;
                // Only the flag is set. The bar then shows the invalid text whatever `info` holds.
                case PathFacts::kMissing:
                  missing.set(true);
                  break;
                case PathFacts::kOther:
                  info.set(std::string(texts.otherFile));
                  break;
                case PathFacts::kFailed:
                  info.set(std::string(texts.accessFileFail));
                  break;
              }
            });
        return [live] { *live = false; };
      },
      ui::HookKeys{static_cast<int64_t>(kind), card.content()});

  // Effect 3: the countdown to the target date, renewed at every midnight.
  const std::optional<DateTime> target = card.notifyTime();
  // Keyed on the target's milliseconds and on `dayTick`. Changing the target or reaching midnight
  // recomputes the count and arms a new timer, and the cleanup cancels the previous one.
  ui::use_effect(
      context,
      [&context, &daysLeftCell, &dayTick, target, clock]() -> ui::Cleanup {
        // Clearing the target also clears the stored count, so a stale countdown never lingers.
        if (!target) {
          daysLeftCell.set(std::nullopt);
          return {};
        }
        const DateTime now = clock();
        daysLeftCell.set(daysLeft(*target, now));
        ui::FrameScheduler* scheduler = context.owner() ? context.owner()->scheduler : nullptr;
        if (!scheduler) return {};
        // Time until the next local midnight in microseconds. It is kept at least 1, so the timer
        // gets a positive delay even at exact midnight.
        const auto delay =
            std::chrono::duration_cast<std::chrono::microseconds>(nextMidnight(now) - now).count();
        const auto timer = scheduler->start_timer(std::max<int64_t>(delay, 1), false,
                                                  [&dayTick] { dayTick.set(dayTick.value() + 1); });
        return [scheduler, timer] { scheduler->cancel_timer(timer); };
      },
      ui::HookKeys{dayTick.value(), target ? ui::HookKey(toUnixMillis(*target)) : ui::HookKey()});
  const std::optional<int64_t> days = daysLeftCell.value();

  // Actions.
  // Callbacks read the tile's current configuration when they run, never the one of this build.
  auto act = [&state](CardMenuItem item) {
    const DisplayCard::Args& c = state.card();
    if (c.onAction) c.onAction(c.card, item);
  };
  // Choices in order: in multi-select, toggle the selection; if the tile lacks focus, take it and
  // do nothing more; with a target date, flip the countdown mode; otherwise edit an empty text
  // card or run `applyPasteboard`. So the first tap on an unfocused tile only focuses it.
  auto tapCard = [&state, &countdownMode, act, emptyText, target]() {
    const DisplayCard::Args& c = state.card();
    if (c.selected) {
      if (c.onSelect) c.onSelect(!*c.selected);
      return;
    }
    if (!state.focus().has_primary_focus()) {
      state.requestFocus();
      return;
    }
    if (target) {
      countdownMode.set(countdownMode.value() == 0 ? 1 : 0);
      return;
    }
    act(emptyText ? CardMenuItem::edit : CardMenuItem::applyPasteboard);
  };
  std::function<void()> doubleTap;
  // Empty text cards get no double-tap paste, and without an `onAction` there is nothing to call.
  if (!emptyText && a.onAction) doubleTap = [act] { act(CardMenuItem::paste); };

  // The platform's opener for addresses and paths; pages without a data bridge open nothing.
  std::optional<UrlLauncher> launcher;
  if (const auto* scope = context.get_inherited<DataBridgeScope>())
    launcher = scope->bridge().urlLauncher();
  // A link tapped in the card's text or header: web addresses only, never a local path.
  auto openAddress = [launcher](const std::string& address) {
    if (launcher) launcher->launchWeb(address);
  };

  // Title.
  ui::WidgetPtr title;
  const ui::TextStyle titleStyle =
      theme.text_theme.title_medium.merge({.color = ui::colors::kWhite});
  // Choices in order: an editable field when renaming is possible, then the description with the
  // search keyword highlighted, then plain text.
  if (a.onRename) {
    title = ui::make<EditableTitle>(
        {.style = titleStyle, .text = card.description(), .hint = label, .onSubmit = a.onRename});
  } else if (a.keyword && card.description() && !card.description()->empty()) {
    title =
        TextRegExt::highlightText(*card.description(), a.keyword, titleStyle,
                                  {.overflow = ui::TextOverflow::kEllipsis, .singleLine = true});
  } else {
    // Plain title text: the description, else "someday" for an empty card with a target, else the
    // kind label.
    std::string t;
    if (card.description() && !card.description()->empty())
      t = *card.description();
    else if (emptyText && target)
      t = std::string(texts.someday);
    else
      t = label;
    // Adds "arrived" once the countdown is below 1, so today or past. Otherwise it adds "has", and
    // that also covers the first build, before effect 3 has filled the count.
    if (emptyText && target) t += " " + std::string(days && *days < 1 ? texts.arrived : texts.has);
    title = ui::make<ui::Text>({.data = std::move(t),
                                .style = titleStyle,
                                .soft_wrap = false,
                                .overflow = ui::TextOverflow::kEllipsis,
                                .max_lines = 1});
  }

  // Action bar.
  std::string barInfo;
  // The invalid text wins over everything. Then comes the info cell when there is no countdown,
  // and otherwise the countdown text.
  if (missing.value())
    barInfo = std::string(texts.invalid);
  else if (!days)
    barInfo = info.value();
  else
    barInfo = countdownText(*days, texts);
  std::optional<std::string> fmt;
  // The format label is shown only for a card without a source address and with no countdown still
  // ahead. For example, days 3 hides it, while days 0 or −2 shows it.
  if (!card.sourceUrl() && (!days || *days <= 0)) fmt = formatLabel(card);
  ui::WidgetPtr bar = ui::make<CardActionBar>({
      .info = barInfo,
      .sourceUrl = card.sourceUrl(),
      .formatLabel = fmt,
      .hotkey = card.hotkey(),
      .onHotkey = a.onHotkey,
      .hideInfo = hovered.value() || multiSelect,
      .recording = state.recording(),
      .onRecording =
          [&state](bool on) {
            // Focus is requested first, so the tile owns the keys the recorder is about to
            // capture.
            state.requestFocus();
            state.setRecording(on);
          },
      .openAddress = openAddress,
  });

  // Body.
  std::shared_ptr<const ui::ImageProvider> image;
  if (imageBytes || imagePath) {
    std::shared_ptr<ui::ImageProvider> source;
    if (imageBytes)
      source = std::make_shared<ui::MemoryImage>(imageBytes);
    else
      source = std::make_shared<ui::FileImage>(*imagePath);
    // The decoded image is limited to 400 pixels wide, whatever the source's size.
    source->target_width = 400;
    image = source;
  }
  // Choices in order: an image, then a checked file or folder, then the text content. It is a
  // function so the narrow and wide frames each get their own body.
  auto body = [&](bool narrow) -> ui::WidgetPtr {
    if (image)
      return ui::make<ui::ClipRRect>(
          {.border_radius = ui::BorderRadius::circular(10),
           .child = ui::make<ui::ImageView>({.image = image, .fit = ui::BoxFit::kCover})});
    if (entity.value())
      return ui::make<FileContent>({.path = entity.value()->path,
                                    .keyword = a.keyword,
                                    .onOpen =
                                        [launcher, &state] {
                                          // Opened without a library binding, so an HTML card's
                                          // clipboard source address is never looked up here.
                                          if (launcher)
                                            CardExt::launch(state.card().card, *launcher, nullptr,
                                                            state.card().cardDataPath);
                                        },
                                    .narrow = narrow});
    return ui::make<TextContent>({.content = card.content(),
                                  .days = days,
                                  .keyword = a.keyword,
                                  .narrow = narrow,
                                  .mode = countdownMode.value(),
                                  .linkAction = openAddress});
  };

  // Frame.
  std::optional<ui::IconData> sync;
  // 127 is tested before the general positive case. A status of zero or below shows no sync icon.
  if (card.status() == 127)
    sync = ui::Icons::cloud_done;
  else if (card.status() == 1)
    sync = ui::Icons::cloud_upload;
  else if (card.status() > 0)
    sync = ui::Icons::cloud_off;
  std::function<void()> setAlarm, clearAlarm;
  // Only an empty text card without a target offers to set an alarm. Any card with a target offers
  // to clear it.
  if (emptyText && !target) setAlarm = [act] { act(CardMenuItem::setAlarm); };
  if (target) clearAlarm = [act] { act(CardMenuItem::cleanAlarm); };
  auto frame = [&](bool narrow) -> ui::WidgetPtr {
    return ui::make<CardContent>({.color = color,
                                  .body = body(narrow),
                                  .title = title,
                                  .actionBar = bar,
                                  .timeText = CardExt::timeText(card),
                                  .targetDate = target,
                                  .syncIcon = sync,
                                  .onTap = tapCard,
                                  .onDoubleTap = doubleTap,
                                  .onHeaderTap = tapCard,
                                  .onSetAlarm = setAlarm,
                                  .onClearAlarm = clearAlarm,
                                  .appIcon = appIcon,
                                  .textKind = kind == CardType::text,
                                  .highlighted = focused.value() || a.selected.value_or(false),
                                  .narrow = narrow,
                                  .reorderKey = a.reorderKey,
                                  .index = a.index});
  };

  // Whole tile.
  const bool live = !missing.value();
  // Both looks are described now: the layout builder runs after this build has ended.
  ui::WidgetPtr tile =
      ui::make<ui::LayoutBuilder>({[narrowTile = frame(true), wideTile = frame(false)](
                                       ui::BuildContext&, const ui::BoxConstraints& c) {
        // Below `kNarrowWidth`, the tile uses its narrow frame, with tighter padding and smaller
        // icon.
        return c.max_width < DisplayCard::kNarrowWidth ? narrowTile : wideTile;
      }});

  std::vector<ui::WidgetPtr> layers;
  if (live) {
    layers.push_back(tile);
    // While recording a hotkey, the checkbox is left out so it cannot cover the recorder.
    if (a.onSelect && !state.recording()) {
      const bool ticked = a.selected.value_or(false);
      layers.push_back(ui::make<ui::Positioned>(
          {.right = 0,
           .bottom = 0,
           .child = ui::make<ui::MouseRegion>(
               {.child = ui::make<ui::AnimatedOpacity>(
                    {.opacity = hovered.value() || multiSelect ? 0.8 : 0.0,
                     .duration_us = kFadeUs,
                     .child = ui::make<ui::Checkbox>({.value = ticked,
                                                      .on_changed =
                                                          [&state](bool v) {
                                                            if (state.card().onSelect)
                                                              state.card().onSelect(v);
                                                          },
                                                      .can_request_focus = false})}),
                .on_enter = [&hovered](const ui::PointerEvent&) { hovered.set(true); },
                .on_exit = [&hovered](const ui::PointerEvent&) { hovered.set(false); }})}));
    }
  } else {
    // A missing file or folder is shown at 40 % opacity, with one large red button that runs
    // `remove`.
    layers.push_back(ui::make<ui::Opacity>({.opacity = 0.4, .child = tile}));
    layers.push_back(
        ui::make<ui::Positioned>({.left = 0,
                                  .top = 0,
                                  .right = 0,
                                  .bottom = 0,
                                  .child = ui::center(ui::make<ui::IconButton>(
                                      {.icon = ui::make<ui::Icon>({.icon = ui::Icons::close}),
                                       .on_pressed = [act] { act(CardMenuItem::remove); },
                                       .icon_size = 40,
                                       .color = ui::colors::kRed,
                                       .can_request_focus = false}))}));
  }
  ui::WidgetPtr content =
      ui::make<ui::Stack>({.children = std::move(layers), .fit = ui::StackFit::kExpand});

  if (live) {
    // The secondary click: the focus on the way down, the menu on the way up.
    content = ui::make<ui::GestureDetector>(
        {.child = content,
         .on_secondary_tap_down = [&state](const ui::PointerDetails&) { state.requestFocus(); },
         .on_secondary_tap_up =
             [&state, &entity, &missing](const ui::PointerDetails& d) {
               const DisplayCard::Args& c = state.card();
               // The path is checked again when the menu would open. If it has gone, the tile
               // turns invalid and no menu opens.
               if (entity.value() && !pathExists(entity.value()->path)) {
                 missing.set(true);
                 return;
               }
               if (c.onContextMenu) c.onContextMenu(c.card, d.global_position);
             }});
  }

  std::vector<ui::ShortcutBinding> bindings;
  // No bindings while renaming, so keys such as Space and Enter reach the title field, and none
  // for an invalid tile.
  if (a.onAction && !a.renaming && live) {
    auto bind = [&](ui::SingleActivator key, CardMenuItem item) {
      bindings.push_back({key, [act, item] { act(item); }});
    };
    bind({.key = ui::keys::kSpace}, CardMenuItem::preview);
    bind({.key = ui::keys::kEnter}, CardMenuItem::paste);
    bind({.key = ui::keys::kEnter, .shift = true}, CardMenuItem::pasteText);
    bind({.key = ui::keys::character('r'), .control = true}, CardMenuItem::rename);
    bind({.key = ui::keys::character('o'), .control = true}, CardMenuItem::open);
    bind({.key = ui::keys::character('e'), .control = true}, CardMenuItem::edit);
    bind({.key = ui::keys::character('c'), .control = true}, CardMenuItem::applyPasteboard);
  }
  // The bindings sit on the tile's own node, so they hold while it or a descendant has the focus.
  return ui::make<ui::Focus>(
      {.child = content,
       .focus_node = &state.focus(),
       .on_focus_change = [&focused](bool has) { focused.set(has); },
       .on_key_event =
           [bindings = std::move(bindings)](ui::FocusNode&, const ui::KeyEvent& e) {
             // Bindings are tried in the order they were added. The first one whose activator
             // accepts the event runs, and the event is reported handled. Unmatched keys are
             // reported ignored and left to other handlers.
             for (const auto& b : bindings) {
               if (!b.activator.accepts(e)) continue;
               b.callback();
               return ui::KeyEventResult::kHandled;
             }
             return ui::KeyEventResult::kIgnored;
           },
       .debug_label = a.focusLabel});
}

}  // namespace

// Each `DisplayCard` gets its own state, which keeps the focus node and the recording flag across
// rebuilds.
std::unique_ptr<ui::StateBase> DisplayCard::create_state() const {
  return std::make_unique<DisplayCardState>();
}

}  // namespace velmora::app
