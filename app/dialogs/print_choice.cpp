/*
 * Decides which report is to be printed and produces its title and HTML. PRINTABLE_REPORTS lists
 * the keys and labels; those keys also travel through the list items of the dialog and into
 * build_html. has_content is the common test for whether a report can be offered, used both when a
 * view is mapped to its report and when the dialog greys out entries. choose_report runs the modal
 * dialog and returns the key of the current entry, which the title and document functions accept.
 */
#include "app/dialogs/print_choice.h"

#include "app/i18n.h"
#include "document/tournament.h"
#include "formats/export_documents.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

constexpr int KEY_ROLE = Qt::UserRole;

const PrintableReport* find_report(const std::string& key) {
    for (const PrintableReport& report : PRINTABLE_REPORTS())
        if (key == report.key) return &report;
    return nullptr;
}

}  // namespace

const std::vector<PrintableReport>& PRINTABLE_REPORTS() {
    static const std::vector<PrintableReport> reports = {
        {"standings", [] { return i18n::tr("Standings"); }},
        {"crosstable", [] { return i18n::tr("Cross-table"); }},
        {"pairings", [] { return i18n::tr("Pairing sheet"); }},
        {"alphabetical", [] { return i18n::tr("Alphabetical list"); }},
        {"colours", [] { return i18n::tr("Colour report"); }},
        {"rounds", [] { return i18n::tr("All rounds"); }},
    };
    return reports;
}

bool has_content(const Tournament& tournament, const std::string& key) {
    // A round that is paired but not yet played is enough for these two, whereas "rounds" needs a
    // played one.
    if (key == "pairings" || key == "alphabetical")
        return tournament.pending_round() != nullptr || tournament.played_rounds() > 0;
    if (key == "rounds") return tournament.played_rounds() > 0;
    return true;
}

std::string report_of_view(const QString& view_name, const Tournament& tournament) {
    std::string key = "standings";
    if (view_name == "pairing") key = "pairings";
    else if (view_name == "players") key = "alphabetical";
    else if (view_name == "crosstable" || view_name == "rounds") key = view_name.toStdString();
    // Before any round is paired, the view "pairing" maps to "pairings", which has no content, so
    // the result is "standings". Unrecognised view names end there too.
    return has_content(tournament, key) ? key : "standings";
}

QString printed_title(const Tournament& tournament, const std::string& key) {
    const std::string name = text_or(tournament.get_info(), "name", "");
    const QString event = name.empty() ? i18n::tr("Tournament") : QString::fromStdString(name);
    const PrintableReport* report = find_report(key);
    // An unknown key leaves the event name alone as the title.
    return report ? i18n::fill(QStringLiteral("%s — %s"), {event, report->label()}) : event;
}

QString printed_document(const Tournament& tournament, const std::string& key) {
    return QString::fromStdString(build_html(tournament, i18n::report_words(), {key}));
}

std::optional<std::string> choose_report(QWidget* parent, const Tournament& tournament,
                                         const std::string& preselected) {
    QDialog dialog(parent);
    dialog.setObjectName("print_choice");
    dialog.setWindowTitle(i18n::tr("Print"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(i18n::tr("Which report to print?"), &dialog));
    auto* list = new QListWidget(&dialog);
    list->setObjectName("print_reports");
    for (const PrintableReport& report : PRINTABLE_REPORTS()) {
        auto* item = new QListWidgetItem(report.label(), list);
        item->setData(KEY_ROLE, QString::fromLatin1(report.key));
        // Reports without content stay visible but disabled, with a tooltip giving the reason.
        if (!has_content(tournament, report.key)) {
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
            item->setToolTip(i18n::tr("No round has been paired yet."));
        }
        if (report.key == preselected) list->setCurrentItem(item);
    }
    // Makes room for all rows without scrolling: six rows of 20 pixels with a frame of 1 need 120
    // + 2 + 4 = 126.
    list->setMinimumHeight(list->sizeHintForRow(0) * list->count() + 2 * list->frameWidth() + 4);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
    auto* print = buttons->addButton(i18n::tr("Print…"), QDialogButtonBox::AcceptRole);
    print->setObjectName("print_button");
    print->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(i18n::tr("Cancel"));
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemActivated, &dialog, [&dialog](QListWidgetItem* item) {
        // Activating an entry bypasses the Print button, so the enabled flag has to be tested here
        // as well.
        if (item->flags() & Qt::ItemIsEnabled) dialog.accept();
    });
    QObject::connect(list, &QListWidget::currentItemChanged, print,
                     [print](QListWidgetItem* item) { print->setEnabled(item && (item->flags() & Qt::ItemIsEnabled)); });
    // The list was filled before the signal was connected, so the button's first state must be set
    // by hand.
    print->setEnabled(list->currentItem() && (list->currentItem()->flags() & Qt::ItemIsEnabled));
    list->setFocus();
    // Without a current entry there is no key to return, so this counts as a cancel.
    if (dialog.exec() != QDialog::Accepted || !list->currentItem()) return std::nullopt;
    return list->currentItem()->data(KEY_ROLE).toString().toStdString();
}

}  // namespace quorvane
