#pragma once
// The game runtime's heart: owns the objects of the running scene, drives the frame, the routines,
// delayed calls and scene loads. One engine is "current"; the static helpers use it.
#include "runtime/core/Object.h"
#include "runtime/core/Routine.h"
#include "runtime/core/System.h"
#include "runtime/core/Time.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

struct SceneInfo {
    int index = -1;
    std::string name;
    std::string file; // path under content/
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();
    void MakeCurrent();

    // ---- objects
    Object* CreateObject(std::string name, Transform* parent = nullptr);
    // Marks for removal at the end of the frame (or after `delay` seconds of scaled time).
    void Destroy(Object* obj, float delay = 0);
    void Destroy(Component* c);
    // Removes at once (scene unloads, tests); hooks still run.
    void DestroyImmediate(Object* obj);

    // While a batch is open, new components wait to be awoken until it closes, so a whole
    // hierarchy with its fields set exists before any Awake runs.
    void BeginBatch();
    void EndBatch();

    // ---- searches (scene order: roots in order, children depth-first)
    Object* Find(std::string_view nameOrPath) const; // active objects only
    Object* FindWithTag(std::string_view tag) const;
    std::vector<Object*> FindObjectsWithTag(std::string_view tag) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachObject([&](Object& o) {
            if (found) return;
            if (!includeInactive && !o.activeInHierarchy()) return;
            for (auto& c : o.components())
                if (!found && !c->IsRemoved() && (includeInactive || c->enabled()))
                    if (auto* t = dynamic_cast<T*>(c.get())) found = t;
        });
        return found;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachObject([&](Object& o) {
            if (!includeInactive && !o.activeInHierarchy()) return;
            for (auto& c : o.components())
                if (!c->IsRemoved() && (includeInactive || c->enabled()))
                    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        });
        return out;
    }
    // Components on active objects, enabled or not (what a scene-wide "switch every X on" needs).
    template <class T> std::vector<T*> FindComponentsOnActiveObjects() const {
        std::vector<T*> out;
        ForEachObject([&](Object& o) {
            if (!o.activeInHierarchy()) return;
            for (auto& c : o.components())
                if (!c->IsRemoved())
                    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        });
        return out;
    }
    // Every object, active or not, in scene order.
    void ForEachObject(const std::function<void(Object&)>& fn) const;
    const std::vector<Object*>& roots() const { return roots_; }
    std::vector<Object*> AllObjects() const;
    // Transforms changed since the watcher (physics) last took them; removed objects are never on it.
    ChangedTransforms& changedTransforms() { return changed_; }
    // Changes whenever scene order, activation, or which components exist or are enabled may have
    // changed: a walk over the scene that depends only on those can be kept while it stays the same.
    // Unique in the process, so a version seen on one engine never names a state of another.
    uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    void NoteHierarchyChange() { hierarchyVersion_ = ++lastHierarchyVersion_; }

    // ---- frame
    // Advances one frame of `unscaledDt` real seconds through the whole frame order.
    void Tick(float unscaledDt);
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    // Systems are not owned; one that dies before the engine must be removed first.
    void AddSystem(System* s);
    void RemoveSystem(System* s);
    const std::vector<System*>& systems() const { return systems_; }

    // App-level notifications to every component of every active object.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    // ---- routines and delayed calls
    RoutineId StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutinesOf(const Component* owner);
    std::size_t RoutineCount() const;
    void Invoke(Component* owner, std::string name, double delay, double repeat, std::function<void()> fn);
    void CancelInvoke(const Component* owner, std::optional<std::string_view> name);
    bool IsInvoking(const Component* owner, std::string_view name) const;

    // ---- scenes
    void SetBuildList(std::vector<SceneInfo> scenes);
    const std::vector<SceneInfo>& buildList() const { return buildList_; }
    // The content layer reads and checks a scene file (SceneInfo -> installer, empty when the file is
    // bad); the installer then builds the objects once the old scene is gone.
    using SceneInstaller = std::function<void(Engine&)>;
    using ScenePreparer = std::function<SceneInstaller(const SceneInfo&)>;
    void SetScenePreparer(ScenePreparer preparer) { scenePreparer_ = std::move(preparer); }
    // Takes effect at the end of the current frame. False (with a log line) if unknown.
    bool LoadScene(int index);
    bool LoadScene(std::string_view name);
    // Performs a pending load now (used between frames by the app before the first frame).
    void ApplyPendingSceneLoad();
    bool HasPendingSceneLoad() const { return pendingScene_.has_value(); }
    const SceneInfo& activeScene() const { return activeScene_; }
    int sceneLoadCount() const { return sceneLoadCount_; }

    // Used by Object/Component internals.
    void OnComponentAttached(Component& c, const detail::HookWalks& walks);
    void OnActiveChanged(Object& root, bool nowActive);
    void OnParentChanged(Object& o, Transform* oldParent);
    void OnComponentEnabledChanged(Component& c);
    const std::string& InternTypeName(const std::string& name);

    // Routine plumbing (called by awaiters).
    RoutineEntry* runningEntry() const { return running_; }

