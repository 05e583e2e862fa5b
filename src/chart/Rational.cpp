/*
 * Does exact fraction arithmetic with 128-bit integers when both operands are held in 64-bit
 * parts, and through GMP when either is not. Results are stored by from_parts or from_mpq, which
 * pick the form by size, so a value that shrinks back into range leaves the heap. Neither of them
 * reduces its argument: callers must pass lowest terms and a positive denominator, since equality
 * compares the parts. den_ also tells which union member is live, so the two must change together.
 */
#include "chart/Rational.h"

#include <charconv>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace qel::chart {

namespace {

__extension__ typedef __int128 i128;
__extension__ typedef unsigned __int128 u128;

// fits_slong_p and get_si work on long, so 64-bit parts pass through them unchanged only at this
// width.
static_assert(sizeof(long) == sizeof(std::int64_t), "GMP's long must hold 64 bits");

constexpr i128 i64_min = INT64_MIN;
constexpr i128 i64_max = INT64_MAX;

// Subtracting in unsigned arithmetic gives INT64_MIN its magnitude 2^63, which a signed negation
// could not hold.
std::uint64_t magnitude(std::int64_t v) {
    return v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

u128 magnitude(i128 v) { return v < 0 ? u128{0} - static_cast<u128>(v) : static_cast<u128>(v); }

// mpz_import reads an unsigned magnitude, here two 64-bit words with the lowest first, so the sign
// is put back afterwards: -2^64 goes in as {0, 1} and is then negated.
mpz_class to_mpz(i128 value) {
    const u128 m = magnitude(value);
    const std::uint64_t words[2] = {static_cast<std::uint64_t>(m), static_cast<std::uint64_t>(m >> 64)};
    mpz_class result;
    mpz_import(result.get_mpz_t(), 2, -1, sizeof(std::uint64_t), 0, 0, words);
    return value < 0 ? mpz_class(-result) : result;
}

std::int64_t to_i64(const mpz_class& value, const char* part, const Rational& whole) {
    if (!value.fits_slong_p()) {
        throw std::overflow_error(std::string("the ") + part + " of " + whole.to_string() +
                                  " does not fit a 64-bit whole number");
    }
    return value.get_si();
}

}  // namespace

// The denominator has no lower test because it must already be positive. Negating -2^63 arrives
// here as 2^63, one above the limit, and goes to GMP.
Rational Rational::from_parts(i128 numerator, i128 denominator) {
    Rational r;
    if (numerator >= i64_min && numerator <= i64_max && denominator <= i64_max) {
        r.num_ = static_cast<std::int64_t>(numerator);
        r.den_ = static_cast<std::int64_t>(denominator);
        return r;
    }
    r.big_ = new mpq_class(to_mpz(numerator), to_mpz(denominator));
    // Set after the allocation: if new throws, den_ is still 1 and the destructor of r deletes
    // nothing.
    r.den_ = 0;
    return r;
}

Rational Rational::from_mpq(mpq_class value) {
    if (value.get_num().fits_slong_p() && value.get_den().fits_slong_p()) {
        return from_parts(value.get_num().get_si(), value.get_den().get_si());
    }
    Rational r;
    r.big_ = new mpq_class(std::move(value));
    r.den_ = 0;
    return r;
}

mpq_class Rational::to_mpq() const {
    if (den_ == 0) return *big_;
    return mpq_class(mpz_class(static_cast<long>(num_)), mpz_class(static_cast<long>(den_)));
}

void Rational::release() noexcept {
    if (den_ == 0) delete big_;
}

// Starting as 0/1 matters: the move assignment below releases the old value first, and a stray
// den_ of 0 would make it delete an unset pointer.
Rational::Rational(const mpz_class& numerator, const mpz_class& denominator) : num_(0), den_(1) {
    if (denominator == 0) throw std::domain_error("a fraction's denominator is zero");
    mpq_class value(numerator, denominator);
    value.canonicalize();
    *this = from_mpq(std::move(value));
}

Rational::Rational(long long numerator, long long denominator) : num_(0), den_(1) {
    if (denominator == 0) throw std::domain_error("a fraction's denominator is zero");
    const std::uint64_t g =
        std::gcd(magnitude(static_cast<std::int64_t>(numerator)), magnitude(static_cast<std::int64_t>(denominator)));
    // Widened before dividing, since INT64_MIN / -1 is 2^63. For 6/-8, g is 2, giving 3/-4 and
    // then -3/4.
    i128 n = numerator / static_cast<i128>(g);
    i128 d = denominator / static_cast<i128>(g);
    if (d < 0) n = -n, d = -d;
    *this = from_parts(n, d);
}

void Rational::copy_big(const Rational& other) { big_ = new mpq_class(*other.big_); }

Rational& Rational::assign_big(const Rational& other) {
    // The copy is complete before the old value is released, so a failed allocation leaves this
    // one unchanged.
    if (this != &other) *this = Rational(other);
    return *this;
}

Rational& Rational::operator=(Rational&& other) noexcept {
    if (this != &other) {
        release();
        // num_ shares its storage with big_, so this also carries over a GMP pointer; resetting
        // other to 0/1 then keeps it from deleting that value.
        num_ = other.num_;
        den_ = other.den_;
        other.num_ = 0;
        other.den_ = 1;
    }
    return *this;
}

Rational Rational::parse(const std::string& text) {
    const auto slash = text.find('/');
    const std::string num = text.substr(0, slash);
    const std::string den = slash == std::string::npos ? "1" : text.substr(slash + 1);
    // An empty part fails, so "-", "/2" and "1/" are refused. "1/0" passes and gets
    // std::domain_error from the constructor.
    auto valid = [](const std::string& s, bool sign_allowed) {
        std::size_t start = sign_allowed && !s.empty() && s[0] == '-' ? 1 : 0;
        if (start == s.size()) return false;
        for (std::size_t i = start; i < s.size(); ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
        }
        return true;
    };
    if (!valid(num, true) || !valid(den, false)) throw std::invalid_argument("not a fraction: \"" + text + "\"");
    return Rational(mpz_class(num), mpz_class(den));
}

mpz_class Rational::numerator() const { return den_ == 0 ? mpz_class(big_->get_num()) : mpz_class(num_); }
mpz_class Rational::denominator() const { return den_ == 0 ? mpz_class(big_->get_den()) : mpz_class(den_); }

// Each part is tested by itself: for 2^63/1 the numerator throws while the denominator still
// returns 1.
std::int64_t Rational::numerator_i64() const { return den_ != 0 ? num_ : to_i64(big_->get_num(), "numerator", *this); }
std::int64_t Rational::denominator_i64() const {
    return den_ != 0 ? den_ : to_i64(big_->get_den(), "denominator", *this);
}

Rational Rational::operator-() const {
    if (den_ != 0) return from_parts(-static_cast<i128>(num_), den_);
    return from_mpq(-*big_);
}

Rational& Rational::operator+=(const Rational& other) {
    if (den_ == 0 || other.den_ == 0) return *this = from_mpq(to_mpq() + other.to_mpq());
    // With g = gcd(b, d): a/b + c/d = (a*(d/g) + c*(b/g)) / (b*(d/g)), and only
    // a common factor of the sum and g can remain.
    const std::int64_t g = std::gcd(den_, other.den_);
    // Each product is at most 2^126 in size, so the sum fits 128 bits. For 1/6 + 1/10, g = 2, sum
    // = 5 + 3 = 8 and g2 = 2, giving 4/15.
    const i128 sum = static_cast<i128>(num_) * (other.den_ / g) + static_cast<i128>(other.num_) * (den_ / g);
    // gcd(sum, g) equals gcd(sum mod g, g), and the remainder fits 64 bits.
    const std::int64_t g2 = std::gcd(static_cast<std::int64_t>(magnitude(sum) % static_cast<u128>(g)), g);
    return *this = from_parts(sum / g2, static_cast<i128>(den_ / g) * (other.den_ / g2));
}

Rational& Rational::operator-=(const Rational& other) { return *this += -other; }

Rational& Rational::operator*=(const Rational& other) {
    if (den_ == 0 || other.den_ == 0) return *this = from_mpq(to_mpq() * other.to_mpq());
    // Cancelling across first leaves the product in lowest terms.
    const auto g1 = static_cast<std::int64_t>(std::gcd(magnitude(num_), static_cast<std::uint64_t>(other.den_)));
    // For 2/3 * 9/4, g1 = 2 and g2 = 3, giving 3/2.
    const auto g2 = static_cast<std::int64_t>(std::gcd(magnitude(other.num_), static_cast<std::uint64_t>(den_)));
    const i128 num = (static_cast<i128>(num_) / g1) * (static_cast<i128>(other.num_) / g2);
    return *this = from_parts(num, static_cast<i128>(den_ / g2) * (other.den_ / g1));
}

Rational& Rational::operator/=(const Rational& other) {
    if (other.den_ != 0 ? other.num_ == 0 : sgn(*other.big_) == 0) {
        throw std::domain_error("division of " + to_string() + " by zero");
    }
    if (den_ == 0 || other.den_ == 0) return *this = from_mpq(to_mpq() / other.to_mpq());
    const std::uint64_t g1 = std::gcd(magnitude(num_), magnitude(other.num_));
    const std::uint64_t g2 = std::gcd(static_cast<std::uint64_t>(den_), static_cast<std::uint64_t>(other.den_));
    i128 num = (static_cast<i128>(num_) / static_cast<i128>(g1)) * (other.den_ / static_cast<i128>(g2));
    // The divisor's numerator enters as a magnitude to keep the denominator positive, and its sign
    // moves to the numerator: 3/4 divided by -9/8 has g1 = 3 and g2 = 4, giving -2/3.
    i128 den = (den_ / static_cast<i128>(g2)) * (static_cast<i128>(magnitude(other.num_)) / static_cast<i128>(g1));
    if (other.num_ < 0) num = -num;
    return *this = from_parts(num, den);
}

bool Rational::big_equal(const Rational& other) const { return *big_ == *other.big_; }

std::strong_ordering Rational::big_compare(const Rational& other) const {
    // One side may still be in 64-bit form, so both are lifted to GMP first.
    const int c = cmp(to_mpq(), other.to_mpq());
    return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
}

std::string Rational::to_string() const {
    if (den_ == 0) return big_->get_str();
    // A 64-bit integer takes at most 20 characters (19 digits and a sign).
    // The numerator is written into its own 20, so the '/' and the
    // denominator always find room after it.
    constexpr std::ptrdiff_t int64_chars = std::numeric_limits<std::int64_t>::digits10 + 2;
    char buffer[2 * int64_chars + 1];
    char* end = std::to_chars(buffer, buffer + int64_chars, num_).ptr;
    if (den_ != 1) {
        *end++ = '/';
        end = std::to_chars(end, buffer + sizeof buffer, den_).ptr;
    }
    return std::string(buffer, end);
}

std::ostream& operator<<(std::ostream& out, const Rational& r) { return out << r.to_string(); }

}  // namespace qel::chart
