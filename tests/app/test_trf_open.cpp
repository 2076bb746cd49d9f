// Opening a FIDE report from the window: it opens unsaved, and a bad one is named.
#include "app/main_window.h"

#include "app/i18n.h"
#include "modal_answers.h"
#include "settings_sandbox.h"
#include "support/helpers.h"

#include <QFileDialog>
#include <QInputDialog>
#include <gtest/gtest.h>

namespace quorvane {
namespace {

// Three players and one round: 1-2 1-0, and a pairing-allocated bye for 3.
const std::string REPORT =
    "012 Club Rapid\r"
    "XXR 5\r"
    "001    1      Dravenić Ilka                     2105 SRB                         1.0    1     2 w 1\r"
    "001    2      Morvath Pel                       1980                             0.0    3     1 b 0\r"
    "001    3      Tisane Oru                                                         1.0    2  0000 - U\r";

// Holds what the tests need for one Ui: settings in a sandbox and a scratch directory for the
// reports and saved files. Each test writes a file there, sets up the answers to the dialogs, and
// then calls open() on a Ui it makes itself.
class TrfOpen : public ::testing::Test {
protected:
    // The tests compare message box titles, texts and encoding names word for word in English, so
    // the language is fixed before a Ui exists.
    void SetUp() override { i18n::install("en"); }

