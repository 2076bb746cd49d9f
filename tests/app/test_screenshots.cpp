// Pictures of the screens as an arbiter sees them: the selection screen, the
// wizard with five players, the main window on the players, pairing (also as
// restored in a new window, and with the banner of a failed write, and with
// players absent at their request), rounds, standings and cross-table views, the
// settings, tie-break and export dialogs, in both themes and in Serbian and
// English; and the printed pages of a forty-player event: pairing sheet,
// alphabetical list, standings and cross-table. They go to the
// directory in QUORVANE_SCREENSHOTS (scripts/screenshots.sh), else to a scratch
// directory that is removed again.
#include "app/views/crosstable_view.h"
#include "app/export.h"
#include "formats/export_documents.h"
#include "app/i18n.h"
#include "app/main_window.h"
#include "modal_answers.h"
#include "pairing_engine/engine.h"
#include "app/dialogs/settings_dialog.h"
#include "app/recent_files.h"
#include "app/selection_window.h"
#include "app/views/pairing_view.h"
#include "app/widgets/round_widgets.h"
#include "settings_sandbox.h"
#include "app/views/standings_view.h"
#include "tools/tournament_generator.h"
#include "support/helpers.h"
#include "app/theme/theme.h"
#include "app/dialogs/tiebreak_dialog.h"
#include "app/dialogs/withdrawal_dialog.h"
#include "app/tournament_setup_window.h"
#include "wait_until.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace quorvane {
namespace {

const Words ENGLISH("en");

constexpr QSize SCREEN(1280, 800);

class Screenshots : public ::testing::Test {
protected:
    QString directory() {
        if (const char* chosen = std::getenv("QUORVANE_SCREENSHOTS"); chosen && *chosen) {
            QDir().mkpath(chosen);
            return chosen;
        }
        return QString::fromStdString(scratch.path());
    }

    // Shows the window at a desktop size, lets it lay out, and saves its picture.
    void grab(QWidget& window, const QString& name, QSize size = SCREEN) {
        window.showNormal();
        window.resize(size);
        // As the event loop would: widgets replaced meanwhile are gone, layouts are done.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A label mode chosen on resizing asks for one more layout pass.
        for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
        const QString path = directory() + "/" + name + ".png";
        ASSERT_TRUE(window.grab().save(path)) << path.toStdString();
        EXPECT_EQ(QImage(path).size(), window.size());
    }