private:
    struct Invocation {
        Handle<Component> owner;
        const Component* ownerKey = nullptr;
        std::string name;
        double due = 0;
        double repeat = -1;
        std::function<void()> fn;
        bool cancelled = false;
    };
    struct PendingDestroy {
        Handle<Object> obj;
        double due = 0;
    };

    void NotifyComponents(const std::function<bool(Component&)>& wants,
                          const std::function<void(Component&)>& call);
    void Awaken(Component& c);
    void EnableIfReady(Component& c);
    void DisableIfEnabled(Component& c);
    void RunStarts();
    void CallHookList(uint32_t bit);
    void MarkRunnableDirty();
    void ResumeRoutines(WaitKind kind);
    void Resume(RoutineEntry& e);
    void RunInvokes();
    void ProcessRemovals();
    void RemoveObjectNow(Object* obj);
    // A removal in two halves: the subtree's components are disabled and removed (hooks run), then
    // its objects expire. Returns the subtree, `obj` first.
    std::vector<Object*> RemoveComponentsOf(Object& obj);
    void Retire(const std::vector<Object*>& subtree);
    void RemoveComponentNow(Component* c);
    void CompactLists();

    TimeState time_;
    ChangedTransforms changed_; // before objects_: their transforms leave it as they go
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Object*> roots_;
    uint64_t nextObjectId_ = 1;
    static inline std::atomic<uint64_t> lastHierarchyVersion_{0};
    uint64_t hierarchyVersion_ = ++lastHierarchyVersion_;

    // Every component with the hook, in the order they were added, with the walk for its type.
    struct HookEntry {
        Component* component;
        detail::HookWalk walk;
    };
    // A stretch of the runnable list whose components share one walk.
    struct HookRun {
        detail::HookWalk walk;
        std::size_t begin, count;
    };
    std::vector<HookEntry> hookLists_[4];
    std::vector<Component*> runnable_[4]; // started components with the hook, rebuilt after changes
    std::vector<HookRun> runs_[4];        // runnable_ cut into runs of one walk, in the same order
    bool runnableDirty_[4] = {true, true, true, true};
    std::vector<Component*> pendingStart_;
    std::vector<Component*> pendingAwake_;
    int batchDepth_ = 0;
    bool listsDirty_ = false;

    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    uint64_t nextRoutineId_ = 1;
    RoutineEntry* running_ = nullptr;

    std::vector<Invocation> invokes_;
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<Handle<Component>> pendingComponentRemovals_;
    bool removalsPending_ = false;

    std::vector<System*> systems_;
    std::vector<std::unique_ptr<std::string>> typeNames_;

    std::vector<SceneInfo> buildList_;
    ScenePreparer scenePreparer_;
    std::optional<SceneInfo> pendingScene_;
    SceneInfo activeScene_;
    int sceneLoadCount_ = 0;
    bool quitRequested_ = false;
    Engine* previousCurrent_ = nullptr;
};

// Shorthands used by behaviours.
inline Object* CreateObject(std::string name, Transform* parent = nullptr) {
    return Engine::Current().CreateObject(std::move(name), parent);
}
inline void Destroy(Object* o, float delay = 0) {
    if (o) Engine::Current().Destroy(o, delay);
}
inline void Destroy(Component* c) {
    if (c) Engine::Current().Destroy(c);
}

} // namespace rt
