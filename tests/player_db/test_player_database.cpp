// The player database: name folding, the list readers in every form, imports that
// replace only what a list holds, searches, and the entry list brought up to date.
#include "player_db/entry_list_ratings.h"
#include "player_db/name_folding.h"
#include "player_db/player_database.h"
#include "support/helpers.h"
#include "support/rating_lists.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace quorvane;
using namespace quorvane::players;
using quorvane::test::ListForm;
using quorvane::test::MadeUpList;

namespace {

constexpr int MADE_UP = 200;
constexpr int AWKWARD_PLAYERS = 4;

MadeUpList awkward_list(ListForm form = ListForm::Text) {
    MadeUpList list;
    list.players = MADE_UP;
    list.form = form;
    list.awkward = true;
    return list;
}

class PlayerDatabaseTest : public ::testing::Test {
protected:
    std::string list_file(const MadeUpList& list, const std::string& name, bool zipped = false) {
        const std::string text = test::rating_list_text(list);
        test::write_file(scratch_.file(name), zipped ? test::zip_archive("list.txt", text) : text);
        return scratch_.file(name);
    }
    ImportReport import(const std::string& file, ImportOptions options = {}) {
        if (options.month.empty()) options.month = "2026-12";
        return import_into(database_, file, options);
    }
    PlayerDatabase open() { return PlayerDatabase(database_, false); }
    StoredPlayer stored(long long fide_id) {
        const auto player = open().by_fide_id(fide_id);
        EXPECT_TRUE(player) << fide_id;
        return player.value_or(StoredPlayer{});
    }

