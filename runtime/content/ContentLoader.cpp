/*
 * Turns JSON content files into live objects in two stages: a file is first parsed and checked in
 * full, and only a file that passed is handed on to be built. Prepare drives the first stage and
 * caches its result; Build and the template form of Instantiate drive the second, creating objects
 * first and filling in references between them afterwards. Templates make both stages recursive,
 * since a description can pull in another prepared file. Failures go through one shared error
 * text, which callers can read after a null or empty result. Copying a live object follows the
 * same order as building: the whole tree first, then the fields.
 */
#include "runtime/content/ContentLoader.h"

#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace rt {

namespace {

// Holds the latest failure only. A later success does not clear it, so it means something only
// right after a call has failed.
std::string g_lastError;
// Only files that passed every check are stored here. Entries are shared, so a caller still
// holding a file keeps it alive after the cache is cleared.
std::map<std::string, std::shared_ptr<const PreparedFile>, std::less<>> g_cache;
bool g_deepTemplateChecks = false;
std::set<std::string, std::less<>> g_preparing; // guards against templates that include themselves

// Returns false in every case, so a checker can report and fail in one return statement. An empty
// location means the document root and is printed as "/".
bool Report(const std::string& file, const std::string& location, const std::string& what) {
    g_lastError = file + ": " + (location.empty() ? "/" : location) + ": " + what;
    Log::Error("Content " + g_lastError);
    return false;
}

// The names of a file's objects, to check object paths before anything is built.
struct NameNode {
    std::string name;
    std::vector<NameNode> children;
};

// Walks one path segment per turn: for "Root/Child" it finds Root among the roots, then looks for
// Child among Root's children. The first sibling with a matching name is taken, and a missing
// segment gives null.
const NameNode* FindPath(const std::vector<NameNode>& roots, std::string_view path) {
    const std::vector<NameNode>* level = &roots;
    const NameNode* cur = nullptr;
    while (true) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        cur = nullptr;
        for (const auto& n : *level)
            if (n.name == part) {
                cur = &n;
                break;
            }
        if (!cur || slash == std::string_view::npos) return cur;
        path.remove_prefix(slash + 1);
        level = &cur->children;
    }
}

// A key outside this set is an error, so a misspelt key is reported instead of being silently
// ignored. A new object property must be added here as well as in the builder.
const std::set<std::string, std::less<>> kObjectKeys = {
    "name",     "tag",   "layer",    "active",     "dontDestroyOnLoad", "position",
    "rotation", "scale", "template", "components", "children",          "comment"};

class Checker {
public:
    // The two passes must run in order for the whole file: Values looks up object paths in the
    // name tree that Names fills, and it relies on Names having checked that descriptions are
    // objects and children are arrays.
    explicit Checker(std::string file) : file_(std::move(file)) {}

