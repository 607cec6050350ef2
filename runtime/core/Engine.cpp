#include "runtime/core/Engine.h"

#include "runtime/core/Log.h"

#include <algorithm>
#include <set>

namespace rt {

namespace {
// Engines nest: a new one becomes current and remembers the one before it, which its destructor
// puts back if it is still the current one itself.
Engine* g_current = nullptr;
constexpr std::size_t kHookIndex(uint32_t bit) {
    return bit == kHookUpdate ? 0 : bit == kHookFixedUpdate ? 1 : bit == kHookLateUpdate ? 2 : 3;
}
constexpr uint32_t kHookBitsAll[] = {kHookUpdate, kHookFixedUpdate, kHookLateUpdate, kHookGUI};
} // namespace

Engine::Engine() {
    previousCurrent_ = g_current;
    g_current = this;
}

Engine::~Engine() {
    // Routine frames may hold handles; end them before their owners go.
    for (auto& e : routines_)
        if (e->root && !e->finished) e->root.destroy();
    routines_.clear();
    invokes_.clear();
    // Last root first: each is then at the back of roots_, which keeps a big teardown linear.
    auto roots = roots_;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        RemoveObjectNow(*it);
    // Drops the removed components from the raw pointer lists and frees them before the objects
    // that own them go.
    CompactLists();
    objects_.clear();
    if (g_current == this) g_current = previousCurrent_;
}

Engine& Engine::Current() {
    if (!g_current) {
        // Behaviours must never run without an engine; a loud failure beats a dangling pointer.
        Log::Error("No runtime engine exists");
        std::abort();
    }
    return *g_current;
}
Engine* Engine::CurrentOrNull() {
    return g_current;
}
void Engine::MakeCurrent() {
    g_current = this;
}

const std::string& Engine::InternTypeName(const std::string& name) {
    for (auto& n : typeNames_)
        if (*n == name) return *n;
    // Each string has its own heap block, so references handed out earlier stay valid when the
    // vector grows.
    typeNames_.push_back(std::make_unique<std::string>(name));
    return *typeNames_.back();
}

// ---------------------------------------------------------------- objects

Object* Engine::CreateObject(std::string name, Transform* parent) {
    NoteHierarchyChange();
    auto obj = std::make_unique<Object>(*this, std::move(name));
    Object* raw = obj.get();
    raw->id_ = nextObjectId_++;
    objects_.push_back(std::move(obj));
    if (parent) {
        raw->transform_.parent_ = parent;
        parent->children_.push_back(&raw->transform_);
    } else {
        roots_.push_back(raw);
    }
    raw->RefreshActiveInHierarchy();
    return raw;
}

// Without a delay this only marks the subtree; its hooks go on running until ProcessRemovals at
// the end of the frame. A delay counts in scaled time, and the queue holds a handle, so an object
// removed earlier leaves just an empty entry.
void Engine::Destroy(Object* obj, float delay) {
    if (!obj || !obj->Alive()) return;
    if (delay > 0) {
        destroyQueue_.push_back({Handle<Object>(obj), time_.time + delay});
        return;
    }
    obj->VisitSubtree([](Object& o) {
        o.destroying_ = true;
        return true;
    });
    removalsPending_ = true;
}

// May be called twice for one component in a frame: the first removal empties the handle, and
// ProcessRemovals skips the second.
void Engine::Destroy(Component* c) {
    if (!c || c->destroyed_) return;
    pendingComponentRemovals_.push_back(Handle<Component>(c));
    removalsPending_ = true;
}

void Engine::DestroyImmediate(Object* obj) {
    if (!obj || !obj->Alive()) return;
    // Hooks and handles see the removal at once, but the memory goes at the end of the frame: a hook
    // list, a removal pass or the caller itself may still be walking these objects.
    RemoveObjectNow(obj);
    removalsPending_ = true;
}

void Engine::BeginBatch() {
    ++batchDepth_;
}

void Engine::EndBatch() {
    // Only the outermost EndBatch wakes components, and an extra call without a BeginBatch does
    // nothing. The depth is already 0 here, so components added by an Awake below are awoken
    // directly.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    auto pending = std::move(pendingAwake_);
    pendingAwake_.clear();
    for (Component* c : pending) {
        Handle<Component> h(c);
        // Components on inactive objects are dropped here without waking; OnActiveChanged awakens
        // them when their object is first activated.
        if (h && !c->destroyed_ && c->object_->activeInHierarchy()) Awaken(*c);
    }
}

void Engine::OnComponentAttached(Component& c, const detail::HookWalks& walks) {
    NoteHierarchyChange();
    for (uint32_t bit : kHookBitsAll) {
        const std::size_t k = kHookIndex(bit);
        // The runtime-typed path may claim a hook its walks lack; the virtual walk serves it then.
        if (c.hooks_ & bit)
            hookLists_[k].push_back({&c, walks.walk[k] ? walks.walk[k] : detail::kVirtualHookWalks.walk[k]});
    }
    if (c.object_->activeInHierarchy()) Awaken(c);
}

// Runs Awake, then OnEnable if the component is enabled, then queues Start for the next RunStarts.
// A disabled component is queued as well, and RunStarts holds it back until it is enabled.
void Engine::Awaken(Component& c) {
    if (c.awoken_) return;
    if (batchDepth_ > 0) {
        pendingAwake_.push_back(&c); // a repeat is harmless: the second Awaken returns at once
        return;
    }
    c.awoken_ = true;
    Handle<Component> h(&c);
    c.Awake();
    // Awake may have removed its own component; it must then get neither OnEnable nor a place in
    // the start queue.
    if (!h || c.destroyed_) return;
    EnableIfReady(c);
    pendingStart_.push_back(&c);
}

void Engine::EnableIfReady(Component& c) {
    if (!c.awoken_ || c.enabledCalled_ || !c.enabled_ || c.destroyed_ || !c.object_->activeInHierarchy())
        return;
    // Set before the hook so that a nested call from OnEnable cannot run it twice. The hook walks
    // test this same flag, so it must change together with OnEnable and OnDisable.
    c.enabledCalled_ = true;
    c.OnEnable();
}

void Engine::DisableIfEnabled(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    c.OnDisable();
}

void Engine::OnComponentEnabledChanged(Component& c) {
    NoteHierarchyChange();
    if (c.enabled_)
        EnableIfReady(c);
    else
        DisableIfEnabled(c);
}

void Engine::OnActiveChanged(Object& root, bool) {
    NoteHierarchyChange();
    // Settle the whole subtree first, so a parent's hooks see its children as they now are. Handles,
    // because hooks may change the hierarchy while we go through it.
    std::vector<std::pair<Handle<Object>, bool>> changed;
    root.VisitSubtree([&](Object& o) {
        bool was = o.activeInHierarchy_;
        o.RefreshActiveInHierarchy();
        if (o.activeInHierarchy_ != was) changed.emplace_back(&o, o.activeInHierarchy_);
        return true;
    });
    for (auto& [h, now] : changed) {
        Object* o = h.get();
        if (!o) continue;
        std::vector<Handle<Component>> comps;
        for (auto& c : o->components_)
            comps.emplace_back(c.get());
        for (auto& ch : comps) {
            Component* c = ch.get();
            if (!c || c->destroyed_) continue;
            // An earlier hook flipped the object back; that change sent its own hooks.
            if (o->activeInHierarchy_ != now) break;
            if (now) {
                if (!c->awoken_)
                    Awaken(*c);
                else
                    EnableIfReady(*c);
            } else {
                DisableIfEnabled(*c);
                StopRoutinesOf(c);
            }
        }
    }
}

void Engine::OnParentChanged(Object& o, Transform* oldParent) {
    if (!oldParent && !o.transform_.parent_) return;
    // roots_ holds exactly the objects without a parent, so a move from root to child erases the
    // entry, a move from child to root appends one, and a move between two parents leaves the list
    // alone.
    if (!oldParent) roots_.erase(std::remove(roots_.begin(), roots_.end(), &o), roots_.end());
    if (!o.transform_.parent_) roots_.push_back(&o);
    OnActiveChanged(o, o.activeSelf_);
}

// Finds active objects only. In a path the first segment must name a root, with or without the
// leading slash: "/A/B/C" and "A/B/C" both look for "B/C" under a root named "A". A bare "C"
// matches an object at any depth, while "/C" matches roots alone.
Object* Engine::Find(std::string_view nameOrPath) const {
    if (nameOrPath.empty()) return nullptr;
    bool absolute = nameOrPath.front() == '/';
    if (absolute) nameOrPath.remove_prefix(1);
    if (nameOrPath.empty()) return nullptr;
    auto slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        std::string_view head = nameOrPath.substr(0, slash);
        std::string_view rest = nameOrPath.substr(slash + 1);
        for (Object* r : roots_) {
            if (r->name != head || !r->activeInHierarchy()) continue;
            // A miss under one root moves on to the next, since several roots may share a name.
            if (Object* o = r->FindChild(rest); o && o->activeInHierarchy()) return o;
        }
        return nullptr;
    }
    if (absolute) { // "/Name" names a root
        for (Object* r : roots_)
            if (r->name == nameOrPath && r->activeInHierarchy()) return r;
        return nullptr;
    }
    Object* found = nullptr;
    ForEachObject([&](Object& o) {
        // The walk cannot be stopped early, so the test on found is what keeps the first match.
        if (!found && o.activeInHierarchy() && o.name == nameOrPath) found = &o;
    });
    return found;
}