    test::ScratchDir scratch_;
    std::string database_ = scratch_.file("data/players.sqlite");
};

TEST(NameFolding, AccentsCaseAndMarksAreFoldedAway) {
    const struct {
        std::string name;
        std::vector<std::string> words;
    } cases[] = {
        {"Đorđević, Ana", {"djordjevic", "ana"}},
        {"O'Sullivan, Seán", {"osullivan", "sean"}},
        {"O\u2019Brien", {"obrien"}},
        {"Müller-Lüdenscheidt, Jörg", {"muller", "ludenscheidt", "jorg"}},
        {"Ştefănescu, Ţiţeica", {"stefanescu", "titeica"}},
        {"Șerban Ștefan", {"serban", "stefan"}},
        {"STRAßE Łukasz Ærø", {"strasse", "lukasz", "aero"}},
        {"M\xFCller", {"muller"}},  // Windows-1252
        {"  ,, ", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(folded_words(c.name), c.words);
    }
    EXPECT_EQ(index_text("Đorđević, Ana"), "djordjevic ana dordevic");
}

TEST_F(PlayerDatabaseTest, EveryFormGivesTheSamePlayers) {
    const struct {
        const char* name;
        ListForm form;
        bool zipped;
        bool wide;
        const char* shape;
    } cases[] = {
        {"text", ListForm::Text, false, false, "text"},
        {"text with wider columns", ListForm::Text, false, true, "text"},
        {"zipped text", ListForm::Text, true, false, "text"},
        {"xml", ListForm::Xml, false, false, "xml"},
        {"zipped xml", ListForm::Xml, true, false, "xml"},
    };
    Json first;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(database_);
        MadeUpList list = awkward_list(c.form);
        list.wide_columns = c.wide;
        const ImportReport report = import(list_file(list, c.name, c.zipped));
        EXPECT_EQ(report.layout.form, c.shape);
        EXPECT_EQ(report.layout.zipped, c.zipped);
        EXPECT_EQ(report.added, MADE_UP + AWKWARD_PLAYERS);
        EXPECT_EQ(report.refused_count, test::REFUSED_LINES);
        EXPECT_EQ(report.list, "FIDE 2026-12");
        Json players = Json::array();
        for (const long long id : {test::DJORDJEVIC_ID, test::OSULLIVAN_ID, test::STEFANESCU_ID, test::MULLER_ID,
                                   test::FIRST_MADE_UP_ID, test::FIRST_MADE_UP_ID + MADE_UP - 1})
            players.push_back(stored_player_json(stored(id)));
        if (first.is_null())
            first = players;
        else
            EXPECT_EQ(players, first);
    }
}

TEST_F(PlayerDatabaseTest, AwkwardLinesAreReadOrRefusedWithTheirReason) {
    const ImportReport report = import(list_file(awkward_list(), "list.txt"));
    const std::vector<std::pair<long long, std::string>> refused = {
        {6, "FIDE ID is not a number: \"12AB34\""},
        {7, "rating is not a number: \"15x0\""},
        {8, "federation is not three letters: \"SR\""},
        {9, "sex is neither M nor F: \"x\""},
        {10, "birth year is out of range: 1850"},
    };
    ASSERT_EQ(report.refused.size(), refused.size());
    for (size_t i = 0; i < refused.size(); ++i) {
        EXPECT_EQ(report.refused[i].line, refused[i].first);
        EXPECT_EQ(report.refused[i].reason, refused[i].second);
    }

    const StoredPlayer djordjevic = stored(test::DJORDJEVIC_ID);
    EXPECT_EQ(djordjevic.name, "Đorđević, Ana");
    EXPECT_EQ(djordjevic.title, "IM");
    EXPECT_EQ(djordjevic.women_title, "WGM");
    EXPECT_EQ(djordjevic.other_titles, "FA,IA,FST,DI,IO,FT");
    EXPECT_EQ(djordjevic.sex, "f");
    EXPECT_EQ(djordjevic.ratings[0].value, (RatingValue{2412, 0, 10}));
    EXPECT_EQ(djordjevic.ratings[2].value.rating, 2455);
    EXPECT_EQ(djordjevic.birth_year, 1994);

    const StoredPlayer osullivan = stored(test::OSULLIVAN_ID);
    EXPECT_EQ(osullivan.name, "O'Sullivan, Seán Éamonn");
    EXPECT_EQ(osullivan.ratings[1].value.rating, 2150);
    EXPECT_FALSE(osullivan.ratings[2].value.rating);

    const StoredPlayer muller = stored(test::MULLER_ID);
    EXPECT_TRUE(muller.inactive);
    EXPECT_FALSE(muller.birth_year);
    EXPECT_EQ(shown_title(muller), "WFM");
}

TEST_F(PlayerDatabaseTest, SearchMatchesNamePartsWithoutAccentsOrCase) {
    import(list_file(awkward_list(), "list.txt"));
    const PlayerDatabase database = open();
    const struct {
        const char* typed;
        long long first;
    } cases[] = {
        {"djordjevic", test::DJORDJEVIC_ID}, {"dordevic", test::DJORDJEVIC_ID},  {"ana djord", test::DJORDJEVIC_ID},
        {"ĐORĐEVIĆ A", test::DJORDJEVIC_ID}, {"o'sullivan", test::OSULLIVAN_ID}, {"eamonn sean osu", test::OSULLIVAN_ID},
        {"900002", test::OSULLIVAN_ID},      {"stef", test::STEFANESCU_ID},      {"luden", test::MULLER_ID},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto found = database.find(c.typed, 5);
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found.front().fide_id, c.first);
    }
    for (const char* nothing : {"s", "zzzz", "", "djordjevic x"}) {
        SCOPED_TRACE(nothing);
        EXPECT_TRUE(database.find(nothing, 5).empty());
    }
    const auto strongest_first = database.find("no", 20);
    ASSERT_GE(strongest_first.size(), 2u);
    for (size_t i = 1; i < strongest_first.size(); ++i) {
        const auto best = [](const StoredPlayer& p) {
            int rating = 0;
            for (const StoredRating& r : p.ratings) rating = std::max(rating, r.value.rating.value_or(0));
            return rating;
        };
        EXPECT_GE(best(strongest_first[i - 1]), best(strongest_first[i]));
    }
    const auto by_id = database.find("10000", 3);
    ASSERT_EQ(by_id.size(), 3u);
    EXPECT_EQ(by_id.front().fide_id, test::FIRST_MADE_UP_ID);
}