    // Pass one: structure and names.
    bool Names(const Json& desc, const std::string& loc, NameNode& out) {
        if (!desc.is_object()) return Report(file_, loc, "expected an object description");
        for (auto& [k, v] : desc.items())
            if (!kObjectKeys.count(k)) return Report(file_, loc + "/" + k, "unknown object key '" + k + "'");
        std::shared_ptr<const PreparedFile> tmpl;
        if (desc.contains("template")) {
            const Json& t = desc["template"];
            if (!t.is_string()) return Report(file_, loc + "/template", "expected a template path");
            // Prepare checks the template completely, including the templates it uses itself. The
            // message below is put together before Report replaces g_lastError, so the inner cause
            // is kept in the outer error.
            tmpl = ContentLoader::Prepare(t.get<std::string>());
            if (!tmpl)
                return Report(file_, loc + "/template",
                              "template '" + t.get<std::string>() + "' failed to load (" + g_lastError + ")");
            if (tmpl->isScene)
                return Report(file_, loc + "/template",
                              "'" + t.get<std::string>() + "' is a scene, not a template");
            // Graft the template's names so paths into the instance can be checked.
            Checker inner(tmpl->file);
            NameNode tn;
            if (!inner.Names(tmpl->doc, "", tn)) return false;
            out = std::move(tn);
        }
        // A name given beside a template replaces the template root's name, so paths in this file
        // must use the new one. Without a name the template's own is kept.
        if (desc.contains("name")) {
            if (!desc["name"].is_string()) return Report(file_, loc + "/name", "expected a string");
            out.name = desc["name"].get<std::string>();
        } else if (!tmpl) {
            // Must match the default name BuildObject gives, or a path accepted here would not
            // resolve later.
            out.name = "Object";
        }
        // A slash separates the segments of an object path, so a name containing one could not be
        // reached.
        if (out.name.find('/') != std::string::npos)
            return Report(file_, loc + "/name", "object names cannot contain '/'");
        if (desc.contains("children")) {
            const Json& ch = desc["children"];
            if (!ch.is_array()) return Report(file_, loc + "/children", "expected an array");
            for (std::size_t i = 0; i < ch.size(); ++i) {
                NameNode n;
                if (!Names(ch[i], loc + "/children/" + std::to_string(i), n)) return false;
                // Added after any children grafted from the template, which is also the order in
                // which they are built.
                out.children.push_back(std::move(n));
            }
        }
        return true;
    }

    // Pass two: values.
    bool Values(const Json& desc, const std::string& loc, const std::vector<NameNode>& roots) {
        // A checking context makes reference fields only look up their path, so no fixups are
        // queued and no objects are needed.
        ReadContext ctx;
        ctx.file = file_;
        ctx.checking = true;
        ctx.pathExists = [&roots](std::string_view p) { return FindPath(roots, p) != nullptr; };
        // The type of the sample value picks the codec, and what is read is thrown away. A missing
        // key passes, because these properties are all optional.
        auto check = [&](const char* key, auto value) {
            if (!desc.contains(key)) return true;
            ctx.location = loc + "/" + key;
            if (!Codec<decltype(value)>::Read(desc[key], value, ctx))
                return Report(file_, ctx.location, ctx.error);
            return true;
        };
        if (!check("tag", std::string{}) || !check("layer", int{}) || !check("active", bool{}) ||
            !check("dontDestroyOnLoad", bool{}) || !check("position", Vec3{}))
            return false;
        // The codec has already accepted the value as an integer, so it can be read directly here.
        // 31 passes and 32 is refused.
        if (desc.contains("layer") && (desc["layer"].get<int>() < 0 || desc["layer"].get<int>() > 31))
            return Report(file_, loc + "/layer", "layers are 0 to 31");
        if (desc.contains("rotation")) {
            const Json& r = desc["rotation"];
            // ReadRotation indexes four elements without looking again, so the exact size and the
            // number type have to be settled here.
            bool ok = r.is_number() || (r.is_array() && r.size() == 4);
            if (ok && r.is_array())
                for (auto& x : r)
                    ok = ok && x.is_number();
            if (!ok)
                return Report(file_, loc + "/rotation",
                              "expected a z angle in degrees or a quaternion [x, y, z, w]");
        }
        // A single number is a uniform scale and needs no further check; anything else must read
        // as a vector.
        if (desc.contains("scale") && !desc["scale"].is_number() && !check("scale", Vec3{})) return false;
        if (desc.contains("components")) {
            const Json& cs = desc["components"];
            if (!cs.is_array()) return Report(file_, loc + "/components", "expected an array");
            for (std::size_t i = 0; i < cs.size(); ++i)
                if (!Component(cs[i], loc + "/components/" + std::to_string(i), roots)) return false;
        }
        if (desc.contains("children"))
            for (std::size_t i = 0; i < desc["children"].size(); ++i)
                if (!Values(desc["children"][i], loc + "/children/" + std::to_string(i), roots)) return false;
        return true;
    }

private:
    bool Component(const Json& desc, const std::string& loc, const std::vector<NameNode>& roots) {
        if (!desc.is_object()) return Report(file_, loc, "expected a component description");
        if (!desc.contains("type") || !desc["type"].is_string())
            return Report(file_, loc + "/type", "every component needs a \"type\"");
        std::string typeName = desc["type"].get<std::string>();
        const TypeInfo* type = Registry::Get().Find(typeName);
        if (!type) return Report(file_, loc + "/type", "unknown component type '" + typeName + "'");
        // The fields are read into a throwaway component that is never added to an object, so
        // checking uses the same readers as building and the two cannot disagree about what is
        // valid.
        auto scratch = type->create();
        ReadContext ctx;
        ctx.file = file_;
        ctx.checking = true;
        ctx.pathExists = [&roots](std::string_view p) { return FindPath(roots, p) != nullptr; };
        for (auto& [k, v] : desc.items()) {
            if (k == "type" || k == "comment") continue;
            if (k == "enabled") {
                if (!v.is_boolean()) return Report(file_, loc + "/enabled", "expected true or false");
                continue;
            }
            const FieldInfo* f = type->FindField(k);
            if (!f)
                return Report(file_, loc + "/" + k, "component '" + typeName + "' has no field '" + k + "'");
            ctx.location = loc + "/" + k;
            // The location is taken from the context because a list reader extends it: a bad third
            // element is reported as the field's location plus "/2".
            if (!f->read(*scratch, v, ctx)) return Report(file_, ctx.location, ctx.error);
        }
        return true;
    }

