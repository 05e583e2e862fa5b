/*
 * Builds a random UUID text from 16 bytes of the kernel's random source, or of the standard
 * library's when the kernel call fails. Six bits are then fixed to mark version and variant, which
 * leaves 122 random ones.
 */
#include "service/Uuid.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <random>

namespace qel::service {
namespace {

std::array<std::uint8_t, 16> random_bytes() {
    std::array<std::uint8_t, 16> bytes{};
    std::size_t filled = 0;
    // getrandom may be interrupted by a signal, so the loop asks for whatever is still missing
    // until all 16 bytes are filled.
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got > 0) {
            filled += static_cast<std::size_t>(got);
        } else if (got < 0 && errno != EINTR) {
            // No getrandom (very old kernels): the library's own source of entropy.
            std::random_device device;
            // Bytes already filled are kept; each remaining one takes the low 8 bits of a fresh
            // device() value.
            for (std::size_t i = filled; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(device());
            filled = bytes.size();
        }
    }
    return bytes;
}

}  // namespace

std::string make_uuid_v4() {
    auto bytes = random_bytes();
    // Only the high bits change: 0xA7 becomes 0x47 here, and 0xFF becomes 0xBF in byte 8.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // variant 10xx (RFC 4122)
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before these bytes give groups of 8-4-4-4-12 digits, 36 characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

}  // namespace qel::service
