/*
 * Checks how card menu answers and tile actions become library changes and host calls. Two table
 * tests check the pure functions: parseCardMenuAnswer, and cardOpenable with cardEditable. The
 * fixture tests call a tile's recorded callbacks (onAction, onRename, onHotkey) or have the fake
 * host answer the context menu. Each then calls settle() so host replies and frames are delivered,
 * and checks the listed page, the stored card and the window-channel calls. show() must run before
 * any tile exists in `tiles`.
 */
#include "fragment/card/card_action.h"

#include "ext/key_ext.h"
#include "fragment/card/tests/card_list_fixture.h"
#include "ui/pickers/civil_date.h"

namespace velmora::app {
namespace {

using testing::CardListTest;

// Every card gets the id "c". Only the format and the optional source URL vary, because those are
// what the openable and editable checks below react to.
CardModel cardOf(std::string format, std::optional<std::string> sourceUrl = std::nullopt) {
  CardFields f;
  f.id = "c";
  f.format = std::move(format);
  f.sourceUrl = std::move(sourceUrl);
  return CardModel(std::move(f));
}

// The table sets the parser's rules. A bare word gives its item with no tag id, and matching is
// case-sensitive, so "Paste" fails. "setTag" with no suffix or an empty one gives setTag with no
// tag, while "copyWithTag" needs a non-empty suffix. "cleanAlarm" is not a menu answer. An empty
// or absent answer gives nothing.
TEST(CardAction, MenuAnswersMapToActions) {
  struct Case {
    std::optional<std::string> answer;
    std::optional<CardMenuResult> want;
  };
  using I = CardMenuItem;
  const Case cases[] = {
      {"open", CardMenuResult{I::open, {}}},
      {"remove", CardMenuResult{I::remove, {}}},
      {"paste", CardMenuResult{I::paste, {}}},
      {"rename", CardMenuResult{I::rename, {}}},
      {"insertCard", CardMenuResult{I::insertCard, {}}},
      {"applyPasteboard", CardMenuResult{I::applyPasteboard, {}}},
      {"pasteText", CardMenuResult{I::pasteText, {}}},
      {"hotkey", CardMenuResult{I::hotkey, {}}},
      {"preview", CardMenuResult{I::preview, {}}},
      {"edit", CardMenuResult{I::edit, {}}},
      {"setAlarm", CardMenuResult{I::setAlarm, {}}},
      {"setTag:t1", CardMenuResult{I::setTag, "t1"}},
      {"setTag", CardMenuResult{I::setTag, {}}},
      {"setTag:", CardMenuResult{I::setTag, {}}},
      {"copyWithTag:t2", CardMenuResult{I::copyWithTag, "t2"}},
      {"copyWithTag", std::nullopt},
      {"copyWithTag:", std::nullopt},
      {"cleanAlarm", std::nullopt},
      {"Paste", std::nullopt},
      {"", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = parseCardMenuAnswer(c.answer);
    // Presence is asserted first, so the dereferences of `got` and `want` below run only when both
    // hold a value; value_or prints "(none)" for the absent-answer row.
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.answer.value_or("(none)");
    if (!got) continue;
    EXPECT_EQ(got->item, c.want->item) << *c.answer;
    EXPECT_EQ(got->tagId, c.want->tagId) << *c.answer;
  }
}

// The table shows the rules by format. "TEXT/URI" counts as a link, but "text/uri-list" does not.
// Plain text is openable only with a source URL. "file/" and "dir/" formats open but do not edit,
// and image and unknown formats do neither.
TEST(CardAction, TheMenuOffersOpenAndEditByKind) {
  struct Case {
    CardModel card;
    bool openable, editable;
  };
  const Case cases[] = {
      {cardOf("text/plain"), false, true},
      {cardOf("TEXT/URI"), true, true},
      {cardOf("text/uri-list"), false, true},
      {cardOf("text/html"), true, true},
      {cardOf("text/plain", "https://example.org"), true, true},
      {cardOf("file/txt"), true, false},
      {cardOf("dir/"), true, false},
      {cardOf("image/png"), false, false},
      {cardOf("application/x-thing"), false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cardOpenable(c.card), c.openable) << c.card.format();
    EXPECT_EQ(cardEditable(c.card), c.editable) << c.card.format();
  }
}

class CardActionTest : public CardListTest {
 protected:
  // Opens the host's menu on the card, which answers `answer`.
  void menu(const std::string& cardId, codec::Value answer) {
    // The answer is queued before the list asks, so the fake host can reply to
    // "openCardContextMenu" at once; settle() then delivers that reply and runs the chosen action.
    host.answer("openCardContextMenu", std::move(answer));
    // The anchor {30, 40} is what the host later receives as anchorX and anchorY.
    state().onContextMenu(*listedCard(cardId), {30, 40});
    settle();
  }
};

TEST_F(CardActionTest, TileActionsPasteEditAndRemove) {
  const auto ids = captureMany(3);
  show();
  const CardModel card = *listedCard(ids[1]);
  // Four actions are fired before a single settle(); edit does not paste, so only three pasteCard
  // calls are expected.
  tiles.at(ids[1]).onAction(card, CardMenuItem::paste);
  tiles.at(ids[1]).onAction(card, CardMenuItem::pasteText);
  tiles.at(ids[1]).onAction(card, CardMenuItem::applyPasteboard);
  tiles.at(ids[1]).onAction(card, CardMenuItem::edit);
  settle();
  const auto pastes = calls("pasteCard");
  ASSERT_EQ(pastes.size(), 3u);
  // Each pair is {plainText, apply} for paste, pasteText and applyPasteboard in turn: paste sends
  // {false, true}, pasteText {true, true}, applyPasteboard {false, false}.
  const std::pair<bool, bool> want[] = {{false, true}, {true, true}, {false, false}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(pastes[i].find("id")->as_string(), ids[1]);
    EXPECT_EQ(pastes[i].find("plainText")->as_bool(), want[i].first) << i;
    EXPECT_EQ(pastes[i].find("apply")->as_bool(), want[i].second) << i;
  }
  ASSERT_EQ(calls("openCardEditWindow").size(), 1u);
  EXPECT_EQ(calls("openCardEditWindow")[0].as_string(), ids[1]);

  // Dropped at once, without a reload; the total follows, so the next page starts right.
  tiles.at(ids[1]).onAction(card, CardMenuItem::remove);
  EXPECT_EQ(listed(), (std::vector<std::string>{ids[0], ids[2]}));
  EXPECT_EQ(total(), 2);
  // The card can still be loaded from the library after removal, now with status -1.
  EXPECT_EQ(stored(ids[1])->status(), -1);

  // A removal the library refuses (the card is already gone from it) keeps the card listed.
  ASSERT_TRUE(CommonLibraryExt::removeCard(lib, ids[2]));
  tiles.at(ids[2]).onAction(*listedCard(ids[2]), CardMenuItem::remove);
  EXPECT_EQ(listed(), (std::vector<std::string>{ids[0], ids[2]}));

  tiles.at(ids[0]).onAction(*listedCard(ids[0]), CardMenuItem::rename);
  settle();
  EXPECT_EQ(state().renamingId(), ids[0]);
  EXPECT_TRUE(tiles.at(ids[0]).renaming);
  ASSERT_TRUE(tiles.at(ids[0]).onRename);
  // The hotkey action goes to enableInputHotkey, which the fixture appends to `recording`.
  tiles.at(ids[0]).onAction(*listedCard(ids[0]), CardMenuItem::hotkey);
  EXPECT_EQ(recording, (std::vector<std::string>{ids[0]}));
}

// inPanel is set because the preview opens a dialog, which needs the program's own root.
TEST_F(CardActionTest, OpenLaunchesWhatTheCardPointsToAndPreviewOpensADialog) {
  const std::string link = capture("https://example.org/a", "text/uri");
  inPanel = true;
  show();
  tiles.at(link).onAction(*listedCard(link), CardMenuItem::open);
  settle();
  std::vector<std::string> launched;
  // Launches go out on the URL launcher channel rather than the window channel, so they are read
  // from host.calls().
  for (const auto& c : host.calls())
    if (c.channel == kUrlLauncherChannel) launched.emplace_back(*c.argument.as_string());
  EXPECT_EQ(launched, (std::vector<std::string>{"https://example.org/a"}));

  // The URL is not painted before the preview, so finding it painted afterwards shows that the
  // dialog drew it.
  EXPECT_EQ(t.platform.painted_text().find("https://example.org/a"), std::string::npos);
  tiles.at(link).onAction(*listedCard(link), CardMenuItem::preview);
  settle();
  settle();
  EXPECT_TRUE(host.zoomed);
  EXPECT_NE(t.platform.painted_text().find("https://example.org/a"), std::string::npos)
      << t.platform.painted_text();
}

TEST_F(CardActionTest, TheMenuIsAskedWithTheCardAndItsAnswerIsCarriedOut) {
  const auto ids = captureMany(2);
  show();
  menu(ids[0], "remove");
  const auto asked = calls("openCardContextMenu");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].find("cardId")->as_string(), ids[0]);
  EXPECT_EQ(*asked[0].find("anchorX")->get_double(), 30);
  EXPECT_EQ(*asked[0].find("anchorY")->get_double(), 40);
  // A plain capture reports editable but not openable, matching the rule for text without a source
  // URL.
  EXPECT_EQ(asked[0].find("editable")->as_bool(), true);
  EXPECT_EQ(asked[0].find("openable")->as_bool(), false);
  EXPECT_EQ(listed(), (std::vector<std::string>{ids[1]}));

