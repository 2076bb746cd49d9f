/*
 * Runs the player search beside the entry form: typed text is looked up in the local database, the
 * matches fill the list, and a pick leaves as record fields through player_picked. Rows carry only
 * identifiers, so picking reads the player from the database again. The database handle is opened
 * on demand and dropped after an import, which makes the next lookup open the new data. The two
 * free functions at the end work on the record fields of a pick, one guarding against a double
 * entry and the other copying identity data.
 */
#include "app/player_lookup.h"

#include "app/i18n.h"
#include "player_db/entry_list_ratings.h"
#include "player_db/player_database.h"
#include "app/rating_list_import.h"
#include "formats/trf.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// Shared by search and pick_current, so that the repeated query of a pick reaches as far as the
// list did.
constexpr int SHOWN_MATCHES = 12;
constexpr int LIST_HEIGHT = 120;

QString q(const std::string& text) { return QString::fromStdString(text); }

// "SRB · IM · 2412 · 1994": what tells two namesakes apart.
QString match_details(const players::StoredPlayer& player, players::RatingKind kind) {
    QStringList parts;
    if (!player.federation.empty()) parts << q(player.federation);
    const std::string title = players::shown_title(player);
    if (!title.empty()) parts << q(title);
    const players::ChosenRating rating = players::chosen_rating(player, kind);
    // A rating of another kind than the one asked for is marked: 2412 stands bare when it is of
    // the event's kind and reads "2412 (standard)" when it is not.
    if (rating.rating) {
        parts << (rating.from == kind ? QString::number(*rating.rating)
                                      : i18n::fill(i18n::tr("%s (standard)"), *rating.rating));
    } else {
        parts << i18n::tr("unrated");
    }
    if (player.birth_year) parts << QString::number(*player.birth_year);
    if (player.inactive) parts << i18n::tr("inactive");
    return parts.join(QStringLiteral(" · "));
}

}  // namespace

PlayerLookup::PlayerLookup(std::function<players::RatingKind()> rating_kind, QWidget* shortcut_scope, QWidget* parent)
    : QWidget(parent), rating_kind_(std::move(rating_kind)) {
    setObjectName("player_lookup");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    search_ = new QLineEdit(this);
    search_->setObjectName("player_search");
    search_->setPlaceholderText(i18n::tr("Find in the rating list (Ctrl+K)"));
    search_->setClearButtonEnabled(true);
    // The filter lets the arrow keys move through the matches while the focus, and so the typing,
    // stays in this field.
    search_->installEventFilter(this);
    layout->addWidget(search_);

    matches_ = new QListWidget(this);
    matches_->setObjectName("player_matches");
    matches_->setFixedHeight(LIST_HEIGHT);
    matches_->setAlternatingRowColors(true);
    matches_->setWordWrap(true);
    matches_->installEventFilter(this);
    layout->addWidget(matches_);

    auto* import_button = new QPushButton(i18n::tr("Import rating list…"), this);
    import_button->setObjectName("import_list_button");
    layout->addWidget(import_button);

    auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+K")), shortcut_scope);
    // The shortcut belongs to the scope widget and fires only while the focus is in it or one of
    // its children.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] {
        search_->setFocus(Qt::ShortcutFocusReason);
        search_->selectAll();
    });
    connect(search_, &QLineEdit::textChanged, this, &PlayerLookup::search);
    connect(search_, &QLineEdit::returnPressed, this, &PlayerLookup::pick_current);
    connect(matches_, &QListWidget::itemDoubleClicked, this, [this] { pick_current(); });
    connect(import_button, &QPushButton::clicked, this, &PlayerLookup::import_list);
    // Fills the list with its first hint before anything is typed; it needs both widgets to exist.
    search(QString());
}

// Defined here because the header only declares PlayerDatabase, and unique_ptr needs the complete
// type to delete it.
PlayerLookup::~PlayerLookup() = default;

// A failed open leaves the pointer null, so the next call tries again; an opened database is kept
// until import_list drops it.
players::PlayerDatabase* PlayerLookup::database() {
    if (!database_) {
        try {
            database_ = players::PlayerDatabase::open_existing(players::database_path());
        } catch (const players::DatabaseError&) {
            database_.reset();
        }
    }
    return database_.get();
}

