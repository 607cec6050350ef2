/*
 * Lets another program play the game through text: each input line holds one JSON command and gets
 * one JSON line in answer. Run reads the lines, Handle parses them and Dispatch picks the work by
 * the "cmd" field. Handlers report bad input by throwing through Fail, and Handle turns that into
 * an answer with "ok" false, so a failed command does not end the session. Game time moves when a
 * command runs frames; the pointer, key and text commands just queue input, which waits for a
 * later frame.
 */
#include "app/AutomationDriver.h"
#include "app/UpdateTiming.h"

#include "runtime/platform/UrlOpener.h"

#include "app/CommandLine.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Clickable.h"
#include "runtime/core/Log.h"
#include "runtime/core/Time.h"
#include "runtime/input/Input.h"
#include "runtime/storage/Clock.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <set>

namespace app {

using nlohmann::json;

namespace {

// Not derived from std::exception, so Handle can catch it apart and pass its message on unchanged,
// while other exceptions get a "command failed" prefix.
struct DriverError {
    std::string message;
};

// Being noreturn, it can close an if chain that sets a variable, as in Load and Pointer, and can
// end Dispatch without a return value.
[[noreturn]] void Fail(std::string message) {
    throw DriverError{std::move(message)};
}

// The check must come first, because [] on a const json has undefined behaviour for an absent key.
// The result refers into cmd and is valid only as long as cmd is. A key whose value is null counts
// as present.
const json& Require(const json& cmd, const char* key) {
    if (!cmd.contains(key)) Fail(std::string("missing \"") + key + "\"");
    return cmd[key];
}

std::string RequireString(const json& cmd, const char* key) {
    const json& v = Require(cmd, key);
    if (!v.is_string()) Fail(std::string("\"") + key + "\" must be a string");
    return v.get<std::string>();
}

// An absent key gives def, but a present one must be an integer, so 5.0 and null are refused. The
// range is checked on 64 bits before narrowing; otherwise 4294967296 would turn into 0 and pass.
int OptionalInt(const json& cmd, const char* key, int def, int lo, int hi) {
    if (!cmd.contains(key)) return def;
    const json& v = cmd[key];
    if (!v.is_number_integer()) Fail(std::string("\"") + key + "\" must be a whole number");
    auto n = v.get<int64_t>();
    if (n < lo || n > hi)
        Fail(std::string("\"") + key + "\" must be between " + std::to_string(lo) + " and " +
             std::to_string(hi));
    return static_cast<int>(n);
}

float RequireFloat(const json& cmd, const char* key) {
    const json& v = Require(cmd, key);
    if (!v.is_number()) Fail(std::string("\"") + key + "\" must be a number");
    double d = v.get<double>();
    // The bound is applied to the double, before the conversion to float.
    if (!std::isfinite(d) || std::fabs(d) > 1e7) Fail(std::string("\"") + key + "\" is out of range");
    return static_cast<float>(d);
}

json Vec(rt::Vec3 v) {
    return json::array({v.x, v.y, v.z});
}

json PrefJson(const rt::PrefValue& v) {
    switch (v.kind) {
    case rt::PrefKind::Int:
        return v.i;
    case rt::PrefKind::Float:
        return v.f;
    case rt::PrefKind::String:
        return v.s;
    }
    return nullptr;
}

const char* PrefKindName(rt::PrefKind k) {
    switch (k) {
    case rt::PrefKind::Int:
        return "int";
    case rt::PrefKind::Float:
        return "float";
    case rt::PrefKind::String:
        return "string";
    }
    return "?";
}

// Yields screen pixels whichever space the point came in. Error messages quote the point as the
// caller gave it, not the converted one, so it can be found in the command.
rt::Vec2 ToScreen(rt::Vec2 p, const std::string& space) {
    if (space != "world" && space != "screen") Fail("\"space\" must be \"screen\" or \"world\"");
    const rt::Vec2 screen = space == "world" ? rt::ScreenMapping::WorldToScreen(p) : p;
    // The input would drop it; the command says so instead of doing nothing.
    if (!rt::Input::AcceptsPosition(screen)) {
        const std::string what = "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") in " + space +
                                 " space is not a finite position within 1e6 screen pixels";
        rt::Log::Warning("Driver: pointer at " + what + ": dropped");
        Fail("position " + what);
    }
    return screen;
}

// How a command's pointer events are given: as the mouse (pointer "id", 0 by default) or as a finger
// (finger "id"), which takes the same way into the input as a real finger on a touch screen.
struct Device {
    bool finger = false;
    int id = 0;
    void Queue(rt::PointerPhase phase, rt::Vec2 screen) const {
        if (finger)
            rt::Input::QueueFinger(kDriverFingers + id, phase, screen);
        else
            rt::Input::QueuePointer(id, phase, screen);
    }
    // Apart from the ids a touch screen gives its fingers, in case both are in play.
    static constexpr int64_t kDriverFingers = int64_t{1} << 40;
};

Device ReadDevice(const json& cmd) {
    Device d;
    // The conditional yields a temporary json, which the reference keeps alive to the end of the
    // function. A value that is not a string equals neither name and so ends in the error below.
    const json& device = cmd.contains("device") ? cmd["device"] : json("mouse");
    if (device == "finger")
        d.finger = true;
    else if (device != "mouse")
        Fail("\"device\" must be \"mouse\" or \"finger\"");
    d.id = OptionalInt(cmd, "id", 0, 0, 9);
    return d;
}

} // namespace

