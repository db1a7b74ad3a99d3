// orv_durations_table [--data DIR] [--readme README.md]: measures the demo's durations on the
// virtual PC and prints them as a Markdown table, or writes the table into the README between
// its "durations" markers.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/durations/durations.h"

int main(int argc, char** argv) {
    std::string data = ORV_DATA_DIR, readme;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--data") == 0)
            data = argv[i + 1];
        else if (std::strcmp(argv[i], "--readme") == 0)
            readme = argv[i + 1];
    }
    const std::string table = durations::Table(durations::Measure(data));
    if (readme.empty()) {
        std::fputs(table.c_str(), stdout);
        return 0;
    }
    std::ifstream in(readme);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    const std::string begin = "<!-- durations: written by orv_durations_table -->\n",
                      end = "<!-- end of durations -->";
    const size_t from = s.find(begin), to = s.find(end);
    if (!in || from == std::string::npos || to == std::string::npos || to < from) {
        std::fprintf(stderr, "orv_durations_table: no durations markers in %s\n", readme.c_str());
        return 1;
    }
    s.replace(from + begin.size(), to - from - begin.size(), table);
    std::ofstream(readme) << s;
    return 0;
}
