// Bad content fails cleanly: the file and JSON location of the fault are reported, nothing is built,
// and a scene load of a bad file leaves the running scene in place.
#include "runtime/content/ContentLoader.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Drives the content loader with faulty JSON and checks both the message it leaves and what the
// engine does afterwards. The fixture builds a fresh content folder for each test, points the
// loader at it and starts a small home scene. The table tests write one file per case, prepare it
// directly to read the error, then ask the engine to switch to it and compare the state before and
// after. A component with one field of each tested kind gives the faults somewhere to land, and
// its counters show whether objects were woken or kept running. The content root, the loader's
// cache and the log are shared by the process, so the fixture restores or clears the first two,
// and log checks look only at lines added since a remembered position.
class QuietLog : public ::testing::Environment {
public:
    void SetUp() override { rt::Log::SetEcho(false); }
};
// Static initialisation hands the environment to GoogleTest, which owns it from then on and runs
// its SetUp before the first test. The setting therefore covers the whole test binary. The pointer
// is kept only because a namespace-scope call needs something to initialise.
[[maybe_unused]] const auto* const kQuietLog = ::testing::AddGlobalTestEnvironment(new QuietLog);

enum class Shade { Light = 0, Dark = 1 };

class Probe : public rt::Component {
public:
    // Shared by all instances and not reset between tests, so only the difference between two
    // readings means anything.
    static inline int awakes = 0;
    bool flag = false;
    int count = 0;
    // The narrow type is the point: 300 is a valid integer in JSON but exceeds the 255 this can
    // hold, which is how the range check is reached.
    uint8_t small = 0;
    std::string label;
    rt::Vec3 where;
    rt::Color tint;
    std::vector<int> steps;
    Shade shade = Shade::Light;
    rt::Handle<rt::Object> target;
    std::vector<rt::Handle<rt::Object>> group;
    rt::AssetPath icon;
    std::vector<rt::AssetPath> icons;
    // Unlike the icon paths, a missing or broken file here does not fail the load by default; the
    // fault shows up when the reference is instantiated.
    rt::TemplateRef spawn;
    // Left out of the registration below, so content cannot set it. It grows only while the engine
    // is updating this object.
    int updates = 0;
    void Awake() override { ++awakes; }
    void Update() override { ++updates; }
};

// Content refers to this type as "E_Probe", not by its C++ name. The strings below are the JSON
// keys and also the last part of the locations the tests expect, so renaming one means changing
// the matching cases.
RT_REGISTER_COMPONENT(Probe, "E_Probe") {
    t.Field("flag", &Probe::flag);
    t.Field("count", &Probe::count);
    t.Field("small", &Probe::small);
    t.Field("label", &Probe::label);
    t.Field("where", &Probe::where);
    t.Field("tint", &Probe::tint);
    t.Field("steps", &Probe::steps);
    t.Field("shade", &Probe::shade);
    t.Field("target", &Probe::target);
    t.Field("group", &Probe::group);
    t.Field("icon", &Probe::icon);
    t.Field("icons", &Probe::icons);
    t.Field("spawn", &Probe::spawn);
}

