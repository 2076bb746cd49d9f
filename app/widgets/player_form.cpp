/*
 * Builds the entry fields of one player and carries their contents to and from a JSON record.
 * show_player() fills the fields from a record, fields() reads them back trimmed and normalised,
 * and write_player_fields() stores that result. fields() itself refuses nothing, so the check for
 * missing names is a separate call, problems() or accepted_or_warned(). The team box exists only
 * when the constructor was asked for it, and a null pointer to it is what marks a form without
 * teams.
 */
#include "app/widgets/player_form.h"

#include "app/i18n.h"

#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

namespace quorvane {

namespace {

constexpr int RATING_MAX = 4000;

std::string text_of(const QLineEdit* edit) { return trim(edit->text().toStdString()); }

// A control under its label; long translations wrap inside the narrow panels.
void add_labelled(QVBoxLayout* layout, const QString& label, QWidget* control) {
    auto* caption = new QLabel(label, control->parentWidget());
    caption->setWordWrap(true);
    layout->addWidget(caption);
    layout->addWidget(control);
}

QLineEdit* add_edit(QVBoxLayout* layout, QWidget* parent, const QString& label, const char* object_name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(object_name);
    add_labelled(layout, label, edit);
    return edit;
}

}  // namespace

// The keys of a new record come in the order the document adds a player with.
void write_player_fields(Json& player_record, const PlayerFields& fields) {
    player_record["name"] = full_name(fields.name);
    player_record["title"] = fields.title;
    player_record["club"] = fields.club;
    player_record["rating"] = fields.rating;
    // An unset team leaves a team already in the record alone, while an empty one is written over
    // it.
    if (fields.team) player_record["team"] = *fields.team;
    set_name(player_record, fields.name);
}

PlayerForm::PlayerForm(bool with_team, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    first_name_edit_ = add_edit(layout, this, i18n::tr("First name *"), "first_name_edit");
    last_name_edit_ = add_edit(layout, this, i18n::tr("Last name *"), "last_name_edit");
    title_edit_ = add_edit(layout, this, i18n::tr("Title"), "title_edit");
    title_edit_->setPlaceholderText(i18n::tr("GM / IM / FM …"));
    club_edit_ = add_edit(layout, this, i18n::tr("Club"), "club_edit");
    rating_edit_ = add_edit(layout, this, i18n::tr("Rating"), "rating_edit");
    // The validator limits what can be typed to whole numbers from 0 to 4000; an empty field
    // counts as unfinished, so Return does not submit from it.
    rating_edit_->setValidator(new QIntValidator(0, RATING_MAX, rating_edit_));
    if (with_team) {
        team_combo_ = new QComboBox(this);
        team_combo_->setObjectName("team_combo");
        // Editable, so the two entries are suggestions and another team name can be typed.
        team_combo_->setEditable(true);
        team_combo_->addItem(i18n::tr("Team A"));
        team_combo_->addItem(i18n::tr("Team B"));
        add_labelled(layout, i18n::tr("Team"), team_combo_);
    }
    setFocusProxy(first_name_edit_);
    // The rating field emits returnPressed only while its validator accepts the text.
    for (QLineEdit* edit : {first_name_edit_, last_name_edit_, rating_edit_})
        connect(edit, &QLineEdit::returnPressed, this, &PlayerForm::submitted);
}

QStringList PlayerForm::problems() const {
    QStringList found;
    // Both names are tested after trimming, so a field of spaces counts as empty; one sentence
    // covers either or both missing.
    if (text_of(first_name_edit_).empty() || text_of(last_name_edit_).empty())
        found << i18n::tr("First name and last name are both required.");
    return found;
}

bool PlayerForm::accepted_or_warned(QWidget* window) const {
    const QStringList found = problems();
    if (found.isEmpty()) return true;
    QMessageBox::warning(window, i18n::tr("Missing fields"), found.join('\n'));
    return false;
}

PlayerFields PlayerForm::fields() const {
    PlayerFields fields;
    // NameParts takes the last name first, the reverse of the fields on screen; both are strings,
    // so a swap would compile unnoticed.
    fields.name = NameParts{text_of(last_name_edit_), text_of(first_name_edit_)};
    fields.title = normalised_title(text_of(title_edit_));
    fields.club = text_of(club_edit_);
    const std::string rating = text_of(rating_edit_);
    fields.rating = rating.empty() ? "0" : rating;
    if (team_combo_) fields.team = trim(team_combo_->currentText().toStdString());
    return fields;
}

void PlayerForm::show_player(const Json& player_record) {
    const NameParts name = name_parts(player_record);
    last_name_edit_->setText(QString::fromStdString(name.last));
    first_name_edit_->setText(QString::fromStdString(name.first));
    title_edit_->setText(QString::fromStdString(text_or(player_record, "title", "")));
    club_edit_->setText(QString::fromStdString(text_or(player_record, "club", "")));
    // An unrated player's "0" is what an empty field stores.
    const std::string rating = text_or(player_record, "rating", "");
    rating_edit_->setText(rating == "0" ? QString() : QString::fromStdString(rating));
    const std::string team = text_or(player_record, "team", "");
    // On an editable box this sets the text itself, so a team outside the two entries shows too.
    if (team_combo_ && !team.empty()) team_combo_->setCurrentText(QString::fromStdString(team));
}

bool PlayerForm::is_blank() const {
    // The team is not looked at, since its box starts on its first entry without the user having
    // typed anything.
    for (const QLineEdit* edit : {first_name_edit_, last_name_edit_, title_edit_, club_edit_, rating_edit_})
        if (!edit->text().trimmed().isEmpty()) return false;
    return true;
}

void PlayerForm::clear() {
    for (QLineEdit* edit : {first_name_edit_, last_name_edit_, title_edit_, club_edit_, rating_edit_}) edit->clear();
}

}  // namespace quorvane