  // Nothing chosen, or an unknown word: nothing happens.
  menu(ids[1], codec::Value());
  menu(ids[1], "frobnicate");
  EXPECT_EQ(listed(), (std::vector<std::string>{ids[1]}));
  EXPECT_EQ(calls("pasteCard").size(), 0u);

  menu(ids[1], "edit");
  EXPECT_EQ(calls("openCardEditWindow").size(), 1u);
}

TEST_F(CardActionTest, MovingACardToAnotherTagKeepsItOnlyWithinTheShownRoot) {
  const std::string root = createTag("root");
  const std::string sub = createTag("sub", root);
  const std::string other = createTag("other");
  const auto ids = captureMany(3);
  // Cards are tagged oldest first, so the tag view lists them in the order of `ids`, as the
  // expectations below assume.
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) tag(*it, root);
  current.tagId = root;
  show();

  // sub lies under root, so the card moves to sub and stays listed in the root view; the next call
  // moves it back.
  menu(ids[0], codec::Value("setTag:" + sub));
  EXPECT_EQ(tagOf(ids[0]), sub);
  menu(ids[0], codec::Value("setTag:" + root));
  EXPECT_EQ(tagOf(ids[0]), root);
  // other is outside root, so the card leaves the root view.
  menu(ids[1], codec::Value("setTag:" + other));
  EXPECT_EQ(listed(), (std::vector<std::string>{ids[0], ids[2]}));

