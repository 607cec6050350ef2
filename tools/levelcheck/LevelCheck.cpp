// levelcheck: plays every level position with every vehicle the way a player would (the level scene
// loaded as the game loads it, the position's hint traced through the real drawing code, the real
// physics) and reports whether the finish is reached, the stars earned, the ink used and the time.
//
//   levelcheck [--vehicles all|N[,N...]] [--positions A-B] [--jobs N] [--content DIR] [--limit S]
//              [--robust] [--seeds] [--sample N --sample-seed TEXT] [--strict]
//
// With vehicle 0 in the list it also measures how the levels play for a person:
// - naive: one straight stroke between the edges of the platforms under the start and the finish;
//   a level it finishes asks nothing of the player.
// - mechanisms: whether the hint run of vehicle 0 meets each level's mechanisms (the vehicle or a
//   drawn line touches one) on a level the naive stroke does not finish.
// - robust (--robust): ten human-like traces of the hint per level (every point wobbled by up to
//   0.12 units, each stroke shifted by up to 0.3 sideways and 0.1 up or down), from fixed seeds.
// - seeds (--seeds): the hint run under ten random seeds (bombs push at random).
// - vehicles: with other vehicles in the list, whether each finishes every level vehicle 0 finishes
//   with as many stars (no vehicle is strictly worse than the one every player starts with).
// --sample N plays the robust and seed passes on N levels drawn from --sample-seed (CI passes the
// commit hash, so each commit checks other levels and a run can be repeated).
//
// The last line is the summary of the hint runs, after one line per measure. The exit status is 0
// only when every pair checked was solved with three stars and every level of a requested seed pass
// finished under every seed; with --strict the naive, robust, mechanism and vehicle targets count too.
#include "app/App.h"
#include "app/LevelDemo.h"
#include "game/base/PrefKeys.h"
#include "game/core/drawing/LengthOfLine.h"
#include "game/core/level/Level_manager.h"
#include "game/modes/LevelTableController.h"
#include "runtime/core/Cores.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/physics/Collider2D.h"
#include "runtime/physics/Physics2D.h"
#include "runtime/physics/Rigidbody2D.h"

#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kTraces = 10;         // human-like traces and seeds per level
constexpr int kFinishTraces = 9;    // of kTraces a level must finish
constexpr int kThreeStarTraces = 8; // of kTraces a level must finish with three stars

enum class Trace { Hint = 0, Naive = 1, Robust = 2, Seed = 3 };

struct Pair {
    int position = 0;
    int vehicle = 0;
};

struct Job {
    Pair pair;
    Trace trace = Trace::Hint;
    int index = 0; // which robust trace or seed
};

struct Result {
    Job job;
    bool ran = false;
    bool finished = false;
    int stars = 0;
    float ink = 0;
    float seconds = 0;
    int mechanisms = 0; // mechanism objects with a collider in the level
    bool met = false;   // the vehicle or a drawn line touched one
    std::string level;
};

struct Settings {
    std::string content = QR_CONTENT_DIR;
    std::optional<std::vector<int>> vehicles; // all when empty
    std::optional<std::pair<int, int>> positions;
    int jobs = 0;
    float limit = 40;
    bool robust = false;
    bool seeds = false;
    bool strict = false; // the naive, robust and mechanism targets count toward the exit status too
    int sample = 0;      // 0: every level
    std::string sampleSeed;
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
        } else if (a == "--robust") {
            s.robust = true;
        } else if (a == "--seeds") {
            s.seeds = true;
        } else if (a == "--strict") {
            s.strict = true;
        } else if (a == "--sample") {
            auto v = value();
            auto n = v ? ToInt(*v) : std::nullopt;
            if (!n || *n < 1) return error = "--sample needs a number of levels", false;
            s.sample = *n;
        } else if (a == "--sample-seed") {
            auto v = value();
            if (!v || v->empty()) return error = "--sample-seed needs a text (a commit hash)", false;
            s.sampleSeed = *v;
        } else if (a == "--help") {
            return error = "", false;
        } else {
            return error = "unknown argument '" + a + "'", false;
        }
    }
    if (s.sample > 0 && s.sampleSeed.empty()) return error = "--sample needs --sample-seed", false;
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

