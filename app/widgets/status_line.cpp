#include "app/widgets/status_line.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QStatusBar>

namespace quorvane {

namespace {

// Lives on the status bar as long as its message; one at a time.
class TranslatedStatus : public QObject {
public:
    TranslatedStatus(QStatusBar& bar, std::function<QString()> text, int timeout_ms)
        : QObject(&bar), bar_(bar), text_(std::move(text)), timeout_ms_(timeout_ms) {
        setObjectName(OBJECT_NAME);
        shown_.start();
        bar.installEventFilter(this);
        bar.showMessage(text_(), timeout_ms);
        connect(&bar, &QStatusBar::messageChanged, this, [this](const QString& message) {
            if (message.isEmpty()) deleteLater();
        });
    }

    static constexpr const char* OBJECT_NAME = "translated_status";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &bar_ && event->type() == QEvent::LanguageChange) {
            const qint64 left = timeout_ms_ - shown_.elapsed();
            if (left > 0) bar_.showMessage(text_(), static_cast<int>(left));
            else bar_.clearMessage();
        }
        return false;
    }

private:
    QStatusBar& bar_;
    std::function<QString()> text_;
    int timeout_ms_;
    QElapsedTimer shown_;
};

}  // namespace

void show_status(QStatusBar& bar, std::function<QString()> text, int timeout_ms) {
    delete bar.findChild<QObject*>(TranslatedStatus::OBJECT_NAME, Qt::FindDirectChildrenOnly);
    new TranslatedStatus(bar, std::move(text), timeout_ms);
}

}  // namespace quorvane
