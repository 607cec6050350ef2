// levelcheck: plays every level position with every vehicle the way a player would (the level scene
// loaded as the game loads it, the position's hint traced through the real drawing code, the real
// physics) and reports whether the finish is reached, the stars earned, the ink used and the time.
//
//   levelcheck [--vehicles all|N[,N...]] [--positions A-B] [--jobs N] [--content DIR] [--limit S]
//
// The last line is the summary; the exit status is 0 only when every pair checked was solved with
// three stars.
#include "app/App.h"
#include "app/LevelDemo.h"
#include "runtime/core/Log.h"

#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Pair {
    int position = 0;
    int vehicle = 0;
};

struct Result {
    Pair pair;
    bool ran = false;
    bool finished = false;
    int stars = 0;
    float ink = 0;
    float seconds = 0;
    std::string level;
};

struct Settings {
    std::string content = QR_CONTENT_DIR;
    std::optional<std::vector<int>> vehicles; // all when empty
    std::optional<std::pair<int, int>> positions;
    int jobs = 0;
    float limit = 40;
};

std::optional<int> ToInt(const std::string& s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || p != s.data() + s.size()) return std::nullopt;
    return v;
}

bool Parse(int argc, char** argv, Settings& s, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        if (a == "--content") {
            auto v = value();
            if (!v) return error = "--content needs a folder", false;
            s.content = *v;
        } else if (a == "--vehicles") {
            auto v = value();
            if (!v) return error = "--vehicles needs all or a list of ids", false;
            if (*v == "all") continue;
            std::vector<int> ids;
            std::stringstream in(*v);
            for (std::string part; std::getline(in, part, ',');) {
                auto id = ToInt(part);
                if (!id || *id < 0) return error = "--vehicles: '" + part + "' is not a vehicle id", false;
                ids.push_back(*id);
            }
            s.vehicles = ids;
        } else if (a == "--positions") {
            auto v = value();
            auto dash = v ? v->find('-') : std::string::npos;
            auto from = dash != std::string::npos ? ToInt(v->substr(0, dash)) : std::nullopt;
            auto to = dash != std::string::npos ? ToInt(v->substr(dash + 1)) : std::nullopt;
            if (!from || !to || *from < 0 || *to < *from)
                return error = "--positions needs A-B (0-based, A <= B)", false;
            s.positions = {{*from, *to}};
        } else if (a == "--jobs") {
            auto v = value();
            auto n = v ? ToInt(*v) : std::nullopt;
            if (!n || *n < 1 || *n > 64) return error = "--jobs needs a number from 1 to 64", false;
            s.jobs = *n;
        } else if (a == "--limit") {
            auto v = value();
            char* end = nullptr;
            float f = v ? std::strtof(v->c_str(), &end) : 0;
            if (!v || end == v->c_str() || *end || f <= 0 || f > 600)
                return error = "--limit needs seconds (0-600]", false;
            s.limit = f;
        } else if (a == "--help") {
            return error = "", false;
        } else {
            return error = "unknown argument '" + a + "'", false;
        }
    }
    return true;
}

// What the level scene holds: as many positions as its level list, as many vehicles as its list.
bool SceneLists(const std::string& content, int& levels, int& vehicles, std::string& error) {
    std::ifstream in(std::filesystem::path(content) / "scenes" / "level.json");
    auto scene = nlohmann::json::parse(in, nullptr, false);
    if (scene.is_discarded()) return error = "scenes/level.json cannot be read", false;
    for (auto& o : scene["objects"])
        for (auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "Level_manager") {
                levels = static_cast<int>(c.value("levels", nlohmann::json::array()).size());
                vehicles = static_cast<int>(c.value("characters", nlohmann::json::array()).size());
                return true;
            }
    return error = "scenes/level.json has no Level_manager", false;
}

Result Play(const Settings& s, Pair pair) {
    Result r;
    r.pair = pair;
    auto dir = std::filesystem::temp_directory_path() /
               ("qr-levelcheck-" + std::to_string(::getpid()) + "-" + std::to_string(pair.position) + "-" +
                std::to_string(pair.vehicle));
    std::filesystem::create_directories(dir);
    {
        app::Options options;
        options.headless = true;
        options.dataDir = dir.string();
        options.contentDir = s.content;
        options.seed =
            1000u + static_cast<uint64_t>(pair.position) * 31u + static_cast<uint64_t>(pair.vehicle);
        app::App app(options);
        if (app.Init()) {
            app.InitAudio(false);
            if (auto run = app::PlayLevelWithHint(app, pair.position, pair.vehicle, s.limit)) {
                r.ran = true;
                r.finished = run->finished;
                r.stars = run->stars;
                r.ink = run->ink;
                r.seconds = run->seconds;
                r.level = run->level;
            }
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return r;
}

std::string Encode(const Result& r) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%d %d %d %d %d %.3f %.3f %s", r.pair.position, r.pair.vehicle, r.ran,
                  r.finished, r.stars, static_cast<double>(r.ink), static_cast<double>(r.seconds),
                  r.level.empty() ? "-" : r.level.c_str());
    return buf;
}

