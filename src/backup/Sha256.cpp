#include "backup/Sha256.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace qel::backup {

struct Sha256::Context {
    EVP_MD_CTX* md = nullptr;
    // EVP_MD_CTX_free() accepts null, so this also holds when the context could not be created. It
    // runs too when the Sha256 constructor throws, as the member is complete by then.
    ~Context() { EVP_MD_CTX_free(md); }
};

Sha256::Sha256() : context_(std::make_unique<Context>()) {
    context_->md = EVP_MD_CTX_new();
    if (!context_->md || EVP_DigestInit_ex(context_->md, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("cannot start a SHA-256 digest (OpenSSL)");
}

// Defined here, where Context is a complete type, as unique_ptr needs that to delete it.
Sha256::~Sha256() = default;

void Sha256::update(std::string_view bytes) {
    if (EVP_DigestUpdate(context_->md, bytes.data(), bytes.size()) != 1)
        throw std::runtime_error("cannot compute a SHA-256 digest (OpenSSL)");
}

// Finishes the digest, after which OpenSSL takes no more data for it: call it once, after the last
// update().
std::string Sha256::hex() {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context_->md, digest.data(), &length) != 1)
        throw std::runtime_error("cannot compute a SHA-256 digest (OpenSSL)");
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned int index = 0; index < length; ++index) {
        // High half first, so the byte 0xa7 becomes "a7".
        text += digits[digest[index] >> 4];
        text += digits[digest[index] & 0xf];
    }
    return text;
}

std::string sha256_hex(std::string_view bytes) {
    Sha256 digest;
    digest.update(bytes);
    return digest.hex();
}

FileDigest sha256_of_file(const std::filesystem::path& path) {
    const auto failed = [&path](int error) {
        return std::filesystem::filesystem_error("cannot read", path, std::error_code(error, std::generic_category()));
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw failed(errno);
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        // Built before close(), which may change errno.
        const auto error = failed(errno);
        ::close(fd);
        throw error;
    }
    FileDigest result;
    result.size = static_cast<std::uintmax_t>(status.st_size);
    Sha256 digest;
    // Read into one buffer, a piece at a time, so that memory does not grow
    // with the file. The pieces are copied out with pread rather than the
    // file mapped: unmapping a file makes the kernel flush the mapping from
    // every core, which costs more than the copy of a file just written.
    constexpr std::size_t piece = std::size_t{256} << 10;
    const auto buffer = std::make_unique_for_overwrite<char[]>(piece);
    // Reads up to the size taken at the start, so the size and the digest returned cover the same
    // bytes. With full reads, 600000 bytes come as 262144, 262144 and 75712. An empty file skips
    // the loop and gets the digest of no bytes.
    for (std::uintmax_t offset = 0; offset < result.size;) {
        const ssize_t got = ::pread(fd, buffer.get(), piece, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // Reading 0 bytes here means that the file became shorter meanwhile; errno says
            // nothing then, so it is reported as an I/O error.
            const auto error = failed(got < 0 ? errno : EIO);
            ::close(fd);
            throw error;
        }
        digest.update(std::string_view(buffer.get(), static_cast<std::size_t>(got)));
        offset += static_cast<std::uintmax_t>(got);
    }
    ::close(fd);
    result.sha256 = digest.hex();
    return result;
}

}  // namespace qel::backup
