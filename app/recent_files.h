// The tournaments opened last, newest first, kept in the settings file, and the
// preference that opens the last one again at start.
#pragma once

#include "document/tournament.h"

#include <QStringList>

#include <optional>

namespace quorvane::recent {

inline constexpr const char* FILES_SETTING = "recent_files";
inline constexpr const char* REOPEN_SETTING = "reopen_last";
inline constexpr int FILES_KEPT = 8;

// The stored paths, newest first; a file since moved or deleted is still listed.
QStringList files();
// Puts the file first (as an absolute path), once, keeping at most FILES_KEPT.
void remember(const QString& path);
void forget(const QString& path);

bool reopen_last();
void set_reopen_last(bool reopen);

// The newest file, loaded, when the preference asks for it and the file still opens.
std::optional<Tournament> tournament_to_reopen();

}  // namespace quorvane::recent
