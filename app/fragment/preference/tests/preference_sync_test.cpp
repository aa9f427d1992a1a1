/*
 * Tests the sync preference page through the shared PreferenceUi fixture. SyncPage seeds the
 * host's "sync" section, or an empty answer, before open() shows PreferenceSync. Run events sent
 * on the window event channel drive the status text and the two run buttons. Server fields are
 * edited only after "Config server" and saved with Apply. A changed address or method asks first,
 * then saves before clearing the old sync state. Closing the page saves other edits and stops it
 * hearing later events.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "fragment/preference/preference_check_line.h"
#include "fragment/preference/preference_duration_line.h"
#include "fragment/preference/preference_sync.h"
#include "fragment/preference/tests/preference_fixture.h"
#include "ui/controls/dropdown.h"
#include "ui/controls/filled_button.h"
#include "ui/editing/text_field.h"

namespace velmora::app {
namespace {

using testing::PreferenceUi;

// A complete WebDAV server with address and login, so the start button can be enabled.
const PreferenceMap kServer = {{"sync_method", "webdav"},    {"sync_url", "https://dav.example"},
                               {"sync_path", "notes"},       {"sync_user", "ann"},
                               {"sync_password", "s3cret!"}, {"sync_on_launch", "true"}};

struct SyncPage : PreferenceUi {
  // The symbol lookup defaults to noStorage() and goes to the fixture before the section is
  // seeded; open() is separate so tests can set more host answers first.
  explicit SyncPage(std::optional<PreferenceMap> stored, SymbolLookup lookup = noStorage())
      : PreferenceUi(std::move(lookup)) {
    if (stored) {
      host.sections["sync"] = *stored;
    } else {
      host.answer("getSyncPreference", codec::Value());
    }
  }
  SyncPage& open() {
    show([] { return std::make_shared<PreferenceSync>(); });
    return *this;
  }
  const ui::FilledButton* button(int i) const {
    // The Apply button only exists while editing; the two run buttons are the last ones.
    auto all = widgets<ui::FilledButton>();
    // button(0) is the second-to-last button and button(1) the last. With the Apply button present
    // there are three, and they are at(1) and at(2).
    return all.at(all.size() - 2 + i);
  }
  bool intervalEnabled() const { return widgets<PreferenceDurationLine>().at(0)->args.enabled; }
  std::string fieldText(const std::string& label) {
    for (const auto* w : widgets<ui::TextField>()) {
      if (w->args.debug_label == label) return w->args.controller->text();
    }
    return "(no field)";
  }
  ui::RenderEditable& field(const std::string& hint) {
    // Fields in tree order: the interval number, then the server block.
    const std::vector<std::string> order = {"Interval time", "Host Url (IP or Domain)",
                                            "Work path（Tandrel)", "User name", "Password"};
    auto all = fields();
    // The position in the order list picks the field. "Interval time" at 0 maps to the last field,
    // and each later hint to the field one place earlier: "User name", at 3, is all.at(2).
    const auto at = std::find(order.begin(), order.end(), hint) - order.begin();
    // The server block comes first in the tree (the "Protocol" row is the first row).
    return at == 0 ? *all.back() : *all.at(at - 1);
  }
};

TEST(PreferenceSync, NothingStoredOffersWebDavAndNoRun) {
  SyncPage p(std::nullopt);
  p.open();
  // Opening loads three things once each: the section, the card data path and the current sync
  // status.
  for (const char* m : {"getSyncPreference", "getCardDataPath", "syncDataStatus"}) {
    EXPECT_EQ(p.calls(m), 1) << m;
  }
  EXPECT_TRUE(p.shows("WebDav"));
  EXPECT_TRUE(p.shows("Never synced before"));
  EXPECT_TRUE(
      p.shows("* After modifying the synchronization server configuration, "
              "resynchronize local content"));
  // With nothing stored the page offers WebDav, keeps the start button and the interval line
  // disabled, and disables the method drop-down until editing starts.
  EXPECT_FALSE(p.button(0)->enabled()) << "no server to start with";
  EXPECT_TRUE(p.button(1)->enabled());
  EXPECT_FALSE(p.intervalEnabled());
  EXPECT_EQ(p.widgets<ui::DropdownButton>().at(0)->args.enabled, false) << "not editing";
  p.close();
  EXPECT_EQ(p.calls("setSyncPreference"), 0);
}

TEST(PreferenceSync, IntervalLineFollowsItsSwitch) {
  struct Case {
    std::optional<std::string> enabled;
    std::string duration;
    bool lineEnabled, ticked;
    std::string number, unit;
  };
  // The line is enabled for any stored switch text except "false" or none, but the box is ticked
  // only by "true". A duration without a unit, such as "10", is read in minutes.
  const Case cases[] = {{"yes", "10", true, false, "10", "min"},
                        {"true", "2.hour", true, true, "2", "hour"},
                        {"false", "30.sec", false, false, "30", "sec"},
                        {std::nullopt, "1.d", false, false, "1", "d"}};
  for (const Case& c : cases) {
    PreferenceMap stored = {{"sync_duration", c.duration}};
    if (c.enabled) stored["enable_sync_duration"] = *c.enabled;
    SyncPage p(stored);
    p.open();
    EXPECT_EQ(p.intervalEnabled(), c.lineEnabled) << c.duration;
    // The second check line is the interval switch; the second drop-down is the interval unit.
    EXPECT_EQ(p.widgets<PreferenceCheckLine>().at(1)->checked(), c.ticked) << c.duration;
    EXPECT_EQ(p.field("Interval time").display_text(), c.number);
    EXPECT_EQ(p.widgets<ui::DropdownButton>().at(1)->args.value, c.unit);
  }
  SyncPage p(PreferenceMap{{"sync_duration", "10"}, {"enable_sync_duration", "yes"}});
  p.open();
  EXPECT_TRUE(p.shows("Minute"));
  // Changing the unit from Minute to Hour keeps the number, so the section goes back with
  // "10.hour".
  p.tapText("Minute");
  p.tapText("Hour");
  p.close();
  EXPECT_EQ(p.sent("setSyncPreference")->at("sync_duration"), "10.hour");
}

TEST(PreferenceSync, RunEventsDriveTheStatusAndTheButtons) {
  SyncPage p(kServer);
  p.open();
  EXPECT_TRUE(p.button(0)->enabled());
  // A run start shows progress and disables button(1), while the start button stays enabled.
  p.event("syncDataStart");
  EXPECT_TRUE(p.shows("Syncing..."));
  EXPECT_TRUE(p.shows("Syncing")) << "the start button says so too";
  EXPECT_TRUE(p.button(0)->enabled()) << "a run going on does not lock the button";
  EXPECT_FALSE(p.button(1)->enabled());

  // An error suffix after "syncData:" shows a known message in the error colour. An unknown suffix
  // is shown as it stands, and a bare "syncData" clears it.
  p.event("syncData:ServiceError");
  EXPECT_TRUE(p.shows("Error connecting to server"));
  EXPECT_EQ(p.colorOf("Error connecting to server"),
            ui::ThemeData::light().color_scheme.error.argb);
  p.event("hotkeyChanged");  // not a sync event
  EXPECT_TRUE(p.shows("Syncing..."));
  p.event("syncDataFinish");
  EXPECT_TRUE(p.shows("Error connecting to server")) << "the error stays until a clean report";
  p.event("syncData:NewKindOfError");
  EXPECT_TRUE(p.shows("NewKindOfError"));
  p.event("syncData");
  EXPECT_FALSE(p.shows("NewKindOfError"));

  // A cancel returns to the idle state: the start label, the never-synced text and an enabled
  // button(1).
  p.event("syncDataCancel");
  EXPECT_TRUE(p.shows("Start sync"));
  EXPECT_TRUE(p.shows("Never synced before"));
  EXPECT_TRUE(p.button(1)->enabled());
  p.tapText("Start sync");
  EXPECT_EQ(p.calls("startSync"), 1);
}

TEST(PreferenceSync, StartNeedsTheAddressAndAServersLogin) {
  struct Case {
    PreferenceMap stored;
    bool enabled;
  };
  // WebDAV needs an address, a user and a password, and FTP without a user is refused. With no
  // method stored the start button stays disabled. The local folder method needs only a non-empty
  // address.
  const Case cases[] = {
      {kServer, true},
      {{{"sync_method", "webdav"}, {"sync_url", "https://dav.example"}, {"sync_user", "ann"}},
       false},
      {{{"sync_method", "ftp"}, {"sync_url", "ftp://host"}, {"sync_password", "x"}}, false},
      {{{"sync_url", "https://dav.example"}}, false},
      // A folder has no login fields to fill in.
      {{{"sync_method", "file"}, {"sync_url", "D:\\cards"}}, true},
      {{{"sync_method", "file"}, {"sync_url", ""}}, false},
  };
  for (const Case& c : cases) {
    SyncPage p(c.stored);
    p.open();
    EXPECT_EQ(p.button(0)->enabled(), c.enabled) << c.stored.at("sync_url");
  }
}

TEST(PreferenceSync, StatusAtStartComesFromTheHost) {
  SyncPage p(kServer);
  // A status of 1 from the host is shown as a run already going on when the page opens.
  p.host.answer("syncDataStatus", codec::Value::int32(1));
  p.open();
  EXPECT_TRUE(p.shows("Syncing..."));
  EXPECT_FALSE(p.button(1)->enabled());
}

TEST(PreferenceSync, LoginChangesApplyAtOnceAndTheSectionGoesBackWhole) {
  SyncPage p(kServer);
  p.open();
  EXPECT_EQ(p.fieldText("sync password"), "s3cret!");
  EXPECT_FALSE(p.t.platform.text_input_active);
  p.tapText("Config server");
  EXPECT_TRUE(p.shows("Apply"));
  EXPECT_TRUE(p.t.platform.text_input_active) << "the address field takes the caret";
  auto* apply = p.widgets<ui::FilledButton>().at(0);
  EXPECT_FALSE(apply->enabled()) << "nothing changed yet";
  // Typing appends to the loaded text, giving "anne" and the password with "2" added.
  p.type(p.field("User name"), "e");
  p.type(p.field("Password"), "2");
  // What is typed in the password field never shows in the clear.
  EXPECT_EQ(p.t.platform.painted_text().find("s3cret"), std::string::npos);
  p.tapText("Apply");
  // A change of login only is saved at once, with no question and no removal of sync state. The
  // whole section goes back, not just the changed keys.
  EXPECT_FALSE(p.shows("Do you want to apply the update?"));
  EXPECT_TRUE(p.shows("Config server"));
  auto sent = p.sent("setSyncPreference");
  ASSERT_TRUE(sent);
  PreferenceMap want = kServer;
  want["sync_user"] = "anne";
  want["sync_password"] = "s3cret!2";
  EXPECT_EQ(*sent, want);
  EXPECT_EQ(p.calls("removeSyncState"), 0);
  p.close();
  EXPECT_EQ(p.calls("setSyncPreference"), 1) << "already saved";
}

TEST(PreferenceSync, NewServerAsksAndClearsTheSyncState) {
  SyncPage p(kServer);
  p.open();
  p.tapText("Config server");
  // Appending "/dav" changes the address, so Apply must ask before saving.
  p.type(p.field("Host Url (IP or Domain)"), "/dav");
  p.tapText("Apply");
  const std::string question =
      "After changing server settings, local content will be merged with the new server "
      "content. Do you want to apply the update?";
  ASSERT_TRUE(p.mentions(question));
  p.tapText("Cancel");
  EXPECT_FALSE(p.mentions(question));
  EXPECT_TRUE(p.shows("Apply")) << "still editing";
  EXPECT_EQ(p.calls("setSyncPreference"), 0);

  p.tapText("Apply");
  p.tapText("Confirm");
  EXPECT_FALSE(p.mentions(question));
  EXPECT_TRUE(p.shows("Config server"));
  const auto methods = p.methods();
  const auto removed = std::find(methods.begin(), methods.end(), "removeSyncState");
  const auto saved = std::find(methods.begin(), methods.end(), "setSyncPreference");
  ASSERT_NE(removed, methods.end());
  // Comparing the iterators checks the order of the recorded calls: the save comes first, then the
  // removal.
  EXPECT_LT(saved, removed) << "the old state goes only once the new server is stored";
  EXPECT_EQ(p.sent("setSyncPreference")->at("sync_url"), "https://dav.example/dav");
}

TEST(PreferenceSync, AFailedSaveOfANewServerKeepsTheSyncState) {
  SyncPage p(kServer);
  // Every save gets an error reply, so the confirmed change never reaches storage.
  p.host.answerError("setSyncPreference", "WRITE_FAILED", "settings file is read-only");
  p.open();
  p.tapText("Config server");
  p.type(p.field("Work path（Tandrel)"), "2");
  p.tapText("Apply");
  p.tapText("Confirm");
  EXPECT_EQ(p.calls("setSyncPreference"), 1);
  EXPECT_EQ(p.calls("removeSyncState"), 0) << "the state still belongs to the stored server";
}

TEST(PreferenceSync, LeavingBetweenConfirmAndTheAnswerStillSavesAndClears) {
  SyncPage p(kServer);
  p.open();
  p.tapText("Config server");
  p.type(p.field("Host Url (IP or Domain)"), "/new");
  p.tapText("Apply");
  // Confirm, and the window closes before the host has answered anything.
  p.t.click(PreferenceUi::centre(p.where("Confirm")));
  p.t.frame();
  p.t.pump(ui::SizedBox::shrink());
  p.settle();
  EXPECT_EQ(p.sent("setSyncPreference")->at("sync_url"), "https://dav.example/new");
  EXPECT_EQ(p.host.sections["sync"]["sync_url"], "https://dav.example/new");
  const auto methods = p.methods();
  const auto saved = std::find(methods.begin(), methods.end(), "setSyncPreference");
  const auto removed = std::find(methods.begin(), methods.end(), "removeSyncState");
  ASSERT_NE(removed, methods.end());
  EXPECT_LT(saved, removed);
}

// Until the host answers with the section, the server cannot be configured and nothing is saved.
TEST(PreferenceSync, NoSectionDisablesTheControlsAndSavesNothing) {
  SyncPage p(std::nullopt);
  p.open();
  for (const auto* w : p.widgets<PreferenceCheckLine>())
    EXPECT_FALSE(w->enabled()) << w->args.label;
  p.tapText("Config server");
  EXPECT_FALSE(p.shows("Apply"));
  // Tapping the check line while unloaded must not create an edit to send on close.
  p.tapCheck("Sync at app start");
  p.close();
  EXPECT_EQ(p.calls("setSyncPreference"), 0);
}

TEST(PreferenceSync, CancelDropsTheEditsAndARedrawKeepsThem) {
  SyncPage p(kServer);
  p.open();
  p.tapText("Config server");
  p.type(p.field("User name"), "x");
  // Cancel drops the typed text and shows the saved user again; editing anew starts with Apply
  // disabled.
  p.tapText("Cancel");
  EXPECT_EQ(p.fieldText("sync user"), "ann") << "the saved value again";
  p.tapText("Config server");
  EXPECT_FALSE(p.widgets<ui::FilledButton>().at(0)->enabled());

  // A sync event redraws the page while the user types: what was typed is still applied.
  p.type(p.field("User name"), "y");
  // The sync event and the check-box tap both redraw the page during editing. The typed "anny"
  // must survive both, and Apply must send it along with the check-box edit.
  p.event("syncDataStart");
  p.tapCheck("Sync at app start");
  EXPECT_EQ(p.fieldText("sync user"), "anny");
  ASSERT_TRUE(p.widgets<ui::FilledButton>().at(0)->enabled());
  p.tapText("Apply");
  auto sent = p.sent("setSyncPreference");
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->at("sync_user"), "anny");
  EXPECT_EQ(sent->at("sync_on_launch"), "false") << "the check box edit is kept as well";
}

TEST(PreferenceSync, LocalFolderShowsTheFolderBlock) {
  SyncPage p(PreferenceMap{{"sync_method", "file"}, {"sync_url", "D:\\backup"}});
  p.open();
  EXPECT_TRUE(p.shows("Local filesystem"));
  EXPECT_EQ(p.fieldText("sync folder"), "D:\\backup");
  // The local-folder method shows a folder field and no login fields, so fieldText reports "(no
  // field)".
  EXPECT_EQ(p.fieldText("sync user"), "(no field)");
  p.tapText("Config server");
  p.tapText("Local filesystem");
  // Switching the method to FTP builds the login fields empty, and the method change counts as a
  // new server.
  p.tapText("FTP");
  EXPECT_EQ(p.fieldText("sync user"), "");
  p.tapText("Apply");
  // Another method is another server: asked first, its old state cleared once stored.
  ASSERT_TRUE(
      p.mentions("After changing server settings, local content will be merged with the new server "
                 "content. Do you want to apply the update?"));
  p.tapText("Confirm");
  EXPECT_EQ(p.sent("setSyncPreference")->at("sync_method"), "ftp");
  EXPECT_EQ(p.calls("removeSyncState"), 1);
}

TEST(PreferenceSync, DisposeStopsListeningThenSaves) {
  SyncPage p(kServer);
  p.open();
  p.tapCheck("Sync at app start");
  p.close();
  // Closing saves the check-box edit. An event sent after disposal finds no page to update.
  EXPECT_EQ(p.sent("setSyncPreference")->at("sync_on_launch"), "false");
  EXPECT_FALSE(p.shows("Syncing..."));
  p.host.sendEvent(std::string(kWindowEventChannel), "syncDataStart");
  p.settle();  // no page left to hear it, and nothing breaks
}

TEST(PreferenceSync, DataPathRowShowsTheDataFolder) {
  {
    SyncPage p(kServer);
    // The row shows the parent of the cards directory, not the directory itself.
    p.host.cardsDirectory = "C:\\Users\\ann\\Velmora.qbx\\cards";
    p.open();
    EXPECT_TRUE(p.shows("Data path"));
    EXPECT_TRUE(p.shows("C:\\Users\\ann\\Velmora.qbx"));
  }
  {
    SyncPage p(kServer);
    // An error from the data path call hides the row entirely.
    p.host.answerError("getCardDataPath", "UNAVAILABLE", "getCardDataPath");
    p.open();
    EXPECT_FALSE(p.shows("Data path"));
  }
  struct Case {
    const char* path;
    const char* parent;
  };
  // A trailing separator is dropped before the parent is taken. A root parent keeps its separator,
  // and a bare name gives ".".
  const Case cases[] = {{"C:/data/cards", "C:/data"},
                        {"C:\\cards\\", "C:\\"},
                        {"/cards", "/"},
                        {"cards", "."},
                        {"/srv/v/cards/", "/srv/v"}};
  for (const Case& c : cases) EXPECT_EQ(parentFolder(c.path), c.parent) << c.path;
}

}  // namespace
}  // namespace velmora::app
