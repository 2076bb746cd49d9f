// The main window: toolbar, enabling, title, adoption, Save, autosave, Open.
#include "app/main_window.h"

#include "app/background_pairing.h"
#include "app/i18n.h"
#include "app/views/pairing_view.h"
#include "app/views/players_view.h"
#include "app/views/rounds_view.h"
#include "app/selection_window.h"
#include "settings_sandbox.h"
#include "app/theme/theme.h"
#include "app/tournament_setup_window.h"
#include "support/helpers.h"
#include "wait_until.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

namespace quorvane {
namespace {

// Runs `answer` on the first modal dialog of type T once it is open.
template <typename T>
void answer_next(std::function<void(T*)> answer) {
    // Has to be called before the dialog opens, because opening it blocks the caller. The timer
    // then fires inside the dialog's own event loop, looking every 20 milliseconds. It has no
    // parent and deletes itself after answering, and whatever `answer` captures by reference must
    // live until then.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        // A modal dialog of another type is left alone, so several answers can be armed at once
        // and each waits for its own kind. With T = QDialog the cast accepts any dialog.
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before answering, since the answer may itself run an event loop in which the
            // timer would fire again.
            timer->stop();
            timer->deleteLater();
            answer(dialog);
        }
    });
    timer->start();
}

void choose_file(const std::string& path) {
    answer_next<QFileDialog>([path](QFileDialog* dialog) {
        // The line edit is found by the object name that Qt's own file dialog gives it, so this
        // works with that dialog and not with a native one.
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(path));
        // accept() is protected in QFileDialog; calling it by name through the meta-object reaches
        // it all the same.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

Tournament city_open() {
    Tournament tournament;
    // load() returns an error or nothing, so std::nullopt means success.
    EXPECT_EQ(tournament.load(test::data_file("city_open_2026.json")), std::nullopt);
    return tournament;
}

// Starts and ends each test in English, which the expected titles and labels rely on, and keeps
// the settings that a test stores inside the sandbox.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override { i18n::install("en"); }
    void TearDown() override { i18n::install("en"); }

    // The toolbar buttons carry their English names as object names, so they are found the same
    // way in every language.
    QPushButton* button(Ui& ui, const char* name) { return ui.findChild<QPushButton*>(name); }

    test::SettingsSandbox sandbox;
};

TEST_F(MainWindow, BeforeAnyTournamentOnlyNewAndOpenAct) {
    Ui ui;
    EXPECT_EQ(ui.windowTitle(), "Quorvane");
    for (const char* name : {"Save", "Players", "Standings", "Crosstable", "Rounds", "Pairing",
                             "Settings", "Print"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(button(ui, name)->isEnabled());
    }
    EXPECT_TRUE(button(ui, "New")->isEnabled());
    EXPECT_TRUE(button(ui, "Open")->isEnabled());
    EXPECT_TRUE(ui.combo->isEnabled());
    // Without a tournament there is nothing to build a view from, so the request yields no view.
    EXPECT_EQ(ui.show_view("players"), nullptr);
}

TEST_F(MainWindow, TheToolbarHasItsTenButtonsInOrder) {
    Ui ui;
    QStringList names;
    for (QPushButton* b : ui._toolbar_buttons)
        names << b->objectName();
    EXPECT_EQ(names, QStringList({"New", "Open", "Save", "Players", "Standings", "Crosstable",
                                  "Rounds", "Pairing", "Settings", "Print"}));
    EXPECT_EQ(button(ui, "Pairing")->toolTip(), "Pair the next round");
    EXPECT_EQ(button(ui, "New")->iconSize(), QSize(20, 20));
    EXPECT_FALSE(button(ui, "New")->icon().isNull());
    EXPECT_FALSE(button(ui, "Crosstable")->icon().isNull());  // tinted line art
    // Buttons with line art have the path of their drawing kept here, so that it can be coloured
    // to suit the theme; of the path, the last part is compared. The Players icon is not tinted
    // and has no entry.
    EXPECT_EQ(ui._tinted_icons.value(button(ui, "Crosstable")).section('/', -1), "crosstable.svg");
    EXPECT_FALSE(ui._tinted_icons.contains(button(ui, "Players")));
    QStringList languages;
    for (int i = 0; i < ui.combo->count(); ++i)
        languages << ui.combo->itemData(i).toString();
    EXPECT_EQ(languages, QStringList({"sr", "en", "de", "fr", "hu", "ro", "sk"}));
    EXPECT_EQ(ui.combo->currentData().toString(), "en");
}

TEST_F(MainWindow, TheTitleNamesTheTournamentAndItsRounds) {
    struct Case {
        const char* name;
        Json rounds;
        QString expected;
    };
    // A number of rounds stored as null means that no plan was made, and the title shows "?" in
    // its place.
    const Case cases[] = {
        {"planned rounds", 7, "City Open (round 0 of 7) — not saved — Quorvane"},
        {"no plan", nullptr, "City Open (round 0 of ?) — not saved — Quorvane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tournament tournament;
        tournament.set_name("City Open");
        tournament.set_rounds(c.rounds);
        Ui ui(tournament);
        EXPECT_EQ(ui.windowTitle(), c.expected);
        EXPECT_TRUE(button(ui, "Save")->isEnabled());
    }
}

TEST_F(MainWindow, SaveAsksOnceThenAutosaveWritesEveryChange) {
    Tournament tournament;
    tournament.set_rounds(5);
    Ui ui(tournament);
    test::ScratchDir dir;
    QString suggested;
    // The lambda keeps references to `suggested` and `dir`, which is fine because save() does not
    // return before the dialog has been answered.
    answer_next<QFileDialog>([&](QFileDialog* dialog) {
        suggested = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(
            QString::fromStdString(dir.file("event")));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const auto written = ui.save();
    // A tournament without a name is offered a general file name.
    EXPECT_EQ(suggested, "tournament");
    ASSERT_TRUE(written);
    // The name was entered as "event"; the window has added the extension.
    EXPECT_EQ(written->toStdString(), dir.file("event.json"));

    // The second save writes without asking; so does every autosave.
    const auto players_on_disk = [&] {
        // Reads the file again on each call, so the count is that of the players on disk and not
        // of those in memory.
        return Json::parse(test::read_file(dir.file("event.json")))["lop"].size();
    };
    ui.tournament()->add_player("Ilić Ana");
    // No answer is armed here. Should save() ask again, the dialog would wait for one and the test
    // would hang.
    EXPECT_EQ(ui.save(), written);
    EXPECT_EQ(players_on_disk(), 1u);
    ui.tournament()->add_player("Kovač Marko");
    ui.autosave();
    EXPECT_EQ(players_on_disk(), 2u);
}

TEST_F(MainWindow, ACancelledSaveWritesNothingAndAFailureIsShown) {
    Ui ui(city_open());
    // The tournament was loaded from a file and knows its path. Clearing it makes save() ask for
    // one.
    ui.tournament()->get_info()["path"] = nullptr;
    answer_next<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(ui.save());

    test::ScratchDir dir;
    // A plain file stands where the chosen path needs a directory, so writing to
    // blocker/event.json fails whatever the user's permissions are.
    test::write_file(dir.file("blocker"), "a file, not a directory");
    QString title;
    QString text;
    choose_file(dir.file("blocker/event.json"));
    // Both answers are armed before save() is called: the file dialog opens first and the message
    // box follows from the failed write, all within that one call.
    answer_next<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        box->accept();
    });
    EXPECT_FALSE(ui.save());
    EXPECT_EQ(title, "Could not save");
    EXPECT_FALSE(text.isEmpty());
}

TEST_F(MainWindow, AutosaveWithoutAFileWritesNothing) {
    Tournament tournament;
    tournament.set_name("Club Night");
    Ui ui(tournament);
    ui.tournament()->set_rounds(3);
    ui.autosave();
    // Although nothing is written, autosave() brings the title up to date: the three rounds set
    // just before appear in it, next to "not saved".
    EXPECT_EQ(ui.windowTitle(), "Club Night (round 0 of 3) — not saved — Quorvane");
    EXPECT_TRUE(text_or(member(ui.tournament()->get_info(), "path"), "").empty());
}

TEST_F(MainWindow, OpeningABadFileSaysWhyAndKeepsTheOpenTournament) {
    // This tournament has a file, so open() goes straight to the file dialog without asking about
    // unsaved work.
    Ui ui(city_open());
    const Json before = ui.tournament()->get_info();
    const QString title = ui.windowTitle();
    test::ScratchDir dir;
    struct Case {
        const char* name;
        std::string content;
        std::string place;
    };
    // Columns count from 1. In the first text the 24 characters before the brackets open three
    // levels, so the bracket in column 25 is level 4, the one in column 85 is level 64, and column
    // 86 goes beyond the limit. In the second, column 4 holds the "o": an "n" could still begin
    // null, but "no" cannot.
    const Case cases[] = {
        {"nested 100,000 deep",
         "{\"lop\": [{\"id\": 1, \"x\": " + std::string(100000, '[') + std::string(100000, ']') + "}]}",
         " is nested more than 64 levels deep at line 1, column 86."},
        {"not json", "{ not json", " is not valid JSON at line 1, column 4."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("event.json");
        test::write_file(path, c.content);
        choose_file(path);
        QString box_title;
        QString box_text;
        answer_next<QMessageBox>([&](QMessageBox* box) {
            box_title = box->windowTitle();
            box_text = box->text();
            box->accept();
        });
        ui.open();
        EXPECT_EQ(box_title, "Could not open");
        EXPECT_EQ(box_text.toStdString(), "The file " + path + c.place);
        // Compared with the copy taken before the loop, so a file that was read halfway and then
        // refused would show up here.
        EXPECT_EQ(ui.tournament()->get_info(), before);
        EXPECT_EQ(ui.windowTitle(), title);
    }

    // A cancelled choice opens no message box; with no answer armed for one, a box would block the
    // test.
    answer_next<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    ui.open();
    EXPECT_EQ(ui.tournament()->get_info(), before);
}

TEST_F(MainWindow, OpenAdoptsAReadableFile) {
    Tournament empty;
    empty.set_name("Old");
    Ui ui(empty);
    // The tournament shown is in no file yet: Open asks first.
    QString asked;
    answer_next<QMessageBox>([&](QMessageBox* box) {
        asked = box->windowTitle();
        // Clicks the button itself, as a user would, so the box reports Discard as the choice
        // made.
        box->button(QMessageBox::Discard)->click();
    });
    choose_file(test::data_file("city_open_2026.json"));
    ui.open();
    EXPECT_EQ(asked, "Unsaved tournament");
    // A second, independent load of the same file serves as the expected value, path included.
    EXPECT_EQ(ui.tournament()->get_info(), city_open().get_info());
    EXPECT_EQ(ui.current_view(), "players");
}

TEST_F(MainWindow, TheRoundButtonsBuildTheirViews) {
    Ui ui(city_open());
    struct Case {
        const char* button;
        QString view;
        // A plain function pointer is enough, because the lambdas below capture nothing. Each one
        // tests for the class of view that its button should build.
        bool (*is_expected)(View*);
    };
    const Case cases[] = {
        {"Pairing", "pairing", [](View* view) { return dynamic_cast<Pairing*>(view) != nullptr; }},
        {"Rounds", "rounds", [](View* view) { return dynamic_cast<Rounds*>(view) != nullptr; }},
        {"Players", "players", [](View* view) { return dynamic_cast<Player*>(view) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        button(ui, c.button)->click();
        EXPECT_EQ(ui.current_view(), c.view);
        EXPECT_TRUE(c.is_expected(ui.view()));
    }
    // The pairing view can start a pairing in the background. Waiting until none is running keeps
    // that work from reaching past this window into the next test.
    EXPECT_TRUE(test::wait_until([] { return background_pairings_running() == 0; }));
}

TEST_F(MainWindow, PrintOpensThePreviewTitledWithTheTournamentAndTheReport) {
    struct Case {
        const char* name;
        const char* tournament_name;
        QString title;
    };
    const Case cases[] = {
        {"named", "City Open", "Print — City Open — Alphabetical list"},
        {"unnamed", "", "Print — Tournament — Alphabetical list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tournament tournament = city_open();
        // Written straight into the stored data, so the second case really has an empty name; the
        // title then falls back to "Tournament".
        tournament.get_info()["name"] = c.tournament_name;
        Ui ui(tournament);
        QString title;
        // The list of reports first, on the players view's alphabetical list.
        answer_next<QDialog>([](QDialog* chooser) { chooser->accept(); });
        // A print preview is a QDialog too, but the answer armed before this one has stopped its
        // timer on the list of reports by the time the preview opens.
        answer_next<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
            title = preview->windowTitle();
            preview->reject();
        });
        ui.printing();
        EXPECT_EQ(title, c.title);
    }
}

// Measured widths of 850, 750 and 650 pixels: hysteresis of one LABEL_SLACK.
TEST_F(MainWindow, LabelModesFollowTheWidthWithSlack) {
    Ui ui(city_open());
    ui.showNormal();
    // Widths above the window's own minimum, which the players view and the icons of every
    // group set.
    ui._toolbar_widths = ToolbarWidths{{"full", 850}, {"views", 750}, {"icons", 650}};
    ui._apply_toolbar_mode("full");
    struct Step {
        int width;
        QString mode;
    };
    // The slack is 60 pixels. A mode is kept while its width plus one slack fits: "full" holds
    // down to 850 + 60 = 910 and gives way at 909. A fuller mode returns at two slacks: 850 + 120
    // = 970, so 969 still shows "views". The same goes for "views" at 810 and 870. The gap keeps
    // the labels from flickering when the window is dragged around one width.
    const Step steps[] = {
        {1050, "full"}, {910, "full"}, {909, "views"}, {969, "views"}, {970, "full"},
        {909, "views"}, {810, "views"}, {809, "icons"}, {869, "icons"}, {870, "views"},
        {970, "full"},  {830, "views"},  // views fits with one slack: no detour through the icons
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.width);
        ui.resize(step.width, 600);
        QCoreApplication::processEvents();
        // Should the window refuse the size because of its minimum, the mode would belong to
        // another width; stopping here shows the real cause.
        ASSERT_EQ(ui.width(), step.width);
        EXPECT_EQ(ui._toolbar_mode, step.mode);
    }
    // The labels shown in each mode; tooltips stay.
    ui._apply_toolbar_mode("views");
    EXPECT_EQ(button(ui, "Players")->text(), "Players");
    EXPECT_EQ(button(ui, "Save")->text(), "");
    EXPECT_EQ(button(ui, "Save")->toolTip(), "Save the tournament");
    ui._apply_toolbar_mode("icons");
    EXPECT_EQ(button(ui, "Pairing")->text(), "");
}

TEST_F(MainWindow, TheLabelsNeverSetTheWindowsMinimumWidth) {
    Ui ui(city_open());
    int icon_only = 0;
    for (QPushButton* b : ui._toolbar_buttons)
        icon_only += b->minimumSizeHint().width();
    // Ten buttons of at most 42 pixels each. The sum would grow well past that if a label counted
    // towards a button's minimum.
    EXPECT_LE(icon_only, 10 * 42);
    ui._apply_toolbar_mode("full");
    const ToolbarWidths widths = ui._measure_toolbar();
    EXPECT_GT(widths.at("full"), widths.at("views"));
    EXPECT_GT(widths.at("views"), widths.at("icons"));
    // The window must be able to become narrower than the "views" width. Otherwise the switch to
    // icons, which happens at such widths, could never be reached by resizing.
    EXPECT_LT(ui.minimumSizeHint().width(), widths.at("views"));
}

TEST_F(MainWindow, ALanguageChangeRetranslatesAndMeasuresAfresh) {
    Ui ui(city_open());
    ui.showNormal();
    ui.resize(1000, 700);
    QCoreApplication::processEvents();
    // Widths far beyond the 1000 pixels of the window, so no labels fit and the mode falls to
    // "icons". They also serve as a mark: if 5000 is still there after the language change,
    // nothing was measured again.
    ui._toolbar_widths = ToolbarWidths{{"full", 5000}, {"views", 4000}, {"icons", 3000}};
    ui._update_toolbar_labels();
    ASSERT_EQ(ui._toolbar_mode, "icons");
    // Kept as an address to compare with. The view may be gone after the language change, so the
    // pointer must not be followed.
    View* before = ui.view();

    ui.combo->setCurrentIndex(ui.combo->findData("sr"));
    EXPECT_EQ(i18n::current(), "sr");
    EXPECT_NE(ui._toolbar_widths->at("full"), 5000);
    // The full labels are kept apart from the buttons, whose own text is empty in "icons" mode,
    // and are translated even while they are hidden.
    EXPECT_EQ(ui._toolbar_labels.value(button(ui, "New")), "Novi");
    EXPECT_EQ(ui._toolbar_labels.value(button(ui, "Pairing")), "Paruj kolo");
    EXPECT_TRUE(ui.windowTitle().contains(" kolo od 7) — city_open_2026.json — Quorvane"))
        << ui.windowTitle().toStdString();
    EXPECT_NE(ui.view(), before);  // rebuilt in the new language
    const Json stored = Json::parse(test::read_file(sandbox.settings_path()));
    EXPECT_EQ(stored["language"], "sr");

    // Choosing the language already shown changes nothing.
    before = ui.view();
    // Setting a combo box to the index it already has emits no signal, so the view stays the same
    // object.
    ui.combo->setCurrentIndex(ui.combo->findData("sr"));
    EXPECT_EQ(ui.view(), before);
}

TEST_F(MainWindow, ChoosingATheme) {
    Ui ui(city_open());
    // "light" comes twice on purpose: the second time it is already in force, and the view has to
    // be rebuilt all the same.
    for (const char* key : {"light", "light", "dark"}) {
        SCOPED_TRACE(key);
        View* before = ui.view();
        ui.theme_actions[key]->trigger();
        EXPECT_EQ(theme::current(), key);
        EXPECT_TRUE(ui.theme_actions[key]->isChecked());
        EXPECT_NE(ui.view(), before);  // also when the theme was already in force
        EXPECT_EQ(ui.theme_button->toolTip(),
                  QString("Colour theme: %1").arg(key == QString("dark") ? "Dark" : "Light"));
    }
    const QColor text = ui.palette().color(QPalette::WindowText);
    // Taken after the loop, so the icon is the one drawn for the dark theme, and its colour has to
    // match the text colour of the palette now in use.
    const QImage tinted = button(ui, "Crosstable")->icon().pixmap(64, 64).toImage();
    bool found = false;
    for (int y = 0; y < tinted.height() && !found; ++y)
        for (int x = 0; x < tinted.width() && !found; ++x)
            if (tinted.pixelColor(x, y).alpha() == 255) {
                EXPECT_EQ(tinted.pixelColor(x, y).rgb(), text.rgb());
                found = true;
            }
    // Without this an empty icon would pass, as no pixel would ever have been compared.
    EXPECT_TRUE(found);
}

TEST_F(MainWindow, NewThenTheWizardAdoptsTheNewTournament) {
    Ui ui(city_open());
    ui.new_tournament();
    // Searches the main window's children, where the selection screen must not be; it is looked
    // for among the top-level windows instead.
    auto* selection = ui.findChild<SelectionWindow*>();
    SelectionWindow* shown = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<SelectionWindow*>(window); s && s->isVisible())
            shown = s;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(selection, nullptr);  // a window of its own, over the main window

    // Closing it changes nothing.
    const Json before = ui.tournament()->get_info();
    View* view = ui.view();
    shown->close();
    EXPECT_EQ(ui.tournament()->get_info(), before);
    EXPECT_EQ(ui.view(), view);

    ui.new_tournament();
    // Finds the second screen; the one closed above is passed over because it is no longer
    // visible.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<SelectionWindow*>(window); s && s->isVisible())
            shown = s;
    // Emitting the signal stands in for picking a system and pressing the button, so the test
    // covers what the main window does with the choice.
    emit shown->system_selected(*system_by_key("round_robin"));
    TournamentSetupWindow* wizard = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<TournamentSetupWindow*>(window); w && w->isVisible())
            wizard = w;
    ASSERT_NE(wizard, nullptr);
    wizard->findChild<QLineEdit*>("name_edit")->setText("Winter Cup");
    // Three players give three rounds in a round robin: with an odd number one player sits out
    // each round, so it takes as many rounds as there are players. The title below shows it as
    // "round 0 of 3".
    for (const char* last : {"Ilić", "Kovač", "Horvat"}) {
        wizard->findChild<QLineEdit*>("first_name_edit")->setText("Ana");
        wizard->findChild<QLineEdit*>("last_name_edit")->setText(QString::fromUtf8(last));
        wizard->findChild<QPushButton*>("add_button")->click();
    }
    wizard->findChild<QPushButton*>("start_button")->click();
    EXPECT_EQ(ui.windowTitle(), "Winter Cup (round 0 of 3) — not saved — Quorvane");
    EXPECT_EQ(ui.tournament()->get_info()["lop"].size(), 3u);
    EXPECT_EQ(ui.tournament()->system_key(), "round_robin");
    EXPECT_EQ(ui.current_view(), "players");
    // The window showed a tournament with a file before. The new one must not take over that path,
    // or the next autosave would overwrite the old event.
    EXPECT_TRUE(text_or(member(ui.tournament()->get_info(), "path"), "").empty());
}

}  // namespace
}  // namespace quorvane