// Takes a path with or without a leading slash: "/Canvas/Panel/Ok" looks for a root named "Canvas"
// and asks it for "Panel/Ok". Where roots share a name, one lacking the child is passed over for
// the next; a path with a single part gives the first match.
rt::Object* AutomationDriver::FindByPath(rt::Engine& engine, const std::string& path) {
    if (path.empty()) return nullptr;
    std::string_view p = path;
    if (p.front() == '/') p.remove_prefix(1);
    auto slash = p.find('/');
    std::string_view head = p.substr(0, slash);
    for (rt::Object* r : engine.roots()) {
        if (r->name != head) continue;
        if (slash == std::string_view::npos) return r;
        if (rt::Object* o = r->FindChild(p.substr(slash + 1))) return o;
    }
    return nullptr;
}

json AutomationDriver::ObjectState(rt::Object& o) {
    json s;
    s["exists"] = true;
    s["path"] = o.Path();
    s["name"] = o.name;
    s["tag"] = o.tag;
    s["layer"] = o.layer;
    s["active"] = o.activeSelf();
    s["activeInHierarchy"] = o.activeInHierarchy();
    s["position"] = Vec(o.transform().position());
    s["localScale"] = Vec(o.transform().localScale());
    json comps = json::array();
    for (auto& c : o.components()) {
        // A component already marked as removed is left out, both from the list and from the
        // inspected fields.
        if (c->IsRemoved()) continue;
        comps.push_back(c->TypeName());
        // A type's inspect function adds its own fields to the same flat object, beside the common
        // ones above. A type without one still appears in the component list.
        if (const rt::TypeInfo* t = rt::Registry::Get().FindFor(*c); t && t->inspect) t->inspect(*c, s);
    }
    s["components"] = comps;
    return s;
}

// Stops early once the game asks to quit, so fewer frames may run than were asked for; callers
// therefore report the engine's own frame count.
void AutomationDriver::Step(int frames) {
    for (int i = 0; i < frames && !app_.engine().quitRequested(); ++i)
        app_.Frame();
}

int AutomationDriver::Run(std::istream& in, std::ostream& out) {
    std::string line;
    // quit_ is tested before reading, so after a quit command the loop does not wait for another
    // line.
    while (!quit_ && std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // An indent of -1 keeps the answer on one line, as the exchange requires. The replace
        // handler substitutes invalid UTF-8 in names or log lines, where the default would throw
        // outside Handle's try blocks.
        out << Handle(line).dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
        // The other side may be waiting for this answer before it sends its next command, so it
        // must not linger in a buffer.
        out.flush();
    }
    // Also covers input that ends without a quit command; after one, App::Quit returns at once.
    app_.Quit();
    return 0;
}

