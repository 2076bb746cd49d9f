// The first screen of a new tournament: pick a pairing system, or open a file.
#pragma once

#include "app/pairing_systems.h"
#include "document/tournament.h"

#include <QMainWindow>


class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTextBrowser;

namespace quorvane {

class SelectionWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit SelectionWindow(QWidget* parent = nullptr);

signals:
    void system_selected(const quorvane::PairingSystem& system);
    void tournament_loaded(const quorvane::Tournament& tournament);

private:
    QWidget* build_list_panel();
    QWidget* build_description_panel();

    void _on_current_changed(QListWidgetItem* item);
    void _on_proceed();
    void _on_open();

    const PairingSystem* selection = nullptr;

    QListWidget* system_list = nullptr;
    QTextBrowser* description = nullptr;
    QPushButton* proceed_button = nullptr;
};

}  // namespace quorvane
