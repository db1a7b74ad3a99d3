// The durations the program fixes in frames, measured on the virtual PC with the content pack:
// a machine profile under which a frame's work overruns its retrace stretches them, and this
// test names the loop. The README's table is the tool's output for the same measurements.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tools/durations/durations.h"

namespace {

TEST(Durations, FixedLoopsLastTheirFramesAndTheReadmeShowsTheMeasurements) {
    const std::vector<durations::Row> rows = durations::Measure(ORV_DATA_DIR);
    ASSERT_FALSE(rows.empty());
    for (const durations::Row& r : rows) {
        if (r.expected == 0)
            continue;
        EXPECT_GE(r.measured, r.expected) << r.what;
        EXPECT_LE(r.measured, r.expected + r.slack) << r.what << " (" << r.figure << ")";
    }
    std::ifstream in(std::string(ORV_SOURCE_DIR) + "/README.md");
    std::stringstream readme;
    readme << in.rdbuf();
    EXPECT_NE(readme.str().find(durations::Table(rows)), std::string::npos)
        << "README.md's durations table is out of date; run build/orv_durations_table --readme "
           "README.md\n"
        << durations::Table(rows);
}

} // namespace
