#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qel::simfile {

// One component of an MSD parameter (`#KEY:V1:V2;` has three), as raw bytes:
// comments removed, escapes resolved, line breaks normalised to LF, nothing
// trimmed or decoded.
struct MsdComponent {
    std::string text;
    int line = 1;  // line of the file on which the component starts
    // Span of text that came from escapes: [first_escaped, escaped_end).
    // Trimming never removes an escaped character (see trim_component).
    std::size_t first_escaped = std::string::npos;
    std::size_t escaped_end = 0;
};

// One `#...;` parameter. components[0] is the key; never empty.
struct MsdParameter {
    std::vector<MsdComponent> components;
    int line = 1;  // line of its '#'
    // Its bytes in the input: from its '#' up to and including its ';' (or up
    // to the '#' or the end of input that ended it).
    std::size_t begin = 0;
    std::size_t end = 0;
    // A '\' that directly follows a byte from 0x80 up was read as an escape.
    // In a legacy double-byte text (Shift-JIS: 0x83 0x5C) that '\' is the
    // second byte of a character, not an escape; see SimfileReader.cpp.
    bool escape_after_non_ascii = false;
};

struct MsdOptions {
    // false: '\' is an ordinary character, as in the old dialect.
    bool escapes = true;
    int first_line = 1;  // line number of the first byte of the input
};

// Splits SM/MSD text into parameters:
// - a UTF-8 byte-order mark at the start is skipped;
// - CRLF and lone CR count as LF (inside values they become LF);
// - `//` starts a comment anywhere, up to the next line break (kept);
// - `#` outside a parameter starts one; anything else outside is ignored;
// - inside: `:` separates components, `;` ends the parameter, `\c` appends c
//   literally (an escaped CR stays a CR; only with options.escapes), a `#` that is the first character of
//   its line other than spaces and tabs ends the parameter (the `;` is taken to
//   be missing; trailing blanks of the component are removed) and starts a new
//   one; end of input ends the parameter.
// One pass, linear in the input, no recursion. Each parameter is handed to
// `on_parameter` as soon as it ends (it may be moved from), so memory holds
// one parameter at a time.
void parse_msd(std::string_view bytes, const std::function<void(MsdParameter&)>& on_parameter, MsdOptions options = {});

// The component's text without surrounding spaces, tabs, CR and LF, except
// those that came from escapes, which are always kept.
std::string trim_component(const MsdComponent& component);

}  // namespace qel::simfile
