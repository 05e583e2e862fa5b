/*
 * Changes case and trims by ASCII rules whatever the locale, leaving other bytes such as those of
 * UTF-8 letters untouched, and matches keys regardless of case.
 */
#include "AsciiText.h"

namespace qel::simfile {

std::string ascii_upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

std::string ascii_lower(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

// The result points into the caller's characters and must not outlive them.
std::string_view trim_ascii_space(std::string_view text) {
    while (!text.empty() && is_ascii_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_ascii_space(text.back())) text.remove_suffix(1);
    return text;
}

// The whole key must match: "notes2" does, "NOTES3" does not.
bool is_notes_key(std::string_view key) {
    const std::string upper = ascii_upper(key);
    return upper == "NOTES" || upper == "NOTES2";
}

bool is_chart_key(std::string_view key) { return is_notes_key(key) || ascii_upper(key) == "NOTEDATA"; }

}  // namespace qel::simfile
