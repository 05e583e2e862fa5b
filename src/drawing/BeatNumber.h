#pragma once

#include "chart/Rational.h"

#include <gmpxx.h>

namespace qel::drawing {

// A beat as the drawing places it: the nearest double.
inline double beat_number(const chart::Rational& value) {
    if (value.fits_i64()) {
        return static_cast<double>(value.numerator_i64()) / static_cast<double>(value.denominator_i64());
    }
    return mpq_class(value.numerator(), value.denominator()).get_d();
}

}  // namespace qel::drawing