Object* Engine::FindWithTag(std::string_view tag) const {
    Object* found = nullptr;
    ForEachObject([&](Object& o) {
        if (!found && o.activeInHierarchy() && o.tag == tag) found = &o;
    });
    return found;
}

std::vector<Object*> Engine::FindObjectsWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    ForEachObject([&](Object& o) {
        if (o.activeInHierarchy() && o.tag == tag) out.push_back(&o);
    });
    return out;
}

void Engine::ForEachObject(const std::function<void(Object&)>& fn) const {
    // A copy, because fn may add or remove roots during the walk.
    auto roots = roots_;
    for (Object* r : roots)
        r->VisitSubtree([&](Object& o) {
            fn(o);
            return true;
        });
}

std::vector<Object*> Engine::AllObjects() const {
    std::vector<Object*> out;
    ForEachObject([&](Object& o) { out.push_back(&o); });
    return out;
}

// ---------------------------------------------------------------- frame

void Engine::AddSystem(System* s) {
    // Adding a system twice has no effect; a second entry would give it each frame call twice.
    // Systems are called in the order they were added.
    if (std::find(systems_.begin(), systems_.end(), s) == systems_.end()) systems_.push_back(s);
}
void Engine::RemoveSystem(System* s) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), s), systems_.end());
}