  // No tag named: the card loses its tag and stays listed.
  menu(ids[2], "setTag");
  EXPECT_EQ(tagOf(ids[2]), std::nullopt);
  EXPECT_EQ(listed(), (std::vector<std::string>{ids[0], ids[2]}));
  // A tag the library refuses leaves the tile as it was.
  menu(ids[0], "setTag:no-such-tag");
  EXPECT_EQ(tagOf(ids[0]), root);
  EXPECT_EQ(listed(), (std::vector<std::string>{ids[0], ids[2]}));

  // What the library holds now.
  current.tagId = other;
  show();
  EXPECT_EQ(listed(), (std::vector<std::string>{ids[1]}));
  // An unknown tag is not stored: the card stays in its tag there.
  current.tagId = root;
  show();
  EXPECT_EQ(listed(), (std::vector<std::string>{ids[0]}));
}

// captureMany(2) returns {"card 1", "card 0"}, so copying ids[1] should put a new card with
// content "card 0" into other.
TEST_F(CardActionTest, CopyingIntoATagLeavesTheListAsItIs) {
  const std::string other = createTag("other");
  const auto ids = captureMany(2);
  show();
  menu(ids[1], codec::Value("copyWithTag:" + other));
  EXPECT_EQ(listed(), ids);
  current.tagId = other;
  show();
  ASSERT_EQ(listed().size(), 1u);
  EXPECT_NE(listed()[0], ids[1]);
  EXPECT_EQ(listedCard(listed()[0])->content(), "card 0");
}

// The empty card goes in before ids[1], at index 1, and the total rises from 3 to 4.
TEST_F(CardActionTest, InsertingPutsAnEmptyCardBeforeTheCardInItsTag) {
  const std::string work = createTag("work");
  const auto ids = captureMany(3);
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) tag(*it, work);
  current.tagId = work;
  show();
  menu(ids[1], "insertCard");
  ASSERT_EQ(listed().size(), 4u);
  const std::string made = listed()[1];
  EXPECT_EQ(listed(), (std::vector<std::string>{ids[0], made, ids[1], ids[2]}));
  EXPECT_EQ(total(), 4);
  EXPECT_EQ(tagOf(made), work);
  EXPECT_EQ(listedCard(made)->content(), "");

  // A notice with no id makes the list read the library again, so an unchanged list shows the
  // insertion was stored in that order.
  notice("card");  // the library's order within the tag
  EXPECT_EQ(listed(), (std::vector<std::string>{ids[0], made, ids[1], ids[2]}));
}

// Outside a tag view the new card gets the same sort value as the card it was inserted at, and no
// tag.
TEST_F(CardActionTest, InsertingWithoutATagTakesTheCardsSortValue) {
  const auto ids = captureMany(3);
  show();
  const int64_t sort = listedCard(ids[1])->sort();
  menu(ids[1], "insertCard");
  ASSERT_EQ(listed().size(), 4u);
  const std::string made = listed()[1];
  EXPECT_EQ(stored(made)->sort(), sort);
  EXPECT_EQ(tagOf(made), std::nullopt);
}