json AutomationDriver::Handle(const std::string& line) {
    // Commands are input: deeper nesting would overflow the stack in the handlers that walk it.
    constexpr int kMaxDepth = 256;
    if (rt::JsonNestedDeeperThan(line, kMaxDepth))
        return {{"ok", false},
                {"error", "malformed command: nested deeper than " + std::to_string(kMaxDepth) + " levels"}};
    json cmd;
    try {
        cmd = json::parse(line);
    } catch (const json::parse_error&) {
        return {{"ok", false}, {"error", "malformed command: not a JSON object on one line"}};
    } catch (const json::out_of_range&) {
        // A number such as 1e999 is well formed but does not fit a double, and the parser reports
        // that with this separate exception.
        return {{"ok", false}, {"error", "malformed command: a number is out of range"}};
    }
    if (!cmd.is_object()) return {{"ok", false}, {"error", "malformed command: expected a JSON object"}};
    try {
        json answer = Dispatch(cmd);
        // Added here for every command that succeeds, so handlers return just their own fields.
        answer["ok"] = true;
        return answer;
    } catch (const DriverError& e) {
        return {{"ok", false}, {"error", e.message}};
    } catch (const std::exception& e) {
        return {{"ok", false}, {"error", std::string("command failed: ") + e.what()}};
    }
}

