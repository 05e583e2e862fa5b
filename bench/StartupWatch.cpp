// Starts one program on the X display and times its start-up as a user sees
// it: from just before the program is spawned to the X server's MapNotify of
// its first top-level window (read as an event, not polled), and on to the
// first time the window's top centre (where a screen's first lines are) holds
// more than one colour, read back from the server every few milliseconds: the
// first paint with content, "-" when none comes within the settling time (an
// empty window). Then lets the program settle, reads its resident memory at
// idle, ends it with SIGTERM and takes its CPU time (user + system, all
// threads) from wait4. Prints one line:
//   MAP_SECONDS CPU_SECONDS IDLE_RSS_KIB CONTENT_SECONDS
//
//   qel-startup-watch [--settle-ms N] [--timeout-ms N] PROGRAM [ARG...]
//
// Meant for a display of its own (bench/startup-bench starts an Xvfb) with no
// window manager, so that a top-level window's map reaches the root window.
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int settle_ms = 1000;
    int timeout_ms = 30000;
    char** command = nullptr;
};

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "qel-startup-watch: %s\n", message.c_str());
    std::exit(2);
}

Options parse_options(int argc, char** argv) {
    Options options;
    int i = 1;
    for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
        if (std::strcmp(argv[i], "--settle-ms") == 0)
            options.settle_ms = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--timeout-ms") == 0)
            options.timeout_ms = std::atoi(argv[i + 1]);
        else
            fail(std::string("unknown option ") + argv[i]);
    }
    if (i >= argc) fail("usage: qel-startup-watch [--settle-ms N] [--timeout-ms N] PROGRAM [ARG...]");
    options.command = argv + i;
    return options;
}

xcb_atom_t intern(xcb_connection_t* x, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, std::strlen(name), name), nullptr), &std::free);
    if (!reply) fail(std::string("cannot intern ") + name);
    return reply->atom;
}

// The _NET_WM_PID a window carries (Qt sets it before mapping), or 0.
pid_t window_pid(xcb_connection_t* x, xcb_window_t window, xcb_atom_t net_wm_pid) {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, net_wm_pid, XCB_ATOM_CARDINAL, 0, 1), nullptr),
        &std::free);
    if (!reply || xcb_get_property_value_length(reply.get()) != 4) return 0;
    return static_cast<pid_t>(*static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())));
}

// Waits for the MapNotify of a top-level window of `child`; returns that
// window, or 0 when the child exits or the deadline passes first.
xcb_window_t wait_for_map(xcb_connection_t* x, pid_t child, Clock::time_point deadline) {
    const xcb_atom_t net_wm_pid = intern(x, "_NET_WM_PID");
    pollfd fd{xcb_get_file_descriptor(x), POLLIN, 0};
    while (Clock::now() < deadline) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            const bool ours = mapped && !map->override_redirect && window_pid(x, map->window, net_wm_pid) == child;
            const xcb_window_t window = map->window;
            std::free(event);
            if (ours) return window;
        }
        if (xcb_connection_has_error(x)) fail("lost the X connection");
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) return 0;
        poll(&fd, 1, 20);
    }
    return 0;
}

// Whether the window's top centre (400 x 120 pixels) holds more than one
// colour; false while it is unpainted or one plain background.
bool shows_content(xcb_connection_t* x, xcb_window_t window) {
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(x, xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 312, 0, 400, 120, ~0U), nullptr),
        &std::free);
    if (!image || image->depth < 24) return false;
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image.get()));
    const int count = xcb_get_image_data_length(image.get()) / 4;
    for (int i = 1; i < count; ++i)
        if ((pixels[i] & 0xffffff) != (pixels[0] & 0xffffff)) return true;
    return false;
}

// Seconds from `start` to the first paint with content, or a negative value
// when none comes before the deadline.
double wait_for_content(xcb_connection_t* x, xcb_window_t window, Clock::time_point start, Clock::time_point deadline) {
    while (Clock::now() < deadline) {
        if (shows_content(x, window)) return std::chrono::duration<double>(Clock::now() - start).count();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return -1;
}

long resident_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse_options(argc, argv);
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) fail("cannot open the display (is DISPLAY set?)");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    // Top-level maps are reported to whoever listens to the root's substructure;
    // the round trip makes sure the server has the mask before the spawn.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));

    pid_t child = 0;
    const Clock::time_point start = Clock::now();
    if (posix_spawn(&child, options.command[0], nullptr, nullptr, options.command, environ) != 0)
        fail(std::string("cannot start ") + options.command[0]);
    const xcb_window_t window = wait_for_map(x, child, start + std::chrono::milliseconds(options.timeout_ms));
    const double map_seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (window == 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        fail(std::string(options.command[0]) + " mapped no window");
    }

    const Clock::time_point settled = Clock::now() + std::chrono::milliseconds(options.settle_ms);
    const double content_seconds = wait_for_content(x, window, start, settled);
    std::this_thread::sleep_until(settled);
    const long rss = resident_kib(child);
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) fail("lost the child");
    xcb_disconnect(x);
    std::printf("%.4f %.4f %ld ", map_seconds, seconds(usage.ru_utime) + seconds(usage.ru_stime), rss);
    if (content_seconds < 0)
        std::printf("-\n");
    else
        std::printf("%.4f\n", content_seconds);
    return 0;
}
