// The six message catalogues, compiled in: English source text -> translation.
// One table per language, each in its own file translations/<code>.cpp.
#pragma once

#include <cstddef>

namespace quorvane::translations {

struct CatalogueEntry {
    const char* source;       // the English text exactly as passed to tr
    const char* translation;  // UTF-8
};

struct CatalogueTable {
    const CatalogueEntry* entries;
    std::size_t size;
};

// The table of a language code ("de", "fr", "hu", "ro", "sk", "sr"); empty for any other code.
CatalogueTable catalogue_table(const char* code);

}  // namespace quorvane::translations
