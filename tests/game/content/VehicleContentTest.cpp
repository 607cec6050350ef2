// The shipped vehicles: the catalogue the choosers and the level scene read, the shape every template
// must have for the level controller (root, "body", drive, "Player" parts, wheels on explicit hinges),
// the pictures, and a ride over a drawn course that every vehicle must finish upright.
#include "runtime/content/Assets.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/physics/Collider2D.h"
#include "runtime/physics/Effector2D.h"
#include "runtime/physics/Joint2D.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/physics/Rigidbody2D.h"
#include "runtime/storage/PrefStore.h"
#include "tests/support/ContentJson.h"
#include "tests/support/PhysicsContentWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using rt::Vec2;
using rt::Vec3;

using qrtest::ReadContent;

// One entry of vehicles.json. The group is the JSON key it was listed under, and -1 in unlock or
// price means the entry has no such field.
struct Vehicle {
    std::string group, name, templ, picture;
    int unlock = -1, price = -1;
};

// Every vehicle in id order: daily, then level, then coin.
const std::vector<Vehicle>& Catalogue() {
    // The file is read once, on the first call. The list never changes afterwards, so the pointers
    // Group() hands out stay valid for the whole run. An unreadable file gives an empty list,
    // which the tests below must check for before they loop, or they would pass without looking at
    // anything.
    static const std::vector<Vehicle> all = [] {
        std::vector<Vehicle> out;
        auto doc = ReadContent("vehicles/vehicles.json");
        if (doc.is_discarded()) return out;
        // This order makes the ids: with the seven daily and two level vehicles the first test
        // demands, daily takes 0-6, level 7-8, and coin vehicles start at 9, so coin index 7 is id
        // 16.
        for (const char* g : {"daily", "level", "coin"})
            for (auto& e : doc.value(g, nlohmann::json::array()))
                out.push_back({g, e.value("name", ""), e.value("template", ""), e.value("picture", ""),
                               e.value("unlock", -1), e.value("price", -1)});
        return out;
    }();
    return all;
}

// Keeps file order, so an index into the result is the index within the group. An unknown group
// gives an empty list.
std::vector<const Vehicle*> Group(const std::string& g) {
    std::vector<const Vehicle*> out;
    for (const Vehicle& v : Catalogue())
        if (v.group == g) out.push_back(&v);
    return out;
}

std::vector<std::string> Names(const std::vector<const Vehicle*>& vs) {
    std::vector<std::string> out;
    for (const Vehicle* v : vs)
        out.push_back(v->name);
    return out;
}

TEST(VehicleCatalogue, GroupsIdsUnlocksAndPricesFitTheGame) {
    ASSERT_FALSE(Catalogue().empty()) << "vehicles/vehicles.json cannot be read";
    // The daily calendar hands these out one per day, in this order (ids 0-6).
    EXPECT_EQ(Names(Group("daily")),
              (std::vector<std::string>{"sled", "skate", "ski", "monocycle", "cart", "bike", "car"}));
    auto level = Group("level");
    // Must be an ASSERT: level[0] and level[1] are read right after, and a shorter list would be
    // indexed out of bounds. The size check on the coin group protects coin[7] in the same way.
    ASSERT_EQ(Names(level), (std::vector<std::string>{"chair", "motorbike"}));
    // The notices "Chair unlocked!" and "Motorbike unlocked!" come at levels 75 and 100.
    EXPECT_EQ(level[0]->unlock, 75);
    EXPECT_EQ(level[1]->unlock, 100);

    auto coin = Group("coin");
    ASSERT_GE(coin.size(), 8u) << "the lucky wheel's special vehicle is coin index 7";
    for (const Vehicle* v : coin) {
        SCOPED_TRACE(v->name);
        EXPECT_GE(v->price, 1000);
        EXPECT_LE(v->price, 10000);
        EXPECT_EQ(v->unlock, -1);
    }
    // The coin notices at 4000 and 4500 announce the scooter and a car as affordable.
    auto priced = [&](const std::string& name) {
        // A name that is not for sale gives -1, so the comparison with the expected price fails
        // cleanly instead of reading through the end iterator.
        auto it = std::find_if(coin.begin(), coin.end(), [&](const Vehicle* v) { return v->name == name; });
        return it == coin.end() ? -1 : (*it)->price;
    };
    EXPECT_EQ(priced("scooter"), 4000);
    EXPECT_TRUE(std::any_of(coin.begin(), coin.end(), [](const Vehicle* v) {
        return v->price == 4500 && v->name.find("car") != std::string::npos;
    }));
    // The wheel's prize is the most precious of the shop.
    for (const Vehicle* v : coin)
        EXPECT_LE(v->price, coin[7]->price) << v->name;

    // insert().second is false when the value was already there. A missing field reads as an empty
    // string, so two entries without a template or picture are reported as a repeat as well.
    std::set<std::string> names, templates, pictures;
    for (const Vehicle& v : Catalogue()) {
        SCOPED_TRACE(v.name);
        EXPECT_TRUE(names.insert(v.name).second) << "listed twice";
        EXPECT_TRUE(templates.insert(v.templ).second) << v.templ << " used twice";
        EXPECT_TRUE(pictures.insert(v.picture).second) << v.picture << " used twice";
    }
    for (const Vehicle* v : Group("daily")) {
        EXPECT_EQ(v->unlock, -1) << v->name << ": daily vehicles are given, not unlocked";
        EXPECT_EQ(v->price, -1) << v->name << ": daily vehicles are given, not sold";
    }
}

