// Where the application's data files (the form, the icons) are found.
#pragma once

#include <QString>
#include <QStringList>

namespace quorvane {

// True when running as an installed build, with its data in <prefix>/share/quorvane.
bool is_frozen();

// The directory holding UI/ and icons/: the installed data directory, or the
// source tree for a build run where it was built.
QString resource_root();

// The resource root joined with the given path components.
QString resource_path(const QStringList& components);

}  // namespace quorvane
