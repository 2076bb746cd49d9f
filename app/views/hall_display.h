// The hall display: a second window for a screen in the playing hall. It shows the
// current round's pairings or the standings in large type, turns the page by itself
// through long lists, and follows the tournament as results come in.
#pragma once

#include "document/tournament.h"

#include <QStringList>
#include <QWidget>

#include <vector>

class QLabel;
class QScreen;
class QTableWidget;
class QTimer;

namespace quorvane {

class TournamentEditor;

// What the display shows: a title, column headings and the rows, all as plain text.
struct HallBoard {
    QString title;
    QStringList headings;
    std::vector<QStringList> rows;
};

// The boards of the round being played (else the last one recorded), byes last.
HallBoard hall_pairings(const Tournament& tournament);
// The standings with the event's first tie-breaks.
HallBoard hall_standings(const Tournament& tournament);

class HallDisplay : public QWidget {
    Q_OBJECT
public:
    enum class Content { Pairings, Standings };
    static constexpr int PAGE_SECONDS = 8;

    explicit HallDisplay(TournamentEditor& editor, QWidget* parent = nullptr);

    void show_content(Content content);
    Content content() const { return content_; }
    // Full screen on `screen`.
    void show_on(QScreen* screen);
    // Turns to the next page, back to the first after the last.
    void next_page();
    int page() const { return page_; }
    int page_count() const;
    int rows_per_page() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refill();
    void show_page();

    TournamentEditor& editor_;
    Content content_ = Content::Pairings;
    HallBoard board_;
    int page_ = 0;
    QLabel* title_;
    QLabel* page_label_;
    QTableWidget* table_;
    QTimer* pager_;
};

}  // namespace quorvane
