// The export dialog: report order, suggested name, format by filter or by
// extension, the file written in place, and failures told in a box.
#include "app/dialogs/export_dialog.h"
#include "app/i18n.h"
#include "app/main_window.h"
#include "formats/export_documents.h"
#include "modal_answers.h"
#include "app/views/pairing_view.h"
#include "qstring_printer.h"
#include "settings_sandbox.h"
#include "support/helpers.h"
#include "document/tournament.h"
#include "formats/trf.h"
#include "wait_until.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quorvane {
namespace {

// Expected documents are built with these words, whatever language the interface has at that
// moment.
const Words ENGLISH("en");

// The order is that of the dialog's filters, because the value is used as an index into them.
enum Filter { WEB_PAGE, CSV, TRF };

// What the file dialog showed when it was answered.
struct SeenFileDialog {
    QString title;
    QString suggested;
    QStringList filters;
    // Held in the record so that the watch lives exactly as long as the object it writes to. As
    // the last member it is destroyed first, before the strings.
    std::unique_ptr<test::ModalWatch> watch;
};

// Types `name` into the next file dialog under the filter `filter` and saves,
// or cancels when `name` is empty.
std::unique_ptr<SeenFileDialog> answer_export(const QString& name, Filter filter) {
    // On the heap, so that the address given to the callback stays the same when the owner is
    // returned to the caller.
    auto seen = std::make_unique<SeenFileDialog>();
    SeenFileDialog* record = seen.get();
    // The name is captured by value: callers pass temporaries, which are gone by the time the
    // dialog opens.
    seen->watch = test::ModalWatch::on<QFileDialog>([record, name, filter](QFileDialog* dialog) {
        auto* name_field = dialog->findChild<QLineEdit*>("fileNameEdit");
        // What the dialog offers is noted before anything is changed, or the suggested name would
        // already be overwritten.
        record->title = dialog->windowTitle();
        record->suggested = name_field->text();
        record->filters = dialog->nameFilters();
        if (name.isEmpty()) {
            dialog->reject();
            return;
        }
        // The filter goes first and the name last, so the name the dialog is accepted with is the
        // one typed here.
        dialog->selectNameFilter(record->filters.value(filter));
        name_field->setText(name);
        // accept() is protected in QFileDialog but public in QDialog. The cast makes the call
        // compile, and as the function is virtual, QFileDialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
    return seen;
}

// Loads a stored tournament for each test and gives it a scratch directory for the exports. A test
// first arranges the answer with answer_export(), then calls export_dialog(), which opens the
// dialog that the answer closes.
class ExportDialog : public ::testing::Test {
protected:
    void SetUp() override {
        i18n::install("en");
        // A fatal failure in SetUp keeps the test body from running on a tournament that did not
        // load.
        ASSERT_EQ(tournament.load(test::data_file("spring_cup_2026.json")), std::nullopt);
        // Cuts the link to the data file, so that nothing done to the tournament here has a path
        // to be saved to.
        tournament.get_info()["path"] = nullptr;
    }

    QString in_scratch(const std::string& name) const { return QString::fromStdString(scratch.file(name)); }

    // The whole listing lets a test show that a file is there and that nothing else is.
    std::vector<std::string> scratch_files() const { return test::list_directory(scratch.path()); }

    test::SettingsSandbox sandbox;
    test::ScratchDir scratch;
    Tournament tournament;
};

// The chosen report moves to the front and the rest keep the order standings, crosstable, colours,
// rounds.
TEST(ReportOrder, PreselectedFirstThenTheOthersInTheirOrder) {
    struct Case {
        std::string preselected;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"standings", {"standings", "crosstable", "colours", "rounds"}},
        {"crosstable", {"crosstable", "standings", "colours", "rounds"}},
        {"colours", {"colours", "standings", "crosstable", "rounds"}},
        {"rounds", {"rounds", "standings", "crosstable", "colours"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preselected);
        EXPECT_EQ(report_order(c.preselected), c.order);
    }
}

// A .csv or .trf ending in the name outweighs the web page filter, and a CSV filter outweighs an
// .html name. Letter case does not matter, and only the last ending counts: report.csv.html is a
// web page. With no filter and no ending the web page is the default.
TEST(ChosenFormat, CsvWhenTheFilterOrTheNameAsksForIt) {
    struct Case {
        const char* path;
        const char* filter;
        const char* extension;
    };
    const Case cases[] = {
        {"report", "Web page (*.html)", ".html"},
        {"report.CSV", "Web page (*.html)", ".csv"},
        {"report.html", "Comma separated values (*.csv)", ".csv"},
        {"report", "Vrednosti razdvojene zarezom (*.CSV)", ".csv"},
        {"report.csv.html", "Web page (*.html)", ".html"},
        {"report", "", ".html"},
        {"report", "FIDE report (*.trf)", ".trf"},
        {"report.TRF", "Web page (*.html)", ".trf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " / " + c.filter);
        // Both sides are C strings, so EXPECT_EQ would compare pointers and not the text.
        EXPECT_STREQ(chosen_format(c.path, c.filter).extension, c.extension);
    }
}

// An ending of another format is kept as part of the name: report.html saved as CSV becomes
// report.html.csv. The right ending in any letter case is left as typed.
TEST(WithExtension, AppendedOnlyWhenTheNameLacksIt) {
    const ExportFormat& csv = EXPORT_FORMATS()[1];
    EXPECT_EQ(with_extension("report.html", csv), "report.html.csv");
    EXPECT_EQ(with_extension("report.CsV", csv), "report.CsV");
    EXPECT_EQ(with_extension("report", EXPORT_FORMATS()[0]), "report.html");
}

// The suggestion is the tournament's name with spaces turned into underscores, then a hyphen and
// the report. Without a name the word "tournament" stands in.
TEST_F(ExportDialog, AsksUnderItsTitleWithTheSuggestedNameAndBothFilters) {
    struct Case {
        const char* name;
        std::string preselected;
        const char* suggested;
    };
    const Case cases[] = {
        {"Spring Cup 2026", "standings", "Spring_Cup_2026-standings"},
        {"", "crosstable", "tournament-crosstable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suggested);
        tournament.get_info()["name"] = c.name;
        // An empty name cancels the dialog, so both turns only look at what it offers.
        auto seen = answer_export({}, WEB_PAGE);
        EXPECT_EQ(export_dialog(nullptr, tournament, c.preselected), std::nullopt);
        EXPECT_EQ(seen->title, "Export");
        EXPECT_EQ(seen->suggested, c.suggested);
        EXPECT_EQ(seen->filters, QStringList({"Web page (*.html)", "Comma separated values (*.csv)", "FIDE report (*.trf)"}));
    }
    EXPECT_TRUE(scratch_files().empty()) << "cancelling writes nothing";
}

// The expected text comes from the same builders the program uses, so the test is about which
// document is chosen and where it goes, not about its contents. A web page may join a second
// report to the chosen one; a CSV file holds a single table, and rounds, which have none, fall
// back to the standings.
TEST_F(ExportDialog, FilterAndNameDecideTheFormatAndThePath) {
    struct Case {
        const char* label;
        std::string preselected;
        Filter filter;
        std::string typed;
        std::string written;
        std::string content;
    };
    const Case cases[] = {
        {"web page of the standings", "standings", WEB_PAGE, "standings", "standings.html",
         build_html(tournament, ENGLISH, {"standings", "crosstable"})},
        {"HTML filter, .CSV name: CSV to that very path", "standings", WEB_PAGE, "report.CSV", "report.CSV",
         standings_csv(tournament, ENGLISH)},
        {"CSV filter, .html name: .csv appended", "standings", CSV, "report.html", "report.html.csv",
         standings_csv(tournament, ENGLISH)},
        {"cross-table first, standings second", "crosstable", WEB_PAGE, "cross.HTML", "cross.HTML",
         build_html(tournament, ENGLISH, {"crosstable", "standings"})},
        {"cross-table CSV", "crosstable", CSV, "cross", "cross.csv", crosstable_csv(tournament, ENGLISH)},
        {"all rounds alone", "rounds", WEB_PAGE, "rounds", "rounds.html", build_html(tournament, ENGLISH, {"rounds"})},
        {"no CSV of the rounds: the standings", "rounds", CSV, "rounds", "rounds.csv", standings_csv(tournament, ENGLISH)},
        {"colour report with the standings", "colours", WEB_PAGE, "colours", "colours.html",
         build_html(tournament, ENGLISH, {"colours", "standings"})},
        {"the latest round's pairings with its alphabetical list", "pairings", WEB_PAGE, "round", "round.html",
         build_html(tournament, ENGLISH, {"pairings", "alphabetical"})},
        {"FIDE report, whichever report was chosen", "crosstable", TRF, "rated.html", "rated.html.trf",
         write_trf(tournament.get_info())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto seen = answer_export(in_scratch(c.typed), c.filter);
        const std::optional<QString> written = export_dialog(nullptr, tournament, c.preselected);
        // Fatal, because the file read next exists only if the export reported this very path.
        ASSERT_EQ(written, in_scratch(c.written));
        const std::string on_disk = test::read_file(scratch.file(c.written));
        EXPECT_EQ(on_disk, c.content);
        // The text must not be found at position 0; rfind with that position looks nowhere else.
        EXPECT_NE(on_disk.rfind("\xEF\xBB\xBF", 0), 0u) << "no byte-order mark";
    }
}

TEST_F(ExportDialog, ExportingOverAFileReplacesIt) {
    test::write_file(scratch.file("old.csv"), "an older export, much longer than the new one will be ...");
    // The dialog itself asks before replacing; typed without the extension, it has nothing to ask.
    auto seen = answer_export(in_scratch("old"), CSV);
    ASSERT_EQ(export_dialog(nullptr, tournament, "standings"), in_scratch("old.csv"));
    // Equality of the whole content also shows that no tail of the longer old text is left behind.
    EXPECT_EQ(test::read_file(scratch.file("old.csv")), standings_csv(tournament, ENGLISH));
    EXPECT_EQ(scratch_files(), std::vector<std::string>{"old.csv"});
}

// The dialog gets the inner widget, not the window, so the message has to find its way to the
// status bar of the window around it.
TEST_F(ExportDialog, TheWindowsStatusBarSaysWhereTheReportWent) {
    QMainWindow window;
    auto* view = new QWidget(&window);
    // The window owns the widget from here on, so it is not deleted in the test.
    window.setCentralWidget(view);
    for (const char* language : {"en", "sr"}) {
        SCOPED_TRACE(language);
        // Switched before the export, since the message is made in the language in force when the
        // file has been written.
        i18n::install(language);
        auto seen = answer_export(in_scratch(std::string("report-") + language), CSV);
        const std::optional<QString> written = export_dialog(view, tournament, "standings");
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(window.statusBar()->currentMessage(),
                  i18n::fill(i18n::tr("Exported to %s"), {QDir::toNativeSeparators(*written)}));
    }
    i18n::install("en");
}

// Goes through the whole window: a round is paired, its sheet exported by the button, and the
// language changed afterwards. Expected texts are mostly literal Serbian, so a missing translation
// cannot slip through by matching itself.
TEST_F(ExportDialog, ThePairingSheetFromTheWindowIsInTheInterfaceLanguageAndSoIsTheStatusLine) {
    Tournament city_open;
    ASSERT_EQ(city_open.load(test::data_file("city_open_2026.json")), std::nullopt);
    city_open.get_info()["path"] = nullptr;  // the round paired here is never written back
    i18n::install("sr");
    Ui ui(city_open);
    ui.show();
    ui.findChild<QPushButton*>("Pairing")->click();
    auto* pairing = dynamic_cast<Pairing*>(ui.view());
    ASSERT_NE(pairing, nullptr);
    // Pairing goes on after the click has returned. Exporting before it is finished would not test
    // the sheet of the new round.
    ASSERT_TRUE(test::wait_until([pairing] { return !pairing->is_pairing(); }));
    // Set up before the click on the export button, which opens the modal dialog.
    auto seen = answer_export(in_scratch("kolo-2"), WEB_PAGE);
    QTest::mouseClick(ui.findChild<QPushButton*>("export_button"), Qt::LeftButton);

    const std::string sheet = test::read_file(scratch.file("kolo-2.html"));
    for (const char* part : {"<h2>2. kolo \u2014 parovi</h2>", "<th>Tabla</th>", "<th>Beli</th>", "<th>Crni</th>",
                             "<th>Rezultat</th>", "Švajcarski sistem \u2013 holandski / FIDE", "odigrano 1 od 7 kola",
                             "2. kolo \u2014 abecedni spisak"})
        EXPECT_NE(sheet.find(part), std::string::npos) << part;
    // The Serbian headings could be there beside an English one; this makes sure they replaced it.
    EXPECT_EQ(sheet.find("pairings"), std::string::npos) << "no English heading";

    const QString where = QDir::toNativeSeparators(in_scratch("kolo-2.html"));
    EXPECT_EQ(ui.statusBar()->currentMessage(), "Izvezeno u " + where);
    // The language chosen in the window: the status line is said again in it.
    ui.combo->setFocus();
    QTest::keyClick(ui.combo, Qt::Key_Down);
    QTest::keyClick(ui.combo, Qt::Key_Down);
    QCoreApplication::processEvents();
    // Confirms that two steps down from Serbian end at German; the messages below depend on it.
    ASSERT_EQ(i18n::current(), "de");
    EXPECT_EQ(ui.statusBar()->currentMessage(), i18n::fill(i18n::tr("Exported to %s"), {where}));
    // Shows that the line really changed. If German lacked the phrase and gave the same text, the
    // comparison above could not tell.
    EXPECT_NE(ui.statusBar()->currentMessage(), "Izvezeno u " + where);
    i18n::install("en");
}

// Both ways of failing end alike: no path is returned, a box names the file, and the directory
// looks as it did before. The missing folder is not created, and the one in the way keeps its
// contents.
TEST_F(ExportDialog, AFailedWriteShowsTheBoxAndLeavesNoFile) {
    QDir(in_scratch("")).mkpath("taken.csv/inside");  // a folder stands where the file would go
    struct Case {
        const char* label;
        std::string typed;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"the name is a folder", "taken", {"taken.csv"}},
        {"the folder does not exist", "missing/report", {"taken.csv"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto file_answer = answer_export(in_scratch(c.typed), CSV);
        // Two modal windows follow each other in one call, the file dialog and then the error box,
        // so both answers must be waiting beforehand.
        auto box = test::answer_next_message_box();
        EXPECT_EQ(export_dialog(nullptr, tournament, "standings"), std::nullopt);
        // Title and text are filled in only when a box appeared, so this is checked first.
        ASSERT_TRUE(box->shown);
        EXPECT_EQ(box->title, "Export failed");
        EXPECT_TRUE(box->text.contains(in_scratch(c.typed))) << box->text.toStdString();
        EXPECT_EQ(scratch_files(), c.left) << "no partial or temporary file";
        EXPECT_EQ(test::list_directory(scratch.file("taken.csv")), std::vector<std::string>{"inside"});
    }
}

TEST_F(ExportDialog, TheFiltersAndTheReportFollowTheLanguage) {
    i18n::install("sr");
    auto seen = answer_export(in_scratch("izvoz"), CSV);
    EXPECT_EQ(export_dialog(nullptr, tournament, "standings"), in_scratch("izvoz.csv"));
    EXPECT_EQ(seen->title, i18n::tr("Export"));
    EXPECT_EQ(seen->filters, QStringList({i18n::tr("Web page") + " (*.html)",
                                          i18n::tr("Comma separated values") + " (*.csv)",
                                          i18n::tr("FIDE report") + " (*.trf)"}));
    const std::string written = test::read_file(scratch.file("izvoz.csv"));
    // Built with Serbian words explicitly, so it does not depend on the language installed in the
    // interface.
    EXPECT_EQ(written, standings_csv(tournament, Words("sr")));
    // The literal heading guards against both sides of the comparison above being wrong in the
    // same way. It also shows that the file starts with its first column and no byte-order mark.
    EXPECT_EQ(written.rfind("Plasman,Ime,Titula,Klub,Rejting,Bodovi,", 0), 0u) << written;
    i18n::install("en");
}

}  // namespace
}  // namespace quorvane
