/*
 * Builds a report on two tabs: a cross-table of the tournament by round, and an account of each
 * player's colours. setupGUI comes first, since it creates the labels, tables and models that the
 * fillers write to, and it ends by calling _fill. _fill picks the palette for the theme, stores
 * the computed cross-table in data and runs both fillers. Each filler flattens its report into one
 * list of cells, row after row and as wide as its headers, and hands that to its model. The
 * cross-table's tool tips read data again later, so data and the model have to be renewed
 * together.
 */
#include "app/views/crosstable_view.h"


#include "app/dialogs/export_dialog.h"
#include "app/i18n.h"
#include "pairing_engine/reports.h"
#include "app/views/report_table.h"
#include "app/theme/theme.h"
#include "document/tournament.h"
#include "app/tournament_editor.h"
#include "app/widgets/frozen_columns_view.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <cstdlib>

namespace quorvane {

// The values are positional and follow the member order of CrosstableColours, so moving a member
// there means moving its colour here and in the light table. The four background tints carry an
// alpha as fourth number and blend with what lies beneath; the text colours are opaque.
const CrosstableColours DARK_COLOURS = {
    {255, 255, 255, 26}, {0, 0, 0, 60},     {90, 140, 200, 45}, {200, 90, 90, 45}, {120, 200, 130},
    {200, 190, 120},     {210, 120, 120},   {140, 140, 140},    {150, 150, 150},
};

// The tint for White has alpha 0 here, so in the light theme a game with White looks untinted and
// the game with Black stands out by its faint grey.
const CrosstableColours LIGHT_COLOURS = {
    {255, 255, 255, 0}, {0, 0, 0, 30},  {60, 110, 190, 40}, {200, 60, 60, 38}, {27, 106, 46},
    {140, 100, 0},      {178, 34, 34},  {120, 120, 120},    {130, 130, 130},
};

// The reference is to one of two constants, so _fill can keep its address. A change of theme is
// seen at the next call, not through a pointer taken earlier.
const CrosstableColours& colours() { return theme::is_dark() ? DARK_COLOURS : LIGHT_COLOURS; }

namespace {

// Columns before the rounds in the cross-table: rank, name, title, rating.
enum CrosstableColumn { RANK, NAME, TITLE, RATING, FIRST_ROUND };
// The first columns of the colour details: pairing number and name.
enum ColourColumn { NUMBER, PLAYER };

const QString NONE = QStringLiteral("—");

QString text_of(const Json& value, const char* key) { return QString::fromStdString(text_or(value, key, "")); }

// The list's element at `index`, or null past its end.
const Json& element(const Json& list, std::size_t index) {
    // The function returns a reference, so the null for a missing element has to outlive the call.
    static const Json none;
    const Json& items = list_or_empty(list);
    return index < items.size() ? items[index] : none;
}

// Everything except "W" reads as Black, so a caller that may hold no colour has to rule that out
// first, as preference_text does.
QString colour_word(const QString& letter) { return letter == "W" ? i18n::tr("White") : i18n::tr("Black"); }

// A negative number brings its own sign. Zero counts as positive here and shows as "+0".
QString signed_count(long long value) { return (value >= 0 ? QStringLiteral("+") : QString()) + QString::number(value); }

QString round_header(long long round) { return i18n::tr("R") + QString::number(round); }

// A symbol other than these three gives an invalid QColor instead of a palette entry.
QColor result_colour(const QString& symbol, const CrosstableColours& palette) {
    if (symbol == "1") return palette.win;
    if (symbol == "=") return palette.draw;
    if (symbol == "0") return palette.loss;
    return {};
}

// Starts from the text of the report and adds colours by kind. A game won with White over the
// board gets white_tint behind and win as text colour; the same win by forfeit keeps the win
// colour but gets forfeit_tint, whichever colour the player had. A bye replaces the text by what
// it was worth. An unknown kind, or the null of a missing round, stays plain.
ReportCell crosstable_cell(const Json& cell, const CrosstableColours& palette) {
    const std::string kind = text_or(cell, "kind", "");
    ReportCell shown(text_of(cell, "text"));
    if (kind == "game") {
        const bool played = flag_or(cell, "played", false);
        const bool white = text_or(cell, "colour", "") == "W";
        shown.background = played ? (white ? palette.white_tint : palette.black_tint) : palette.forfeit_tint;
        shown.foreground = result_colour(text_of(cell, "symbol"), palette);
    } else if (kind == "bye") {
        shown.text = bye_text(number_or(cell, "points", 0.0));
        shown.background = palette.bye_tint;
    } else if (kind == "absent") {
        shown.foreground = palette.muted;
    }
    return shown;
}

// Spells out what the compact cell abbreviates. A game without a result shows "-" in the brackets,
// and a cell of unknown kind gives an empty string.
QString crosstable_tool_tip(const Json& cell) {
    const QString round = QString::number(int_or(cell, "round", 0));
    const std::string kind = text_or(cell, "kind", "");
    if (kind == "game") {
        const QString result = text_of(cell, "result");
        return i18n::fill(i18n::tr("Round %s — %s with %s against %s (%s)"),
                          {round, flag_or(cell, "played", false) ? i18n::tr("played") : i18n::tr("forfeit"),
                           colour_word(text_of(cell, "colour")), text_of(cell, "opponent_name"),
                           result.isEmpty() ? QStringLiteral("-") : result});
    }
    if (kind == "bye")
        return i18n::fill(i18n::tr("Round %s — bye worth %s"), {round, number_text(number_or(cell, "points", 0.0))});
    if (kind == "absent") return i18n::fill(i18n::tr("Round %s — not paired"), {round});
    return {};
}

// The translated strength of a colour preference; none for "none" or anything else.
QString strength_word(const QString& strength) {
    if (strength == "absolute") return i18n::tr("absolute");
    if (strength == "strong") return i18n::tr("strong");
    if (strength == "mild") return i18n::tr("mild");
    return {};
}

// Each bye is a pair of round and kind: [[3, "half"], [5, "zero"]] becomes "R3 half point, R5
// zero" before translation.
QString byes_text(const Json& byes) {
    QStringList named;
    for (const Json& bye : list_or_empty(byes))
        named << round_header(int_or(element(bye, 0), 0)) + ' ' +
                     bye_name(QString::fromStdString(text_or(element(bye, 1), "")));
    return named.isEmpty() ? NONE : named.join(QStringLiteral(", "));
}

}  // namespace

// A preference other than "W" or "B" gives the dash whatever the strength says. An unknown
// strength is dropped and leaves the bare colour.
QString preference_text(const QString& preference, const QString& strength) {
    if (preference != "W" && preference != "B") return NONE;
    const QString colour = colour_word(preference);
    const QString word = strength_word(strength);
    return word.isEmpty() ? colour : colour + " (" + word + ")";
}

QString bye_text(double points) { return i18n::tr("bye") + ' ' + number_text(points); }

QString bye_name(const QString& kind) {
    if (kind == "pab") return i18n::tr("full point");
    if (kind == "half") return i18n::tr("half point");
    if (kind == "zero") return i18n::tr("zero");
    return kind;
}

// The view keeps a reference to the editor's tournament, which therefore has to outlive it.
Crosstable::Crosstable(TournamentEditor& editor) : tournament(editor.tournament()) {}

void Crosstable::setupGUI(QWidget* parent, QBoxLayout* layout) {
    QFrame* panel = report_panel(parent);
    auto* column = new QVBoxLayout(panel);

    auto* header = new QHBoxLayout;
    title = report_title(panel);
    legend = new QLabel(i18n::tr("w / b = colour · upper case = forfeit · 1 = win, = draw, 0 = loss"), panel);
    legend->setObjectName("legend");
    legend->setStyleSheet("color: palette(mid);");
    legend->setWordWrap(true);
    auto* export_button = new QPushButton(i18n::tr("Export…"), panel);
    export_button->setObjectName("export_button");
    header->addWidget(title);
    header->addStretch();
    header->addWidget(legend, 1);
    header->addWidget(export_button);
    column->addLayout(header);

    auto* tabs = new QTabWidget(panel);
    tabs->setObjectName("tabs");
    // The model pointer is taken by reference, so one lambda can set either member. The model is a
    // child of its table and goes with it.
    auto table_with_model = [tabs](const char* name, ReportTableModel*& model) {
        auto* table = new FrozenColumnsView(FROZEN_COLUMNS, tabs);
        table->setObjectName(name);
        configure_report_table(*table);
        table->setWordWrap(false);
        model = new ReportTableModel(table);
        table->setModel(model);
        return table;
    };
    crosstable_table = table_with_model("crosstable_table", crosstable_model);
    colour_table = table_with_model("colour_table", colour_model);
    tabs->addTab(crosstable_table, i18n::tr("Cross-table by round"));
    tabs->addTab(colour_table, i18n::tr("Colour details"));
    column->addWidget(tabs);
    layout->addWidget(panel);

    // With the panel as context, the connection ends when the panel is destroyed. The lambda holds
    // this, so the view must live as long as the panel does.
    QObject::connect(export_button, &QPushButton::clicked, panel, [this] { _export(); });
    _fill();
}

void Crosstable::_fill() {
    // Both fillers dereference the palette and one reads data, so these two are set before either
    // runs.
    palette = &colours();
    data = build_crosstable(tournament.get_info(), tiebreaks_in_force(tournament));
    // Without a planned number the title falls back to the rounds in the cross-table. With 9
    // planned and 5 played it reads "after round 5 of 9"; with none planned and 5 rounds in the
    // table, "5 of 5".
    const long long planned = int_or(member(tournament.get_info(), "rounds"), 0);
    title->setText(i18n::fill(i18n::tr("Cross-table — after round %s of %s"),
                              {QString::number(int_or(data, "rounds_played", 0)),
                               QString::number(planned > 0 ? planned : int_or(data, "rounds", 0))}));
    _fill_crosstable();
    _fill_colours();
}

// Every row has to add exactly one cell per header, or all later cells would shift. With 7 rounds
// and 3 tie-breaks that is 4 + 7 + 1 + 3 = 15 cells.
void Crosstable::_fill_crosstable() {
    const long long rounds = int_or(data, "rounds", 0);
    std::vector<std::string> keys;
    // Unknown tie-breaks are dropped here once, so that the headers and the values below are built
    // from the same list.
    for (const Json& key : list_or_empty(data, "tiebreak_keys"))
        if (key.is_string() && is_tiebreak(key.get<std::string>())) keys.push_back(key.get<std::string>());

    QStringList headers = {i18n::tr("#"), i18n::tr("Name"), i18n::tr("Ttl"), i18n::tr("Rtg")};
    for (long long round = 1; round <= rounds; ++round) headers << round_header(round);
    headers << i18n::tr("Pts");
    for (const std::string& key : keys) headers << QString::fromStdString(fide_code(key));

    const Json& rows = list_or_empty(data, "rows");
    std::vector<ReportCell> cells;
    cells.reserve(rows.size() * static_cast<std::size_t>(headers.size()));
    for (const Json& row : rows) {
        const long long rating = int_or(row, "rating", 0);
        // Remembers where this row starts in the flat list, for the fading below.
        const std::size_t first = cells.size();
        cells.emplace_back(QString::number(int_or(row, "rank", 0)));
        cells.emplace_back(text_of(row, "name"));
        cells.back().alignment = Qt::AlignLeft;
        cells.emplace_back(text_of(row, "title"));
        cells.emplace_back(rating == 0 ? QString() : QString::number(rating));
        // Has to stay ahead of the round cells: the loop runs to the current end of the list, so a
        // withdrawn player's first four cells fade while the rounds keep their own colours.
        if (flag_or(row, "withdrawn", false))
            for (std::size_t i = first; i < cells.size(); ++i) cells[i].foreground = palette->faded;

        const Json& round_cells = member(row, "cells");
        // Counts through the rounds, not through the cells the row has. A row with fewer cells
        // gets plain ones for the rest, which keeps the columns aligned.
        for (long long round = 0; round < rounds; ++round)
            cells.push_back(crosstable_cell(element(round_cells, static_cast<std::size_t>(round)), *palette));
        cells.emplace_back(number_text(number_or(row, "score", 0.0)));
        cells.back().font = CellFont::Bold;
        const Json& values = member(row, "tiebreaks");
        for (const std::string& key : keys) cells.emplace_back(number_text(number_or(values, key.c_str(), 0.0)));
    }
    // One past the last round's column: with 5 rounds the round columns are 4 to 8 and this is 9.
    const long long last_round = FIRST_ROUND + rounds;
    crosstable_model->reset(headers, std::move(cells), [this, last_round](int row, int column) {
        // Rank to rating, points and tie-breaks have no tip. Column 6 leads to element 2 of the
        // row's cells, which is round 3.
        if (column < FIRST_ROUND || column >= last_round) return QString();
        const Json& shown = element(list_or_empty(data, "rows"), static_cast<std::size_t>(row));
        return crosstable_tool_tip(element(member(shown, "cells"), static_cast<std::size_t>(column - FIRST_ROUND)));
    });
    size_report_columns(*crosstable_table, *crosstable_model, NAME);
}

// Adds nine cells per player, matching the nine headers. The report can stay local, because the
// tool tip below depends on the column alone.
void Crosstable::_fill_colours() {
    const QStringList headers = {i18n::tr("No."),    i18n::tr("Name"),     i18n::tr("White"),
                                 i18n::tr("Black"),  i18n::tr("Diff"),     i18n::tr("Colour history"),
                                 i18n::tr("Streak"), i18n::tr("Due next"), i18n::tr("Byes")};
    const Json report = colour_balance_report(tournament.get_info());
    std::vector<ReportCell> cells;
    cells.reserve(report.size() * static_cast<std::size_t>(headers.size()));
    for (const Json& row : report) {
        const long long difference = int_or(row, "difference", 0);
        const long long streak = int_or(row, "streak", 0);
        const QString history = text_of(row, "history");

        cells.emplace_back(QString::number(int_or(row, "id", 0)));
        cells.emplace_back(text_of(row, "name"));
        cells.back().alignment = Qt::AlignLeft;
        cells.emplace_back(QString::number(int_or(row, "whites", 0)));
        cells.emplace_back(QString::number(int_or(row, "blacks", 0)));
        cells.emplace_back(signed_count(difference));
        // The absolute value marks a surplus of either colour, so +2 and -2 are both highlighted.
        if (std::llabs(difference) >= 2) cells.back().foreground = palette->loss;
        cells.emplace_back(history.isEmpty() ? NONE : history);
        cells.back().font = CellFont::Monospace;
        // One game in a colour makes no streak, so 0 and 1 show the dash.
        if (streak > 1) {
            cells.emplace_back(i18n::fill(QStringLiteral("%d × %s"),
                                          {QString::number(streak), colour_word(text_of(row, "streak_colour"))}));
            cells.back().foreground = palette->draw;
        } else {
            cells.emplace_back(NONE);
        }
        cells.emplace_back(preference_text(text_of(row, "preference"), text_of(row, "strength")));
        cells.emplace_back(byes_text(member(row, "byes")));
    }
    colour_model->reset(headers, std::move(cells), [](int, int column) {
        return column == NUMBER ? i18n::tr("Tournament pairing number") : QString();
    });
    size_report_columns(*colour_table, *colour_model, PLAYER);
}

void Crosstable::_export() { export_dialog(title->window(), tournament, "crosstable"); }

}  // namespace quorvane
