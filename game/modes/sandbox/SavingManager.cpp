/*
 * Writes the scene's lines to map files, rebuilds them from those files, and keeps the list of
 * named maps in the preferences. A save collects the objects tagged "line"; a load removes them
 * and spawns new ones from the templates held by LineManager, so that instance must be set before
 * a load. A named map is known by one entry such as "3_hill": SaveMap adds it to the stored list,
 * LoadAllMaps splits it over the labels of a row, and the row's MapLoad joins it again to load or
 * delete the map.
 */
#include "game/modes/sandbox/SavingManager.h"

#include "game/base/PrefKeys.h"
#include "game/core/cameras/Massive.h"
#include "game/core/drawing/Line.h"
#include "game/modes/sandbox/AudioManager.h"
#include "game/modes/sandbox/LineCreatorSmooth.h"
#include "game/modes/sandbox/PanelButtons.h"
#include "game/modes/sandbox/SandboxMap.h"
#include "game/ui/Id.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/physics/Collider2D.h"
#include "runtime/render/Camera.h"
#include "runtime/render/LineRenderer.h"
#include "runtime/storage/DataDir.h"
#include "runtime/storage/PrefStore.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Text.h"

namespace game {

namespace {

// Used by the destructors, which may run when no context is current, hence CurrentOrNull. The slot
// is emptied only when it still holds this object, so a newer instance that has taken it over
// stays in place.
template <class T> void ClearSlot(T* self) {
    if (GameContext* ctx = GameContext::CurrentOrNull(); ctx && ctx->Instance<T>() == self)
        ctx->Instance<T>() = nullptr;
}

// The behaviour named "LineCreator" on the object of that name, when the scene has one.
void EnableLevelDrawing(rt::Engine& engine) {
    if (rt::Object* o = engine.Find("LineCreator"))
        if (rt::Component* c = o->GetComponentByName("LineCreator")) c->SetEnabled(true);
}

} // namespace

// ---------------------------------------------------------------- SavingManager

SavingManager::~SavingManager() {
    ClearSlot(this);
}

void SavingManager::Awake() {
    instance = this;
}

void SavingManager::OnDestroy() {
    // A second manager may have replaced this one in Awake; then its registration must survive.
    if (instance == this) instance = nullptr;
}

void SavingManager::Start() {
    // The automatic map comes back before the list is built. Start relies on Awake having set the
    // instances, because Load takes its templates from LineManager::instance.
    Load("default");
    LoadAllMaps();
}

void SavingManager::OnApplicationQuit() {
    Save("default");
}

std::optional<std::filesystem::path> SavingManager::PathOf(const std::string& name) const {
    const std::filesystem::path& folder = GameContext::Current().platform.dataFolder;
    if (folder.empty()) return std::nullopt;
    // The extension is appended to the whole name, so entry "3_hill" with the default extension
    // gives "3_hill.qr" in the data folder.
    return folder / (name + extension);
}

bool SavingManager::Save(const std::string& name) {
    const auto path = PathOf(name);
    if (!path) {
        rt::Log::Warning("Save map: no data folder, map '" + name + "' not kept");
        return false;
    }
    // Collects every tagged object that has a line renderer. The kind and the colour are optional:
    // without an Id the kind keeps its default, and without a SandboxLineColour no colour is set,
    // so a load leaves the template's own look.
    std::vector<sandbox::Liner> out;
    for (rt::Object* o : engine().FindObjectsWithTag("line")) {
        auto* r = o->GetComponent<rt::LineRenderer>();
        if (!r) continue;
        sandbox::Liner l;
        l.positions = r->positions();
        if (auto* id = o->GetComponent<Id>()) l.id = id->id;
        if (auto* own = o->GetComponent<SandboxLineColour>()) l.color = own->color;
        out.push_back(std::move(l));
    }
    if (!rt::WriteFileAtomically(*path, sandbox::WriteMap(out))) return false;
    // Reached only after the file is written. The track is stored under one key shared by all
    // maps, so loading any map brings back the track of the latest save, not one of its own.
    if (AudioManager* music = AudioManager::instance) Prefs().SetInt(keys::kCurrentClip, music->currentClip);
    rt::Log::Info("Save map on - " + path->string());
    return true;
}

void SavingManager::Load(const std::string& name) {
    // The old lines go first, whether or not the file can be read. With no folder or no readable
    // file the text stays empty and ReadMap is still called with it.
    for (rt::Object* o : engine().FindObjectsWithTag("line"))
        engine().Destroy(o);
    std::string text;
    if (const auto path = PathOf(name)) {
        if (auto read = rt::ReadFile(*path)) text = std::move(*read);
    }
    const sandbox::ParsedMap map = sandbox::ReadMap(text, name);
    LineManager* kinds = LineManager::instance;
    for (const sandbox::Liner& l : map.lines) {
        const std::optional<int> index = LineManager::IndexOfKind(l.id);
        // A known kind can still lack a template: "bounce" has index 4 and so needs at least five
        // entries in lines. Such a line is skipped with a warning and the rest of the map still
        // loads.
        if (!index || !kinds || *index >= static_cast<int>(kinds->lines.size())) {
            rt::Log::Warning("Map " + name + ": a line of kind '" + l.id + "' skipped");
            continue;
        }
        rt::Object* line = SpawnNewLine(kinds->lines[static_cast<std::size_t>(*index)], l.positions, l.id,
                                        static_cast<int>(l.positions.size()));
        // SpawnNewLine returns null for a line that is too short, so the colour is applied only to
        // a line that was really made.
        if (line && l.color) SandboxLineColour::Paint(*line, *l.color);
    }
    // Runs after the loop, when the lines of the new map have been spawned.
    if (rt::Camera* cam = rt::Camera::main())
        if (auto* mas = cam->GetComponent<Massive>()) mas->LineUpdate();
    if (AudioManager* music = AudioManager::instance) {
        int clip = Prefs().GetInt(keys::kCurrentClip, -1);
        // -1 stands for no track and is valid. With five tracks the accepted range is -1 to 4; a
        // stored 5 or -2 becomes -1, so currentClip never receives an index outside the list.
        if (clip < -1 || clip >= static_cast<int>(music->musicList.size())) {
            rt::Log::Warning("Stored track " + std::to_string(clip) + " is not in the list, no track chosen");
            clip = -1;
        }
        music->currentClip = clip;
        music->ChooseSong(clip);
    }
}

rt::Object* SavingManager::SpawnNewLine(const rt::TemplateRef& tmpl, const std::vector<rt::Vec3>& positions,
                                        const std::string& id, int positionCount) {
    rt::Object* o = rt::Instantiate(tmpl);
    if (!o) return nullptr;
    // A loaded line is never extended by the pen.
    if (auto* line = o->GetComponent<Line>()) engine().Destroy(line);
    // Keeps the count within the given points, so the loops below cannot read past the end. A
    // count of 10 with 4 positions becomes 4.
    positionCount = std::min(positionCount, static_cast<int>(positions.size()));
    auto* r = o->GetComponent<rt::LineRenderer>();
    if (r) {
        r->SetPositionCount(positionCount);
        for (int k = 0; k < positionCount; ++k)
            r->SetPosition(k, positions[static_cast<std::size_t>(k)]);
    }
    auto* edge = o->GetComponent<rt::EdgeCollider2D>();
    if (edge) edge->SetUsedByEffector(true);
    if (auto* label = o->GetComponent<Id>()) label->id = id;
    // A single point makes no segment, for the renderer or for the edge collider, so the
    // half-built object is removed and the caller gets null.
    if (positionCount < 2) {
        engine().Destroy(o);
        return nullptr;
    }
    if (edge) {
        // The collider is flat: it takes the x and y of the same points the renderer draws, so
        // what is seen and what is ridden on match.
        std::vector<rt::Vec2> pts;
        pts.reserve(static_cast<std::size_t>(positionCount));
        for (int k = 0; k < positionCount; ++k)
            pts.push_back(positions[static_cast<std::size_t>(k)].xy());
        edge->SetPoints(std::move(pts));
    }
    return o;
}

void SavingManager::Tell(const std::string& message) {
    rt::Log::Info("Save map: " + message);
    // The message always reaches the log; the label is optional and is switched on here because it
    // may be hidden.
    if (messageText) {
        messageText->text = message;
        messageText->object().SetActive(true);
    }
}

void SavingManager::SaveMap() {
    const std::string typed = mapText ? mapText->text() : std::string();
    const std::optional<std::string> name = sandbox::SanitiseMapName(typed);
    if (!name) {
        Tell("PICK ANOTHER NAME");
        return;
    }
    auto& prefs = Prefs();
    // The number goes up before the write and stays up if the write fails, so no later map gets
    // the same one. Two maps both named "hill" become, for example, "1_hill" and "2_hill", with
    // separate files.
    const int n = prefs.GetInt(keys::kSavedMapsCount, 0) + 1;
    prefs.SetInt(keys::kSavedMapsCount, n);
    const std::string entry = std::to_string(n) + "_" + *name;
    if (!Save(entry)) {
        Tell("COULD NOT SAVE");
        return;
    }
    // The entry joins the list only after its file was written. Each entry ends with "|", so the
    // list reads like "1_hill|2_ramp|".
    prefs.SetString(keys::kSavedMaps, prefs.GetString(keys::kSavedMaps, "") + entry + "|");
    Tell("SAVED AS " + *name);
    LoadAllMaps();
}

void SavingManager::LoadAllMaps() {
    const std::string saved = Prefs().GetString(keys::kSavedMaps, "");
    const std::vector<sandbox::MapEntry> entries = sandbox::ParseMapList(saved);
    rt::Log::Info("Saved maps: " + std::to_string(entries.size()));
    if (!content) return;
    auto* rect = content->GetComponent<rt::ui::RectTransform>();
    // The height starts at zero and doubles as the position of the next row: rows land at 0, -100,
    // -200, and three maps leave a height of 300.
    if (rect) rect->sizeDelta.y = 0;
    // Goes from the last child down, because removing a child at once shifts the indices of those
    // after it.
    for (int k = content->childCount() - 1; k >= 0; --k)
        engine().DestroyImmediate(content->GetChild(k));
    for (const sandbox::MapEntry& e : entries) {
        rt::Object* row = rt::Instantiate(mapUITemplate, std::nullopt, std::nullopt, &content->transform());
        if (!row) continue;
        row->name = "Map" + e.number;
        if (auto* r = row->GetComponent<rt::ui::RectTransform>())
            r->anchoredPosition = {0, rect ? -rect->sizeDelta.y : 0.0f};
        if (rt::Object* label = row->FindChild("Name"))
            if (auto* t = label->GetComponent<rt::ui::Text>()) t->text = e.name;
        if (rt::Object* number = row->FindChild("Id"))
            if (auto* id = number->GetComponent<Id>()) id->id = e.number;
        if (rect) rect->sizeDelta.y += 100;
    }
}

// ---------------------------------------------------------------- MapLoad

void MapLoad::Start() {
    // The listeners hold a handle instead of a bare pointer, so a click that arrives after the row
    // has gone does nothing.
    rt::Handle<MapLoad> self = this;
    if (auto* b = GetComponent<rt::ui::Button>())
        b->onClick.AddListener([self] {
            if (self) self->LoadCar();
        });
    if (rt::Object* del = object().FindChild("Delete"))
        if (auto* b = del->GetComponent<rt::ui::Button>())
            b->onClick.AddListener([self] {
                if (self) self->DeleteMap();
            });
}

// Must give exactly the text SaveMap stored, since it serves both as the file name and as the key
// for removal: "3" and "hill" give "3_hill". It reads the labels LoadAllMaps filled, so changing
// their text changes which map is meant.
std::string MapLoad::Entry() const {
    std::string number, name;
    if (rt::Object* o = object().FindChild("Id"))
        if (auto* id = o->GetComponent<Id>()) number = id->id;
    if (rt::Object* o = object().FindChild("Name"))
        if (auto* t = o->GetComponent<rt::ui::Text>()) name = t->text;
    return number + "_" + name;
}

void MapLoad::CloseList() {
    // Climbs exactly four parents from the row and hides that object, so the depth of the row in
    // the scene matters. With fewer ancestors nothing is hidden, but drawing is still switched on
    // again.
    rt::Transform* up = &object().transform();
    for (int k = 0; k < 4 && up; ++k)
        up = up->parent();
    if (up) up->object().SetActive(false);
    EnableLevelDrawing(engine());
}

void MapLoad::LoadCar() {
    const std::string entry = Entry();
    if (SavingManager* saving = SavingManager::instance) saving->Load(entry);
    CloseList();
}

void MapLoad::DeleteMap() {
    const std::string entry = Entry();
    auto& prefs = Prefs();
    prefs.SetString(keys::kSavedMaps, sandbox::RemoveMapEntry(prefs.GetString(keys::kSavedMaps, ""), entry));
    // The list is closed while the row still exists, because CloseList finds its way up from the
    // row's own transform.
    CloseList();
    engine().Destroy(&object());
}

// ---------------------------------------------------------------- LineManager

LineManager::~LineManager() {
    ClearSlot(this);
}

void LineManager::Awake() {
    instance = this;
}

void LineManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// The numbers are positions in lines, so the order here and the order of the templates must change
// together.
std::optional<int> LineManager::IndexOfKind(const std::string& id) {
    if (id == "right") return 0;
    if (id == "left") return 1;
    if (id == "empty") return 2;
    if (id == "normal") return 3;
    // Bouncy lines come back as themselves too.
    if (id == "bounce") return 4;
    return std::nullopt;
}

// Hands the kind to the pen, hides the kind panel and then goes back to the pencil through the
// controller. Each part is skipped when its object or component is absent.
void LineManager::ChooseLine(int index) {
    if (LineCreator)
        if (auto* pen = LineCreator->GetComponent<LineCreatorSmooth>()) pen->ChooseLine(index);
    if (Lines) Lines->SetActive(false);
    if (panel)
        if (auto* controller = panel->GetComponent<PanelButtons>()) {
            controller->i = 3;
            controller->Pencil();
        }
}

RT_REGISTER_COMPONENT(SavingManager, "SavingManager") {
    t.Field("extension", &SavingManager::extension);
    t.Field("mapText", &SavingManager::mapText);
    t.Field("content", &SavingManager::content);
    t.Field("mapUITemplate", &SavingManager::mapUITemplate);
    t.Field("messageText", &SavingManager::messageText);
    t.Method("Save", &SavingManager::Save);
    t.Method("Load", &SavingManager::Load);
    t.Method("SaveMap", &SavingManager::SaveMap);
    t.Method("LoadAllMaps", &SavingManager::LoadAllMaps);
}

RT_REGISTER_COMPONENT(MapLoad, "MapLoad") {
    t.Method("LoadCar", &MapLoad::LoadCar);
    t.Method("DeleteMap", &MapLoad::DeleteMap);
}

RT_REGISTER_COMPONENT(LineManager, "LineManager") {
    t.Field("LineCreator", &LineManager::LineCreator);
    t.Field("Lines", &LineManager::Lines);
    t.Field("panel", &LineManager::panel);
    t.Field("lines", &LineManager::lines);
    t.Method("ChooseLine", &LineManager::ChooseLine);
}

} // namespace game