// The position in the scene's characters array is the vehicle id, so both length and order must
// match the catalogue. The length is asserted first because the loop indexes both lists.
TEST(VehicleCatalogue, LevelSceneListsTheVehiclesInIdOrder) {
    auto c = qrtest::LevelManagerInScene();
    ASSERT_FALSE(c.is_null()) << "scenes/level.json has no Level_manager";
    auto& list = c["characters"];
    ASSERT_EQ(list.size(), Catalogue().size()) << "run tools/scenes/make_level_scene.py";
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i], Catalogue()[i].templ) << "vehicle id " << i;
}

// ---------------------------------------------------------------- pictures

uint32_t Crc32(const uint8_t* p, std::size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // The mask 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}
// PNG stores its integers most significant byte first: the bytes 0, 0, 1, 0 give 256. Each byte is
// widened to unsigned before the shift, and the caller must make sure that four bytes are there.
uint32_t Be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// ok is set only after the whole file has passed. On failure, error names the first problem found,
// and the size fields may already be filled, so check ok before using them.
struct PngInfo {
    bool ok = false;
    std::string error;
    uint32_t width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
};

// Signature, chunk framing and checksums, IHDR first, image data present, IEND last.
PngInfo ReadPngHeader(const std::string& path) {
    PngInfo info;
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened leaves this buffer empty and is then reported as having no
    // signature.
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static const std::array<uint8_t, 8> kSig = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length is tested first so that std::equal never reads past a short buffer. The returns
    // here use the comma operator: they store the error text, then return info.
    if (d.size() < 8 || !std::equal(kSig.begin(), kSig.end(), d.begin()))
        return info.error = "no PNG signature", info;
    std::size_t at = 8;
    bool idat = false, iend = false, first = true;
    // Twelve bytes is the smallest chunk: length, type and checksum of four bytes each around
    // empty data. The loop ends at IEND, or when too little is left for another chunk.
    while (at + 12 <= d.size() && !iend) {
        const uint32_t len = Be32(&d[at]);
        // Has to come before the checksum test, which reads len bytes of data and the four stored
        // bytes behind them.
        if (at + 12 + len > d.size()) return info.error = "chunk runs past the end", info;
        const std::string kind(d.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               d.begin() + static_cast<std::ptrdiff_t>(at + 8));
        // The checksum covers the type and the data but not the length field, hence len + 4 bytes
        // starting at the type.
        if (Crc32(&d[at + 4], len + 4) != Be32(&d[at + 8 + len]))
            return info.error = kind + " checksum", info;
        if (first && kind != "IHDR") return info.error = "IHDR is not first", info;
        // Chunk data starts 8 bytes in: width, height, then one byte each for bit depth and colour
        // type.
        if (kind == "IHDR") {
            info.width = Be32(&d[at + 8]);
            info.height = Be32(&d[at + 12]);
            info.bitDepth = d[at + 16];
            info.colourType = d[at + 17];
        }
        idat = idat || kind == "IDAT";
        iend = kind == "IEND";
        first = false;
        // An IHDR with its 13 data bytes moves from 8 to 8 + 12 + 13 = 33, the start of the next
        // chunk.
        at += 12 + len;
    }
    if (!idat) return info.error = "no image data", info;
    // After IEND, at must be exactly the file size, so bytes appended behind the image are
    // rejected too.
    if (!iend || at != d.size()) return info.error = "IEND missing or not last", info;
    info.ok = true;
    return info;
}

TEST(VehiclePictures, EveryVehicleHasAnRgbaPictureOfTheChooserSize) {
    ASSERT_FALSE(Catalogue().empty());
    for (const Vehicle& v : Catalogue()) {
        SCOPED_TRACE(v.picture);
        ASSERT_FALSE(v.picture.empty()) << v.name << " has no picture";
        PngInfo png = ReadPngHeader(std::string(QR_CONTENT_DIR) + "/" + v.picture);
        ASSERT_TRUE(png.ok) << png.error;
        EXPECT_EQ(png.width, 256u);
        EXPECT_EQ(png.height, 160u);
        EXPECT_EQ(png.bitDepth, 8);
        EXPECT_EQ(png.colourType, 6) << "RGBA: the choosers draw it over their own backgrounds";
    }
}

TEST(VehiclePictures, HeaderCheckRejectsDamagedFiles) {
    const std::string good = std::string(QR_CONTENT_DIR) + "/" + Catalogue().at(0).picture;
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 40u);
    const std::string dir = ::testing::TempDir();
    auto check = [&](std::string data) {
        std::string path = dir + "/damaged.png";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before ReadPngHeader opens it. Each call overwrites the same path.
        std::ofstream(path, std::ios::binary) << data;
        return ReadPngHeader(path).ok;
    };
    EXPECT_TRUE(check(bytes));
    std::string flipped = bytes;
    flipped[20] = static_cast<char>(flipped[20] ^ 0x40); // inside IHDR: its checksum no longer matches
    EXPECT_FALSE(check(flipped));
    // IEND takes the last 12 bytes, so dropping 6 leaves less than a full chunk; the loop stops
    // without having seen it.
    EXPECT_FALSE(check(bytes.substr(0, bytes.size() - 6))); // cut short
    // Replaces six bytes with six, so the length and all chunks stay intact and only the signature
    // is wrong.
    EXPECT_FALSE(check("GIF89a" + bytes.substr(6)));
}

