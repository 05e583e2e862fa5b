#include "service/SecretMemory.h"

#include <sys/prctl.h>

#include <cstring>

namespace qel::service {

bool make_process_undumpable() { return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0; }

void wipe_secret(std::string& secret) {
    // The spare capacity too (it may hold what a longer text left there),
    // made part of the string first so that it is written through its bytes.
    secret.resize(secret.capacity());
    ::explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

}  // namespace qel::service