// A content folder in a fresh temporary directory, with the files the bad cases lean on.
class BadContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before the home scene is loaded, since that scene already uses E_Probe.
        RegisterComponent_Probe(rt::Registry::Get());
        std::string pattern = (std::filesystem::temp_directory_path() / "qr-content-XXXXXX").string();
        // mkdtemp replaces the trailing X characters in place, so it needs a writable buffer, and
        // the string holds the real folder name only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // Read before the root is replaced, or TearDown would put the temporary folder back
        // instead of the former one.
        savedRoot_ = rt::ContentRoot();
        rt::SetContentRoot(root_);
        // Tests reuse the same relative paths under different folders, so results remembered from
        // an earlier root must not answer for the new files.
        rt::ContentLoader::ClearCache();

        Write("data/note.txt", "note");
        Write("templates/ok.json", R"({"name": "Ok", "components": [{"type": "E_Probe"}]})");
        // A template that is its own child is the shortest cycle; ping and pong below form one of
        // two steps, where neither file names itself.
        Write("templates/loop.json",
              R"({"name": "Loop", "children": [{"template": "templates/loop.json"}]})");
        Write("templates/ping.json",
              R"({"name": "Ping", "children": [{"template": "templates/pong.json"}]})");
        Write("templates/pong.json",
              R"({"name": "Pong", "children": [{"template": "templates/ping.json"}]})");
        // Serves three purposes: a good scene to switch to, a scene wrongly used as a template,
        // and the owner of an object name that other files must not be able to reference.
        Write("scenes/other.json", R"({"objects": [{"name": "Other"}]})");
        // Two roots in a fixed order: the handle taken below relies on Home being first, and the
        // refusal check compares the whole list.
        Write("scenes/home.json", R"({"objects": [{"name": "Home", "components": [{"type": "E_Probe"}]},
                                                  {"name": "Porch"}]})");

        rt::InstallSceneLoader(engine_);
        engine_.SetBuildList({{0, "home", "scenes/home.json"}});
        // The request is only accepted here; the scene is in place after the Tick that follows,
        // which is why the active scene is checked after it.
        ASSERT_TRUE(engine_.LoadScene("home"));
        engine_.Tick(0.02f);
        ASSERT_EQ(engine_.activeScene().name, "home") << rt::ContentLoader::LastError();
        // A handle rather than a pointer, because it can be tested after the object is gone: it
        // turns false once another scene replaces this one.
        home_ = rt::Handle<rt::Object>(engine_.roots().front());
    }
    // Runs even when a test stops at a failed assertion, so later tests in the process get the
    // former root and an empty cache. The error_code overload keeps a failed removal from
    // throwing, and its result is ignored.
    void TearDown() override {
        rt::SetContentRoot(savedRoot_);
        rt::ContentLoader::ClearCache();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // Replaces a file that already exists, which the tests use to mend a broken one. Binary mode
    // keeps line ends as written, so expected lines and columns hold. The temporary stream closes
    // at the end of the statement, so the text is on disk before the loader reads it.
    void Write(const std::string& rel, const std::string& text) {
        auto p = root_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

    // Tries to switch to `file` as a scene; the home scene must survive untouched.
    void ExpectLoadRefused(const std::string& file) {
        // These three readings are taken before the attempt because the counters and the log carry
        // over from earlier cases.
        int loads = engine_.sceneLoadCount();
        int awakes = Probe::awakes;
        std::size_t logFrom = rt::Log::Count();
        // Replaces the whole list, so home must be listed again next to the file under test.
        engine_.SetBuildList({{0, "home", "scenes/home.json"}, {1, "bad", file}});
        // True even though the file is unusable: the name is in the build list, and the content is
        // judged only during the Tick.
        ASSERT_TRUE(engine_.LoadScene("bad"));
        engine_.Tick(0.02f);
        EXPECT_EQ(engine_.sceneLoadCount(), loads);
        EXPECT_EQ(engine_.activeScene().name, "home");
        EXPECT_TRUE(home_) << "the running scene's objects are kept";
        std::vector<std::string> roots;
        for (auto* o : engine_.roots())
            roots.push_back(o->name);
        EXPECT_THAT(roots, ElementsAre("Home", "Porch")) << "nothing of the bad file was built";
        // An unchanged count shows that no probe from the refused file was woken and that the home
        // scene's probe was not woken a second time.
        EXPECT_EQ(Probe::awakes, awakes);
        // Searching from logFrom keeps the same message from an earlier case from satisfying this
        // one.
        EXPECT_TRUE(rt::Log::Contains("staying in 'home'", logFrom));
    }

    std::filesystem::path root_;
    std::filesystem::path savedRoot_;
    // A new engine per test, because GoogleTest constructs the fixture anew each time.
    rt::Engine engine_;
    rt::Handle<rt::Object> home_;
};

// A scene whose first object has one E_Probe component with the given fields.
std::string ProbeScene(const std::string& fields) {
    // The text is pasted in unchanged, so it must be one or more comma-separated JSON members. The
    // probe is the first component of the first object, hence locations that begin with
    // /objects/0/components/0.
    return R"({"objects": [{"name": "A", "components": [{"type": "E_Probe", )" + fields + "}]}]}";
}
// Like ProbeScene, but the members land on the object itself, so locations begin with /objects/0.
std::string OneObject(const std::string& keys) {
    return R"({"objects": [{"name": "A", )" + keys + "}]}";
}

struct BadCase {
    std::string file;
    std::string text;
    // For malformed JSON a line and column counted from 1, otherwise a slash-separated path of
    // keys and array indexes, with "/" for the document itself.
    std::string location;
    std::string fragment;
};

TEST_F(BadContentTest, EachFaultIsReportedWithFileAndLocation) {
    const std::string c0 = "/objects/0/components/0";
    const BadCase cases[] = {
        // Malformed JSON: a line and column a person can find.
        {"scenes/trailing-comma.json", "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}",
         "line 3, column 18", "malformed JSON"},
        {"scenes/truncated.json", "{\"objects\": [\n  {\"name\": \"A\"}\n", "line 3, column 1",
         "malformed JSON"},
        {"scenes/stray.json", "\n\n  @", "line 3, column 3", "malformed JSON"},
        // Structure
        {"scenes/list.json", "[1, 2]", "/", "expected an object description"},
        {"scenes/objects-object.json", R"({"objects": {"name": "A"}})", "/objects", "expected an array"},
        {"scenes/scene-key.json", R"({"objects": [], "camera": 1})", "/camera", "unknown scene key 'camera'"},
        {"scenes/object-key.json", OneObject(R"("colour": 1)"), "/objects/0/colour",
         "unknown object key 'colour'"},
        {"scenes/children-object.json", OneObject(R"("children": {})"), "/objects/0/children",
         "expected an array"},
        {"scenes/name-number.json", R"({"objects": [{"name": 5}]})", "/objects/0/name", "expected a string"},
        {"scenes/name-slash.json", R"({"objects": [{"name": "a/b"}]})", "/objects/0/name",
         "cannot contain '/'"},
        // Component types and fields
        {"scenes/unknown-type.json",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "E_Probe"}, {"type": "Nope"}]}]}]})",
         "/objects/0/children/0/components/1/type", "unknown component type 'Nope'"},
        {"scenes/no-type.json", OneObject(R"("components": [{"count": 1}])"), c0 + "/type",
         "needs a \"type\""},
        {"scenes/unknown-field.json", ProbeScene(R"("cuont": 1)"), c0 + "/cuont", "has no field 'cuont'"},
        // Wrong value kinds
        {"scenes/bool-number.json", ProbeScene(R"("flag": 1)"), c0 + "/flag", "true or false"},
        {"scenes/int-fraction.json", ProbeScene(R"("count": 1.5)"), c0 + "/count", "whole number"},
        {"scenes/int-string.json", ProbeScene(R"("count": "3")"), c0 + "/count", "expected an integer"},
        {"scenes/int-range.json", ProbeScene(R"("small": 300)"), c0 + "/small", "out of range"},
        {"scenes/string-number.json", ProbeScene(R"("label": 5)"), c0 + "/label", "expected a string"},
        {"scenes/vec-short.json", ProbeScene(R"("where": [1])"), c0 + "/where", "array of 2 to 3 numbers"},
        {"scenes/colour-hex.json", ProbeScene(R"("tint": "#12345G")"), c0 + "/tint", "hexadecimal"},
        {"scenes/colour-item.json", ProbeScene(R"("tint": [1, "x", 0])"), c0 + "/tint", "expected numbers"},
        {"scenes/list-item.json", ProbeScene(R"("steps": [1, "two"])"), c0 + "/steps/1",
         "expected an integer"},
        {"scenes/enum-name.json", ProbeScene(R"("shade": "dark")"), c0 + "/shade", "enumeration"},
        {"scenes/ref-number.json", ProbeScene(R"("target": 7)"), c0 + "/target", "object path"},
        {"scenes/enabled-string.json", ProbeScene(R"("enabled": "yes")"), c0 + "/enabled", "true or false"},
        {"scenes/active-string.json", OneObject(R"("active": "yes")"), "/objects/0/active", "true or false"},
        {"scenes/position-string.json", OneObject(R"("position": "here")"), "/objects/0/position",
         "array of 2 to 3"},
        {"scenes/rotation-three.json", OneObject(R"("rotation": [0, 0, 1])"), "/objects/0/rotation",
         "quaternion"},
        {"scenes/scale-string.json", OneObject(R"("scale": "big")"), "/objects/0/scale", "array of 2 to 3"},
        // References to paths that are not in the file
        {"scenes/ref-missing.json", ProbeScene(R"("target": "Nobody")"), c0 + "/target",
         "no object at path 'Nobody'"},
        {"scenes/ref-list.json", ProbeScene(R"("group": ["A", "A/Missing"])"), c0 + "/group/1",
         "'A/Missing'"},
        {"scenes/ref-other-file.json", ProbeScene(R"("target": "Other")"), c0 + "/target",
         "no object at path 'Other'"},
        {"scenes/ref-into-instance.json",
         R"({"objects": [{"template": "templates/ok.json"}, {"name": "B", "components": [{"type": "E_Probe", "target": "Ok/Lid"}]}]})",
         "/objects/1/components/0/target", "'Ok/Lid'"},
        // Templates that include themselves
        {"scenes/self.json",
         R"({"objects": [{"name": "A", "children": [{"template": "templates/loop.json"}]}]})",
         "/objects/0/children/0/template", "includes itself"},
        {"scenes/cycle.json", R"({"objects": [{"template": "templates/ping.json"}]})", "/objects/0/template",
         "includes itself"},
        // Asset paths must stay inside content/
        {"scenes/asset-up.json", ProbeScene(R"("icon": "../outside.txt")"), c0 + "/icon", "leaves content/"},
        {"scenes/asset-up-inner.json", ProbeScene(R"("icon": "data/../../outside.txt")"), c0 + "/icon",
         "leaves content/"},
        {"scenes/asset-absolute.json", ProbeScene(R"("icon": "/etc/hostname")"), c0 + "/icon",
         "must be relative"},
        {"scenes/asset-list.json", ProbeScene(R"("icons": ["data/note.txt", "../x.txt"])"), c0 + "/icons/1",
         "leaves content/"},
        {"scenes/asset-missing.json", ProbeScene(R"("icon": "data/missing.txt")"), c0 + "/icon", "not found"},
        {"scenes/template-up.json", OneObject(R"("template": "../templates/ok.json")"), "/objects/0/template",
         "leaves content/"},
        // Layers
        {"scenes/layer-high.json",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "layer": 32}]}]})",
         "/objects/0/children/0/layer", "layers are 0 to 31"},
        {"scenes/layer-negative.json", OneObject(R"("layer": -1)"), "/objects/0/layer", "layers are 0 to 31"},
        // A scene (or nothing) where a template is expected
        {"scenes/scene-as-template.json", OneObject(R"("template": "scenes/other.json")"),
         "/objects/0/template", "is a scene, not a template"},
        {"scenes/template-field-up.json", ProbeScene(R"("spawn": "../templates/ok.json")"), c0 + "/spawn",
         "leaves content/"},
        {"scenes/template-missing.json", OneObject(R"("template": "templates/absent.json")"),
         "/objects/0/template", "not found"},
        {"scenes/template-field-missing.json", ProbeScene(R"("spawn": "templates/absent.json")"),
         c0 + "/spawn", "not found"},
    };
    for (const auto& c : cases) {
        // Expectations do not stop the loop, so the trace tells which file a failure belongs to,
        // including failures inside ExpectLoadRefused.
        SCOPED_TRACE(c.file);
        Write(c.file, c.text);
        EXPECT_EQ(rt::ContentLoader::Prepare(c.file), nullptr);
        // The closing colon pins the location exactly; without it, /objects/0 would also accept a
        // fault reported deeper in that object.
        EXPECT_THAT(rt::ContentLoader::LastError(), StartsWith(c.file + ": " + c.location + ": "));
        EXPECT_THAT(rt::ContentLoader::LastError(), HasSubstr(c.fragment));
        EXPECT_THAT(rt::ContentLoader::LastError(), ::testing::Not(HasSubstr("\n")));
        // Goes through the engine with the same file, so a second attempt after a failed Prepare
        // must be refused as well.
        ExpectLoadRefused(c.file);
    }
}

