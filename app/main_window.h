// The main window: the toolbar and one view of the live tournament at a time.
//
// The window owns the tournament through its editor. Save asks for a file the
// first time; from then on every change is written back at once. A write that
// fails raises a banner that stays until a save succeeds.
#pragma once

#include "app/pairing_systems.h"
#include "app/toolbar_modes.h"
#include "document/tournament.h"
#include "app/tournament_editor.h"
#include "app/views/view.h"

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QSet>

#include <memory>
#include <optional>

class QActionGroup;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QUndoGroup;

namespace quorvane {

class PublishingTools;
class SelectionWindow;
class TournamentSetupWindow;

class Ui : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int ICON_SIZE = 20;
    // Line art drawn in one colour, tinted to the theme's text colour.
    inline static const QStringList MONOCHROME_ICONS = {"crosstable.svg", "settings.svg", "theme.svg",
                                                        "undo.svg", "redo.svg"};

    explicit Ui(std::optional<Tournament> tournament = std::nullopt);
    ~Ui() override;

    // ---- Toolbar actions ---------------------------------------------------
    void new_tournament();
    void open();
    // The path written, or nothing when the user cancelled or the save failed.
    std::optional<QString> save();
    // Asks for a file even when the tournament has one.
    std::optional<QString> save_as();
    void players();
    void standings();
    void crosstable();
    void rounds();
    void pairing();
    void settings();
    void printing();

    // ---- The view contract ---------------------------------------------------
    // Renews the title and writes the tournament when it has a file.
    void autosave();
    // Builds the named view into the content area; nothing without a tournament.
    View* show_view(const QString& name);
    void clear_the_main_frame();

    // ---- Appearance and language -------------------------------------------
    void change_theme(const QString& key);
    void change_func(int index);
    void retranslateUi(QMainWindow* window);
    void changeEnableOnButtons(bool enabled);

    // ---- Toolbar label modes -------------------------------------------------
    bool _shows_label(QPushButton* button, const QString& mode) const;
    void _apply_toolbar_mode(const QString& mode);
    ToolbarWidths _measure_toolbar() const;
    void _update_toolbar_labels();

    // ---- State ---------------------------------------------------------------
    Tournament* tournament() { return editor_ ? &editor_->tournament() : nullptr; }
    TournamentEditor* editor() { return editor_.get(); }
    const QString& current_view() const { return current_view_; }
    View* view() { return view_.get(); }
    QString window_title() const;

    QList<QPushButton*> _toolbar_buttons;       // the ten buttons in creation order
    QMap<QWidget*, QString> _tinted_icons;      // control -> line-art file
    QSet<QPushButton*> _toolbar_secondary;      // lose their labels first
    QMap<QPushButton*, QString> _toolbar_labels;
    std::optional<ToolbarWidths> _toolbar_widths;
    QString _toolbar_mode = "full";
    QToolButton* theme_button = nullptr;
    QMap<QString, QAction*> theme_actions;
    QComboBox* combo = nullptr;
    QAction* undo_action = nullptr;
    QAction* redo_action = nullptr;
    QFrame* save_banner = nullptr;
    PublishingTools* publishing_tools = nullptr;  // the website, the hall display, the server

public slots:
    void _on_tournament_ready(const quorvane::Tournament& tournament);

protected:
    // Asks Save / Discard / Cancel while the tournament is not safe in a file.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void load_form();
    void build_toolbar();
    void build_theme_button(QLayout* layout);
    void build_language_selector(QLayout* layout);
    void build_undo_buttons(QLayout* layout);
    QToolButton* add_tool_button(QLayout* layout, const char* name, QAction* action, const QString& icon);
    void build_save_banner();
    void build_shortcuts();
    // True when the tournament shown may be let go: it is in its file, or the
    // arbiter saved it or chose to discard it.
    bool may_let_go();
    void show_save_failure(const QString& message);
    std::optional<QString> write_to(const std::string& path);
    void restyle_icons();
    void set_toolbar_icon(QPushButton* button, const QString& file);
    void renew_title();
    void _on_system_selected(const PairingSystem& system);

    std::unique_ptr<TournamentEditor> editor_;
    QUndoGroup* undo_group_ = nullptr;
    QList<QToolButton*> file_tools_;    // Undo, Redo: icons only, always that wide
    QLabel* save_banner_text_ = nullptr;
    QString current_view_ = "players";
    std::unique_ptr<View> view_;
    QWidget* content_ = nullptr;        // frame_2
    QBoxLayout* content_layout_ = nullptr;  // horizontalLayout_5
    QActionGroup* theme_group_ = nullptr;
    QPointer<SelectionWindow> selection_;
    QPointer<TournamentSetupWindow> setup_;
};

}  // namespace quorvane