// A small generator of our own, so that a trace drawn from a seed is the same on every platform.
class SplitMix {
public:
    explicit SplitMix(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [-a, a].
    float Within(float a) {
        const double u = static_cast<double>(Next() >> 11) / static_cast<double>(1ull << 53);
        return static_cast<float>((2 * u - 1) * a);
    }

private:
    uint64_t state_;
};

uint64_t Fnv1a(const std::string& text) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    return h;
}

using Strokes = std::vector<std::vector<rt::Vec2>>;

// A person tracing the hint: the whole stroke a little off, and every point a little off again.
Strokes HumanTrace(const Strokes& hint, int position, int trace) {
    SplitMix rng(static_cast<uint64_t>((position + 1) * kTraces + trace));
    Strokes out;
    for (const auto& stroke : hint) {
        const rt::Vec2 shift{rng.Within(0.3f), rng.Within(0.1f)};
        std::vector<rt::Vec2> points;
        for (rt::Vec2 p : stroke)
            points.push_back(p + shift + rt::Vec2{rng.Within(0.12f), rng.Within(0.12f)});
        out.push_back(std::move(points));
    }
    return out;
}

// A drag from a to b at about the spacing of the hints' points.
std::vector<rt::Vec2> Drag(rt::Vec2 a, rt::Vec2 b) {
    const int n = std::max(1, static_cast<int>(std::ceil(rt::Vec2::Distance(a, b) / 0.4f)));
    std::vector<rt::Vec2> points;
    for (int i = 0; i <= n; ++i)
        points.push_back(a + (b - a) * (static_cast<float>(i) / static_cast<float>(n)));
    return points;
}

struct Rect {
    float x0, x1, y0, y1;
};

// The static ground boxes of the level, in world units.
std::vector<Rect> Ground(rt::Object& level) {
    std::vector<Rect> rects;
    rt::Object* geometry = level.FindChild("Geometry");
    if (!geometry) return rects;
    geometry->VisitSubtree([&](rt::Object& o) {
        for (auto* box : o.GetComponents<rt::BoxCollider2D>()) {
            if (box->isTrigger() || box->attachedRigidbody()) continue;
            const rt::Vec3 c = o.transform().position();
            const rt::Vec2 half = box->size() * 0.5f;
            const rt::Vec2 mid = rt::Vec2{c.x, c.y} + box->offset();
            rects.push_back({mid.x - half.x, mid.x + half.x, mid.y - half.y, mid.y + half.y});
        }
        return true;
    });
    return rects;
}

// The box whose top carries a marker standing at p.
const Rect* Under(const std::vector<Rect>& rects, rt::Vec2 p) {
    const Rect* best = nullptr;
    for (const auto& r : rects)
        if (r.x0 <= p.x && p.x <= r.x1 && r.y1 <= p.y + 0.3f && (!best || r.y1 > best->y1)) best = &r;
    return best;
}

