#include "MsdParser.h"

#include "AsciiText.h"

#include <array>
#include <climits>

namespace qel::simfile {

namespace {

// Bytes that end a run of ordinary text, inside and outside a parameter.
// LF is ordinary (counted on the way); CR and '/' need a look at the next byte.
constexpr std::array<bool, 256> make_stops(bool inside, bool escapes) {
    std::array<bool, 256> table{};
    for (unsigned char c : {'\r', '/', '#'}) table[c] = true;
    if (inside) {
        for (unsigned char c : {':', ';'}) table[c] = true;
        table[static_cast<unsigned char>('\\')] = escapes;
    }
    return table;
}
constexpr std::array<bool, 256> stops_inside = make_stops(true, true);
constexpr std::array<bool, 256> stops_inside_no_escapes = make_stops(true, false);
constexpr std::array<bool, 256> stops_outside = make_stops(false, true);

bool is_blank(char c) { return c == ' ' || c == '\t'; }

class Parser {
public:
    Parser(std::string_view bytes, const std::function<void(MsdParameter&)>& on_parameter, MsdOptions options)
        : s_(bytes),
          line_(options.first_line),
          stops_inside_(options.escapes ? stops_inside : stops_inside_no_escapes),
          on_parameter_(on_parameter) {}

    void run() {
        if (s_.substr(0, 3) == "\xEF\xBB\xBF") i_ = 3;
        while (i_ < s_.size()) step();
        if (inside_) end_parameter(s_.size());
    }

private:
    void step() {
        const char c = s_[i_];
        if (c == '\r') {  // CRLF or a lone CR: one line break, read as LF
            i_ += (i_ + 1 < s_.size() && s_[i_ + 1] == '\n') ? 2 : 1;
            if (inside_) current().text += '\n';
            new_line();
            return;
        }
        if (c == '/' && i_ + 1 < s_.size() && s_[i_ + 1] == '/') {  // comment, up to the line break
            i_ += 2;
            while (i_ < s_.size() && s_[i_] != '\n' && s_[i_] != '\r') ++i_;
            return;
        }
        const auto& stops = inside_ ? stops_inside_ : stops_outside;
        if (!stops[static_cast<unsigned char>(c)]) {
            copy_run(stops);
            return;
        }
        ++i_;
        if (c == '/') {  // a lone '/'
            line_start_ = false;
            if (inside_) current().text += '/';
        } else if (!inside_) {  // c == '#'
            start_parameter();
        } else if (c == '\\') {
            escape();
        } else if (c == ':') {
            line_start_ = false;
            start_component();
        } else if (c == ';') {
            line_start_ = false;
            end_parameter(i_);
        } else if (line_start_) {  // c == '#' first on its line: the ';' is missing
            MsdComponent& comp = current();
            while (comp.text.size() > comp.escaped_end && is_ascii_space(comp.text.back())) comp.text.pop_back();
            end_parameter(i_ - 1);
            start_parameter();
        } else {
            current().text += '#';
        }
    }

    // Copies (inside) or skips (outside) bytes up to the next stop, counting
    // line breaks and whether the line so far is blank.
    void copy_run(const std::array<bool, 256>& stops) {
        const std::size_t start = i_;
        for (; i_ < s_.size(); ++i_) {
            const char c = s_[i_];
            if (c == '\n') {
                new_line();
            } else if (stops[static_cast<unsigned char>(c)]) {
                break;
            } else if (!is_blank(c)) {
                line_start_ = false;
            }
        }
        if (inside_) current().text.append(s_.data() + start, i_ - start);
    }

    void escape() {
        if (i_ >= s_.size()) {  // a '\' at the very end is kept as text
            current().text += '\\';
            return;
        }
        if (i_ >= 2 && static_cast<unsigned char>(s_[i_ - 2]) >= 0x80) parameter_.escape_after_non_ascii = true;
        const char d = s_[i_++];
        MsdComponent& comp = current();
        if (comp.first_escaped == std::string::npos) comp.first_escaped = comp.text.size();
        comp.text += d;
        comp.escaped_end = comp.text.size();
        if (d == '\n' || d == '\r') {
            // An escaped line break is kept as it is, and it still ends the line.
            if (d == '\r' && i_ < s_.size() && s_[i_] == '\n') {
                ++i_;
                comp.text += '\n';
                comp.escaped_end = comp.text.size();
            }
            new_line();
        } else {
            line_start_ = false;
        }
    }

    void new_line() {
        if (line_ < INT_MAX) ++line_;
        line_start_ = true;
    }

    void start_parameter() {
        inside_ = true;
        line_start_ = false;
        parameter_ = MsdParameter{};
        parameter_.line = line_;
        parameter_.begin = i_ - 1;  // its '#'
        start_component();
    }

    void start_component() {
        parameter_.components.emplace_back();
        parameter_.components.back().line = line_;
    }

    void end_parameter(std::size_t end) {
        inside_ = false;
        parameter_.end = end;
        on_parameter_(parameter_);
    }

    MsdComponent& current() { return parameter_.components.back(); }

    std::string_view s_;
    std::size_t i_ = 0;
    int line_;
    const std::array<bool, 256>& stops_inside_;
    bool inside_ = false;
    bool line_start_ = true;  // only spaces and tabs so far on this line
    MsdParameter parameter_;  // the one being read
    const std::function<void(MsdParameter&)>& on_parameter_;
};

}  // namespace

void parse_msd(std::string_view bytes, const std::function<void(MsdParameter&)>& on_parameter, MsdOptions options) {
    Parser(bytes, on_parameter, options).run();
}

std::string trim_component(const MsdComponent& component) {
    const std::string& t = component.text;
    std::size_t begin = 0;
    std::size_t end = t.size();
    const std::size_t begin_limit = component.first_escaped == std::string::npos ? t.size() : component.first_escaped;
    while (begin < begin_limit && begin < end && is_ascii_space(t[begin])) ++begin;
    while (end > begin && end > component.escaped_end && is_ascii_space(t[end - 1])) --end;
    return t.substr(begin, end - begin);
}

}  // namespace qel::simfile
