// The form of one player, the same in the setup wizard and the players view: first
// and last name, title, club, rating and, where the system has teams, the team.
#pragma once

#include "document/player_fields.h"
#include "pairing_engine/json_read.h"

#include <QStringList>
#include <QWidget>

#include <optional>
#include <string>

class QComboBox;
class QLineEdit;

namespace quorvane {

// What the form holds, trimmed; the rating "0" when left blank.
struct PlayerFields {
    NameParts name;
    std::string title;  // as FIDE writes it where it is one of its titles
    std::string club;
    std::string rating;
    std::optional<std::string> team;  // only where the form asks for one
};

// Writes the fields into a player record: `name` with the two parts it is made of,
// title, club, rating and the team where there is one. Other keys stay as they are.
void write_player_fields(Json& player_record, const PlayerFields& fields);

class PlayerForm : public QWidget {
    Q_OBJECT
public:
    PlayerForm(bool with_team, QWidget* parent);

    // Why the fields cannot make a player, one sentence each; empty when they can.
    QStringList problems() const;
    // The problems in a warning over `window`; true when there are none.
    bool accepted_or_warned(QWidget* window) const;

    PlayerFields fields() const;
    // Fills the fields from a player record; the team stays as it is unless the record names one.
    void show_player(const Json& player_record);
    // Nothing typed in the text fields.
    bool is_blank() const;
    // Empties the text fields, the team left as it is. Focusing the form focuses the first name.
    void clear();

signals:
    // Return in a name field, or in the rating field while it holds a rating.
    void submitted();

private:
    QLineEdit* first_name_edit_ = nullptr;
    QLineEdit* last_name_edit_ = nullptr;
    QLineEdit* title_edit_ = nullptr;
    QLineEdit* club_edit_ = nullptr;
    QLineEdit* rating_edit_ = nullptr;
    QComboBox* team_combo_ = nullptr;
};

}  // namespace quorvane
