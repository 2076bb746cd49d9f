#include "translations/words.h"

#include "translations/catalogues.h"

#include <algorithm>

namespace quorvane::translations {

const std::vector<std::string>& languages() {
    static const std::vector<std::string> codes = {"sr", "en", "de", "fr", "hu", "ro", "sk"};
    return codes;
}

bool is_language(const std::string& code) {
    const auto& codes = languages();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

std::string language_list() {
    std::string out;
    for (const std::string& code : languages()) out += (out.empty() ? "" : ", ") + code;
    return out;
}

Words::Words(const std::string& language) : language_(language) {
    const CatalogueTable table = catalogue_table(language.c_str());
    for (std::size_t i = 0; i < table.size; ++i) messages_.emplace(table.entries[i].source, table.entries[i].translation);
}

std::string Words::tr(const char* text) const {
    const auto found = messages_.find(text);
    return found == messages_.end() ? std::string(text) : found->second;
}

std::string fill(const std::string& text, const std::vector<std::string>& values) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's' && next < values.size()) {
            out += values[next++];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace quorvane::translations
