// The cross-table view: the tournament round by round in the compact notation
// of FIDE cross-tables, and every player's colour account, on two tabs.
#pragma once

#include "pairing_engine/json_read.h"
#include "app/views/view.h"

#include <QColor>
#include <QString>

class QLabel;

namespace quorvane {

class FrozenColumnsView;
class ReportTableModel;
class Tournament;
class TournamentEditor;

// The colours the cells are painted in, one table per theme.
struct CrosstableColours {
    QColor white_tint;    // a game played with White
    QColor black_tint;    // a game played with Black
    QColor bye_tint;
    QColor forfeit_tint;  // a game not played over the board
    QColor win;
    QColor draw;          // also a colour streak of two or more
    QColor loss;          // also a colour difference of two or more
    QColor muted;         // a round without a pairing
    QColor faded;         // a withdrawn player's rank, name, title and rating
};

extern const CrosstableColours DARK_COLOURS;
extern const CrosstableColours LIGHT_COLOURS;

// The table of the theme last applied.
const CrosstableColours& colours();

// "White (strong)", "Black", or "—" without a preference.
QString preference_text(const QString& preference, const QString& strength);
// "bye 0.5": the translated word and what the bye was worth.
QString bye_text(double points);
// "full point", "half point", "zero", or the kind itself.
QString bye_name(const QString& kind);

class Crosstable : public View {
public:
    // Reads only: this view changes nothing in the tournament.
    explicit Crosstable(TournamentEditor& editor);

    void setupGUI(QWidget* parent, QBoxLayout* layout) override;
    void _fill();
    void _export();

    // Rank and name stay in place while the rounds scroll sideways.
    static constexpr int FROZEN_COLUMNS = 2;

    QLabel* title = nullptr;
    QLabel* legend = nullptr;
    FrozenColumnsView* crosstable_table = nullptr;
    FrozenColumnsView* colour_table = nullptr;
    ReportTableModel* crosstable_model = nullptr;
    ReportTableModel* colour_model = nullptr;

private:
    void _fill_crosstable();
    void _fill_colours();

    Tournament& tournament;
    const CrosstableColours* palette = nullptr;
    Json data;  // the last cross-table
};

}  // namespace quorvane
