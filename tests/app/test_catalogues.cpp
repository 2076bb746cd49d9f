// The catalogue check: every English text the program passes to tr, and every
// text of the pairing-system descriptions and theme menu, has a translation in
// all six catalogues, with the same placeholders in the same order.
#include "app/i18n.h"
#include "app/pairing_systems.h"
#include "app/theme/theme.h"
#include "translations/catalogues.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <cctype>
#include <iostream>
#include <map>

namespace quorvane {
namespace {

const char* const CATALOGUE_CODES[] = {"de", "fr", "hu", "ro", "sk", "sr"};

// The body of one C string literal with its escapes resolved (UTF-8 passes through).
QString unescape(const QString& body) {
    QByteArray bytes;
    const QByteArray raw = body.toUtf8();
    for (int i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            bytes += raw[i];
            continue;
        }
        const char kind = raw[++i];
        switch (kind) {
            case 'n': bytes += '\n'; break;
            case 't': bytes += '\t'; break;
            case 'x': {
                int end = i + 1;
                while (end < raw.size() && std::isxdigit(static_cast<unsigned char>(raw[end]))) ++end;
                bytes += static_cast<char>(raw.mid(i + 1, end - i - 1).toInt(nullptr, 16));
                i = end - 1;
                break;
            }
            default: bytes += kind;  // \" \' \\ and \?
        }
    }
    return QString::fromUtf8(bytes);
}

// The texts of every tr call with literal text in `source`, adjacent literals joined.
QStringList tr_literals(const QString& source) {
    static const QRegularExpression call(R"re(\btr\s*\(\s*((?:"(?:[^"\\\n]|\\.)*"\s*)+))re");
    static const QRegularExpression literal(R"re("((?:[^"\\\n]|\\.)*)")re");
    QStringList texts;
    for (auto calls = call.globalMatch(source); calls.hasNext();) {
        QString text;
        for (auto parts = literal.globalMatch(calls.next().captured(1)); parts.hasNext();)
            text += unescape(parts.next().captured(1));
        texts << text;
    }
    return texts;
}

bool outside_scanned_tree(const QString& relative_path) {
    const QString top = relative_path.section('/', 0, 0);
    return top == "tests" || top.startsWith("build") || top.startsWith('.');
}

// Every tr text of the program's own sources (tests and build trees left out).
QSet<QString> tr_texts_in_sources() {
    const QDir root(QUORVANE_SOURCE_DIR);
    QSet<QString> texts;
    QDirIterator files(root.path(), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (outside_scanned_tree(root.relativeFilePath(path))) continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        for (const QString& text : tr_literals(QString::fromUtf8(file.readAll()))) texts.insert(text);
    }
    return texts;
}

// The texts the program translates from tables rather than literals.
QSet<QString> table_texts() {
    QSet<QString> texts;
    auto add = [&texts](const std::string& text) {
        if (!text.empty()) texts.insert(QString::fromStdString(text));
    };
    for (const PairingSystem& system : PAIRING_SYSTEMS) {
        add(system.name);
        add(system.summary);
        for (const std::string& bullet : system.how) add(bullet);
        add(system.trade_off);
        add(system.example_caption);
        add(system.ideal);
    }
    for (const theme::Theme& theme : theme::THEMES) add(theme.label);
    return texts;
}

QStringList placeholders(const QString& text) {
    static const QRegularExpression placeholder("%[sd]");
    QStringList found;
    for (auto matches = placeholder.globalMatch(text); matches.hasNext();) found << matches.next().captured();
    return found;
}

TEST(CatalogueScan, FindsEveryLiteralPassedToTr) {
    struct Case {
        const char* name;
        QString source;
        QStringList expected;
    };
    const Case cases[] = {
        {"plain and qualified", R"(i18n::tr("Open"); QObject::tr("Save");)", {"Open", "Save"}},
        {"escaped quotes", R"(tr("Say \"hi\"\n"))", {"Say \"hi\"\n"}},
        {"adjacent literals over lines", "tr(\"Round \"\n     \"%s\", nullptr, 2)", {"Round %s"}},
        {"blanks before the parenthesis", "tr (\n \"Players\")", {"Players"}},
        {"not a tr call", R"(str("x"); my_tr("y"); tr(name); attr("z"))", {}},
        {"UTF-8 text", R"(tr("Pairing — round %s"))", {"Pairing — round %s"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tr_literals(c.source), c.expected);
    }
}

TEST(Catalogues, EveryTranslatedTextIsInAllSixWithItsPlaceholders) {
    QSet<QString> required = tr_texts_in_sources();
    const int literal_count = required.size();
    required.unite(table_texts());

    std::map<QString, QSet<QString>> keys_of;
    for (const char* code : CATALOGUE_CODES) {
        SCOPED_TRACE(code);
        const translations::CatalogueTable table = translations::catalogue_table(code);
        ASSERT_GT(table.size, 0u);
        QSet<QString>& keys = keys_of[code];
        for (std::size_t i = 0; i < table.size; ++i) {
            const QString source = QString::fromUtf8(table.entries[i].source);
            const QString translation = QString::fromUtf8(table.entries[i].translation);
            EXPECT_FALSE(keys.contains(source)) << "listed twice: " << source.toStdString();
            keys.insert(source);
            EXPECT_FALSE(translation.trimmed().isEmpty()) << "no translation: " << source.toStdString();
            EXPECT_EQ(placeholders(translation), placeholders(source)) << source.toStdString();
        }
        for (const QString& text : required)
            EXPECT_TRUE(keys.contains(text)) << "missing: " << text.toStdString();
    }
    const QSet<QString>& reference = keys_of["sr"];
    for (const auto& [code, keys] : keys_of) {
        SCOPED_TRACE(code.toStdString());
        for (const QString& key : reference - keys) ADD_FAILURE() << "lacks: " << key.toStdString();
        for (const QString& key : keys - reference) ADD_FAILURE() << "only here: " << key.toStdString();
    }
    std::cout << "catalogue keys: " << reference.size() << " (" << literal_count
              << " tr literals in the sources, " << table_texts().size()
              << " texts from the system and theme tables)" << std::endl;
}

}  // namespace
}  // namespace quorvane
