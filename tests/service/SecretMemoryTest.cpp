// What both programs do to keep the password and the session token to
// themselves: the process made undumpable, the copies of a secret wiped.
#include "service/SecretMemory.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace qel::service {
namespace {

TEST(SecretMemory, AProcessMadeUndumpableIsNotDumpable) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::prctl(PR_GET_DUMPABLE) != 1) ::_exit(2);  // dumpable to begin with, as every program is
        ::_exit(make_process_undumpable() && ::prctl(PR_GET_DUMPABLE) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: dumpable to begin with; 1: still dumpable after the call";
}

// Every byte of the string's buffer is zero after the wipe, the spare
// capacity where an earlier, longer secret lay included, however the scope
// of a SecretWipe ends.
TEST(SecretMemory, AWipeClearsTheWholeBufferInPlace) {
    struct Case {
        const char* name;
        std::size_t length;  // of the secret first written
        std::size_t kept;  // of it, the rest left beyond the end
        bool by_scope;  // by a SecretWipe whose scope a throw ends, else by wipe_secret
    };
    const Case cases[] = {{"short, in the string itself", 7, 7, false},
                          {"long, on the heap", 100, 100, false},
                          {"shortened, a longer one beyond its end", 200, 4, false},
                          {"a scope left by a throw", 100, 100, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string secret(c.length, 'p');
        secret.resize(c.kept);
        const char* buffer = secret.data();
        const std::size_t capacity = secret.capacity();
        if (c.by_scope) {
            try {
                const SecretWipe wipe(secret);
                throw std::runtime_error("sign-in failed");
            } catch (const std::runtime_error&) {}
        } else {
            wipe_secret(secret);
        }
        EXPECT_TRUE(secret.empty());
        EXPECT_EQ(secret.data(), buffer) << "wiped where it was, not swapped for another buffer";
        EXPECT_EQ(static_cast<std::size_t>(std::count(buffer, buffer + capacity, '\0')), capacity);
    }
}

}  // namespace
}  // namespace qel::service
