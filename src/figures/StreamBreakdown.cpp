#include "figures/StreamBreakdown.h"

namespace qel::figures {

std::string stream_breakdown(const std::vector<int>& notes_per_measure) {
    std::string text;
    int run = 0;  // stream measures in the current run
    int gap = 0;  // measures since the last run ended
    const auto end_run = [&] {
        if (run == 0) return;
        if (!text.empty()) text += " (" + std::to_string(gap) + ") ";
        text += std::to_string(run);
        run = 0;
        gap = 0;
    };
    for (const int notes : notes_per_measure) {
        if (notes >= stream_measure_notes) {
            ++run;
        } else {
            end_run();
            ++gap;
        }
    }
    end_run();
    return text;
}

}  // namespace qel::figures
