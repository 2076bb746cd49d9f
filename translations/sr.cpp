// The Serbian (Latin script) catalogue: English source text -> translation.
#include "translations/catalogues.h"

#include <iterator>

namespace quorvane::translations {

static const CatalogueEntry MESSAGES[] = {
    {"New", "Novi"},
    {"Pair next round", "Paruj kolo"},
    {"round %s of %s", "%s. kolo od %s"},
    {"Pairing — round %s", "Parovanje — %s. kolo"},
    {"Swiss System – Dutch / FIDE", "Švajcarski sistem – holandski / FIDE"},
    {"Tournament Pairing Software by Orlendt", "Program za parovanje — Orlendt"},
};

CatalogueTable sr_catalogue() { return {MESSAGES, std::size(MESSAGES)}; }

}  // namespace quorvane::translations
