#pragma once

#include <string>

namespace qel::app::test {

// Redirects the process's standard error (file descriptor 2, so std::cerr,
// stdio and Qt's messages alike) into a temporary file until text() or the
// destructor restores it.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Stops capturing (once) and returns everything written meanwhile.
    std::string text();

private:
    void restore();

    int saved_fd_ = -1;
    int file_fd_ = -1;
    std::string captured_;
};

}  // namespace qel::app::test
