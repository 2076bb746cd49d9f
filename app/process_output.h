// Asking an external command for one short answer, without a shell.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quorvane {

// The command's standard output, trimmed, when it starts and exits with status 0
// within `timeout_ms`; nothing otherwise (a command still running is killed).
// Never throws.
std::optional<QString> command_output(const QString& program, const QStringList& arguments,
                                      int timeout_ms);

}  // namespace quorvane
