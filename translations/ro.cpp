// The Romanian catalogue: English source text -> translation.
#include "translations/catalogues.h"

#include <iterator>

namespace quorvane::translations {

static const CatalogueEntry MESSAGES[] = {
    {"New", "Nou"},
    {"Pair next round", "Împerechează runda următoare"},
    {"round %s of %s", "runda %s din %s"},
    {"Pairing — round %s", "Împerecheri — runda %s"},
    {"Swiss System – Dutch / FIDE", "Sistem elvețian – olandez / FIDE"},
    {"Tournament Pairing Software by Orlendt", "Program de împerechere a turneelor, de Orlendt"},
};

CatalogueTable ro_catalogue() { return {MESSAGES, std::size(MESSAGES)}; }

}  // namespace quorvane::translations