TEST_F(CardActionTest, RenamingStoresTheTitleAndClearsTheSyncedMark) {
  const auto ids = captureMany(2);
  NativeArgs args;
  // The status is set to 127 first, so the later check for 0 shows that renaming cleared it. The
  // call must report a positive result.
  ASSERT_GT(*lib.call<CommonSymbol::change_card_status>(db.handle(), args.text(ids[0]), 127), 0);
  show();
  tiles.at(ids[0]).onAction(*listedCard(ids[0]), CardMenuItem::rename);
  settle();
  // A title stores it; a nullopt, as in the second part, cancels without storing.
  tiles.at(ids[0]).onRename(std::string("Groceries"));
  settle();
  EXPECT_EQ(state().renamingId(), std::nullopt);
  EXPECT_FALSE(tiles.at(ids[0]).renaming);
  EXPECT_EQ(listedCard(ids[0])->description(), "Groceries");
  EXPECT_EQ(stored(ids[0])->description(), "Groceries");
  EXPECT_EQ(stored(ids[0])->status(), 0);

  // Cancelled: nothing is stored.
  tiles.at(ids[1]).onAction(*listedCard(ids[1]), CardMenuItem::rename);
  settle();
  tiles.at(ids[1]).onRename(std::nullopt);
  settle();
  EXPECT_EQ(state().renamingId(), std::nullopt);
  EXPECT_EQ(stored(ids[1])->description(), std::nullopt);
}

TEST_F(CardActionTest, ANewHotkeyIsStoredAndRegisteredByTheHost) {
  const auto ids = captureMany(1);
  show();
  const std::vector<InputKey> keys = {InputKey::fromId(0x200000105), InputKey::fromId(0x61)};
  tiles.at(ids[0]).onHotkey(keys);
  settle();
  EXPECT_EQ(listedCard(ids[0])->hotkey(), keys);
  EXPECT_EQ(stored(ids[0])->hotkey(), keys);
  // The host is asked once to reload the hotkey for this card's id.
  ASSERT_EQ(calls("reloadCardHotkey").size(), 1u);
  EXPECT_EQ(calls("reloadCardHotkey")[0].find("id")->as_string(), ids[0]);

  tiles.at(ids[0]).onHotkey({});
  settle();
  // An empty key list may be stored either as no hotkey or as an empty one; both pass.
  EXPECT_FALSE(stored(ids[0])->hotkey().has_value() && !stored(ids[0])->hotkey()->empty());
}

TEST_F(CardActionTest, APickedTargetDateIsStoredAndClearingItRemovesIt) {
  const auto ids = captureMany(1);
  // The default 800x300 window is replaced so the picker fits.
  t.platform.set_size({800, 700});  // room for the picker
  t.ui.handle_metrics_changed();
  show();
  tiles.at(ids[0]).onAction(*listedCard(ids[0]), CardMenuItem::setAlarm);
  settle();
  // The picker opens in Chinese on today's month; pick its 15th.
  auto tap = [&](const std::string& label) {
    for (const auto& c : t.platform.commands_of("paragraph")) {
      if (c.text != label) continue;
      t.click({(c.rect.left + c.rect.right) / 2, (c.rect.top + c.rect.bottom) / 2});
      settle();
      return true;
    }
    return false;
  };
  ASSERT_TRUE(tap("15")) << t.platform.painted_text();
  ASSERT_TRUE(tap("\xE7\xA1\xAE\xE5\xAE\x9A")) << t.platform.painted_text();  // OK
  const ui::CivilDate today = ui::CivilDate::today();
  // The expected time is the 15th of the current local month, so it follows the date on which the
  // test runs.
  const DateTime want = fromLocalFields(today.year, today.month, 15);
  ASSERT_TRUE(listedCard(ids[0])->notifyTime());
  EXPECT_EQ(*listedCard(ids[0])->notifyTime(), want);
  ASSERT_TRUE(stored(ids[0])->notifyTime());
  EXPECT_EQ(*stored(ids[0])->notifyTime(), want);

  // cleanAlarm clears the time both on the listed card and in storage.
  tiles.at(ids[0]).onAction(*listedCard(ids[0]), CardMenuItem::cleanAlarm);
  settle();
  EXPECT_FALSE(listedCard(ids[0])->notifyTime());
  EXPECT_FALSE(stored(ids[0])->notifyTime());
}

}  // namespace
}  // namespace velmora::app
