// Print prints one report: the one of the view shown, or another picked from the
// short list Ctrl+P opens. What reached the paper is read back from the PDF printed.
#include "app/background_pairing.h"
#include "app/i18n.h"
#include "app/main_window.h"
#include "modal_answers.h"
#include "app/dialogs/print_choice.h"
#include "settings_sandbox.h"
#include "support/helpers.h"
#include "wait_until.h"

#include <QApplication>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace quorvane {
namespace {

// The text of a PDF, as pdftotext reads it.
QString pdf_text(const QString& path) {
    // Runs the external reader to its end and returns its whole standard output. Errors the tool
    // writes go to standard error and are not part of the returned text.
    QProcess reader;
    // The final "-" sends the text to standard output instead of a file beside the PDF, and the
    // forced UTF-8 matches fromUtf8 below, so the dashes in the headings survive.
    reader.start("pdftotext", {"-enc", "UTF-8", path, "-"});
    // An EXPECT, because ASSERT cannot be used in a function that returns a value. If the tool
    // does not start or needs more than 30 seconds, the failure is recorded and whatever was read
    // so far is returned.
    EXPECT_TRUE(reader.waitForFinished(30000)) << "pdftotext (poppler-utils) is needed";
    return QString::fromUtf8(reader.readAllStandardOutput());
}

// What the chooser offered and what the preview printed.
struct PrintRun {
    // The defaults describe a run in which nothing opened. Each dialog's callback overwrites its
    // own fields, so a field left at its default means that dialog did not appear.
    bool chooser_shown = false;
    QString preselected;
    QStringList enabled;
    QString preview_title;
    QString printed;
};

class PrintChoice : public ::testing::Test {
protected:
    // The interface language is shared by the whole process and one test switches it to Serbian,
    // so English is set again before and after each test.
    void SetUp() override { i18n::install("en"); }
    void TearDown() override { i18n::install("en"); }

    // Ctrl+P in the window, then in the chooser `keys` (arrows, then Return or Escape);
    // a preview that opens is printed to a PDF.
    PrintRun print_with_keys(Ui& ui, const std::vector<Qt::Key>& keys) {
        // Both watches are armed before the key press, because the dialogs are modal: the click
        // returns after they have closed, and the callbacks have filled `run` by then.
        PrintRun run;
        const QString pdf = QString::fromStdString(scratch.file("printed.pdf"));
        // One test calls this several times with the same file name. Without the removal, a run
        // that prints nothing would read back the PDF of the run before.
        QFile::remove(pdf);
        auto chooser = test::ModalWatch::on<QDialog>([&run, keys](QDialog* dialog) {
            auto* list = dialog->findChild<QListWidget*>("print_reports");
            run.chooser_shown = list != nullptr && dialog->objectName() == "print_choice";
            // A dialog without the report list is closed at once, so that its modal loop ends and
            // the test can fail on chooser_shown instead of hanging.
            if (!list) return dialog->reject();
            run.preselected = list->currentItem() ? list->currentItem()->text() : QString();
            // Greyed-out reports stay in the list but lack the enabled flag, so the texts
            // collected here are the reports that can be chosen, in list order.
            for (int row = 0; row < list->count(); ++row)
                if (list->item(row)->flags() & Qt::ItemIsEnabled) run.enabled << list->item(row)->text();
            // The last key has to be one that closes the chooser, Return or Escape, or the modal
            // loop would go on waiting.
            for (Qt::Key key : keys) QTest::keyClick(list, key);
        });
        // Takes the place of the user in the preview: the printer is pointed at the PDF before
        // print() is called, so the pages go to the file and not to a device, and the preview is
        // then dismissed.
        auto preview = test::ModalWatch::on<QPrintPreviewDialog>([&run, pdf](QPrintPreviewDialog* dialog) {
            run.preview_title = dialog->windowTitle();
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(pdf);
            dialog->findChild<QPrintPreviewWidget*>()->print();
            dialog->reject();
        });
        // The window is active again after the dialogs of the run before, as on a desktop.
        QApplication::setActiveWindow(&ui);
        QTest::keyClick(&ui, Qt::Key_P, Qt::ControlModifier);
        // No file means nothing was printed, and `printed` stays empty.
        if (QFile::exists(pdf)) run.printed = pdf_text(pdf);
        return run;
    }

    Ui* shown_window(Ui& ui) {
        ui.show();
        QApplication::setActiveWindow(&ui);
        // Ctrl+P is a window shortcut, which needs an active window, so the tests go on after the
        // activation has really happened.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&ui));
        return &ui;
    }

