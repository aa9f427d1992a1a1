/*
 * Drives the create-card page through the secondary-page fixture and its library. The helpers
 * store temporary cards through CommonLibraryExt, open the page by route, advance time in 16 ms
 * frames, and find buttons by the size and position of their drawn icons. The tests cover paging
 * and the record count, capture notices, typed and edited rows, paste and remove, Clear, Save
 * merging with and without a tag, non-text captures, storing the open row on close or quit, and a
 * merge whose library symbol is hidden.
 */
#include "fragment/create/create_card_fragment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fragment/create/library_ext.h"
#include "fragment/editor/tests/secondary_page_fixture.h"
#include "fragment/tag/db_ext.h"
#include "ui/gestures/recognizer.h"
#include "ui/icons/render_icon.h"

namespace velmora::app {
namespace {

class CreateCardTest : public testing::SecondaryPageTest {
 protected:
  // Only the create-card builder is registered, so the route and any "/<tag id>" suffix reach
  // makeCreateCardFragment.
  void open(const std::string& route = "createCard") {
    SecondaryPages pages;
    pages.createCard = makeCreateCardFragment;
    show(route, pages);
  }
  // A capture while the window is open: the host stores it as a temporary card.
  std::string temporary(const std::string& text) {
    std::string id;
    // The id only arrives through the callback, so an empty id means no record came back from the
    // insert.
    CommonLibraryExt::createTmpCard(lib, text, [&](const CardModel& c) { id = c.id(); });
    EXPECT_FALSE(id.empty());
    return id;
  }
  std::vector<std::string> storedTemporary() {
    std::vector<std::string> out;
    // Reads only the first page (offset 0), oldest first, so every check on it assumes 20
    // temporary cards or fewer.
    CommonLibraryExt::loadTmpCardList(
        lib,
        [&](std::vector<CardModel> cards, int64_t) {
          for (auto& c : cards) out.push_back(c.content());
        },
        0);
    return out;
  }
  void run(std::int64_t us) {
    // Settles once per 16'000 µs frame, rounding up; run(400'000) settles 25 times.
    for (std::int64_t done = 0; done < us; done += 16'000) settle();
  }
  // The drawn icons of one size (14: the rows' small buttons; 24: the plus button), top first.
  std::vector<ui::Rect> icons(double size) {
    std::vector<ui::Rect> out;
    for (auto* icon : ui::testing::find_boxes<ui::RenderIcon>(t.ui.render_view())) {
      // Sizes are compared exactly: 14 picks the rows' small buttons and 24 picks the plus button.
      if (icon->icon_size() != size) continue;
      const ui::Offset at = icon->local_to_global({0, 0});
      // The rectangle is the icon's global top-left plus its laid-out size, which gives centers to
      // click.
      out.push_back({at.dx, at.dy, at.dx + icon->size().width, at.dy + icon->size().height});
    }
    return out;
  }
  void tapAt(ui::Offset at) {
    t.click(at);
    settle();
  }
  void tapPlus() {
    ASSERT_EQ(icons(24).size(), 1u);
    tapAt(icons(24)[0].center());
    // 400 ms is twice kRowUs, enough for a new row to finish coming in.
    run(400'000);
  }
  // The small check button of the row being edited (the only small button at a bottom right).
  void tapCheck(size_t which) {
    const auto small = icons(14);
    ASSERT_GT(small.size(), which);
    tapAt(small[which].center());
    run(400'000);
  }
  // A single tap on a row's text, confirmed once no second tap can follow.
  void tapText(const std::string& text) {
    t.click(whereContaining(text).center());
    // Waiting past the double-tap timeout keeps the click from being read as the first half of a
    // double tap, which would paste the card.
    t.wait_us(ui::kDoubleTapTimeoutUs + 1000);
    run(400'000);
  }
};

TEST_F(CreateCardTest, ShowsTheFirstTwentyTemporaryCardsAndTheirTotal) {
  // 25 temporary cards plus one ordinary card; the page must show only temporary ones.
  for (int i = 0; i < 25; ++i) temporary("card " + std::to_string(i));
  capture("an ordinary card");
  open();
  // The total counts all 25 cards even though only the first 20 rows are loaded.
  EXPECT_TRUE(shows("25 records")) << painted();
  EXPECT_TRUE(shows("card 0"));
  EXPECT_FALSE(shows("card 20")) << "only the first page is loaded";
  EXPECT_FALSE(shows("an ordinary card"));
}

TEST_F(CreateCardTest, AnEmptyListPromptsAndOffersNothingToSaveOrClear) {
  open();
  EXPECT_TRUE(shows("No record"));
  EXPECT_TRUE(shows("Copy or"));
  // With no rows, Save and Clear must neither close the window nor replace the prompt.
  tap("Save");
  tap("Clear");
  EXPECT_TRUE(callsOf("hideWindow").empty());
  EXPECT_TRUE(shows("Copy or"));
}

TEST_F(CreateCardTest, CapturedCardsAreAppendedAndOtherNoticesIgnored) {
  temporary("first");
  open();
  const std::string second = temporary("second");
  // Notices for a tag or an app, and an empty notice, are ignored; only a bare id or one ending in
  // ":card" adds a row.
  pasteboardEvent(second + ":tag");
  pasteboardEvent(second + ":app");
  pasteboardEvent("");
  EXPECT_TRUE(shows("One record"));
  EXPECT_FALSE(shows("second"));

  pasteboardEvent(second);
  run(300'000);
  EXPECT_TRUE(shows("2 records"));
  EXPECT_LT(where("first").top, where("second").top) << "appended at the end";
  pasteboardEvent(second + ":card");
  run(300'000);
  // The same card, noticed a second time, gives a third row because the page does not look for it
  // among the existing rows.
  EXPECT_TRUE(shows("3 records")) << "appended without looking for it among the rows";
}

TEST_F(CreateCardTest, ACaptureScrollsTheListToItsNewEnd) {
  for (int i = 0; i < 20; ++i) temporary("card " + std::to_string(i));
  open();
  const std::string id = temporary("newest");
  pasteboardEvent(id);
  // 2 s covers the kScrollUs scroll, the 1.5 s kRescrollDelayUs pause and the second scroll.
  run(2'000'000);  // the first scroll, the pause, and the second scroll once the row has grown
  const ui::Rect shown = where("newest");
  const ui::Rect bar = where("21 records");
  EXPECT_GT(shown.top, 0);
  EXPECT_LT(shown.bottom, bar.top) << "the new row is in view above the bottom bar";
}

TEST_F(CreateCardTest, ALongCaptureIsShownCut) {
  open();
  const std::string id = temporary(std::string(400, 'z'));
  pasteboardEvent(id);
  run(300'000);
  const std::string shown = painted();
  EXPECT_NE(shown.find("..."), std::string::npos) << shown;
  // The 400-character text is cut to 300 characters and followed by "...".
  EXPECT_EQ(std::count(shown.begin(), shown.end(), 'z'), 300);
}

TEST_F(CreateCardTest, TypedCardsAreStoredAndAnEmptyOneLeavesNoRow) {
  temporary("captured");
  open();
  tapPlus();
  EXPECT_TRUE(shows("Edit text content")) << painted();
  // The row being edited adds its own small buttons; its check is the last of them.
  const size_t before = icons(14).size();
  tapPlus();  // disabled while a row is edited
  EXPECT_EQ(icons(14).size(), before);
  tapCheck(before - 1);  // nothing typed: the row goes again
  EXPECT_FALSE(shows("Edit text content"));
  EXPECT_EQ(storedTemporary(), (std::vector<std::string>{"captured"}));

  tapPlus();
  type("typed text");
  tapCheck(icons(14).size() - 1);
  EXPECT_TRUE(shows("2 records"));
  EXPECT_TRUE(shows("typed text"));
  EXPECT_EQ(storedTemporary(), (std::vector<std::string>{"captured", "typed text"}));
}

TEST_F(CreateCardTest, ThePromptsEditLinkStartsTheFirstCard) {
  open();
  tap("Edit");
  run(400'000);
  EXPECT_TRUE(shows("Edit text content"));
  type("hello");
  tapCheck(0);
  EXPECT_TRUE(shows("One record"));
  EXPECT_TRUE(shows("hello"));
}

TEST_F(CreateCardTest, EditingShowsTheWholeTextAndWritesOnlyAChange) {
  const std::string whole = std::string(350, 'q');
  const std::string id = temporary(whole);
  open();
  tapText("qqq");
  const std::string editing = painted();
  // Editing reloads the stored text, so all 350 characters appear rather than the cut preview.
  EXPECT_EQ(std::count(editing.begin(), editing.end(), 'q'), 350) << "loaded again uncut";
  tapCheck(0);
  EXPECT_EQ(storedContent(id), whole) << "an unchanged text is not written back cut";

  tapText("qqq");
  type("!");
  tapCheck(0);
  EXPECT_EQ(storedContent(id), "!" + whole);
  const std::string listed = painted();
  // After the edit the stored text is "!" plus 350 q, and its 300-character preview holds 1 "!"
  // and 299 q.
  EXPECT_EQ(std::count(listed.begin(), listed.end(), 'q'), 299) << listed;
  EXPECT_TRUE(shows("One record"));
}

TEST_F(CreateCardTest, DoubleTapPastesAndTheCloseButtonRemoves) {
  const std::string keep = temporary("keep");
  const std::string drop = temporary("drop");
  open();
  // Two clicks with no wait between them form a double tap, which pastes the card under them.
  t.click(where("keep").center());
  t.click(where("keep").center());
  settle();
  const auto pastes = callsOf("pasteCard");
  ASSERT_EQ(pastes.size(), 1u);
  EXPECT_EQ(pastes[0].argument.find("id")->as_string(), keep);

  // Icons are ordered top first, so index 1 is the second small button, the close button of the
  // "drop" row.
  tapAt(icons(14).at(1).center());  // the close button of "drop"
  // The count drops at once, while the row itself takes up to 400 ms to go.
  EXPECT_TRUE(shows("One record"));
  run(400'000);
  EXPECT_FALSE(shows("drop"));
  EXPECT_FALSE(storedContent(drop));
  EXPECT_EQ(storedTemporary(), (std::vector<std::string>{"keep"}));
}

TEST_F(CreateCardTest, ClearDuringAnEditKeepsThePlusButtonDisabled) {
  temporary("one");
  temporary("two");
  open();
  tapText("one");
  tap("Clear");
  run(400'000);
  EXPECT_TRUE(storedTemporary().empty());
  EXPECT_TRUE(shows("No record"));
  EXPECT_TRUE(shows("Copy or"));
  tapPlus();
  // Clear during an edit leaves the plus button disabled, but the prompt's Edit link still starts
  // a card.
  EXPECT_FALSE(shows("Edit text content")) << "the edit marker is still set";
  tap("Edit");
  run(400'000);
  EXPECT_TRUE(shows("Edit text content"));
}

TEST_F(CreateCardTest, SaveMergesIntoOneCardOfTheTagAndClosesTheWindow) {
  std::string tagId;
  ASSERT_TRUE(LibraryTagExt::createTag(
      lib, ArgbColor{}, [&](const TagModel& tag) { tagId = tag.id(); }, "work", std::nullopt));
  temporary("alpha");
  temporary("beta");
  open("createCard/" + tagId);
  tap("Save");
  EXPECT_TRUE(storedTemporary().empty());
  const auto notices = callsOf("notifyDataChanged");
  ASSERT_EQ(notices.size(), 1u);
  const std::string merged(*notices[0].argument.find("id")->as_string());
  const std::optional<std::string> content = storedContent(merged);
  ASSERT_TRUE(content);
  EXPECT_NE(content->find("alpha"), std::string::npos);
  EXPECT_NE(content->find("beta"), std::string::npos);
  std::vector<std::string> tags;
  CommonLibraryExt::loadCardTag(lib, merged, [&](std::vector<TagModel> found) {
    for (auto& tag : found) tags.push_back(tag.id());
  });
  EXPECT_EQ(tags, std::vector<std::string>{tagId});
  ASSERT_EQ(callsOf("hideWindow").size(), 1u);
  // The window is hidden with the forced flag after a successful Save.
  EXPECT_EQ(host.lastHideForced, true);
}

TEST_F(CreateCardTest, SaveWithoutATagMergesIntoAnUntaggedCard) {
  temporary("alpha");
  open();
  tap("Save");
  const auto notices = callsOf("notifyDataChanged");
  ASSERT_EQ(notices.size(), 1u);
  std::vector<TagModel> tags;
  CommonLibraryExt::loadCardTag(lib, std::string(*notices[0].argument.find("id")->as_string()),
                                [&](std::vector<TagModel> found) { tags = std::move(found); });
  EXPECT_TRUE(tags.empty());
}

// A capture that brings no text to merge (an empty text, a picture, a file, a folder) is kept as
// an ordinary card the panel is told of, never deleted and never shown among the rows.
struct NonTextCapture {
  const char* content;
  const char* format;
};
class CreateCardNonTextTest : public CreateCardTest,
                              public ::testing::WithParamInterface<NonTextCapture> {};

TEST_P(CreateCardNonTextTest, IsKeptAsAnOrdinaryCard) {
  temporary("first");
  open();
  // Stored as an ordinary capture with the given content, format and a byte payload, then moved to
  // the temporary status through the raw library call, so the page receives it the way it receives
  // any capture.
  const std::string id = capture(GetParam().content, GetParam().format, {0x89, 0x50, 0x4E, 0x47});
  ASSERT_GT(
      *lib.call<CommonSymbol::change_card_status>(db.handle(), id.c_str(), kTemporaryCardStatus),
      0);
  pasteboardEvent(id);
  run(300'000);
  EXPECT_TRUE(shows("One record")) << painted();
  // The notice turned the card into an ordinary one instead of adding a row.
  EXPECT_EQ(statusAndSort(id).first, 0) << "an ordinary card now";
  EXPECT_EQ(storedContent(id), GetParam().content);
  const auto notices = callsOf("notifyDataChanged");
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].argument.find("id")->as_string(), id);
  // Save must not merge the kept card away, because it is no longer temporary.
  tap("Save");
  EXPECT_EQ(statusAndSort(id).first, 0) << "not merged away";
}
INSTANTIATE_TEST_SUITE_P(Kinds, CreateCardNonTextTest,
                         ::testing::Values(NonTextCapture{"", "text/plain"},
                                           NonTextCapture{"", "image/png"},
                                           NonTextCapture{"C:\\docs\\plan.txt", "file/txt"},
                                           NonTextCapture{"C:\\docs", "dir/"}));

TEST_F(CreateCardTest, SaveTakesTheTextOfTheOpenRowIntoTheMergedCard) {
  temporary("alpha");
  open();
  tapPlus();
  type("typed, not checked");
  // Save without pressing the check still takes the open row's text; the merged content joins the
  // texts with a newline.
  tap("Save");
  const auto notices = callsOf("notifyDataChanged");
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(storedContent(std::string(*notices[0].argument.find("id")->as_string())),
            "alpha\ntyped, not checked");
}

TEST_F(CreateCardTest, EditingAnotherRowStoresTheOpenEditFirst) {
  const std::string one = temporary("one");
  temporary("two");
  open();
  tapText("one");
  type("1 ");
  // Tapping a second row stores the first row's edit before opening the second; the typed "1 "
  // lands before the existing text.
  tapText("two");
  EXPECT_EQ(storedContent(one), "1 one");
  EXPECT_TRUE(shows("1 one"));
  EXPECT_TRUE(shows("2 records"));
}

// The window closing (its "close") and the program quitting (the view torn down) both store
// what the open row holds: an edited card, or a new card typed into the empty list's prompt.
struct Leaving {
  bool close;
  bool newCard;
};
class CreateCardLeavingTest : public CreateCardTest,
                              public ::testing::WithParamInterface<Leaving> {};

TEST_P(CreateCardLeavingTest, StoresTheOpenRow) {
  std::string edited;
  if (!GetParam().newCard) edited = temporary("edited");
  open();
  if (GetParam().newCard) {
    tap("Edit");
    run(400'000);
  } else {
    tapText("edited");
  }
  type("re");
  if (GetParam().close) {
    closeWindow();
  } else {
    quitProgram();
  }
  // Typed text goes before the existing text, so "re" followed by "edited" is stored as
  // "reedited".
  EXPECT_EQ(storedTemporary(), std::vector<std::string>{GetParam().newCard ? "re" : "reedited"});
}
INSTANTIATE_TEST_SUITE_P(CloseOrQuit, CreateCardLeavingTest,
                         ::testing::Values(Leaving{true, true}, Leaving{true, false},
                                           Leaving{false, true}, Leaving{false, false}));

TEST_F(CreateCardTest, TextTypedInThePromptSurvivesACapture) {
  open();
  tap("Edit");
  run(400'000);
  type("draft");
  // A capture arriving while the prompt holds a draft adds its row without discarding the draft,
  // which is then stored after it.
  pasteboardEvent(temporary("captured"));
  run(400'000);
  EXPECT_TRUE(shows("captured")) << painted();
  EXPECT_TRUE(shows("draft")) << painted();
  tapCheck(icons(14).size() - 1);
  EXPECT_EQ(storedTemporary(), (std::vector<std::string>{"captured", "draft"}));
  EXPECT_TRUE(shows("2 records"));
}

class CreateCardFailingMergeTest : public CreateCardTest {
 protected:
  // Hiding the merge symbol leaves the library without an answer, so mergeTmpCard returns no id.
  CreateCardFailingMergeTest() { hidden.insert("merge_card_by_status"); }
};

TEST_F(CreateCardFailingMergeTest, AFailedMergeSendsNothingAndStays) {
  temporary("alpha");
  open();
  tap("Save");
  // With no merged id, Save sends no notice, keeps the window open and leaves the temporary cards
  // stored.
  EXPECT_TRUE(callsOf("notifyDataChanged").empty());
  EXPECT_TRUE(callsOf("hideWindow").empty());
  EXPECT_TRUE(shows("alpha"));
  EXPECT_EQ(storedTemporary(), (std::vector<std::string>{"alpha"}));
}

}  // namespace
}  // namespace velmora::app
