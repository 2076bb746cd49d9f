/*
 * Holds one active language code and the translator installed for it, both in function-local
 * statics. install() ties them together: it removes and deletes the previous translator, wraps the
 * language's catalogue in a new one owned by the application, and then records the code. tr() goes
 * through Qt's own lookup, so it gives the source text until a translator is in place, and fill()
 * puts values into the translated text.
 */
#include "app/i18n.h"

#include "app/config.h"
#include "translations/catalogues.h"

#include <QPointer>

#include <map>

namespace quorvane::i18n {

namespace {

// The default holds before the first install(), so current() can already name a language while
// tr() still gives English.
QString& active_code() {
    static QString code = DEFAULT_LANGUAGE;
    return code;
}

// Owned by the application it is installed in; gone when that application is.
QPointer<DictTranslator>& installed_translator() {
    static QPointer<DictTranslator> translator;
    return translator;
}

Messages build_catalogue(const QString& code) {
    Messages messages;
    const auto table = translations::catalogue_table(code.toUtf8().constData());
    for (std::size_t i = 0; i < table.size; ++i)
        messages.insert(QString::fromUtf8(table.entries[i].source),
                        QString::fromUtf8(table.entries[i].translation));
    return messages;
}

// Deleting the translator clears the QPointer, so a second call finds nothing to remove.
void remove_installed_translator() {
    if (DictTranslator* translator = installed_translator()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

void remember_language(const QString& code) { config::set(SETTING, code.toStdString()); }

}  // namespace

DictTranslator::DictTranslator(Messages messages, QObject* parent)
    : QTranslator(parent), messages_(std::move(messages)) {}

// An unknown text comes back as itself, not as a null string, so Qt's search stops here and
// translators installed earlier are not asked.
QString DictTranslator::translate(const char*, const char* source_text, const char*, int) const {
    const QString source = QString::fromUtf8(source_text);
    const QString translation = messages_.value(source);
    return translation.isEmpty() ? source : translation;
}

// Qt sends no LanguageChange when an empty translator is installed, and the base class, having
// loaded no file, would report itself empty.
bool DictTranslator::isEmpty() const { return messages_.isEmpty(); }

Messages catalogue(const QString& code) {
    // Built once per language: a language switch rebuilds every view.
    static std::map<QString, Messages> built;
    auto found = built.find(code);
    if (found == built.end()) found = built.emplace(code, build_catalogue(code)).first;
    return found->second;
}

QString install(const QString& code, QCoreApplication* app, bool remember) {
    if (!app) app = QCoreApplication::instance();
    if (app) {
        remove_installed_translator();
        Messages messages = catalogue(code);
        if (!messages.isEmpty()) {
            auto* translator = new DictTranslator(std::move(messages), app);
            app->installTranslator(translator);
            installed_translator() = translator;
        }
    }
    active_code() = code;
    if (remember) remember_language(code);
    return code;
}

QString current() { return active_code(); }

// The words tr() gives: English until a catalogue is installed, as before start-up chose a language.
translations::Words report_words() {
    return translations::Words(installed_translator() ? active_code().toStdString() : std::string("en"));
}

bool is_supported(const QString& code) {
    for (const Language& language : LANGUAGES)
        if (code == QLatin1String(language.code)) return true;
    return false;
}

QString preferred_language() {
    const config::Settings stored = config::get(SETTING);
    // Anything stored that is not a string becomes an empty code, which is_supported() rejects.
    const QString code = stored.is_string() ? QString::fromStdString(stored.get<std::string>()) : QString();
    return is_supported(code) ? code : QString(DEFAULT_LANGUAGE);
}

QString language_name(const QString& code) {
    for (const Language& language : LANGUAGES)
        if (code == QLatin1String(language.code)) return QString::fromUtf8(language.name);
    return code;
}

QString tr(const char* text, const char* disambiguation, int n) {
    return QCoreApplication::translate(CONTEXT, text, disambiguation, n);
}

QString tr(const QString& text, const char* disambiguation, int n) {
    return tr(text.toUtf8().constData(), disambiguation, n);
}

// One pass from left to right, so a "%s" inside an inserted value is not filled again.
// Placeholders beyond the values stay as written: "round %s of %s" with only "2" gives "round 2 of
// %s".
QString fill(const QString& text, const QStringList& values) {
    QString filled;
    filled.reserve(text.size());
    int next = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const QChar kind = i + 1 < text.size() ? text[i + 1] : QChar();
        if (c == '%' && kind == '%') {
            filled += '%';
            ++i;
        } else if (c == '%' && (kind == 's' || kind == 'd') && next < values.size()) {
            filled += values[next++];
            ++i;
        } else {
            filled += c;
        }
    }
    return filled;
}

}  // namespace quorvane::i18n
