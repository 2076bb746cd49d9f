// The window's website and hall display: publishing follows every change away from
// the window's thread, a failure raises the notice until a publication works again,
// and the hall display pages through the round and follows the results.
#include "app/i18n.h"
#include "app/views/hall_display.h"
#include "pairing_engine/engine.h"
#include "app/publishing_tools.h"
#include "app/tournament_editor.h"
#include "tools/tournament_generator.h"
#include "view_fixture.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolButton>

#include <filesystem>

namespace quorvane {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Twenty-four players, three rounds played and the fourth paired, nothing entered yet.
Json event_in_round_four() {
    // Four rounds with one left unpaired give three played rounds. The fixed seed keeps the event
    // the same from run to run.
    GeneratorOptions options;
    options.players = 24;
    options.rounds = 4;
    options.unpaired_rounds = 1;
    options.seed = 4;
    Tournament tournament;
    tournament.get_info() = generate_tournament(options);
    tournament.get_info()["name"] = "Hall Open";
    // The fourth round is paired from the three before it and stored as pending, so it has boards
    // but no results. The tests count on this when they look for a score on its page.
    tournament.set_pending_round(*generate_next_round(tournament.get_info()));
    return tournament.get_info();
}

class Publishing : public test::ViewFixture {
protected:
    void SetUp() override { open_tournament(event_in_round_four()); }

    PublishingTools& tools() { return *app->publishing_tools; }
    std::string site_file(const std::string& name) const { return scratch.file("site/" + name); }
    bool site_has(const std::string& name, const std::string& text) const {
        // The site is written in the background while the tests poll, so the file may not exist
        // yet. Its existence is checked before it is read.
        return std::filesystem::exists(site_file(name)) && contains(test::read_file(site_file(name)), text);
    }
    void enter_result(int board, const char* result) {
        // Changes go through the editor, as the window's own do, and that is what sets off
        // publishing. The pairings are copied, altered and set again as a whole. `board` counts
        // from 0, so 0 is the first board.
        app->editor()->apply([board, result](Tournament& changed) {
            Json pairings = *changed.pending_round();
            pairings[board]["result"] = result;
            changed.set_pending_round(pairings);
        });
    }
};

TEST_F(Publishing, EveryChangeIsPublishedToTheFolderTheFileKeeps) {
    EXPECT_TRUE(tools().button()->isEnabled());
    tools().publishing().publish_to(QString::fromStdString(scratch.file("site")), "de");
    // The folder and the language are read back from the tournament file, which shows that they
    // are saved with the event and not just held in memory.
    EXPECT_EQ(on_disk()["publish"]["folder"], scratch.file("site"));
    EXPECT_EQ(on_disk()["publish"]["language"], "de");
    // Publishing runs off the window's thread, so the page turns up some time after the call and
    // has to be waited for.
    ASSERT_TRUE(test::wait_until([&] { return site_has("index.html", "Hall Open"); }));
    EXPECT_TRUE(site_has("index.html", "<html lang=\"de\">"));

    enter_result(0, "0-1");
    // The site writes a score with an en dash between no-break spaces, so the entered "0-1" has to
    // be looked for in that form.
    ASSERT_TRUE(test::wait_until([&] { return site_has("round-4.html", "0\u00a0\u2013\u00a01"); }));
    app->editor()->apply([](Tournament& changed) { changed.set_name("Hall Open 2026"); });
    // Renaming the event touches pages beyond the current round: the standings after round 3 must
    // carry the new name too.
    ASSERT_TRUE(test::wait_until([&] { return site_has("standings-3.html", "Hall Open 2026"); }));
    EXPECT_FALSE(tools().notice()->isVisibleTo(app.get()));
}

TEST_F(Publishing, AFailureRaisesTheNoticeUntilTheNextChangePublishes) {
    // An ordinary file at the folder's path makes it impossible to create the folder, which forces
    // a failure without touching permissions.
    test::write_file(scratch.file("site"), "a file where the folder should be");
    tools().publishing().publish_to(QString::fromStdString(scratch.file("site")), "en");
    ASSERT_TRUE(test::wait_until([&] { return tools().notice()->isVisibleTo(app.get()); }));
    const QString notice = tools().notice()->findChild<QLabel*>("publish_notice_text")->text();
    EXPECT_TRUE(notice.contains(QString::fromStdString(scratch.file("site")))) << notice.toStdString();

    // Clearing the obstacle does not publish by itself here. The result entered next is the change
    // that starts a new publication.
    std::filesystem::remove(scratch.file("site"));
    enter_result(1, "1-0");
    ASSERT_TRUE(test::wait_until([&] { return !tools().notice()->isVisibleTo(app.get()); }));
    // Read without a further wait: once the notice is gone, the page with the new result must
    // already be in place.
    EXPECT_TRUE(site_has("round-4.html", "1\u00a0\u2013\u00a00"));
}

TEST_F(Publishing, StoppingKeepsTheFilesAndForgetsTheFolder) {
    tools().publishing().publish_to(QString::fromStdString(scratch.file("site")), "en");
    ASSERT_TRUE(test::wait_until([&] { return site_has("index.html", "Hall Open"); }));
    // Waits until no publication is running, so that one begun earlier cannot be mistaken for one
    // made after the stop.
    ASSERT_TRUE(test::wait_until([&] { return !tools().publishing().busy(); }));
    tools().publishing().stop_publishing();
    EXPECT_FALSE(on_disk().contains("publish"));
    enter_result(2, "1-0");
    // The condition is never true, so this is a plain pause that keeps events running and gives a
    // wrong publication time to appear.
    test::wait_until([&] { return false; }, 300);
    // No result had been entered in round 4 before the stop, so a 1–0 on its page could come only
    // from the change made afterwards.
    EXPECT_FALSE(site_has("round-4.html", "1\u00a0\u2013\u00a00"));
}

TEST_F(Publishing, TheHallDisplayPagesThroughTheRoundAndFollowsTheResults) {
    HallDisplay* hall = tools().open_hall_display();
    ASSERT_NE(hall, nullptr);
    // A low window holds few rows, which spreads the boards over several pages. The ASSERT on
    // page_count confirms it.
    hall->resize(900, 420);
    QTableWidget* table = hall->findChild<QTableWidget*>("hall_table");
    const std::size_t lines = tournament().pending_round()->size();
    ASSERT_GT(hall->page_count(), 1);
    std::size_t shown = 0;
    // Turns the page once for each page there is, so the last turn wraps round to page 0. The rows
    // added up on the way must equal the number of pairings, so none is lost or shown twice
    // between pages.
    for (int page = 0; page < hall->page_count(); ++page) {
        EXPECT_EQ(hall->page(), page);
        EXPECT_LE(table->rowCount(), hall->rows_per_page());
        shown += static_cast<std::size_t>(table->rowCount());
        hall->next_page();
    }
    EXPECT_EQ(shown, lines);
    EXPECT_EQ(hall->page(), 0);
    EXPECT_EQ(table->item(0, 0)->text(), "1");
    EXPECT_TRUE(hall->findChild<QLabel*>("hall_title")->text().contains("Hall Open"));

    enter_result(0, "0.5-0.5");
    // Checked without waiting: unlike the website, the hall display follows a change before apply
    // returns.
    EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("½ – ½"));
    // Pictures are saved only when this variable names a folder. The checks do not depend on it.
    const char* pictures = std::getenv("QUORVANE_PICTURES");
    if (pictures) hall->grab().save(QString(pictures) + "/hall-pairings.png");

