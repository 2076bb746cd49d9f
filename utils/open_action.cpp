#include "utils/open_action.h"

#include "i18n.h"

#include <QFileDialog>

namespace quorvane {

std::pair<bool, std::optional<Tournament>> openAction(QWidget* parent) {
    const QString path =
        QFileDialog::getOpenFileName(parent, i18n::tr("Open tournament"), QString(),
                                     i18n::tr(FILTER), nullptr,
                                     QFileDialog::DontUseNativeDialog);
    if (path.isEmpty())
        return {false, std::nullopt};
    Tournament tournament;
    if (!tournament.set_info(path.toStdString()))
        return {false, std::nullopt};
    return {true, std::move(tournament)};
}

}  // namespace quorvane
