// Interface languages: English source texts translated through Qt by compiled-in
// catalogues, one per language, with the English text as fallback.
#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <string>

namespace quorvane::i18n {

struct Language {
    const char* code;
    const char* name;  // in its own language, never translated
};

// In the order of the language choice.
inline constexpr Language LANGUAGES[] = {
    {"sr", "srpski"},   {"en", "English"},  {"de", "Deutsch"},       {"fr", "français"},
    {"hu", "magyar"},   {"ro", "română"},   {"sk", "slovenčina"},
};
inline constexpr const char* DEFAULT_LANGUAGE = "sr";
inline constexpr const char* SETTING = "language";
inline constexpr const char* CONTEXT = "app";

// English source text -> translation.
using Messages = QHash<QString, QString>;

// Serves one catalogue to every translation request of the application,
// whatever its context.
class DictTranslator : public QTranslator {
public:
    explicit DictTranslator(Messages messages, QObject* parent = nullptr);

    QString translate(const char* context, const char* source_text,
                      const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override;

private:
    Messages messages_;
};

// The catalogue of a language; empty for English and for unknown codes.
Messages catalogue(const QString& code);

// Makes `code` the active language (storing it when `remember` is set) and returns it.
QString install(const QString& code, QCoreApplication* app = nullptr, bool remember = false);
QString current();
bool is_supported(const QString& code);
// The stored language when it is supported, else the default.
QString preferred_language();
// The name shown for a code, or the code itself.
QString language_name(const QString& code);

// `text` in the active language.
QString tr(const char* text, const char* disambiguation = nullptr, int n = -1);
// For English texts kept in tables (theme labels, system descriptions).
QString tr(const QString& text, const char* disambiguation = nullptr, int n = -1);

// Fills the %s and %d placeholders of a translated text in order; %% is a percent sign.
QString fill(const QString& text, const QStringList& values);

inline QString as_text(const QString& value) { return value; }
inline QString as_text(const char* value) { return QString::fromUtf8(value); }
inline QString as_text(const std::string& value) { return QString::fromStdString(value); }
inline QString as_text(int value) { return QString::number(value); }
inline QString as_text(long long value) { return QString::number(value); }

template <typename... Values>
QString fill(const QString& text, const Values&... values) {
    return fill(text, QStringList{as_text(values)...});
}

}  // namespace quorvane::i18n
