// qel-demo-service: the local data service as a program, for the demo, the
// benchmarks and trying the client by hand. Listens on 127.0.0.1 only, until
// SIGINT or SIGTERM.
#include "demo/DemoCommandLine.h"
#include "demo/DemoService.h"

#include <signal.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <vector>

namespace {

void print_banner(const qel::demo::DemoService& service, const std::filesystem::path& ca_file) {
    using qel::demo::DemoService;
    std::cout << "QEL Tools demo service\n"
              << "root: " << service.root() << '\n'
              << "ca-file: " << ca_file.string() << '\n'
              << "account: " << DemoService::demo_account << '\n'
              << "password: " << DemoService::demo_password << '\n'
              << "username: " << DemoService::demo_username << '\n'
              << std::flush;
}

}  // namespace

int main(int argc, char** argv) {
    qel::demo::DemoCommandLine line;
    try {
        line = qel::demo::parse_demo_command_line(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const qel::demo::UsageError& error) {
        std::cerr << "qel-demo-service: " << error.what() << "\n"
                  << "Try 'qel-demo-service --help' for more information.\n";
        return 2;
    }
    if (line.help) {
        std::cout << qel::demo::demo_help_text();
        return 0;
    }
    // Blocked in every thread (the server's threads inherit the mask), taken
    // here with sigwait, so the stop happens on this thread, not in a handler.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    try {
        qel::demo::DemoService service(line.options);
        std::filesystem::path ca_file = service.ca_file();
        if (line.ca_out) {
            std::filesystem::copy_file(ca_file, *line.ca_out, std::filesystem::copy_options::overwrite_existing);
            ca_file = *line.ca_out;
        }
        print_banner(service, ca_file);
        int received = 0;
        sigwait(&stop_signals, &received);
        service.stop();
        std::cout << "stopped (" << strsignal(received) << ")\n";
    } catch (const std::exception& error) {
        std::cerr << "qel-demo-service: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