void Engine::RunStarts() {
    if (pendingStart_.empty()) return;
    std::vector<Component*> waiting;
    // Start may add components (and so new pending starts): loop until none are ready.
    while (!pendingStart_.empty()) {
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (Component* c : batch) {
            if (c->destroyed_ || c->started_) continue;
            if (!c->isActiveAndEnabled()) {
                // Kept apart from pendingStart_ until the loop ends; pushed back there, a disabled
                // component would keep the loop running forever.
                waiting.push_back(c);
                continue;
            }
            c->started_ = true;
            // CallHookList admits only started components, so its dense lists must be rebuilt to
            // take this one in. Components without per-frame hooks are on no list and need no
            // rebuild.
            if (c->hooks_) MarkRunnableDirty();
            c->Start();
        }
    }
    pendingStart_ = std::move(waiting);
}

void Engine::CallHookList(uint32_t bit) {
    std::size_t k = kHookIndex(bit);
    // The dense list of started components is rebuilt only after a start or a removal. It is cut into
    // runs of neighbours of one type, each walked by its type's own function: a frame of many
    // behaviours is a few tight loops over pointers to components that sit side by side in memory.
    if (runnableDirty_[k]) {
        runnable_[k].clear();
        runs_[k].clear();
        for (const HookEntry& e : hookLists_[k]) {
            Component* c = e.component;
            if (!c || !c->started_ || c->destroyed_) continue;
            // Live components of types A, A, B, A give the runs (A, begin 0, count 2), (B, 2, 1)
            // and (A, 3, 1). Runs are never merged across a gap, so hooks keep the order in which
            // components were attached. Neighbours of different types that both use the virtual
            // walk share one run.
            if (!runs_[k].empty() && runs_[k].back().walk == e.walk)
                ++runs_[k].back().count;
            else
                runs_[k].push_back({e.walk, runnable_[k].size(), 1});
            runnable_[k].push_back(c);
        }
        runnableDirty_[k] = false;
    }
    // Enabling, disabling and (de)activation need no rebuild: each walk checks the component right
    // before its call. Components added meanwhile wait for their Start and the next rebuild; removed
    // ones are freed only at the end of the frame, so the pointers stay valid for the whole walk.
    Component* const* items = runnable_[k].data();
    for (const HookRun& r : runs_[k])
        r.walk(items + r.begin, r.count);
}

