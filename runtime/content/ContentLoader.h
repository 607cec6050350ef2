#pragma once
// Scenes and templates are JSON files under content/.
//
// A template file is one object; a scene file is {"objects": [object, ...]}. An object:
//   {"name": "Car", "tag": "MainPlayer", "layer": 0, "active": true, "dontDestroyOnLoad": false,
//    "position": [x, y, z], "rotation": zDegrees | [x, y, z, w], "scale": [x, y, z] | s,
//    "template": "templates/car.json",           // optional: start from a template, then override
//    "components": [{"type": "Camera", "enabled": true, "<field>": value, ...}],
//    "children": [object, ...]}
// Files are read and fully checked first; a bad file is reported with its path and the JSON location
// of the fault, and nothing is built from it.
#include "runtime/content/Codec.h"
#include "runtime/core/Engine.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

struct PreparedFile {
    std::string file; // asset path (or a name given by the caller)
    Json doc;
    bool isScene = false;
};

class ContentLoader {
public:
    // Reads and checks a file under content/ (cached by path). nullptr on failure, with a log line.
    static std::shared_ptr<const PreparedFile> Prepare(std::string_view assetPath);
    // The same for text that is not a file (tests, generated content).
    static std::shared_ptr<const PreparedFile> PrepareText(std::string name, std::string_view json);
    // Builds the file's objects under `parent` (the scene root when null); returns the roots built.
    static std::vector<Object*> Build(const PreparedFile& file, Transform* parent = nullptr);
    static void ClearCache();
    // Checks every template a file's template fields name while checking the file, as validators
    // and content tests want (by default those are read on first use; see TemplateRef).
    static void SetDeepTemplateChecks(bool on);
    // The message of the last failure, for callers that show it (automation, tools).
    static const std::string& LastError();
};

// A reference to a template file; instantiating it builds a fresh copy each time. Loading a file that
// holds one checks only the path; the template itself is read and checked on its first instantiation
// (then cached), and a fault in it is logged then with its file and location.
struct TemplateRef {
    AssetPath asset;
    bool empty() const { return asset.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

template <> struct Codec<TemplateRef> : PlainCopy<TemplateRef> {
    static bool Read(const Json& j, TemplateRef& v, ReadContext& c);
    static Json Write(const TemplateRef& v) { return v.asset.path; }
};

// Instantiates a template. Without a position/rotation the template's own are kept; the instance is
// named as the template's root. nullptr (with a log line) if the template cannot be built.
Object* Instantiate(const TemplateRef& tmpl, std::optional<Vec3> position = std::nullopt,
                    std::optional<Quat> rotation = std::nullopt, Transform* parent = nullptr);
// Copies a live object and its subtree: registered component fields are copied, references inside the
// subtree point at the copies, references outside keep their targets.
Object* Instantiate(Object& original, std::optional<Vec3> position = std::nullopt,
                    std::optional<Quat> rotation = std::nullopt, Transform* parent = nullptr);

// Scene build list: content file {"scenes": [{"name": "menu", "file": "scenes/menu.json"}, ...]}.
std::optional<std::vector<SceneInfo>> LoadBuildList(std::string_view assetPath);
// Makes the engine build scenes from their content files.
void InstallSceneLoader(Engine& engine);

// The offset of the first bracket of JSON text nested deeper than `limit`, if any (strings skipped):
// checked before parsing, since deeper input would overflow the stack of whatever walks it.
std::optional<std::size_t> JsonNestedDeeperThan(std::string_view text, int limit);

} // namespace rt
