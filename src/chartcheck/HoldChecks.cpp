// note-in-hold, lone-head and lone-tail: each column's notes walked in beat
// order, pairing heads with tails as the conversion's grouping pass does
// (simfile/NoteGroups.cpp): a tail closes the nearest open head above it, a
// second head before that closes leaves the first without a tail, and a head
// that carries its tail's beat (chart data) is a hold already joined, whose
// Tail note on that beat, if there is one, is its own.
#include "NoteChecks.h"

namespace qel::chartcheck::detail {
namespace {

using chart::ChartNote;
using chart::NoteKind;

bool is_head(NoteKind kind) { return kind == NoteKind::HoldHead || kind == NoteKind::RollHead; }

// One column of one player, walked note by note.
class ColumnWalk {
public:
    ColumnWalk(const ChartPlaces& places, std::vector<Finding>& out) : places_(places), out_(out) {}

    void take(const ChartNote& note) {
        if (head_ && head_->tail_beat && note.beat >= *head_->tail_beat) {  // a joined hold is over
            const bool own_tail = note.kind == NoteKind::Tail && note.beat == *head_->tail_beat;
            head_ = nullptr;
            if (own_tail) return;  // given beside its head, as chart data gives it
        }
        if (note.kind == NoteKind::Tail) {
            close(note);
        } else if (is_head(note.kind)) {
            if (head_ && head_->tail_beat) {
                in_hold(note, *head_);
            } else if (head_) {
                lone_head(*head_);
            }
            head_ = &note;
            inside_.clear();
        } else if (head_ && (is_step(note.kind) || note.kind == NoteKind::Mine)) {
            if (head_->tail_beat) {
                in_hold(note, *head_);
            } else {
                inside_.push_back(&note);  // in a hold only once a tail closes it
            }
        }
    }

    void end() {
        if (head_ && !head_->tail_beat) lone_head(*head_);
        head_ = nullptr;
        inside_.clear();
    }

private:
    void close(const ChartNote& tail) {
        if (!head_ || head_->tail_beat) {
            out_.push_back(places_.at("lone-tail", Level::Warning, tail.player, tail.beat,
                                      "a tail on " + column_text(tail) + " has no hold or roll head before it"));
            return;
        }
        for (const ChartNote* note : inside_) in_hold(*note, *head_);
        head_ = nullptr;
        inside_.clear();
    }

    void in_hold(const ChartNote& note, const ChartNote& head) {
        const char* what = head.kind == NoteKind::RollHead ? "roll" : "hold";
        out_.push_back(places_.at("note-in-hold", Level::Error, note.player, note.beat,
                                  kind_with_article(note.kind) + " on " + column_text(note) + " while its " + what +
                                      " from " + place_text(head.beat) + " is active"));
    }

    void lone_head(const ChartNote& head) {
        out_.push_back(places_.at("lone-head", Level::Warning, head.player, head.beat,
                                  kind_with_article(head.kind) + " on " + column_text(head) + " has no tail"));
    }

    const ChartPlaces& places_;
    std::vector<Finding>& out_;
    const ChartNote* head_ = nullptr;  // the open head: a hold or roll not yet closed, or a joined one
    std::vector<const ChartNote*> inside_;  // steps and mines after an open head that has no tail yet
};

}  // namespace

void check_holds(const ChartToCheck& chart, const ChartPlaces& places, const std::vector<std::size_t>& order,
                 std::vector<Finding>& out) {
    ColumnWalk walk(places, out);
    const ChartNote* previous = nullptr;
    for (const std::size_t index : order) {
        const ChartNote& note = chart.notes[index];
        if (previous && (previous->player != note.player || previous->column != note.column)) walk.end();
        walk.take(note);
        previous = &note;
    }
    walk.end();
}

}  // namespace qel::chartcheck::detail