// ---------------------------------------------------------------- templates and rides

class World : public qrtest::PhysicsContentWorld {
public:
    // Lays one drawn stroke as an edge collider through the points, with no Rigidbody2D, so it
    // stays where it is.
    void Ground(std::vector<Vec2> points, float friction, float bounciness) {
        rt::Object* line = engine.CreateObject("line");
        line->tag = "line";
        auto* edge = line->AddComponent<rt::EdgeCollider2D>();
        edge->SetFriction(friction);
        edge->SetBounciness(bounciness);
        edge->SetPoints(std::move(points));
    }
    // Runs whole fixed steps only; a remainder shorter than one step is dropped.
    void Step(double seconds) {
        const int n = static_cast<int>(seconds / engine.time().fixedDeltaTime);
        for (int i = 0; i < n; ++i)
            engine.Tick(engine.time().fixedDeltaTime);
    }
};

// A collider's box in world space.
struct Extent {
    // Starts inside out so that the first point sets all four sides. A vehicle without colliders
    // keeps minY at 1e9 and fails the ground check.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    void Add(Vec2 p) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
};

// Grows e by one collider. Circles, boxes and polygons are measured; another collider type has no
// corners here and adds nothing.
void AddCollider(Extent& e, rt::Collider2D& c) {
    const rt::Transform& t = c.transform();
    // The offset is added in local space, before the transform, so it turns and scales with the
    // object.
    auto world = [&](Vec2 p) {
        return t.TransformPoint(Vec3{p.x + c.offset().x, p.y + c.offset().y, 0}).xy();
    };
    std::vector<Vec2> corners;
    if (auto* circle = dynamic_cast<rt::CircleCollider2D*>(&c)) {
        const Vec2 centre = world({0, 0});
        // Uses the x scale alone, so circles are expected to be scaled evenly.
        const float rad = circle->radius() * t.lossyScale().x;
        e.Add({centre.x - rad, centre.y - rad});
        e.Add({centre.x + rad, centre.y + rad});
        return;
    }
    if (auto* box = dynamic_cast<rt::BoxCollider2D*>(&c)) {
        // Each corner is transformed on its own, so a turned box counts with its real reach: a 2
        // by 1 box at 90 degrees spans 1 by 2.
        Vec2 h = box->size() * 0.5f;
        corners = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    } else if (auto* poly = dynamic_cast<rt::PolygonCollider2D*>(&c)) {
        corners = poly->points();
    }
    for (Vec2 p : corners)
        e.Add(world(p));
}

