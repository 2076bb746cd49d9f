// The shared widgets: window sizing, the toolbar button, tinting, the
// application icon and the table whose rows are dragged.
#include "app/widgets/drag_rows_table.h"
#include "app/widgets/icons.h"
#include "app/widgets/resources.h"
#include "app/widgets/toolbar_button.h"
#include "app/widgets/window_sizing.h"

#include "support/helpers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSvgRenderer>
#include <gtest/gtest.h>

namespace quorvane {
namespace {

// Each expected rectangle holds position and size. On the laptop, 85 % of 1366 is 1161.1 and of
// 768 is 652.8, so the size is 1161 x 652; centring leaves 205 / 2 = 102 on the left and 116 / 2 =
// 58 on top. At 1024 x 600 the shares 870 and 510 are raised to the minimums 900 and 600. At 800 x
// 500 those minimums are cut back to the screen, so the window still fits.
TEST(WindowSizing, RestoredSizeIsAShareOfTheScreenWithinTheMinimums) {
    struct Case {
        const char* name;
        QRect area;
        QRect placed;
    };
    const Case cases[] = {
        {"laptop: 85 % rounded down, centred", {0, 0, 1366, 768}, {102, 58, 1161, 652}},
        {"small screen: the minimums win", {0, 0, 1024, 600}, {62, 0, 900, 600}},
        {"tiny screen: the screen wins", {0, 0, 800, 500}, {0, 0, 800, 500}},
        {"below a top panel", {0, 40, 1366, 768}, {102, 98, 1161, 652}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // centred_in has to add the origin of the area: with a panel 40 px high the top becomes 40
        // + 58 = 98.
        const auto size = restored_size_in(c.area);
        EXPECT_EQ(centred_in(c.area, size), c.placed);
    }
}

// A maximised window keeps a separate normal geometry, which showNormal() brings back. Reading the
// size after that call shows that the restored size was set before maximising; without it the user
// would leave the maximised state into some default size.
TEST(WindowSizing, FitToScreenSizesBeforeMaximising) {
    QWidget window;
    fit_to_screen(window);
    EXPECT_TRUE(window.isMaximized());
    window.showNormal();
    const auto area = available_geometry(&window);
    ASSERT_TRUE(area);
    const auto [width, height] = restored_size_in(*area);
    EXPECT_EQ(window.size(), QSize(width, height));
}

// With an icon the hint is the icon width plus 22, here 20 + 22 = 42, however long the label is.
// Without an icon the 22 remain. The height is left as QPushButton computes it, which the
// qualified call reads.
TEST(ToolbarButton, MinimumWidthNeverIncludesTheLabel) {
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::red);

    ToolbarButton labelled("A rather long label for a toolbar button");
    labelled.setIcon(QIcon(pixmap));
    labelled.setIconSize(QSize(20, 20));
    EXPECT_EQ(labelled.minimumSizeHint().width(), 42);
    EXPECT_EQ(labelled.minimumSizeHint().height(), labelled.QPushButton::minimumSizeHint().height());

    ToolbarButton bare("A long label without an icon");
    EXPECT_EQ(bare.minimumSizeHint().width(), 22);

    // The button must not ask for more room than a plain QPushButton would. With an empty label
    // the stock hint may be below 42, and then the stock hint counts.
    ToolbarButton tiny("");
    tiny.setIcon(QIcon(pixmap));
    tiny.setIconSize(QSize(20, 20));
    EXPECT_EQ(tiny.minimumSizeHint().width(),
              std::min(42, tiny.QPushButton::minimumSizeHint().width()));
}

// The name passed in becomes the object name, so the button can be found by it, and the frame
// becomes its parent. The policies let the width shrink and grow with the toolbar while the height
// stays fixed.
TEST(ToolbarButton, CreateButtonAppendsToTheLayout) {
    QWidget frame;
    auto* layout = new QHBoxLayout(&frame);
    ToolbarButton* button = create_button(&frame, "New", layout);
    EXPECT_EQ(button->parentWidget(), &frame);
    EXPECT_EQ(button->objectName(), "New");
    EXPECT_EQ(layout->indexOf(button), 0);
    EXPECT_EQ(button->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(button->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

// The drawing has a blue outline, no fill and antialiased edges, so it yields empty, partly
// covered and opaque pixels. The tinted icon is compared pixel by pixel with a direct rendering of
// the same file: the alpha has to match, and the colour has to be white wherever something is
// drawn.
TEST(Tinting, KeepsTheAlphaAndTakesTheColour) {
    test::ScratchDir dir;
    const std::string svg = dir.file("art.svg");
    test::write_file(svg,
                     "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24'>"
                     "<circle cx='12' cy='12' r='8' fill='none' stroke='#3366aa' stroke-width='2'/>"
                     "</svg>");
    const QImage tinted = monochrome_icon(QString::fromStdString(svg), Qt::white)
                              .pixmap(64, 64)
                              .toImage()
                              .convertToFormat(QImage::Format_ARGB32);
    // The loops below index both images up to 63, so a different size has to end the test here.
    ASSERT_EQ(tinted.size(), QSize(64, 64));

    QImage source(64, 64, QImage::Format_ARGB32_Premultiplied);
    source.fill(Qt::transparent);
    QPainter painter(&source);
    QSvgRenderer(QString::fromStdString(svg)).render(&painter);
    painter.end();
    // Both images are compared in straight ARGB. In the premultiplied format used for painting,
    // white at alpha 128 is stored as 128 per channel; the conversion divides the alpha out again.
    source = source.convertToFormat(QImage::Format_ARGB32);

    int drawn = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const QColor pixel = tinted.pixelColor(x, y);
            ASSERT_EQ(pixel.alpha(), source.pixelColor(x, y).alpha()) << x << "," << y;
            // A fully transparent pixel has no meaningful colour, so its RGB value is not checked.
            if (pixel.alpha() == 0)
                continue;
            ++drawn;
            // QColor::rgb() reports an opaque alpha byte, which the mask removes before comparing
            // with white.
            EXPECT_EQ(pixel.rgb() & 0xffffff, 0xffffffu) << x << "," << y;
        }
    // Two empty images would agree in every alpha value, so at least one drawn pixel is required.
    EXPECT_GT(drawn, 0);
}

TEST(Tinting, AMissingFileGivesItsOwnEmptyIcon) {
    EXPECT_TRUE(monochrome_icon("/nonexistent/art.svg", Qt::white).pixmap(16, 16).isNull());
}

// cleanPath removes trailing slashes and dot segments from the directory the build passes in, so
// the comparison does not depend on how that directory was spelled. The last check makes sure the
// joined path names a real file.
TEST(Resources, TheSourceTreeIsTheRootOfABuildRunWhereItWasBuilt) {
    EXPECT_FALSE(is_frozen());
    EXPECT_EQ(resource_root(), QDir::cleanPath(QUORVANE_SOURCE_DIR));
    EXPECT_EQ(resource_path({"UI", "main.ui"}), QDir::cleanPath(QUORVANE_SOURCE_DIR "/UI/main.ui"));
    EXPECT_TRUE(QFile::exists(resource_path({"UI", "main.ui"})));
}

// Each case builds its own icon directory and asks for the icon. Blue and red tell which source
// was used, because the PNG files are filled with one and the drawing with the other.
TEST(ApplicationIcon, ThePngSizesWinOverTheVectorDrawing) {
    struct Case {
        const char* name;
        bool app_directory;
        bool pngs;
        bool svg;
        QColor shown;  // blue: the PNG sizes; red: the vector drawing; invalid: no icon
    };
    const Case cases[] = {
        {"PNG sizes and the SVG", true, true, true, Qt::blue},
        {"no app directory", false, false, true, Qt::red},
        {"an app directory without PNG files", true, false, true, Qt::red},
        {"nothing at all", true, false, false, QColor()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchDir root;
        const QString icons = QString::fromStdString(root.file("icons"));
        QDir().mkpath(c.app_directory ? icons + "/app" : icons);
        // The directory gets a file that is no icon, so the fallback to the drawing has to depend
        // on finding PNG sizes, not on the directory existing or having content.
        if (c.app_directory)
            test::write_file(root.file("icons/app/readme.txt"), "sizes go here");
        for (int size : {16, 32}) {
            if (!c.pngs)
                break;
            QPixmap pixmap(size, size);
            pixmap.fill(Qt::blue);
            pixmap.save(QString("%1/app/quorvane-%2.png").arg(icons).arg(size));
        }
        if (c.svg)
            test::write_file(root.file("icons/quorvane.svg"),
                             "<svg xmlns='http://www.w3.org/2000/svg' width='48' height='48'>"
                             "<rect width='48' height='48' fill='red'/></svg>");
        const QIcon icon = application_icon_in(QString::fromStdString(root.path()));
        // An invalid colour stands for "no icon", so a null icon is expected exactly when the case
        // names no colour.
        ASSERT_EQ(icon.isNull(), !c.shown.isValid());
        if (c.shown.isValid()) {
            EXPECT_EQ(icon.pixmap(32, 32).toImage().pixelColor(16, 16), c.shown);
        }
        if (c.pngs) {
            // The list has to be exact: if the drawing were added beside the PNG files, a further
            // size could show up here.
            EXPECT_EQ(icon.availableSizes(), QList<QSize>({QSize(16, 16), QSize(32, 32)}));
        }
    }
}

// Five rows "1".."5", each with a button in its last cell.
class DragRows : public ::testing::Test {
protected:
    // Also called by a test body to start over. Setting an item or cell widget replaces the one in
    // that cell, so a table reordered by an earlier case reads 1 to 5 again.
    void SetUp() override {
        table.setColumnCount(2);
        table.setRowCount(5);
        for (int row = 0; row < 5; ++row) {
            table.setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
            buttons << new QPushButton(QString("x%1").arg(row + 1));
            table.setCellWidget(row, 1, buttons.last());
        }
        // The height leaves empty viewport below the fifth row, which the tests use as the drop
        // point for "after the last row". The table is shown so that its rows have a real layout
        // to measure.
        table.resize(300, 400);
        table.show();
    }

    // Gives one "item/button" text per row, such as "2/x2", so a button that did not travel with
    // its row shows up as a mismatch, and a lost one as "-".
    QStringList shown() {
        // Qt removes cell widgets through deleteLater(). Delivering those deletions first means
        // the table is read after they have taken effect, so a button wrongly scheduled for
        // deletion is noticed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList rows;
        for (int row = 0; row < table.rowCount(); ++row) {
            auto* button = qobject_cast<QPushButton*>(table.cellWidget(row, 1));
            rows << table.item(row, 0)->text() + "/" + (button ? button->text() : "-");
        }
        return rows;
    }

    // Select without Clear adds each row to the selection, which allows rows that are not
    // adjacent, such as 0 and 3. The earlier selection therefore has to be cleared first.
    void select_rows(std::initializer_list<int> rows) {
        table.clearSelection();
        for (int row : rows)
            table.selectionModel()->select(table.model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    TableWidgetDragRows table;
    QList<QPointer<QPushButton>> buttons;
};

TEST_F(DragRows, TheTableIsSetUpForMovingWholeRows) {
    EXPECT_EQ(table.dragDropMode(), QAbstractItemView::InternalMove);
    EXPECT_EQ(table.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(table.selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_NE(table.sizeAdjustPolicy(), QAbstractScrollArea::AdjustToContents);
    // With overwriting on, a drop would replace the contents of cells instead of going between
    // rows.
    EXPECT_FALSE(table.dragDropOverwriteMode());
}

// drop_on turns a viewport point into the row number before which the moved rows go. Its result
// ranges from 0 to the row count, so 5 means after the last of five rows.
TEST_F(DragRows, DropPositionsWithinACell) {
    const QRect first = table.visualRect(table.model()->index(0, 0));
    const QRect third = table.visualRect(table.model()->index(2, 0));
    EXPECT_EQ(table.drop_on(first.topLeft() + QPoint(3, 0)), 0);  // the top edge
    EXPECT_EQ(table.drop_on(first.center()), 0);                    // cells accept drops
    EXPECT_EQ(table.drop_on(QPoint(first.left() + 3, first.bottom())), 1);  // the bottom 2 px
    EXPECT_EQ(table.drop_on(third.center()), 2);
    EXPECT_EQ(table.drop_on(QPoint(5, table.viewport()->height() - 2)), 5);  // empty space

    // A cell that takes no drops itself puts its lower half below it.
    table.item(2, 0)->setFlags(table.item(2, 0)->flags() & ~Qt::ItemIsDropEnabled);
    // One pixel below the centre of row 2 gives 3, the place after it; two pixels above gives 2,
    // the place before it.
    EXPECT_EQ(table.drop_on(third.center() + QPoint(0, 1)), 3);
    EXPECT_EQ(table.drop_on(third.center() - QPoint(0, 2)), 2);
}

// The target is counted in the table as it was before the move. In the second case rows 0 and 3 go
// to position 5; once they leave their old places, they end up at 3 and 4 in their original order.
TEST_F(DragRows, MovedRowsArriveWholeAndOnce) {
    struct Case {
        const char* name;
        std::initializer_list<int> selected;
        bool to_end;
        QStringList expected;
    };
    const Case cases[] = {
        {"rows 2 and 3 onto the top edge of row 1", {1, 2}, false,
         {"2/x2", "3/x3", "1/x1", "4/x4", "5/x5"}},
        {"rows 1 and 4 below the last row", {0, 3}, true,
         {"2/x2", "3/x3", "5/x5", "1/x1", "4/x4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows still have the order and selection of the previous case, so the contents are
        // set afresh before selecting.
        SetUp();
        select_rows(c.selected);
        const QRect first = table.visualRect(table.model()->index(0, 0));
        const QPoint drop =
            c.to_end ? QPoint(5, table.viewport()->height() - 2) : first.topLeft() + QPoint(3, 0);
        table.move_selected_rows(table.drop_on(drop));
        EXPECT_EQ(shown(), c.expected);
        QList<int> selected;
        for (const QModelIndex& index : table.selectionModel()->selectedRows())
            selected << index.row();
        // The selection model promises no order for the selected rows, so they are sorted before
        // the comparison. The moved rows have to stay selected at their new places.
        std::sort(selected.begin(), selected.end());
        EXPECT_EQ(selected, c.to_end ? QList<int>({3, 4}) : QList<int>({0, 1}));
    }
}

}  // namespace
}  // namespace quorvane