json AutomationDriver::Dispatch(const json& cmd) {
    std::string name = RequireString(cmd, "cmd");
    rt::Engine& engine = app_.engine();
    if (name == "load") return Load(cmd);
    if (name == "step") {
        int n = OptionalInt(cmd, "frames", 1, 0, 1000000);
        Step(n);
        return {{"frame", engine.time().frameCount}};
    }
    if (name == "run") {
        float s = RequireFloat(cmd, "seconds");
        if (s < 0 || s > 36000) Fail("\"seconds\" must be between 0 and 36000");
        // Rounds up to whole frames: 0.05 seconds at a dt of 0.02 is 2.5, so 3 frames run. The
        // small subtraction keeps a quotient a hair above a whole number, such as 3.0000005, from
        // costing an extra frame.
        Step(static_cast<int>(std::ceil(s / app_.options().dt - 1e-6)));
        return {{"frame", engine.time().frameCount}};
    }
    if (name == "pointer") return Pointer(cmd);
    if (name == "stroke") return Stroke(cmd);
    if (name == "key") {
        std::string key = RequireString(cmd, "key");
        if (key.empty() || key.size() > 32) Fail("\"key\" must name a key");
        // Press and release are queued together and no frame is run, so the game can react only
        // when a later command steps it.
        rt::Input::QueueKey(key, true);
        rt::Input::QueueKey(key, false);
        return json::object();
    }
    if (name == "text") {
        std::string text = RequireString(cmd, "text");
        if (text.size() > 4096) Fail("\"text\" is too long");
        rt::Input::QueueText(text);
        return json::object();
    }
    if (name == "click") return Click(cmd);
    if (name == "call") return Call(cmd);
    if (name == "find") {
        std::string path = RequireString(cmd, "path");
        rt::Object* o = FindByPath(engine, path);
        // A missing object is a normal answer here, so a script can wait for one to appear; click
        // and call treat it as an error.
        if (!o) return {{"exists", false}, {"path", path}};
        return ObjectState(*o);
    }
    if (name == "query") return Query(cmd);
    if (name == "updatetiming") return UpdateTiming(cmd);
    if (name == "prefs") {
        json all = json::object();
        for (auto& [k, v] : app_.prefs().All())
            all[k] = PrefJson(v);
        return {{"prefs", all}};
    }
    if (name == "pref") {
        std::string key = RequireString(cmd, "key");
        auto v = app_.prefs().Find(key);
        // An unset key also succeeds, with "exists" false; "kind" is given for stored values
        // because a JSON number alone may not tell an int from a float.
        if (!v) return {{"key", key}, {"exists", false}, {"kind", nullptr}, {"value", nullptr}};
        return {{"key", key}, {"exists", true}, {"kind", PrefKindName(v->kind)}, {"value", PrefJson(*v)}};
    }
    if (name == "setpref") return SetPref(cmd);
    if (name == "delpref") {
        std::string key = RequireString(cmd, "key");
        app_.prefs().DeleteKey(key);
        return {{"key", key}};
    }
    if (name == "log") {
        int since = OptionalInt(cmd, "since", 0, 0, std::numeric_limits<int>::max());
        std::size_t next = 0;
        // A caller can hand the returned "next" back as "since" to go on from where this answer
        // ended.
        auto lines = rt::Log::Lines(static_cast<std::size_t>(since), &next);
        return {{"lines", lines}, {"next", next}};
    }
    if (name == "time") {
        const auto& t = engine.time();
        return {{"frame", t.frameCount},
                {"time", t.time},
                {"unscaledTime", t.unscaledTime},
                {"timeScale", t.timeScale},
                {"fixedDeltaTime", t.fixedDeltaTime},
                {"scene", {{"index", engine.activeScene().index}, {"name", engine.activeScene().name}}}};
    }
    if (name == "screenshot") {
        std::string path = RequireString(cmd, "path");
        if (!app_.screenshot) Fail("screenshots are not available: this build has no renderer");
        // Never over the store or another file of the data folder: the store would be lost at the
        // next start. Screenshots this driver made there may be written again.
        static std::set<std::filesystem::path> made;
        std::error_code ec;
        // The target may not exist yet, which weakly_canonical allows while still resolving links
        // and ".." in the part that does. Both paths are normalised this way so that they can be
        // compared.
        const auto target = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
        const auto data = std::filesystem::weakly_canonical(app_.dataDir(), ec);
        const auto rel = target.lexically_relative(data);
        // Relative to the data folder, a file inside it might be "shots/a.png", whereas one
        // outside begins with "..". An empty result means that no relative path exists, as between
        // two drives, and counts as outside.
        const bool inData = !rel.empty() && *rel.begin() != "..";
        const std::string store = app_.prefs().File().filename().string();
        // The prefix test also covers files named after the store, such as "prefs.db-wal" beside
        // "prefs.db". An empty store name must be excluded, since every name starts with an empty
        // string.
        if (inData && ((!store.empty() && target.filename().string().starts_with(store)) ||
                       (std::filesystem::exists(target, ec) && !made.contains(target))))
            Fail("screenshot refused: " + path + " is a file of the data folder");
        std::string error;
        if (!app_.screenshot(path, error)) Fail("screenshot failed: " + error);
        // Recorded only after a successful save, so a failed attempt gives no right to overwrite a
        // file that was already there.
        if (inData) made.insert(target);
        return {{"path", path}};
    }
    if (name == "focus") {
        if (!cmd.contains("focused") || !cmd["focused"].is_boolean())
            Fail("\"focused\" must be true or false");
        engine.SendApplicationFocus(cmd["focused"].get<bool>());
        return {{"focused", cmd["focused"]}};
    }
    if (name == "pause") {
        if (!cmd.contains("paused") || !cmd["paused"].is_boolean()) Fail("\"paused\" must be true or false");
        engine.SendApplicationPause(cmd["paused"].get<bool>());
        return {{"paused", cmd["paused"]}};
    }
    if (name == "clock") {
        // "set" wins if both keys are given, and with neither the command just reports the current
        // time.
        if (cmd.contains("set")) {
            auto t = cmd["set"].is_string() ? ParseClockText(cmd["set"].get<std::string>()) : std::nullopt;
            if (!t) Fail("\"set\" must be YYYY-MM-DDTHH:MM:SS");
            rt::Clock::Set(*t);
        } else if (cmd.contains("advance")) {
            if (!cmd["advance"].is_number()) Fail("\"advance\" must be a number of seconds");
            rt::Clock::Advance(cmd["advance"].get<double>());
        }
        return {{"now", ClockText(rt::Clock::Now())}};
    }
    if (name == "analytics") {
        json events = json::array();
        // Without the service the answer is an empty list, not an error; notifications below work
        // the same way.
        if (auto* a = app_.analytics())
            for (auto& e : a->Events())
                events.push_back(e);
        return {{"events", events}};
    }
    if (name == "notifications") {
        json list = json::array();
        if (auto* n = app_.notifications())
            for (auto& s : n->scheduled())
                list.push_back({{"channel", s.channel},
                                {"title", s.title},
                                {"text", s.text},
                                {"time", ClockText(s.fireTime)},
                                {"repeatSeconds", s.repeatSeconds ? json(*s.repeatSeconds) : json()}});
        return {{"scheduled", list}};
    }
    if (name == "urls") return {{"opened", rt::UrlOpener::opened()}, {"refused", rt::UrlOpener::refused()}};
    if (name == "quit") {
        // Run still writes this command's answer and then leaves its loop.
        quit_ = true;
        app_.Quit();
        return json::object();
    }
    Fail("unknown command '" + name + "'");
}