// The stroke a player draws without thinking: straight from the edge of the start's platform to the
// edge of the finish's, starting just under the first and ending just over the second, as the hints
// do. Where both stand on one platform it ramps onto the first obstacle between them. Without a
// platform under either marker it joins the hint's two ends.
Strokes NaiveStroke(rt::Object& level, const Strokes& hint) {
    rt::Object* start = level.FindChild("StartPositon");
    rt::Object* finish = level.FindChild("Finish");
    const auto rects = Ground(level);
    auto fallback = [&]() -> Strokes {
        if (hint.empty() || hint.front().empty() || hint.back().empty()) return {};
        return {Drag(hint.front().front(), hint.back().back())};
    };
    if (!start || !finish) return fallback();
    const rt::Vec3 s3 = start->transform().position(), f3 = finish->transform().position();
    const rt::Vec2 s{s3.x, s3.y}, f{f3.x, f3.y};
    const Rect* a = Under(rects, s);
    const Rect* b = Under(rects, f);
    if (!a || !b) return fallback();
    const float dir = f.x >= s.x ? 1.f : -1.f;
    constexpr float kInto = 0.5f; // how far a stroke reaches onto each platform
    if (a != b) {
        const rt::Vec2 from{dir > 0 ? a->x1 : a->x0, a->y1};
        const rt::Vec2 to{dir > 0 ? b->x0 : b->x1, b->y1};
        return {Drag(from + rt::Vec2{-dir * kInto, -0.06f}, to + rt::Vec2{dir * kInto, 0.08f})};
    }
    const Rect* obstacle = nullptr;
    for (const auto& r : rects) {
        const float near = dir > 0 ? r.x0 : -r.x1;
        const bool between = near > dir * s.x && near < dir * f.x;
        if (&r == a || !between || r.y0 > a->y1 + 0.5f || r.y1 < a->y1 + 0.2f) continue;
        if (!obstacle || near < (dir > 0 ? obstacle->x0 : -obstacle->x1)) obstacle = &r;
    }
    if (!obstacle) return {Drag(s + rt::Vec2{dir * 1.0f, -0.06f}, s + rt::Vec2{dir * 2.0f, -0.06f})};
    const float foot = dir > 0 ? obstacle->x0 : obstacle->x1;
    const float h = obstacle->y1 - a->y1;
    const float run = std::max(2.0f, h / 0.3f); // the gentle slope of the hints' climbs
    return {Drag({foot - dir * run, a->y1 - 0.06f}, {foot + dir * kInto, obstacle->y1 + 0.08f})};
}

bool VehicleOrLine(const rt::Object& o) {
    for (const rt::Transform* t = &o.transform(); t; t = t->parent()) {
        const std::string& tag = t->object().tag;
        if (tag == "Player" || tag == "MainPlayer" || tag == "line") return true;
    }
    return false;
}

// Listens on a mechanism's collider for the vehicle or a drawn line.
class MechanismProbe : public rt::Component {
public:
    explicit MechanismProbe(bool* met) : met_(met) {}
    void OnTriggerEnter2D(rt::Collider2D& other) override {
        if (VehicleOrLine(other.object())) *met_ = true;
    }
    void OnCollisionEnter2D(const rt::Collision2D& c) override {
        if (c.object && VehicleOrLine(*c.object)) *met_ = true;
    }

private:
    bool* met_;
};

// The level's mechanisms: everything under its "Mechanisms" child and its conveyors.
std::vector<rt::Object*> MechanismColliders(rt::Object& level) {
    std::vector<rt::Object*> out;
    auto collect = [&](rt::Object& root) {
        root.VisitSubtree([&](rt::Object& o) {
            if (o.GetComponent<rt::Collider2D>()) out.push_back(&o);
            return true;
        });
    };
    for (int i = 0; i < level.childCount(); ++i) {
        rt::Object* child = level.GetChild(i);
        if (child && (child->name == "Mechanisms" || child->name.rfind("Conveyor", 0) == 0)) collect(*child);
    }
    return out;
}

// Static mechanisms (saws, spikes) raise no contact with a line, which is static too: look along
// every drawn line for them.
bool LineTouches(rt::Engine& engine, const std::set<uint64_t>& mechanisms) {
    bool touched = false;
    engine.ForEachObject([&](rt::Object& o) {
        if (touched || o.tag != "line") return;
        for (auto* edge : o.GetComponentsInChildren<rt::EdgeCollider2D>()) {
            const auto& pts = edge->points();
            const rt::Transform& t = edge->transform();
            for (std::size_t i = 0; i + 1 < pts.size() && !touched; ++i) {
                const rt::Vec3 a = t.TransformPoint({pts[i].x, pts[i].y, 0});
                const rt::Vec3 b = t.TransformPoint({pts[i + 1].x, pts[i + 1].y, 0});
                const int n = std::max(1, static_cast<int>(rt::Vec3::Distance(a, b) / 0.1f));
                for (int k = 0; k <= n && !touched; ++k) {
                    const rt::Vec3 p = a + (b - a) * (static_cast<float>(k) / static_cast<float>(n));
                    for (auto* c : rt::Physics2D::OverlapCircleAll({p.x, p.y}, 0.12f))
                        if (mechanisms.count(c->object().InstanceId())) touched = true;
                }
            }
        }
    });
    return touched;
}