// Hostile files: a number beyond double range aborted the game, deep nesting overflowed the stack in
// the checker. Each is refused with the file, the location and the limit, and the load fails cleanly.
TEST_F(BadContentTest, HostileFilesAreRefusedWithTheLimit) {
    // The deep case traced: {"objects": takes 12 columns with its space and opens level 1. The nth
    // bracket sits at column 12 + n and opens level 1 + n, so the first one past 256 levels is the
    // 256th, at column 268.
    const struct {
        // 1e400 is well-formed JSON but beyond a double's largest value of about 1.8e308. The big
        // case pads with 16 * 1048576 + 1 characters, so the padding alone passes the 16777216
        // limit.
        std::string file, text, location, fragment;
    } cases[] = {
        {"scenes/huge-number.json", "{\"objects\": [{\"name\": \"A\",\n \"layer\": 1e400}]}",
         "line 2, column 11", "number out of range"},
        {"scenes/deep.json", "{\"objects\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
         "line 1, column 268", "nested deeper than the limit of 256 levels"},
        {"scenes/deep-objects.json",
         [] {
             std::string t = "{\"objects\": [";
             // Each turn opens two levels, an object and its children array, on top of the two
             // already open, so the 128th object is level 257. Nothing is closed, yet the limit is
             // reached long before the missing ends could be noticed.
             for (int i = 0; i < 300; ++i)
                 t += "{\"name\": \"A\", \"children\": [";
             return t;
         }(),
         "line 1, column", "nested deeper than the limit of 256 levels"},
        {"scenes/big.json",
         "{\"objects\": [], \"pad\": \"" + std::string((std::size_t{16} << 20) + 1, 'x') + "\"}", "",
         "larger than the limit of 16777216"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Write(c.file, c.text);
        EXPECT_EQ(rt::ContentLoader::Prepare(c.file), nullptr);
        // No closing colon here, unlike the table above: one case leaves the column open and the
        // oversized file has no location.
        EXPECT_THAT(rt::ContentLoader::LastError(), StartsWith(c.file + ": " + c.location));
        EXPECT_THAT(rt::ContentLoader::LastError(), HasSubstr(c.fragment));
        EXPECT_THAT(rt::ContentLoader::LastError(), ::testing::Not(HasSubstr("\n")));
        ExpectLoadRefused(c.file);
    }
}

TEST_F(BadContentTest, TextThatIsNotAFileIsCheckedTheSameWay) {
    // The given name takes the place of the file path in the message. A JSON true is not taken as
    // the integer 1.
    EXPECT_EQ(rt::ContentLoader::PrepareText("inline", ProbeScene(R"("count": true)")), nullptr);
    EXPECT_EQ(rt::ContentLoader::LastError(), "inline: /objects/0/components/0/count: expected an integer");
    // The lone brace is column 1, so the input ends at column 2.
    EXPECT_EQ(rt::ContentLoader::PrepareText("inline", "{"), nullptr);
    EXPECT_THAT(rt::ContentLoader::LastError(), StartsWith("inline: line 1, column 2: malformed JSON"));
}

TEST_F(BadContentTest, SelfIncludingTemplateFailsOnItsOwn) {
    // A template's document is the object itself, so the location starts at /children with no
    // /objects/0 before it.
    EXPECT_EQ(rt::ContentLoader::Prepare("templates/loop.json"), nullptr);
    EXPECT_THAT(rt::ContentLoader::LastError(), StartsWith("templates/loop.json: /children/0/template: "));
    EXPECT_THAT(rt::ContentLoader::LastError(), HasSubstr("includes itself"));
    // Nothing stays half-prepared: a fixed file loads afterwards.
    Write("templates/loop.json", R"({"name": "Loop", "children": [{"template": "templates/ok.json"}]})");
    // No cache is cleared in between, so this fails if the earlier refusal were remembered or the
    // template still counted as being loaded.
    EXPECT_NE(rt::ContentLoader::Prepare("templates/loop.json"), nullptr) << rt::ContentLoader::LastError();
}

// A template field names a file that is read only when first instantiated, so a scene listing many
// templates starts without parsing them; a broken one is reported, with its own file and location,
// when it is used, and never built.
TEST_F(BadContentTest, TemplateFieldsAreReadWhenFirstUsedAndStillReportTheirFaults) {
    // Readable JSON with a wrong value, so its fault has a path; the garbled template is cut off
    // and has a line instead. Together they cover both kinds of location.
    Write("templates/broken.json", "{\"name\": \"Broken\",\n \"layer\": \"high\"}");
    const struct {
        // The fragment is looked for in the log after instantiating; deepFragment is looked for in
        // the loader's error when the scene file itself is refused.
        std::string spawn, fragment, deepFragment;
    } cases[] = {
        {"templates/broken.json",
         "templates/broken.json: /layer: ", "failed to load (templates/broken.json: /layer: "},
        {"templates/garbled.json", "templates/garbled.json: line 1",
         "failed to load (templates/garbled.json: line 1"},
        {"scenes/other.json", "is a scene, not a template", "is a scene, not a template"},
    };
    Write("templates/garbled.json", "{\"name\": ");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spawn);
        // The loop variable is a reference into the array, so the pointer difference is the case's
        // index and the files become lazy-0 to lazy-2.
        const std::string file = "scenes/lazy-" + std::to_string(&c - cases) + ".json";
        Write(file, ProbeScene(R"("spawn": ")" + c.spawn + R"(")"));
        // Succeeds although the template is unusable, because by default its content is not
        // examined here.
        auto pf = rt::ContentLoader::Prepare(file);
        ASSERT_NE(pf, nullptr) << rt::ContentLoader::LastError();
        auto roots = rt::ContentLoader::Build(*pf);
        ASSERT_EQ(roots.size(), 1u);
        Probe* probe = roots[0]->GetComponent<Probe>();
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(probe->spawn.asset.path, c.spawn);
        const std::size_t logFrom = rt::Log::Count();
        // Counted after Build, so the probe's own object is already allowed for and only a
        // leftover from Instantiate could change the number.
        const std::size_t rootsBefore = engine_.roots().size();
        EXPECT_EQ(rt::Instantiate(probe->spawn), nullptr);
        EXPECT_EQ(engine_.roots().size(), rootsBefore) << "nothing half-built";
        EXPECT_TRUE(rt::Log::Contains(c.fragment, logFrom)) << "no log line with '" << c.fragment << "'";
        // Removes the object made by Build, so that it does not carry over into the next case.
        engine_.DestroyImmediate(roots[0]);

        // A validator asks for the templates to be checked with the file: then the file is refused.
        rt::ContentLoader::ClearCache();
        // The cache had to be emptied first: this same file was just accepted without the deeper
        // check.
        rt::ContentLoader::SetDeepTemplateChecks(true);
        EXPECT_EQ(rt::ContentLoader::Prepare(file), nullptr);
        // Switched back before the expectations because the setting belongs to the loader, not to
        // the fixture, and would reach later cases and tests.
        rt::ContentLoader::SetDeepTemplateChecks(false);
        // The outer location is now the field in the scene file; the template's own file and
        // location follow inside the message.
        EXPECT_THAT(rt::ContentLoader::LastError(), StartsWith(file + ": /objects/0/components/0/spawn: "));
        EXPECT_THAT(rt::ContentLoader::LastError(), HasSubstr(c.deepFragment));
    }
    // Mended, the same field builds its template.
    Write("templates/broken.json", R"({"name": "Broken", "layer": 3})");
    rt::Object* built = rt::Instantiate(rt::TemplateRef{{"templates/broken.json"}});
    ASSERT_NE(built, nullptr) << rt::ContentLoader::LastError();
    EXPECT_EQ(built->layer, 3);
}

