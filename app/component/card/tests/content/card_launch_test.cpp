/*
 * Checks what one launch of a stored card hands to the launcher plug-in: web addresses as
 * "launch", file and folder paths as "openPath", and nothing for plain text or for addresses that
 * are not web addresses. Cards are captured into the fixture's library and loaded back. Each
 * launch runs against a fresh fake host, so only that launch's calls are counted. A last test
 * checks which of a card's times its age is taken from.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channel/testing/fake_host_messenger.h"
#include "channel/url_launcher.h"
#include "component/card/card_ext.h"
#include "ext/time_ext.h"
#include "fragment/card/library_ext.h"
#include "fragment/tests/library_fixture.h"

namespace velmora::app {
namespace {

class CardLaunch : public testing::LibraryTest {
 protected:
  // Expects the callback to have run by the time loadCard returns; otherwise the test fails and an
  // empty card is returned.
  CardModel load(const std::string& id) {
    std::optional<CardModel> card;
    CommonLibraryExt::loadCard(lib, id, [&](const CardModel& c) { card = c; });
    EXPECT_TRUE(card.has_value()) << id;
    return card.value_or(CardModel({}));
  }
  // What one launch of the card opened.
  std::vector<std::string> launch(const CardModel& card, bool withLibrary = true) {
    testing::FakeHostMessenger host;
    // Without the library the launch gets null and cannot read stored bytes such as the HTML
    // header.
    CardExt::launch(card, UrlLauncher(host), withLibrary ? &lib : nullptr);
    host.pump();
    std::vector<std::string> out;
    for (const auto& c : host.calls()) {
      if (c.channel == kUrlLauncherChannel)
        out.emplace_back(c.method + " " + std::string(*c.argument.as_string()));
    }
    return out;
  }
  static std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }
};

// A clipboard HTML header whose SourceURL line names the page the content was copied from.
const char kHtmlWithSource[] =
    "Version:0.9\r\nStartHTML:-1\r\nEndHTML:-1\r\nStartFragment:-1\r\nEndFragment:-1\r\n"
    "SourceURL:https://news.example/item?id=3\r\n<b>hi</b>";

TEST_F(CardLaunch, OpensWhatEachKindPointsTo) {
  using V = std::vector<std::string>;
  EXPECT_EQ(launch(load(capture("https://a.example/x", "text/uri"))),
            V{"launch https://a.example/x"});
  // A file or folder card opens its own path: the only local opening there is.
  EXPECT_EQ(launch(load(capture("C:\\Users\\a\\b.txt", "file/txt"))),
            V{"openPath C:\\Users\\a\\b.txt"});
  EXPECT_EQ(launch(load(capture("C:\\Users\\a", "dir/"))), V{"openPath C:\\Users\\a"});
  EXPECT_EQ(launch(load(capture("plain words", "text/plain"))), V{});
  // A link or source address that is not a web address is never opened.
  EXPECT_EQ(launch(load(capture("file:///C:/Windows/notepad.exe", "text/uri"))), V{});
  // A source address on a UNC share is not a web address either.
  CardFields local = load(capture("words", "text/plain")).fields();
  local.sourceUrl = "\\\\host\\share\\run.exe";
  EXPECT_EQ(launch(CardModel(local)), V{});

  // An HTML card opens the page it was copied from, read from its clipboard header.
  const CardModel html = load(capture("hi", "text/html", bytes(kHtmlWithSource)));
  EXPECT_EQ(launch(html), V{"launch https://news.example/item?id=3"});
  EXPECT_EQ(launch(html, false), V{});  // without the storage binding nothing is read
}

TEST_F(CardLaunch, AnHtmlHeaderWithoutAnAddressOpensNothing) {
  using V = std::vector<std::string>;
  const std::string noSource = "Version:0.9\r\nStartFragment:-1\r\nEndFragment:-1\r\n<i>x</i>";
  const std::string notAnAddress =
      "Version:0.9\r\nStartFragment:-1\r\nEndFragment:-1\r\nSourceURL:about_blank\r\n<i>x</i>";
  const std::string localSource =
      "Version:0.9\r\nStartFragment:-1\r\nEndFragment:-1\r\nSourceURL:file:///C:/x.hta\r\n<i>x</i>";
  // A header with no SourceURL line, one whose value is not an address, and one with a file
  // address all open nothing.
  EXPECT_EQ(launch(load(capture("x", "text/html", bytes(noSource)))), V{});
  EXPECT_EQ(launch(load(capture("x", "text/html", bytes(notAnAddress)))), V{});
  EXPECT_EQ(launch(load(capture("x", "text/html", bytes(localSource)))), V{});
}

TEST_F(CardLaunch, OwnSourceAddressComesBeforeTheHeader) {
  CardFields f = load(capture("hi", "text/html", bytes(kHtmlWithSource))).fields();
  // A card's own source address wins over the one in its header.
  f.sourceUrl = "https://own.example/";
  EXPECT_EQ(launch(CardModel(f)), std::vector<std::string>{"launch https://own.example/"});
}

TEST(CardExtTime, UsesTheUpdateTimeElseTheCreationTime) {
  const DateTime now = fromLocalFields(2030, 6, 1, 12, 0);
  CardFields f;
  f.createTime = now - std::chrono::hours(3);
  EXPECT_EQ(CardExt::timeText(CardModel(f), now), TimeExt::timeText(f.createTime, now));
  f.updateTime = now - std::chrono::minutes(12);
  EXPECT_EQ(CardExt::timeText(CardModel(f), now), TimeExt::timeText(*f.updateTime, now));
  // The two times must differ, or the update-time check above would pass on the creation time too.
  EXPECT_NE(CardExt::timeText(CardModel(f), now), TimeExt::timeText(f.createTime, now));
}

}  // namespace
}  // namespace velmora::app
