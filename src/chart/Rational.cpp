#include "chart/Rational.h"

#include <stdexcept>

namespace qel {

namespace {

static_assert(sizeof(long) == sizeof(std::int64_t), "GMP's long must hold 64 bits");

std::int64_t to_i64(const mpz_class& value, const char* part, const Rational& whole) {
    if (!value.fits_slong_p()) {
        throw std::overflow_error(std::string("the ") + part + " of " + whole.to_string() +
                                  " does not fit a 64-bit whole number");
    }
    return value.get_si();
}

}  // namespace

Rational::Rational(long long whole) : value_(static_cast<long>(whole)) {}

Rational::Rational(const mpz_class& numerator, const mpz_class& denominator) {
    if (denominator == 0) {
        throw std::domain_error("a fraction's denominator is zero");
    }
    value_ = mpq_class(numerator, denominator);
    value_.canonicalize();
}

Rational::Rational(long long numerator, long long denominator)
    : Rational(mpz_class(static_cast<long>(numerator)), mpz_class(static_cast<long>(denominator))) {}

Rational Rational::parse(const std::string& text) {
    const auto slash = text.find('/');
    const std::string num = text.substr(0, slash);
    const std::string den = slash == std::string::npos ? "1" : text.substr(slash + 1);
    auto valid = [](const std::string& s, bool sign_allowed) {
        std::size_t start = sign_allowed && !s.empty() && s[0] == '-' ? 1 : 0;
        if (start == s.size()) return false;
        for (std::size_t i = start; i < s.size(); ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
        }
        return true;
    };
    if (!valid(num, true) || !valid(den, false)) {
        throw std::invalid_argument("not a fraction: \"" + text + "\"");
    }
    return Rational(mpz_class(num), mpz_class(den));
}

mpz_class Rational::floor() const {
    mpz_class result;
    mpz_fdiv_q(result.get_mpz_t(), value_.get_num_mpz_t(), value_.get_den_mpz_t());
    return result;
}

std::int64_t Rational::numerator_i64() const { return to_i64(value_.get_num(), "numerator", *this); }
std::int64_t Rational::denominator_i64() const { return to_i64(value_.get_den(), "denominator", *this); }

Rational Rational::operator-() const {
    Rational result;
    result.value_ = -value_;
    return result;
}

Rational& Rational::operator+=(const Rational& other) {
    value_ += other.value_;
    return *this;
}

Rational& Rational::operator-=(const Rational& other) {
    value_ -= other.value_;
    return *this;
}

Rational& Rational::operator*=(const Rational& other) {
    value_ *= other.value_;
    return *this;
}

Rational& Rational::operator/=(const Rational& other) {
    if (sgn(other.value_) == 0) {
        throw std::domain_error("division of " + to_string() + " by zero");
    }
    value_ /= other.value_;
    return *this;
}

std::strong_ordering operator<=>(const Rational& a, const Rational& b) {
    const int c = cmp(a.value_, b.value_);
    if (c < 0) return std::strong_ordering::less;
    if (c > 0) return std::strong_ordering::greater;
    return std::strong_ordering::equal;
}

std::string Rational::to_string() const { return value_.get_str(); }

std::ostream& operator<<(std::ostream& out, const Rational& r) { return out << r.to_string(); }

}  // namespace qel
