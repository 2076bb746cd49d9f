// Pieces shared by the pairing view and the rounds view: the result and bye
// choice lists, the drop-down column built from them and the names on a board.
#pragma once

#include "pairing_engine/json_read.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

#include <string>
#include <unordered_map>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QTableWidget;
class QTableWidgetItem;
class QWidget;

namespace quorvane {

class Tournament;

// A stored value and the label it is shown with.
struct Choice {
    std::string value;
    QString label;
};

// Built on each call, so that the labels follow the active language.
std::vector<Choice> result_labels();

// A game's result as its choice cell keeps it: the result, followed by UNRATED_CHOICE for
// a game played that is marked unrated.
inline constexpr const char* UNRATED_CHOICE = " unrated";
std::string result_choice(const Json& game_entry);
// Writes a choice back into a game entry: its result, with the unrated mark set or taken off.
void set_result_choice(Json& game_entry, const std::string& choice);
std::vector<Choice> bye_labels();

// A table column of drop-down lists. Each cell is painted as a drop-down list
// and becomes a real one only when clicked, so that a round of thousands of
// boards needs no widget per row. A cell offers its own choices; it can be
// changed only while its item is editable.
class ChoiceColumn : public QStyledItemDelegate {
public:
    // The choices in the form the cells keep them, made once for all the rows.
    struct Choices {
        explicit Choices(const std::vector<Choice>& choices);
        QStringList values;
        QStringList labels;
    };

    ChoiceColumn(QTableWidget* table, int column);

    // A cell offering `choices`, set to the entry whose value is `selected` (the
    // first entry when none is); it can be changed when `enabled`.
    static QTableWidgetItem* cell(const Choices& choices, const std::string& selected, bool enabled = true);
    // Sets a cell to the entry with `value`; false when it offers none.
    static bool choose(QTableWidgetItem* cell, const std::string& value);
    // The stored value of the entry a cell shows.
    static std::string chosen_value(const QTableWidgetItem* cell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    // The width a real drop-down list asks for to show every label whole, by label
    // list and font: style sheets pad a real one more than the painted cell.
    int real_combo_width(const QStringList& labels, const QFont& font) const;
    mutable QHash<QString, int> real_widths_;
};

// The names on the boards, looked up once for the whole entry list.
class BoardNames {
public:
    explicit BoardNames(const Tournament& tournament);
    // The player's name from the entry list, or "#" and the id when no player has it.
    QString operator()(const Json& id) const;

private:
    std::unordered_map<int, QString> names_;
};

// A read-only table cell; centred when asked.
QTableWidgetItem* board_cell(const QString& text, bool centred = false);

// The frame a view adds to the main window's content area.
QFrame* raised_panel(QWidget* parent);

// A view's heading row on top of its panel: the title (named "title"), filled in
// when the view is shown, and on the right the print button (named "print_button").
struct HeadingRow {
    QLabel* title;
    QPushButton* print_button;
};
HeadingRow add_heading_row(QFrame* panel, QVBoxLayout* column, const QString& print_text);

}  // namespace quorvane
