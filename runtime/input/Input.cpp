/*
 * Collects input events under a mutex and turns them, once a frame, into the pointer, key, scroll
 * and text state that the getters read. BeginFrame swaps the queues out, ages last frame's
 * pointers, then applies the new events in order. The getters take no lock, so they belong on the
 * thread that runs BeginFrame. The world-to-screen mapping at the end keeps its own process-wide
 * state and uses a default view until functions are installed.
 */
#include "runtime/input/Input.h"

#include "runtime/core/Log.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>

namespace rt {

namespace {
struct PointerEvent {
    int id;
    PointerPhase phase;
    Vec2 pos;
};
struct KeyEvent {
    std::string key;
    bool down;
};
struct PointerState {
    Touch touch;
    bool down = false;
    bool changed = false;
    float sinceChange = 0; // seconds since the pointer last moved (or went down)
};

// The mutex guards the queued fields and `fingers`; the rest is the frame's own state, which the
// getters read unlocked.
struct State {
    std::mutex mutex; // events may be queued from a platform thread
    std::vector<PointerEvent> queuedPointers;
    std::map<int64_t, int> fingers; // fingers down, by platform id, and the pointer each one is
    std::vector<KeyEvent> queuedKeys;
    float queuedScroll = 0;
    std::string queuedText;
    std::string text; // typed this frame

