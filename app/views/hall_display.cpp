/*
 * Shows the pairings or the standings as pages of plain text in a window of its own. hall_pairings
 * and hall_standings turn the tournament into a HallBoard; refill keeps that board and show_page
 * draws the rows that belong to page_. The timer turns the page, the editor's changed signal
 * rebuilds the board, and a resize draws it again, because the type size and with it the rows per
 * page follow the window's height. show_page sets font and row height before it works out a page,
 * since rows_per_page reads the row height back from the table.
 */
#include "app/views/hall_display.h"

#include "formats/export_documents.h"
#include "app/i18n.h"
#include "pairing_engine/reports.h"
#include "app/tournament_editor.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace quorvane {

namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

// Exactly half a point is written as the bare sign; all other values are left to format_number.
QString points_text(double points) { return points == 0.5 ? QStringLiteral("½") : text(format_number(points)); }

// A result that matches none of these gives an empty string, so a board still being played has a
// blank result cell.
QString result_text(const std::string& result) {
    if (result == WHITE_WIN) return QStringLiteral("1 – 0");
    if (result == DRAW) return QStringLiteral("½ – ½");
    if (result == BLACK_WIN) return QStringLiteral("0 – 1");
    if (result == WHITE_FORFEIT_WIN) return QStringLiteral("+ / −");
    if (result == BLACK_FORFEIT_WIN) return QStringLiteral("− / +");
    if (result == DOUBLE_FORFEIT) return QStringLiteral("− / −");
    if (result == DOUBLE_LOSS) return QStringLiteral("0 – 0");
    if (result == WHITE_HALF_BLACK_ZERO) return QStringLiteral("½ – 0");
    if (result == WHITE_ZERO_BLACK_HALF) return QStringLiteral("0 – ½");
    return QString();
}

// All kinds other than the three named ones end up as the zero-point text.
QString bye_text(const std::string& kind) {
    if (kind == BYE_PAB) return i18n::tr("Pairing-allocated bye (full point)");
    if (kind == BYE_FULL) return i18n::tr("Full-point bye outside the pairing");
    if (kind == BYE_HALF) return i18n::tr("Requested bye (half point)");
    return i18n::tr("Requested bye / withdrawal (zero)");
}

// "Name (3½)": a player with his points before the round.
QString player_text(const StateMap& states, const Json& id, int round) {
    const std::optional<int> tpn = player_id(id);
    const PlayerState* player = tpn ? states.find(*tpn) : nullptr;
    // An id that belongs to no known player is shown as its own text, or blank if it has none.
    if (!player) return text(text_or(id, ""));
    return i18n::fill(QStringLiteral("%s (%s)"), {text(player->name), points_text(score_before_round(*player, round))});
}

QString event_name(const Tournament& tournament) {
    const std::string name = text_or(tournament.get_info(), "name", "");
    return name.empty() ? i18n::tr("Tournament") : text(name);
}

}  // namespace

HallBoard hall_pairings(const Tournament& tournament) {
    HallBoard board;
    board.headings = QStringList{i18n::tr("Board"), i18n::tr("White"), i18n::tr("Result"), i18n::tr("Black")};
    Json pairings = Json::array();
    // With 4 rounds played and a pending one, the board shows round 5 from the pending pairings.
    // Without a pending one it shows round 4 as recorded. Before the first round neither exists,
    // so the title is the event's name alone and no rows follow.
    int round = tournament.played_rounds();
    if (const Json* pending = tournament.pending_round()) {
        pairings = *pending;
        ++round;
    } else if (const Json* last = tournament.round(round)) {
        pairings = member(*last, "pairings");
    }
    board.title = round > 0 ? i18n::fill(i18n::tr("%s — round %s"), {event_name(tournament), QString::number(round)})
                            : event_name(tournament);
    const StateMap states = build_states(tournament.get_info());
    std::vector<QStringList> byes;
    int number = 0;
    for (const Json& entry : list_or_empty(pairings)) {
        if (!entry.is_object()) continue;
        // Byes are set aside and appended after the loop. They take no board number, so the games
        // count 1, 2, 3 without gaps wherever a bye stands in the list.
        if (const auto kind = bye_type_of(entry)) {
            byes.push_back({QStringLiteral("—"), player_text(states, bye_player_of(entry), round), QString(), bye_text(*kind)});
            continue;
        }
        board.rows.push_back({QString::number(++number), player_text(states, member(entry, "white_id"), round),
                              result_text(normalise_result(member(entry, "result"))),
                              player_text(states, member(entry, "black_id"), round)});
    }
    board.rows.insert(board.rows.end(), byes.begin(), byes.end());
    return board;
}

