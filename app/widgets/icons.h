// Icons: tinting single-colour line art to the theme, and the application icon.
#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

class QWidget;

namespace quorvane {

// The drawing of `path` in `colour`: every pixel keeps its alpha and takes the
// colour, so outlines and anti-aliased edges stay as drawn. A file that does not
// render gives the file's own (possibly empty) icon.
QIcon monochrome_icon(const QString& path, const QColor& colour, int size = 64);

// The colour line art is tinted with: the widget's text colour.
QColor icon_colour(const QWidget& widget);

// Every PNG of icons/app in name order, else icons/quorvane.svg, else an empty
// icon; under the resource root, or under `root`.
QIcon application_icon();
QIcon application_icon_in(const QString& root);

}  // namespace quorvane
