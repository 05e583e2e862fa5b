// The worked cases chart authors' tools agree on: each .sm file's placement
// (feet per row, the rows, what each row counts for) and its counts, exactly
// as cases.json gives them.

#include "footplacement/FootPlacement.h"

#include "chart-input/ChartSource.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace qel::footplacement {
namespace {

const std::filesystem::path cases_dir = QEL_FOOT_CASES_DIR;

std::string beat_text(const chart::Rational& beat) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", mpq_class(beat.numerator(), beat.denominator()).get_d());
    std::string trimmed = text;
    while (trimmed.back() == '0') trimmed.pop_back();
    if (trimmed.back() == '.') trimmed.pop_back();
    return trimmed;
}

// "beat:XO+DS" for each row that counts for something, as cases.json writes them.
std::string tech_rows(const PlayerPlacement& placement) {
    static const std::pair<std::uint8_t, const char*> names[] = {
        {row_tech::crossover, "XO"}, {row_tech::footswitch, "FS"}, {row_tech::sideswitch, "SS"}, {row_tech::jack, "JA"},
        {row_tech::bracket, "BR"},   {row_tech::doublestep, "DS"}, {row_tech::holdswitch, "HS"},
    };
    std::string text;
    for (const PlacedRow& row : placement.rows) {
        if (!row.tech) continue;
        std::string tags;
        for (const auto& [bit, name] : names) {
            if (row.tech & bit) tags += (tags.empty() ? "" : "+") + std::string(name);
        }
        text += (text.empty() ? "" : " ") + beat_text(row.beat) + ":" + tags;
    }
    return text;
}

template <class Item, class Text>
std::string joined(const std::vector<Item>& items, Text text) {
    std::string out;
    for (const Item& item : items) out += (out.empty() ? "" : " ") + text(item);
    return out;
}

TEST(WorkedCases, EveryCaseGivesTheFeetRowsAndCountsOfCasesJson) {
    std::ifstream file(cases_dir / "cases.json");
    ASSERT_TRUE(file) << "cannot read " << (cases_dir / "cases.json");
    const nlohmann::json cases = nlohmann::json::parse(file)["cases"];
    ASSERT_EQ(cases.size(), 19U);
    for (const nlohmann::json& expected : cases) {
        const std::string name = expected["file"];
        SCOPED_TRACE(name);
        const tools::ChartSource source = tools::read_chart_source((cases_dir / name).string(), 1, [](auto&&) {});
        ASSERT_TRUE(source.timing);
        const ChartPlacement placement = place_feet({source.notes, source.steps_type, *source.timing});
        ASSERT_EQ(placement.players.size(), 1U);
        const PlayerPlacement& feet = placement.players.front();

        EXPECT_EQ(joined(feet.rows, [](const PlacedRow& r) { return r.feet; }), expected["feet"]);
        EXPECT_EQ(joined(feet.rows, [](const PlacedRow& r) { return beat_text(r.beat); }), expected["rowBeats"]);
        EXPECT_EQ(tech_rows(feet), expected["techRows"]);
        const nlohmann::json& counts = expected["counts"];
        const TechCounts& c = feet.counts;
        EXPECT_EQ(c.crossovers, counts["crossovers"]);
        EXPECT_EQ(c.footswitches, counts["footswitches"]);
        EXPECT_EQ(c.sideswitches, counts["sideswitches"]);
        EXPECT_EQ(c.jacks, counts["jacks"]);
        EXPECT_EQ(c.brackets, counts["brackets"]);
        EXPECT_EQ(c.doublesteps, counts["doublesteps"]);
        EXPECT_EQ(c.holdswitches, counts["holdswitches"]);
        EXPECT_EQ(feet.unmarked_doublestep_beats.size(), expected["errors"]["unmarkedDoublesteps"]);
        EXPECT_EQ(feet.missed_footswitch_beats.size(), expected["errors"]["missedFootswitches"]);
        EXPECT_EQ(feet.ambiguous_beats.size(), expected["errors"]["ambiguous"]);
        EXPECT_EQ(c.candles[0], expected["candles"]["left"]);
        EXPECT_EQ(c.candles[1], expected["candles"]["right"]);
        EXPECT_TRUE(feet.placed_within_model());
    }
}

}  // namespace
}  // namespace qel::footplacement