    // Ordered by id, which fixes the order GetTouch counts in; negative ids are read as mouse
    // buttons.
    std::map<int, PointerState> pointers; // by id, ended pointers dropped a frame later
    std::set<std::string, std::less<>> keysHeld, keysDown, keysUp;
    Vec2 mouse;
    float scroll = 0;
    int width = 1280, height = 720;
};
State& S() {
    static State s;
    return s;
}
} // namespace

int Screen::width() {
    return S().width;
}
int Screen::height() {
    return S().height;
}
// At least 1 each way: a height of 0 would make DefaultPixelsPerUnit 0, and ScreenToWorld divides
// by it.
void Screen::SetSize(int w, int h) {
    S().width = std::max(1, w);
    S().height = std::max(1, h);
}

// Button 0 is pointer 0 and button n is pointer -n, so button 2 looks up -2. Still true on the
// frame of the release, when `down` is already false but the phase is Ended.
bool Input::GetMouseButton(int button) {
    auto it = S().pointers.find(button == 0 ? 0 : -button);
    return it != S().pointers.end() && (it->second.down || it->second.touch.phase == TouchPhase::Ended);
}
bool Input::GetMouseButtonDown(int button) {
    auto it = S().pointers.find(button == 0 ? 0 : -button);
    return it != S().pointers.end() && it->second.touch.phase == TouchPhase::Began;
}
bool Input::GetMouseButtonUp(int button) {
    auto it = S().pointers.find(button == 0 ? 0 : -button);
    return it != S().pointers.end() && it->second.touch.phase == TouchPhase::Ended;
}
Vec2 Input::mousePosition() {
    return S().mouse;
}
float Input::mouseScrollDelta() {
    return S().scroll;
}

int Input::touchCount() {
    int n = 0;
    for (auto& [id, p] : S().pointers)
        if (id >= 0) ++n;
    return n;
}

// The index counts touches in ascending id order and is not a finger id: with ids -1, 0 and 2,
// index 1 gives id 2. An index out of range gives a default Touch, whose phase is Began, so check
// touchCount first.
Touch Input::GetTouch(int index) {
    int n = 0;
    for (auto& [id, p] : S().pointers)
        if (id >= 0 && n++ == index) return p.touch;
    return {};
}

bool Input::GetKey(std::string_view key) {
    return S().keysHeld.count(key) > 0;
}
bool Input::GetKeyDown(std::string_view key) {
    return S().keysDown.count(key) > 0;
}
bool Input::GetKeyUp(std::string_view key) {
    return S().keysUp.count(key) > 0;
}

float Input::GetAxis(std::string_view axis) {
    const auto held = [](std::string_view a, std::string_view b) { return GetKey(a) || GetKey(b); };
    if (axis == "Horizontal") return (held("right", "d") ? 1.0f : 0.0f) - (held("left", "a") ? 1.0f : 0.0f);
    if (axis == "Vertical") return (held("up", "w") ? 1.0f : 0.0f) - (held("down", "s") ? 1.0f : 0.0f);
    return 0;
}

bool Input::AcceptsPosition(Vec2 screen) {
    return std::isfinite(screen.x) && std::isfinite(screen.y) && std::fabs(screen.x) <= kMaxCoordinate &&
           std::fabs(screen.y) <= kMaxCoordinate;
}

namespace {
bool Admit(const char* what, Vec2 screen) {
    if (Input::AcceptsPosition(screen)) return true;
    Log::Warning(std::string("Input: ") + what + " event at (" + std::to_string(screen.x) + ", " +
                 std::to_string(screen.y) + ") dropped: not a finite position within 1e6 pixels");
    return false;
}
} // namespace

bool Input::QueuePointer(int id, PointerPhase phase, Vec2 screen) {
    if (!Admit("pointer", screen)) return false;
    std::lock_guard lock(S().mutex);
    S().queuedPointers.push_back({id, phase, screen});
    return true;
}
bool Input::QueueFinger(int64_t finger, PointerPhase phase, Vec2 screen) {
    if (!Admit("finger", screen)) return false;
    auto& s = S();
    std::lock_guard lock(s.mutex);
    auto it = s.fingers.find(finger);
    if (it == s.fingers.end()) {
        if (phase != PointerPhase::Down) return false;
        // Pointer 0 only for a finger on an empty screen; the others take the lowest free id from 1.
        int id = 0;
        // With ids 0, 1 and 2 down and 1 lifted, the next finger gets 1. With only 1 left after
        // the primary finger lifts, the next gets 2, not 0.
        if (!s.fingers.empty()) {
            id = 1;
            while (std::any_of(s.fingers.begin(), s.fingers.end(),
                               [id](const auto& f) { return f.second == id; }))
                ++id;
        }
        it = s.fingers.emplace(finger, id).first;
    }
    // Copied before the erase below, which invalidates the iterator. The id is free again once the
    // lift is queued, before any frame applies it.
    const int id = it->second;
    if (phase == PointerPhase::Up) s.fingers.erase(it);
    s.queuedPointers.push_back({id, phase, screen});
    return true;
}

void Input::QueueKey(std::string key, bool down) {
    std::lock_guard lock(S().mutex);
    S().queuedKeys.push_back({std::move(key), down});
}
void Input::QueueScroll(float delta) {
    std::lock_guard lock(S().mutex);
    S().queuedScroll += delta;
}

void Input::QueueText(std::string utf8) {
    std::lock_guard lock(S().mutex);
    S().queuedText += utf8;
}

const std::string& Input::inputString() {
    return S().text;
}

// Pointers and keys that were held vanish without an Ended phase or a key-up. The mouse position
// and screen size stay.
void Input::Reset() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.queuedPointers.clear();
    s.fingers.clear();
    s.queuedKeys.clear();
    s.queuedScroll = 0;
    s.queuedText.clear();
    s.text.clear();
    s.pointers.clear();
    s.keysHeld.clear();
    s.keysDown.clear();
    s.keysUp.clear();
    s.scroll = 0;
}

