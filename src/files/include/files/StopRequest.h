#pragma once

#include <chrono>
#include <stdexcept>

namespace qel::files {

// The user asked the program to stop (Ctrl-C): work under way ends by this
// exception, unwinding so that temporary files are removed.
class Stopped : public std::runtime_error {
public:
    Stopped() : std::runtime_error("stopped") {}
};

// Asks the work under way to stop; safe to call from a signal handler.
void request_stop() noexcept;
// Takes a stop request back, for work started after the work it stopped (a
// program that goes on after a stopped task, a test that runs another).
void clear_stop_request() noexcept;
bool stop_requested() noexcept;
// Throws Stopped when a stop was asked for.
void throw_if_stop_requested();
// Waits for `duration`, cut short by a stop request (then throws Stopped).
void wait_unless_stopped(std::chrono::milliseconds duration);

}  // namespace qel::files
