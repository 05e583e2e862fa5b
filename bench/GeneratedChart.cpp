#include "GeneratedChart.h"

namespace qel::bench {

namespace {

// Two measures that repeat: 16 rows of a stream with a hold and a mine, then
// 12 rows of triplets with a jump. 33 notes per pair of measures (a hold
// counts once).
constexpr const char* measure_16 =
    "1000\n0100\n2000\n0010\n0001\n3100\n0010\nM001\n"
    "1000\n0100\n0020\n1000\n0001\n0130\n1000\n0001\n";
constexpr const char* measure_12 =
    "1001\n0100\n0010\n1100\n0001\n0010\n"
    "1000\n0110\n0001\nM000\n0100\n1001\n";
constexpr std::size_t notes_per_pair = 33;

}  // namespace

std::string generated_simfile(std::size_t notes) {
    std::string text =
        "#TITLE:Generated;\n#ARTIST:Benchmark;\n#BPMS:0.000=150.000;\n#OFFSET:-0.010;\n"
        "#NOTES:\n     dance-single:\n     bench:\n     Challenge:\n     12:\n     0,0,0,0,0:\n";
    const std::size_t pairs = (notes + notes_per_pair - 1) / notes_per_pair;
    for (std::size_t i = 0; i < pairs; ++i) {
        if (i > 0) text += ",\n";
        text += measure_16;
        text += ",\n";
        text += measure_12;
    }
    text += ";\n";
    return text;
}

}  // namespace qel::bench
