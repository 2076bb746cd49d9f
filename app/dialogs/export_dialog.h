// Exporting one report to a file the user names.
//
// The file dialog offers one name filter per entry of EXPORT_FORMATS; a new
// format is one more entry there.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace quorvane {

class Tournament;

// How long the status bar says where a report went: long enough to read, not for good.
inline constexpr int STATUS_MESSAGE_MS = 10000;

struct ExportFormat {
    QString (*label)();     // in the active language, for the name filter
    const char* extension;  // with its dot
    // The file's content for the reports in export order (the preselected one first).
    std::string (*content)(const Tournament& tournament, const std::vector<std::string>& order);
};

// Web page first: it is written when neither the filter nor the name asks for another.
const std::vector<ExportFormat>& EXPORT_FORMATS();

// The preselected report, then the others of standings, cross-table, colours, rounds.
std::vector<std::string> report_order(const std::string& preselected);
// "City_Open-standings": the name with underscores for blanks, or "tournament".
QString suggested_file_name(const Tournament& tournament, const std::string& preselected);
// The filters of the file dialog, one per format.
QString export_filters();
// The format a chosen filter asks for, else the one the name's extension
// (any case) asks for, else the web page.
const ExportFormat& chosen_format(const QString& path, const QString& filter);
// The path ending in the format's extension (any case), appended when missing.
QString with_extension(const QString& path, const ExportFormat& format);

// Asks for a file and writes one report to it, UTF-8 without a byte-order
// mark, in place at once, and says so on the status bar of the parent's window. The path written, or nothing when the user cancelled
// or the export failed (the "Export failed" box has then told why).
std::optional<QString> export_dialog(QWidget* parent, const Tournament& tournament,
                                     const std::string& preselected = "standings");

}  // namespace quorvane
