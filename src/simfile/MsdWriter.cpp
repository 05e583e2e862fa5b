// The writing half of the MSD syntax: escaping a component's text so that
// parse_msd (+ trim_component) reads it back unchanged.
#include "MsdWriter.h"

namespace qel::simfile {

namespace {

bool is_trimmed_space(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Bytes that may need a '\\' in front of them anywhere in a component.
bool maybe_escaped(char c) { return c == '\\' || c == ':' || c == ';' || c == '#' || c == '\r' || c == '/'; }

bool needs_escape(std::string_view text, std::size_t i) {
    switch (text[i]) {
    case '\\':
    case ':':
    case ';':
    case '#':
    case '\r':  // the reader turns a raw CR into LF; an escaped one stays CR
        return true;
    case '/':
        return i + 1 < text.size() && text[i + 1] == '/';
    default:
        return false;
    }
}

void append_escaped(std::string& out, std::string_view text, std::size_t begin, std::size_t end) {
    std::size_t run = begin;  // bytes [run, i) need no escape
    for (std::size_t i = begin; i < end; ++i) {
        if (!maybe_escaped(text[i]) || !needs_escape(text, i)) continue;
        out.append(text.data() + run, i - run);
        out += '\\';
        run = i;
    }
    out.append(text.data() + run, end - run);
}

}  // namespace

void append_msd_escaped(std::string& out, std::string_view text, bool protect_blanks) {
    // Blanks at the ends would be trimmed by the reader: escape them there.
    std::size_t lead = 0;
    std::size_t trail = text.size();
    if (protect_blanks) {
        while (lead < text.size() && is_trimmed_space(text[lead])) ++lead;
        while (trail > lead && is_trimmed_space(text[trail - 1])) --trail;
    }
    for (std::size_t i = 0; i < lead; ++i) (out += '\\') += text[i];
    append_escaped(out, text, lead, trail);
    for (std::size_t i = trail; i < text.size(); ++i) (out += '\\') += text[i];
}

}  // namespace qel::simfile
