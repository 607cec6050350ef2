// Every component type that a file under content/ names is registered by the functions the app
// calls at start-up, so no scene can fail later with "unknown component type".
#include "game/Registration.h"
#include "runtime/Registration.h"
#include "runtime/content/Assets.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace app {
// The headless demo's types (app/DemoBall.cpp), named by scenes/demo.json.
RT_DECLARE_COMPONENT_REGISTRATION(DemoBall);
RT_DECLARE_COMPONENT_REGISTRATION(DemoClock);
} // namespace app

namespace {

using Json = nlohmann::json;
using Uses = std::map<std::string, std::set<std::string>>; // type name -> files naming it

// Types the content loader looks up: each entry of an object's "components" (by its "type"), and the
// component of an authored action ({"target", "component", "method"}) that runs an operation.
void CollectTypes(const Json& j, const std::string& file, Uses& out) {
    if (j.is_object()) {
        if (auto cs = j.find("components"); cs != j.end() && cs->is_array())
            for (const Json& c : *cs)
                if (c.is_object() && c.contains("type") && c["type"].is_string())
                    out[c["type"].get<std::string>()].insert(file);
        if (j.contains("method") && j.contains("component") && j["component"].is_string())
            out[j["component"].get<std::string>()].insert(file);
    }
    if (j.is_structured())
        for (const Json& v : j)
            CollectTypes(v, file, out);
}

Uses TypesNamedByContent() {
    Uses uses;
    const std::filesystem::path root(QR_CONTENT_DIR);
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        std::ifstream in(e.path());
        Json doc = Json::parse(in, nullptr, false);
        const std::string rel = std::filesystem::relative(e.path(), root).string();
        EXPECT_FALSE(doc.is_discarded()) << rel << " is not JSON";
        CollectTypes(doc, rel, uses);
    }
    return uses;
}

TEST(ContentTypes, EveryTypeNamedByContentIsRegisteredByTheStartUpRegistration) {
    const Uses uses = TypesNamedByContent();
    // The scan must see the content it is meant to guard, or an empty folder would pass.
    ASSERT_TRUE(uses.count("Level_manager") && uses.count("Rigidbody2D") && uses.count("Button"))
        << "the content scan found " << uses.size() << " types";

    // A registry of its own: nothing registered elsewhere in this process can hide a missing call.
    rt::Registry registry;
    rt::RegisterRuntimeTypes(registry);
    game::RegisterGameTypes(registry);
    app::RegisterComponent_DemoBall(registry);
    app::RegisterComponent_DemoClock(registry);

    for (const auto& [type, files] : uses)
        EXPECT_NE(registry.Find(type), nullptr)
            << "'" << type << "' is named by " << *files.begin() << " (and " << files.size() - 1
            << " other files) but no registration function registers it";
}

// Scenes name most templates through template fields (the level scene its 200 levels and hints), which
// the game reads only when it first builds one: checked here with the scenes, every one of them, so a
// broken template fails the tests and not a player's level.
TEST(ContentTypes, EverySceneChecksWithEveryTemplateItNames) {
    rt::Log::SetEcho(false);
    rt::RegisterRuntimeTypes(rt::Registry::Get());
    game::RegisterGameTypes(rt::Registry::Get());
    app::RegisterComponent_DemoBall(rt::Registry::Get());
    app::RegisterComponent_DemoClock(rt::Registry::Get());
    rt::SetContentRoot(QR_CONTENT_DIR);
    rt::ContentLoader::ClearCache();
    rt::ContentLoader::SetDeepTemplateChecks(true);
    auto list = rt::LoadBuildList("scenes/build.json");
    ASSERT_TRUE(list) << rt::ContentLoader::LastError();
    ASSERT_FALSE(list->empty());
    for (const auto& scene : *list)
        EXPECT_NE(rt::ContentLoader::Prepare(scene.file), nullptr) << rt::ContentLoader::LastError();
    rt::ContentLoader::SetDeepTemplateChecks(false);
    rt::ContentLoader::ClearCache();
}

// Objects are found by their path (the driver, `Find`, the authored links between components), so a
// second top-level object of the same name in a scene is out of reach: a generator that adds it twice.
TEST(ContentTypes, NoSceneHasTwoTopLevelObjectsOfOneName) {
    std::ifstream list(std::filesystem::path(QR_CONTENT_DIR) / "scenes" / "build.json");
    ASSERT_TRUE(list) << "no build list";
    const Json scenes = Json::parse(list)["scenes"];
    ASSERT_FALSE(scenes.empty());
    for (const auto& scene : scenes) {
        const std::string file = scene["file"].get<std::string>();
        std::ifstream in(std::filesystem::path(QR_CONTENT_DIR) / file);
        ASSERT_TRUE(in) << file;
        const Json doc = Json::parse(in);
        std::map<std::string, int> count;
        for (const auto& o : doc["objects"])
            ++count[o.value("name", std::string())];
        for (const auto& [name, n] : count)
            EXPECT_EQ(n, 1) << file << " has " << n << " top-level objects named '" << name << "'";
    }
}

} // namespace