HallBoard hall_standings(const Tournament& tournament) {
    constexpr std::size_t SHOWN_TIEBREAKS = 3;
    HallBoard board;
    board.title = i18n::fill(i18n::tr("%s — standings after round %s"),
                             {event_name(tournament), QString::number(tournament.played_rounds())});
    board.headings = QStringList{i18n::tr("#"), i18n::tr("Name"), i18n::tr("Pts")};
    const std::vector<std::string> keys = tournament.default_tiebreaks();
    // Holds positions in keys, not codes, because the values of a standings row are indexed like
    // keys. If the second of five keys is unknown, this becomes 0, 2, 3 and the headings skip it
    // too.
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < keys.size() && shown.size() < SHOWN_TIEBREAKS; ++i)
        if (const TiebreakEntry* entry = find_tiebreak(keys[i])) {
            shown.push_back(i);
            board.headings << text(entry->code);
        }
    const StateMap states = build_states(tournament.get_info());
    // The ranking uses the full list of tie-breaks, so two players can be ranked apart although
    // the three shown values are equal.
    for (const StandingsRow& row : rank_players(tournament.get_info(), keys, states)) {
        QStringList cells = {QString::number(row.rank), text(row.state->name), points_text(row.points)};
        for (std::size_t position : shown) cells << text(format_number(row.values[position]));
        board.rows.push_back(cells);
    }
    return board;
}

HallDisplay::HallDisplay(TournamentEditor& editor, QWidget* parent)
    : QWidget(parent, Qt::Window), editor_(editor) {
    setObjectName("hall_display");
    // The window deletes itself when closed, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(i18n::tr("Hall display"));
    auto* column = new QVBoxLayout(this);
    auto* heading = new QHBoxLayout;
    title_ = new QLabel(this);
    title_->setObjectName("hall_title");
    page_label_ = new QLabel(this);
    page_label_->setObjectName("hall_page");
    heading->addWidget(title_, 1);
    heading->addWidget(page_label_);
    column->addLayout(heading);
    table_ = new QTableWidget(this);
    table_->setObjectName("hall_table");
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setFocusPolicy(Qt::NoFocus);
    // Both scroll bars stay off because long lists are paged: the table holds just the rows of the
    // current page.
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->verticalHeader()->hide();
    table_->setShowGrid(false);
    table_->setAlternatingRowColors(true);
    column->addWidget(table_, 1);
    pager_ = new QTimer(this);
    pager_->setInterval(PAGE_SECONDS * 1000);
    connect(pager_, &QTimer::timeout, this, &HallDisplay::next_page);
    pager_->start();
    connect(&editor_, &TournamentEditor::changed, this, &HallDisplay::refill);
    // The window holds the editor by reference, so it closes when the editor is destroyed.
    connect(&editor_, &QObject::destroyed, this, &QWidget::close);
    resize(1024, 640);
    // Comes last, as it writes to the labels and the table made above.
    refill();
}

// A page number of one list means nothing in the other, so the display starts again at the first
// page.
void HallDisplay::show_content(Content content) {
    content_ = content;
    page_ = 0;
    refill();
}

// A null screen is ignored. A widget that has not been shown may have no window handle yet, which
// is why winId is called for its effect of creating one.
void HallDisplay::show_on(QScreen* screen) {
    if (!screen) return;
    winId();  // the window handle the screen is set on
    windowHandle()->setScreen(screen);
    // The window is moved onto the screen before it goes full screen, so that it fills that one.
    setGeometry(screen->geometry());
    showFullScreen();
}

// Counts whole rows: a viewport of 600 pixels with rows of 45 holds 13. Both bounds of 1 matter,
// since the row height divides here and the result divides in page_count.
int HallDisplay::rows_per_page() const {
    const int row_height = std::max(1, table_->verticalHeader()->defaultSectionSize());
    const int height = table_->viewport()->height();
    return std::max(1, height / row_height);
}