    test::SettingsSandbox sandbox;
    test::ScratchDir scratch;
};

void add_player(TournamentSetupWindow& wizard, const char* first, const char* last,
                const char* title, const char* rating) {
    wizard.findChild<QLineEdit*>("first_name_edit")->setText(QString::fromUtf8(first));
    wizard.findChild<QLineEdit*>("last_name_edit")->setText(QString::fromUtf8(last));
    wizard.findChild<QLineEdit*>("title_edit")->setText(title);
    wizard.findChild<QLineEdit*>("club_edit")->setText("ŠK Novi Sad");
    wizard.findChild<QLineEdit*>("rating_edit")->setText(rating);
    wizard.findChild<QPushButton*>("add_button")->click();
}

// Sixteen named players after five of seven rounds, with forfeits, half-point
// byes and a withdrawal, the way a weekend open looks on its Saturday evening.
Tournament weekend_open() {
    const char* const names[] = {
        "Kovačević Marko", "Ilić Ana",          "Stojanović Nikola", "Đurić Jelena",  "Šćepanović Žarko",
        "Petrović Milan",  "Nikolić Dragana",   "Jovanović Stefan",  "Marković Ivana", "Popović Luka",
        "Lukić Tamara",    "Babić Vuk",         "Todorović Mina",    "Savić Ognjen",  "Ristić Milica",
        "Pavlović Dušan"};
    const char* const titles[] = {"IM", "WGM", "FM", "WFM", "", "CM"};
    GeneratorOptions options;
    options.players = 16;
    options.rounds = 7;
    options.unpaired_rounds = 2;
    options.seed = 11;
    options.forfeits = 17;
    options.half_byes = 25;
    options.withdrawals = 10;
    Tournament tournament;
    Json& info = tournament.get_info();
    info = generate_tournament(options);
    info["name"] = "Memorijal Đorđa Petrovića";
    info["location"] = "Novi Sad";
    int index = 0;
    for (Json& player : info["lop"]) {
        player["name"] = names[index];
        player["title"] = index < 6 ? titles[index] : "";
        player["club"] = index % 3 == 0 ? "ŠK Novi Sad" : index % 3 == 1 ? "ŠK Vojvodina" : "ŠK Proleter";
        ++index;
    }
    info["lop"][15]["withdrawn"] = true;
    return tournament;
}

// The printed pages of a report on A4 with 15 mm margins, as the printer gets them.
void print_to_images(const QString& html, const QString& title, const QString& path_prefix) {
    constexpr int DPI = 150;
    QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
    layout.setOrientation(fitting_orientation(needed_width(html), layout));
    const QRect paper = layout.fullRectPixels(DPI);
    const QRectF body = layout.paintRectPixels(DPI);
    const double scale = static_cast<double>(DPI) / LAYOUT_DPI;
    const QSizeF page(body.width() / scale, body.height() / scale);
    const PrintedPages pages(split_wide_tables(html, page.width()), title, page);
    for (int number = 1; number <= pages.count(); ++number) {
        // At the image's own resolution, as on a printer's.
        QImage image(paper.size(), QImage::Format_RGB32);
        image.setDotsPerMeterX(static_cast<int>(DPI / 0.0254 + 0.5));
        image.setDotsPerMeterY(static_cast<int>(DPI / 0.0254 + 0.5));
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(body.topLeft());
        painter.scale(scale, scale);
        pages.paint(painter, number);
        painter.end();
        const QString path = QString("%1-%2.png").arg(path_prefix).arg(number);
        ASSERT_TRUE(image.save(path)) << path.toStdString();
    }
}

TEST_F(Screenshots, PrintedPagesOfAFortyPlayerEvent) {
    GeneratorOptions options;
    options.players = 40;
    options.rounds = 9;
    options.unpaired_rounds = 1;
    options.seed = 7;
    Tournament event;
    event.get_info() = generate_tournament(options);
    event.get_info()["name"] = "Memorijal Đorđa Petrovića";
    event.get_info()["lop"][4]["requested_byes"] = Json::array({{{"round", 9}, {"type", "half"}}});
    const Json round = *generate_next_round(event.get_info());
    for (const char* language : {"en", "sr"}) {
        i18n::install(language);
        const QString prefix = directory() + "/print-" + language;
        const QString title = QString::fromStdString(text_or(event.get_info(), "name", ""));
        const Words words = i18n::report_words();
        print_to_images(QString::fromStdString(pairing_sheet_html(event, round, 9, words)), title, prefix + "-sheet");
        print_to_images(QString::fromStdString(alphabetical_list_html(event, round, 9, words)), title,
                        prefix + "-alphabetical");
        print_to_images(QString::fromStdString(build_html(event, words, {"standings"})), title, prefix + "-standings");
        print_to_images(QString::fromStdString(build_html(event, words, {"crosstable"})), title, prefix + "-crosstable");
    }
    // A round robin of forty rounds: the cross-table continues in column groups.
    options.players = 41;
    options.rounds = 41;
    options.system = "round_robin";
    options.unpaired_rounds = 0;
    Tournament robin;
    robin.get_info() = generate_tournament(options);
    i18n::install("en");
    print_to_images(QString::fromStdString(build_html(robin, ENGLISH, {"crosstable"})), "Round robin",
                    directory() + "/print-en-robin-crosstable");
}

TEST_F(Screenshots, EveryScreenInBothThemesAndTwoLanguages) {
    // The selection screen lists a tournament opened before and one since moved away.
    recent::remember(QString::fromStdString(scratch.file("moved-away.json")));
    recent::remember(QString::fromStdString(test::data_file("city_open_2026.json")));
    for (const char* language : {"sr", "en"})
        for (const char* colours : {"dark", "light"}) {
            SCOPED_TRACE(std::string(language) + " " + colours);
            i18n::install(language);
            theme::apply(colours);
            const QString suffix = QString("-%1-%2").arg(language, colours);

            SelectionWindow selection;
            grab(selection, "selection" + suffix);

            TournamentSetupWindow wizard(*system_by_key("swiss_dutch"));
            wizard.findChild<QLineEdit*>("name_edit")->setText("Memorijal Đorđa Petrovića");
            wizard.findChild<QLineEdit*>("location_edit")->setText("Novi Sad");
            add_player(wizard, "Ana", "Ilić", "WGM", "2310");
            add_player(wizard, "Marko", "Kovačević", "IM", "2405");
            add_player(wizard, "Žarko", "Šćepanović", "", "1980");
            add_player(wizard, "Jelena", "Đurić", "WFM", "2105");
            add_player(wizard, "Nikola", "Stojanović-Petrović", "FM", "2250");
            grab(wizard, "wizard" + suffix);
            // A player of the list loaded into the form for a correction.
            auto* entered = wizard.findChild<QTableWidget*>("table");
            entered->setCurrentCell(1, 1);
            emit entered->cellDoubleClicked(1, 1);
            grab(wizard, "wizard-editing" + suffix);

            Tournament tournament;
            ASSERT_EQ(tournament.load(test::data_file("city_open_2026.json")), std::nullopt);
            tournament.get_info()["path"] = nullptr;  // never written back
            Ui main_window(tournament);
            grab(main_window, "main-wide" + suffix, QSize(1600, 900));
            grab(main_window, "main" + suffix);
            // The short list Print opens, on the report of the view shown.
            auto chooser = test::ModalWatch::on<QDialog>([this, suffix](QDialog* dialog) {
                const QString path = directory() + "/print-choice" + suffix + ".png";
                EXPECT_TRUE(dialog->grab().save(path)) << path.toStdString();
                dialog->reject();
            });
            main_window.printing();
            grab(main_window, "main-narrow" + suffix, QSize(900, 640));

            // Round 6 of a five-round event raised to seven, two results already entered.
            Tournament spring_cup;
            ASSERT_EQ(spring_cup.load(test::data_file("spring_cup_2026.json")), std::nullopt);
            spring_cup.get_info()["path"] = nullptr;
            spring_cup.get_info()["rounds"] = 7;
            Ui running(spring_cup);
            auto* pairing = dynamic_cast<Pairing*>(running.show_view("pairing"));
            ASSERT_TRUE(test::wait_until([pairing] { return !pairing->is_pairing(); }));
            auto* boards = running.findChild<QTableWidget*>("table");
            for (const auto& [row, result] : {std::pair{0, "1-0"}, std::pair{1, "0.5-0.5"}})
                ChoiceColumn::choose(boards->item(row, Pairing::RESULT), result);
            boards->selectRow(2);
            grab(running, "pairing" + suffix);
            for (const auto& [row, result] : {std::pair{2, "0-0"}, std::pair{3, "1-0 unrated"}})
                ChoiceColumn::choose(boards->item(row, Pairing::RESULT), result);
            grab(running, "pairing-unusual-results" + suffix);
            for (const auto& [row, result] : {std::pair{2, ""}, std::pair{3, ""}})
                ChoiceColumn::choose(boards->item(row, Pairing::RESULT), result);
            grab(running, "pairing-narrow" + suffix, QSize(900, 640));
            // Two players asked to miss the round: they stand below the boards.
            Tournament absences;
            ASSERT_EQ(absences.load(test::data_file("spring_cup_2026.json")), std::nullopt);
            absences.get_info()["path"] = nullptr;
            absences.get_info()["rounds"] = 7;
            const int next = absences.played_rounds() + 1;
            for (int index : {2, 5})
                absences.get_info()["lop"][index]["requested_byes"] =
                    Json::array({{{"round", next}, {"type", index == 2 ? "half" : "zero"}}});
            Ui absent(absences);
            auto* absent_view = dynamic_cast<Pairing*>(absent.show_view("pairing"));
            ASSERT_TRUE(test::wait_until([absent_view] { return !absent_view->is_pairing(); }));
            grab(absent, "pairing-absent" + suffix);
            // The same boards and results in a window opened afresh on the document.
            Ui restored(*running.tournament());
            auto* kept = dynamic_cast<Pairing*>(restored.show_view("pairing"));
            EXPECT_FALSE(kept->is_pairing()) << "a kept round needs no engine";
            grab(restored, "pairing-restored" + suffix);
            // A write that fails: the file's directory is gone.
            restored.tournament()->set_path(scratch.file("gone/spring.json"));
            restored.editor()->apply([](Tournament& changed) { changed.set_rounds(8); });
            grab(restored, "save-failed" + suffix);
            running.show_view("rounds");
            grab(running, "rounds" + suffix);
            grab(running, "rounds-narrow" + suffix, QSize(900, 640));

            SettingsDialog settings(&main_window, *main_window.tournament());
            grab(settings, "settings" + suffix, settings.size());
            // Withdrawing a player from a later round of a running event.
            WithdrawalDialog withdrawal(&running, *running.tournament(), 3);
            withdrawal.round->setValue(withdrawal.round->value() + 1);
            grab(withdrawal, "withdrawal" + suffix, withdrawal.sizeHint());

            Ui event(weekend_open());
            event.show_view("standings");
            grab(event, "standings" + suffix);
            TiebreakDialog tiebreaks(&event, event.tournament()->default_tiebreaks());
            grab(tiebreaks, "tiebreaks" + suffix, tiebreaks.size());
            auto export_answer = test::ModalWatch::on<QFileDialog>([this, suffix](QFileDialog* dialog) {
                grab(*dialog, "export" + suffix, QSize(900, 560));
                dialog->reject();
            });
            // The dialog opens in the working directory: an empty one in the picture.
            const QString working = QDir::currentPath();
            QDir::setCurrent(QString::fromStdString(scratch.path()));
            static_cast<Standings*>(event.view())->_export();
            QDir::setCurrent(working);
            event.show_view("crosstable");
            grab(event, "crosstable" + suffix);
            event.findChild<QTabWidget*>("tabs")->setCurrentIndex(1);
            grab(event, "colours" + suffix);
        }
    i18n::install("en");
}

}  // namespace
}  // namespace quorvane