TEST_F(PlayerDatabaseTest, ALaterListReplacesWhatItHoldsAndKeepsTheRest) {
    import(list_file(awkward_list(), "combined.txt"));
    const StoredPlayer before = stored(test::FIRST_MADE_UP_ID);
    MadeUpList standard = awkward_list();
    standard.kind = ListKind::Standard;
    standard.month_heading = "JAN27";
    standard.rating_shift = 10;
    const ImportReport report = import_into(database_, list_file(standard, "standard.txt"), ImportOptions{});
    EXPECT_EQ(report.list, "FIDE 2027-01");
    EXPECT_EQ(report.added, 0);
    EXPECT_EQ(report.updated, MADE_UP);
    EXPECT_EQ(report.unchanged, AWKWARD_PLAYERS);

    const StoredPlayer after = stored(test::FIRST_MADE_UP_ID);
    EXPECT_EQ(*after.ratings[0].value.rating, *before.ratings[0].value.rating + 10);
    EXPECT_EQ(after.ratings[0].list, "FIDE 2027-01");
    EXPECT_EQ(after.ratings[1].value, before.ratings[1].value);
    EXPECT_EQ(after.ratings[1].list, "FIDE 2026-12");

    const ImportReport again = import_into(database_, list_file(standard, "standard.txt"), ImportOptions{});
    EXPECT_EQ(again.unchanged, MADE_UP + AWKWARD_PLAYERS);
    EXPECT_EQ(again.added + again.updated, 0);
}

TEST_F(PlayerDatabaseTest, AFileThatCannotBeReadLeavesTheDatabaseAsItWas) {
    const std::string good = test::rating_list_text(awkward_list());
    const std::string xml = test::rating_list_text(awkward_list(ListForm::Xml));
    const std::string zipped = test::zip_archive("list.txt", good);
    const struct {
        const char* name;
        std::string content;
        std::string message;
    } cases[] = {
        {"no header", good.substr(good.find('\n') + 1),
         "The file is no FIDE rating list: its first line names no ID, name and rating columns."},
        {"xml cut short", xml.substr(0, xml.size() / 2), "The XML file is cut short or damaged at line"},
        {"other xml", "<?xml version=\"1.0\"?>\n<html><body/></html>\n", "The XML file is no FIDE rating list."},
        {"zip cut short", zipped.substr(0, zipped.size() / 2), "The zip file is cut short."},
        {"picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "The file is no rating list: it holds binary data."},
        {"empty", "", "The file is empty."},
    };
    for (const bool first_import : {true, false}) {
        std::filesystem::remove(database_);
        if (!first_import) import(list_file(awkward_list(), "list.txt"));
        const std::string before = first_import ? "" : test::read_file(database_);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (first_import ? ", first import" : ""));
            test::write_file(scratch_.file("bad"), c.content);
            try {
                import(scratch_.file("bad"));
                ADD_FAILURE() << "imported";
            } catch (const ListError& error) {
                EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
            }
            EXPECT_EQ(std::filesystem::exists(database_), !first_import);
            if (!first_import) {
                EXPECT_EQ(test::read_file(database_), before);
            }
        }
    }
}

TEST_F(PlayerDatabaseTest, ACancelledImportLeavesTheDatabaseAsItWas) {
    import(list_file(awkward_list(), "list.txt"));
    const std::string before = test::read_file(database_);
    MadeUpList later = awkward_list();
    later.players = 3000;
    later.rating_shift = 5;
    ImportOptions options;
    options.month = "2027-01";
    const ImportReport report =
        import_into(database_, list_file(later, "later.txt"), options, [](uint64_t done, uint64_t) { return done == 0; });
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(test::read_file(database_), before);
}

