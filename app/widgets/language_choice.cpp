/*
 * Switches the language of an open window without rebuilding it. The combo box installs the chosen
 * language, then each widget's text is traced back to its English source through the old
 * language's catalogue and translated anew. Texts that cannot be handled this way, such as those
 * put together from parts, are left to the caller's callback, which runs last.
 */
#include "app/widgets/language_choice.h"

#include "app/i18n.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTableWidget>

namespace quorvane {

namespace {

// A shown text back to its English source, then into the active language. A text
// that no catalogue row gives (a name, a number) comes back as it was.
class Retranslation {
public:
    explicit Retranslation(const QString& from) {
        const i18n::Messages messages = i18n::catalogue(from);
        // The catalogue turned round, from translation to source. Where two sources share one
        // translation, a single one of them is kept.
        for (auto row = messages.begin(); row != messages.end(); ++row) english_.insert(row.value(), row.key());
    }

    QString operator()(const QString& shown) const {
        if (shown.isEmpty()) return shown;
        // A text without an entry is passed on as its own source, which also serves texts that are
        // already English.
        return i18n::tr(english_.value(shown, shown));
    }

private:
    QHash<QString, QString> english_;
};

void retranslate_widget(QWidget& widget, const Retranslation& again) {
    if (!widget.toolTip().isEmpty()) widget.setToolTip(again(widget.toolTip()));
    if (auto* label = qobject_cast<QLabel*>(&widget)) {
        label->setText(again(label->text()));
    } else if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
        button->setText(again(button->text()));
    } else if (auto* group = qobject_cast<QGroupBox*>(&widget)) {
        group->setTitle(again(group->title()));
    } else if (auto* line = qobject_cast<QLineEdit*>(&widget)) {
        // Only the placeholder is changed; what the user typed is left alone. Editable combo boxes
        // are passed over below.
        line->setPlaceholderText(again(line->placeholderText()));
    } else if (auto* combo = qobject_cast<QComboBox*>(&widget); combo && !combo->isEditable()) {
        for (int item = 0; item < combo->count(); ++item) combo->setItemText(item, again(combo->itemText(item)));
    } else if (auto* spin = qobject_cast<QSpinBox*>(&widget)) {
        spin->setPrefix(again(spin->prefix()));
        spin->setSuffix(again(spin->suffix()));
        spin->setSpecialValueText(again(spin->specialValueText()));
    } else if (auto* fraction = qobject_cast<QDoubleSpinBox*>(&widget)) {
        fraction->setPrefix(again(fraction->prefix()));
        fraction->setSuffix(again(fraction->suffix()));
        fraction->setSpecialValueText(again(fraction->specialValueText()));
    } else if (auto* table = qobject_cast<QTableWidget*>(&widget)) {
        // A column without a heading item of its own yields null and is skipped.
        for (int column = 0; column < table->columnCount(); ++column)
            if (QTableWidgetItem* heading = table->horizontalHeaderItem(column))
                heading->setText(again(heading->text()));
    } else if (auto* list = qobject_cast<QListWidget*>(&widget)) {
        for (int row = 0; row < list->count(); ++row) list->item(row)->setText(again(list->item(row)->text()));
    }
}

}  // namespace

void retranslate_in_place(QWidget& root, const QString& from) {
    // Expects the new language to be installed already: `from` serves only to find the sources,
    // while the translation uses the active language.
    const Retranslation again(from);
    root.setWindowTitle(again(root.windowTitle()));
    retranslate_widget(root, again);
    // The search goes through all levels of children but leaves out the root, which is why that is
    // handled separately.
    for (QWidget* child : root.findChildren<QWidget*>()) retranslate_widget(*child, again);
}

QComboBox* language_choice(QWidget& window, std::function<void()> retranslate_rest) {
    auto* combo = new QComboBox(&window);
    combo->setObjectName("language_choice");
    for (const auto& language : i18n::LANGUAGES)
        combo->addItem(QString::fromUtf8(language.name), QString::fromUtf8(language.code));
    // A current language missing from the list gives -1, which becomes the first entry.
    combo->setCurrentIndex(std::max(0, combo->findData(i18n::current())));
    // Connected after the initial choice, so that setting it does not start a retranslation.
    QObject::connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), &window,
                     [&window, combo, rest = std::move(retranslate_rest)](int index) {
                         // Has to be read before the install replaces it; otherwise the shown
                         // texts would be looked up in the wrong catalogue.
                         const QString before = i18n::current();
                         i18n::install(combo->itemData(index).toString(), nullptr, true);
                         retranslate_in_place(window, before);
                         // Called without a check, so the caller must pass a callable function,
                         // even if it does nothing.
                         rest();
                     });
    return combo;
}

}  // namespace quorvane