TEST(VehicleTemplates, HaveWhatTheLevelControllerAndTheFinishLookFor) {
    ASSERT_FALSE(Catalogue().empty());
    for (const Vehicle& v : Catalogue()) {
        SCOPED_TRACE(v.templ);
        // A new world for each vehicle. It is never ticked here, so the measurements below are of
        // the template as placed, before physics moves anything.
        World w;
        rt::Object* root = rt::Instantiate(rt::TemplateRef{{v.templ}}, Vec3{0, 0, 0});
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->tag, "MainPlayer");
        // The first child is the body that carries the drive (the garage and the cameras take it).
        ASSERT_FALSE(root->transform().children().empty());
        rt::Object& body = root->transform().children().front()->object();
        EXPECT_EQ(body.name, "body");
        auto* rb = body.GetComponent<rt::Rigidbody2D>();
        ASSERT_NE(rb, nullptr) << "\"body\" holds the main Rigidbody2D";
        EXPECT_EQ(rb->bodyType, rt::RigidbodyType2D::Dynamic);
        EXPECT_GE(rb->angularDrag, 1.0f) << "rocking must die out";
        auto drives = root->GetComponentsInChildren<rt::ConstantForce2D>(true);
        ASSERT_EQ(drives.size(), 1u);
        EXPECT_EQ(&drives[0]->object(), &body);
        EXPECT_GT(drives[0]->force.x, 0.f) << "drives towards the finish (+x)";

        // Every physical part counts for the finish and the hazards, and none is a trigger.
        Extent size;
        for (rt::Collider2D* c : root->GetComponentsInChildren<rt::Collider2D>(true)) {
            EXPECT_EQ(c->object().tag, "Player") << c->object().Path();
            EXPECT_FALSE(c->isTrigger()) << c->object().Path();
            AddCollider(size, *c);
        }
        for (rt::Rigidbody2D* b : root->GetComponentsInChildren<rt::Rigidbody2D>(true))
            EXPECT_EQ(b->object().tag, "Player") << b->object().Path();
        // Placed by its root on the start marker: the lowest point is the root, the vehicle stands
        // around it, and it fits the starts, gaps and ceilings the levels are built with.
        EXPECT_NEAR(size.minY, 0.f, 0.02f);
        EXPECT_LT(size.maxY, 1.55f) << "too tall for low ceilings";
        EXPECT_LT(size.maxX - size.minX, 2.3f) << "too long for the starts";
        // The middle of the extent: from -1.0 to 1.2 it is 0.1 and passes, from -0.8 to 1.2 it is
        // 0.2 and fails.
        EXPECT_NEAR((size.maxX + size.minX) / 2, 0.f, 0.15f) << "not centred on its root";

        // Wheels hang on the body at the point where they stand, so nothing jumps when it spawns.
        for (rt::HingeJoint2D* j : root->GetComponentsInChildren<rt::HingeJoint2D>(true)) {
            SCOPED_TRACE(j->object().Path());
            EXPECT_EQ(j->connectedBody.get(), rb);
            EXPECT_FALSE(j->autoConfigureConnectedAnchor);
            // The same hinge point seen from both sides, through the wheel's transform and through
            // the body's. A gap between them would be pulled shut by the joint on the first steps.
            Vec3 own = j->transform().TransformPoint(Vec3{j->anchor.x, j->anchor.y, 0});
            Vec3 held = body.transform().TransformPoint(Vec3{j->connectedAnchor.x, j->connectedAnchor.y, 0});
            EXPECT_NEAR(own.x, held.x, 1e-3f);
            EXPECT_NEAR(own.y, held.y, 1e-3f);
        }
        // Each further body must hinge directly on the main one; a part hung on a wheel instead
        // fails.
        for (rt::Rigidbody2D* b : root->GetComponentsInChildren<rt::Rigidbody2D>(true)) {
            if (b == rb) continue;
            auto* hinge = b->GetComponent<rt::HingeJoint2D>();
            EXPECT_TRUE(hinge && hinge->connectedBody.get() == rb) << b->object().Path() << " is loose";
        }
    }
}

// A drawn course: flat, an 18 degree climb, a 2 m drop, then a stroke that starts just above the
// ground the way a player's line does and climbs onto a ledge.
struct Ride {
    // Stays false when RideCourse gives up early, so a template that fails to load counts as a
    // failed ride.
    bool finished = false;
    float parkedDrift = 0;   // metres moved with the drive off
    float maxTilt = 0;       // degrees
    // The highest speed seen there, not the average.
    float flatSpeed = 0;     // m/s on the flat run
    float lowestBody = 1e9f; // lowest the body got relative to the ground under it
    // Counted from switching the drive on; the parked second is not included.
    double seconds = 0;
};

float GroundUnder(float x) {
    if (x < 0) return 0;
    if (x < 6) return x * 0.325f;
    if (x < 10) return 1.95f;
    if (x < 20) return 0;
    if (x < 26) return 0.06f + (x - 20) * (0.74f / 6);
    return 0.8f;
}