TEST_F(PlayerDatabaseTest, ANationalListKeepsItsRatingsApart) {
    import(list_file(awkward_list(), "list.txt"));
    test::write_file(scratch_.file("srb.csv"),
                     "Code;Surname;First name;Rating;FIDE ID;Born\n"
                     "101;Đorđević;Ana;2380;900001;1994-05-02\n"
                     "102;\"Petrović, Jr.\";Vuk;1650;;2011\n"
                     ";Nobody;Known;1500;;\n");
    ImportOptions options;
    options.read.national_federation = "SRB";
    const ImportReport report = import(scratch_.file("srb.csv"), options);
    EXPECT_EQ(report.added, 1);
    EXPECT_EQ(report.updated, 1);
    ASSERT_EQ(report.refused.size(), 1u);
    EXPECT_EQ(report.refused[0].line, 4);

    const StoredPlayer djordjevic = stored(test::DJORDJEVIC_ID);
    EXPECT_EQ(djordjevic.national_rating, 2380);
    EXPECT_EQ(djordjevic.national_list, "SRB 2026-12");
    EXPECT_EQ(djordjevic.ratings[0].value.rating, 2412);
    EXPECT_EQ(djordjevic.national_id, "SRB:101");

    const auto petrovic = open().find("petrovic vuk", 5);
    ASSERT_EQ(petrovic.size(), 1u);
    EXPECT_EQ(petrovic[0].name, "Petrović, Jr., Vuk");
    EXPECT_EQ(petrovic[0].federation, "SRB");
    EXPECT_EQ(petrovic[0].birth_year, 2011);

    test::write_file(scratch_.file("bad.csv"), "Surname;Club\nNovak;Prvi\n");
    EXPECT_THROW(import(scratch_.file("bad.csv"), options), ListError);
}

TEST_F(PlayerDatabaseTest, EntryListTakesTheEventsRatingAndIsBroughtUpToDate) {
    import(list_file(awkward_list(), "list.txt"));
    const PlayerDatabase database = open();
    const Json fields = player_fields(stored(test::DJORDJEVIC_ID), RatingKind::Rapid);
    EXPECT_EQ(fields, Json::parse(R"({"name": "Đorđević Ana", "title": "IM", "rating": "2390", "fide_id": "900001",
                                      "federation": "SRB", "sex": "f", "birth_date": "1994"})"));

    Tournament tournament;
    tournament.add_player("Ştefănescu Ioana", "", "", "1800")["fide_id"] = std::to_string(test::STEFANESCU_ID);
    Json& osullivan = tournament.add_player("O'Sullivan Seán", "FM", "", "2150");
    osullivan["fide_id"] = std::to_string(test::OSULLIVAN_ID);
    osullivan["federation"] = "IRL";
    tournament.add_player("Nobody Known", "", "", "1500");
    tournament.add_player("Not Listed", "", "", "1500")["fide_id"] = "77";
    tournament.set_rating_type("rapid");
    const RatingKind kind = tournament_rating_kind(tournament.get_info());
    ASSERT_EQ(kind, RatingKind::Rapid);
    const auto changes = rating_changes(member(tournament.get_info(), "lop"), database, kind);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].player_id, 1);
    EXPECT_EQ(changes[0].old_rating, "1800");
    EXPECT_EQ(changes[0].new_rating, "1876");
    EXPECT_TRUE(changes[0].from_standard);
    EXPECT_EQ(changes[0].new_federation, "ROU");

    apply_rating_changes(tournament, changes);
    const Json& player = *tournament.player_by_id(1);
    EXPECT_EQ(player["rating"], "1876");
    EXPECT_EQ(player["federation"], "ROU");
    EXPECT_EQ(tournament.get_info()["rating_list"], "FIDE 2026-12");
    EXPECT_TRUE(rating_changes(member(tournament.get_info(), "lop"), database, kind).empty());
    EXPECT_EQ(entered_position(member(tournament.get_info(), "lop"), test::OSULLIVAN_ID), 1u);
}

}  // namespace
