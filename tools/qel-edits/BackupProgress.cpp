/*
 * Shows a backup's progress either as one terminal line redrawn in place or as a plain line per
 * finished edit. edit_started stores the number, total and label that later calls use, and draw
 * builds the terminal line from them. Whatever else is printed during the run first goes through
 * clear_line, so that it doesn't land behind a half-finished progress line; the next draw brings
 * the line back.
 */
#include "BackupProgress.h"

#include "Output.h"
#include "Terminal.h"

#include <unicode/utf8.h>

namespace qel::edits {
namespace {

// The start of `text` that fits `columns` columns of a terminal.
std::string fitted(const std::string& text, std::size_t columns) {
    if (display_width(text) <= columns) return text;
    std::size_t end = 0;
    std::size_t width = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t offset = 0; offset < length;) {
        const auto start = static_cast<std::size_t>(offset);
        // Steps over a whole UTF-8 character, so the cut never falls inside one.
        U8_FWD_1(bytes, offset, length);
        const std::size_t character = display_width(text.substr(start, static_cast<std::size_t>(offset) - start));
        // With 5 columns, "abcdef" keeps "abcd" (4 + 1 for the ellipsis) and stops at "e", giving
        // "abcd…". A character two columns wide stops the loop sooner.
        if (width + character + 1 > columns) break;  // room for the ellipsis
        width += character;
        end = static_cast<std::size_t>(offset);
    }
    return text.substr(0, end) + "\u2026";
}

const char* outcome_word(backup::BackupObserver::Outcome outcome) {
    switch (outcome) {
    case backup::BackupObserver::Outcome::saved:
        return "saved";
    case backup::BackupObserver::Outcome::unchanged:
        return "unchanged";
    default:
        return "failed";
    }
}

}  // namespace

// Quiet turns the terminal line off as well, so terminal_ alone decides whether anything is drawn.
BackupProgress::BackupProgress(bool terminal, bool quiet, bool dry_run)
    : terminal_(terminal && !quiet), quiet_(quiet), dry_run_(dry_run) {}

void BackupProgress::planned(const std::string& step) {
    clear_line();
    print("would " + printable(step) + "\n");
}

void BackupProgress::warning(const std::string& text) {
    clear_line();
    report("warning: " + text);
}

// The fields are set even when nothing is drawn, since edit_done takes the total from here.
void BackupProgress::edit_started(std::size_t number, std::size_t total, const std::string& label) {
    number_ = number;
    total_ = total;
    label_ = printable(label);
    if (terminal_) draw({});
}

void BackupProgress::receiving(std::uint64_t received, std::uint64_t total) {
    if (!terminal_ || received == 0) return;
    // A line a few times a second is all a reader can follow.
    const auto now = std::chrono::steady_clock::now();
    // draw sets last_draw_, also for edit_started, so the first byte count waits until 100 ms
    // after the edit's line appeared.
    if (now - last_draw_ < std::chrono::milliseconds(100)) return;
    // A total of 0 leaves out the "of" part and shows only the bytes received.
    draw(bytes_text(received) + (total ? " of " + bytes_text(total) : std::string()));
}

void BackupProgress::retrying(const std::string& failure, std::chrono::milliseconds wait) {
    if (quiet_) return;
    clear_line();
    report(failure + "; trying again in " + seconds_text(wait));
}

void BackupProgress::edit_done(std::size_t number, const std::string& label, Outcome outcome,
                               const std::string& reason) {
    if (quiet_ || terminal_) return;  // the terminal's line moves on; failures come with the summary
    const std::string word = outcome_word(outcome);
    // In a dry run a saved edit reads "[3/10] to save: label"; the other outcomes keep their word.
    std::string text = "[" + std::to_string(number) + "/" + std::to_string(total_) + "] " +
                       (dry_run_ && outcome == Outcome::saved ? "to save" : word) + ": " + printable(label);
    if (!reason.empty()) text += ": " + printable(reason);
    print(text + "\n");
}

void BackupProgress::finish() { clear_line(); }

// The edit under way isn't counted as done: number 3 of 10 shows "[2/10 done]".
void BackupProgress::draw(const std::string& bytes) {
    last_draw_ = std::chrono::steady_clock::now();
    // Before the first edit the list itself is on its way.
    std::string text = number_ == 0
                           ? std::string("Loading your edits\u2026")
                           : "[" + std::to_string(number_ - 1) + "/" + std::to_string(total_) + " done] " + label_;
    if (!bytes.empty()) text += "  " + bytes;
    // The text stays one column short of the width so that the line doesn't wrap, as the carriage
    // return could not then reach its start. The closing sequence erases what a longer earlier
    // line left behind.
    print("\r" + fitted(text, terminal_columns() - 1) + "\x1b[K");
    line_shown_ = true;
}

// Does nothing when no line is shown, so it can be called repeatedly and writes no control codes
// to a plain output.
void BackupProgress::clear_line() {
    if (!line_shown_) return;
    print("\r\x1b[K");
    line_shown_ = false;
}

void print_summary(const backup::BackupSummary& summary, bool dry_run) {
    print((dry_run ? "Would save " : "Saved ") + std::to_string(summary.saved) + ", unchanged " +
          std::to_string(summary.unchanged) + ", failed " + std::to_string(summary.failed.size()) + ".\n");
    for (const backup::FailedEdit& failed : summary.failed) report("failed: " + failed.label + ": " + failed.reason);
}

}  // namespace qel::edits
