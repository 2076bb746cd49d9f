/*
 * Writes one tournament report to a file chosen by the user. A table of formats pairs each label
 * and extension with a function that builds the content, and the dialog's filters, the choice of
 * format and the final extension are all derived from that table. export_dialog asks for a path,
 * settles the format, completes the path, builds the text and writes it. The preselected report
 * heads the order list handed to the builder, which decides how much of that list it uses.
 */
#include "app/dialogs/export_dialog.h"

#include "document/atomic_file.h"
#include "formats/export_documents.h"
#include "app/i18n.h"
#include "document/tournament.h"
#include "formats/trf.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>

#include <exception>

namespace quorvane {

namespace {

const std::vector<std::string> REPORTS = {"standings", "crosstable", "colours", "rounds"};

std::string web_page(const Tournament& tournament, const std::vector<std::string>& order) {
    if (order.front() == "rounds") return build_html(tournament, {"rounds"});
    if (order.front() == "pairings") return build_html(tournament, {"pairings", "alphabetical"});
    // Two entries are needed here; report_order supplies at least four. Preselecting "colours"
    // gives a page with colours followed by standings.
    return build_html(tournament, {order[0], order[1]});
}

std::string comma_separated(const Tournament& tournament, const std::vector<std::string>& order) {
    const ReportBuilder builder = find_builder(CSV_BUILDERS(), order.front());
    // A report without a CSV builder of its own falls back to the standings.
    return builder ? builder(tournament) : standings_csv(tournament);
}

// The rating office's report holds the whole tournament, whichever report was chosen.
std::string fide_report(const Tournament& tournament, const std::vector<std::string>&) {
    return write_trf(tournament.get_info());
}

bool ends_with(const QString& path, const ExportFormat& format) {
    return path.endsWith(QLatin1String(format.extension), Qt::CaseInsensitive);
}

// "csv" for ".csv": what a chosen filter must name.
QString extension_word(const ExportFormat& format) { return QString::fromLatin1(format.extension).mid(1); }

}  // namespace

const std::vector<ExportFormat>& EXPORT_FORMATS() {
    // Built once, yet the labels stay functions, so each call translates into the language active
    // at that moment.
    static const std::vector<ExportFormat> formats = {
        {[] { return i18n::tr("Web page"); }, ".html", web_page},
        {[] { return i18n::tr("Comma separated values"); }, ".csv", comma_separated},
        {[] { return i18n::tr("FIDE report"); }, ".trf", fide_report},
    };
    return formats;
}

std::vector<std::string> report_order(const std::string& preselected) {
    // A key outside REPORTS is still put first: "pairings" gives five entries, "colours" gives
    // colours, standings, crosstable, rounds.
    std::vector<std::string> order = {preselected};
    for (const std::string& key : REPORTS)
        if (key != preselected) order.push_back(key);
    return order;
}

QString suggested_file_name(const Tournament& tournament, const std::string& preselected) {
    QString name = QString::fromStdString(text_or(member(tournament.get_info(), "name"), ""));
    if (name.isEmpty()) name = QStringLiteral("tournament");
    name.replace(' ', '_');
    return name + '-' + QString::fromStdString(preselected);
}

QString export_filters() {
    QStringList filters;
    for (const ExportFormat& format : EXPORT_FORMATS())
        filters << i18n::fill(QStringLiteral("%s (*%s)"), {format.label(), format.extension});
    return filters.join(QStringLiteral(";;"));
}

const ExportFormat& chosen_format(const QString& path, const QString& filter) {
    const std::vector<ExportFormat>& formats = EXPORT_FORMATS();
    // Starts at 1 because the web page filter is the dialog's first one and doesn't count as a
    // request. With that filter "open.csv" becomes CSV by its name, while the CSV filter turns
    // "open.html" into CSV, saved as "open.html.csv".
    for (std::size_t i = 1; i < formats.size(); ++i)
        if (filter.contains(extension_word(formats[i]), Qt::CaseInsensitive)) return formats[i];
    for (const ExportFormat& format : formats)
        if (ends_with(path, format)) return format;
    return formats.front();
}

QString with_extension(const QString& path, const ExportFormat& format) {
    return ends_with(path, format) ? path : path + QLatin1String(format.extension);
}

std::optional<QString> export_dialog(QWidget* parent, const Tournament& tournament, const std::string& preselected) {
    QString filter;
    const QString chosen =
        QFileDialog::getSaveFileName(parent, i18n::tr("Export"), suggested_file_name(tournament, preselected),
                                     export_filters(), &filter, QFileDialog::DontUseNativeDialog);
    // An empty path is how the file dialog reports a cancel.
    if (chosen.isEmpty()) return std::nullopt;
    const ExportFormat& format = chosen_format(chosen, filter);
    const QString path = with_extension(chosen, format);
    try {
        // The content is built before the write is entered, so a builder that throws leaves the
        // target file untouched and ends in the same warning box.
        write_file_atomically(QFile::encodeName(path).toStdString(),
                              format.content(tournament, report_order(preselected)));
    } catch (const std::exception& failure) {
        QMessageBox::warning(parent, i18n::tr("Export failed"), QString::fromLocal8Bit(failure.what()));
        return std::nullopt;
    }
    // The file dialog is gone by now: the window's status bar says where the report went.
    if (auto* window = parent ? qobject_cast<QMainWindow*>(parent->window()) : nullptr)
        window->statusBar()->showMessage(i18n::fill(i18n::tr("Exported to %s"), {QDir::toNativeSeparators(path)}),
                                         STATUS_MESSAGE_MS);
    return path;
}

}  // namespace quorvane
