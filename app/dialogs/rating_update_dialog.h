// "Update ratings from the database": the changes a newer list makes to the
// players entered with a FIDE ID, listed for the arbiter to confirm and then
// applied as one undo step.
#pragma once

#include "player_db/entry_list_ratings.h"

#include <QDialog>

#include <functional>
#include <vector>

class QPushButton;

namespace quorvane {

class TournamentEditor;

// The list of changes with Apply and Cancel.
class RatingUpdateDialog : public QDialog {
    Q_OBJECT
public:
    RatingUpdateDialog(const std::vector<players::RatingChange>& changes, players::RatingKind kind, QWidget* parent);
};

// Asks first once a round has been paired, shows the changes and applies them
// when confirmed; true when something changed.
bool update_ratings_from_database(TournamentEditor& editor, QWidget* parent);

// The button of the players view that runs the update, its name on two lines;
// `after` refreshes the view.
QPushButton* make_update_ratings_button(TournamentEditor& editor, std::function<void()> after, QWidget* parent);

}  // namespace quorvane
