#pragma once

#include "backup/BackupRun.h"

#include <chrono>
#include <cstddef>
#include <string>

namespace qel::edits {

// What a backup shows as it goes. On a terminal: one line, rewritten in
// place, with the edits done of the total, the edit under way and the bytes
// of its download. Otherwise one plain line per edit. Quiet: nothing until
// the summary. Retries and warnings go to the standard error stream.
class BackupProgress final : public backup::BackupObserver {
public:
    BackupProgress(bool terminal, bool quiet, bool dry_run = false);

    void warning(const std::string& text) override;
    // A dry run's steps go to the standard output, quiet or not: they are what it was asked for.
    void planned(const std::string& step) override;
    void edit_started(std::size_t number, std::size_t total, const std::string& label) override;
    void receiving(std::uint64_t received, std::uint64_t total) override;
    void retrying(const std::string& failure, std::chrono::milliseconds wait) override;
    void edit_done(std::size_t number, const std::string& label, Outcome outcome, const std::string& reason) override;

    // Clears the terminal's progress line.
    void finish();

private:
    void draw(const std::string& bytes);
    void clear_line();

    bool terminal_;
    bool quiet_;
    bool dry_run_;
    std::size_t number_ = 0;
    std::size_t total_ = 0;
    std::string label_;
    bool line_shown_ = false;
    std::chrono::steady_clock::time_point last_draw_{};
};

// The end of a run: the counts on the standard output ("Would save" for a
// dry run), then each failed edit with its reason on the standard error
// stream.
void print_summary(const backup::BackupSummary& summary, bool dry_run = false);

}  // namespace qel::edits
