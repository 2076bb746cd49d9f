// Choosing the tie-breaks and their order: the catalogue on the left, the
// tie-breaks in use on the right, applied top to bottom.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;
class QPushButton;
class QSpinBox;

namespace quorvane {

class TiebreakDialog : public QDialog {
public:
    // `selected`: the entries in force (keys or codes), in their order; others are left out.
    TiebreakDialog(QWidget* parent, const std::vector<std::string>& selected);

    // The entries of "In use", top to bottom: each as it was given, or as FIDE writes it
    // once its modifiers were changed.
    std::vector<std::string> selection() const;

    // The arrow buttons.
    void _add();
    void _remove();
    void _move(int step);
    // Each arrow is enabled only where it would do something.
    void _enable_arrows();
    // The modifiers of the current tie-break in use: shown, and written into its code.
    void _show_modifiers();
    void _apply_modifiers();

    QListWidget* available = nullptr;
    QListWidget* in_use = nullptr;
    QPushButton* add_button = nullptr;
    QPushButton* remove_button = nullptr;
    QPushButton* up_button = nullptr;
    QPushButton* down_button = nullptr;
    QSpinBox* cut = nullptr;      // /C
    QSpinBox* median = nullptr;   // /M
    QSpinBox* limit = nullptr;    // KS's /L, in per cent
    QSpinBox* unrated = nullptr;  // /U, 0 for none
};

}  // namespace quorvane