TEST_F(BadContentTest, SceneLoadsOfUnusableFilesKeepTheRunningScene) {
    Write("scenes/broken.json", "{\"objects\": [");
    const struct {
        std::string file;
        std::string fragment;
    } cases[] = {
        {"scenes/absent.json", "not found"},
        {"scenes/broken.json", "malformed JSON"},
        {"templates/ok.json", "not a scene file"},
    };
    // A plain pointer is enough while loads are refused, since the home scene's objects stay. It
    // must not be used after the good load at the end.
    Probe* homeProbe = home_->GetComponent<Probe>();
    ASSERT_NE(homeProbe, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        int updates = homeProbe->updates;
        ExpectLoadRefused(c.file);
        // Prepare is not called here, so this message comes from the engine's own load. That
        // matters for templates/ok.json, which is good content and is refused only for being used
        // as a scene.
        EXPECT_THAT(rt::ContentLoader::LastError(), StartsWith(c.file + ": "));
        EXPECT_THAT(rt::ContentLoader::LastError(), HasSubstr(c.fragment));
        engine_.Tick(0.02f);
        EXPECT_GT(homeProbe->updates, updates) << "the kept scene keeps running";
    }
    // A good scene still loads afterwards.
    engine_.SetBuildList({{0, "home", "scenes/home.json"}, {1, "other", "scenes/other.json"}});
    ASSERT_TRUE(engine_.LoadScene("other"));
    engine_.Tick(0.02f);
    EXPECT_EQ(engine_.activeScene().name, "other");
    // The counterpart of the check in ExpectLoadRefused: a load that succeeds does destroy the
    // home objects, and the handle shows it.
    EXPECT_FALSE(home_);
    // Stops the test if the count is wrong, since front() on an empty list is undefined.
    ASSERT_EQ(engine_.roots().size(), 1u);
    EXPECT_EQ(engine_.roots().front()->name, "Other");
}

} // namespace
