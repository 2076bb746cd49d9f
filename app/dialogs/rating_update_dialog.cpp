/*
 * Compares the entered players with the local player database and applies the differences after
 * confirmation. update_ratings_from_database runs the sequence: open the database, warn if rounds
 * are already paired, compute the changes, show them in RatingUpdateDialog and apply them through
 * the editor. Each step can end the run with false, and the tournament stays untouched until the
 * last one. The dialog merely displays the list it is given. The button made at the end ties a
 * click to that sequence and refreshes the caller's view after a change.
 */
#include "app/dialogs/rating_update_dialog.h"

#include "app/i18n.h"
#include "document/bye_requests.h"
#include "app/tournament_editor.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace quorvane {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// "2300 → 2455", or the value alone when it stays.
QString change_text(const std::string& before, const std::string& after) {
    // Two equal empty values give an empty cell; the dash appears only where one side of a change
    // is empty, as in "— → 2100".
    if (before == after) return q(after);
    return q(before.empty() ? "—" : before) + QStringLiteral(" → ") + q(after.empty() ? "—" : after);
}

QString kind_label(players::RatingKind kind) {
    switch (kind) {
        case players::RatingKind::Rapid: return i18n::tr("rapid");
        case players::RatingKind::Blitz: return i18n::tr("blitz");
        // Leaves the switch for the shared return below, which also covers a value outside the
        // enumeration.
        case players::RatingKind::Standard: break;
    }
    return i18n::tr("standard");
}

// The text on two lines, broken at the blank nearest its middle: the button sits
// in a narrow form and its name is long in every language.
QString on_two_lines(QString text) {
    const int middle = text.size() / 2;
    const int before = text.lastIndexOf(' ', middle);
    const int after = text.indexOf(' ', middle);
    // "Update ratings from the database" has 32 characters, so the middle is 16. The nearest
    // blanks are at 14 and 19, with distances 2 and 3, and the break goes to 14. A tie goes to the
    // earlier blank; without any blank the position is -1 and the text stays on one line.
    const int at = before < 0 ? after : after < 0 ? before : (middle - before <= after - middle ? before : after);
    if (at >= 0) text[at] = '\n';
    return text;
}

}  // namespace

RatingUpdateDialog::RatingUpdateDialog(const std::vector<players::RatingChange>& changes, players::RatingKind kind,
                                       QWidget* parent)
    : QDialog(parent) {
    setObjectName("rating_update_dialog");
    setWindowTitle(i18n::tr("Update ratings from the database"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        i18n::fill(i18n::tr("The database gives these players another %s rating, title or federation. Apply the changes?"),
                   kind_label(kind)),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* list = new QTreeWidget(this);
    list->setObjectName("rating_changes");
    list->setRootIsDecorated(false);
    list->setAlternatingRowColors(true);
    list->setHeaderLabels({i18n::tr("#"), i18n::tr("Name"), i18n::tr("Rating"), i18n::tr("Title"),
                           i18n::tr("Federation"), i18n::tr("List")});
    for (const players::RatingChange& change : changes) {
        QString rating = change_text(change.old_rating, change.new_rating);
        // Marks a rating taken from the standard list, so the arbiter can tell it from one of the
        // kind named in the introduction.
        if (change.from_standard) rating = i18n::fill(i18n::tr("%s (standard)"), rating);
        auto* row = new QTreeWidgetItem(list, {QString::number(change.player_id), q(change.name), rating,
                                               change_text(change.old_title, change.new_title),
                                               change_text(change.old_federation, change.new_federation),
                                               q(change.list)});
        row->setTextAlignment(0, Qt::AlignCenter);
    }
    // Done after the rows are added, since the widths are measured from their contents.
    for (int column = 0; column < list->columnCount(); ++column) list->resizeColumnToContents(column);
    layout->addWidget(list);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* apply = buttons->addButton(i18n::tr("Apply"), QDialogButtonBox::AcceptRole);
    apply->setObjectName("apply_button");
    buttons->addButton(i18n::tr("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(720, 420);
}

bool update_ratings_from_database(TournamentEditor& editor, QWidget* parent) {
    const QString title = i18n::tr("Update ratings from the database");
    std::unique_ptr<players::PlayerDatabase> database;
    try {
        // There are two distinct failures: an exception for a database that can't be used, and a
        // null pointer, handled below, when there is none.
        database = players::PlayerDatabase::open_existing(players::database_path());
    } catch (const players::DatabaseError& error) {
        QMessageBox::warning(parent, title, q(error.what()));
        return false;
    }
    if (!database) {
        QMessageBox::information(parent, title, i18n::tr("No player database yet: import a FIDE rating list."));
        return false;
    }
    const Tournament& tournament = editor.tournament();
    // A first unpaired round above 1 means round one has been paired. The question defaults to No,
    // so a hasty Enter changes nothing.
    if (first_unpaired_round(tournament.get_info()) > 1) {
        const auto answer = QMessageBox::question(
            parent, title,
            i18n::tr("Rounds have already been paired, and the ratings gave the pairing numbers. Ratings should not "
                     "change silently during an event.\n\nBring them up to date anyway?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) return false;
    }
    const players::RatingKind kind = players::tournament_rating_kind(tournament.get_info());
    const std::vector<players::RatingChange> changes =
        players::rating_changes(member(tournament.get_info(), "lop"), *database, kind);
    if (changes.empty()) {
        QMessageBox::information(parent, title, i18n::tr("Every player with a FIDE ID is up to date with the database."));
        return false;
    }
    RatingUpdateDialog dialog(changes, kind, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Applies the same list that the arbiter saw rather than computing it again. It is captured by
    // reference, so the callback has to run before this function returns.
    editor.apply([&](Tournament& changed) { players::apply_rating_changes(changed, changes); });
    return true;
}

QPushButton* make_update_ratings_button(TournamentEditor& editor, std::function<void()> after, QWidget* parent) {
    auto* button = new QPushButton(on_two_lines(i18n::tr("Update ratings from the database")), parent);
    button->setObjectName("update_ratings_button");
    // The button is the connection's context, so the connection ends with it. The editor is held
    // by reference and must outlive the button; `after` must hold a callable, as it is called
    // without a test.
    QObject::connect(button, &QPushButton::clicked, button, [&editor, after = std::move(after), button] {
        // The window is looked up at the click, so the dialogs attach to whatever top-level window
        // holds the button by then.
        if (update_ratings_from_database(editor, button->window())) after();
    });
    return button;
}

}  // namespace quorvane
