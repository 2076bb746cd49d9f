/*
 * Moves tie-breaks between a list of those on offer and an ordered list of those in use, and edits
 * the modifiers of the current one in use. Each list item carries its entry string as item data,
 * and that string is the state that counts: the spin boxes are filled from it and written back
 * into it, and selection() reads it out top to bottom. Row changes refresh the spin boxes and
 * arrows through signals, while the button handlers refresh again themselves, because a row number
 * can stay the same when the item under it changes.
 */
#include "app/dialogs/tiebreak_dialog.h"

#include "app/i18n.h"
#include "pairing_engine/tiebreaks.h"
#include "app/tiebreak_names.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvane {

namespace {

constexpr int INITIAL_WIDTH = 560;
constexpr int INITIAL_HEIGHT = 420;
constexpr int ARROW_WIDTH = 42;

// The widest a list may ask to be; longer names wrap onto a second line.
constexpr int MAX_LIST_WIDTH = 420;

// The tie-breaks that have no key of older files, offered by their codes.
const std::vector<std::string> CODES_WITHOUT_KEY = {"FB", "GE"};

// The text is for display only; the entry under Qt::UserRole is what entry_of() gives back, so
// both must be set together whenever an entry changes.
void label_item(QListWidgetItem& item, const std::string& entry) {
    item.setText(tiebreak_label(entry));
    item.setData(Qt::UserRole, QString::fromStdString(entry));
    item.setToolTip(tiebreak_text(entry).explanation);
}

// An item constructed with a list appends itself to that list, which then owns it, so the bare new
// needs no matching delete.
void add_item(QListWidget& list, const std::string& entry) { label_item(*new QListWidgetItem(&list), entry); }

// Both sides are brought to their code first, so a tie-break selected by its key also matches the
// same one offered by its code.
bool is_selected(const std::vector<std::string>& selected, const std::string& entry) {
    return std::any_of(selected.begin(), selected.end(),
                       [&entry](const std::string& chosen) { return fide_code(chosen) == fide_code(entry); });
}

std::string entry_of(const QListWidgetItem& item) { return item.data(Qt::UserRole).toString().toStdString(); }

QSpinBox* modifier_box(QWidget* parent, const char* name, int minimum, int maximum, const QString& tip) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(minimum, maximum);
    box->setToolTip(tip);
    return box;
}

// The width at which every label of the catalogue fits a list on one line, up to MAX_LIST_WIDTH.
int list_width_for_labels(const QListWidget& list) {
    int widest = 0;
    for (const auto& [key, code] : available_tiebreaks())
        widest = std::max(widest, list.fontMetrics().horizontalAdvance(tiebreak_label(key)));
    for (const std::string& code : CODES_WITHOUT_KEY)
        widest = std::max(widest, list.fontMetrics().horizontalAdvance(tiebreak_label(code)));
    // Room beside the text: the frame on both sides, a vertical scroll bar, focus margins and a
    // few spare pixels. With 40 of these, a widest label of 300 gives 340, while one of 400 is
    // held at 420 and wraps.
    const int chrome = 2 * list.frameWidth() + list.style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                       4 * list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
    return std::min(widest + chrome, MAX_LIST_WIDTH);
}

// A titled list in a column of its own.
QListWidget* titled_list(QHBoxLayout* body, QWidget* parent, const QString& title, const char* name) {
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(title, parent));
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    // A long name wraps rather than hiding behind a sideways scroll bar.
    list->setWordWrap(true);
    list->setTextElideMode(Qt::ElideNone);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Items are laid out again when the list is resized, so the wrapped lines follow its width.
    list->setResizeMode(QListView::Adjust);
    column->addWidget(list);
    body->addLayout(column);
    return list;
}