void Engine::MarkRunnableDirty() {
    for (bool& d : runnableDirty_)
        d = true;
}

void Engine::Tick(float unscaledDt) {
    if (!(unscaledDt > 0)) unscaledDt = 0; // also NaN, which would poison every clock
    ++time_.frameCount;
    time_.unscaledDeltaTime = unscaledDt;
    time_.unscaledTime += unscaledDt;
    // A long stall counts as at most maximumDeltaTime of game time, so physics cannot spiral.
    float capped = std::min(unscaledDt, time_.maximumDeltaTime);
    float scale = std::max(time_.timeScale, 0.0f);
    // With maximumDeltaTime 0.1 and timeScale 0.5, a stall of 2 seconds moves game time by 0.05,
    // while unscaledTime moves by the full 2. A negative timeScale counts as 0, so game time never
    // runs backwards.
    time_.deltaTime = capped * scale;
    time_.time += time_.deltaTime;

    for (System* s : systems_)
        s->FrameBegin(unscaledDt);
    // Comes before the hooks so that components created since the last frame get Start before
    // their first FixedUpdate or Update. The call after each fixed step does the same for those
    // created during the step.
    RunStarts();

    time_.fixedAccumulator += time_.deltaTime;
    int steps = 0;
    const double step = time_.fixedDeltaTime;
    // With a step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over. The small
    // tolerance lets a sum that rounding left just short of a step still count as one. A step of 0
    // or less skips physics, as the loop would otherwise never use up the accumulator.
    while (step > 0 && time_.fixedAccumulator + 1e-7 >= step) {
        if (steps == time_.maxStepsPerFrame) {
            // Time beyond the step limit is dropped, not carried over; a backlog would make the
            // next frames slow too.
            time_.fixedAccumulator = 0;
            break;
        }
        time_.inFixedStep = true;
        CallHookList(kHookFixedUpdate);
        for (System* s : systems_)
            s->PhysicsStep(time_.fixedDeltaTime);
        for (System* s : systems_)
            s->AfterPhysicsStep();
        ResumeRoutines(WaitKind::FixedStep);
        time_.inFixedStep = false;
        time_.fixedAccumulator -= step;
        time_.fixedTime += step;
        ++steps;
        RunStarts();
    }

    CallHookList(kHookUpdate);
    // This pass also serves the timed waits and the predicates, not only routines waiting for the
    // next frame.
    ResumeRoutines(WaitKind::NextFrame);
    RunInvokes();
    CallHookList(kHookLateUpdate);

    for (System* s : systems_)
        s->Render();
    CallHookList(kHookGUI);
    for (System* s : systems_)
        s->Present();

    ResumeRoutines(WaitKind::EndOfFrame);
    ProcessRemovals();
    for (System* s : systems_)
        s->FrameEnd();
    // Comes last because it frees the old scene's objects at once; no hook walk or system loop of
    // this frame may still hold them.
    ApplyPendingSceneLoad();
}

