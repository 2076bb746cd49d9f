/*
 * Supplies the table cells and small panels for entering the results and byes of a round. The
 * label functions pair each stored code with a text, and result_choice() and set_result_choice()
 * translate between such a code and a game entry. ChoiceColumn keeps the state of a choice in the
 * cell itself, as value, values and labels under item roles, and paints it like a drop-down list;
 * a QComboBox is made only to edit a cell or to measure one. The value and the shown text are
 * written together, so the two stay in step.
 */
#include "app/widgets/round_widgets.h"

#include "formats/export_documents.h"
#include "app/i18n.h"
#include "pairing_engine/core.h"
#include "document/tournament.h"
#include "app/widgets/labels.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// Where a choice cell keeps its state.
constexpr int VALUE_ROLE = Qt::UserRole;
constexpr int VALUES_ROLE = Qt::UserRole + 1;
constexpr int LABELS_ROLE = Qt::UserRole + 2;

QStyle* style_of(const QStyleOptionViewItem& option) {
    return option.widget ? option.widget->style() : QApplication::style();
}

// The drop-down list as the style draws it for a cell.
QStyleOptionComboBox combo_option(const QStyleOptionViewItem& option, const QModelIndex& index) {
    QStyleOptionComboBox box;
    box.rect = option.rect.adjusted(1, 1, -1, -1);
    box.palette = option.palette;
    box.fontMetrics = option.fontMetrics;
    box.direction = option.direction;
    box.state = QStyle::State_Active;
    // Whether a cell can be edited decides its look: without the flag it is drawn from the
    // disabled colours.
    if (index.flags() & Qt::ItemIsEditable) {
        box.state |= QStyle::State_Enabled;
    } else {
        box.palette.setCurrentColorGroup(QPalette::Disabled);
    }
    box.currentText = index.data(Qt::DisplayRole).toString();
    box.frame = true;
    return box;
}

}  // namespace

// The order is that of the drop-down list, and the dash for no result comes first, so it is also
// what cell() falls back to for a value it does not know. The suffix UNRATED_CHOICE makes a
// separate value of the same result played without rating.
std::vector<Choice> result_labels() {
    return {
        {NO_RESULT, QStringLiteral("—")},
        {WHITE_WIN, QString::fromStdString(result_notation(WHITE_WIN))},
        {DRAW, QString::fromStdString(result_notation(DRAW))},
        {BLACK_WIN, QString::fromStdString(result_notation(BLACK_WIN))},
        {WHITE_FORFEIT_WIN, i18n::tr("+ / −  (Black forfeits)")},
        {BLACK_FORFEIT_WIN, i18n::tr("− / +  (White forfeits)")},
        {DOUBLE_FORFEIT, i18n::tr("− / −  (both forfeit)")},
        {DOUBLE_LOSS, i18n::tr("0 – 0  (both lose)")},
        {WHITE_HALF_BLACK_ZERO, i18n::tr("½ – 0  (Black loses, White draws)")},
        {WHITE_ZERO_BLACK_HALF, i18n::tr("0 – ½  (White loses, Black draws)")},
        {WHITE_WIN + UNRATED_CHOICE, i18n::tr("1 – 0  (not rated)")},
        {DRAW + UNRATED_CHOICE, i18n::tr("½ – ½  (not rated)")},
        {BLACK_WIN + UNRATED_CHOICE, i18n::tr("0 – 1  (not rated)")},
    };
}

std::string result_choice(const Json& game_entry) {
    const std::string result = normalise_result(member(game_entry, "result"));
    // The flag counts only for a played result; on another it is ignored and the plain result
    // comes back.
    return is_played(result) && flag_or(game_entry, UNRATED_KEY, false) ? result + UNRATED_CHOICE : result;
}

