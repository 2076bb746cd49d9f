// The pages of the published tournament website: plain HTML with one style sheet,
// built from the engine's reports with the names and numbers the window shows.
#pragma once

#include "document/tournament.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace quorvane::site {

// One file of the site: its path relative to the site's folder and its text.
struct SiteFile {
    std::string path;
    std::string content;
};

// Where the publication time goes in a file's text: the machine form
// (2026-05-01T18:30:00Z) and the reader's form (2026-05-01 18:30 UTC), both
// STAMP_LENGTH characters long, so that a file can be compared with its last
// publication whatever time that was.
inline const std::string MACHINE_STAMP = "\x01M\x01";
inline const std::string READER_STAMP = "\x01R\x01";
inline constexpr std::size_t STAMP_LENGTH = 20;

// The longest table on one page; longer lists go on to further pages.
inline constexpr std::size_t ROWS_PER_PAGE = 200;

inline const std::string FEED_FILE = "tournament.json";

std::string player_page(int id);

// Every file of the site in `language` (English for a code without a catalogue),
// the feed included, with the stamps in place of the publication time.
std::vector<SiteFile> build_site(const Tournament& tournament, const std::string& language);

// The same for one tournament again and again: while only the round being played
// changes (a result entered), the pages of the recorded rounds and the facts they come
// from are kept, and only the pages that show that round are made again.
class SiteBuilder {
public:
    SiteBuilder();
    ~SiteBuilder();
    std::vector<SiteFile> build(const Tournament& tournament, const std::string& language);

private:
    struct Recorded;
    std::unique_ptr<Recorded> recorded_;
};

}  // namespace quorvane::site