void Engine::NotifyComponents(const std::function<bool(Component&)>& wants,
                              const std::function<void(Component&)>& call) {
    for (Object* o : AllObjects()) {
        Handle<Object> h(o);
        if (!h || !o->activeInHierarchy()) continue;
        // Index loop and handle checks: a handler may add components or remove the object.
        for (std::size_t i = 0; h && i < o->components_.size(); ++i)
            if (Component* c = o->components_[i].get(); !c->destroyed_ && wants(*c)) call(*c);
    }
}

void Engine::SendApplicationPause(bool paused) {
    NotifyComponents([](Component& c) { return c.isActiveAndEnabled(); },
                     [paused](Component& c) { c.OnApplicationPause(paused); });
    // Systems are told only when pausing, and after the components, so whatever a handler changed
    // is already in place. Resuming reaches components alone.
    if (paused)
        for (System* s : systems_)
            s->AppPausing();
}

void Engine::SendApplicationFocus(bool focused) {
    NotifyComponents([](Component& c) { return c.isActiveAndEnabled(); },
                     [focused](Component& c) { c.OnApplicationFocus(focused); });
}

void Engine::SendApplicationQuit() {
    // Disabled components are told too, as long as they have been awoken and their object is
    // active.
    NotifyComponents([](Component& c) { return c.awoken_; }, [](Component& c) { c.OnApplicationQuit(); });
    for (System* s : systems_)
        s->AppQuitting();
}

// ---------------------------------------------------------------- routines

RoutineId Engine::StartRoutine(Component* owner, Routine routine) {
    // Runs the routine at once, up to its first wait. One that ends within that first run returns
    // an empty id, as there is nothing left to stop.
    if (!routine.Valid()) return {};
    if (owner && (!owner->object_->activeInHierarchy() || owner->destroyed_)) {
        Log::Warning("Routine not started: '" + owner->object_->Path() + "' is inactive");
        return {};
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId_++;
    entry->root = routine.Release();
    entry->leaf = entry->root;
    entry->owner = owner;
    // Must be set before the first resume: SuspendOn finds the entry through the promise and
    // records no wait without it.
    entry->root.promise().entry = entry.get();
    // The entry lives in its own heap block, so this reference survives when the routine starts
    // others and routines_ grows.
    RoutineEntry& e = *entry;
    routines_.push_back(std::move(entry));
    RoutineId id{e.id};
    Resume(e);
    return e.finished ? RoutineId{} : id;
}

void Engine::Resume(RoutineEntry& e) {
    if (e.finished || e.stopped) return;
    // Calls nest when a running routine starts another, so the outer one is restored afterwards.
    RoutineEntry* outer = running_;
    running_ = &e;
    e.running = true;
    e.wait = WaitKind::None;
    // Resumes the innermost routine of the chain, not the root; the parents are waiting for it.
    e.leaf.resume();
    e.running = false;
    running_ = outer;
    // A coroutine frame must not be destroyed while it executes, so a routine stopped during its
    // own run is destroyed here, once it has suspended and control is back.
    if (e.root.done() || e.stopped) {
        e.root.destroy();
        e.root = {};
        e.finished = true;
    }
}

void Engine::StopRoutine(RoutineId id) {
    for (auto& e : routines_) {
        if (e->id != id.value || e->finished) continue;
        if (e->running) {
            e->stopped = true; // destroyed once it suspends
        } else {
            e->root.destroy();
            e->root = {};
            e->finished = true;
        }
        return;
    }
}

void Engine::StopRoutinesOf(const Component* owner) {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        auto& e = routines_[i];
        if (e->owner == owner && !e->finished) StopRoutine(RoutineId{e->id});
    }
}

std::size_t Engine::RoutineCount() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& e) { return !e->finished; }));
}