std::optional<Result> Decode(const std::string& line) {
    std::istringstream in(line);
    Result r;
    int ran = 0, finished = 0;
    if (!(in >> r.pair.position >> r.pair.vehicle >> ran >> finished >> r.stars >> r.ink >> r.seconds >>
          r.level))
        return std::nullopt;
    r.ran = ran != 0;
    r.finished = finished != 0;
    return r;
}

// Pairs are dealt round-robin to worker processes (the runtime keeps one engine per process).
std::vector<Result> RunAll(const Settings& s, const std::vector<Pair>& pairs) {
    int jobs = s.jobs > 0 ? s.jobs : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
    jobs = std::min<int>(jobs, static_cast<int>(pairs.size()));
    std::vector<std::pair<pid_t, int>> workers;
    for (int k = 0; k < jobs; ++k) {
        int fds[2];
        if (pipe(fds) != 0) break;
        std::fflush(stdout);
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            for (std::size_t i = static_cast<std::size_t>(k); i < pairs.size();
                 i += static_cast<std::size_t>(jobs)) {
                std::string line = Encode(Play(s, pairs[i])) + "\n";
                if (write(fds[1], line.data(), line.size()) < 0) break;
            }
            close(fds[1]);
            std::_Exit(0);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            break;
        }
        workers.push_back({pid, fds[0]});
    }
    std::vector<Result> results;
    for (auto& [pid, fd] : workers) {
        std::string data;
        char buf[4096];
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
            data.append(buf, static_cast<std::size_t>(n));
        close(fd);
        waitpid(pid, nullptr, 0);
        std::istringstream lines(data);
        for (std::string line; std::getline(lines, line);)
            if (auto r = Decode(line)) results.push_back(*r);
    }
    // A worker that died leaves its pairs unplayed: they count as failures.
    std::map<std::pair<int, int>, Result> byPair;
    for (auto& r : results)
        byPair[{r.pair.vehicle, r.pair.position}] = r;
    std::vector<Result> out;
    for (auto& p : pairs) {
        auto it = byPair.find({p.vehicle, p.position});
        if (it != byPair.end()) {
            out.push_back(it->second);
        } else {
            Result missing;
            missing.pair = p;
            out.push_back(missing);
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    Settings s;
    std::string error;
    if (!Parse(argc, argv, s, error)) {
        if (!error.empty()) std::fprintf(stderr, "levelcheck: %s\n", error.c_str());
        std::fprintf(
            error.empty() ? stdout : stderr,
            "usage: levelcheck [--vehicles all|N[,N...]] [--positions A-B] [--jobs N] [--content DIR] "
            "[--limit SECONDS]\n");
        return error.empty() ? 0 : 2;
    }
    rt::Log::SetEcho(false);
    int levelCount = 0, vehicleCount = 0;
    if (!SceneLists(s.content, levelCount, vehicleCount, error)) {
        std::fprintf(stderr, "levelcheck: %s\n", error.c_str());
        return 2;
    }
    std::vector<int> vehicles;
    if (s.vehicles)
        vehicles = *s.vehicles;
    else
        for (int v = 0; v < vehicleCount; ++v)
            vehicles.push_back(v);
    int from = 0, to = levelCount - 1;
    if (s.positions) {
        from = s.positions->first;
        to = std::min(s.positions->second, levelCount - 1);
    }
    std::vector<Pair> pairs;
    for (int v : vehicles) {
        if (v >= vehicleCount) {
            std::fprintf(stderr, "levelcheck: vehicle %d is not in the level scene (it has %d)\n", v,
                         vehicleCount);
            return 2;
        }
        for (int p = from; p <= to; ++p)
            pairs.push_back({p, v});
    }

    auto results = RunAll(s, pairs);
    int solvedByZero = 0, solvedPairs = 0;
    bool checkedZero = false;
    for (const auto& r : results) {
        const bool threeStars = r.finished && r.stars == 3;
        if (r.finished) ++solvedPairs;
        if (r.pair.vehicle == 0) {
            checkedZero = true;
            if (threeStars) ++solvedByZero;
        }
        std::printf("%s position %3d vehicle %2d %-26s finished=%s stars=%d ink=%6.2f time=%6.2f s\n",
                    threeStars ? "ok  " : "FAIL", r.pair.position, r.pair.vehicle, r.level.c_str(),
                    r.finished ? "yes" : (r.ran ? "no " : "n/a"), r.stars, static_cast<double>(r.ink),
                    static_cast<double>(r.seconds));
    }
    const int positions = to - from + 1;
    std::printf("levels: %d/%d solved with 3 stars by vehicle 0; vehicle-level pairs solved: %d/%zu\n",
                checkedZero ? solvedByZero : 0, checkedZero ? positions : 0, solvedPairs, results.size());
    bool allThree = std::all_of(results.begin(), results.end(),
                                [](const Result& r) { return r.finished && r.stars == 3; });
    return allThree ? 0 : 1;
}