// One play of a level: the scene loaded as the game loads it, the strokes of the job traced
// through the real drawing code, then the run until the finish or the time limit.
void PlayJob(app::App& app, const Job& job, float limitSeconds, Result& r) {
    auto& prefs = app.prefs();
    prefs.SetInt(game::keys::kCurLevel, job.pair.position);
    prefs.SetInt(game::keys::kLastVehicle, job.pair.vehicle);
    game::LevelTableController::loadVehicleId = job.pair.vehicle;
    if (!app.engine().LoadScene("level")) return;
    app.engine().ApplyPendingSceneLoad();
    app.Frame(); // start: the level and the vehicle are built
    auto* manager = game::Level_manager::instance.get();
    if (!manager || job.pair.position >= static_cast<int>(manager->hintLevels.size())) return;
    rt::Object* level = manager->curlevel.get();
    if (!level) return;
    if (job.pair.position < static_cast<int>(manager->levels.size()))
        r.level = manager->levels[static_cast<std::size_t>(job.pair.position)].asset.path;

    std::set<uint64_t> mechanisms;
    for (rt::Object* o : MechanismColliders(*level)) {
        o->AddComponent<MechanismProbe>(&r.met);
        mechanisms.insert(o->InstanceId());
    }
    r.mechanisms = static_cast<int>(mechanisms.size());
    app.Frame(); // the vehicle settles on its start

    const Strokes hint = app::HintStrokes(manager->hintLevels[static_cast<std::size_t>(job.pair.position)]);
    Strokes strokes = hint;
    if (job.trace == Trace::Robust) strokes = HumanTrace(hint, job.pair.position, job.index);
    if (job.trace == Trace::Naive) strokes = NaiveStroke(*level, hint);

    const double startTime = app.engine().time().time;
    for (const auto& stroke : strokes)
        app::TraceStroke(stroke, [&] { app.Frame(); });
    r.ink = game::LengthOfLine::length;
    for (int frame = 0; !manager->finish && app.engine().time().time - startTime < limitSeconds; ++frame) {
        app.Frame();
        if (!r.met && !mechanisms.empty() && frame % 6 == 0) r.met = LineTouches(app.engine(), mechanisms);
    }
    r.ran = true;
    r.finished = manager->finish;
    r.stars = manager->finish ? manager->starsCount : 0;
    r.seconds = static_cast<float>(app.engine().time().time - startTime);
}

Result Play(const Settings& s, const Job& job) {
    Result r;
    r.job = job;
    auto dir = std::filesystem::temp_directory_path() /
               ("qr-levelcheck-" + std::to_string(::getpid()) + "-" + std::to_string(job.pair.position) +
                "-" + std::to_string(job.pair.vehicle) + "-" + std::to_string(static_cast<int>(job.trace)) +
                "-" + std::to_string(job.index));
    std::filesystem::create_directories(dir);
    {
        app::Options options;
        options.headless = true;
        options.dataDir = dir.string();
        options.contentDir = s.content;
        // The hint run's seed is the first of the seed pass's ten.
        options.seed = 1000u + static_cast<uint64_t>(job.pair.position) * 31u +
                       static_cast<uint64_t>(job.pair.vehicle) +
                       (job.trace == Trace::Seed ? static_cast<uint64_t>(job.index) * 7919u : 0u);
        app::App app(options);
        if (app.Init()) {
            app.InitAudio(false);
            PlayJob(app, job, s.limit, r);
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return r;
}

std::string Encode(const Result& r) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%d %d %d %d %d %d %d %.3f %.3f %d %d %s", r.job.pair.position,
                  r.job.pair.vehicle, static_cast<int>(r.job.trace), r.job.index, r.ran, r.finished, r.stars,
                  static_cast<double>(r.ink), static_cast<double>(r.seconds), r.mechanisms, r.met,
                  r.level.empty() ? "-" : r.level.c_str());
    return buf;
}

