// A status-bar message in the interface language of the moment: when the language
// changes while it is shown, it is said again in the new one for the time it has left.
#pragma once

#include <QString>

#include <functional>

class QStatusBar;

namespace quorvane {

// Shows `text()` for `timeout_ms`; `text` is asked again after every change of language.
void show_status(QStatusBar& bar, std::function<QString()> text, int timeout_ms);

}  // namespace quorvane
