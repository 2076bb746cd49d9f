/*
 * Imports a rating list file into the player database while the window stays responsive. The file
 * is chosen and, for a CSV list, its federation asked for; then a worker thread does the import
 * and the calling thread runs an event loop with a progress dialog. The two threads share three
 * atomics: bytes read and total size go one way, the wish to cancel the other. The result is true
 * only for an import that ran to its end, which tells the caller to read the database again.
 */
#include "app/rating_list_import.h"

#include "app/i18n.h"

#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>
#include <QtConcurrent/QtConcurrent>

#include <atomic>
#include <optional>

namespace quorvane {

namespace {

constexpr int PROGRESS_STEPS = 1000;
constexpr int PROGRESS_INTERVAL_MS = 100;

// What the worker hands back: a report, also for a cancelled import, or no report and the error's
// text.
struct Outcome {
    std::optional<players::ImportReport> report;
    QString error;
};

std::optional<std::string> ask_federation(QWidget* parent) {
    bool given = false;
    const QString federation =
        QInputDialog::getText(parent, i18n::tr("National rating list"),
                              i18n::tr("The federation whose list this is (three letters):"), QLineEdit::Normal,
                              QString(), &given)
            .trimmed()
            .toUpper();
    // Cancelling ends without a word, while a wrong entry is explained first; both give nothing,
    // which stops the import. The entry is trimmed and put in capitals before the check, so " srb
    // " passes as "SRB".
    if (!given) return std::nullopt;
    if (federation.size() != 3 || !std::all_of(federation.begin(), federation.end(), [](QChar c) { return c.isLetter(); })) {
        QMessageBox::warning(parent, i18n::tr("National rating list"),
                             i18n::tr("A federation is given by three letters, such as SRB."));
        return std::nullopt;
    }
    return federation.toStdString();
}

}  // namespace

QProgressDialog* make_import_progress(QWidget* parent, const QString& file) {
    auto* dialog = new QProgressDialog(i18n::fill(i18n::tr("Importing %s into the player database…"),
                                                  QFileInfo(file).fileName()),
                                       i18n::tr("Cancel"), 0, PROGRESS_STEPS, parent);
    dialog->setObjectName("import_progress");
    dialog->setWindowTitle(i18n::tr("Import rating list"));
    dialog->setWindowModality(Qt::WindowModal);
    // Shows the dialog without Qt's usual delay. With automatic closing and resetting off, it also
    // stays when the bar is full, until run_import deletes it.
    dialog->setMinimumDuration(0);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    return dialog;
}

QString import_summary(const players::ImportReport& report) {
    QString text = i18n::fill(i18n::tr("%s: %s players added, %s updated, %s unchanged."),
                              QString::fromStdString(report.list), report.added, report.updated, report.unchanged);
    if (report.refused_count == 0) return text;
    text += "\n\n" + i18n::fill(i18n::tr("%s lines could not be read and were left out:"), report.refused_count);
    constexpr size_t SHOWN = 10;
    // The count above covers all refused lines, the list at most ten: with 25 refused, it says 25
    // and shows no more than the first ten.
    for (size_t i = 0; i < report.refused.size() && i < SHOWN; ++i)
        text += "\n" + i18n::fill(i18n::tr("line %s: %s"), report.refused[i].line,
                                  QString::fromStdString(report.refused[i].reason));
    return text;
}

bool run_import(QWidget* parent, const std::string& file, const players::ImportOptions& options) {
    std::atomic<uint64_t> done{0};
    std::atomic<uint64_t> total{0};
    std::atomic<bool> cancelled{false};
    const std::string database = players::database_path();
    QFutureWatcher<Outcome> watcher;
    // The worker uses this function's locals by reference, so the function must not return before
    // the worker has finished. Exceptions are caught inside and travel as text in the outcome.
    watcher.setFuture(QtConcurrent::run([&]() -> Outcome {
        try {
            return {players::import_into(database, file, options,
                                         [&](uint64_t read, uint64_t size) {
                                             done = read;
                                             total = size;
                                             // Cancelling works by answer: false asks the import
                                             // to stop at its next progress call.
                                             return !cancelled.load();
                                         }),
                    QString()};
        } catch (const std::exception& error) {
            return {std::nullopt, QString::fromStdString(error.what())};
        }
    }));

    QProgressDialog* dialog = make_import_progress(parent, QString::fromStdString(file));
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, dialog, [&] {
        const uint64_t size = total.load();
        // The size is 0 until the first progress call, and dividing by it must wait. After that,
        // 25 MB of 100 MB gives step 250 of 1000.
        if (size > 0) dialog->setValue(static_cast<int>(done.load() * PROGRESS_STEPS / size));
    });
    // Only sets the flag; the loop below still waits for the worker to end.
    QObject::connect(dialog, &QProgressDialog::canceled, dialog, [&] { cancelled = true; });
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<Outcome>::finished, &loop, &QEventLoop::quit);
    ticks.start(PROGRESS_INTERVAL_MS);
    dialog->show();
    // Skipped when the worker is already known to be done, since a quit before exec would be lost
    // and the loop would not end.
    if (!watcher.isFinished()) loop.exec();
    ticks.stop();
    delete dialog;

    const Outcome outcome = watcher.result();
    if (!outcome.report) {
        QMessageBox box(QMessageBox::Warning, i18n::tr("Import rating list"),
                        i18n::tr("The list could not be imported; the player database is as it was."),
                        QMessageBox::Ok, parent);
        box.setInformativeText(outcome.error);
        box.exec();
        return false;
    }
    // The user cancelled and knows it, so no message follows.
    if (outcome.report->cancelled) return false;
    QMessageBox::information(parent, i18n::tr("Import rating list"), import_summary(*outcome.report));
    return true;
}

bool import_rating_list(QWidget* parent) {
    const QString file = QFileDialog::getOpenFileName(
        parent, i18n::tr("Import rating list"), QString(),
        i18n::tr("Rating lists (*.txt *.xml *.zip *.csv);;All files (*)"));
    if (file.isEmpty()) return false;
    players::ImportOptions options;
    // Of the formats offered, only a CSV list has its federation asked for; the others are read
    // with the default options.
    if (file.endsWith(".csv", Qt::CaseInsensitive)) {
        const auto federation = ask_federation(parent);
        if (!federation) return false;
        options.read.national_federation = *federation;
    }
    return run_import(parent, file.toStdString(), options);
}

}  // namespace quorvane
