#include "backup/ArchiveNames.h"

#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>

namespace qel::backup {
namespace {

// The controls of bidirectional text: they reorder what a listing shows, so
// that "evil\u202Egpj.zip" reads as another name.
bool bidirectional_control(UChar32 c) {
    return c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

bool refused_character(UChar32 c) {
    if (c < 0x20 || c == 0x7f || (c >= 0x80 && c <= 0x9f)) return true;  // control characters
    if (bidirectional_control(c)) return true;
    return std::string_view("/\\<>:\"|?*").find(static_cast<char>(c)) != std::string_view::npos && c < 0x80;
}

// Windows drops spaces and dots at the end of a name, and a leading dot hides a file on Unix.
bool trimmed_at_ends(char c) { return c == ' ' || c == '.'; }

std::string trim_ends(std::string text) {
    const auto first = std::find_if_not(text.begin(), text.end(), trimmed_at_ends);
    // base() turns the reverse position into one past the last kept character. For text of nothing
    // but spaces and dots, first is the end and last the beginning, so the result is empty.
    const auto last = std::find_if_not(text.rbegin(), text.rend(), trimmed_at_ends).base();
    return first < last ? std::string(first, last) : std::string();
}

// The longest start of `text` of at most `max_bytes` bytes that ends between
// two characters (`text` is valid UTF-8).
std::string cut_to(std::string text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) return text;
    // text[end] is the first byte to be dropped; if it continues a character, the cut moves back
    // to that character's start. "aé" (61 C3 A9) cut to 2 bytes finds A9, steps back to C3 and
    // leaves "a".
    std::size_t end = max_bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
    text.resize(end);
    return text;
}

// Device names that Windows reserves, whatever follows their first dot.
bool reserved_on_windows(std::string_view name) {
    std::string base(name.substr(0, name.find('.')));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    std::transform(base.begin(), base.end(), base.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
    if (base.size() < 4 || (base.compare(0, 3, "COM") != 0 && base.compare(0, 3, "LPT") != 0)) return false;
    const std::string_view number = std::string_view(base).substr(3);
    return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\u00b9" || number == "\u00b2" ||
           number == "\u00b3";
}

// `title - edit` within `budget` bytes, each part keeping at least half of it
// when both are long, so that a long title never pushes the edit name out.
std::string joined_stem(const std::string& title, const std::string& edit, std::size_t budget) {
    if (title.empty() || edit.empty()) return cut_to(title.empty() ? edit : title, budget);
    // The 3 bytes are for " - ". With a budget of 100, 97 remain: a title of 120 and an edit name
    // of 20 become 77 and 20, while two long parts get 48 each.
    const std::size_t available = budget - 3;
    std::size_t title_bytes = title.size(), edit_bytes = edit.size();
    if (title_bytes + edit_bytes > available) {
        if (edit_bytes <= available / 2)
            title_bytes = available - edit_bytes;
        else if (title_bytes <= available / 2)
            edit_bytes = available - title_bytes;
        else
            title_bytes = edit_bytes = available / 2;
    }
    // Trimmed again because a cut can leave a space or dot at the end of a part.
    return trim_ends(cut_to(title, title_bytes)) + " - " + trim_ends(cut_to(edit, edit_bytes));
}

std::u16string utf16(std::string_view text) {
    // UTF-16 never needs more units than UTF-8 has bytes, and malformed input becomes U+FFFD
    // instead of failing.
    std::u16string out(text.size() + 1, u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length, text.data(),
                         static_cast<int32_t>(text.size()), 0xfffd, nullptr, &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return out;
}

}  // namespace

std::string safe_name_part(std::string_view text, std::size_t max_bytes) {
    std::string safe;
    safe.reserve(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    for (int32_t offset = 0; offset < length;) {
        const int32_t start = offset;
        UChar32 c = 0;
        // Moves offset past one character, or past a malformed sequence with c negative. Each
        // becomes one "_", so the result is valid UTF-8, as cut_to requires.
        U8_NEXT(bytes, offset, length, c);
        if (c < 0 || refused_character(c))
            safe += '_';
        else
            safe.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start)));
    }
    // The first trim keeps leading spaces and dots from using up the limit; the second removes any
    // that the cut exposes, as when "ab cd" cut to 3 bytes gives "ab ".
    return trim_ends(cut_to(trim_ends(std::move(safe)), max_bytes));
}

std::string archive_file_name(std::string_view song_title, std::string_view edit_name, std::string_view id,
                              bool with_id) {
    const std::string suffix = with_id ? " [" + safe_name_part(id, 40) + "]" : std::string();
    // The suffix and the 4 bytes of ".zip" are set aside first, so a long title shortens itself
    // and never the id.
    const std::size_t budget = max_archive_name_bytes - suffix.size() - 4;
    const std::string title = safe_name_part(song_title, budget), edit = safe_name_part(edit_name, budget);
    std::string stem = joined_stem(title, edit, budget);
    if (stem.empty()) stem = "edit";
    // Tested on the finished stem, since a title alone can cause it: "NUL.1" with edit "Mix" gives
    // "NUL.1 - Mix", whose part before the dot is NUL.
    if (reserved_on_windows(stem)) stem.insert(0, "_");
    return stem + suffix + ".zip";
}

std::string name_clash_key(std::string_view file_name) {
    const std::u16string text = utf16(file_name);
    std::u16string folded(text.size() * 3 + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t folded_length = u_strFoldCase(
        reinterpret_cast<UChar*>(folded.data()), static_cast<int32_t>(folded.size()),
        reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), U_FOLD_CASE_DEFAULT, &status);
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    std::u16string normal(static_cast<std::size_t>(std::max(folded_length, 0)) * 3 + 1, u'\0');
    const int32_t normal_length =
        U_SUCCESS(status)
            ? unorm2_normalize(nfc, reinterpret_cast<const UChar*>(folded.data()), folded_length,
                               reinterpret_cast<UChar*>(normal.data()), static_cast<int32_t>(normal.size()), &status)
            : 0;
    if (U_FAILURE(status)) return std::string(file_name);  // compared as it is
    std::string key(static_cast<std::size_t>(normal_length) * 3 + 1, '\0');
    int32_t key_length = 0;
    u_strToUTF8(key.data(), static_cast<int32_t>(key.size()), &key_length,
                reinterpret_cast<const UChar*>(normal.data()), normal_length, &status);
    key.resize(U_SUCCESS(status) ? static_cast<std::size_t>(key_length) : 0);
    return key;
}

std::map<std::string, std::string> assign_archive_names(const std::vector<NamedEdit>& edits,
                                                        const std::map<std::string, std::string>& earlier) {
    std::map<std::string, std::string> names;
    std::set<std::string> taken;
    const auto take = [&](const NamedEdit& edit, const std::string& name) {
        // The id is tested first, so that an edit listed twice does not reserve a second name.
        if (names.count(edit.id) || !taken.insert(name_clash_key(name)).second) return false;
        names.emplace(edit.id, name);
        return true;
    };
    // Names from the last run first, so that a new edit never takes one.
    for (const NamedEdit& edit : edits) {
        const auto last = earlier.find(edit.id);
        if (last == earlier.end()) continue;
        // An earlier name is kept only while it still matches the current title and edit name;
        // after a renaming the edit gets a new one in the last loop.
        if (last->second == archive_file_name(edit.song_title, edit.edit_name, edit.id, false) ||
            last->second == archive_file_name(edit.song_title, edit.edit_name, edit.id, true))
            take(edit, last->second);
    }
    // A name the last run gave another edit stays its own, whether or not
    // that edit is still listed: its archive is never overwritten by another.
    for (const auto& [id, name] : earlier)
        if (!names.count(id)) taken.insert(name_clash_key(name));
    for (const NamedEdit& edit : edits) {
        // Needed for the loop below to end: take() refuses an id that already has a name, whatever
        // name is offered. Among new edits the first listed gets the plain name: ids a1 and b2,
        // both "Song - Mix", become "Song - Mix.zip" and "Song - Mix [b2].zip".
        if (names.count(edit.id)) continue;
        if (take(edit, archive_file_name(edit.song_title, edit.edit_name, edit.id, false))) continue;
        // The id makes a name unique unless two ids look alike once made
        // safe (or cut short): then a number follows it.
        std::string marker = edit.id;
        // Ids "a/b" and "a:b" both turn into "a_b", so the second to need it becomes "[a_b-2]".
        // Cutting the id to 30 bytes leaves room for the number within the 40 that
        // archive_file_name allows.
        for (int copy = 2; !take(edit, archive_file_name(edit.song_title, edit.edit_name, marker, true)); ++copy)
            marker = cut_to(edit.id, 30) + "-" + std::to_string(copy);
    }
    return names;
}

}  // namespace qel::backup
