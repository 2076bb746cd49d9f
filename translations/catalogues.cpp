#include "translations/catalogues.h"

#include <cstring>

namespace quorvane::translations {

// Each language file defines its own table.
CatalogueTable de_catalogue();
CatalogueTable fr_catalogue();
CatalogueTable hu_catalogue();
CatalogueTable ro_catalogue();
CatalogueTable sk_catalogue();
CatalogueTable sr_catalogue();

CatalogueTable catalogue_table(const char* code) {
    struct Language {
        const char* code;
        CatalogueTable (*table)();
    };
    static const Language LANGUAGES[] = {
        {"de", de_catalogue}, {"fr", fr_catalogue}, {"hu", hu_catalogue},
        {"ro", ro_catalogue}, {"sk", sk_catalogue}, {"sr", sr_catalogue},
    };
    if (code == nullptr) return {nullptr, 0};
    for (const Language& language : LANGUAGES)
        if (std::strcmp(language.code, code) == 0) return language.table();
    return {nullptr, 0};
}

}  // namespace quorvane::translations