    std::string file_;
};

std::shared_ptr<const PreparedFile> PrepareParsed(std::string name, Json doc) {
    auto pf = std::make_shared<PreparedFile>();
    pf->file = name;
    // A document with "objects" but also "name" or "components" is not treated as a scene. It is
    // then checked as a single object, where "objects" is refused as an unknown key.
    pf->isScene =
        doc.is_object() && doc.contains("objects") && !doc.contains("name") && !doc.contains("components");
    Checker checker(name);
    std::vector<NameNode> roots;
    if (pf->isScene) {
        const Json& objs = doc["objects"];
        if (!objs.is_array()) {
            Report(name, "/objects", "expected an array of objects");
            return nullptr;
        }
        for (auto& [k, v] : doc.items())
            if (k != "objects" && k != "comment") {
                Report(name, "/" + k, "unknown scene key '" + k + "'");
                return nullptr;
            }
        // Names of all the objects are gathered before any values are checked, so the first object
        // may refer to the last.
        for (std::size_t i = 0; i < objs.size(); ++i) {
            NameNode n;
            if (!checker.Names(objs[i], "/objects/" + std::to_string(i), n)) return nullptr;
            roots.push_back(std::move(n));
        }
        for (std::size_t i = 0; i < objs.size(); ++i)
            if (!checker.Values(objs[i], "/objects/" + std::to_string(i), roots)) return nullptr;
    } else {
        NameNode n;
        if (!checker.Names(doc, "", n)) return nullptr;
        roots.push_back(std::move(n));
        if (!checker.Values(doc, "", roots)) return nullptr;
    }
    // Moved only now, since the checks above still read from doc.
    pf->doc = std::move(doc);
    return pf;
}

// Content limits: the checker and the builder recurse once per level, and nothing authored comes
// near either limit.
constexpr std::size_t kMaxContentBytes = std::size_t{16} << 20;
// Brackets are counted, not objects. In a template file the root's brace is level 1 and each child
// adds two, its array and its own brace, so the 128th nested object opens at level 255 and still
// fits.
constexpr int kMaxContentDepth = 256;

