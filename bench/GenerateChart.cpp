// qel-generate-chart N: prints the generated simfile of about N notes that the
// benchmarks use (GeneratedChart.h), for timing the whole qel-convert program.
#include "GeneratedChart.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    std::size_t notes = 0;
    const char* end = argc == 2 ? argv[1] + std::strlen(argv[1]) : nullptr;
    if (argc != 2 || std::from_chars(argv[1], end, notes).ptr != end) {
        std::cerr << "usage: qel-generate-chart NOTES\n";
        return 2;
    }
    std::cout << qel::bench::generated_simfile(notes);
    return std::cout.flush() ? 0 : 1;
}
