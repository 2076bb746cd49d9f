// What the arbiter decides beside the games: pairings he prohibits, added and removed in
// the players view as undo steps, and points he adjusts, marked in the standings.
#include "app/i18n.h"
#include "app/main_window.h"
#include "modal_answers.h"
#include "app/views/players_view.h"
#include "qstring_printer.h"
#include "app/views/report_table.h"
#include "app/views/standings_view.h"
#include "view_fixture.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QUndoStack>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace quorvane {
namespace {

// Column positions in the players table and in the standings model. They must be changed here if a
// view gains or moves a column in front of them.
constexpr int ID_COLUMN = 0;
constexpr int STANDINGS_POINTS = 10;

// Four players, round 1 recorded, nine rounds planned.
Json swiss_event(const std::string& system = "swiss_dutch") {
    // The raw string is interrupted to insert the system's key. After round 1 Ana has 1 point, Bo
    // and Dan have 0.5 each and Cleo has 0, which the standings test builds on.
    return Json::parse(R"({
        "name": "Open", "location": "", "date": "05.03.2026", "rounds": 9, "path": null,
        "pairing_system": {"key": ")" + system + R"(", "name": "Swiss"},
        "first_table_color": "white", "bye_points": 1.0, "tiebreaks": null,
        "acceleration": {"mode": "none", "rounds": 2},
        "lop": [
            {"id": 1, "name": "Adler Ana", "title": "", "club": "", "rating": "2100"},
            {"id": 2, "name": "Brandt Bo", "title": "", "club": "", "rating": "2000"},
            {"id": 3, "name": "Adler Cleo", "title": "", "club": "", "rating": "1900"},
            {"id": 4, "name": "Dahl Dan", "title": "", "club": "", "rating": "1800"}
        ],
        "rounds_played": [{"round": 1, "pairings": [
            {"white_id": 1, "black_id": 3, "result": "1-0"},
            {"white_id": 4, "black_id": 2, "result": "0.5-0.5"}]}]
    })");
}

class Prohibitions : public test::ViewFixture {
protected:
    void open_players(const Json& data) {
        // The old view goes before the tournament is replaced, and the new one is built on the
        // editor as it stands afterwards. The order matters where a test opens two events in a
        // row.
        view.reset();
        open_tournament(data);
        view = std::make_unique<Player>(*app->editor());
        view->setupGUI(host.get(), host_layout);
    }

    QTableWidget* table() { return child<QTableWidget>("table"); }
    QListWidget* list() { return child<QListWidget>("prohibited_pairings_list"); }