// Takes a JSON integer as an index and a string as a name, so "2" in quotes is passed on as a
// name, unlike in LoadSceneByText.
json AutomationDriver::Load(const json& cmd) {
    rt::Engine& engine = app_.engine();
    const json& scene = Require(cmd, "scene");
    bool ok;
    if (scene.is_number_integer())
        ok = engine.LoadScene(scene.get<int>());
    else if (scene.is_string())
        ok = engine.LoadScene(scene.get<std::string>());
    else
        Fail("\"scene\" must be a scene name or index");
    if (!ok) Fail("no scene " + scene.dump() + " in the build list");
    int before = engine.sceneLoadCount();
    // The load takes effect at the end of a frame; one more frame runs the new scene's Start.
    app_.Frame();
    // The request was accepted above, but the scene file is read only during the frame, so an
    // unchanged count is the sign that loading failed.
    if (engine.sceneLoadCount() == before)
        Fail("scene " + scene.dump() + " could not be loaded: " + rt::ContentLoader::LastError());
    app_.Frame();
    return {{"scene", {{"index", engine.activeScene().index}, {"name", engine.activeScene().name}}},
            {"frame", engine.time().frameCount}};
}

json AutomationDriver::UpdateTiming(const json& cmd) {
    // The three numbers are checked before the measurement starts, so a bad one costs no run. A
    // null result means that the scene could not be set up and becomes an error.
    json answer = MeasureLevelUpdate(app_, OptionalInt(cmd, "pieces", 2000, 0, 50000),
                                     OptionalInt(cmd, "frames", 120, 1, 10000),
                                     OptionalInt(cmd, "repetitions", 5, 1, 50));
    if (answer.is_null()) Fail("the level scene could not be set up for timing");
    return answer;
}

json AutomationDriver::Pointer(const json& cmd) {
    std::string phase = RequireString(cmd, "phase");
    rt::PointerPhase ph;
    if (phase == "down")
        ph = rt::PointerPhase::Down;
    else if (phase == "move")
        ph = rt::PointerPhase::Move;
    else if (phase == "up")
        ph = rt::PointerPhase::Up;
    else
        Fail("\"phase\" must be \"down\", \"move\" or \"up\"");
    // The default space is "screen" here but "world" in Stroke. A value that is not a string makes
    // value() throw, which Handle reports as a failed command.
    std::string space = cmd.value("space", std::string("screen"));
    rt::Vec2 p = ToScreen({RequireFloat(cmd, "x"), RequireFloat(cmd, "y")}, space);
    ReadDevice(cmd).Queue(ph, p);
    return {{"screen", {p.x, p.y}}};
}

// Plays a whole gesture and runs the frames it needs. With n points and k frames per point that is
// n * k + 1 frames, so 3 points at 2 frames each take 7, unless the game quits on the way.
json AutomationDriver::Stroke(const json& cmd) {
    const json& pts = Require(cmd, "points");
    if (!pts.is_array() || pts.empty()) Fail("\"points\" must be a non-empty array of [x, y]");
    if (pts.size() > 100000) Fail("\"points\" has too many points");
    std::string space = cmd.value("space", std::string("world"));
    int perPoint = OptionalInt(cmd, "framesPerPoint", 1, 1, 600);
    const Device device = ReadDevice(cmd);
    // All points are checked and converted before the first event is queued, so a bad point cannot
    // leave a gesture half done. World points use the mapping as it is now, even if the view moves
    // during the stroke.
    std::vector<rt::Vec2> screen;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const json& p = pts[i];
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
            Fail("point " + std::to_string(i) + " must be [x, y]");
        // Far beyond any world or screen: converting it to float would overflow.
        for (const json& c : p)
            if (const double d = c.get<double>(); !std::isfinite(d) || std::fabs(d) > 1e7)
                Fail("point " + std::to_string(i) + " is out of range");
        screen.push_back(ToScreen({p[0].get<float>(), p[1].get<float>()}, space));
    }
    device.Queue(rt::PointerPhase::Down, screen.front());
    Step(perPoint);
    for (std::size_t i = 1; i < screen.size(); ++i) {
        device.Queue(rt::PointerPhase::Move, screen[i]);
        Step(perPoint);
    }
    // The release repeats the last position, so a single point becomes a press and release in
    // place. The final step lets the game see it.
    device.Queue(rt::PointerPhase::Up, screen.back());
    Step(1);
    return {{"frame", app_.engine().time().frameCount}, {"points", screen.size()}};
}