// "line L, column C" of a byte offset, for a person to find.
std::string TextLocation(std::string_view text, std::size_t offset) {
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// The size and depth limits are tested on the raw text, before the parser builds anything from it.
// Every failure is reported here, so callers only have to pass the empty result on.
std::optional<Json> ParseText(const std::string& name, std::string_view text) {
    if (text.size() > kMaxContentBytes) {
        Report(name, "",
               "file of " + std::to_string(text.size()) + " bytes is larger than the limit of " +
                   std::to_string(kMaxContentBytes));
        return std::nullopt;
    }
    if (auto at = JsonNestedDeeperThan(text, kMaxContentDepth)) {
        Report(name, TextLocation(text, *at),
               "nested deeper than the limit of " + std::to_string(kMaxContentDepth) + " levels");
        return std::nullopt;
    }
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        auto cut = what.find("syntax error");
        // The parser counts bytes from 1 while TextLocation takes an offset from 0, hence the
        // subtraction; a count of 0 is kept as it is.
        Report(name, TextLocation(text, e.byte > 0 ? e.byte - 1 : 0),
               "malformed JSON (" + (cut == std::string::npos ? what : what.substr(cut)) + ")");
        return std::nullopt;
    } catch (const Json::out_of_range& e) {
        // A number beyond double range: the parser names it, so it can be found in the text.
        std::string what = e.what();
        // Stays empty when the quoted number cannot be found in the text, and the error then
        // points at the document root.
        std::string location;
        if (auto q = what.find('\''); q != std::string::npos)
            if (auto end = what.find('\'', q + 1); end != std::string::npos)
                if (auto at = text.find(what.substr(q + 1, end - q - 1)); at != std::string_view::npos)
                    location = TextLocation(text, at);
        auto cut = what.find("number overflow");
        Report(name, location,
               "number out of range (" + (cut == std::string::npos ? what : what.substr(cut)) +
                   "; the limit is about 1.8e308)");
        return std::nullopt;
    }
}

// ---------------------------------------------------------------- building

struct BuildContext {
    std::string file;
    // A root is entered once its whole subtree is built, so paths can be resolved only from the
    // fixups, not while objects are still being created.
    std::vector<std::pair<std::string, Object*>> roots; // (name in the file, object built)
    std::vector<std::function<void()>> fixups;

    // Roots may share a name: if the first match has no such child, the next root of that name is
    // tried. Roots that are no longer alive are skipped.
    Object* Resolve(std::string_view path) const {
        auto slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        for (auto& [name, obj] : roots) {
            if (name != head || !obj->Alive()) continue;
            if (slash == std::string_view::npos) return obj;
            if (Object* o = obj->FindChild(path.substr(slash + 1))) return o;
        }
        return nullptr;
    }
};

// Expects a value that Checker::Values has accepted: a number is an angle about z, otherwise there
// are exactly four numbers.
Quat ReadRotation(const Json& r) {
    if (r.is_number()) return Quat::FromEulerZ(r.get<float>());
    return Quat{r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()}.Normalized();
}

Vec3 ReadScale(const Json& s) {
    if (s.is_number()) return Vec3{s.get<float>(), s.get<float>(), s.get<float>()};
    Vec3 v{1, 1, 1};
    ReadContext c;
    Codec<Vec3>::Read(s, v, c);
    // The vector reader leaves z at 0 when only two numbers are given, which would flatten the
    // object. With this line [2, 3] becomes (2, 3, 1).
    if (s.size() == 2) v.z = 1;
    return v;
}

// Declared early because building is mutually recursive: an object may need a template instance,
// whose root is again built by BuildObject.
Object* BuildObject(Engine& engine, const Json& desc, Transform* parent, BuildContext& ctx,
                    const std::string& loc);