    hall->show_content(HallDisplay::Content::Standings);
    // Switching the content starts again from the top of the new table, so the first row shows
    // rank 1.
    EXPECT_EQ(table->item(0, 0)->text(), "1");
    EXPECT_EQ(table->horizontalHeaderItem(3)->text(), "BH/C1");
    if (pictures) hall->grab().save(QString(pictures) + "/hall-standings.png");
}

TEST_F(Publishing, ThePairingSheetCarriesTheAddressAndItsCode) {
    const QString sheet = pairing_sheet_with_address(tournament(), "http://192.168.1.20:8080/");
    EXPECT_TRUE(sheet.contains("<b>http://192.168.1.20:8080/</b>"));
    // The sheet is in the interface language, as every printout is.
    EXPECT_TRUE(sheet.contains(i18n::fill(i18n::tr("Round %s — pairings"), {"4"}).toHtmlEscaped()));
    QTextDocument document;
    document.setHtml(sheet);
    // The width is fixed before the height is read, because line breaks, and with them the
    // document's height, depend on it.
    document.setTextWidth(700);
    QImage page(700, static_cast<int>(document.size().height()), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    document.drawContents(&painter);
    painter.end();
    // The code is drawn under the boards: its last 160 rows hold black and white modules.
    int dark = 0;
    for (int y = page.height() - 170; y < page.height(); ++y)
        for (int x = 0; x < 200; ++x) dark += qGray(page.pixel(x, y)) < 64;
    // Each pixel darker than 64 adds 1. The limit is a fifth of a square of 160 by 160, which is
    // 5120 pixels, more than a few lines of text in that corner would be expected to reach.
    EXPECT_GT(dark, 160 * 160 / 5);
    if (const char* pictures = std::getenv("QUORVANE_PICTURES")) page.save(QString(pictures) + "/sheet-with-code.png");
}

TEST(QrCode, HasTheQuietZoneAndTheFinderPatterns) {
    const QImage code = qr_code("http://192.168.1.20:8080/");
    ASSERT_FALSE(code.isNull());
    EXPECT_EQ(code.width(), code.height());
    const QRgb dark = qRgb(0, 0, 0);
    const QRgb light = qRgb(255, 255, 255);
    // The top pixel row lies in the quiet zone, so it must be light over the whole width.
    for (int i = 0; i < code.width(); ++i) EXPECT_EQ(code.pixel(i, 0), light);
    // The finder pattern's dark ring in the top-left corner, inside the quiet zone.
    for (int i = 4; i < 11; ++i) {
        // One module is one pixel here and the quiet zone is four wide, so the finder pattern
        // covers 4 to 10. Its top row and left column are dark all along.
        EXPECT_EQ(code.pixel(i, 4), dark);
        EXPECT_EQ(code.pixel(4, i), dark);
    }
    // One step inwards along the diagonal is the light ring, and the next is the corner of the
    // dark centre, which spans 6 to 8.
    EXPECT_EQ(code.pixel(5, 5), light);
    EXPECT_EQ(code.pixel(6, 6), dark);
}

}  // namespace
}  // namespace quorvane
