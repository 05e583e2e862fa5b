#pragma once

#include <string>

namespace qel::edits {

// The password and the tokens of this run. Everything qel-edits prints
// passes through redacted(), so that neither can reach a terminal, a log or
// a file the output is sent to, whatever a failure's message quotes.
class Secrets {
public:
    static void add(const std::string& secret);
    // No longer hidden, its copy here wiped: for the password once the
    // sign-in has succeeded, as no later request carries it.
    static void forget(const std::string& secret);
    // `text` with every secret replaced by "[hidden]".
    static std::string redacted(std::string text);
};

}  // namespace qel::edits
