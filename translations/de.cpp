// The German catalogue: English source text -> translation.
#include "translations/catalogues.h"

#include <iterator>

namespace quorvane::translations {

static const CatalogueEntry MESSAGES[] = {
    {"New", "Neu"},
    {"Pair next round", "Nächste Runde auslosen"},
    {"round %s of %s", "Runde %s von %s"},
    {"Pairing — round %s", "Auslosung — Runde %s"},
    {"Swiss System – Dutch / FIDE", "Schweizer System – Holländisch / FIDE"},
    {"Tournament Pairing Software by Orlendt", "Turnier-Auslosungsprogramm von Orlendt"},
};

CatalogueTable de_catalogue() { return {MESSAGES, std::size(MESSAGES)}; }

}  // namespace quorvane::translations
