#pragma once
// One run of the real executable through its automation driver: the commands (and a closing "quit")
// go in on standard input, and the answers come back one per command, plus the quit's.
#include "tests/support/ChildProcess.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace qrtest {

// `args` are added to "--automation --data-dir <dir>/data"; the caller quotes what needs quoting.
inline std::vector<nlohmann::json> DriveApp(const TempDir& dir, const std::string& args,
                                            const std::vector<nlohmann::json>& commands) {
    const auto in = dir.path() / "commands.txt";
    {
        std::ofstream f(in);
        for (const auto& c : commands)
            f << c.dump() << "\n";
        f << R"({"cmd":"quit"})"
          << "\n";
    }
    const std::string cmd = std::string("'") + QR_APP_BINARY + "' --automation --data-dir '" +
                            (dir.path() / "data").string() + "' " + args + " < '" + in.string() +
                            "' 2>/dev/null";
    std::vector<nlohmann::json> out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::string line;
    for (int ch; (ch = std::fgetc(p)) != EOF;) {
        if (ch != '\n') {
            line += static_cast<char>(ch);
            continue;
        }
        out.push_back(nlohmann::json::parse(line, nullptr, false));
        line.clear();
    }
    pclose(p);
    return out;
}

// {"cmd": name, ...fields}
inline nlohmann::json Cmd(const char* name, nlohmann::json fields = nlohmann::json::object()) {
    fields["cmd"] = name;
    return fields;
}

} // namespace qrtest
