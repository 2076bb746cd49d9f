/*
 * Builds the ranking screen and refills it from the tournament. setupGUI creates the widgets once
 * and ends with _fill, which computes the standings, lets append_row turn each row into a run of
 * cells and hands headers, cells and tool tips to the model in one reset. The cells lie in one
 * flat vector, row after row, so the headers and append_row must agree on the number and order of
 * columns. An accepted tie-break choice goes through the editor and then runs _fill again, since
 * the columns themselves may change.
 */
#include "app/views/standings_view.h"

#include "app/dialogs/export_dialog.h"
#include "app/i18n.h"
#include "pairing_engine/point_adjustments.h"
#include "pairing_engine/reports.h"
#include "app/views/report_table.h"
#include "app/theme/theme.h"
#include "app/dialogs/tiebreak_dialog.h"
#include "document/tournament.h"
#include "app/tournament_editor.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <optional>
#include <unordered_map>

namespace quorvane {

namespace {

// The base columns; the tie-breaks follow.
enum Column { RANK, NAME, TITLE, CLUB, RATING, PLAYED, WINS, DRAWS, LOSSES, BYES, POINTS };

// Grey levels for the text of withdrawn players, used alike for red, green and blue; the dark
// theme takes the lighter one.
constexpr int FADED_DARK = 150;
constexpr int FADED_LIGHT = 130;

QString text_of(const Json& row, const char* key) { return QString::fromStdString(text_or(row, key, "")); }

// A counter falls back to 0, whereas text_of falls back to an empty cell.
QString count_of(const Json& row, const char* key) { return QString::number(int_or(row, key, 0)); }

// A gain carries its sign; an unrated player (null) has no change.
QString rating_change_of(const Json& row) {
    const std::optional<double> change = to_number(member(row, "rating_change"));
    if (!change) return QString();
    // Only the plus is added here, so a change of exactly 0 stays without a sign.
    return (*change > 0.0 ? QStringLiteral("+") : QString()) + number_text(*change);
}

// The words of a result the arbiter assigned, by the letter of the report.
QString assigned_result(const std::string& type) {
    if (type == "W") return i18n::tr("win");
    if (type == "D") return i18n::tr("draw");
    if (type == "L") return i18n::tr("loss");
    if (type == "F") return i18n::tr("full-point bye");
    if (type == "H") return i18n::tr("half-point bye");
    if (type == "Z") return i18n::tr("zero-point bye");
    if (type == "+") return i18n::tr("forfeit win");
    if (type == "-") return i18n::tr("forfeit loss");
    // A letter not listed above is shown as it is rather than dropped.
    return QString::fromStdString(type);
}

QString signed_points(double points) { return (points > 0.0 ? QStringLiteral("+") : QString()) + number_text(points); }

// One line per adjustment of a player: where it applies, what it is and what it adds.
QString adjustment_line(const PointAdjustment& adjustment, const Json& scoring) {
    // An adjustment without a round counts for the whole event, so the optional is read only when
    // it is set.
    const QString where = adjustment.round ? i18n::fill(i18n::tr("Round %s"), {QString::number(*adjustment.round)})
                                           : i18n::tr("Whole event");
    const QString value = signed_points(adjustment_value(adjustment, scoring));
    QString what;
    // An assigned result is named by its letter; otherwise the sign of the points decides the
    // word, and 0 reads as a bonus. The number shown comes from adjustment_value, which also takes
    // the scoring into account.
    if (adjustment.is_assigned_result())
        what = i18n::fill(i18n::tr("result assigned: %s, %s"), {assigned_result(adjustment.type), value});
    else
        what = i18n::fill(adjustment.points < 0.0 ? i18n::tr("penalty %s") : i18n::tr("bonus %s"), {value});
    return where + QStringLiteral(": ") + what;
}

// The tool tip of the points of each player the tournament's point adjustments name.
std::unordered_map<int, QString> adjustment_tips(const Json& info) {
    const Json& scoring = member(info, SCORING_KEY.c_str());
    std::unordered_map<int, QString> tips;
    for (const PointAdjustment& adjustment : point_adjustments(info)) {
        const QString line = adjustment_line(adjustment, scoring);
        for (int id : adjustment.players) {
            // The first mention of a player creates an empty tip, and that emptiness is what puts
            // the heading in just once. A player named by two adjustments gets the heading and two
            // lines below it.
            QString& tip = tips[id];
            if (tip.isEmpty()) tip = i18n::tr("Points adjusted by the arbiter:");
            tip += QLatin1Char('\n') + line;
        }
    }
    return tips;
}

// The cells of one standings row, in column order.
void append_row(std::vector<ReportCell>& cells, const Json& row, const std::vector<std::string>& keys,
                bool rated, const QColor& faded) {
    const bool withdrawn = flag_or(row, "withdrawn", false);
    const long long rating = int_or(row, "rating", 0);
    QString name = text_of(row, "name");
    if (withdrawn) name += i18n::fill(QStringLiteral(" (%s)"), {i18n::tr("withdrawn")});

    // The vector already holds the rows before this one, so columns are reached by an offset from
    // here. With 11 base columns and 2 tie-breaks a row has 13 cells; the third row starts at 26
    // and its CLUB cell is 26 + 3 = 29.
    const std::size_t first = cells.size();
    cells.emplace_back(count_of(row, "rank"));
    cells.emplace_back(name);
    cells.emplace_back(text_of(row, "title"));
    cells.emplace_back(text_of(row, "club"));
    // A rating of 0 stands for no rating and leaves the cell blank.
    cells.emplace_back(rating == 0 ? QString() : QString::number(rating));
    // The counters must come in the order PLAYED to BYES of Column, because cells get their column
    // from their position alone.
    for (const char* counter : {"played", "wins", "draws", "losses", "byes"}) cells.emplace_back(count_of(row, counter));
    // A mark beside points that include the arbiter's adjustments; the tool tip says which.
    const bool adjusted = to_number(member(row, "adjustment")).has_value();
    cells.emplace_back(number_text(number_or(row, "score", 0.0)) + (adjusted ? QStringLiteral("*") : QString()));
    // Must follow the points cell directly: once the tie-breaks are appended, the last cell is
    // another one.
    cells.back().font = CellFont::Bold;
    const Json& values = member(row, "tiebreaks");
    // Values are looked up by key in the order of `keys`, the same list that gives the headers, so
    // a value cannot land under another tie-break's heading.
    for (const std::string& key : keys) cells.emplace_back(number_text(number_or(values, key.c_str(), 0.0)));
    // A player without a change still adds an empty cell; leaving it out would shift the rows
    // after this one by a column.
    if (rated) cells.emplace_back(rating_change_of(row));

    for (Column left : {NAME, TITLE, CLUB}) cells[first + left].alignment = Qt::AlignLeft;
    // This row is the last one appended, so running to the end of the vector touches no other
    // player.
    if (withdrawn)
        for (std::size_t i = first; i < cells.size(); ++i) cells[i].foreground = faded;
}

}  // namespace

// Both members are references: the editor and its tournament must outlive the view.
Standings::Standings(TournamentEditor& editor) : editor(editor), tournament(editor.tournament()) {}

// The order must match Column; the tie-break codes and the rating change are added behind these by
// _fill.
QStringList Standings::base_headers() {
    return {i18n::tr("#"),      i18n::tr("Name"), i18n::tr("Title"), i18n::tr("Club"),
            i18n::tr("Rating"), i18n::tr("Played"), i18n::tr("W"),   i18n::tr("D"),
            i18n::tr("L"),      i18n::tr("Byes"), i18n::tr("Pts")};
}

void Standings::setupGUI(QWidget* parent, QBoxLayout* layout) {
    QFrame* panel = report_panel(parent);
    auto* column = new QVBoxLayout(panel);

    auto* header = new QHBoxLayout;
    title = report_title(panel);
    header->addWidget(title);
    header->addStretch();
    auto* tiebreaks_button = new QPushButton(i18n::tr("Tie-breaks…"), panel);
    tiebreaks_button->setObjectName("tiebreaks_button");
    auto* export_button = new QPushButton(i18n::tr("Export…"), panel);
    export_button->setObjectName("export_button");
    header->addWidget(tiebreaks_button);
    header->addWidget(export_button);
    column->addLayout(header);

    table = new QTableView(panel);
    table->setObjectName("table");
    configure_report_table(*table);
    model = new ReportTableModel(table);
    table->setModel(model);
    column->addWidget(table);
    layout->addWidget(panel);

    // The panel is the context of both connections, so they end with it. The lambdas hold a bare
    // pointer to the view, which must therefore live as long as the buttons can be clicked.
    QObject::connect(tiebreaks_button, &QPushButton::clicked, panel, [this] { _configure_tiebreaks(); });
    QObject::connect(export_button, &QPushButton::clicked, panel, [this] { _export(); });
    // Comes last because it writes to the title, the table and the model created above.
    _fill();
}

void Standings::_fill() {
    // Read at every fill, so the grey follows the theme in use at that moment.
    const int level = theme::is_dark() ? FADED_DARK : FADED_LIGHT;
    const QColor faded(level, level, level);
    const std::vector<std::string> keys = tiebreaks_in_force(tournament);
    // Without a planned number of rounds the title shows a question mark: 5 rounds played give "5
    // of 9" with a plan of 9 and "5 of ?" with none.
    const long long planned = int_or(member(tournament.get_info(), "rounds"), 0);
    title->setText(i18n::fill(i18n::tr("Standings — after round %s of %s"),
                              {QString::number(tournament.played_rounds()),
                               planned > 0 ? QString::number(planned) : QStringLiteral("?")}));

    const Json rows = compute_standings(tournament.get_info(), keys);
    QStringList headers = base_headers();
    for (const std::string& key : keys) headers << QString::fromUtf8(find_tiebreak(key)->code);
    // The engine gives the change only in an event with ratings.
    const bool rated = !rows.empty() && has_member(rows[0], "rating_change");
    // One flag, taken from the first row, decides both this header and the extra cell in every
    // row, which keeps their numbers equal. An empty table gets no such column.
    if (rated) headers << i18n::tr("Rtg+/-");
    std::vector<ReportCell> cells;
    cells.reserve(rows.size() * static_cast<std::size_t>(headers.size()));
    std::vector<int> ids;
    ids.reserve(rows.size());
    for (const Json& row : rows) {
        append_row(cells, row, keys, rated, faded);
        // Runs parallel to the table rows: ids[r] is the player shown in row r, which is how a
        // tool tip finds its player.
        ids.push_back(static_cast<int>(int_or(row, "id", 0)));
    }
    std::unordered_map<int, QString> tips = adjustment_tips(tournament.get_info());
    ToolTips points_tips;
    // Without adjustments the function stays empty. Otherwise it takes over the ids and tips, as
    // it is called after these locals are gone.
    if (!tips.empty())
        points_tips = [ids = std::move(ids), tips = std::move(tips)](int row, int column) {
            if (column != POINTS || row < 0 || static_cast<std::size_t>(row) >= ids.size()) return QString();
            const auto found = tips.find(ids[static_cast<std::size_t>(row)]);
            return found == tips.end() ? QString() : found->second;
        };
    // The reset comes before the sizing, so that the columns are measured with the new contents in
    // the model.
    model->reset(headers, std::move(cells), std::move(points_tips));
    size_report_columns(*table, *model, NAME);
}

void Standings::_configure_tiebreaks() {
    TiebreakDialog dialog(table->window(), tiebreaks_in_force(tournament));
    // Cancelling leaves the tournament and the table untouched.
    if (dialog.exec() != QDialog::Accepted) return;
    const std::vector<std::string> chosen = dialog.selection();
    Json keys = Json::array();
    for (const std::string& key : chosen) keys.push_back(key);
    // The change goes through the editor, not straight to `tournament`, so that it is saved and
    // can be undone. The lambda borrows the local `keys`, so it has to run before this method
    // returns.
    editor.apply([&keys](Tournament& changed) { changed.set_tiebreaks(keys); });
    _fill();
}

void Standings::_export() { export_dialog(table->window(), tournament, "standings"); }

}  // namespace quorvane