void Input::BeginFrame(float unscaledDt) {
    auto& s = S();
    std::vector<PointerEvent> pe;
    std::vector<KeyEvent> ke;
    {
        std::lock_guard lock(s.mutex);
        pe.swap(s.queuedPointers);
        ke.swap(s.queuedKeys);
        s.scroll = s.queuedScroll;
        s.queuedScroll = 0;
        // The swap leaves last frame's text in queuedText; without the clear after it, that text
        // would be typed again.
        s.text.swap(s.queuedText);
        s.queuedText.clear();
    }
    // Pointers that ended last frame are gone; the others are stationary until an event moves them.
    for (auto it = s.pointers.begin(); it != s.pointers.end();) {
        auto& p = it->second;
        if (p.touch.phase == TouchPhase::Ended || p.touch.phase == TouchPhase::Canceled) {
            it = s.pointers.erase(it);
            continue;
        }
        p.touch.phase = TouchPhase::Stationary;
        p.touch.deltaPosition = {};
        p.sinceChange += unscaledDt;
        p.touch.deltaTime = p.sinceChange;
        p.changed = false;
        ++it;
    }
    // A press and release within one frame would never show as "began": the release (and anything
    // after it for that pointer) waits for the next frame.
    std::vector<PointerEvent> later;
    // Ids with an event held back. Their later events wait too, or a new press would be applied
    // before the release it follows. A tap queued whole shows Began on the first frame, Ended on
    // the second, and is gone on the third.
    std::set<int> deferred;
    for (const auto& e : pe) {
        if (deferred.count(e.id)) {
            later.push_back(e);
            continue;
        }
        if (e.phase == PointerPhase::Up) {
            auto it = s.pointers.find(e.id);
            if (it != s.pointers.end() && it->second.touch.phase == TouchPhase::Began) {
                deferred.insert(e.id);
                later.push_back(e);
                continue;
            }
        }
        auto& p = s.pointers[e.id];
        switch (e.phase) {
        case PointerPhase::Down:
            p.touch = Touch{e.id, e.pos, {}, 0, TouchPhase::Began};
            p.down = true;
            p.sinceChange = 0;
            break;
        case PointerPhase::Move:
            if (!p.down) { // a hover: only the mouse position follows
                s.pointers.erase(e.id);
                break;
            }
            // Summed, as several moves can arrive in one frame: x going 10, 13, 18 gives 3 + 5 =
            // 8. The difference must be taken before position is overwritten.
            p.touch.deltaPosition += e.pos - p.touch.position;
            p.touch.position = e.pos;
            // Began outlasts a move in the same frame; otherwise the press would be missed, and
            // the check above would not hold its release back.
            if (p.touch.phase != TouchPhase::Began) p.touch.phase = TouchPhase::Moved;
            // The time the move took: from the previous change up to this frame.
            p.touch.deltaTime = p.sinceChange;
            p.sinceChange = 0;
            break;
        case PointerPhase::Up:
            p.touch.deltaPosition += e.pos - p.touch.position;
            p.touch.position = e.pos;
            p.touch.phase = TouchPhase::Ended;
            p.down = false;
            break;
        }
        // Hovers reach this too, so the mouse moves with no button down.
        if (e.id == 0) s.mouse = e.pos;
    }
    if (!later.empty()) {
        // Put in front, because events queued since the swap are newer than the ones held back.
        std::lock_guard lock(s.mutex);
        s.queuedPointers.insert(s.queuedPointers.begin(), later.begin(), later.end());
    }
    s.keysDown.clear();
    s.keysUp.clear();
    for (const auto& k : ke) {
        if (k.down) {
            // Tested before the insert below, so a repeated down for a held key is not a new
            // press. Unlike a pointer tap, a key pressed and released within one frame shows in
            // keysDown and keysUp together.
            if (!s.keysHeld.count(k.key)) s.keysDown.insert(k.key);
            s.keysHeld.insert(k.key);
        } else {
            if (s.keysHeld.erase(k.key)) s.keysUp.insert(k.key);
        }
    }
}

} // namespace rt

namespace rt {
namespace {
struct Mapping {
    std::function<Vec2(Vec2)> toScreen, toWorld;
};
Mapping& M() {
    static Mapping m;
    return m;
}
float DefaultPixelsPerUnit() {
    return static_cast<float>(Screen::height()) / 10.0f;
}
} // namespace

// By default, at 1280x720, a unit is 72 pixels, so world (1, 2) lands on (640 + 72, 360 + 144) =
// (712, 504).
Vec2 ScreenMapping::WorldToScreen(Vec2 w) {
    if (M().toScreen) return M().toScreen(w);
    float ppu = DefaultPixelsPerUnit();
    return {static_cast<float>(Screen::width()) * 0.5f + w.x * ppu,
            static_cast<float>(Screen::height()) * 0.5f + w.y * ppu};
}

Vec2 ScreenMapping::ScreenToWorld(Vec2 s) {
    if (M().toWorld) return M().toWorld(s);
    float ppu = DefaultPixelsPerUnit();
    return {(s.x - static_cast<float>(Screen::width()) * 0.5f) / ppu,
            (s.y - static_cast<float>(Screen::height()) * 0.5f) / ppu};
}

// Replaces both directions for the whole process, so what the functions capture must outlive their
// use here. An empty function brings the default view back for its direction.
void ScreenMapping::Install(std::function<Vec2(Vec2)> worldToScreen,
                            std::function<Vec2(Vec2)> screenToWorld) {
    M().toScreen = std::move(worldToScreen);
    M().toWorld = std::move(screenToWorld);
}
} // namespace rt