void PlayerLookup::search(const QString& text) {
    matches_->clear();
    players::PlayerDatabase* found_in = database();
    if (!found_in) {
        show_status(i18n::tr("No player database yet: import a FIDE rating list."));
        return;
    }
    if (text.trimmed().isEmpty()) {
        show_status(i18n::tr("Type two letters of a name, or a FIDE ID."));
        return;
    }
    // Asked for on each search, so a changed event rating type shows in the next list.
    const players::RatingKind kind = rating_kind_();
    std::vector<players::StoredPlayer> found;
    try {
        found = found_in->find(text.toStdString(), SHOWN_MATCHES);
    } catch (const players::DatabaseError& error) {
        show_status(q(error.what()));
        return;
    }
    for (const players::StoredPlayer& player : found) {
        auto* item = new QListWidgetItem(q(player.name) + "\n" + match_details(player, kind), matches_);
        // The two identifiers pick_current needs: the FIDE ID, and the national ID for a player
        // whose FIDE ID is not positive.
        item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(player.fide_id));
        item->setData(Qt::UserRole + 1, q(player.national_id));
    }
    // With the first match current, Enter in the search field picks it without an arrow key.
    if (!found.empty()) matches_->setCurrentRow(0);
    show_status(found.empty() ? i18n::tr("No player matches.") : QString());
}

// An empty text adds no row; search relies on this when it has matches to show.
void PlayerLookup::show_status(const QString& text) {
    if (text.isEmpty()) return;
    auto* item = new QListWidgetItem(text, matches_);
    item->setFlags(Qt::NoItemFlags);
}

void PlayerLookup::pick_current() {
    const QListWidgetItem* item = matches_->currentItem();
    players::PlayerDatabase* found_in = database();
    if (!item || !found_in) return;
    const long long fide_id = item->data(Qt::UserRole).toLongLong();
    std::optional<players::StoredPlayer> player;
    if (fide_id > 0) {
        player = found_in->by_fide_id(fide_id);
    } else {
        // A national list's player without a FIDE ID: found again by what the row shows.
        for (players::StoredPlayer& candidate : found_in->find(search_->text().toStdString(), SHOWN_MATCHES))
            if (q(candidate.national_id) == item->data(Qt::UserRole + 1).toString()) player = std::move(candidate);
    }
    if (!player) return;
    // The signal goes out before the field is cleared, because clearing runs search again through
    // textChanged and deletes the rows, including the one item points to.
    emit player_picked(players::player_fields(*player, rating_kind_()));
    search_->clear();
    search_->setFocus();
}

bool PlayerLookup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == search_ && (key == Qt::Key_Down || key == Qt::Key_Up) && matches_->count() > 0) {
        const int step = key == Qt::Key_Down ? 1 : -1;
        // The clamp stops at both ends: with three rows, Down on row 2 stays at 2. Without a
        // current row (-1), Down and Up both lead to row 0.
        matches_->setCurrentRow(std::clamp(matches_->currentRow() + step, 0, matches_->count() - 1));
        return true;
    }
    if (watched == matches_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        pick_current();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PlayerLookup::import_list() {
    if (!import_rating_list(window())) return;
    // Only after a completed import: the old handle is closed first, so that the search below
    // opens the database anew and lists the typed text from it.
    database_.reset();
    search(search_->text());
}

bool confirm_new_entry(QWidget* parent, const Json& entry_list, const Json& fields) {
    // A missing FIDE ID reads as 0 and cannot identify a double, so such a player is added without
    // a question.
    const long long fide_id = int_or(member(fields, TRF_FIDE_ID), 0);
    if (fide_id <= 0) return true;
    const auto position = players::entered_position(entry_list, fide_id);
    if (!position) return true;
    // The position is an index into the list, while the number shown to the arbiter is the entry's
    // own id.
    const Json& entered = list_or_empty(entry_list)[*position];
    const QString question =
        i18n::fill(i18n::tr("%s (FIDE ID %s) is already in the entry list as number %s. Add the player again?"),
                   q(text_or(member(fields, "name"), "")), fide_id, int_or(member(entered, "id"), 0));
    // No is the default button, so a hasty Enter does not enter the player twice.
    return QMessageBox::question(parent, i18n::tr("Player already entered"), question,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void add_identity_fields(Json& record, const Json& fields) {
    // Keys the pick lacks are skipped, so a value already in the record is not overwritten with
    // nothing.
    for (const char* key : {TRF_FIDE_ID, TRF_FEDERATION, TRF_SEX, TRF_BIRTH_DATE})
        if (has_member(fields, key)) record[key] = fields[key];
}

}  // namespace quorvane