void Engine::ResumeRoutines(WaitKind kind) {
    // Routines started during this pass lie beyond n and wait for a later one.
    std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.finished || e.running) continue;
        bool ready = false;
        if (kind == WaitKind::FixedStep || kind == WaitKind::EndOfFrame) {
            // There is no frame check here, so a wait for a fixed step or the end of the frame can
            // be met in the frame in which it began.
            ready = e.wait == kind;
        } else if (e.frame < time_.frameCount) {
            switch (e.wait) {
            case WaitKind::NextFrame:
                ready = true;
                break;
            case WaitKind::Seconds:
                ready = time_.time + 1e-9 >= e.until;
                break;
            case WaitKind::RealSeconds:
                ready = time_.unscaledTime + 1e-9 >= e.until;
                break;
            case WaitKind::Until:
                ready = e.predicate && e.predicate();
                break;
            default:
                break;
            }
        }
        if (ready) Resume(e);
    }
    // Sweeps only when more than half of a long list is finished: with 100 entries, 40 unfinished
    // ones trigger it (100 > 80) and 60 do not (100 > 120). The cost is thus spread over many
    // routines, and since the sweep follows the loop, no index shifts during the pass.
    if (routines_.size() > 64 && routines_.size() > 2 * RoutineCount())
        std::erase_if(routines_, [](const auto& e) { return e->finished && !e->running; });
}

namespace detail {
void SuspendOn(Routine::Handle h, WaitKind kind, double seconds, std::function<bool()> pred) {
    RoutineEntry* e = h.promise().entry;
    if (!e) return;
    Engine& eng = Engine::Current();
    // h may be a nested routine; the next Resume must continue it and not the root.
    e->leaf = h;
    e->wait = kind;
    e->frame = eng.time().frameCount;
    e->predicate = std::move(pred);
    if (kind == WaitKind::Seconds)
        e->until = eng.time().time + seconds;
    else if (kind == WaitKind::RealSeconds)
        e->until = eng.time().unscaledTime + seconds;
}
} // namespace detail

std::coroutine_handle<>
Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    // A finished nested routine hands control straight to its parent, which becomes the leaf
    // again. A root has no continuation, so the no-op handle returns control to Resume, which then
    // finds it done.
    if (p.continuation) {
        if (p.entry) p.entry->leaf = p.continuation;
        return p.continuation;
    }
    return std::noop_coroutine();
}

// Logs and swallows the exception, so it never reaches Resume or the frame loop. The coroutine
// then goes to its final suspension like one that ended normally.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& ex) {
        Log::Error(std::string("Routine failed: ") + ex.what());
    } catch (...) {
        Log::Error("Routine failed with an unknown exception");
    }
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
    // The child shares its parent's entry, so its own waits are recorded there and stopping the
    // routine covers both. Returning the child's handle starts it at once, within the same Resume.
    child.promise().entry = parent.promise().entry;
    child.promise().continuation = parent;
    if (auto* e = parent.promise().entry) e->leaf = child;
    return child;
}

// ---------------------------------------------------------------- delayed calls

void Engine::Invoke(Component* owner, std::string name, double delay, double repeat,
                    std::function<void()> fn) {
    invokes_.push_back({Handle<Component>(owner), owner, std::move(name), time_.time + std::max(0.0, delay),
                        repeat, std::move(fn), false});
}

void Engine::CancelInvoke(const Component* owner, std::optional<std::string_view> name) {
    // Only flags the entries, because a delayed call may cancel others while RunInvokes is walking
    // the list; the sweep at the end of that walk erases them.
    for (auto& i : invokes_)
        if (i.ownerKey == owner && (!name || i.name == *name)) i.cancelled = true;
}

bool Engine::IsInvoking(const Component* owner, std::string_view name) const {
    for (auto& i : invokes_)
        if (!i.cancelled && i.ownerKey == owner && i.name == name && i.owner) return true;
    return false;
}