// Rounds up, so a last page may be partly filled: 45 rows at 20 per page give (45 + 19) / 20 = 3.
// An empty board still has one page.
int HallDisplay::page_count() const {
    const int rows = static_cast<int>(board_.rows.size());
    return std::max(1, (rows + rows_per_page() - 1) / rows_per_page());
}

void HallDisplay::next_page() {
    page_ = page_ + 1 < page_count() ? page_ + 1 : 0;
    show_page();
}

// Keeps page_ as it is, so that a result coming in does not throw the audience back to the first
// page.
void HallDisplay::refill() {
    board_ = content_ == Content::Pairings ? hall_pairings(editor_.tournament()) : hall_standings(editor_.tournament());
    show_page();
}

void HallDisplay::show_page() {
    // Large type: some twenty rows fill the screen whatever its size.
    QFont font = this->font();
    // A window 1080 pixels high gives type of 41 pixels and a title of 51. Below 364 pixels the
    // minimum of 14 applies.
    font.setPixelSize(std::max(14, height() / 26));
    table_->setFont(font);
    table_->horizontalHeader()->setFont(font);
    // Has to be set before the page is worked out below, as rows_per_page divides by it.
    table_->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() * 3 / 2);
    QFont title_font = font;
    title_font.setBold(true);
    title_font.setPixelSize(font.pixelSize() * 5 / 4);
    title_->setFont(title_font);
    page_label_->setFont(font);
    title_->setText(board_.title);

    // The list may have become shorter, or the pages longer, since page_ was set.
    if (page_ >= page_count()) page_ = 0;
    // On the third page of 45 rows at 20 per page, first is 40 and last is 45, so five rows are
    // drawn.
    const int first = page_ * rows_per_page();
    const int last = std::min(static_cast<int>(board_.rows.size()), first + rows_per_page());
    // Clearing removes the headings along with the cells, so both are set again each time.
    table_->clear();
    table_->setColumnCount(board_.headings.size());
    table_->setHorizontalHeaderLabels(board_.headings);
    table_->setRowCount(std::max(0, last - first));
    for (int row = first; row < last; ++row)
        for (int column = 0; column < board_.rows[row].size(); ++column) {
            auto* item = new QTableWidgetItem(board_.rows[row][column]);
            // Column 3 holds Black's name in the pairings but a tie-break in the standings, hence
            // the test of the content. The column widths below follow the same rule.
            const bool name = column == 1 || (content_ == Content::Pairings && column == 3);
            item->setTextAlignment(name ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            table_->setItem(row - first, column, item);
        }
    QHeaderView* header = table_->horizontalHeader();
    for (int column = 0; column < table_->columnCount(); ++column)
        header->setSectionResizeMode(column, column == 1 || (content_ == Content::Pairings && column == 3)
                                                 ? QHeaderView::Stretch
                                                 : QHeaderView::ResizeToContents);
    page_label_->setText(page_count() > 1 ? i18n::fill(i18n::tr("Page %s of %s"),
                                                        {QString::number(page_ + 1), QString::number(page_count())})
                                          : QString());
}

void HallDisplay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    show_page();
}

// Built anew at each opening, so that it lists the screens connected at that moment.
void HallDisplay::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(i18n::tr("Pairings"), this, [this] { show_content(Content::Pairings); });
    menu.addAction(i18n::tr("Standings"), this, [this] { show_content(Content::Standings); });
    menu.addSeparator();
    for (QScreen* screen : QGuiApplication::screens())
        menu.addAction(i18n::fill(i18n::tr("Full screen on %s"), {screen->name()}), this,
                       [this, screen] { show_on(screen); });
    menu.addAction(i18n::tr("Leave full screen"), this, &QWidget::showNormal);
    menu.addAction(i18n::tr("Close"), this, &QWidget::close);
    menu.exec(event->globalPos());
}

// Escape leaves full screen; in an ordinary window it goes on to the base class like other keys.
void HallDisplay::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && isFullScreen()) showNormal();
    else QWidget::keyPressEvent(event);
}

}  // namespace quorvane
