/*
 * Loads drawings from SVG or bitmap files and tints them, and puts together the application icon.
 * monochrome_icon first renders the file to a pixmap and then replaces its colour; a null pixmap
 * from render_icon_file is the sign for a file that cannot be drawn.
 */
#include "app/widgets/icons.h"

#include "app/widgets/resources.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QWidget>

namespace quorvane {

namespace {

// Renders the file into a size x size box, keeping its proportions.
QPixmap render_icon_file(const QString& path, int size) {
    if (!QFileInfo(path).isFile())
        return {};
    if (path.endsWith(".svg", Qt::CaseInsensitive)) {
        QSvgRenderer renderer(path);
        if (!renderer.isValid())
            return {};
        QSize drawing = renderer.defaultSize();
        // A drawing that states no size of its own gets the full square.
        if (drawing.isEmpty())
            drawing = QSize(size, size);
        // A 200 x 100 drawing with size 64 becomes 64 x 32; the pixmap takes that size, without
        // padding.
        drawing.scale(size, size, Qt::KeepAspectRatio);
        QPixmap pixmap(drawing);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        return pixmap;
    }
    const QPixmap pixmap(path);
    if (pixmap.isNull())
        return {};
    return pixmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

QIcon monochrome_icon(const QString& path, const QColor& colour, int size) {
    const QPixmap source = render_icon_file(path, size);
    if (source.isNull())
        return QIcon(path);
    QPixmap tinted(source.size());
    tinted.fill(Qt::transparent);
    QPainter painter;
    if (painter.begin(&tinted)) {
        painter.drawPixmap(0, 0, source);
        // SourceIn keeps the alpha already painted and takes the colour from the fill, so the
        // drawing must be painted first.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(tinted.rect(), colour);
        painter.end();
    }
    return QIcon(tinted);
}

QColor icon_colour(const QWidget& widget) {
    return widget.palette().color(QPalette::WindowText);
}

QIcon application_icon() {
    return application_icon_in(resource_root());
}

QIcon application_icon_in(const QString& root) {
    QIcon icon;
    const QDir sizes(root + "/icons/app");
    if (sizes.exists()) {
        const QStringList files = sizes.entryList({"*.png"}, QDir::Files, QDir::Name);
        for (const QString& file : files)
            icon.addFile(sizes.filePath(file));
    }
    // Covers a missing folder as well as one without PNG files.
    if (icon.isNull()) {
        const QString vector = root + "/icons/quorvane.svg";
        if (QFileInfo(vector).isFile())
            icon.addFile(vector);
    }
    return icon;
}

}  // namespace quorvane
