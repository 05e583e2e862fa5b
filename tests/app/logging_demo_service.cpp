// The demo service for tests that drive the real program from a shell script:
//   qel-logging-demo-service [HELD_PATH...]
// Replies to requests whose path starts with a HELD_PATH are held back until
// the service receives SIGUSR1, so that a script can act while the program is
// sure to be waiting. Prints "root: ..." and "ca-file: ..." lines, then one
// line "request: METHOD PATH" for each request as it comes in, until SIGINT
// or SIGTERM; then it stops and prints the requests it has not printed yet, so
// that once it has exited its output holds every request it received.
// Listens on 127.0.0.1 only.
#include "demo/DemoService.h"

#include <signal.h>

#include <iostream>
#include <string>

namespace {

void print_new_requests(const qel::demo::DemoService& service, std::size_t& printed) {
    const auto requests = service.requests();
    for (; printed < requests.size(); ++printed)
        std::cout << "request: " << requests[printed].method << ' ' << requests[printed].path << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
    // Taken by sigtimedwait below, so that they are handled on this thread.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    qel::demo::DemoOptions options;
    options.failures.held_paths.assign(argv + 1, argv + argc);
    qel::demo::DemoService service(options);
    std::cout << "root: " << service.root() << '\n' << "ca-file: " << service.ca_file().string() << std::endl;

    // A request is logged when it arrives, before its reply is sent.
    std::size_t printed = 0;
    const timespec poll_interval{0, 20'000'000};
    for (;;) {
        const int received = sigtimedwait(&signals, nullptr, &poll_interval);
        if (received == SIGINT || received == SIGTERM) break;
        if (received == SIGUSR1) service.release_held_replies();
        print_new_requests(service, printed);
    }
    service.stop();
    print_new_requests(service, printed);
    return 0;
}
