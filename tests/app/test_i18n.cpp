// Languages: which one starts, what installing one does to the application's
// translators, and how translated templates are filled.
#include "app/i18n.h"
#include "settings_sandbox.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using test::read_file;
using test::SettingsSandbox;
using test::write_file;

// Counts the language changes Qt announces: one per translator installed or removed.
class LanguageChangeCounter : public QObject {
public:
    // The filter sits on the application object because Qt sends LanguageChange there straight
    // away, inside installTranslator() and removeTranslator(). A count read right after
    // i18n::install() is therefore already complete.
    LanguageChangeCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~LanguageChangeCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A filter on the application sees the events of other objects too, and QApplication
        // passes a language change on to its windows. Checking `watched` keeps one change from
        // being counted once more per open window.
        if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange)
            ++count;
        // Returning false lets the event travel on, so counting does not keep anything from being
        // retranslated.
        return false;
    }
};

// Puts every test between two installs of English, because the installed language belongs to the
// whole process and would otherwise leak into the next test. The sandbox is a member, so it exists
// before SetUp() and outlives TearDown().
class Languages : public testing::Test {
protected:
    void SetUp() override { i18n::install("en"); }
    void TearDown() override { i18n::install("en"); }
    SettingsSandbox sandbox;
};

TEST_F(Languages, PreferredLanguageComesFromTheSettings) {
    struct Case {
        const char* name;
        const char* file;  // nullptr: no settings file
        const char* expected;
    };
    // Anything that is not a supported code given as a string falls back to Serbian: a missing
    // file, an unknown code, null, or a number. The case without a file must stay first, since the
    // loop removes no file that an earlier case has written.
    const Case cases[] = {
        {"no settings file", nullptr, "sr"},
        {"unknown code", R"({"language": "xx"})", "sr"},
        {"stored null", R"({"language": null})", "sr"},
        {"code stored as a number", R"({"language": 7})", "sr"},
        {"English", R"({"language": "en"})", "en"},
        {"German", R"({"language": "de"})", "de"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings have to be read afresh for each case; an answer kept in memory from the
        // case before would hide the file written next.
        config::forget();
        if (c.file) write_file(sandbox.settings_path(), c.file);
        EXPECT_EQ(i18n::preferred_language(), c.expected);
    }
}

TEST_F(Languages, StartsInSerbianWithoutSettings) {
    EXPECT_EQ(i18n::install(i18n::preferred_language()), "sr");
    EXPECT_EQ(i18n::current(), "sr");
    EXPECT_EQ(i18n::tr("New"), "Novi");
    EXPECT_EQ(i18n::tr("Pair next round"), "Paruj kolo");
}

TEST_F(Languages, EnglishInstallsNoTranslator) {
    // Made after SetUp() has put English in force, so the count starts with no translator
    // installed. Installing English again has nothing to remove and nothing to add, hence 0.
    LanguageChangeCounter changes;
    EXPECT_EQ(i18n::install("en"), "en");
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(i18n::tr("New"), "New");
}

TEST_F(Languages, SwitchingFromGermanToEnglishRemovesTheTranslator) {
    LanguageChangeCounter changes;
    i18n::install("de");
    // One translator installed makes one change; going back to English below removes it and makes
    // the second. A count still at 1 there would mean that German had been left in place.
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(i18n::tr("New"), "Neu");
    EXPECT_EQ(i18n::tr(QString("New")), "Neu");
    // The same answer is expected under a context belonging to Qt itself, since that is how the
    // toolkit looks up its own texts.
    EXPECT_EQ(QCoreApplication::translate("QDialogButtonBox", "New"), "Neu");

    i18n::install("en");
    EXPECT_EQ(changes.count, 2);
    EXPECT_EQ(i18n::current(), "en");
    EXPECT_EQ(i18n::tr("New"), "New");
    EXPECT_EQ(QCoreApplication::translate("QDialogButtonBox", "New"), "New");
}

TEST_F(Languages, SwitchingBetweenTranslatedLanguagesKeepsOneTranslator) {
    i18n::install("de");
    i18n::install("sr");
    EXPECT_EQ(i18n::tr("New"), "Novi");
    // Counting starts once Serbian has replaced German. If the German translator were still
    // underneath, English would have to remove two and the count would be 2, or one would stay and
    // "New" would not come back as "New".
    LanguageChangeCounter changes;
    i18n::install("en");
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(i18n::tr("New"), "New");
}

TEST_F(Languages, RememberStoresTheChoice) {
    i18n::install("fr");
    // Installing a language with the default arguments leaves the settings alone; the third
    // argument of the call below is what stores the code.
    EXPECT_TRUE(config::get(i18n::SETTING).is_null());

    i18n::install("hu", nullptr, true);
    EXPECT_EQ(read_file(sandbox.settings_path()), "{\n  \"language\": \"hu\"\n}\n");
    // Without this the next line could be answered from memory and would prove nothing about the
    // file.
    config::forget();
    EXPECT_EQ(i18n::preferred_language(), "hu");
}

TEST_F(Languages, TextWithoutEntryStaysEnglishInEveryLanguage) {
    for (const i18n::Language& language : i18n::LANGUAGES) {
        SCOPED_TRACE(language.code);
        i18n::install(language.code);
        EXPECT_EQ(i18n::tr("A text no catalogue will ever hold"), "A text no catalogue will ever hold");
    }
}

TEST_F(Languages, TemplateIsTranslatedThenFilled) {
    i18n::install("sr");
    // The template is looked up with its placeholders still in it and filled afterwards. Filled
    // first, it would be looked up as "round 3 of 9", which is not the template's key. The
    // translation may move words around the placeholders, as here, where the number comes before
    // "kolo".
    EXPECT_EQ(i18n::fill(i18n::tr("round %s of %s"), 3, 9), "3. kolo od 9");
    EXPECT_EQ(i18n::fill(i18n::tr("Pairing — round %s"), 4), "Parovanje — 4. kolo");
}

// The toolkit names the buttons of its standard dialogs itself, differently on a
// plain desktop and on GNOME; an English "Discard" beside a Serbian "Sačuvaj" was seen.
TEST_F(Languages, StandardDialogButtonsSpeakTheInterfaceLanguage) {
    const QMessageBox::StandardButtons buttons =
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
    // Builds a new box on each call, so the button texts are those of the language installed at
    // that moment and not ones kept from an earlier box.
    auto texts = [&buttons] {
        QMessageBox box;
        box.setStandardButtons(buttons);
        QStringList shown;
        for (QAbstractButton* button : box.buttons()) shown << button->text();
        return shown;
    };
    const QStringList english = texts();
    // The same button is listed with and without its "&" because a catalogue key has to match the
    // source text exactly: "Save" and "&Save" are two entries.
    const char* const desktop_texts[] = {"&Yes", "&No", "Save", "&Save", "Discard", "Close without Saving",
                                         "Cancel", "&Cancel"};
    for (const i18n::Language& language : i18n::LANGUAGES) {
        if (QString(language.code) == "en") continue;
        SCOPED_TRACE(language.code);
        i18n::install(language.code);
        // A shown text is compared with all the English ones, not just with that of its own
        // button, so the order of the buttons in the box does not matter.
        for (const QString& shown : texts()) EXPECT_FALSE(english.contains(shown)) << shown.toStdString();
        for (const char* text : desktop_texts)
            EXPECT_NE(QCoreApplication::translate("QPlatformTheme", text), QString(text)) << text;
    }
}

// Where the desktop offers no file dialog of its own, the toolkit's dialog is shown,
// and its labels were English under every language.
TEST_F(Languages, TheToolkitsFileDialogSpeaksTheInterfaceLanguage) {
    const QStringList english = {"Look in:", "File &name:", "Files of type:"};
    for (const i18n::Language& language : i18n::LANGUAGES) {
        if (QString(language.code) == "en") continue;
        SCOPED_TRACE(language.code);
        i18n::install(language.code);
        QFileDialog dialog;
        // The labels can be found as child widgets only when Qt builds the dialog itself; a native
        // one would leave nothing to search.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        QStringList shown;
        for (const QLabel* label : dialog.findChildren<QLabel*>()) shown << label->text();
        for (const QString& text : english) EXPECT_FALSE(shown.contains(text)) << text.toStdString();
    }
}

TEST_F(Languages, LanguageNamesAreNeverTranslated) {
    for (const char* code : {"sr", "en", "de"}) {
        SCOPED_TRACE(code);
        i18n::install(code);
        EXPECT_EQ(i18n::language_name("ro"), "română");
        EXPECT_EQ(i18n::language_name("sk"), "slovenčina");
    }
    // An unknown code comes back unchanged in place of a name.
    EXPECT_EQ(i18n::language_name("xx"), "xx");
}

TEST(LanguageList, CodesInMenuOrder) {
    QStringList codes;
    for (const i18n::Language& language : i18n::LANGUAGES) codes << language.code;
    // The position in this list matters as well as the content: the main window's language choice
    // is tested for the same order.
    EXPECT_EQ(codes, QStringList({"sr", "en", "de", "fr", "hu", "ro", "sk"}));
    EXPECT_TRUE(i18n::is_supported("sk"));
    EXPECT_FALSE(i18n::is_supported("xx"));
    EXPECT_FALSE(i18n::is_supported(""));
}

TEST(Catalogue, EnglishAndUnknownCodesHaveNone) {
    EXPECT_TRUE(i18n::catalogue("en").isEmpty());
    EXPECT_TRUE(i18n::catalogue("xx").isEmpty());
    EXPECT_EQ(i18n::catalogue("sr").value("New"), "Novi");
}

TEST(DictTranslatorTest, AnswersEveryContextAndFallsBackToTheSource) {
    // "Blank" has an entry with an empty translation. It counts as no translation, so the source
    // text is returned and no label ends up empty.
    const i18n::DictTranslator translator({{"Open", "Öffnen"}, {"Blank", ""}});
    EXPECT_FALSE(translator.isEmpty());
    EXPECT_EQ(translator.translate("app", "Open"), "Öffnen");
    // The context, the disambiguation "verb" and the count 2 make no difference to the lookup; the
    // source text alone decides.
    EXPECT_EQ(translator.translate("QFileDialog", "Open", "verb", 2), "Öffnen");
    EXPECT_EQ(translator.translate("app", "Blank"), "Blank");
    EXPECT_EQ(translator.translate("app", "Missing"), "Missing");
    // The empty state matters to Qt, which announces no language change when a translator that
    // reports itself empty is installed.
    EXPECT_TRUE(i18n::DictTranslator({}).isEmpty());
}

TEST(Fill, PlaceholdersAreFilledInOrder) {
    struct Case {
        const char* name;
        QString text;
        QStringList values;
        QString expected;
    };
    // %d and %s both take the next value, and %% becomes a percent sign without using one. When
    // the values run out, the remaining placeholders stay as they are. An unknown conversion such
    // as %x uses no value, so in "%x %s" the "y" goes to %s.
    const Case cases[] = {
        {"text and number", "Round %d: %s", {"3", "Ana"}, "Round 3: Ana"},
        {"translated order", "%s. kolo od %s", {"2", "7"}, "2. kolo od 7"},
        {"percent sign", "%s%% done", {"50"}, "50% done"},
        {"too few values", "%s vs %s", {"A"}, "A vs %s"},
        {"values carrying placeholders", "%s and %s", {"%s", "x"}, "%s and x"},
        {"lone percent at the end", "100%", {}, "100%"},
        {"other conversions untouched", "%x %s", {"y"}, "%x y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case "values carrying placeholders" demands a single pass over the template.
        // Replacing the first %s again and again would put "x" into the value just inserted and
        // give "x and %s" instead of "%s and x".
        EXPECT_EQ(i18n::fill(c.text, c.values), c.expected);
    }
    // The variadic form takes C strings, integers and std::string side by side and turns them into
    // the same list of values.
    EXPECT_EQ(i18n::fill("%s-%d-%s", "a", 2, std::string("c")), "a-2-c");
}

}  // namespace
}  // namespace quorvane
