#pragma once

#include <stdexcept>
#include <string>

namespace qel::files {

// A file that cannot be read. The message names the file and the reason:
// "song.sm: cannot open the file: No such file or directory".
class FileError : public std::runtime_error {
public:
    FileError(std::string file, std::string reason);

    const std::string& file() const { return file_; }
    const std::string& reason() const { return reason_; }

private:
    std::string file_;
    std::string reason_;
};

}  // namespace qel::files
