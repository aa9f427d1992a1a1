/*
 * Tests DisplayCard, the tile showing one card, and the static helpers in DisplayCardLook. Helper
 * tests pass CardModels built by card and withFields straight to those functions. Widget tests
 * show a tile in TileUi, drive it with clicks and keys, and check the painted text, the menu items
 * gathered by ActionLog, and other callbacks. Some tests share a DisplayCardController with the
 * tile, which registers its state there. DisplayCardFiles creates a temporary folder per test for
 * file and folder cards.
 */
#include "component/card/display_card.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "component/card/card_action_bar.h"
#include "component/card/tile/tests/tile_fixture.h"
#include "ext/date_time.h"
#include "ext/key_ext.h"
#include "l10n/app_localizations.h"
#include "ui/rendering/render_paragraph.h"

namespace velmora::app {
namespace {

using testing::TileUi;
using namespace std::chrono_literals;

// Only id, content, format and a creation time of now are set; every other field keeps its
// CardFields default.
CardModel card(std::string format, std::string content = "hello", std::string id = "c1") {
  CardFields f;
  f.id = std::move(id);
  f.content = std::move(content);
  f.format = std::move(format);
  f.createTime = nowDateTime();
  return CardModel(std::move(f));
}

// A card is rebuilt from a changed copy of its fields; the input card is left as it was.
CardModel withFields(CardModel c, const std::function<void(CardFields&)>& change) {
  CardFields f = c.fields();
  change(f);
  return CardModel(std::move(f));
}

// Every tag made here shares id and name; only its colour varies.
TagModel tag(uint32_t argb) {
  TagFields f;
  f.id = "t1";
  f.name = "Work";
  f.color = ArgbColor{argb};
  return TagModel(std::move(f));
}

// Returns local midnight of t's date, shifted by dayOffset days; the time of day is dropped.
DateTime midnightOf(DateTime t, int dayOffset = 0) {
  const LocalFields l = toLocalFields(t);
  return fromLocalFields(l.year, l.month, l.day + dayOffset);
}

// Actions the tile handed to its list.
struct ActionLog {
  // Menu items in the order the tile reported them; the card argument is ignored.
  std::vector<CardMenuItem> items;
  std::function<void(const CardModel&, CardMenuItem)> handler() {
    return [this](const CardModel&, CardMenuItem item) { items.push_back(item); };
  }
};

// Points inside the default 240 by 300 box: kHeader in the header strip, kBody in the card body.
constexpr ui::Offset kHeader{20, 12};
constexpr ui::Offset kBody{120, 120};

TEST(DisplayCardLook, KindLabelAndHeaderColour) {
  const AppLocalizationsEn en;
  struct Case {
    const char* format;
    const char* label;
    uint32_t colour;
  };
  // Formats are compared case-sensitively, so "Text/plain" is Other with red. "text/URI" is a
  // Link, while "text/uri-list" stays Text.
  const Case cases[] = {
      {"text/plain", "Text", 0xFF36C6F7},     {"text/URI", "Link", 0xFF36C6F7},
      {"text/x-moz-url", "Text", 0xFF36C6F7}, {"text/uri-list", "Text", 0xFF36C6F7},
      {"image/png", "Image", 0xFFF5A908},     {"application/x-rtf", "Object", 0xFFF5A908},
      {"file/txt", "File", 0xFF2A7C58},       {"dir/", "Folder", 0xFFE9A92A},
      {"", "Other", ui::colors::kRed.argb},   {"Text/plain", "Other", ui::colors::kRed.argb},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DisplayCardLook::kindLabel(card(c.format), en), c.label) << c.format;
    EXPECT_EQ(DisplayCardLook::headerColor(card(c.format), std::nullopt).argb, c.colour)
        << c.format;
  }
  // The card's own colour wins over the tag's colour, which wins over the kind's.
  const CardModel own =
      withFields(card("text/plain"), [](CardFields& f) { f.color = ArgbColor{0xFF112233}; });
  EXPECT_EQ(DisplayCardLook::headerColor(own, tag(0xFF445566)).argb, 0xFF112233u);
  EXPECT_EQ(DisplayCardLook::headerColor(card("text/plain"), tag(0xFF445566)).argb, 0xFF445566u);
  // A tag without a colour leaves the kind's.
  EXPECT_EQ(DisplayCardLook::headerColor(card("dir/"), tag(0)).argb, 0xFFE9A92Au);
}

TEST(DisplayCardLook, DaysCountFromTodaysMidnightTowardZero) {
  const DateTime now = fromLocalFields(2026, 3, 10, 15, 30);
  struct Case {
    DateTime target;
    int64_t days;
  };
  // Days run from today's local midnight and are cut toward zero. With now on March 10 at 15:30,
  // March 11 at 18:00 is 1.75 days ahead, giving 1. March 9 at 12:00 is half a day back, giving 0,
  // while March 9 at midnight gives -1.
  const Case cases[] = {
      {fromLocalFields(2026, 3, 10), 0},    {fromLocalFields(2026, 3, 9), -1},
      {fromLocalFields(2026, 3, 11), 1},    {fromLocalFields(2026, 3, 11, 18), 1},
      {fromLocalFields(2026, 3, 9, 12), 0}, {fromLocalFields(2026, 3, 24), 14},
      {fromLocalFields(2025, 3, 10), -365},
  };
  for (const Case& c : cases) EXPECT_EQ(DisplayCardLook::daysLeft(c.target, now), c.days);
  // A month that holds a change of daylight saving time still counts every day.
  const char* was = std::getenv("TZ");
  // TZ is saved and later restored so the zone change doesn't reach other tests; tzset makes the C
  // library reread it.
  const std::string saved = was ? was : "";
  // Berlin moves to summer time in late March, so March 10 to April 10 spans an hour less than 31
  // full days, yet it still counts 31.
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  EXPECT_EQ(DisplayCardLook::daysLeft(fromLocalFields(2026, 4, 10), fromLocalFields(2026, 3, 10)),
            31);
  EXPECT_EQ(DisplayCardLook::daysLeft(fromLocalFields(2026, 3, 10), fromLocalFields(2026, 4, 10)),
            -31);
  if (was)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  // nextMidnight gives the start of the next local day, rolling into the next year from December
  // 31.
  EXPECT_EQ(DisplayCardLook::nextMidnight(now), fromLocalFields(2026, 3, 11));
  EXPECT_EQ(DisplayCardLook::nextMidnight(fromLocalFields(2026, 12, 31, 23, 59)),
            fromLocalFields(2027, 1, 1));
}

TEST(DisplayCardLook, CountsTheWholeContentAndNamesTheFormat) {
  const AppLocalizationsEn en;
  // A set contentLength wins over the stored content: 12345 is counted, not the 303 characters
  // held.
  const CardModel shortened = withFields(card("text/plain", std::string(300, 'a') + "..."),
                                         [](CardFields& f) { f.contentLength = 12345; });
  EXPECT_EQ(DisplayCardLook::characterCount(shortened, en), en.characters(12345));
  EXPECT_NE(en.characters(12345), en.characters(303));
  // An unmeasured content counts what the list holds.
  EXPECT_EQ(DisplayCardLook::characterCount(card("text/plain", "héllo"), en), en.characters(5));
  EXPECT_EQ(DisplayCardLook::characterCount(card("text/plain", ""), en), "No content");
  EXPECT_EQ(DisplayCardLook::formatLabel(card("text/plain")), "PLAIN");
  EXPECT_EQ(DisplayCardLook::formatLabel(card("image/png")), "PNG");
  // A folder format has nothing after its slash, so its label is empty.
  EXPECT_EQ(DisplayCardLook::formatLabel(card("dir/")), "");
  // 0 and -1 have their own wording; other counts use the localized plural texts.
  EXPECT_EQ(DisplayCardLook::countdownText(0, en), "Day");
  EXPECT_EQ(DisplayCardLook::countdownText(-1, en), "One day past");
  EXPECT_EQ(DisplayCardLook::countdownText(-10, en), en.daysPast(10));
  EXPECT_EQ(DisplayCardLook::countdownText(3, en), en.daysLeft(3));
}

TEST(DisplayCard, KeysOnAFocusedTileBecomeActions) {
  TileUi ui;
  ActionLog log;
  ui.show(ui::make<DisplayCard>({.onAction = log.handler(), .card = card("text/plain")}));
  // Keys are ignored until the tile holds the focus; the return value tells whether the tile
  // handled the key.
  EXPECT_FALSE(ui.key(ui::keys::kEnter));  // not focused yet
  ui.click(kHeader);
  ASSERT_TRUE(log.items.empty());  // the first click only focuses

  struct Case {
    ui::LogicalKey key;
    std::uint32_t mods;
    CardMenuItem item;
  };
  const Case cases[] = {
      {ui::keys::kSpace, 0, CardMenuItem::preview},
      {ui::keys::kEnter, 0, CardMenuItem::paste},
      {ui::keys::kEnter, VUI_MOD_SHIFT_LEFT, CardMenuItem::pasteText},
      {ui::keys::character('r'), VUI_MOD_CONTROL_LEFT, CardMenuItem::rename},
      {ui::keys::character('o'), VUI_MOD_CONTROL_RIGHT, CardMenuItem::open},
      {ui::keys::character('e'), VUI_MOD_CONTROL_LEFT, CardMenuItem::edit},
      {ui::keys::character('c'), VUI_MOD_CONTROL_LEFT, CardMenuItem::applyPasteboard},
  };
  for (const Case& c : cases) {
    log.items.clear();
    EXPECT_TRUE(ui.key(c.key, c.mods));
    EXPECT_EQ(log.items, std::vector<CardMenuItem>{c.item}) << int(c.item);
  }
  log.items.clear();
  // Plain c, and Enter with Control, are not shortcuts, so they are not handled and nothing is
  // logged.
  EXPECT_FALSE(ui.key(ui::keys::character('c')));  // C alone is no shortcut
  EXPECT_FALSE(ui.key(ui::keys::kEnter, VUI_MOD_CONTROL_LEFT));
  EXPECT_TRUE(log.items.empty());
}

TEST(DisplayCard, WhileTheTitleIsEditedKeysTypeAndEnterSavesIt) {
  TileUi ui;
  ActionLog log;
  std::vector<std::optional<std::string>> renamed;
  auto tile = [&](bool renaming) {
    DisplayCard::Args a{
        .onAction = log.handler(),
        .card = withFields(card("text/plain"), [](CardFields& f) { f.description = "Note"; }),
        .renaming = renaming};
    if (renaming) a.onRename = [&](std::optional<std::string> t) { renamed.push_back(t); };
    return std::make_shared<DisplayCard>(std::move(a));
  };
  ui.show(tile(true));
  // The character text is what the title field types, so "Note" becomes "Note x".
  ui.key(ui::keys::kSpace, 0, " ");
  ui.key(ui::keys::character('x'), 0, "x");
  EXPECT_TRUE(log.items.empty());
  ui.key(ui::keys::kEnter);
  // While renaming, Enter submits the title instead of pasting.
  EXPECT_TRUE(log.items.empty());
  ASSERT_EQ(renamed.size(), 1u);
  EXPECT_EQ(renamed[0], "Note x");

  // The list ends the edit; the tile's shortcuts are back.
  ui.update(tile(false));
  // After the rebuild without renaming, the card's unchanged title shows and no second rename is
  // reported.
  EXPECT_TRUE(ui.shows("Note"));
  EXPECT_EQ(renamed.size(), 1u);
}

TEST(DisplayCard, ClicksFocusThenCopyOrEditOrSwitchTheCountdown) {
  TileUi ui;
  ActionLog log;
  const CardModel text = card("text/plain");
  ui.show(ui::make<DisplayCard>({.onAction = log.handler(), .card = text}));
  // singleClick waits past the double-click window. This first click only focuses the tile.
  ui.singleClick(kHeader);
  EXPECT_TRUE(log.items.empty());
  // A click on a focused text card with content copies it.
  ui.singleClick(kBody);
  EXPECT_EQ(log.items, std::vector<CardMenuItem>{CardMenuItem::applyPasteboard});

  // An empty text card opens the editor instead.
  log.items.clear();
  ui.show(ui::make<DisplayCard>({.onAction = log.handler(), .card = card("text/plain", "")}));
  ui.singleClick(kHeader);
  // Two single clicks: the first focuses, the second acts.
  ui.singleClick(kHeader);
  EXPECT_EQ(log.items, std::vector<CardMenuItem>{CardMenuItem::edit});

  // A card with a target date switches its countdown view, which is no action.
  log.items.clear();
  const CardModel dated = withFields(
      card("text/plain", ""), [](CardFields& f) { f.notifyTime = midnightOf(nowDateTime(), 3); });
  ui.show(ui::make<DisplayCard>({.onAction = log.handler(), .card = dated}));
  ui.singleClick(kHeader);
  ui.singleClick(kHeader);
  EXPECT_TRUE(log.items.empty());

  // A double click pastes.
  ui.show(ui::make<DisplayCard>({.onAction = log.handler(), .card = text}));
  // These two clicks come without the wait, so they form a double click. The log holds only paste;
  // nothing is copied by the first half.
  ui.click(kBody);
  ui.click(kBody);
  EXPECT_EQ(log.items, std::vector<CardMenuItem>{CardMenuItem::paste});
}

TEST(DisplayCard, WhileMultiSelectIsOnAClickTogglesTheSelection) {
  TileUi ui;
  ActionLog log;
  std::vector<bool> picks;
  ui::FocusNode* asked = nullptr;
  // The list owns the selection through selected. Each click reports the flipped value, and no
  // menu action or focus request is made.
  auto tile = [&](bool selected) {
    return ui::make<DisplayCard>({.onAction = log.handler(),
                                  .card = card("text/plain"),
                                  .onSelect = [&](bool v) { picks.push_back(v); },
                                  .onRequestFocus = [&](ui::FocusNode& n) { asked = &n; },
                                  .selected = selected});
  };
  ui.show(tile(false));
  ui.singleClick(kHeader);
  ui.update(tile(true));
  ui.singleClick(kBody);
  EXPECT_EQ(picks, (std::vector<bool>{true, false}));
  EXPECT_TRUE(log.items.empty());
  EXPECT_EQ(asked, nullptr);

  // Multi-select off: the list is asked to focus the tile.
  ui.show(ui::make<DisplayCard>({.onAction = log.handler(),
                                 .card = card("text/plain"),
                                 .onRequestFocus = [&](ui::FocusNode& n) { asked = &n; },
                                 .focusLabel = "0: c1"}));
  ui.singleClick(kHeader);
  ASSERT_NE(asked, nullptr);
  // The focus node the list is asked to focus carries focusLabel as its debug label.
  EXPECT_EQ(asked->debug_label, "0: c1");
  EXPECT_TRUE(log.items.empty());
}

TEST(DisplayCard, CountdownNamesTheDaysAndTurnsAtMidnight) {
  TileUi ui;
  // The tile reads clock through the now callback, so changing clock later moves the tile's time.
  DateTime clock = fromLocalFields(2026, 3, 10, 23, 0);
  auto tile = [&](DateTime target) {
    return ui::make<DisplayCard>(
        {.card = withFields(card("text/plain", ""), [&](CardFields& f) { f.notifyTime = target; }),
         .now = [&] { return clock; }});
  };
  // A target on today's date counts as arrived, with the "Day" countdown.
  ui.show(tile(fromLocalFields(2026, 3, 10)));
  EXPECT_TRUE(ui.shows("Someday Arrived"));
  EXPECT_TRUE(ui.shows("Day"));

  ui.show(tile(fromLocalFields(2026, 3, 9)));
  EXPECT_TRUE(ui.shows("Someday Arrived"));
  EXPECT_TRUE(ui.shows("One day past"));

  ui.show(tile(fromLocalFields(2026, 3, 11)));
  EXPECT_TRUE(ui.shows("Someday Has"));
  EXPECT_TRUE(ui.shows("Has one day"));
  // Midnight passes without any user action.
  clock = fromLocalFields(2026, 3, 11, 0, 0, 1);
  // The fake time advances just past the hour from 23:00 to midnight, and the tile redraws on its
  // own with the target day arrived.
  ui.t.wait_us(std::chrono::microseconds(1h).count() + 1);
  ui.settle();
  EXPECT_TRUE(ui.shows("Someday Arrived"));
  EXPECT_FALSE(ui.shows("Has one day"));
}

TEST(DisplayCard, ATitleWinsOverTheKindAndAnEmptyCardWithoutADateOffersTheAlarm) {
  TileUi ui;
  ActionLog log;
  ui.show(
      ui::make<DisplayCard>({.onAction = log.handler(),
                             .card = withFields(card("text/html", "<b>x</b>"), [](CardFields& f) {
                               f.description = "Quarterly";
                               f.sourceUrl = "https://example.com/a/b";
                             })}));
  EXPECT_TRUE(ui.shows("Quarterly"));
  EXPECT_TRUE(ui.shows("example.com"));
  EXPECT_FALSE(ui.shows("HTML"));  // the address stands in for the format label
  // Tapping the host launches the full address through the launcher channel.
  EXPECT_TRUE(ui.tap("example.com"));
  EXPECT_EQ(ui.launched(), std::vector<std::string>{"https://example.com/a/b"});

  // Without a title or address, an empty image card shows its kind and format labels.
  ui.show(ui::make<DisplayCard>({.onAction = log.handler(), .card = card("image/png", "")}));
  EXPECT_TRUE(ui.shows("Image"));
  EXPECT_TRUE(ui.shows("PNG"));
}

TEST(DisplayCard, BelowTheNarrowWidthTheBodyTextIsSmaller) {
  auto bodySize = [](double width) {
    TileUi ui;
    ui.show(ui::make<DisplayCard>({.card = card("text/plain", "body words")}), {width, 300});
    // Finds the paragraph that paints exactly the body text and reads its font size. It returns 0
    // if none is found or the size isn't set.
    for (auto* p : ui::testing::find_boxes<ui::RenderParagraph>(ui.t.ui.render_view())) {
      std::string plain;
      p->text().collect_plain_text(plain);
      if (plain == "body words" && p->text().style) return p->text().style->font_size.value_or(0);
    }
    return 0.0;
  };
  // The narrow layout applies below kNarrowWidth; at exactly kNarrowWidth the tile is wide.
  const double narrow = bodySize(DisplayCard::kNarrowWidth - 1);
  const double wide = bodySize(DisplayCard::kNarrowWidth);
  EXPECT_GT(narrow, 0);
  EXPECT_LT(narrow, wide);
}

TEST(DisplayCard, ControllerReachesTheTilesOfACard) {
  TileUi ui;
  DisplayCardController first, second;
  int notices = 0;
  first.add_listener([&] { ++notices; });
  const CardModel a = card("text/plain", "alpha", "a");
  const CardModel b = withFields(card("text/plain", "beta", "b"), [](CardFields& f) {
    f.hotkey = std::vector<InputKey>{InputKey::fromId(keys::control), InputKey::fromId(0x6b, "K")};
  });
  // Keys "a" and "b" tie each tile to its card, so rebuilds keep each tile's state.
  auto tiles = [&](DisplayCardController* c, bool both = true) {
    std::vector<ui::WidgetPtr> children{ui::make<ui::SizedBox>(
        {.width = 240,
         .child =
             ui::make<DisplayCard>({.card = a, .controller = c, .key = ui::Key::value("a")})})};
    if (both)
      children.push_back(ui::make<ui::SizedBox>(
          {.width = 240,
           .child =
               ui::make<DisplayCard>({.card = b, .controller = c, .key = ui::Key::value("b")})}));
    return ui::row({.children = std::move(children)});
  };
  // Each shown DisplayCard registers its state with the controller passed to it.
  ui.show(tiles(&first), {600, 300});
  ASSERT_EQ(first.states().size(), 2u);
  EXPECT_FALSE(ui.shows(CardActionBar::kRemoveHotkeyText));

  notices = 0;
  // Only card b's tile starts recording, with a single notice, and its bar then offers removal.
  first.enableInputHotkey("b");
  ui.settle();
  EXPECT_EQ(notices, 1);
  EXPECT_TRUE(ui.shows(CardActionBar::kRemoveHotkeyText));
  first.enableInputHotkey("b");  // already recording: nothing changes
  first.enableInputHotkey("zz");
  EXPECT_EQ(notices, 1);
  int recording = 0;
  // Each tile adds 1 if recording, else 0.
  for (auto* s : first.states()) recording += s->recording();
  EXPECT_EQ(recording, 1);

  // Rebuilt with another controller, the tiles move there; gone, they leave it.
  ui.update(tiles(&second), {600, 300});
  EXPECT_TRUE(first.states().empty());
  EXPECT_EQ(second.states().size(), 2u);
  // Dropping b's tile removes its state, leaving only a's.
  ui.update(tiles(&second, false), {600, 300});
  ASSERT_EQ(second.states().size(), 1u);
  EXPECT_EQ(second.states()[0]->cardId(), "a");
}

// Sends one key phase with a frame, unlike TileUi::key, which sends down and up together. This
// lets a test hold a modifier across other keys.
void press(TileUi& ui, ui::LogicalKey k, ui::KeyPhase phase, std::uint32_t mods) {
  ui::KeyEvent e;
  e.phase = phase;
  e.logical = k;
  e.modifiers = mods;
  ui.t.ui.handle_key(e);
  ui.t.frame();
}

TEST(DisplayCard, ARecordedHotkeyGoesToTheListAndEscapeOrRemoveEndTheRecording) {
  TileUi ui;
  DisplayCardController controller;
  std::vector<std::optional<std::string>> hotkeys;
  auto tile = [&](std::optional<std::vector<InputKey>> keys) {
    return ui::make<DisplayCard>(
        {.card = withFields(card("text/plain"), [&](CardFields& f) { f.hotkey = keys; }),
         .onHotkey =
             [&](std::vector<InputKey> k) { hotkeys.push_back(KeyListExt::shortDisplayName(k)); },
         .controller = &controller});
  };
  auto recording = [&] { return controller.states().at(0)->recording(); };
  ui.show(tile(std::nullopt));
  controller.enableInputHotkey("c1");
  ui.settle();
  ASSERT_TRUE(recording());
  press(ui, ui::keys::kControlLeft, ui::KeyPhase::kDown, VUI_MOD_CONTROL_LEFT);
  press(ui, ui::keys::character('j'), ui::KeyPhase::kDown, VUI_MOD_CONTROL_LEFT);
  press(ui, ui::keys::character('j'), ui::KeyPhase::kUp, VUI_MOD_CONTROL_LEFT);
  EXPECT_TRUE(hotkeys.empty());  // reported once every key is up
  // The release of Control carries no modifiers, since none remains held.
  press(ui, ui::keys::kControlLeft, ui::KeyPhase::kUp, 0);
  ui.settle();
  EXPECT_EQ(hotkeys, (std::vector<std::optional<std::string>>{"Control+J"}));
  EXPECT_FALSE(recording());

  // Escape first cancels without a new hotkey.
  controller.enableInputHotkey("c1");
  ui.settle();
  ASSERT_TRUE(recording());
  // Escape ends the recording without reporting a hotkey.
  ui.key(ui::keys::kEscape);
  ui.settle();
  EXPECT_FALSE(recording());
  EXPECT_EQ(hotkeys.size(), 1u);

  // A card with a hotkey offers to remove it: an empty list.
  ui.update(
      tile(std::vector<InputKey>{InputKey::fromId(keys::control), InputKey::fromId(0x6a, "J")}));
  EXPECT_TRUE(ui.shows("Control+J"));
  // Tapping the shown hotkey starts recording, just like the controller call.
  EXPECT_TRUE(ui.tap("Control+J"));  // the hotkey control starts a recording too
  ASSERT_TRUE(recording());
  EXPECT_TRUE(ui.tap(CardActionBar::kRemoveHotkeyText));
  EXPECT_FALSE(recording());
  ASSERT_EQ(hotkeys.size(), 2u);
  // Removal reports an empty key list, which shortDisplayName turns into no name.
  EXPECT_EQ(hotkeys[1], std::nullopt);
}

TEST(DisplayCard, AnImageCardNamesItsPixelSize) {
  // The header of a 3 by 2 PNG: signature, then the IHDR chunk with width and height.
  std::vector<uint8_t> png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D',
                           'R',  0,   0,   0,   3,    0,    0,    0,    2, 8, 6, 0,  0,   0};
  TileUi ui;
  ui.show(ui::make<DisplayCard>({.card = withFields(card("image/png", ""), [&](CardFields& f) {
                                   f.image = ByteBuffer(png);
                                 })}));
  EXPECT_TRUE(ui.shows("3*2")) << ui.text();
  ui.show(ui::make<DisplayCard>({.card = withFields(card("image/png", ""), [&](CardFields& f) {
                                   f.image = ByteBuffer(std::vector<uint8_t>{1, 2, 3});
                                 })}));
  // Bytes that aren't a readable image give a size of 0*0.
  EXPECT_TRUE(ui.shows("0*0"));
}

class DisplayCardFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name joins the random seed and the test name so runs don't share files. It is
    // cleared before setup and removed in TearDown.
    dir = std::filesystem::temp_directory_path() /
          ("display_card_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "folder");
    for (const char* n : {"a", "b", "c"}) std::ofstream(dir / "folder" / n) << n;
    // 1536 bytes, which the tile shows as 1.5kB (1536 / 1024).
    std::ofstream(dir / "note.txt") << std::string(1536, 'x');
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string path(const char* name) const { return (dir / name).string(); }
  std::filesystem::path dir;
};

TEST_F(DisplayCardFiles, AFolderCountsItsEntriesAndAMissingPathOffersOnlyRemoval) {
  TileUi ui;
  ActionLog log;
  ui.show(ui::make<DisplayCard>({.onAction = log.handler(), .card = card("dir/", path("folder"))}));
  // The three entries are the files a, b and c.
  EXPECT_TRUE(ui.shows("3 subitems")) << ui.text();
  EXPECT_TRUE(ui.shows("folder"));  // the folder's own name heads the body

  ui.show(ui::make<DisplayCard>(
      {.onAction = log.handler(), .card = card("file/txt", path("gone.txt"))}));
  EXPECT_TRUE(ui.shows("Invalid"));
  ui.click(kHeader);
  // A card whose path is missing handles no shortcut keys.
  EXPECT_FALSE(ui.key(ui::keys::kEnter));  // no shortcuts on a missing file
  ui.click({120, 150});                    // the red close button in the middle
  EXPECT_EQ(log.items, std::vector<CardMenuItem>{CardMenuItem::remove});
}

TEST_F(DisplayCardFiles, TheSecondaryClickFindsAFileDeletedMeanwhile) {
  TileUi ui;
  ActionLog log;
  std::vector<ui::Offset> menus;
  ui.show(ui::make<DisplayCard>(
      {.onAction = log.handler(),
       .card = card("file/txt", path("note.txt")),
       .onContextMenu = [&](const CardModel&, ui::Offset at) { menus.push_back(at); }}));
  EXPECT_FALSE(ui.shows("Invalid"));
  EXPECT_TRUE(ui.shows("1.5kB"));
  // A secondary click asks for the context menu at the click position.
  ui.click(kBody, VUI_BUTTON_SECONDARY);
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].dx, kBody.dx);
  EXPECT_EQ(menus[0].dy, kBody.dy);

  std::filesystem::remove(dir / "note.txt");
  // Once the file is gone, the secondary click opens no menu and the card turns Invalid.
  ui.click(kBody, VUI_BUTTON_SECONDARY);
  ui.settle();
  EXPECT_EQ(menus.size(), 1u);
  EXPECT_TRUE(ui.shows("Invalid"));
}

}  // namespace
}  // namespace velmora::app