// Takes the current item of `from` and appends it to `to`, where it becomes the current one,
// so that the next arrow acts on it.
void move_current(QListWidget& from, QListWidget& to) {
    // The row is -1 when nothing is current, and then nothing moves. Otherwise takeItem() hands
    // the item over and addItem() gives it to the other list, so the same item travels with its
    // entry, modifiers included. It lands at the end, not at its former place.
    const int row = from.currentRow();
    if (row < 0) return;
    to.addItem(from.takeItem(row));
    to.setCurrentRow(to.count() - 1);
}

}  // namespace

TiebreakDialog::TiebreakDialog(QWidget* parent, const std::vector<std::string>& selected) : QDialog(parent) {
    setWindowTitle(i18n::tr("Tie-breaks"));
    auto* layout = new QVBoxLayout(this);

    auto* note = new QLabel(i18n::tr("Tie-breaks are applied top to bottom, moving to the next one whenever "
                                     "a tie persists (FIDE C.07, article 4.2)."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* body = new QHBoxLayout;
    available = titled_list(body, this, i18n::tr("Available"), "available");
    auto* arrows = new QVBoxLayout;
    arrows->addStretch();
    auto arrow = [this, arrows](const QString& text, const char* name, auto action) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        button->setFixedWidth(ARROW_WIDTH);
        // Push buttons in a dialog are auto-default, so without this the Enter key could press an
        // arrow instead of OK.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        arrows->addWidget(button);
        return button;
    };
    add_button = arrow(QStringLiteral("→"), "add_button", [this] { _add(); });
    remove_button = arrow(QStringLiteral("←"), "remove_button", [this] { _remove(); });
    up_button = arrow(QStringLiteral("▲"), "up_button", [this] { _move(-1); });
    down_button = arrow(QStringLiteral("▼"), "down_button", [this] { _move(1); });
    arrows->addStretch();
    body->addLayout(arrows);
    in_use = titled_list(body, this, i18n::tr("In use"), "in_use");
    layout->addLayout(body, 1);

    auto* modifiers = new QHBoxLayout;
    const auto labelled = [this, modifiers](const QString& label, QSpinBox* box) {
        modifiers->addWidget(new QLabel(label, this));
        modifiers->addWidget(box);
        // One slot serves all four boxes: it reads whichever values the current tie-break takes,
        // not just the box that changed.
        connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] { _apply_modifiers(); });
    };
    cut = modifier_box(this, "cut", 0, 9, i18n::tr("Leaves out this many of the least significant values (/C)."));
    median = modifier_box(this, "median", 0, 9, i18n::tr("Leaves out this many values at both ends (/M)."));
    limit = modifier_box(this, "limit", 0, 100,
                         i18n::tr("Koya counts the opponents on at least this share of the highest possible score (/L)."));
    unrated = modifier_box(this, "unrated", 0, 3000,
                           i18n::tr("The rating given to unrated opponents; 0 leaves them out (/U)."));
    labelled(i18n::tr("Cut"), cut);
    labelled(i18n::tr("Median"), median);
    labelled(i18n::tr("Limit (%)"), limit);
    labelled(i18n::tr("Rating of unrated"), unrated);
    modifiers->addStretch();
    layout->addLayout(modifiers);

    std::vector<std::string> offered;
    for (const auto& [key, code] : available_tiebreaks()) offered.push_back(key);
    offered.insert(offered.end(), CODES_WITHOUT_KEY.begin(), CODES_WITHOUT_KEY.end());
    for (const std::string& entry : offered)
        if (!is_selected(selected, entry)) add_item(*available, entry);
    // An entry that is_tiebreak() does not accept gets no item, and so is missing from selection()
    // too.
    for (const std::string& entry : selected)
        if (is_tiebreak(entry)) add_item(*in_use, entry);
    // Connected only after both lists are filled; the direct calls below set the first state of
    // boxes and arrows.
    connect(in_use, &QListWidget::currentRowChanged, this, [this] {
        _show_modifiers();
        _enable_arrows();
    });
    connect(available, &QListWidget::currentRowChanged, this, [this] { _enable_arrows(); });
    _show_modifiers();
    _enable_arrows();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    const int list_width = list_width_for_labels(*available);
    available->setMinimumWidth(list_width);
    in_use->setMinimumWidth(list_width);
    // The initial width is a lower bound: long labels raise the minimum width of both lists, and
    // the dialog opens wider to match.
    resize(std::max(INITIAL_WIDTH, sizeHint().width()), INITIAL_HEIGHT);
}

