/*
 * Orders findings by beat and turns them into text, writing a beat as a measure of four beats and
 * the rest within it, both counted from 0.
 */
#include "chartcheck/Finding.h"

#include <gmpxx.h>

namespace qel::chartcheck {

std::string_view level_name(Level level) {
    switch (level) {
    case Level::Error:
        return "error";
    case Level::Warning:
        return "warning";
    case Level::Note:
        break;
    }
    return "note";
}

mpz_class measure_of(const chart::Rational& beat) {
    mpz_class measure;
    const mpz_class beats_in_measures = beat.denominator() * 4;
    // Floor division keeps the beat within the measure at 0 or more, and below 4, for negative
    // beats too: beat -1/2 divides -1 by 8, giving measure -1 and beat 7/2. Truncation would give
    // measure 0 and beat -1/2.
    mpz_fdiv_q(measure.get_mpz_t(), beat.numerator().get_mpz_t(), beats_in_measures.get_mpz_t());
    return measure;
}

chart::Rational beat_in_measure(const chart::Rational& beat) { return beat - chart::Rational(measure_of(beat) * 4, 1); }

bool placed_before(const Finding& a, const Finding& b) {
    // Two findings without a beat compare as equivalent, which the sorts using this order need.
    if (!a.beat || !b.beat) return !a.beat && b.beat;
    return *a.beat < *b.beat;
}

std::string place_text(const chart::Rational& beat) {
    return "measure " + measure_of(beat).get_str() + " beat " + beat_in_measure(beat).to_string();
}

std::string finding_text(const Finding& finding) {
    std::string text = std::string(level_name(finding.level)) + " " + finding.code;
    if (finding.beat) text += " " + place_text(*finding.beat);
    if (finding.line) text += " (line " + std::to_string(*finding.line) + ")";
    return text + ": " + finding.sentence;
}

}  // namespace qel::chartcheck
