#include "service/TextMemberReply.h"

#include "JsonReply.h"

namespace qel::service {

namespace {

// A member's value found in the text: where it starts and how long it is.
struct TextSpan {
    std::size_t offset = 0;
    std::size_t size = 0;
};

// The scan below reads text the parser has accepted, so it only has to find
// where things end: strings (whose escapes may hide a quote), arrays and
// objects (whose brackets inside strings do not count) and the other values.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t skip_blanks(std::string_view text, std::size_t i) {
    while (i < text.size() && is_blank(text[i])) ++i;
    return i;
}

// Past the closing quote of the string whose opening quote is at `i`.
std::size_t skip_string(std::string_view text, std::size_t i) {
    for (++i; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;  // the escaped character cannot end the string
        else if (text[i] == '"')
            return i + 1;
    }
    return text.size();
}

// Past the end of the value that starts at `i`.
std::size_t skip_value(std::string_view text, std::size_t i) {
    if (i == text.size()) return i;
    if (text[i] == '"') return skip_string(text, i);
    if (text[i] != '{' && text[i] != '[') {  // a number, true, false or null
        while (i < text.size() && text[i] != ',' && text[i] != '}' && text[i] != ']' && !is_blank(text[i])) ++i;
        return i;
    }
    std::size_t depth = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            i = skip_string(text, i);
            continue;
        }
        ++i;
        if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
            return i;
        }
    }
    return i;
}

// Whether the key `quoted` (its text with the quotes) names `member`; a key
// written with escapes ("chart\u005fdata") is decoded first.
bool key_names(std::string_view quoted, std::string_view member) {
    const std::string_view inner = quoted.substr(1, quoted.size() - 2);
    if (inner.find('\\') == std::string_view::npos) return inner == member;
    return ordered_json::parse(quoted).get_ref<const std::string&>() == member;
}

// The value of the last member named `member` of the object that `text`
// holds, as the parser keeps the last of members of the same name.
std::optional<TextSpan> find_member(std::string_view text, std::string_view member) {
    std::size_t i = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;  // the parser skips a byte order mark
    i = skip_blanks(text, i);
    if (i == text.size() || text[i] != '{') return std::nullopt;
    std::optional<TextSpan> found;
    for (i = skip_blanks(text, i + 1); i < text.size() && text[i] == '"';) {
        const std::size_t key_end = skip_string(text, i);
        const std::size_t value_start = skip_blanks(text, skip_blanks(text, key_end) + 1);  // past the colon
        const std::size_t value_end = skip_value(text, value_start);
        if (key_names(text.substr(i, key_end - i), member)) found = TextSpan{value_start, value_end - value_start};
        i = skip_blanks(text, value_end);
        if (i < text.size() && text[i] == ',') i = skip_blanks(text, i + 1);
    }
    return found;
}

}  // namespace

TextMemberReply::TextMemberReply(std::string body, std::string_view member, const std::string& call, long status)
    : body_(std::move(body)), value_(parse_json_reply(body_, call, status, member)) {
    if (const std::optional<TextSpan> span = find_member(body_, member)) {
        member_offset_ = span->offset;
        member_size_ = span->size;
    }
}

std::optional<std::string_view> TextMemberReply::member_text() const {
    if (member_offset_ == std::string::npos) return std::nullopt;
    return std::string_view(body_).substr(member_offset_, member_size_);
}

}  // namespace qel::service
