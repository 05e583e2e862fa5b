#pragma once

#include <stdexcept>
#include <string>

namespace qel::simfile {

// A failure to read or write SM text. The message names the file, the line
// (when there is one) and the reason: "song.sm:12: note data has no rows".
class SimfileError : public std::runtime_error {
public:
    SimfileError(std::string source, int line, std::string reason);

    const std::string& source() const { return source_; }
    int line() const { return line_; }  // 0 when no line applies
    const std::string& reason() const { return reason_; }

private:
    std::string source_;
    int line_;
    std::string reason_;
};

}  // namespace qel::simfile
