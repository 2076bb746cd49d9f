// The Hungarian catalogue: English source text -> translation.
#include "translations/catalogues.h"

#include <iterator>

namespace quorvane::translations {

static const CatalogueEntry MESSAGES[] = {
    {"New", "Új"},
    {"Pair next round", "Következő forduló párosítása"},
    {"round %s of %s", "%s. forduló, összesen %s"},
    {"Pairing — round %s", "Párosítás — %s. forduló"},
    {"Swiss System – Dutch / FIDE", "Svájci rendszer – holland / FIDE"},
    {"Tournament Pairing Software by Orlendt", "Orlendt versenypárosító programja"},
};

CatalogueTable hu_catalogue() { return {MESSAGES, std::size(MESSAGES)}; }

}  // namespace quorvane::translations
