/*
 * Drives the about page through the secondary-page fixture. A fake host has its answers set per
 * method, taps go by shown text, a virtual clock runs the timers, and the page's host calls are
 * read back by name. The cases cover the version line, the site link, the once-per-second status
 * poll and its end, and the restart offer. They also cover the update dialog's dismissal, install
 * and failed install, and which update answers open the dialog at all.
 */
#include "fragment/about/about_fragment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channel/url_launcher.h"
#include "fragment/editor/tests/secondary_page_fixture.h"
#include "ui/services/keyboard_key.h"

namespace velmora::app {
namespace {

constexpr const char* kUpdate =
    R"({"id":"u1","code":1,"name":"Tandrel 2.0","description":"Faster search"})";

class AboutTest : public testing::SecondaryPageTest {
 protected:
  void open(bool packageAnswers = true) {
    SecondaryPages pages;
    PackageInfoSource info;
    // Left empty when false, so the page never learns its version.
    if (packageAnswers) {
      info = [] { return Pending<PackageInfo>::completed({"1.4.2", "37"}); };
    }
    // The about route ignores its optional argument and builds the page from this source.
    pages.about = [info](const std::optional<std::string>&) { return makeAboutFragment(info); };
    show("about", pages);
  }
  void status(int value) { host.answer("checkUpdateStatus", codec::Value::int32(value)); }
  size_t statusCalls() const { return callsOf("checkUpdateStatus").size(); }
  // One second of the virtual clock, with the host's answers.
  void second() {
    // Advancing by kPollUs fires the poll timer once; settle lets the host answer what it asked.
    t.wait_us(AboutFragment::kPollUs);
    settle();
  }
};

TEST_F(AboutTest, ShowsNameAndVersionAndInfoHidesAndOpensTheSite) {
  open();
  EXPECT_TRUE(shows("Tandrel"));
  // The fake source's 1.4.2 and build 37 give "1.4.2(37)".
  EXPECT_TRUE(shows("Version. 1.4.2(37)"));
  EXPECT_TRUE(shows("Check upgrade"));
  tap("Info");
  const auto hides = callsOf("hideWindow");
  ASSERT_EQ(hides.size(), 1u);
  EXPECT_EQ(host.lastHideForced, false) << "only hidden, not closed";
  std::vector<std::string> launched;
  for (const auto& c : host.calls()) {
    if (c.channel == kUrlLauncherChannel && c.method == "launch") {
      launched.emplace_back(*c.argument.as_string());
    }
  }
  // Exactly one launch, carrying the product site.
  EXPECT_EQ(launched, std::vector<std::string>{kProductSiteUrl});
}

TEST_F(AboutTest, TheProgramsRouterShowsItsOwnVersionAndBuild) {
  show("about", defaultSecondaryPages());
  bool found = false;
  for (const auto& c : t.platform.commands_of("paragraph")) {
    // "Version. <version>(<build>)", as the program was built.
    found = found || (c.text.rfind("Version. ", 0) == 0 && c.text.size() > 12 &&
                      c.text.back() == ')' && c.text.find('(') != std::string::npos);
  }
  EXPECT_TRUE(found) << painted();
}

TEST_F(AboutTest, WithoutPackageInformationTheVersionLineStaysBare) {
  open(/*packageAnswers=*/false);
  EXPECT_TRUE(shows("Version.")) << painted();  // the drawn line drops its trailing space
  EXPECT_EQ(versionLine(std::nullopt), "Version. ");
}

TEST_F(AboutTest, ACheckPollsEverySecondUntilTheHostIsDone) {
  open();
  // init_state's one status request.
  EXPECT_EQ(statusCalls(), 1u);
  host.answer("checkUpdate", codec::Value());  // no update description
  status(1);
  tap("Check upgrade");
  EXPECT_EQ(callsOf("checkUpdate").size(), 1u);
  EXPECT_FALSE(shows("Check upgrade")) << "the label is hidden under the ring";
  second();
  second();
  // The open request plus one per second gives 3.
  EXPECT_EQ(statusCalls(), 3u);
  EXPECT_FALSE(shows("Check upgrade"));
  status(0);
  second();
  // The tick that received 0 also stopped the poll.
  EXPECT_TRUE(shows("Check upgrade"));
  second();
  second();
  // 4 is the open request and three ticks; the two later ticks never fire.
  EXPECT_EQ(statusCalls(), 4u) << "the poll stops once the check is over";
  EXPECT_EQ(t.platform.active_timers(), 0u);
}

TEST_F(AboutTest, AnUpdateThatWaitsForARestartOffersIt) {
  // Set before opening, so the first request at init already reads waiting for restart.
  status(2);
  open();
  EXPECT_TRUE(shows("Upgrade after app restart"));
  tap("Upgrade after app restart");
  EXPECT_EQ(callsOf("restartApp").size(), 1u);
  // Pressing restarts without starting a check.
  EXPECT_TRUE(callsOf("checkUpdate").empty());
}

TEST_F(AboutTest, OpeningDuringTheHostsCheckPollsAtOnce) {
  // A checking status at open starts the poll with no tap.
  status(1);
  open();
  EXPECT_FALSE(shows("Check upgrade"));
  status(2);
  second();
  // One tick after open makes 2 requests, and the restart answer ends the poll.
  EXPECT_EQ(statusCalls(), 2u);
  EXPECT_TRUE(shows("Upgrade after app restart"));
}

TEST_F(AboutTest, ClosingTheWindowEndsThePoll) {
  status(1);
  open();
  closeWindow();
  // Closing disposes the state, which cancels the timer, so two seconds add no requests.
  const size_t polled = statusCalls();
  second();
  second();
  EXPECT_EQ(statusCalls(), polled);
}

TEST_F(AboutTest, TheUpdateDialogShowsTheUpdateAndCanBeLeftForLater) {
  open();
  host.answer("checkUpdate", codec::Value(std::string(kUpdate)));
  tap("Check upgrade");
  EXPECT_TRUE(shows("Tandrel 2.0"));
  EXPECT_TRUE(shows("Faster search"));
  t.click({2, 2});  // outside the dialog
  settle();
  EXPECT_TRUE(shows("Tandrel 2.0")) << "a tap outside does not close it";
  tap("Upgrade latter");
  settle();
  EXPECT_FALSE(shows("Tandrel 2.0"));
  EXPECT_TRUE(callsOf("installUpdate").empty());
}

TEST_F(AboutTest, InstallingShowsOnlyARingUntilTheHostAnswers) {
  open();
  host.answer("checkUpdate", codec::Value(std::string(kUpdate)));
  tap("Check upgrade");
  t.click(where("Upgrade now").center());
  t.frame();  // the host has not answered yet
  // The install was asked for, and the dialog shows only its ring.
  EXPECT_EQ(callsOf("installUpdate").size(), 1u);
  EXPECT_FALSE(shows("Upgrade now"));
  EXPECT_FALSE(shows("Upgrade latter"));
  ui::KeyEvent escape;
  escape.logical = ui::keys::kEscape;
  t.ui.handle_key(escape);
  t.frame();
  EXPECT_TRUE(shows("Faster search")) << "not dismissed while installing";
  settle();  // the install's answer
  settle();
  EXPECT_FALSE(shows("Faster search"));
}

TEST_F(AboutTest, AFailedInstallSaysSoAndOffersTheButtonsAgain) {
  open();
  host.answer("checkUpdate", codec::Value(std::string(kUpdate)));
  // The install answer is set to fail with an error code and message.
  host.answerError("installUpdate", "UPDATE_FAILED", "verification failed");
  tap("Check upgrade");
  // No message before an install was tried.
  EXPECT_FALSE(shows("The update could not be installed."));
  tap("Upgrade now");
  EXPECT_TRUE(shows("Faster search"));
  EXPECT_TRUE(shows("The update could not be installed.")) << painted();
  EXPECT_TRUE(shows("Upgrade now"));
  EXPECT_TRUE(shows("Upgrade latter"));
  // Another try clears the message while it runs.
  t.click(where("Upgrade now").center());
  t.frame();
  EXPECT_FALSE(shows("The update could not be installed."));
  settle();
  EXPECT_TRUE(shows("The update could not be installed."));
}

struct DescriptionCase {
  const char* answer;
  const char* shown;  // a text of the dialog, or null when none opens
};

class AboutDescriptionTest : public AboutTest,
                             public ::testing::WithParamInterface<DescriptionCase> {};

TEST_P(AboutDescriptionTest, OpensTheDialogOnlyForAReadableDescription) {
  open();
  host.answer("checkUpdate", codec::Value(std::string(GetParam().answer)));
  tap("Check upgrade");
  // A dialog is expected only for cases naming a text; otherwise the install button must be
  // absent.
  if (GetParam().shown) {
    EXPECT_TRUE(shows(GetParam().shown)) << painted();
    EXPECT_TRUE(shows("Upgrade now"));
  } else {
    EXPECT_FALSE(shows("Upgrade now")) << painted();
  }
}

// The last three answers do not parse as an AppVersionInfo, so check() opens no dialog.
INSTANTIATE_TEST_SUITE_P(
    Answers, AboutDescriptionTest,
    ::testing::Values(
        // Without a name the title line is empty.
        DescriptionCase{R"({"id":"u2","code":3,"description":"Only notes"})", "Only notes"},
        DescriptionCase{R"({"id":"u3","code":"three","name":"Bad"})", nullptr},
        DescriptionCase{R"(["not", "an object"])", nullptr}, DescriptionCase{"not json", nullptr}));

}  // namespace
}  // namespace velmora::app
