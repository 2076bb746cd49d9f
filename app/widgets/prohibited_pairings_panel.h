// The players view's prohibited pairings: players the arbiter keeps apart over a range
// of rounds (a family, a club, one federation in a team selection event). Adding one for
// the players selected and removing one are each one undo step.
#pragma once

#include <QFrame>

#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace quorvane {

class TournamentEditor;

class ProhibitedPairingsPanel : public QFrame {
public:
    // `first_round` is the round the next prohibition starts at unless the arbiter says otherwise.
    ProhibitedPairingsPanel(TournamentEditor& editor, int first_round, QWidget* parent);

    // Asks for the rounds and keeps `players` (two or more) apart in them.
    void prohibit(const std::vector<int>& players);
    // Removes the entry chosen in the list.
    void remove_chosen();

private:
    void fill();
    // The first and last round asked of the arbiter; nothing when he cancels.
    std::optional<std::pair<int, int>> ask_rounds(int players);

    TournamentEditor& editor_;
    const int first_round_;
    QListWidget* list_ = nullptr;
    QPushButton* remove_button_ = nullptr;
};

}  // namespace quorvane