void Engine::RunInvokes() {
    // Calls added by the functions run here wait until the next frame, even with a delay of 0.
    std::size_t n = invokes_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (invokes_[i].cancelled || time_.time + 1e-9 < invokes_[i].due) continue;
        if (!invokes_[i].owner) {
            invokes_[i].cancelled = true;
            continue;
        }
        auto fn = invokes_[i].fn; // the call may add invocations and reallocate the list
        if (invokes_[i].repeat >= 0) {
            // One call per frame at most: with a period of 0.1, due at 1.0 and the time at 1.35,
            // it runs once and is next due at 1.1, so the following frames catch up. The lower
            // bound keeps due moving when the period is 0.
            invokes_[i].due += std::max(invokes_[i].repeat, 1e-4);
        } else {
            // Settled before the call, so fn can schedule the same name again, and a repeating
            // call that cancels itself stays cancelled.
            invokes_[i].cancelled = true;
        }
        fn();
    }
    std::erase_if(invokes_, [](const Invocation& i) { return i.cancelled; });
}

// ---------------------------------------------------------------- removal

void Engine::RemoveComponentNow(Component* c) {
    if (!c || c->destroyed_) return;
    NoteHierarchyChange(); // an object's removal removes its components through here
    DisableIfEnabled(*c);
    if (c->awoken_) c->OnDestroy();
    StopRoutinesOf(c);
    CancelInvoke(c, std::nullopt);
    for (System* s : systems_)
        s->ComponentRemoved(*c);
    c->destroyed_ = true;
    c->ExpireToken();
    listsDirty_ = true;
}

void Engine::RemoveObjectNow(Object* obj) {
    if (!obj || !obj->Alive()) return;
    const std::vector<Object*> subtree = RemoveComponentsOf(*obj);
    if (obj->transform_.parent_)
        obj->transform_.DetachFromParent();
    else if (auto it = std::find(roots_.rbegin(), roots_.rend(), obj); it != roots_.rend())
        roots_.erase(std::next(it).base());
    Retire(subtree);
}

std::vector<Object*> Engine::RemoveComponentsOf(Object& obj) {
    std::vector<Object*> subtree;
    obj.VisitSubtree([&](Object& o) {
        subtree.push_back(&o);
        return true;
    });
    for (Object* o : subtree)
        for (auto& c : o->components_)
            DisableIfEnabled(*c);
    for (Object* o : subtree)
        for (std::size_t i = 0; i < o->components_.size(); ++i)
            RemoveComponentNow(o->components_[i].get());
    listsDirty_ = true;
    return subtree;
}

void Engine::Retire(const std::vector<Object*>& subtree) {
    for (Object* o : subtree) {
        o->ExpireToken();
        o->destroying_ = true;
        o->transform_.Retire(); // a watcher must never be handed a removed object
    }
    listsDirty_ = true;
}

void Engine::CompactLists() {
    if (!listsDirty_) return;
    MarkRunnableDirty(); // before any removed component is freed
    auto gone = [](Component* c) { return c == nullptr || c->destroyed_; };
    // The lists of raw pointers are cleaned first, because the test reads destroyed_ from the
    // component; erasing from components_ below is what frees it.
    for (auto& list : hookLists_)
        std::erase_if(list, [&](const HookEntry& e) { return gone(e.component); });
    std::erase_if(pendingStart_, gone);
    std::erase_if(pendingAwake_, gone);
    for (auto& o : objects_)
        std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
    listsDirty_ = false;
}

