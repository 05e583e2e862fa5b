// The demo service for tests that drive the real program from a shell script:
//   qel-logging-demo-service DELAY_MS
// Every reply is held back by DELAY_MS milliseconds. Prints "root: ..." and
// "ca-file: ..." lines, then one line "request: METHOD PATH" for each request
// as it comes in, until SIGINT or SIGTERM. Listens on 127.0.0.1 only.
#include "DemoService.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: qel-logging-demo-service DELAY_MS\n";
        return 2;
    }
    // Taken by sigtimedwait below, so the stop happens on this thread.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    qel::demo::DemoOptions options;
    options.failures.delay = std::chrono::milliseconds(std::stoi(argv[1]));
    qel::demo::DemoService service(options);
    std::cout << "root: " << service.root() << '\n' << "ca-file: " << service.ca_file().string() << std::endl;

    // A request is logged when it arrives, before its delayed reply is sent.
    std::size_t printed = 0;
    const timespec poll_interval{0, 20'000'000};
    while (sigtimedwait(&stop_signals, nullptr, &poll_interval) < 0) {
        const auto requests = service.requests();
        for (; printed < requests.size(); ++printed)
            std::cout << "request: " << requests[printed].method << ' ' << requests[printed].path << std::endl;
    }
    service.stop();
    return 0;
}