struct LineKind {
    const char* name;
    float friction, bounciness;
};
// The two kinds of line a player draws (templates/lines): black and the bouncy red one.
constexpr LineKind kLineKinds[] = {{"black line", 0.8f, 0.0f}, {"red line", 0.4f, 0.9f}};

// Lays the course, lets the vehicle stand for a second with its drive off, then drives it for at
// most 25 seconds and records the extremes on the way.
Ride RideCourse(const std::string& templ, const LineKind& line) {
    Ride ride;
    World w;
    w.Ground({{-14, 0}, {0, 0}, {6, 1.95f}, {10, 1.95f}}, line.friction, line.bounciness);
    w.Ground({{10, 0}, {20.3f, 0}}, line.friction, line.bounciness);
    w.Ground({{20, 0.06f}, {26, 0.8f}, {40, 0.8f}}, line.friction, line.bounciness);
    rt::Object* root = rt::Instantiate(rt::TemplateRef{{templ}}, Vec3{-10, 0.08f, 0});
    if (!root) return ride;
    rt::Object* body = root->FindChild("body");
    auto drives = root->GetComponentsInChildren<rt::ConstantForce2D>(true);
    if (!body || drives.empty()) return ride;
    // Done before the first tick, so that the parked second measures rolling alone.
    for (auto* d : drives)
        d->SetEnabled(false);
    auto pos = [&] { return body->transform().position().xy(); };
    const Vec2 spawn = pos();
    w.Step(1.0);
    // Settling straight down by 0.08 gives 0. Hanging at the spawn height would give -0.08, which
    // is why the test compares the absolute value.
    ride.parkedDrift = Vec2::Distance(pos(), spawn) - 0.08f; // it settles by the start gap
    for (auto* d : drives)
        d->SetEnabled(true);
    auto* rb = body->GetComponent<rt::Rigidbody2D>();
    const double dt = w.engine.time().fixedDeltaTime;
    for (int i = 0; i < static_cast<int>(25.0 / dt); ++i) {
        w.engine.Tick(dt);
        ride.seconds += dt;
        const Vec2 p = pos();
        // remainder folds the angle into -180 to 180, so 350 degrees counts as a lean of 10.
        ride.maxTilt = std::max(ride.maxTilt, std::abs(std::remainder(body->transform().eulerZ(), 360.0f)));
        ride.lowestBody = std::min(ride.lowestBody, p.y - GroundUnder(p.x));
        // The window lies 7 m past the spawn point, leaving room to gain speed, and ends half a
        // metre before the climb at x = 0.
        if (p.x > -3 && p.x < -0.5) ride.flatSpeed = std::max(ride.flatSpeed, rb->velocity().x);
        // Six metres before the last stroke ends at x = 40, so the ride is over before the vehicle
        // can run off it.
        if (p.x > 34) {
            ride.finished = true;
            break;
        }
        // The lowest stroke is at height 0, so this far down it has left the course and cannot
        // come back.
        if (p.y < -5) break;
    }
    return ride;
}

TEST(VehicleRides, EveryVehicleRidesTheDrawnCourseUpright) {
    ASSERT_FALSE(Catalogue().empty());
    for (const Vehicle& v : Catalogue())
        for (const LineKind& line : kLineKinds) {
            SCOPED_TRACE(v.templ + " on the " + line.name);
            Ride r = RideCourse(v.templ, line);
            if (std::getenv("QR_VEHICLE_STATS")) // the margins, for tuning a vehicle
                std::printf("%-28s %-10s %5.2f s  tilt %5.1f  flat %4.2f m/s  drift %5.3f  low %5.2f\n",
                            v.templ.c_str(), line.name, r.seconds, static_cast<double>(r.maxTilt),
                            static_cast<double>(r.flatSpeed), static_cast<double>(r.parkedDrift),
                            static_cast<double>(r.lowestBody));
            EXPECT_TRUE(r.finished) << "stopped or fell after " << r.seconds << " s";
            // Tighter than the 25 seconds RideCourse allows, so a slow vehicle still reports its
            // real time. From x = -10 to 34 it means averaging about 2.9 m/s.
            EXPECT_LT(r.seconds, 15.0);
            EXPECT_LT(std::abs(r.parkedDrift), 0.05f) << "rolls away before the stroke is done";
            EXPECT_LT(r.maxTilt, 60.f) << "nearly flipped";
            EXPECT_GT(r.lowestBody, -0.05f) << "sank into the line";
            // Levels are built for this pace: slower stalls on climbs, faster overshoots landings.
            EXPECT_GT(r.flatSpeed, 4.0f);
            EXPECT_LT(r.flatSpeed, 8.5f);
        }
}

} // namespace
