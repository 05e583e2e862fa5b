/*
 * Tallies the notes whose kinds the service's chart data does not take and words the tallies as
 * one warning sentence. The constructor walks the notes once and raises the counters; warning()
 * reads those counters and gives an empty text when all are zero. left_out() answers for a single
 * kind without touching them, so its five kinds have to match the counting cases of the
 * constructor's switch.
 */
#include "convert/LeftOutNotes.h"

#include <utility>

namespace qel::convert {
namespace {

struct KindCount {
    std::int64_t count;
    const char* one;
    const char* many;
};

// "a", "a and b", "a, b and c" (`last` joins the last two).
std::string listed(const std::vector<std::string>& parts, const char* last) {
    std::string text;
    for (std::size_t index = 0; index < parts.size(); ++index) {
        // The separator goes in front of each part but the first, so a single part comes out bare.
        if (index > 0) text += index + 1 == parts.size() ? last : ", ";
        text += parts[index];
    }
    return text;
}

}  // namespace

LeftOutNotes::LeftOutNotes(const std::vector<chart::ChartNote>& notes) {
    for (const chart::ChartNote& note : notes) {
        switch (note.kind) {
        case chart::NoteKind::RollHead:
            ++rolls;
            break;
        case chart::NoteKind::Lift:
            ++lifts;
            break;
        case chart::NoteKind::Fake:
            ++fakes;
            break;
        case chart::NoteKind::Keysound:
            ++keysounds;
            break;
        case chart::NoteKind::Attack:
            ++attacks;
            break;
        default:
            break;  // taps, holds, their tails and mines are converted
        }
    }
}

bool LeftOutNotes::left_out(chart::NoteKind kind) {
    return kind == chart::NoteKind::RollHead || kind == chart::NoteKind::Lift || kind == chart::NoteKind::Fake ||
           kind == chart::NoteKind::Keysound || kind == chart::NoteKind::Attack;
}

std::string LeftOutNotes::warning() const {
    const KindCount kinds[] = {{rolls, "roll", "rolls"},
                               {lifts, "lift", "lifts"},
                               {fakes, "fake", "fakes"},
                               {keysounds, "keysound", "keysounds"},
                               {attacks, "attack", "attacks"}};
    std::vector<std::string> counted, named;
    std::int64_t total = 0;
    for (const KindCount& kind : kinds) {
        if (kind.count == 0) continue;
        counted.push_back(std::to_string(kind.count) + " " + (kind.count == 1 ? kind.one : kind.many));
        named.emplace_back(kind.many);
        total += kind.count;
    }
    if (counted.empty()) return "";
    // The verb follows the sum over the kinds, not any single count: one roll and one lift give "1
    // roll and 1 lift are left out: the service's chart data has no rolls or lifts".
    return listed(counted, " and ") + (total == 1 ? " is" : " are") + " left out: the service's chart data has no " +
           listed(named, " or ");
}

}  // namespace qel::convert
