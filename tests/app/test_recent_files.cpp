// Recent files: the main window's menu beside Open and the selection screen list
// the tournaments opened last; a missing file is greyed with a word; the last one
// comes back at start when the arbiter asked for it.
#include "app/config.h"
#include "app/i18n.h"
#include "app/main_window.h"
#include "modal_answers.h"
#include "qstring_printer.h"
#include "app/recent_files.h"
#include "app/selection_window.h"
#include "settings_sandbox.h"
#include "support/helpers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <optional>

namespace quorvane {
namespace {

// Checks the list of recently opened tournaments through the functions of recent and through the
// widgets that show it or its reopening switch. The fixture saves two tournaments into a scratch
// directory before each test; a test then fills the list with remember() and reads it back
// directly or from a menu, list or dialog. The order of the remember() calls matters, because the
// newest path goes to the front. A file name that SetUp() never wrote plays the missing file.
// Menus and dialogs block while open, so what answers them is set up before they are opened.
struct ShownEntry {
    QString text;
    bool enabled;
    bool operator==(const ShownEntry& other) const { return text == other.text && enabled == other.enabled; }
};

// Lets a failed comparison of menu entries print their texts and which ones are greyed, instead of
// raw bytes.
std::ostream& operator<<(std::ostream& out, const ShownEntry& entry) {
    return out << entry.text.toStdString() << (entry.enabled ? "" : " (greyed)");
}

class RecentFiles : public ::testing::Test {
protected:
    // Each copy is named after its own file, so a test can tell from the name alone which file was
    // opened. English is installed first because several tests compare literal English texts.
    void SetUp() override {
        i18n::install("en");
        for (const char* name : {"first.json", "second.json"}) {
            Tournament tournament;
            ASSERT_EQ(tournament.load(test::data_file("city_open_2026.json")), std::nullopt);
            tournament.get_info()["name"] = name;
            tournament.get_info()["path"] = nullptr;
            tournament.save(scratch.file(name));
        }
    }
    // One test switches to Serbian; this puts English back even when that test stops at a failed
    // assertion.
    void TearDown() override { i18n::install("en"); }

    QString path(const char* name) const { return QString::fromStdString(scratch.file(name)); }

