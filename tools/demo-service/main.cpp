// qel-demo-service: the local data service as a program, for the demo and for
// trying the client by hand. Listens on 127.0.0.1 only, until SIGINT or SIGTERM.
#include "DemoService.h"

#include <signal.h>

#include <charconv>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>

namespace {

struct Arguments {
    qel::demo::DemoOptions options;
    std::optional<std::filesystem::path> ca_out;
};

const char* usage = "usage: qel-demo-service [--port N] [--ca-out FILE] [--music-bytes N]\n";

template <typename Number>
bool parse_number(const char* text, Number& value) {
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    return error == std::errc() && stop == end;
}

std::optional<Arguments> parse_arguments(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) return std::nullopt;
        const char* value = argv[++i];
        if (flag == "--port" && parse_number(value, arguments.options.port)) continue;
        if (flag == "--music-bytes" && parse_number(value, arguments.options.music_bytes)) continue;
        if (flag == "--ca-out") {
            arguments.ca_out = value;
            continue;
        }
        return std::nullopt;
    }
    return arguments;
}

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
    const auto arguments = parse_arguments(argc, argv);
    if (!arguments) {
        std::cerr << usage;
        return 2;
    }
    // Blocked in every thread (the server's threads inherit the mask), taken
    // here with sigwait, so the stop happens on this thread, not in a handler.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    try {
        qel::demo::DemoService service(arguments->options);
        std::filesystem::path ca_file = service.ca_file();
        if (arguments->ca_out) {
            std::filesystem::copy_file(ca_file, *arguments->ca_out, std::filesystem::copy_options::overwrite_existing);
            ca_file = *arguments->ca_out;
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
