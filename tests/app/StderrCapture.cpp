/*
 * Points descriptor 2 at a temporary file and keeps a duplicate of the original. restore() undoes
 * this and reads the file into captured_, whether text() or the destructor gets there first.
 */
#include "StderrCapture.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

namespace qel::app::test {

StderrCapture::StderrCapture() {
    char name[] = "/tmp/qel-stderr-XXXXXX";
    file_fd_ = mkstemp(name);
    if (file_fd_ < 0) throw std::runtime_error("cannot create a file for stderr");
    // The open descriptor keeps the file usable, and no name stays behind on disk.
    unlink(name);
    // Text buffered earlier must go to the old target, not into the capture.
    std::cerr.flush();
    std::fflush(stderr);
    saved_fd_ = dup(STDERR_FILENO);
    dup2(file_fd_, STDERR_FILENO);
}

StderrCapture::~StderrCapture() { restore(); }

void StderrCapture::restore() {
    // saved_fd_ is -1 after the first run, so later calls change nothing.
    if (saved_fd_ < 0) return;
    std::cerr.flush();
    std::fflush(stderr);
    dup2(saved_fd_, STDERR_FILENO);
    close(saved_fd_);
    saved_fd_ = -1;

    // Writing left the shared offset at the end, so reading needs a rewind.
    lseek(file_fd_, 0, SEEK_SET);
    char buffer[4096];
    for (ssize_t got; (got = read(file_fd_, buffer, sizeof buffer)) > 0;)
        captured_.append(buffer, static_cast<std::size_t>(got));
    close(file_fd_);
    file_fd_ = -1;
}

std::string StderrCapture::text() {
    restore();
    return captured_;
}

}  // namespace qel::app::test
