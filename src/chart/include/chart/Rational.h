#pragma once

#include <gmpxx.h>

#include <compare>
#include <cstdint>
#include <ostream>
#include <string>

namespace qel::chart {

// An exact fraction in lowest terms with a positive denominator (zero is 0/1).
// Arithmetic never overflows: a value whose numerator and denominator both fit
// 64-bit integers is held in place and computed with 128-bit intermediates;
// only a value that does not fit is held by GMP on the heap.
class Rational {
public:
    Rational() noexcept : num_(0), den_(1) {}
    Rational(long long whole) noexcept : num_(whole), den_(1) {}  // NOLINT(google-explicit-constructor)
    // Both throw std::domain_error when the denominator is zero.
    Rational(const mpz_class& numerator, const mpz_class& denominator);
    Rational(long long numerator, long long denominator);

    // Copies of values held in 64 bits stay inline: chart readers copy a
    // value or two for every note.
    Rational(const Rational& other) : num_(other.num_), den_(other.den_) {
        if (other.den_ == 0) copy_big(other);
    }
    Rational(Rational&& other) noexcept : num_(other.num_), den_(other.den_) {
        other.num_ = 0;
        other.den_ = 1;
    }
    Rational& operator=(const Rational& other) {
        if (den_ != 0 && other.den_ != 0) {
            num_ = other.num_;
            den_ = other.den_;
            return *this;
        }
        return assign_big(other);
    }
    Rational& operator=(Rational&& other) noexcept;
    ~Rational() { release(); }

    // Parses "n" or "n/d" (optional leading '-'); throws std::invalid_argument.
    static Rational parse(const std::string& text);

    mpz_class numerator() const;
    mpz_class denominator() const;

    // True when numerator_i64() and denominator_i64() do not throw.
    bool fits_i64() const { return den_ != 0; }
    bool is_whole() const { return den_ == 1 || (den_ == 0 && big_->get_den() == 1); }
    bool is_negative() const { return den_ != 0 ? num_ < 0 : sgn(*big_) < 0; }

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

    // Values in lowest terms are held in one form only, so equal values have
    // equal parts.
    friend bool operator==(const Rational& a, const Rational& b) {
        if (a.den_ != 0 && b.den_ != 0) return a.num_ == b.num_ && a.den_ == b.den_;
        return a.den_ == 0 && b.den_ == 0 && a.big_equal(b);
    }
    friend std::strong_ordering operator<=>(const Rational& a, const Rational& b) {
        if (a.den_ != 0 && b.den_ != 0) {
            return static_cast<i128>(a.num_) * b.den_ <=> static_cast<i128>(b.num_) * a.den_;
        }
        return a.big_compare(b);
    }

    // "n" when whole, otherwise "n/d".
    std::string to_string() const;

private:
    __extension__ typedef __int128 i128;

    bool big_equal(const Rational& other) const;  // both held by GMP
    std::strong_ordering big_compare(const Rational& other) const;  // either held by GMP

    static Rational from_parts(i128 numerator, i128 denominator);  // in lowest terms, denominator > 0
    static Rational from_mpq(mpq_class value);  // canonical
    mpq_class to_mpq() const;
    void release() noexcept;
    void copy_big(const Rational& other);  // other is held by GMP
    Rational& assign_big(const Rational& other);  // either is held by GMP

    // den_ == 0 marks a value held by GMP in *big_; otherwise the value is
    // num_/den_ with den_ > 0.
    union {
        std::int64_t num_;
        mpq_class* big_;
    };
    std::int64_t den_;
};

std::ostream& operator<<(std::ostream& out, const Rational& r);

}  // namespace qel::chart
