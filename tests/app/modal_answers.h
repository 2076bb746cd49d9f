// Answering the modal dialogs a widget opens while a test drives it.
//
// Each answer watches for its dialog only while the returned object lives, so
// an answer that found no dialog cannot catch the next test's.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>
#include <memory>
#include <vector>

namespace quorvane::test {

// Polls for the next modal dialog of type T and runs `act` on it once.
class ModalWatch {
public:
    template <typename T>
    static std::unique_ptr<ModalWatch> on(std::function<void(T*)> act) {
        auto watch = std::make_unique<ModalWatch>();
        QTimer* timer = &watch->timer;
        QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
            if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
                timer->stop();
                act(dialog);
            }
        });
        timer->start(10);
        return watch;
    }

private:
    QTimer timer;
};

// What the answered message box showed.
struct SeenMessageBox {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::StandardButton default_button = QMessageBox::NoButton;
    std::unique_ptr<ModalWatch> watch;
};

// Presses `button` in the next message box and records what the box said.
inline std::unique_ptr<SeenMessageBox> answer_next_message_box(
    QMessageBox::StandardButton button = QMessageBox::Ok) {
    auto seen = std::make_unique<SeenMessageBox>();
    SeenMessageBox* record = seen.get();
    seen->watch = ModalWatch::on<QMessageBox>([record, button](QMessageBox* box) {
        record->shown = true;
        record->title = box->windowTitle();
        record->text = box->text();
        if (QAbstractButton* standard = box->defaultButton())
            record->default_button = box->standardButton(standard);
        if (QAbstractButton* pressed = box->button(button))
            pressed->click();
        else
            box->reject();
    });
    return seen;
}

// Chooses `path` in the next file dialog; an empty path cancels it.
inline std::unique_ptr<ModalWatch> choose_in_next_file_dialog(const QString& path) {
    return ModalWatch::on<QFileDialog>([path](QFileDialog* dialog) {
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(path);
        // selectFile leaves the name field alone while it has the focus, as it
        // does in a dialog opened a second time: type the path in as a user would.
        if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) name->setText(path);
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides it; its override still runs
    });
}

// Types `keys` into the next dialog with a spin box (the withdrawal's round), as an arbiter
// would, then Enter or Escape; records the text the dialog's label said last.
struct SeenDialog {
    bool shown = false;
    QString title;
    QString said;
    std::unique_ptr<ModalWatch> watch;
};

inline std::unique_ptr<SeenDialog> answer_next_dialog(std::vector<Qt::Key> keys, bool accept = true) {
    auto seen = std::make_unique<SeenDialog>();
    SeenDialog* record = seen.get();
    seen->watch = ModalWatch::on<QDialog>([record, keys, accept](QDialog* dialog) {
        record->shown = true;
        record->title = dialog->windowTitle();
        QWidget* focus = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        for (const Qt::Key key : keys) QTest::keyClick(focus, key);
        if (auto* label = dialog->findChild<QLabel*>("consequences")) record->said = label->text();
        QTest::keyClick(focus, accept ? Qt::Key_Return : Qt::Key_Escape);
    });
    return seen;
}

}  // namespace quorvane::test
