#pragma once

#include <gmpxx.h>

#include <compare>
#include <cstdint>
#include <ostream>
#include <string>

namespace qel {

// An exact fraction in lowest terms with a positive denominator (zero is 0/1).
// Backed by GMP, so arithmetic never overflows.
class Rational {
public:
    Rational() = default;
    Rational(long long whole);  // NOLINT(google-explicit-constructor): a whole number is a Rational
    // Throws std::domain_error when the denominator is zero.
    Rational(const mpz_class& numerator, const mpz_class& denominator);
    Rational(long long numerator, long long denominator);

    // Moves swap GMP's storage and never throw, so vectors of notes move their
    // elements when they grow instead of copying them.
    Rational(const Rational&) = default;
    Rational& operator=(const Rational&) = default;
    Rational(Rational&& other) noexcept { mpq_swap(value_.get_mpq_t(), other.value_.get_mpq_t()); }
    Rational& operator=(Rational&& other) noexcept {
        mpq_swap(value_.get_mpq_t(), other.value_.get_mpq_t());
        return *this;
    }

    // Parses "n" or "n/d" (optional leading '-'); throws std::invalid_argument.
    static Rational parse(const std::string& text);

    const mpz_class& numerator() const { return value_.get_num(); }
    const mpz_class& denominator() const { return value_.get_den(); }
    const mpq_class& value() const { return value_; }

    bool is_whole() const { return value_.get_den() == 1; }
    bool is_negative() const { return sgn(value_) < 0; }

    // Whole part rounded towards negative infinity.
    mpz_class floor() const;

    // Numerator and denominator as 64-bit integers; throws std::overflow_error
    // naming the value when either does not fit.
    std::int64_t numerator_i64() const;
    std::int64_t denominator_i64() const;

    Rational operator-() const;
    Rational& operator+=(const Rational& other);
    Rational& operator-=(const Rational& other);
    Rational& operator*=(const Rational& other);
    Rational& operator/=(const Rational& other);  // throws std::domain_error on zero

    friend Rational operator+(Rational a, const Rational& b) { return a += b; }
    friend Rational operator-(Rational a, const Rational& b) { return a -= b; }
    friend Rational operator*(Rational a, const Rational& b) { return a *= b; }
    friend Rational operator/(Rational a, const Rational& b) { return a /= b; }

    friend bool operator==(const Rational& a, const Rational& b) { return a.value_ == b.value_; }
    friend std::strong_ordering operator<=>(const Rational& a, const Rational& b);

    // "n" when whole, otherwise "n/d".
    std::string to_string() const;

private:
    mpq_class value_{0};
};

std::ostream& operator<<(std::ostream& out, const Rational& r);

}  // namespace qel