std::vector<std::string> TiebreakDialog::selection() const {
    std::vector<std::string> entries;
    for (int row = 0; row < in_use->count(); ++row) entries.push_back(entry_of(*in_use->item(row)));
    return entries;
}

void TiebreakDialog::_add() {
    move_current(*available, *in_use);
    _enable_arrows();
}

void TiebreakDialog::_remove() {
    move_current(*in_use, *available);
    // The row left current may keep its number and so not announce the change.
    _show_modifiers();
    _enable_arrows();
}

// With three rows in use, row 0 allows only down, row 1 both and row 2 only up; with no current
// row (-1) remove, up and down are all off.
void TiebreakDialog::_enable_arrows() {
    const int row = in_use->currentRow();
    add_button->setEnabled(available->currentRow() >= 0);
    remove_button->setEnabled(row >= 0);
    up_button->setEnabled(row > 0);
    down_button->setEnabled(row >= 0 && row + 1 < in_use->count());
}

// Without a current item, or with an entry that does not parse, every box is disabled and rests at
// its minimum.
void TiebreakDialog::_show_modifiers() {
    const QListWidgetItem* item = in_use->currentItem();
    const std::optional<TiebreakSpec> spec = item ? parse_tiebreak(entry_of(*item)) : std::nullopt;
    const auto show = [](QSpinBox* box, bool takes, int value) {
        // Blocked because setValue() would otherwise run _apply_modifiers() while the other boxes
        // still show the previous tie-break, writing those old values into the current entry.
        const bool was_blocked = box->blockSignals(true);
        box->setEnabled(takes);
        box->setValue(takes ? value : box->minimum());
        box->blockSignals(was_blocked);
    };
    show(cut, spec && takes_cut(spec->name), spec ? spec->cut : 0);
    show(median, spec && takes_cut(spec->name), spec ? spec->median : 0);
    show(limit, spec && takes_limit(spec->name), spec ? spec->limit : 0);
    show(unrated, spec && takes_unrated(spec->name), spec && spec->unrated_rating ? *spec->unrated_rating : 0);
}

void TiebreakDialog::_apply_modifiers() {
    QListWidgetItem* item = in_use->currentItem();
    if (!item) return;
    const std::string entry = entry_of(*item);
    std::optional<TiebreakSpec> spec = parse_tiebreak(entry);
    if (!spec) return;
    // Only modifiers this tie-break takes are copied; the other boxes are disabled and hold just
    // their minimum.
    if (takes_cut(spec->name)) {
        spec->cut = cut->value();
        spec->median = median->value();
    }
    if (takes_limit(spec->name)) spec->limit = limit->value();
    // The reverse of _show_modifiers(), where a missing rating is shown as 0.
    if (takes_unrated(spec->name))
        spec->unrated_rating = unrated->value() > 0 ? std::optional<int>(unrated->value()) : std::nullopt;
    // An entry whose modifiers stay as they were keeps the form it was given in.
    const std::string code = tiebreak_code(*spec);
    if (code != fide_code(entry)) label_item(*item, code);
}

void TiebreakDialog::_move(int step) {
    const int row = in_use->currentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= in_use->count()) return;
    // The item is taken out before it is put back, so `target` is its final row in both
    // directions: moving A down in A, B, C leaves B, C, and inserting at 1 gives B, A, C.
    in_use->insertItem(target, in_use->takeItem(row));
    // Taking the item made a neighbour current; this returns to the moved one, so repeated clicks
    // carry the same tie-break further.
    in_use->setCurrentRow(target);
    _enable_arrows();
}

}  // namespace quorvane
