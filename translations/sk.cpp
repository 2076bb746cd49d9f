// The Slovak catalogue: English source text -> translation.
#include "translations/catalogues.h"

#include <iterator>

namespace quorvane::translations {

static const CatalogueEntry MESSAGES[] = {
    {"New", "Nový"},
    {"Pair next round", "Vyžrebovať ďalšie kolo"},
    {"round %s of %s", "%s. kolo z %s"},
    {"Pairing — round %s", "Žrebovanie — %s. kolo"},
    {"Swiss System – Dutch / FIDE", "Švajčiarsky systém – holandský / FIDE"},
    {"Tournament Pairing Software by Orlendt", "Program na žrebovanie turnajov od Orlendta"},
};

CatalogueTable sk_catalogue() { return {MESSAGES, std::size(MESSAGES)}; }

}  // namespace quorvane::translations