// `inherited` holds the components a template brought: a listed component of the same type overrides
// the next unused one of them instead of adding another.
void ApplyComponents(Object& obj, const Json& list, BuildContext& ctx, const std::string& loc,
                     std::vector<Component*> inherited) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& cs = list[i];
        const TypeInfo* type = Registry::Get().Find(cs["type"].get<std::string>());
        if (!type) continue; // checked before
        Component* c = nullptr;
        // A used slot is cleared so that it is overridden once. If the template brought one
        // component of a type and the list names two, the first entry changes the inherited one
        // and the second adds a new one.
        for (auto& slot : inherited)
            if (slot && slot->TypeName() == type->name) {
                c = slot;
                slot = nullptr;
                break;
            }
        if (!c) c = obj.AddComponent(type->create(), type->name, type->hooks, type->walks);
        ReadContext rc;
        rc.file = ctx.file;
        // Reference readers copy this function into their fixups, and it refers to ctx, so ctx
        // must stay alive until those fixups have run.
        rc.resolve = [&ctx](std::string_view p) { return ctx.Resolve(p); };
        // The JSON type keeps object keys sorted, so fields are applied in key order and not in
        // the order written in the file.
        for (auto& [k, v] : cs.items()) {
            if (k == "type" || k == "comment") continue;
            if (k == "enabled") {
                c->SetEnabled(v.get<bool>());
                continue;
            }
            const FieldInfo* f = type->FindField(k);
            rc.location = loc + "/components/" + std::to_string(i) + "/" + k;
            // A field that fails here is logged and the rest are still applied; the build is not
            // abandoned.
            if (f && !f->read(*c, v, rc))
                Log::Error("Content " + ctx.file + ": " + rc.location + ": " + rc.error);
        }
        // Collected for the whole file instead of run now, since a reference may name an object
        // that comes later. Each fixup writes straight into a field of the component, which must
        // therefore still exist when it runs.
        for (auto& fx : rc.fixups)
            ctx.fixups.push_back(std::move(fx));
    }
}

// Touches only the properties that are present, so on a template instance everything not mentioned
// keeps the template's value.
void ApplyObjectProperties(Object& obj, const Json& desc) {
    if (desc.contains("name")) obj.name = desc["name"].get<std::string>();
    if (desc.contains("tag")) obj.tag = desc["tag"].get<std::string>();
    if (desc.contains("layer")) obj.layer = desc["layer"].get<int>();
    Transform& t = obj.transform();
    if (desc.contains("position")) {
        Vec3 p;
        ReadContext c;
        Codec<Vec3>::Read(desc["position"], p, c);
        t.SetLocalPosition(p);
    }
    if (desc.contains("rotation")) t.SetLocalRotation(ReadRotation(desc["rotation"]));
    if (desc.contains("scale")) t.SetLocalScale(ReadScale(desc["scale"]));
    // Only true has an effect: writing false does not undo the flag on an instance whose template
    // set it.
    if (desc.value("dontDestroyOnLoad", false)) obj.SetDontDestroyOnLoad();
}

// A template gets a context of its own, so its paths start at its own root. Its fixups run before
// the caller applies the instance's name, so a path inside the template still resolves when the
// instance is renamed.
Object* BuildTemplateInstance(Engine& engine, const PreparedFile& tmpl, Transform* parent) {
    BuildContext inner;
    inner.file = tmpl.file;
    Object* root = BuildObject(engine, tmpl.doc, parent, inner, "");
    inner.roots.push_back({root->name, root});
    for (auto& fx : inner.fixups)
        fx();
    return root;
}

Object* BuildObject(Engine& engine, const Json& desc, Transform* parent, BuildContext& ctx,
                    const std::string& loc) {
    Object* obj = nullptr;
    if (desc.contains("template")) {
        // Checking the including file has already prepared this template, so this is normally just
        // a cache lookup.
        auto tmpl = ContentLoader::Prepare(desc["template"].get<std::string>());
        obj = BuildTemplateInstance(engine, *tmpl, parent);
    } else {
        obj = engine.CreateObject("Object", parent);
    }
    // Set before its components arrive, so none wakes up early; also overrides a template root's flag.
    if (desc.contains("active")) obj->SetActive(desc["active"].get<bool>());
    ApplyObjectProperties(*obj, desc);
    if (desc.contains("components")) {
        // Taken before anything from the list is added, so that only components brought by the
        // template can be overridden.
        std::vector<Component*> inherited;
        if (desc.contains("template"))
            for (auto& c : obj->components())
                inherited.push_back(c.get());
        ApplyComponents(*obj, desc["components"], ctx, loc, std::move(inherited));
    }
    if (desc.contains("children")) {
        const Json& ch = desc["children"];
        for (std::size_t i = 0; i < ch.size(); ++i)
            BuildObject(engine, ch[i], &obj->transform(), ctx, loc + "/children/" + std::to_string(i));
    }
    return obj;
}

} // namespace

