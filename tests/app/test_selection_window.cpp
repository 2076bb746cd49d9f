// The selection screen: the system list, its description, Proceed and Open.
#include "app/i18n.h"
#include "modal_answers.h"
#include "app/pairing_systems.h"
#include "qstring_printer.h"
#include "app/selection_window.h"
#include "settings_sandbox.h"
#include "support/helpers.h"

#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace quorvane {
namespace {

// Drives the selection screen through its real widgets and checks what it shows, what it emits and
// when it closes. The fixture builds a window before each test, and slots on its two signals store
// the chosen system's key or the loaded document, and whether the window was still visible then.
// Tests act by mouse or list row and read those records afterwards. Expected descriptions go
// through the same HTML to plain text conversion as the browser's, so markup does not enter the
// comparison.
QString plain_description(const PairingSystem& system) {
    QTextDocument document;
    document.setHtml(describe(system));
    return document.toPlainText();
}

class SelectionScreen : public ::testing::Test {
protected:
    void SetUp() override { open_screen(); }

    // Clears the records before the new window is connected, so a test may call this again and not
    // read what an earlier window emitted. Assigning the pointer destroys the earlier window.
    void open_screen() {
        selected_key.reset();
        loaded.reset();
        visible_at_emit = false;
        screen = std::make_unique<SelectionWindow>();
        QObject::connect(screen.get(), &SelectionWindow::system_selected, screen.get(),
                         [this](const PairingSystem& system) {
                             selected_key = system.key;
                             // Sampled inside the slot, because the window is closed by the time
                             // the click returns; this is what shows that the signal comes before
                             // the closing.
                             visible_at_emit = screen->isVisible();
                         });
        QObject::connect(screen.get(), &SelectionWindow::tournament_loaded, screen.get(),
                         [this](const Tournament& tournament) {
                             loaded = tournament.get_info();
                             visible_at_emit = screen->isVisible();
                         });
        screen->show();
    }

    template <typename T>
    T* child(const char* name) {
        // Google Test's ASSERT macros need a function returning void, so a missing widget is
        // reported by name here and null goes back to the caller.
        T* found = screen->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QListWidget* list() { return child<QListWidget>("system_list"); }
    QString shown_description() { return child<QTextBrowser>("description")->toPlainText(); }

    void open_file(const std::string& path) {
        // Armed before the click and held until it returns, because the file dialog opens during
        // the click. An empty path plays the cancelled dialog.
        auto watch = test::choose_in_next_file_dialog(QString::fromStdString(path));
        QTest::mouseClick(child<QPushButton>("open_button"), Qt::LeftButton);
    }

    // Declared before the window, so the sandbox is set up before any window exists and outlives
    // the last one.
    test::SettingsSandbox settings;
    std::unique_ptr<SelectionWindow> screen;
    std::optional<std::string> selected_key;
    std::optional<Json> loaded;
    bool visible_at_emit = false;
};

TEST_F(SelectionScreen, OpensOnTheDutchSystemWithProceedEnabled) {
    // Fatal on a mismatch, since the loop below uses the row as an index into PAIRING_SYSTEMS.
    ASSERT_EQ(list()->count(), static_cast<int>(PAIRING_SYSTEMS.size()));
    for (int row = 0; row < list()->count(); ++row)
        EXPECT_EQ(list()->item(row)->text(), system_name(PAIRING_SYSTEMS[static_cast<std::size_t>(row)].key));
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_EQ(PAIRING_SYSTEMS[0].key, "swiss_dutch");
    EXPECT_EQ(shown_description(), plain_description(PAIRING_SYSTEMS[0]));
    EXPECT_TRUE(shown_description().startsWith("Swiss System – Dutch / FIDE"));
    EXPECT_TRUE(child<QPushButton>("proceed_button")->isEnabled());
}

TEST_F(SelectionScreen, ChoosingASystemShowsItsDescription) {
    // Goes from the last row up: row 0 is current at the start, so clicking it first would change
    // nothing and prove nothing.
    for (int row = list()->count() - 1; row >= 0; --row) {
        const PairingSystem& system = PAIRING_SYSTEMS[static_cast<std::size_t>(row)];
        SCOPED_TRACE(system.key);
        QListWidgetItem* item = list()->item(row);
        // visualItemRect gives viewport coordinates, so the click is sent to the viewport and not
        // to the list itself.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(item).center());
        EXPECT_EQ(list()->currentRow(), row);
        EXPECT_EQ(shown_description(), plain_description(system));
    }
}

TEST_F(SelectionScreen, ProceedEmitsTheChosenSystemThenCloses) {
    // Any row but the preselected 0 would do; a screen that emitted its default would fail here.
    list()->setCurrentRow(5);
    QTest::mouseClick(child<QPushButton>("proceed_button"), Qt::LeftButton);
    EXPECT_EQ(selected_key, PAIRING_SYSTEMS[5].key);
    EXPECT_TRUE(visible_at_emit);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_FALSE(loaded);
}

TEST_F(SelectionScreen, OpenLoadsATournamentThenCloses) {
    test::ScratchDir scratch;
    test::write_file(scratch.file("no_system.json"), R"({"name": "Club Blitz", "lop": []})");
    struct Case {
        std::string file;
        const char* name;
    };
    const std::vector<Case> cases = {
        {test::data_file("city_open_2026.json"), "City Open 2026"},
        {scratch.file("no_system.json"), "Club Blitz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        open_screen();
        open_file(c.file);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(text_or(*loaded, "name", ""), c.name);
        EXPECT_TRUE(visible_at_emit);
        EXPECT_FALSE(screen->isVisible());
        EXPECT_FALSE(selected_key);
    }
}

TEST_F(SelectionScreen, OpenThatLoadsNothingLeavesTheScreenAsItWas) {
    test::ScratchDir scratch;
    test::write_file(scratch.file("notes.json"), "these are not tournament data");
    struct Case {
        const char* name;
        std::string path;
        QString warning;  // empty: none is shown
    };
    // The parser message can be traced by hand: a leading "t" can only begin "true", so the "h" in
    // column 2 is the first character that does not fit.
    const std::vector<Case> cases = {
        {"not JSON", scratch.file("notes.json"),
         QString::fromStdString("The file " + scratch.file("notes.json") + " is not valid JSON at line 1, column 2.")},
        {"cancelled", "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Row 2 is not the default, so a screen that fell back to its first system after a failed
        // open would be noticed.
        list()->setCurrentRow(2);
        const QString before = shown_description();
        auto seen = test::answer_next_message_box();
        open_file(c.path);
        EXPECT_EQ(seen->shown, !c.warning.isEmpty());
        EXPECT_EQ(seen->text, c.warning);
        if (seen->shown) {
            EXPECT_EQ(seen->title, "Could not open");
        }
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(selected_key);
        EXPECT_TRUE(screen->isVisible());
        EXPECT_EQ(list()->currentRow(), 2);
        EXPECT_EQ(shown_description(), before);
        EXPECT_TRUE(child<QPushButton>("proceed_button")->isEnabled());
    }
}

TEST_F(SelectionScreen, ClosingEmitsNothing) {
    screen->close();
    EXPECT_FALSE(selected_key);
    EXPECT_FALSE(loaded);
}

}  // namespace
}  // namespace quorvane