// Reverses result_choice(): WHITE_WIN + UNRATED_CHOICE stores WHITE_WIN with the flag set, and
// plain WHITE_WIN stores the same result and removes the flag. The size must be strictly greater,
// so a text that is the suffix alone is not cut down to an empty result.
void set_result_choice(Json& game_entry, const std::string& choice) {
    const std::string suffix = UNRATED_CHOICE;
    const bool unrated = choice.size() > suffix.size() && choice.compare(choice.size() - suffix.size(), suffix.size(), suffix) == 0;
    game_entry["result"] = unrated ? choice.substr(0, choice.size() - suffix.size()) : choice;
    if (unrated)
        game_entry[UNRATED_KEY] = true;
    else
        game_entry.erase(UNRATED_KEY);
}

std::vector<Choice> bye_labels() {
    return {
        {BYE_PAB, i18n::tr("Pairing-allocated bye (full point)")},
        {BYE_HALF, i18n::tr("Requested bye (half point)")},
        {BYE_ZERO, i18n::tr("Requested bye / withdrawal (zero)")},
        {BYE_FULL, i18n::tr("Full-point bye outside the pairing")},
    };
}

// ---- ChoiceColumn -----------------------------------------------------------------

ChoiceColumn::ChoiceColumn(QTableWidget* table, int column) : QStyledItemDelegate(table) {
    // A view does not take ownership of a delegate set on it, which is why the table is also given
    // as parent above.
    table->setItemDelegateForColumn(column, this);
    QObject::connect(table, &QTableWidget::cellClicked, this, [table, column](int row, int clicked) {
        QTableWidgetItem* item = table->item(row, clicked);
        if (clicked == column && item && (item->flags() & Qt::ItemIsEditable)) table->editItem(item);
    });
}

ChoiceColumn::Choices::Choices(const std::vector<Choice>& choices) {
    for (const Choice& choice : choices) {
        values << QString::fromStdString(choice.value);
        labels << choice.label;
    }
}

QTableWidgetItem* ChoiceColumn::cell(const Choices& choices, const std::string& selected, bool enabled) {
    auto* item = new QTableWidgetItem;
    item->setData(VALUES_ROLE, choices.values);
    item->setData(LABELS_ROLE, choices.labels);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | (enabled ? Qt::ItemIsEditable : Qt::NoItemFlags));
    // A value not among the choices is replaced by the first one; with no choices at all the cell
    // stays without value or text.
    if (!choose(item, selected) && !choices.values.empty()) choose(item, choices.values.front().toStdString());
    return item;
}

bool ChoiceColumn::choose(QTableWidgetItem* cell, const std::string& value) {
    const int position = cell->data(VALUES_ROLE).toStringList().indexOf(QString::fromStdString(value));
    if (position < 0) return false;
    cell->setData(VALUE_ROLE, QString::fromStdString(value));
    cell->setText(cell->data(LABELS_ROLE).toStringList().at(position));
    return true;
}

std::string ChoiceColumn::chosen_value(const QTableWidgetItem* cell) {
    return cell->data(VALUE_ROLE).toString().toStdString();
}

void ChoiceColumn::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // The text is emptied so that this pass draws only the background and selection; the combo box
    // label below draws it.
    background.text.clear();
    QStyle* style = style_of(option);
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);
    const QStyleOptionComboBox box = combo_option(option, index);
    style->drawComplexControl(QStyle::CC_ComboBox, &box, painter, option.widget);
    style->drawControl(QStyle::CE_ComboBoxLabel, &box, painter, option.widget);
}

QSize ChoiceColumn::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // As wide as the longest choice, as a drop-down list would be.
    int widest = 0;
    for (const QString& label : index.data(LABELS_ROLE).toStringList())
        widest = std::max(widest, option.fontMetrics.horizontalAdvance(label));
    const QStyleOptionComboBox box = combo_option(option, index);
    QSize size = style_of(option)->sizeFromContents(QStyle::CT_ComboBox, &box,
                                                    QSize(widest, option.fontMetrics.height()), option.widget) +
                 QSize(4, 4);
    const QStringList labels = index.data(LABELS_ROLE).toStringList();
    // The larger of two measures wins: with 134 from the style's estimate and 154 from a real box
    // the cell asks for 154.
    size.setWidth(std::max(size.width(), real_combo_width(labels, option.font)));
    return size;
}