std::shared_ptr<const PreparedFile> ContentLoader::Prepare(std::string_view assetPath) {
    // Keyed by the content folder too, so switching folders never serves another folder's file.
    std::string cacheKey = ContentRoot().string() + "|" + std::string(assetPath);
    // Failures are not cached, so a broken file is read again on the next request and a corrected
    // one is picked up without clearing the cache.
    if (auto it = g_cache.find(cacheKey); it != g_cache.end()) return it->second;
    std::string name(assetPath);
    std::string why;
    auto full = ResolveAsset(assetPath, &why);
    if (!full) {
        Report(name, "", why);
        return nullptr;
    }
    // A file's name is in the set while its contents are being checked, and nested templates are
    // prepared during that time. If A uses B and B uses A, the second request for A arrives before
    // A is cached and stops here, where it would otherwise recurse without end.
    if (g_preparing.count(name)) {
        Report(name, "", "template includes itself");
        return nullptr;
    }
    std::ifstream in(*full, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    if (!in.good() && !in.eof()) {
        Report(name, "", "cannot read " + full->string());
        return nullptr;
    }
    std::string text = ss.str();
    auto doc = ParseText(name, text);
    if (!doc) return nullptr;
    // Entered only after parsing succeeded, so the early returns above have nothing to remove.
    g_preparing.insert(name);
    auto pf = PrepareParsed(name, std::move(*doc));
    g_preparing.erase(name);
    if (pf) g_cache.emplace(cacheKey, pf);
    return pf;
}

// The name serves for messages only. The result is not cached, so each call parses and checks
// again, though templates used by the text still go through the cache.
std::shared_ptr<const PreparedFile> ContentLoader::PrepareText(std::string name, std::string_view json) {
    auto doc = ParseText(name, json);
    if (!doc) return nullptr;
    return PrepareParsed(std::move(name), std::move(*doc));
}

// The parent applies to every root of a scene, not just to a template's single root. Returned
// objects follow the order of the file.
std::vector<Object*> ContentLoader::Build(const PreparedFile& file, Transform* parent) {
    Engine& engine = Engine::Current();
    std::vector<Object*> built;
    engine.BeginBatch();
    BuildContext ctx;
    ctx.file = file.file;
    if (file.isScene) {
        const Json& objs = file.doc["objects"];
        for (std::size_t i = 0; i < objs.size(); ++i) {
            Object* o = BuildObject(engine, objs[i], parent, ctx, "/objects/" + std::to_string(i));
            built.push_back(o);
            ctx.roots.push_back({o->name, o});
        }
    } else {
        Object* o = BuildObject(engine, file.doc, parent, ctx, "");
        built.push_back(o);
        ctx.roots.push_back({o->name, o});
    }
    // Every object of the file now exists and all roots are listed, so references can point
    // forwards or backwards. This happens inside the batch, so the fields are filled before it
    // ends.
    for (auto& fx : ctx.fixups)
        fx();
    engine.EndBatch();
    return built;
}

// Takes effect for files checked from now on; a file already in the cache is not checked again
// unless the cache is cleared.
void ContentLoader::SetDeepTemplateChecks(bool on) {
    g_deepTemplateChecks = on;
}

void ContentLoader::ClearCache() {
    g_cache.clear();
}

// The reference is to the shared text, so a later failure changes what it shows. Copy it to keep
// it.
const std::string& ContentLoader::LastError() {
    return g_lastError;
}

bool Codec<TemplateRef>::Read(const Json& j, TemplateRef& v, ReadContext& c) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        v = {};
        return true;
    }
    if (!j.is_string()) return c.Fail("expected a template path under content/");
    std::string p = j.get<std::string>();
    // Only the path is checked here; the file is read and checked when first instantiated, so a
    // scene listing hundreds of templates (the level scene's levels and hints) starts without
    // parsing them all. A broken template is still reported, with its file and location, when used.
    if (c.checking && g_deepTemplateChecks) {
        // Preparing from inside a check also falls under the self-inclusion guard: with deep
        // checks on, a field that leads back to the file being checked is reported as an error.
        auto pf = ContentLoader::Prepare(p);
        if (!pf) return c.Fail("template '" + p + "' failed to load (" + g_lastError + ")");
        if (pf->isScene) return c.Fail("'" + p + "' is a scene, not a template");
    } else if (c.checking) {
        std::string why;
        if (!ResolveAsset(p, &why)) return c.Fail("template '" + p + "': " + why);
    }
    // Outside the check pass the path is stored without being looked up.
    v.asset.path = std::move(p);
    return true;
}