// Calls the button directly instead of sending pointer events, so whatever is drawn over it does
// not matter. The checks below refuse a button that is inactive, disabled or not interactable.
json AutomationDriver::Click(const json& cmd) {
    std::string path = RequireString(cmd, "path");
    rt::Object* o = FindByPath(app_.engine(), path);
    if (!o) Fail("no object at '" + path + "'");
    if (!o->activeInHierarchy()) Fail("'" + path + "' is inactive");
    rt::Clickable* button = nullptr;
    rt::Component* comp = nullptr;
    for (auto& c : o->components())
        if (auto* b = dynamic_cast<rt::Clickable*>(c.get()); b && !c->IsRemoved()) {
            // Two pointers to one object: Clickable offers the click, Component the enabled flag.
            // Only the first live match is considered, so a disabled first button is an error even
            // if another follows.
            button = b;
            comp = c.get();
            break;
        }
    if (!button) Fail("'" + path + "' has no button");
    if (!comp->enabled()) Fail("the button at '" + path + "' is disabled");
    if (!button->Interactable()) Fail("the button at '" + path + "' is not interactable");
    button->Click();
    return {{"path", path}};
}

json AutomationDriver::Call(const json& cmd) {
    std::string path = RequireString(cmd, "path");
    std::string type = RequireString(cmd, "component");
    std::string method = RequireString(cmd, "method");
    rt::Object* o = FindByPath(app_.engine(), path);
    if (!o) Fail("no object at '" + path + "'");
    rt::Component* c = o->GetComponentByName(type);
    if (!c) Fail("'" + path + "' has no component '" + type + "'");
    std::string error;
    // A missing "arg" is passed as null. When the call is refused, the text left in error becomes
    // the answer's message.
    if (!rt::CallOperation(*c, method, cmd.contains("arg") ? cmd["arg"] : json(nullptr), error)) Fail(error);
    return {{"path", path}};
}

// Uses just one criterion: "tag" comes before "name", and "name" before "component", with the
// others ignored. No match gives an empty list, not an error.
json AutomationDriver::Query(const json& cmd) {
    rt::Engine& engine = app_.engine();
    std::function<bool(rt::Object&)> match;
    if (cmd.contains("tag")) {
        std::string tag = RequireString(cmd, "tag");
        match = [tag](rt::Object& o) { return o.tag == tag; };
    } else if (cmd.contains("name")) {
        std::string n = RequireString(cmd, "name");
        match = [n](rt::Object& o) { return o.name == n; };
    } else if (cmd.contains("component")) {
        std::string t = RequireString(cmd, "component");
        match = [t](rt::Object& o) { return o.GetComponentByName(t) != nullptr; };
    } else {
        Fail("query needs \"tag\", \"name\" or \"component\"");
    }
    json list = json::array();
    engine.ForEachObject([&](rt::Object& o) {
        if (o.Alive() && match(o)) list.push_back(ObjectState(o));
    });
    return {{"objects", list}};
}

json AutomationDriver::SetPref(const json& cmd) {
    std::string key = RequireString(cmd, "key");
    rt::PrefStore& p = app_.prefs();
    bool stored = false;
    if (cmd.contains("int")) {
        const json& v = cmd["int"];
        // Compared as 64 bits before the cast, so 2147483648 is refused instead of wrapping to a
        // negative number.
        if (!v.is_number_integer() || v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX)
            Fail("\"int\" must be a 32-bit whole number");
        stored = p.SetInt(key, static_cast<int32_t>(v.get<int64_t>()));
    } else if (cmd.contains("float")) {
        const json& v = cmd["float"];
        if (!v.is_number()) Fail("\"float\" must be a number");
        // A double beyond the float range, such as 1e39, has no defined conversion to float, so it
        // is refused before the get below.
        if (std::abs(v.get<double>()) > std::numeric_limits<float>::max()) Fail("\"float\" is out of range");
        stored = p.SetFloat(key, v.get<float>());
    } else if (cmd.contains("string")) {
        if (!cmd["string"].is_string()) Fail("\"string\" must be a string");
        stored = p.SetString(key, cmd["string"].get<std::string>());
    } else {
        Fail("setpref needs one of \"int\", \"float\" or \"string\"");
    }
    // The store can refuse a key or value after the type checks have passed, so success is
    // reported only on its own word.
    if (!stored) Fail("the store cannot hold this key or value; it keeps the earlier one");
    return {{"key", key}};
}

} // namespace app