int ChoiceColumn::real_combo_width(const QStringList& labels, const QFont& font) const {
    // A real box is costly to build and size hints are asked for cell by cell, so each width is
    // kept under its font and labels; another language or font makes a new entry.
    const QString key = font.key() + QLatin1Char('\n') + labels.join(QLatin1Char('\n'));
    const auto known = real_widths_.constFind(key);
    if (known != real_widths_.constEnd()) return known.value();
    QComboBox box;
    box.setFont(font);
    box.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box.addItems(labels);
    box.ensurePolished();
    // The painted cell keeps a pixel of the row's grid on each side.
    const int width = box.sizeHint().width() + 4;
    real_widths_.insert(key, width);
    return width;
}

QWidget* ChoiceColumn::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    auto* box = new QComboBox(parent);
    const QStringList values = index.data(VALUES_ROLE).toStringList();
    const QStringList labels = index.data(LABELS_ROLE).toStringList();
    for (int i = 0; i < values.size() && i < labels.size(); ++i) box->addItem(labels[i], values[i]);
    auto* self = const_cast<ChoiceColumn*>(this);
    // `activated` comes only from the user, and also when he picks the entry already chosen, so
    // filling the box commits nothing and each pick closes it. The commit goes first, since
    // closing discards the editor.
    QObject::connect(box, qOverload<int>(&QComboBox::activated), box, [self, box] {
        emit self->commitData(box);
        emit self->closeEditor(box);
    });
    // One click opens the list, as on a drop-down list that is always there.
    QTimer::singleShot(0, box, [box] {
        // The timer fires after the view has placed and filled the box, which may have been hidden
        // again by then.
        if (box->isVisible()) box->showPopup();
    });
    return box;
}

void ChoiceColumn::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* box = static_cast<QComboBox*>(editor);
    // findData() gives -1 for an unknown value, which becomes entry 0.
    box->setCurrentIndex(std::max(0, box->findData(index.data(VALUE_ROLE))));
}

void ChoiceColumn::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    const auto* box = static_cast<QComboBox*>(editor);
    // Value before text, as in choose(): whoever reacts to the changed text already gets the new
    // chosen_value().
    model->setData(index, box->currentData(), VALUE_ROLE);
    model->setData(index, box->currentText(), Qt::DisplayRole);
}

// ---- Names and cells --------------------------------------------------------------

BoardNames::BoardNames(const Tournament& tournament) {
    // The names are copied once, so a later renaming needs a new BoardNames. A player without a
    // readable id is left out.
    for (const Json& player : list_or_empty(tournament.get_info(), "lop"))
        if (const std::optional<int> id = player_id(member(player, "id")))
            names_.emplace(*id, QString::fromStdString(text_or(player, "name", "")));
}

QString BoardNames::operator()(const Json& id) const {
    if (const std::optional<int> number = player_id(id)) {
        const auto found = names_.find(*number);
        if (found != names_.end()) return found->second;
    }
    // An id that cannot be read or belongs to nobody shows as # and its text.
    return "#" + QString::fromStdString(text_or(id, ""));
}

QTableWidgetItem* board_cell(const QString& text, bool centred) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (centred) item->setTextAlignment(Qt::AlignCenter);
    return item;
}

QFrame* raised_panel(QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Raised);
    return panel;
}

HeadingRow add_heading_row(QFrame* panel, QVBoxLayout* column, const QString& print_text) {
    auto* row = new QHBoxLayout;
    // The title starts empty for the caller to fill. Both widgets belong to the panel and the row
    // to the column it is added to, so the HeadingRow only points at them.
    HeadingRow heading{heading_label(QString(), panel), new QPushButton(print_text, panel)};
    heading.title->setObjectName("title");
    heading.print_button->setObjectName("print_button");
    row->addWidget(heading.title);
    row->addStretch();
    row->addWidget(heading.print_button);
    column->addLayout(row);
    return heading;
}

}  // namespace quorvane