    test::SettingsSandbox settings;
    test::ScratchDir scratch;
};

TEST_F(RecentFiles, TheListKeepsTheNewestFirstOnceEachAndAtMostEight) {
    // After ten calls the list holds 9 down to 2, since 0 and 1 fall off the end. Remembering 5
    // again moves it to the front without adding a second entry.
    for (int i = 0; i < 10; ++i) recent::remember(QString("/events/%1.json").arg(i));
    recent::remember("/events/5.json");
    EXPECT_EQ(recent::files(), QStringList({"/events/5.json", "/events/9.json", "/events/8.json", "/events/7.json",
                                            "/events/6.json", "/events/4.json", "/events/3.json", "/events/2.json"}));
    // The paths that fell off do not come back to fill the gap: eight less one leaves seven.
    recent::forget("/events/9.json");
    EXPECT_EQ(recent::files().size(), 7);
    EXPECT_EQ(recent::files().front(), "/events/5.json");
}

TEST_F(RecentFiles, TheLastTournamentReopensOnlyWhenAskedAndWhileItExists) {
    recent::remember(path("first.json"));
    EXPECT_FALSE(recent::tournament_to_reopen().has_value()) << "not asked for";
    recent::set_reopen_last(true);
    const std::optional<Tournament> reopened = recent::tournament_to_reopen();
    ASSERT_TRUE(reopened.has_value());
    EXPECT_EQ(text_or(reopened->get_info(), "name", ""), "first.json");
    // The missing file is now the newest. Although first.json is still listed and exists, it is
    // not opened in its place.
    recent::remember(path("gone.json"));
    EXPECT_FALSE(recent::tournament_to_reopen().has_value());
}

TEST_F(RecentFiles, TheMenuBesideOpenListsThemAndOpensOne) {
    recent::remember(path("gone.json"));
    Tournament first;
    ASSERT_FALSE(first.load(scratch.file("first.json")).has_value());
    recent::remember(path("second.json"));
    Ui ui(first);  // shown from its file: remembered first
    EXPECT_EQ(recent::files().front(), path("first.json"));

    std::vector<ShownEntry> shown;
    // The menu runs its own loop: read it, then pick the second file with the keys.
    QTimer::singleShot(50, [&shown] {
        // The popup can be found only while the menu is open, so the timer has to be started
        // before the click that opens it.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) shown.push_back({action->text(), action->isEnabled()});
        // The first Down reaches first.json and the second reaches second.json.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    auto* button = ui.findChild<QToolButton*>("recent_files");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), "Recent files");
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();

    const std::vector<ShownEntry> expected = {
        {"first.json", true}, {"second.json", true}, {"gone.json — not found", false}, {"Clear the list", true}};
    EXPECT_EQ(shown, expected);
    ASSERT_NE(ui.tournament(), nullptr);
    EXPECT_EQ(text_or(ui.tournament()->get_info(), "name", ""), "second.json");
    // Opening a file from the menu also remembers it, so it moves ahead of first.json.
    EXPECT_EQ(recent::files().front(), path("second.json"));
}

TEST_F(RecentFiles, TheSelectionScreenListsThemAndOpensOneWithEnter) {
    recent::remember(path("gone.json"));
    recent::remember(path("first.json"));
    i18n::install("sr");
    SelectionWindow screen;
    // Stays empty until the signal arrives, so the comparison further down fails as well when
    // nothing was loaded.
    std::optional<std::string> loaded;
    QObject::connect(&screen, &SelectionWindow::tournament_loaded, &screen,
                     [&loaded](const Tournament& tournament) { loaded = text_or(tournament.get_info(), "name", ""); });
    screen.show();
    auto* list = screen.findChild<QListWidget*>("recent_list");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "first.json");
    EXPECT_EQ(list->item(1)->text(), "gone.json — nije pronađen");
    EXPECT_FALSE(list->item(1)->flags() & Qt::ItemIsEnabled);

    // The tick on this screen takes effect at once; there is nothing to accept, unlike in the
    // settings dialog.
    QTest::mouseClick(screen.findChild<QCheckBox*>("reopen_last"), Qt::LeftButton);
    EXPECT_TRUE(recent::reopen_last());

    list->setFocus();
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(loaded, "first.json");
    EXPECT_FALSE(screen.isVisible());
}

TEST_F(RecentFiles, TheSettingsDialogSetsTheReopeningOnlyWhenAccepted) {
    Tournament first;
    ASSERT_FALSE(first.load(scratch.file("first.json")).has_value());
    Ui ui(first);
    // Cancel has to come first: both passes expect an unticked box, and an accepted tick would
    // still be there for a pass after it.
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "OK" : "Cancel");
        auto answer = test::ModalWatch::on<QDialog>([accept](QDialog* dialog) {
            auto* reopen = dialog->findChild<QCheckBox*>("reopen_last");
            ASSERT_NE(reopen, nullptr);
            EXPECT_FALSE(reopen->isChecked());
            QTest::mouseClick(reopen, Qt::LeftButton);
            accept ? dialog->accept() : dialog->reject();
        });
        ui.settings();
        EXPECT_EQ(recent::reopen_last(), accept);
    }
}

TEST_F(RecentFiles, AnEmptyListSaysSo) {
    SelectionWindow screen;
    auto* list = screen.findChild<QListWidget*>("recent_list");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "No tournament opened yet");
    // The row is only a message: without flags it can be neither selected nor opened.
    EXPECT_EQ(list->item(0)->flags(), Qt::NoItemFlags);
}

}  // namespace
}  // namespace quorvane
