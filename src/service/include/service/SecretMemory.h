#pragma once

#include <string>

namespace qel::service {

// Keeps the process's memory, and the password and session tokens in it, to
// the process itself, as ssh-agent does: the kernel writes no core dump of it,
// and no other process of the user can attach to it with ptrace or read its
// memory through /proc/PID/mem (a process with CAP_SYS_PTRACE, root's, still
// can). Called first in main, before any secret is read; its children made by
// exec are dumpable again. False (errno set) when the kernel refuses.
[[nodiscard]] bool make_process_undumpable();

// Overwrites every byte `secret` holds, its spare capacity included, in a way
// the compiler cannot leave out, and empties it: once its buffer is freed, no
// copy of the secret is left in memory that is used again.
void wipe_secret(std::string& secret);

// Wipes the string it is given when the scope it is made in ends, however it
// ends (a return or an exception).
class SecretWipe {
public:
    explicit SecretWipe(std::string& secret) : secret_(secret) {}
    ~SecretWipe() { wipe_secret(secret_); }
    SecretWipe(const SecretWipe&) = delete;
    SecretWipe& operator=(const SecretWipe&) = delete;

private:
    std::string& secret_;
};

}  // namespace qel::service