    void select_players(const std::vector<int>& ids) {
        // Starts from an empty selection and then adds row by row. The Select flag extends the
        // selection, where selecting a row the usual way could replace it. Players are matched by
        // the id in the first column, so the table's sort order does not matter.
        table()->clearSelection();
        for (int row = 0; row < table()->rowCount(); ++row)
            if (std::find(ids.begin(), ids.end(), table()->item(row, ID_COLUMN)->text().toInt()) != ids.end())
                table()->selectionModel()->select(table()->model()->index(row, ID_COLUMN),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Presses Prohibit pairing… and answers the dialog with the rounds, or cancels it.
    void prohibit(std::optional<std::pair<int, int>> rounds) {
        // Set by the callback, so that the check at the end fails if the button opened no dialog
        // at all.
        bool asked = false;
        auto answer = test::ModalWatch::on<QDialog>([&asked, rounds](QDialog* dialog) {
            asked = true;
            if (!rounds) {
                dialog->reject();
                return;
            }
            // The last round is set before the first, because lowering the last round can pull the
            // first one down with it. Set in this order, the first round keeps the value given
            // here.
            dialog->findChild<QSpinBox*>("last_round_spin")->setValue(rounds->second);
            dialog->findChild<QSpinBox*>("first_round_spin")->setValue(rounds->first);
            dialog->accept();
        });
        // The click returns after the modal dialog has closed, so the answer has to be armed
        // before it.
        QTest::mouseClick(child<QPushButton>("prohibit_button"), Qt::LeftButton);
        EXPECT_TRUE(asked);
    }

    QStringList listed() {
        QStringList texts;
        for (int row = 0; row < list()->count(); ++row) texts << list()->item(row)->text();
        return texts;
    }

    QUndoStack* undo() { return app->editor()->undo_stack(); }

    std::unique_ptr<Player> view;
};

TEST_F(Prohibitions, AddedForTheSelectedPlayersAndRemovedEachAsOneUndoStep) {
    open_players(swiss_event());
    EXPECT_EQ(list()->count(), 0);
    // Nothing is listed yet, so there is nothing the remove button could act on.
    EXPECT_FALSE(child<QPushButton>("remove_prohibition_button")->isEnabled());

    select_players({1, 3});
    prohibit(std::make_pair(2, 4));
    // The prohibition is stored with player ids and an inclusive range of rounds, while the list
    // in the view shows names.
    const Json added = Json::parse(R"([{"first_round": 2, "last_round": 4, "players": [1, 3]}])");
    EXPECT_EQ(info()["prohibited_pairings"], added);
    EXPECT_EQ(listed(), QStringList{"Rounds 2–4: Adler Ana, Adler Cleo"});
    // The stack's index is the number of steps done, so the step done last is at index - 1.
    EXPECT_EQ(undo()->text(undo()->index() - 1), i18n::tr("Prohibit pairing"));
    expect_saved();

    select_players({2, 3, 4});
    prohibit(std::make_pair(9, 9));
    // A range of one round is worded "Round 9" and not "Rounds 9–9", and a group of three players
    // is one entry, not one for each pair.
    EXPECT_EQ(listed(), (QStringList{"Rounds 2–4: Adler Ana, Adler Cleo", "Round 9: Brandt Bo, Adler Cleo, Dahl Dan"}));

    list()->setCurrentRow(0);
    QTest::mouseClick(child<QPushButton>("remove_prohibition_button"), Qt::LeftButton);
    // Row 0 was the prohibition of Ana and Cleo, so the one for round 9 must be what remains.
    EXPECT_EQ(info()["prohibited_pairings"],
              Json::parse(R"([{"first_round": 9, "last_round": 9, "players": [2, 3, 4]}])"));
    EXPECT_EQ(undo()->text(undo()->index() - 1), i18n::tr("Remove prohibition"));
    expect_saved();

    // Three steps are done by now: two added and one removed.
    const int steps = undo()->index();
    undo()->undo();
    // The first undo brings back the removed prohibition, the second takes away the one for round
    // 9, and the third the one for rounds 2 to 4.
    EXPECT_EQ(info()["prohibited_pairings"].size(), 2u);
    undo()->undo();
    EXPECT_EQ(info()["prohibited_pairings"], added);
    undo()->undo();
    // After the last undo the key itself is gone. An empty list left behind would make the saved
    // file differ from the one opened.
    EXPECT_FALSE(info().contains("prohibited_pairings")) << "the file is as it was";
    expect_saved();
    undo()->redo();
    EXPECT_EQ(info()["prohibited_pairings"], added);
    // Three undos and one redo from step 3 leave the index at 1, which is steps - 2.
    EXPECT_EQ(undo()->index(), steps - 2);
}

TEST_F(Prohibitions, NothingIsProhibitedWithoutTwoPlayersOrWhenTheArbiterCancels) {
    open_players(swiss_event());
    select_players({2});
    // Armed before the click, because the message box is modal and would otherwise wait for an
    // answer.
    auto seen = test::answer_next_message_box();
    QTest::mouseClick(child<QPushButton>("prohibit_button"), Qt::LeftButton);
    EXPECT_TRUE(seen->shown);
    EXPECT_EQ(seen->text, i18n::tr("Select two or more players who are not to be paired with each other."));

    select_players({2, 4});
    prohibit(std::nullopt);
    EXPECT_FALSE(info().contains("prohibited_pairings"));
    // Neither the refusal nor the cancelled dialog may leave an undo step, not even one that
    // changes nothing.
    EXPECT_EQ(undo()->count(), 0);
}

TEST_F(Prohibitions, TheDialogOffersTheRoundsFromTheNextToTheLast) {
    open_players(swiss_event());
    select_players({1, 2});
    // Filled inside the callback, because the spin boxes belong to a dialog that has closed by the
    // time the values are compared.
    std::pair<int, int> offered, limits;
    auto answer = test::ModalWatch::on<QDialog>([&](QDialog* dialog) {
        auto* first = dialog->findChild<QSpinBox*>("first_round_spin");
        auto* last = dialog->findChild<QSpinBox*>("last_round_spin");
        offered = {first->value(), last->value()};
        limits = {first->minimum(), last->maximum()};
        // The first round goes above the later value of the last one on purpose: 7 is entered,
        // then the last round drops to 5 and takes the first with it, so 5 to 5 is stored.
        first->setValue(7);
        last->setValue(5);  // the range stays a range: the first round follows
        dialog->accept();
    });
    QTest::mouseClick(child<QPushButton>("prohibit_button"), Qt::LeftButton);
    // Round 1 is recorded and nine are planned, so the dialog proposes 2 to 9.
    EXPECT_EQ(offered, std::make_pair(2, 9));
    // The proposal is not the limit: the first round can be set back to 1, though that round has
    // been played.
    EXPECT_EQ(limits, std::make_pair(1, 9));
    EXPECT_EQ(info()["prohibited_pairings"][0]["first_round"], 5);
    EXPECT_EQ(info()["prohibited_pairings"][0]["last_round"], 5);
}

TEST_F(Prohibitions, ARoundRobinSaysItIgnoresThem) {
    for (const std::string system : {"swiss_monrad", "round_robin"}) {
        SCOPED_TRACE(system);
        open_players(swiss_event(system));
        const auto* note = host->findChild<QLabel*>("prohibited_pairings_note");
        // The note must be there for the round robin and absent for the Swiss system, so both
        // directions are checked in one comparison.
        EXPECT_EQ(note != nullptr, system == "round_robin");
        if (note) {
            EXPECT_EQ(note->text(), i18n::tr("This system pairs by its own schedule and ignores prohibited pairings."));
        }
    }
}

TEST_F(Prohibitions, AdjustedPointsAreMarkedInTheStandingsAndExplainedOnHover) {
    Json data = swiss_event();
    // A null round applies the adjustment to the whole event, a number ties it to that round. Ana
    // is in both entries, Dan in the second alone, and Bo in none.
    data["point_adjustments"] = Json::parse(R"([
        {"type": "", "points": -1.0, "round": null, "players": [1]},
        {"type": "H", "points": 0.5, "round": 2, "players": [1, 4]}])");
    open_tournament(data);
    Standings standings(*app->editor());
    standings.setupGUI(host.get(), host_layout);
    // The cast is unchecked and relies on the standings table using a ReportTableModel.
    const auto* model = static_cast<const ReportTableModel*>(child<QTableView>("table")->model());
    QString ana_points, ana_tip, bo_points, bo_tip;
    // Rows are found by name, because their order depends on the points that are being tested.
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex points = model->index(row, STANDINGS_POINTS);
        const QString name = model->index(row, 1).data().toString();
        if (name == "Adler Ana") {
            ana_points = points.data().toString();
            ana_tip = points.data(Qt::ToolTipRole).toString();
        } else if (name == "Brandt Bo") {
            bo_points = points.data().toString();
            bo_tip = points.data(Qt::ToolTipRole).toString();
        }
    }
    // Ana's win gives 1, the penalty takes 1 and the assigned half-point bye adds 0.5, so 0.5 is
    // shown, with the star.
    EXPECT_EQ(ana_points, "0.5*");
    EXPECT_EQ(ana_tip, "Points adjusted by the arbiter:\nWhole event: penalty -1\nRound 2: result assigned: half-point bye, +0.5");
    // Bo has the same 0.5 from a draw but no star and no hover text, so the mark follows the
    // adjustment and not the score.
    EXPECT_EQ(bo_points, "0.5");
    EXPECT_EQ(bo_tip, QString());
}

}  // namespace
}  // namespace quorvane