Object* Instantiate(const TemplateRef& tmpl, std::optional<Vec3> position, std::optional<Quat> rotation,
                    Transform* parent) {
    auto pf = ContentLoader::Prepare(tmpl.asset.path);
    if (!pf) {
        Log::Warning("Cannot instantiate template '" + tmpl.asset.path + "': " + g_lastError);
        return nullptr;
    }
    if (pf->isScene) {
        // Report is not used on this path, so the shared error text is set by hand to keep
        // LastError in step with the null result.
        g_lastError = tmpl.asset.path + ": /: a scene, not a template";
        Log::Warning("Cannot instantiate template '" + tmpl.asset.path + "': it is a scene, not a template");
        return nullptr;
    }
    Engine& engine = Engine::Current();
    engine.BeginBatch();
    Object* root = BuildTemplateInstance(engine, *pf, parent);
    // Applied after the build so that they win over the template root's own placement. When left
    // out, the template's local values stand relative to the parent.
    if (position) root->transform().SetPosition(*position);
    if (rotation) root->transform().SetRotation(*rotation);
    engine.EndBatch();
    return root;
}

namespace {
// `originals` is the subtree as it was before any copy existed: a copy placed inside it is not copied again.
Object* CloneTree(Engine& engine, Object& src, Transform* parent, ObjectRemap& remap,
                  std::vector<std::pair<Component*, const Component*>>& pairs,
                  const std::set<const Object*>& originals) {
    const std::vector<Transform*> children = src.transform().children(); // the copy may join this list
    Object* dst = engine.CreateObject(src.name, parent);
    if (!src.activeSelf()) dst->SetActive(false);
    dst->tag = src.tag;
    dst->layer = src.layer;
    dst->transform().SetLocalPosition(src.transform().localPosition());
    dst->transform().SetLocalRotation(src.transform().localRotation());
    dst->transform().SetLocalScale(src.transform().localScale());
    // Recorded for each copied object, because copying a reference field looks its target up here
    // to decide whether it should point at the copy.
    remap[&src] = dst;
    for (auto& c : src.components()) {
        if (c->IsRemoved()) continue;
        const TypeInfo* type = Registry::Get().FindFor(*c);
        if (!type) {
            Log::Warning("Instantiate: component '" + c->TypeName() + "' of '" + src.Path() +
                         "' is not registered and was not copied");
            continue;
        }
        Component* nc = dst->AddComponent(type->create(), type->name, type->hooks, type->walks);
        nc->SetEnabled(c->enabled());
        // Only the pairing is noted now; field values are copied by the caller once the whole tree
        // exists.
        pairs.push_back({nc, c.get()});
    }
    for (Transform* ch : children)
        if (originals.count(&ch->object()))
            CloneTree(engine, ch->object(), &dst->transform(), remap, pairs, originals);
    return dst;
}
} // namespace

