// Finding a player in the offline player database as the arbiter types: the
// search field (Ctrl+K) and the best matches under it, with the buttons that
// import a rating list. Enter or a double-click picks the player shown.
#pragma once

#include "pairing_engine/json_read.h"
#include "player_db/rating_list.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLineEdit;
class QListWidget;

namespace quorvane {

namespace players {
class PlayerDatabase;
}

class PlayerLookup : public QWidget {
    Q_OBJECT
public:
    // `rating_kind` gives the event's rating type: the rating a pick fills in.
    // Ctrl+K anywhere under `shortcut_scope` goes to the search field.
    PlayerLookup(std::function<players::RatingKind()> rating_kind, QWidget* shortcut_scope, QWidget* parent);
    ~PlayerLookup() override;

    QLineEdit* search_field() const { return search_; }
    // Lists the best matches for `text`, as typing it does.
    void search(const QString& text);
    // Picks the player of the current row.
    void pick_current();

signals:
    // The record fields of the player picked (see players::player_fields).
    void player_picked(const quorvane::Json& fields);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The database, opened on first use and again after an import.
    players::PlayerDatabase* database();
    void import_list();
    // Says in the list, greyed, why it shows no player.
    void show_status(const QString& text);

    std::function<players::RatingKind()> rating_kind_;
    std::unique_ptr<players::PlayerDatabase> database_;
    QLineEdit* search_ = nullptr;
    QListWidget* matches_ = nullptr;
};

// Asks before a player whose FIDE ID is already entered is added again; true to add.
bool confirm_new_entry(QWidget* parent, const Json& entry_list, const Json& fields);

// The fields besides name, title, club and rating that a pick brings into a record.
void add_identity_fields(Json& record, const Json& fields);

}  // namespace quorvane