    test::SettingsSandbox sandbox;
    test::ScratchDir dir;
};

TEST_F(TrfOpen, AReportOpensUnsavedAndTheFirstSaveAsksForATournamentFile) {
    test::write_file(dir.file("club.trf"), REPORT);
    Ui ui;
    {
        // The answer is set up before open() runs, since a modal dialog holds the call until it is
        // closed. The inner block ends the life of this answer before the one for the save dialog
        // is made.
        auto chosen = test::choose_in_next_file_dialog(QString::fromStdString(dir.file("club.trf")));
        ui.open();
    }
    ASSERT_TRUE(ui.tournament());
    // A reference into the live document, not a copy: the comparison after save() reads the
    // document as it is then.
    const Json& info = ui.tournament()->get_info();
    EXPECT_EQ(info["name"], "Club Rapid");
    EXPECT_EQ(info["path"], nullptr);
    EXPECT_EQ(info["lop"][0]["name"], "Dravenić Ilka");
    EXPECT_EQ(info["lop"][0]["federation"], "SRB");
    EXPECT_EQ(ui.tournament()->played_rounds(), 1);
    EXPECT_EQ(ui.current_view(), "players");

    // The report itself is never overwritten: Save asks for a name and writes JSON.
    {
        // The name is given without a suffix and comes back as club.json, which leaves club.trf
        // beside it untouched.
        auto chosen = test::choose_in_next_file_dialog(QString::fromStdString(dir.file("club")));
        const auto written = ui.save();
        ASSERT_TRUE(written);
        EXPECT_EQ(written->toStdString(), dir.file("club.json"));
    }
    EXPECT_EQ(test::read_file(dir.file("club.trf")), REPORT);
    EXPECT_EQ(Json::parse(test::read_file(dir.file("club.json")))["lop"], info["lop"]);
}

// Kőszegi in Windows-1250 reads as Kõszegi in Windows-1252: with no federation to tip
// it, Open asks which reading is right, offering the guess first, and a cancel opens nothing.
TEST_F(TrfOpen, AnUncertainEncodingIsChosenByTheArbiter) {
    // The byte F5 is õ in Windows-1252 and ő in Windows-1250. The hex escape ends at the s, which
    // is no hex digit, so the name needs no split literal here.
    test::write_file(dir.file("pages.trf"),
                     "012 Club Rapid\r"
                     "001    1      K\xF5szegi Anna                      2105                             0.0    1\r"
                     "001    2      Morvath Pel                       1980                             0.0    2\r");
    struct Case {
        const char* name;
        int reading;  // the row chosen, or -1 to cancel
        std::string read;
    };
    const std::vector<Case> cases = {
        {"Western", 0, "K\u00F5szegi Anna"}, {"Central", 1, "K\u0151szegi Anna"}, {"cancelled", -1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, so that the cancelled one starts with no tournament and can
        // show that none was opened.
        Ui ui;
        QStringList offered;
        int offered_first = -1;
        {
            auto chosen = test::choose_in_next_file_dialog(QString::fromStdString(dir.file("pages.trf")));
            // Both answers must be in place before open(), which shows the file dialog and then
            // the encoding question. The lambda runs inside that call and hands its findings out
            // through the captured variables.
            auto answer = test::ModalWatch::on<QInputDialog>([&](QInputDialog* dialog) {
                offered = dialog->comboBoxItems();
                // Read before setTextValue changes it, so this is the row preselected by the
                // program. It stays -1 when the question never appears or the preselected text is
                // not in the list.
                offered_first = offered.indexOf(dialog->textValue());
                if (c.reading < 0) {
                    dialog->reject();
                    return;
                }
                dialog->setTextValue(offered.value(c.reading));
                dialog->accept();
            });
            ui.open();
        }
        EXPECT_EQ(offered, (QStringList{QString::fromUtf8("Western European (Windows-1252): K\u00F5szegi Anna"),
                                        QString::fromUtf8("Central European (Windows-1250): K\u0151szegi Anna")}));
        EXPECT_EQ(offered_first, 0);
        // The offer is checked for the cancelled case too; just the name check needs an open
        // tournament.
        if (c.reading < 0) {
            EXPECT_FALSE(ui.tournament());
            continue;
        }
        ASSERT_TRUE(ui.tournament());
        EXPECT_EQ(ui.tournament()->get_info()["lop"][0]["name"], c.read);
    }
}

// The second line has 3 + 4 + 1 + 6 characters before the name and 8 in it, which makes the 22 in
// the message. The ć takes two bytes in UTF-8 but counts once.
TEST_F(TrfOpen, AReportThatCannotBeReadIsNamedAndChangesNothing) {
    test::write_file(dir.file("broken.trf"), "012 Club Rapid\r001    1      Dravenić\r");
    Ui ui;
    // Declared outside the block because the title and text are read after open() has returned and
    // the file dialog's answer is gone.
    std::unique_ptr<test::SeenMessageBox> seen;
    {
        auto chosen = test::choose_in_next_file_dialog(QString::fromStdString(dir.file("broken.trf")));
        seen = test::answer_next_message_box();
        ui.open();
    }
    EXPECT_FALSE(ui.tournament());
    ASSERT_TRUE(seen->shown);
    EXPECT_EQ(seen->title, "Could not import");
    EXPECT_EQ(seen->text.toStdString(),
              "Line 2: the player line is too short (22 characters); the player fields reach column 84.");
}

TEST_F(TrfOpen, AnInconsistentFileOpensWithAWarningThatListsItsProblems) {
    Json info = Json::parse(test::read_file(test::data_file("city_open_2026.json")));
    // Three separate faults, each of which must give its own line in the warning: an unknown
    // result, a player number missing from the list, and a K factor out of range.
    info["rounds_played"][0]["pairings"][0]["result"] = "7-3";
    info["rounds_played"][0]["pairings"][0]["black_id"] = 9;
    info["lop"][0]["k_factor"] = 1e300;
    test::write_file(dir.file("odd.json"), info.dump());
    Ui ui;
    std::unique_ptr<test::SeenMessageBox> seen;
    {
        auto chosen = test::choose_in_next_file_dialog(QString::fromStdString(dir.file("odd.json")));
        seen = test::answer_next_message_box();
        ui.open();
    }
    ASSERT_TRUE(ui.tournament());
    // The odd result is still there after opening: the warning reports it and does not repair it.
    EXPECT_EQ(ui.tournament()->get_info()["rounds_played"][0]["pairings"][0]["result"], "7-3");
    ASSERT_TRUE(seen->shown);
    EXPECT_EQ(seen->title, "Inconsistent tournament file");
    EXPECT_EQ(seen->text.toStdString(),
              "This file holds records that do not fit together or values that cannot be used. It opens as it "
              "is; correct these before pairing or exporting:\n\u2022 Round 1, board 1 names player 9, who is not "
              "in the player list.\n\u2022 Round 1, board 1 has the result \"7-3\", which is none of 1-0, 0.5-0.5, "
              "0-1, +:-, -:+ and -:-.\n\u2022 Player " + info["lop"][0]["id"].dump() + " has the K factor "
              "\"1e+300\", which is no number above 0 and up to 100; 20 is used.");
}

}  // namespace
}  // namespace quorvane
