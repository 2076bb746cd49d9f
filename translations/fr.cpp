// The French catalogue: English source text -> translation.
#include "translations/catalogues.h"

#include <iterator>

namespace quorvane::translations {

static const CatalogueEntry MESSAGES[] = {
    {"New", "Nouveau"},
    {"Pair next round", "Apparier la ronde suivante"},
    {"round %s of %s", "ronde %s sur %s"},
    {"Pairing — round %s", "Appariements — ronde %s"},
    {"Swiss System – Dutch / FIDE", "Système suisse – hollandais / FIDE"},
    {"Tournament Pairing Software by Orlendt", "Logiciel d'appariement de tournois par Orlendt"},
};

CatalogueTable fr_catalogue() { return {MESSAGES, std::size(MESSAGES)}; }

}  // namespace quorvane::translations