Object* Instantiate(Object& original, std::optional<Vec3> position, std::optional<Quat> rotation,
                    Transform* parent) {
    Engine& engine = Engine::Current();
    engine.BeginBatch();
    ObjectRemap remap;
    std::vector<std::pair<Component*, const Component*>> pairs;
    // World placement is saved because the copy takes over local values, which mean something else
    // under another parent. An original at local x 1 under a parent at x 5 stands at 6; copied
    // without a parent it would land at 1 unless 6 is set again below.
    Vec3 wp = original.transform().position();
    Quat wr = original.transform().rotation();
    std::set<const Object*> originals;
    original.VisitSubtree([&](Object& o) {
        originals.insert(&o);
        return true;
    });
    Object* root = CloneTree(engine, original, parent, remap, pairs, originals);
    // Fields wait until all objects and components are in place: a reference to a component is
    // matched by its position in the copy's component list, which has to be complete by then.
    for (auto& [dst, src] : pairs) {
        // Found for every pair, since CloneTree leaves out components whose type is not
        // registered.
        const TypeInfo* type = Registry::Get().FindFor(*src);
        for (auto& f : type->fields)
            f.copy(*dst, *src, remap);
    }
    root->transform().SetPosition(position.value_or(wp));
    root->transform().SetRotation(rotation.value_or(wr));
    engine.EndBatch();
    return root;
}

// One bad entry rejects the whole list. The scene files named in it are not opened here, so a
// missing one shows up only when that scene is prepared.
std::optional<std::vector<SceneInfo>> LoadBuildList(std::string_view assetPath) {
    std::string name(assetPath), why;
    auto full = ResolveAsset(assetPath, &why);
    if (!full) {
        Report(name, "", why);
        return std::nullopt;
    }
    std::ifstream in(*full, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    auto doc = ParseText(name, text);
    if (!doc) return std::nullopt;
    if (!doc->is_object() || !doc->contains("scenes") || !(*doc)["scenes"].is_array()) {
        Report(name, "/scenes", "expected {\"scenes\": [{\"name\": ..., \"file\": ...}, ...]}");
        return std::nullopt;
    }
    std::vector<SceneInfo> out;
    const Json& list = (*doc)["scenes"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& s = list[i];
        std::string loc = "/scenes/" + std::to_string(i);
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("file") ||
            !s["file"].is_string()) {
            Report(name, loc, "each scene needs a \"name\" and a \"file\"");
            return std::nullopt;
        }
        // A scene's index is its position in the list, so reordering the entries renumbers the
        // scenes.
        out.push_back({static_cast<int>(i), s["name"].get<std::string>(), s["file"].get<std::string>()});
    }
    return out;
}

void InstallSceneLoader(Engine& engine) {
    // Loading is split in two: reading and checking happen here, and the returned function builds
    // the objects when it is called. An empty function tells the engine that the scene could not
    // be prepared.
    engine.SetScenePreparer([](const SceneInfo& info) -> Engine::SceneInstaller {
        auto pf = ContentLoader::Prepare(info.file);
        if (!pf) return {};
        if (!pf->isScene) {
            Report(info.file, "", "not a scene file (expected {\"objects\": [...]})");
            return {};
        }
        // The shared pointer is captured by value, so the prepared file lives until the installer
        // is gone, even if the cache is cleared in between.
        return [pf](Engine&) { ContentLoader::Build(*pf); };
    });
}

// Returns the offset of the first bracket that goes past the limit, and depth equal to the limit
// is allowed. For "[[1]]" with limit 1 the second bracket raises depth to 2, so the result is 1.
// It scans in a flat loop, so deep input costs no stack.
std::optional<std::size_t> JsonNestedDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Brackets inside strings are text and must not count. A backslash skips the character
        // after it, so an escaped quote does not end the string.
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return i;
        } else if (c == ']' || c == '}') {
            // Stray closing brackets can take the depth below zero; rejecting such text is left to
            // the parser.
            --depth;
        }
    }
    return std::nullopt;
}

} // namespace rt
