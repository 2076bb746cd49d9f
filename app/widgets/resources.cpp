#include "app/widgets/resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace quorvane {

namespace {

// The directory of the running executable, also before a QApplication exists
// (the self-test runs without one).
QString executable_directory() {
    const QFileInfo self("/proc/self/exe");
    if (self.exists())
        return QFileInfo(self.canonicalFilePath()).absolutePath();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

// The data directory an installation puts beside its bin/ directory.
QString installed_data_directory() {
    return QDir::cleanPath(executable_directory() + "/../share/quorvane");
}

}  // namespace

bool is_frozen() {
    return QFileInfo(installed_data_directory()).isDir();
}

QString resource_root() {
    if (is_frozen())
        return installed_data_directory();
    return QDir::cleanPath(QStringLiteral(QUORVANE_SOURCE_DIR));
}

QString resource_path(const QStringList& components) {
    QString path = resource_root();
    for (const QString& component : components)
        path += '/' + component;
    return QDir::cleanPath(path);
}

}  // namespace quorvane
