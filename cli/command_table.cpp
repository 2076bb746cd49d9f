/*
 * Keeps one table that ties each command's name and help text to the function that runs it, and
 * answers lookups and help requests from that table. commands() builds the table on first use,
 * find_command() searches it by name, and program_help() puts the table's help parts together with
 * the general text. The help command is itself a row and reads both of the others when it runs.
 * The dependency must stay one way: program_help() reads the table while building its own static,
 * so nothing in the table's initialiser may call program_help().
 */
#include "cli/commands.h"

#include <iostream>

namespace quorvane::cli {

namespace {

// Handler of the last row of the table. It has to stand above commands(), which takes its address.
// With no name it prints the general usage, with one name the help of that row, and with more it
// throws: "help" lists everything, "help pair" shows the pair row, "help pair check" ends in
// BadInput. It catches nothing itself, so the caller of run has to turn BadInput into a message
// and an exit code.
int help_command(const Arguments& arguments) {
    // The empty list says that no option here takes a value, so positional() throws BadInput for
    // an argument such as "--round" before the count below is tested. A lone "-" is not an option
    // to positional(); it comes back as a name and fails the lookup instead.
    const Arguments names = positional(arguments, {});
    // The count is tested before the names are looked at, so "help nosuch other" gets the usage
    // line and not the unknown-command message.
    if (names.size() > 1) throw BadInput{"usage: quorvane-cli help [COMMAND]"};
    // This branch must return before the lookup: names[0] on an empty vector is undefined
    // behaviour. Together with the test above it leaves exactly one name for the code below.
    if (names.empty()) {
        std::cout << help::usage_text(program_help());
        return EXIT_OK;
    }
    // The pointer leads into the static table, so there is nothing to free and it stays valid
    // after the call.
    const CommandEntry* entry = find_command(names[0]);
    // find_command() reports a miss with nullptr, not an exception, so this test must come before
    // entry->help is read. The match is exact: "help Pair" or "help pai" ends here with the word
    // as typed in the message.
    if (!entry) throw BadInput{"unknown command: " + names[0]};
    // Only the help half of the row is used. The row's run pointer is not called, so "help
    // generate" describes the command without making a tournament.
    std::cout << help::command_text(program_help(), entry->help);
    return EXIT_OK;
}

}  // namespace

// The option terms in the rows are more than text, because check_options() takes its rules from
// them. The part before the first space is the option's name, and the presence of a space means
// that one value follows: "--rules 2017|2025" is "--rules" with a value, "--trf16" is a bare flag.
// Exactly one value is skipped, so in "--csv standings out.csv" the term "--csv KIND" covers
// "standings", while "out.csv" counts as an ordinary argument. Rewording a term can therefore
// change which command lines are accepted.
const std::vector<CommandEntry>& commands() {
    // Each row is filled by position: name, argument synopsis, one-line summary, full description,
    // options, and after the inner braces the handler. A command without options keeps its empty
    // braces. Long texts are adjacent literals that the compiler joins with nothing between them,
    // so each piece carries its own trailing space, and a comma lost between two fields would
    // merge them into one string. Defaults quoted in the texts, such as "40 when not given", are
    // prose: run receives only the arguments, so a changed default must be changed here as well.
    static const std::vector<CommandEntry> table = {
        {{"resave", "IN OUT", "Saves a tournament file again in the current file format.",
          "Loads IN and saves it to OUT in the tournament file format; \".json\" is appended unless "
          "OUT ends in \".json\" or \".tmf\".",
          {}},
         resave},
        {{"pair", "FILE [--round N] [--rules 2017|2025] [--search-budget NODES]", "Prints the pairings of the next round.",
          "Prints the pairings of the next round as a JSON array of pairing entries in board order, "
          "or [] when every planned round is recorded. A round that cannot be paired exits with 1 and "
          "the reason on standard error, as does a pairing error; an unknown pairing system exits "
          "with 3. A Dutch round left unpaired because a search ran out of its budget exits with 4 and "
          "says so: a pairing may exist. The Swiss systems never pair the file's prohibited pairings in their rounds; a "
          "round robin or knockout ignores them and says so on standard error.",
          {{"--round N",
            "Pairs round N: any round of a round robin's or Scheveningen's schedule, the next round "
            "for the other systems, never past the planned rounds. Another number exits with 2."},
           {"--rules 2017|2025",
            "Pairs by the FIDE Dutch rules of that edition (2017: until 30 June 2025; 2025: from 1 July "
            "2025) instead of the file's own."},
           {"--search-budget NODES",
            "The nodes each Dutch bracket search may expand, instead of the engine's own budget "
            "(standard error names it when it runs out)."}}},
         pair},
        {{"scheduled", "FILE", "Prints how many rounds the tournament has.",
          "Prints the number of rounds the system's fixed schedule produces, or for the other "
          "systems the planned rounds (null when none are set).",
          {}},
         scheduled},
        {{"states", "FILE", "Prints the replayed player states.",
          "Prints the player states replayed from the recorded rounds as a JSON array in entry-list "
          "order.",
          {}},
         states},
        {{"standings", "FILE [--tiebreaks KEYS] [--tiebreak-rules 2024|2026]", "Prints the standings.",
          "Prints the standings rows in rank order as a JSON array.",
          {{"--tiebreaks KEYS",
            "Ranks by these tie-breaks, separated by commas, instead of the tournament's own: keys of "
            "the registry or codes as FIDE writes them (BH/C1, SB, FB, GE, KS/L60, ARO/U1400). "
            "Anything else exits with 2."},
           {"--tiebreak-rules 2024|2026",
            "Computes the tie-breaks by that edition of the FIDE tie-break regulations (2024: as amended "
            "in 2024; 2026: in force from 1 March 2026) instead of the file's own."}}},
         standings},
        {{"crosstable", "FILE [--tiebreak-rules 2024|2026]", "Prints the cross-table.",
          "Prints the cross-table (rounds, tie-break keys, one row per player with a cell per round) "
          "as JSON.",
          {{"--tiebreak-rules 2024|2026",
            "Computes the tie-breaks by that edition of the FIDE tie-break regulations (2024: as amended "
            "in 2024; 2026: in force from 1 March 2026) instead of the file's own."}}},
         crosstable},
        {{"colours", "FILE", "Prints the colour report.",
          "Prints the colour-balance rows (histories, streaks, colour due, byes) as a JSON array.", {}},
         colours},
        {{"report", "FILE --html OUT [--sections LIST] | FILE --csv KIND OUT [--tiebreak-rules 2024|2026] [--lang CODE]",
          "Writes an HTML or CSV report.",
          "Writes the HTML report with the chosen sections in that order, or the standings or the "
          "cross-table as CSV with CR LF line ends. A CSV cell that begins with =, +, - or @ gets a "
          "leading apostrophe, so a spreadsheet keeps it text.",
          {{"--html OUT", "Writes the HTML report to OUT."},
           {"--sections LIST",
            "The sections of the HTML report, separated by commas, from standings, crosstable, "
            "colours, rounds, pairings and alphabetical (the last two: the round being entered, "
            "else the last one recorded); standings and crosstable when not given."},
           {"--csv KIND", "Writes the standings or the crosstable, as KIND says, as CSV to OUT."},
           {"--tiebreak-rules 2024|2026",
            "Computes the tie-breaks by that edition of the FIDE tie-break regulations (2024: as amended "
            "in 2024; 2026: in force from 1 March 2026) instead of the file's own."},
           {"--lang CODE",
            "The language of the headings and words of the report: sr, en, de, fr, hu, ro or sk (en when "
            "not given)."}}},
         report},
        {{"validate", "FILE ROUND.json [--rules 2017|2025]", "Checks a proposed round against the rules.",
          "Checks a proposed round (a list of pairing entries, or a round record) against the "
          "recorded history and prints the problems found as a JSON array of sentences, [] when "
          "there are none. The problems of the recorded rounds themselves, as check-file finds "
          "them, come first.",
          {{"--rules 2017|2025",
            "Checks by the FIDE Dutch rules of that edition instead of the file's own: under either, "
            "only games played over the board make two players meet."}}},
         validate},
        {{"check-file", "FILE", "Checks that the recorded rounds fit together.",
          "Prints the inconsistencies of the tournament file as a JSON array of sentences: a player "
          "paired twice in a round or with themselves, an id no player has, a result or bye kind "
          "outside the vocabulary, a game without a Black player, a player id given twice; then every "
          "value the program cannot use and what it uses instead (the Dutch edition, the scoring, round "
          "dates, deputy arbiters, K factors, requested byes, the round being entered). Exits with 0 "
          "and [] when there are none, with 1 when there are.",
          {}},
         check_file},
        {{"explain", "FILE [--rules 2017|2025]", "Says why the next round cannot be paired.",
          "Prints the sentence that says why the next round cannot be paired: the players who block "
          "it and what blocks each. Prints nothing when nothing specific stands in the way.",
          {{"--rules 2017|2025",
            "Judges by the FIDE Dutch rules of that edition (2017: until 30 June 2025; 2025: from 1 July "
            "2025) instead of the file's own."}}},
         explain},
        {{"check", "FILE [--rules 2017|2025] [--system dutch] [--tiebreak-rules 2024|2026]",
          "Checks that every recorded round is paired as the rules pair it.",
          "Reads FILE, a FIDE Tournament Report File (by its \".trf\" name) or a tournament file (- reads "
          "either from standard input), pairs "
          "every recorded round afresh from the rounds before it with the players the file has in it, "
          "and compares the boards (White, Black) and the pairing-allocated bye. Prints one line per "
          "round: \"round 3: as the rules pair it\", or \"round 4: differs: \" with the boards that "
          "differ and, for the Dutch system, the first criterion on which the two pairings differ, or "
          "\"round 5: cannot be checked: \" and why (a rematch of players who met before, or no legal "
          "pairing left), then a line with the counts, then a line on the standings: a report's rank "
          "column (a tournament file's own standings) against the ranking its tie-break list gives, "
          "naming each place held by another player and the first tie-break on which the two part, "
          "or the places the list leaves equal. Exits with 0 when every round that can be checked "
          "agrees and the standings follow the list, 1 when not, and 2 for a file it cannot read.",
          {{"--rules 2017|2025",
            "Pairs under the Dutch rules of that edition, in which only games played over the board "
            "count as meetings, instead of the edition the file names."},
           {"--system dutch", "Pairs by the Dutch system whatever system the file names."},
           {"--tiebreak-rules 2024|2026",
            "Computes the tie-breaks by that edition of the FIDE tie-break regulations (2024: as amended "
            "in 2024; 2026: in force from 1 March 2026) instead of the file's own."}}},
         check},
        {{"generate",
          "-o OUT.trf [--players N] [--rounds R] [--seed S] [--rules 2017|2025] [--draws PCT] "
          "[--forfeits N] [--half-byes N] [--withdrawals N] [--ratings LOW-HIGH]",
          "Writes a random tournament, every round paired by the engine.",
          "Makes a random Dutch Swiss tournament and writes it to OUT.trf as a FIDE Tournament Report "
          "File (TRF-2026) with XXR and XXC lines. Every round is paired by the engine; results follow the "
          "ratings (the stronger player wins more often). The same options and seed give the same "
          "file on every machine. A rate N means one in N, and 0 means never. A round that cannot be "
          "paired ends the tournament early, with a line on standard error.",
          {{"-o OUT.trf", "The report to write; - writes it to standard output."},
           {"--players N", "The number of players; 40 when not given."},
           {"--rounds R", "The number of rounds; 9 when not given."},
           {"--seed S", "The seed of the dice; 1 when not given."},
           {"--rules 2017|2025",
            "Pairs under the Dutch rules of that edition, which the report's type (092) names; 2025, the "
            "edition of a new tournament, when not given."},
           {"--draws PCT", "Draws in a hundred games between equally rated players; 35 when not given."},
           {"--forfeits N", "One game in N is forfeited; 50 when not given."},
           {"--half-byes N", "One player-round in N is a requested half-point bye; 50 when not given."},
           {"--withdrawals N", "One player in N withdraws after some round; 20 when not given."},
           {"--ratings LOW-HIGH", "The range the ratings are drawn from; 1000-2700 when not given."}}},
         generate},
        {{"import-trf", "IN.trf OUT.json [--encoding NAME]", "Imports a FIDE Tournament Report File.",
          "Reads a FIDE Tournament Report File (.trf, TRF-2026 or TRF-16) and saves it as a tournament file; "
          "\".json\" is appended unless OUT ends in \".json\" or \".tmf\". The pairing system is "
          "the Dutch one (2025 rules) unless the report names another. The report is read as UTF-8 "
          "when it is valid UTF-8, otherwise as Windows-1250 or Windows-1252 by the letters it uses; "
          "standard error says which, and names every player whose points column disagrees with "
          "the results. A malformed report exits with 2 and one sentence naming the line, and "
          "nothing is written.",
          {{"--encoding NAME", "Reads the report as utf-8, windows-1250 or windows-1252."}}},
         import_trf},
        {{"export-trf", "FILE OUT.trf [--trf16]", "Writes a FIDE Tournament Report File.",
          "Writes the tournament as a FIDE Tournament Report File (.trf, TRF-2026, UTF-8, CR line "
          "ends), with points and ranks from the standings; byes requested for rounds not yet "
          "paired are written as bye records (240), never in a round column. A tournament whose "
          "rounds do not fit together, or with a field longer than the report's column, is refused "
          "with exit 2 and a sentence; a round whose results are not all in is left out, and "
          "standard error says so.",
          {{"--trf16", "Writes the TRF-16 form for readers that know no other: the event's TRF-2026 "
                       "records are left out, and the players asked to miss the next round are named "
                       "in an XXZ line."}}},
         export_trf},
        {{"request", "FILE ID ROUND half|zero|clear", "Records or clears a requested bye.",
          "Records that player ID asks for a half-point or a zero-point bye in ROUND, or clears his "
          "request, and saves FILE. When ROUND is paired the player is left out and gets that bye; a "
          "round robin scores his game as a forfeit. A request for a round already paired, for a "
          "withdrawn player or in a knockout is refused with exit code 2 and one sentence.",
          {}},
         request},
        {{"renumber", "FILE", "Renumbers the players by initial order.",
          "Numbers the players 1, 2, 3 ... by rating (highest first), then FIDE title, then name, "
          "lists them in that order and saves FILE; the recorded rounds follow the new numbers.",
          {}},
         renumber},
        {{"players",
          "import FILE [--list standard|rapid|blitz|combined] [--month YYYY-MM] [--national FED] | "
          "find TEXT [--limit N] | update FILE [--list standard|rapid|blitz]",
          "Imports rating lists into the player database, finds players, updates ratings.",
          "The player database is one SQLite file, $QUORVANE_PLAYERS_DB when set, else "
          "players.sqlite in $XDG_DATA_HOME/quorvane (~/.local/share/quorvane); the first import "
          "creates it.\n\n"
          "import reads a FIDE rating list, combined or single, as fixed-width text (the columns found "
          "from its header line) or XML, plain or zipped, or with --national a federation's list as "
          "CSV whose header names its columns. A later list replaces the values it holds and keeps "
          "the others. It prints what it did as JSON (players added, updated and unchanged, the lines "
          "refused with their numbers and why) and its progress on standard error. A file whose "
          "columns cannot be found, a zip or XML cut short, or a file of another kind exits with 2 "
          "and one sentence, and the database stays as it was.\n\n"
          "find prints the best matches for TEXT as a JSON array, the highest rated first: name "
          "parts in any order, without regard to accents or case (a name typed without its accents finds it with them), or "
          "a FIDE ID.\n\n"
          "update brings the rating, title and federation of every player of FILE with a FIDE ID up "
          "to date from the database, saves FILE and prints the changes as a JSON array.",
          {{"--list standard|rapid|blitz|combined",
            "import: the ratings the list holds (by default what its columns, or the file's name, "
            "say); update: the rating read (by default the tournament's rating_type)."},
           {"--month YYYY-MM", "import: the month of the list; by default the month it names, else the current one."},
           {"--national FED", "import: the file is the national list of federation FED; its ratings are kept apart."},
           {"--limit N", "find: prints at most N players; 20 when not given."}}},
         players},
        {{"publish", "FILE DIR [--lang CODE]", "Publishes the tournament as a website in a folder.",
          "Writes the tournament website into DIR (made when missing): an index, each round's pairings "
          "and alphabetical list, the standings after each round, the cross-table, the colour report, a "
          "page per player, a search index and tournament.json, the feed for other programs. Only the "
          "files whose content changed are written, each through a temporary file and a rename; pages "
          "of rounds or players the tournament no longer has are removed. Prints how many files were "
          "written, left unchanged and removed.",
          {{"--lang CODE", "The language of the pages: sr, en, de, fr, hu, ro or sk (en when not given)."}}},
         publish},
        {{"serve", "DIR [--address A] [--port P]", "Serves a published folder over HTTP.",
          "Serves the files of DIR, read-only, until interrupted: only regular files inside DIR (no "
          "\"..\", no symbolic link out of it, no folder listings; a folder gives its index.html), GET "
          "and HEAD only, with a bounded request size and number of connections.",
          {{"--address A", "The address to listen on (0.0.0.0, every address of the machine, when not given)."},
           {"--port P", "The port to listen on (8080 when not given)."}}},
         serve},
        {{"help", "[COMMAND]", "Prints this help, or the help of one command.",
          "Prints the list of commands, or the arguments and options of COMMAND. \"COMMAND --help\" "
          "does the same.",
          {}},
         help_command},
    };
    // Callers get a reference to the one table. A caller that stores the result by value makes its
    // own copy of the vector, and pointers into that copy last only as long as the copy does.
    return table;
}

// A linear search with an exact, case-sensitive comparison. The first match wins, so a second row
// with the same name would never be found, although program_help() would still list it. Names must
// therefore stay unique. An empty name matches no row, since every row has a name.
const CommandEntry* find_command(const std::string& name) {
    // The loop variable has to be a reference. Its address is returned, and with a copy per step
    // that address would belong to a local that is gone once the function returns. "pair" stops at
    // the second row, while "help" is compared with every row before its own.
    for (const CommandEntry& entry : commands())
        if (entry.help.name == name) return &entry;
    // Not finding a name is an ordinary outcome here; the caller chooses the wording of the error,
    // as help_command() does.
    return nullptr;
}

// Combines the fixed text about the program with the help part of every table row, so a new row
// appears in the general help with no change here. Both callers in help_command() share the one
// object, which is built at the first request and stays constant from then on.
const help::Program& program_help() {
    // The lambda is called on the spot, which lets a loop run during the initialisation while the
    // finished object is const. The language runs the initialiser of a local static once, even
    // when several threads arrive together. If it throws, for example when memory runs out, the
    // object counts as not initialised and the next call tries again.
    static const help::Program program = [] {
        // This initialiser also goes by position. The empty braces between the general options and
        // the exit codes hold the place of a field; without them every later list would move one
        // field forward. The pairs are a term and its explanation, as in the option lists of the
        // table. The long description is joined from adjacent literals, so the spaces at the ends
        // of the pieces are part of the text.
        help::Program help{
            "quorvane-cli",
            "pair, check and report a Quorvane tournament file from the command line",
            {"COMMAND [ARGUMENTS]", "help [COMMAND]", "--version", "--help"},
            "quorvane-cli works on the tournament files of Quorvane without opening a window: it pairs "
            "the next round, checks a proposed round, explains why a round cannot be paired and prints "
            "or writes the reports. JSON goes to standard output, messages to standard error. A file "
            "named - is standard input, or standard output where a command writes.",
            {{"--version", "Prints the version and exits."}, {"--help", "Prints this help and exits."}},
            {},
            {{"0", "Success."},
             {"1", "A round that cannot be paired or a pairing error, with the reason on standard "
                   "error; for check-file, a file with inconsistencies."},
             {"2", "A file that does not load, or arguments that do not fit (an unknown option, an "
                   "option without its value, an unknown tie-break key, a round out of range); one "
                   "line on standard error says which, and nothing is written."},
             {"3", "An unknown pairing system."}},
            {{"QUORVANE_PLAYERS_DB", "The player database to use instead of the one in the data directory."},
             {"XDG_DATA_HOME", "The data directory; ~/.local/share when not set."}},
            {{"~/.local/share/quorvane/players.sqlite", "The player database of the players command."}},
            {"quorvane"},
        };
        // Calling commands() here builds the table first if nobody has asked for it yet. Each
        // push_back copies the row's help and leaves the handler out. Table order is kept, so
        // resave comes first, then pair, and help last. The copies cannot drift from the table,
        // because both objects are const once built.
        for (const CommandEntry& entry : commands()) help.commands.push_back(entry.help);
        return help;
    }();
    return program;
}

}  // namespace quorvane::cli
