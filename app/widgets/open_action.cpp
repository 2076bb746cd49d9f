/*
 * Lets the user pick a file and turns it into a Tournament, by one of two routes chosen by the
 * ending of its name. A .trf report is read as bytes, if need be in both Windows code pages with a
 * question after it, and its data moved into a new tournament; any other file goes to
 * Tournament::load(). Both routes end with the check for inconsistencies, which only warns, so the
 * tournament is returned whatever it finds. A cancelled dialog and a failed read give the same
 * empty result, the failure after a message.
 */
#include "app/widgets/open_action.h"

#include "document/atomic_file.h"
#include "app/i18n.h"
#include "pairing_engine/consistency.h"
#include "formats/trf.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace quorvane {

namespace {

// The first player name the two Windows readings of a report tell apart, so that the
// arbiter sees which one is right; the event's name when no player's differs.
std::pair<QString, QString> telling_names(const Json& central, const Json& western) {
    const Json& central_players = list_or_empty(central, "lop");
    const Json& western_players = list_or_empty(western, "lop");
    // The lists are compared position by position as far as the shorter one goes; both are
    // readings of the same bytes.
    for (std::size_t i = 0; i < central_players.size() && i < western_players.size(); ++i) {
        const std::string a = text_or(central_players[i], "name", ""), b = text_or(western_players[i], "name", "");
        if (a != b) return {QString::fromStdString(a), QString::fromStdString(b)};
    }
    return {QString::fromStdString(text_or(central, "name", "")), QString::fromStdString(text_or(western, "name", ""))};
}

// The report in the code page the arbiter confirms where the letters leave the guess
// open, as --encoding chooses on the command line; nothing when he cancels.
std::optional<TrfImport> read_report_asking(QWidget* parent, const std::string& bytes) {
    TrfImport guessed = read_trf_report(bytes);
    if (guessed.encoding_certain) return guessed;
    // Both readings are made in full before the question, since the names shown come out of them
    // and the chosen one is then returned without reading again.
    TrfImport central = read_trf_report(bytes, TrfEncoding::Windows1250);
    TrfImport western = read_trf_report(bytes, TrfEncoding::Windows1252);
    const auto [central_name, western_name] = telling_names(central.info, western.info);
    const QStringList readings = {i18n::tr("Western European (Windows-1252): %1").arg(western_name),
                                  i18n::tr("Central European (Windows-1250): %1").arg(central_name)};
    bool chosen = false;
    // The list starts on the reading that matches the guess, entry 1 for Central European and
    // entry 0 otherwise, so this order has to agree with `readings` and with the comparison below.
    const QString reading = QInputDialog::getItem(
        parent, i18n::tr("Encoding of the report"),
        i18n::tr("The names of this report read well in two code pages. Which reading is right?"), readings,
        guessed.encoding == central.encoding ? 1 : 0, false, &chosen);
    if (!chosen) return std::nullopt;
    return reading == readings[1] ? std::move(central) : std::move(western);
}

}  // namespace

std::pair<bool, std::optional<Tournament>> openAction(QWidget* parent) {
    const QString filters = i18n::tr(FILTER) + QStringLiteral(";;") + i18n::tr("FIDE report (*.trf)");
    const QString path =
        QFileDialog::getOpenFileName(parent, i18n::tr("Open tournament"), QString(), filters, nullptr,
                                     QFileDialog::DontUseNativeDialog);
    if (path.isEmpty())
        return {false, std::nullopt};
    if (path.endsWith(QStringLiteral(".trf"), Qt::CaseInsensitive)) {
        // A report opens as a new tournament without a path: the first Save asks for a name.
        try {
            // A std::exception from reading or parsing ends in the warning below; an empty report
            // means the question was cancelled and passes without one.
            std::optional<TrfImport> report = read_report_asking(parent, read_whole_file(path.toStdString()));
            if (!report) return {false, std::nullopt};
            Tournament imported;
            imported.get_info() = std::move(report->info);
            warn_of_inconsistencies(parent, imported);
            return {true, std::move(imported)};
        } catch (const std::exception& failure) {
            QMessageBox::warning(parent, i18n::tr("Could not import"), QString::fromStdString(failure.what()));
            return {false, std::nullopt};
        }
    }
    Tournament tournament;
    // load() reports failure as a returned text, so a filled optional is the error case here.
    if (auto failure = tournament.load(path.toStdString())) {
        QMessageBox::warning(parent, i18n::tr("Could not open"), QString::fromStdString(*failure));
        return {false, std::nullopt};
    }
    warn_of_inconsistencies(parent, tournament);
    return {true, std::move(tournament)};
}

void warn_of_inconsistencies(QWidget* parent, const Tournament& tournament) {
    const std::vector<std::string> problems = file_problems(tournament.get_info());
    if (problems.empty())
        return;
    QString text = i18n::tr("This file holds records that do not fit together or values that cannot be used. "
                            "It opens as it is; correct these before pairing or exporting:");
    for (const std::string& problem : problems)
        text += QStringLiteral("\n\u2022 ") + QString::fromStdString(problem);
    QMessageBox::warning(parent, i18n::tr("Inconsistent tournament file"), text);
}

}  // namespace quorvane
