// The language choice on the screens before the main window: the screen is said
// again in the chosen language in place, nothing typed is lost, and the choice is
// remembered and followed by the main window.
#include "app/config.h"
#include "app/i18n.h"
#include "app/main_window.h"
#include "app/pairing_systems.h"
#include "qstring_printer.h"
#include "app/selection_window.h"
#include "settings_sandbox.h"
#include "app/tournament_setup_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace quorvane {
namespace {

// Picks the language `code` in the window's choice with the arrow keys, as from the keyboard.
void choose_language(QWidget& window, const char* code) {
    // The ASSERTs here return from the helper alone, not from the calling test, which carries on
    // and fails on its own checks.
    auto* choice = window.findChild<QComboBox*>("language_choice");
    ASSERT_NE(choice, nullptr);
    choice->setFocus();
    const int target = choice->findData(QString::fromLatin1(code));
    ASSERT_GE(target, 0);
    // Moves one row per key press towards the target, from either side, so the loop ends when it
    // is reached. With the rows in menu order, going from "en" to "hu" takes three presses of
    // Down, through "de" and "fr".
    while (choice->currentIndex() != target)
        QTest::keyClick(choice, choice->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    // Delivers what the switch has left in the event queue, so the callers see the finished
    // screen.
    QCoreApplication::processEvents();
}

// Choosing a language stores it, so the tests need settings of their own, and English is restored
// around each one because the installed language is shared by the whole process.
class LanguageSwitch : public ::testing::Test {
protected:
    void SetUp() override { i18n::install("en"); }
    void TearDown() override { i18n::install("en"); }

    test::SettingsSandbox settings;
};

TEST_F(LanguageSwitch, TheWizardIsSaidAgainKeepingWhatWasTyped) {
    TournamentSetupWindow wizard(*system_by_key("swiss_dutch"));
    wizard.show();
    QTest::keyClicks(wizard.findChild<QLineEdit*>("name_edit"), "Spring Open");
    QTest::keyClicks(wizard.findChild<QLineEdit*>("first_name_edit"), "Ana");
    QTest::keyClicks(wizard.findChild<QLineEdit*>("last_name_edit"), "Petrov");
    QTest::mouseClick(wizard.findChild<QPushButton*>("add_button"), Qt::LeftButton);
    // Adding the player has emptied the field, so these keys stand alone in it. The wizard now
    // holds one entered player and one unfinished name, and both must survive the switches.
    QTest::keyClicks(wizard.findChild<QLineEdit*>("first_name_edit"), "Half typed");
    // The pointer is taken once and used after each switch. It stays valid because the screen
    // changes its texts in place; a wizard that rebuilt its widgets would leave it dangling.
    auto* table = wizard.findChild<QTableWidget*>();
    ASSERT_NE(table, nullptr);

    // English comes last, so the texts have gone through two other languages before they are
    // compared with the plain English literal after the loop.
    for (const char* code : {"sr", "de", "en"}) {
        SCOPED_TRACE(code);
        choose_language(wizard, code);
        EXPECT_EQ(i18n::current(), code);
        EXPECT_EQ(config::get(i18n::SETTING), code) << "remembered";
        // The expected texts are looked up after the switch, so they are in the language just
        // chosen.
        const QString system = i18n::tr("Swiss System – Dutch / FIDE");
        EXPECT_EQ(wizard.windowTitle(), i18n::fill("%s — %s", {i18n::tr("New tournament"), system}));
        EXPECT_EQ(wizard.findChild<QPushButton*>("start_button")->text(), i18n::tr("Start tournament →"));
        EXPECT_EQ(wizard.findChild<QPushButton*>("back_button")->text(), i18n::tr("← Back"));
        EXPECT_EQ(wizard.findChild<QLineEdit*>("name_edit")->placeholderText(), i18n::tr("e.g. City Open 2026"));
        EXPECT_EQ(table->horizontalHeaderItem(1)->text(), i18n::tr("Name"));
        EXPECT_TRUE(wizard.findChild<QLabel*>("count_label")->text() ==
                    i18n::fill(i18n::tr("%s players entered"), {QString("1")}));
        EXPECT_EQ(wizard.findChild<QLineEdit*>("name_edit")->text(), "Spring Open");
        EXPECT_EQ(wizard.findChild<QLineEdit*>("first_name_edit")->text(), "Half typed");
        EXPECT_EQ(table->rowCount(), 1);
        // The unfinished name in the entry field does not count as a player.
        EXPECT_EQ(wizard.players().size(), 1u);
    }
    EXPECT_EQ(wizard.findChild<QPushButton*>("start_button")->text(), "Start tournament →");
}

TEST_F(LanguageSwitch, TheSelectionScreenIsSaidAgainAndTheMainWindowFollows) {
    // Created before the switch and never shown, to prove that a main window which already exists
    // follows a choice made on another screen.
    Ui main_window;
    SelectionWindow screen;
    screen.show();
    auto* systems = screen.findChild<QListWidget*>("system_list");
    // Rows count from 0, so row 3 is the fourth system. A row other than the first is chosen
    // because a list filled anew could fall back to the start unnoticed.
    systems->setCurrentRow(3);
    const PairingSystem& fourth = PAIRING_SYSTEMS[3];

    choose_language(screen, "hu");
    EXPECT_EQ(screen.windowTitle(), i18n::tr("Tournament Pairing Software — choose a pairing system"));
    // tr() returns the source text when an entry is missing, and the comparison above would then
    // hold in English too. This line makes sure that the title was really translated.
    EXPECT_NE(screen.windowTitle(), "Tournament Pairing Software — choose a pairing system");
    EXPECT_EQ(systems->item(3)->text(), system_name(fourth.key));
    EXPECT_EQ(systems->currentRow(), 3) << "the choice stays";
    EXPECT_TRUE(screen.findChild<QTextBrowser*>("description")->toPlainText().startsWith(system_name(fourth.key)));
    EXPECT_EQ(screen.findChild<QPushButton*>("proceed_button")->text(), i18n::tr("Proceed →"));
    EXPECT_EQ(screen.findChild<QCheckBox*>("reopen_last")->text(), i18n::tr("Open the last tournament at start"));

    QCoreApplication::processEvents();
    EXPECT_EQ(main_window.combo->currentData().toString(), "hu") << "the main window's choice follows";
    EXPECT_EQ(main_window.findChild<QPushButton*>("New")->toolTip(), i18n::tr("Start a new tournament"));
}

}  // namespace
}  // namespace quorvane