    test::SettingsSandbox sandbox;
    test::ScratchDir scratch;
};

Tournament city_open() {
    Tournament tournament;
    // load answers with an empty optional on success, and otherwise with a value that the failure
    // message shows.
    EXPECT_EQ(tournament.load(test::data_file("city_open_2026.json")), std::nullopt);
    tournament.get_info()["path"] = nullptr;  // never written back
    return tournament;
}

TEST_F(PrintChoice, CtrlPPrintsTheReportOfTheViewOrTheOneChosen) {
    Ui ui(city_open());
    shown_window(ui);
    // Each case clicks a view button, sends the keys to the chooser and compares what was
    // preselected, the preview's title and the printed text.
    struct Case {
        const char* view_button;
        std::vector<Qt::Key> keys;
        QString preselected;
        QString title;
        QString heading;
        QStringList not_printed;
    };
    // The last case parts the preselection from the choice: the chooser opens on Standings, two
    // presses of Down reach the pairing sheet, and the standings must then be missing from the
    // paper.
    const Case cases[] = {
        {"Standings", {Qt::Key_Return}, "Standings", "Print — City Open 2026 — Standings", "Standings",
         {"Cross-table", "Colour allocation", "pairings"}},
        {"Crosstable", {Qt::Key_Return}, "Cross-table", "Print — City Open 2026 — Cross-table", "Cross-table",
         {"Standings", "Colour allocation"}},
        {"Rounds", {Qt::Key_Return}, "All rounds", "Print — City Open 2026 — All rounds", "Round 1 — pairings",
         {"Standings", "Cross-table"}},
        {"Players", {Qt::Key_Return}, "Alphabetical list", "Print — City Open 2026 — Alphabetical list",
         "Round 1 — alphabetical list", {"Standings", "pairings"}},
        {"Standings", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "Standings",
         "Print — City Open 2026 — Pairing sheet", "Round 1 — pairings", {"Standings", "alphabetical list"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.view_button) + " " + c.title.toStdString());
        ui.findChild<QPushButton*>(c.view_button)->click();
        const PrintRun run = print_with_keys(ui, c.keys);
        // The remaining checks mean nothing without the chooser, so the test stops here.
        ASSERT_TRUE(run.chooser_shown);
        EXPECT_EQ(run.preselected, c.preselected);
        EXPECT_EQ(run.preview_title, c.title);
        EXPECT_TRUE(run.printed.contains(c.heading)) << run.printed.toStdString();
        for (const QString& other : c.not_printed)
            EXPECT_FALSE(run.printed.contains(other)) << other.toStdString() << " printed too";
    }
}

TEST_F(PrintChoice, EscapePrintsNothingAndReportsWithoutARoundCannotBeChosen) {
    Tournament fresh = city_open();
    // With no round recorded, the reports that show a round have nothing to print and are greyed
    // out, while those about the whole event remain.
    fresh.get_info()["rounds_played"] = Json::array();
    Ui ui(fresh);
    shown_window(ui);
    const PrintRun run = print_with_keys(ui, {Qt::Key_Escape});
    ASSERT_TRUE(run.chooser_shown);
    EXPECT_EQ(run.preselected, "Standings") << "the players view's list needs a round";
    EXPECT_EQ(run.enabled, QStringList({"Standings", "Cross-table", "Colour report"}));
    // An empty title shows that no preview opened, because its callback would have stored one.
    EXPECT_TRUE(run.preview_title.isEmpty());
    EXPECT_TRUE(run.printed.isEmpty());
}

TEST_F(PrintChoice, TheReportIsPrintedInTheInterfaceLanguage) {
    Ui ui(city_open());
    shown_window(ui);
    // The language changes after the window was built. The button is still found below, since
    // findChild looks for the object name "Rounds" and not for the visible label.
    i18n::install("sr");
    ui.findChild<QPushButton*>("Rounds")->click();
    const PrintRun run = print_with_keys(ui, {Qt::Key_Return});
    EXPECT_EQ(run.preselected, "Sva kola");
    EXPECT_TRUE(run.printed.contains("1. kolo — parovi")) << run.printed.toStdString();
    EXPECT_TRUE(run.printed.contains("Tabla")) << run.printed.toStdString();
    // The counts come from the event itself: one round recorded out of seven planned.
    EXPECT_TRUE(run.printed.contains("odigrano 1 od 7 kola")) << run.printed.toStdString();
}

}  // namespace
}  // namespace quorvane
