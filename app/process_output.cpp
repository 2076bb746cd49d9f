/*
 * Runs a program to its end under one time limit that covers both starting and running it, and
 * turns a failure at either stage, a crash or a non-zero exit code into an empty result.
 */
#include "app/process_output.h"

#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>

namespace quorvane {

namespace {

// Enough to reap a killed child so that no zombie outlives the call.
constexpr int REAP_TIMEOUT_MS = 1000;

void stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.kill();
    process.waitForFinished(REAP_TIMEOUT_MS);
}

}  // namespace

std::optional<QString> command_output(const QString& program, const QStringList& arguments,
                                      int timeout_ms) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // A command that reads its input meets the end of file at once instead of waiting for it.
    process.setStandardInputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(timeout_ms)) {
        stop(process);
        return std::nullopt;
    }
    // What starting took is deducted: of 3000 ms, 200 spent leave 2800. The floor of 0 matters
    // because QProcess takes -1 as no limit.
    const int left = std::max<qint64>(0, timeout_ms - clock.elapsed());
    if (!process.waitForFinished(left)) {
        stop(process);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

}  // namespace quorvane
