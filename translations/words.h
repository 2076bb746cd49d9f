// The words of one interface language looked up in the compiled-in catalogues
// without Qt, so that the published pages and the reports are written in it by the
// command line as by the window.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace quorvane::translations {

// The interface languages, in the order of the language choice.
const std::vector<std::string>& languages();
bool is_language(const std::string& code);
// The codes of languages() joined by ", ", for a message that lists them.
std::string language_list();

class Words {
public:
    // English for a code that has no catalogue.
    explicit Words(const std::string& language);

    const std::string& language() const { return language_; }
    // `text` in the language, the English text where the catalogue lacks it.
    std::string tr(const char* text) const;

private:
    std::string language_;
    std::unordered_map<std::string, std::string> messages_;
};

// Fills the %s placeholders of a text in order.
std::string fill(const std::string& text, const std::vector<std::string>& values);

}  // namespace quorvane::translations
