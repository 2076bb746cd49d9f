/*
 * Keeps the paths and the reopening preference in the settings alone: each call reads them afresh,
 * and a change writes the whole list back.
 */
#include "app/recent_files.h"

#include "app/config.h"
#include "app/startup.h"

#include <QFileInfo>

namespace quorvane::recent {

namespace {

void store(const QStringList& paths) {
    config::Settings list = config::Settings::array();
    for (const QString& path : paths) list.push_back(path.toStdString());
    config::set(FILES_SETTING, list);
}

}  // namespace

QStringList files() {
    QStringList paths;
    const config::Settings stored = config::get(FILES_SETTING);
    // Anything but an array counts as an empty list, and entries that are not strings or are empty
    // are passed over.
    if (!stored.is_array()) return paths;
    for (const auto& path : stored)
        if (path.is_string() && !path.get<std::string>().empty())
            paths << QString::fromStdString(path.get<std::string>());
    return paths;
}

void remember(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList paths = files();
    // Taken out before it is put in front, so a path already listed moves up. With eight stored, a
    // ninth new one drops the oldest.
    paths.removeAll(absolute);
    paths.prepend(absolute);
    store(paths.mid(0, FILES_KEPT));
}

void forget(const QString& path) {
    QStringList paths = files();
    // Compares the text exactly as given, and writes nothing when no entry matched.
    if (paths.removeAll(path) > 0) store(paths);
}

bool reopen_last() {
    const config::Settings stored = config::get(REOPEN_SETTING, false);
    return stored.is_boolean() && stored.get<bool>();
}

void set_reopen_last(bool reopen) { config::set(REOPEN_SETTING, reopen); }

std::optional<Tournament> tournament_to_reopen() {
    const QStringList paths = files();
    if (!reopen_last() || paths.isEmpty()) return std::nullopt;
    return tournament_from_arguments({paths.front()});
}

}  // namespace quorvane::recent
