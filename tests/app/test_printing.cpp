// Printing that fits the paper: portrait or landscape by the widest table, tables
// too wide even for landscape cut into column groups that repeat rank and name,
// and a running header with the title and the page number.
#include "app/export.h"
#include "formats/export_documents.h"
#include "app/i18n.h"
#include "modal_answers.h"
#include "settings_sandbox.h"
#include "document/tournament.h"
#include "tools/tournament_generator.h"

#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>

namespace quorvane {
namespace {

// A report of one table: rank, name and `columns` cross-table cells on `rows` rows.
QString wide_report(int columns, int rows = 3) {
    // Builds one header row and `rows` body rows, each of columns + 2 cells, so the needed width
    // grows with `columns` alone.
    QString body = "<table><tr><th>#</th><th>Name</th>";
    for (int column = 1; column <= columns; ++column) body += QString("<th>R%1</th>").arg(column);
    body += "</tr>";
    for (int row = 1; row <= rows; ++row) {
        // The empty class attribute is there on purpose: the column group test counts these exact
        // tags to see that a cut row keeps its attributes.
        body += QString("<tr class=\"\"><td class=\"num\">%1</td><td class=\"name\">Šćepanović Žarko</td>").arg(row);
        // Adding 10 keeps the numbers at two digits and different within a row: column 1 gives
        // 11w1 and column 60 gives 70w1. A lost or doubled cell therefore shows.
        for (int column = 1; column <= columns; ++column) body += QString("<td class=\"num\">%1w1</td>").arg(column + 10);
        body += "</tr>";
    }
    return QString::fromStdString(_document("Test", body.toStdString() + "</table>"));
}

QPageLayout a4() {
    // Margins of 15 mm on each side leave 180 mm of the 210 mm portrait width and 267 mm of the
    // 297 mm landscape width.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
}

QStringList cells_of(const QString& table_html) {
    // The lazy group stops at the nearest closing tag, so each cell is a match of its own and its
    // attributes are left out of the text.
    static const QRegularExpression cell(R"re(<t[hd][^>]*>(.*?)</t[hd]>)re");
    QStringList texts;
    for (auto found = cell.globalMatch(table_html); found.hasNext();) texts << found.next().captured(1);
    return texts;
}

TEST(Printing, PortraitUnlessATableNeedsMoreRoom) {
    struct Case {
        const char* name;
        int columns;
        QPageLayout::Orientation orientation;
        bool cut_into_groups;
    };
    // The three cases follow the two decisions in turn: narrow enough for portrait, too wide for
    // portrait but not for landscape, and too wide for both, where the table has to be cut.
    const Case cases[] = {
        {"a few rounds fit a portrait page", 5, QPageLayout::Portrait, false},
        {"eleven rounds: landscape", 11, QPageLayout::Landscape, false},
        {"a long round robin: column groups", 60, QPageLayout::Landscape, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString report = wide_report(c.columns);
        const QPageLayout::Orientation orientation = fitting_orientation(needed_width(report), a4());
        EXPECT_EQ(orientation, c.orientation);
        // The table is cut for the orientation just chosen, so a report that fits in landscape is
        // measured against the landscape width and stays in one piece.
        const double width = printable_width(a4(), orientation);
        const QString fitted = split_wide_tables(report, width);
        // Each column group becomes a table of its own, so more than one opening tag means the
        // table was cut.
        EXPECT_EQ(fitted.count("<table>") > 1, c.cut_into_groups);
        EXPECT_LE(needed_width(fitted), width) << "no cell needs to wrap";
    }
}

TEST(Printing, ColumnGroupsRepeatRankAndNameAndKeepEveryCellOnce) {
    const QString report = wide_report(60);
    const QString fitted = split_wide_tables(report, printable_width(a4(), QPageLayout::Landscape));
    // Collects the round columns of each group, leaves out the repeated rank and name, and
    // compares the whole with the cells of the uncut report.
    static const QRegularExpression table(R"re(<table>.*?</table>)re");
    QStringList rest;
    int groups = 0;
    for (auto found = table.globalMatch(fitted); found.hasNext(); ++groups) {
        const QString group = found.next().captured(0);
        EXPECT_TRUE(group.startsWith("<table><tr><th>#</th><th>Name</th><th>R"));
        // The name appears once in each of the three body rows, so a group that dropped or doubled
        // the name column would not count 3.
        EXPECT_EQ(group.count("Šćepanović Žarko"), 3);
        EXPECT_EQ(group.count("<tr class=\"\">"), 3) << "each row keeps its own attributes";
        const QStringList cells = cells_of(group);
        // A group has four rows, the header and three players. With 20 round columns it would hold
        // 88 cells, so width is 22, and row 1 takes the 20 cells from index 24 on, past its rank
        // and name.
        const int width = cells.size() / 4;
        for (int row = 0; row < 4; ++row) rest << cells.mid(row * width + 2, width - 2);
    }
    EXPECT_GT(groups, 1);
    QStringList expected;
    const QStringList original = cells_of(report);
    // The uncut table is 62 cells wide, rank and name plus 60 rounds, so the four rows give 240
    // expected cells.
    for (int row = 0; row < 4; ++row) expected << original.mid(row * 62 + 2, 60);
    // The groups deliver their cells group by group, the original row by row. Sorting removes that
    // difference but keeps duplicates, so a missing or repeated cell still makes the lists differ.
    rest.sort();
    expected.sort();
    EXPECT_EQ(rest, expected);
}

TEST(Printing, TablesThatCannotBeCutStayWhole) {
    // A pairing sheet's bye row spans columns: its table is left as it is.
    const QString sheet = wide_report(60).replace("<td class=\"num\">11w1</td>", "<td colspan=\"2\">bye</td>");
    // Compared as a whole string: a table with a spanning cell must come back unchanged even
    // though it is wider than the page.
    EXPECT_EQ(split_wide_tables(sheet, printable_width(a4(), QPageLayout::Landscape)), sheet);
}

TEST(Printing, EveryPageCarriesTheTitleAndItsNumber) {
    test::SettingsSandbox sandbox;
    GeneratorOptions options;
    // Forty players in two reports are meant to fill more than one page, which the ASSERT below
    // confirms for both languages.
    options.players = 40;
    Tournament event;
    event.get_info() = generate_tournament(options);
    const QString html = QString::fromStdString(build_html(event, {"standings", "crosstable"}));
    const QSizeF page(700, 1000);
    for (const char* language : {"en", "sr"}) {
        SCOPED_TRACE(language);
        i18n::install(language);
        const PrintedPages pages(html, "Memorijal", page);
        ASSERT_GT(pages.count(), 1);
        QImage image(page.toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // Page numbers start at 1, so this paints the last page and shows that the header is not
        // left to the first one.
        pages.paint(painter, pages.count());
        painter.end();
        // Ink in the header's left (the title) and right (the page number) ends.
        const auto inked = [&image](int from_x, int to_x) {
            // Looks at the top 14 pixel rows, where the header is. The threshold of 160 ignores
            // the palest edges of smoothed letters.
            for (int y = 0; y < 14; ++y)
                for (int x = from_x; x < to_x; ++x)
                    if (qGray(image.pixel(x, y)) < 160) return true;
            return false;
        };
        EXPECT_TRUE(inked(0, 60));
        EXPECT_TRUE(inked(static_cast<int>(page.width()) - 40, static_cast<int>(page.width())));
    }
    // The page number's words follow the language; its numbers are filled in.
    i18n::install("sr");
    EXPECT_EQ(i18n::fill(i18n::tr("Page %s of %s"), {"2", "5"}), "Strana 2 od 5");
    i18n::install("en");
}

// A printer has many more dots per inch than the layout: the header grows by the
// painter's scale alone, and not once more by the device's resolution.
TEST(Printing, TheHeaderScalesWithThePage) {
    const QSizeF page(700, 1000);
    // The same pages are painted at two resolutions, so a difference in header height can come
    // only from the painting.
    const PrintedPages pages(wide_report(3), "Memorijal", page);
    // The rows with ink above the header's rule, right of the title: the page number's height.
    const auto header_ink = [&pages, &page](int dpi) {
        // The painter's scale for this resolution: 1 at the layout's own, 3 at three times as many
        // dots.
        const double scale = static_cast<double>(dpi) / LAYOUT_DPI;
        QImage image((page * scale).toSize(), QImage::Format_RGB32);
        // An inch is 0.0254 m, and adding 0.5 rounds to the nearest whole number: 96 dots per inch
        // give 3779.5, which becomes 3780.
        const int dots_per_metre = static_cast<int>(dpi / 0.0254 + 0.5);
        // The image reports the resolution of the device it stands for. Fonts sized in points
        // follow that value, which is how the header could grow a second time on top of the
        // painter's scale.
        image.setDotsPerMeterX(dots_per_metre);
        image.setDotsPerMeterY(dots_per_metre);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(scale, scale);
        pages.paint(painter, 1);
        painter.end();
        int rows = 0;
        for (int y = 0; y < static_cast<int>(16 * scale); ++y)
            for (int x = image.width() * 7 / 10; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 160) {
                    // A row counts once however many dark pixels it has, so the result is a height
                    // and not an amount of ink.
                    ++rows;
                    break;
                }
        return rows;
    };
    const int at_layout = header_ink(LAYOUT_DPI);
    const int at_printer = header_ink(3 * LAYOUT_DPI);
    ASSERT_GT(at_layout, 0);
    // Three times the resolution must give about three times the rows. The tolerance of 0.3 covers
    // rounding to whole pixels, while scaling twice would land far above it.
    EXPECT_NEAR(static_cast<double>(at_printer) / at_layout, 3.0, 0.3);
}

TEST(Printing, ThePreviewOpensTurnedForTheWidestTable) {
    test::SettingsSandbox sandbox;
    struct Case {
        const char* name;
        int columns;
        QPageLayout::Orientation orientation;
    };
    const Case cases[] = {
        {"narrow", 4, QPageLayout::Portrait},
        {"wide", 18, QPageLayout::Landscape},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPageLayout::Orientation seen = QPageLayout::Portrait;
        // Armed before print_html, which returns after the preview has closed. The orientation is
        // read from the preview's own printer at the moment it opens.
        auto watch = test::ModalWatch::on<QPrintPreviewDialog>([&seen](QPrintPreviewDialog* preview) {
            seen = preview->printer()->pageLayout().orientation();
            preview->reject();
        });
        print_html(nullptr, wide_report(c.columns), "Test");
        EXPECT_EQ(seen, c.orientation);
    }
}

}  // namespace
}  // namespace quorvane