void Engine::ProcessRemovals() {
    if (!destroyQueue_.empty()) {
        for (auto& d : destroyQueue_)
            if (d.obj && d.due <= time_.time + 1e-9) {
                Destroy(d.obj.get());
                d.obj.reset();
            }
        std::erase_if(destroyQueue_, [](const PendingDestroy& d) { return !d.obj; });
    }
    if (!removalsPending_) return;
    removalsPending_ = false;
    auto comps = std::move(pendingComponentRemovals_);
    pendingComponentRemovals_.clear();
    for (auto& h : comps)
        if (h) RemoveComponentNow(h.get());
    // Remove the top-most marked objects; their subtrees go with them.
    std::vector<Object*> marked;
    ForEachObject([&](Object& o) {
        if (!o.destroying_) return;
        Transform* p = o.transform_.parent_;
        if (!p || !p->object().destroying_) marked.push_back(&o);
    });
    // Every marked subtree hears of its removal first, in scene order, while all of them still
    // stand; then they leave together. Taking each root out of the list on its own moved the rest of
    // the list every time, which made clearing a big drawing quadratic.
    std::vector<Object*> tops;
    tops.reserve(marked.size());
    for (Object* o : marked)
        if (o->Alive()) { // a hook may have removed it already
            RemoveComponentsOf(*o);
            tops.push_back(o);
        }
    // Gathered again: a hook may have removed a part of a subtree, or added one (which hears of its
    // removal now).
    std::vector<std::vector<Object*>> leaving;
    leaving.reserve(tops.size());
    for (Object* o : tops)
        if (o->Alive()) leaving.push_back(RemoveComponentsOf(*o));
    bool rootsLeft = false;
    for (const std::vector<Object*>& subtree : leaving) {
        Object* top = subtree.front();
        if (!top->Alive()) continue; // removed at once by a hook of another
        if (top->transform_.parent_)
            top->transform_.DetachFromParent();
        else
            rootsLeft = true;
        Retire(subtree);
    }
    if (rootsLeft) std::erase_if(roots_, [](const Object* r) { return !r->Alive(); });
    CompactLists();
    std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return !o->Alive(); });
}

// ---------------------------------------------------------------- scenes

void Engine::SetBuildList(std::vector<SceneInfo> scenes) {
    // The index is overwritten with the position, so it matches what LoadScene(int) takes.
    for (std::size_t i = 0; i < scenes.size(); ++i)
        scenes[i].index = static_cast<int>(i);
    buildList_ = std::move(scenes);
}

bool Engine::LoadScene(int index) {
    if (index < 0 || index >= static_cast<int>(buildList_.size())) {
        Log::Warning("Scene index " + std::to_string(index) + " is not in the build list (" +
                     std::to_string(buildList_.size()) + " scenes)");
        return false;
    }
    // Only queues the scene: the change happens at the end of Tick, and a later request in the
    // same frame replaces this one. True means the scene is in the list, not that it has loaded.
    pendingScene_ = buildList_[static_cast<std::size_t>(index)];
    return true;
}

bool Engine::LoadScene(std::string_view name) {
    for (auto& s : buildList_)
        if (s.name == name) {
            pendingScene_ = s;
            return true;
        }
    Log::Warning("Scene '" + std::string(name) + "' is not in the build list");
    return false;
}

void Engine::ApplyPendingSceneLoad() {
    if (!pendingScene_) return;
    SceneInfo info = std::move(*pendingScene_);
    // Emptied first, so a scene requested by a hook or the installer during this load is kept for
    // the next frame.
    pendingScene_.reset();
    // Parse and check the new scene before tearing the old one down, so bad content keeps the game running.
    SceneInstaller install;
    if (scenePreparer_) {
        install = scenePreparer_(info);
        if (!install) {
            Log::Warning("Scene '" + info.name + "' was not loaded; staying in '" + activeScene_.name + "'");
            return;
        }
    }
    // Last root first, as in the engine's teardown, so unloading a big scene stays linear.
    auto roots = roots_;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        if (!(*it)->dontDestroyOnLoad_) RemoveObjectNow(*it);
    CompactLists();
    std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return !o->Alive(); });
    std::erase_if(destroyQueue_, [](const PendingDestroy& d) { return !d.obj; });
    // Set before the installer runs, so the new scene's Awake hooks already see it as the active
    // one.
    activeScene_ = info;
    ++sceneLoadCount_;
    if (install) {
        // The batch holds back each Awake until the installer has built the scene, so an Awake can
        // find objects created after its own.
        BeginBatch();
        install(*this);
        EndBatch();
    }
}

} // namespace rt