std::optional<Result> Decode(const std::string& line) {
    std::istringstream in(line);
    Result r;
    int trace = 0, ran = 0, finished = 0, met = 0;
    if (!(in >> r.job.pair.position >> r.job.pair.vehicle >> trace >> r.job.index >> ran >> finished >>
          r.stars >> r.ink >> r.seconds >> r.mechanisms >> met >> r.level))
        return std::nullopt;
    r.job.trace = static_cast<Trace>(trace);
    r.ran = ran != 0;
    r.finished = finished != 0;
    r.met = met != 0;
    return r;
}

using Key = std::tuple<int, int, int, int>;
Key KeyOf(const Job& j) {
    return {static_cast<int>(j.trace), j.pair.vehicle, j.pair.position, j.index};
}

// Jobs are dealt round-robin to worker processes (the runtime keeps one engine per process).
std::vector<Result> RunAll(const Settings& s, const std::vector<Job>& jobsToRun) {
    // By default one worker per processor the process may run on (taskset, cpusets), at most 8.
    int jobs = s.jobs > 0 ? s.jobs : std::clamp(rt::UsableCores(), 1, 8);
    jobs = std::min<int>(jobs, static_cast<int>(jobsToRun.size()));
    std::printf("workers: %d\n", jobs);
    std::vector<std::pair<pid_t, int>> workers;
    for (int k = 0; k < jobs; ++k) {
        int fds[2];
        if (pipe(fds) != 0) break;
        std::fflush(stdout);
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            for (std::size_t i = static_cast<std::size_t>(k); i < jobsToRun.size();
                 i += static_cast<std::size_t>(jobs)) {
                std::string line = Encode(Play(s, jobsToRun[i])) + "\n";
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
    // A worker that died leaves its jobs unplayed: they count as failures.
    std::map<Key, Result> byJob;
    for (auto& r : results)
        byJob[KeyOf(r.job)] = r;
    std::vector<Result> out;
    for (auto& j : jobsToRun) {
        auto it = byJob.find(KeyOf(j));
        if (it != byJob.end()) {
            out.push_back(it->second);
        } else {
            Result missing;
            missing.job = j;
            out.push_back(missing);
        }
    }
    return out;
}

// The levels the robust and seed passes play: all of [from, to], or a sample drawn from the seed text.
std::vector<int> Sampled(const Settings& s, int from, int to) {
    std::vector<int> all;
    for (int p = from; p <= to; ++p)
        all.push_back(p);
    if (s.sample <= 0 || s.sample >= static_cast<int>(all.size())) return all;
    SplitMix rng(Fnv1a(s.sampleSeed));
    for (std::size_t i = all.size() - 1; i > 0; --i)
        std::swap(all[i], all[rng.Next() % (i + 1)]);
    all.resize(static_cast<std::size_t>(s.sample));
    std::sort(all.begin(), all.end());
    return all;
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
            "[--limit SECONDS] [--robust] [--seeds] [--sample N --sample-seed TEXT] [--strict]\n");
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
    std::vector<Job> jobs;
    bool withZero = false;
    for (int v : vehicles) {
        if (v >= vehicleCount) {
            std::fprintf(stderr, "levelcheck: vehicle %d is not in the level scene (it has %d)\n", v,
                         vehicleCount);
            return 2;
        }
        withZero = withZero || v == 0;
        for (int p = from; p <= to; ++p)
            jobs.push_back({{p, v}, Trace::Hint, 0});
    }
    const std::vector<int> sample = Sampled(s, from, to);
    if (withZero) {
        for (int p = from; p <= to; ++p)
            jobs.push_back({{p, 0}, Trace::Naive, 0});
        for (int p : sample)
            for (int k = 0; k < kTraces; ++k) {
                if (s.robust) jobs.push_back({{p, 0}, Trace::Robust, k});
                if (s.seeds && k > 0) jobs.push_back({{p, 0}, Trace::Seed, k});
            }
    }

    const auto results = RunAll(s, jobs);
    std::map<int, Result> hintZero, naive;
    std::map<std::pair<int, int>, Result> hintByPair; // (vehicle, position)
    std::map<int, int> robustFinished, robustThree, seedsFinished;
    int solvedByZero = 0, solvedPairs = 0, pairs = 0;
    for (const auto& r : results) {
        const int p = r.job.pair.position;
        switch (r.job.trace) {
        case Trace::Hint: {
            ++pairs;
            const bool threeStars = r.finished && r.stars == 3;
            if (r.finished) ++solvedPairs;
            hintByPair[{r.job.pair.vehicle, p}] = r;
            if (r.job.pair.vehicle == 0) {
                hintZero[p] = r;
                if (threeStars) ++solvedByZero;
                if (r.finished) ++seedsFinished[p]; // the hint run is the first seed
            }
            std::printf("%s position %3d vehicle %2d %-26s finished=%s stars=%d ink=%6.2f time=%6.2f s\n",
                        threeStars ? "ok  " : "FAIL", p, r.job.pair.vehicle, r.level.c_str(),
                        r.finished ? "yes" : (r.ran ? "no " : "n/a"), r.stars, static_cast<double>(r.ink),
                        static_cast<double>(r.seconds));
            break;
        }
        case Trace::Naive:
            naive[p] = r;
            break;
        case Trace::Robust:
            if (r.finished) ++robustFinished[p];
            if (r.finished && r.stars == 3) ++robustThree[p];
            break;
        case Trace::Seed:
            if (r.finished) ++seedsFinished[p];
            break;
        }
    }

    int naiveAfter20 = 0, after20 = 0, mechLevels = 0, mechMet = 0;
    int robustOk = 0, robustThreeOk = 0, seedsOk = 0;
    if (withZero) {
        std::map<int, std::pair<int, int>> bands; // first level of the band -> (solved, levels)
        for (int p = from; p <= to; ++p) {
            const Result& n = naive[p];
            const Result& h = hintZero[p];
            auto& band = bands[p / 20 * 20 + 1];
            ++band.second;
            if (n.finished) ++band.first;
            if (p >= 20) {
                ++after20;
                if (n.finished) ++naiveAfter20;
            }
            std::printf("naive position %3d finished=%s ink=%6.2f\n", p,
                        n.finished ? "yes" : (n.ran ? "no " : "n/a"), static_cast<double>(n.ink));
            if (h.mechanisms > 0) {
                ++mechLevels;
                const bool counts = h.met && h.finished && !n.finished;
                if (counts) ++mechMet;
                std::printf("mech  position %3d met=%s naive=%s -> %s\n", p, h.met ? "yes" : "no ",
                            n.finished ? "finishes" : "fails   ", counts ? "ok" : "FAIL");
            }
        }
        std::printf("naive by band:");
        for (auto& [first, band] : bands)
            std::printf(" %d-%d %d/%d", first, first + band.second - 1, band.first, band.second);
        std::printf("\n");
        for (int p : sample) {
            if (s.robust) {
                const bool ok = robustFinished[p] >= kFinishTraces;
                const bool three = robustThree[p] >= kThreeStarTraces;
                robustOk += ok;
                robustThreeOk += three;
                std::printf("robust position %3d finished=%d/%d three-stars=%d/%d %s\n", p, robustFinished[p],
                            kTraces, robustThree[p], kTraces, ok && three ? "ok" : "FAIL");
            }
            if (s.seeds) {
                const bool ok = seedsFinished[p] == kTraces;
                seedsOk += ok;
                std::printf("seeds position %3d finished=%d/%d %s\n", p, seedsFinished[p], kTraces,
                            ok ? "ok" : "FAIL");
            }
        }
    }
    const int sampled = static_cast<int>(sample.size());
    if (withZero) {
        std::printf("naive: %d/%d levels after 20 solved by one straight line\n", naiveAfter20, after20);
        if (s.robust)
            std::printf(
                "robust: %d/%d levels finished by vehicle 0 in at least 9 of 10 human-like traces, %d/%d "
                "with 3 stars in at least 8 of 10\n",
                robustOk, sampled, robustThreeOk, sampled);
        else
            std::printf("robust: not measured (--robust)\n");
        std::printf("mechanisms: %d/%d mechanism levels whose hint run meets the mechanism\n", mechMet,
                    mechLevels);
        if (s.seeds)
            std::printf("seeds: %d/%d levels finished under 10 seeds\n", seedsOk, sampled);
        else
            std::printf("seeds: not measured (--seeds)\n");
    }
    // No vehicle may be strictly worse than the first one every player has: each finishes every level
    // the sled finishes, and with as many stars. Vehicles other than 0 meet the levels in their own
    // order, so the runs are compared by level, not by position.
    int others = 0, othersFinish = 0, othersStars = 0;
    if (withZero) {
        std::map<std::string, Result> zeroByLevel;
        for (const auto& [p, r] : hintZero)
            if (!r.level.empty()) zeroByLevel[r.level] = r;
        int shortPairs = 0, compared = 0;
        for (int v : vehicles) {
            if (v == 0) continue;
            ++others;
            bool finishes = true, stars = true;
            for (int p = from; p <= to; ++p) {
                const Result& other = hintByPair[{v, p}];
                auto zero = zeroByLevel.find(other.level);
                if (zero == zeroByLevel.end() || !zero->second.finished) continue;
                ++compared;
                const bool lostFinish = !other.finished;
                const bool lostStars = other.finished && other.stars < zero->second.stars;
                finishes = finishes && !lostFinish;
                stars = stars && !lostFinish && !lostStars;
                if (lostFinish || lostStars) {
                    std::printf("worse vehicle %2d %-26s finished=%s stars=%d (vehicle 0: stars=%d)\n", v,
                                other.level.c_str(), other.finished ? "yes" : "no ", other.stars,
                                zero->second.stars);
                    ++shortPairs;
                }
            }
            othersFinish += finishes;
            othersStars += stars;
        }
        if (others > 0)
            std::printf(
                "vehicles: %d/%d vehicles finish every level vehicle 0 finishes, %d/%d with as many stars; "
                "%d of %d pairs short of it\n",
                othersFinish, others, othersStars, others, shortPairs, compared);
    }
    const int positions = to - from + 1;
    std::printf("levels: %d/%d solved with 3 stars by vehicle 0; vehicle-level pairs solved: %d/%d\n",
                withZero ? solvedByZero : 0, withZero ? positions : 0, solvedPairs, pairs);
    const bool allThree = std::all_of(results.begin(), results.end(), [](const Result& r) {
        return r.job.trace != Trace::Hint || (r.finished && r.stars == 3);
    });
    const bool seedsMet = !s.seeds || seedsOk == sampled;
    // The level design targets: at most a tenth of the levels after 20 fall to the naive stroke,
    // every robust level meets both trace targets, every mechanism is met.
    const bool designMet =
        !withZero || (naiveAfter20 * 10 <= after20 && mechMet == mechLevels && othersStars == others &&
                      (!s.robust || (robustOk == sampled && robustThreeOk == sampled)));
    return allThree && seedsMet && (!s.strict || designMet) ? 0 : 1;
}
