// Values, kinds and persistence of the preferences store.
#include "runtime/storage/PrefStore.h"
#include "runtime/core/Log.h"
#include "tests/runtime/storage/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {
using rt::PrefKind;
using rt::PrefStore;
using rt::PrefValue;

// Each test gets a new fixture object and so a new folder. Stores opened in a test body are
// locals, destroyed before the fixture, so one that saves on destruction still finds its folder.
class PrefStoreTest : public ::testing::Test {
protected:
    void SetUp() override { rt::Log::SetEcho(false); }
    qrtest::TempDir dir;
    // Must stay declared after dir: members are initialised in declaration order and this path is
    // built from dir. Nothing creates the file here; PrefStore::Open does.
    std::filesystem::path file = dir / "prefs.db";
};

// ---- kinds and defaults -------------------------------------------------------------------------

// What every getter must answer for key "k" after a sequence of steps; nullopt means "the default".
struct KindCase {
    const char* name;
    // Run in order on one store; an empty list leaves the store untouched.
    std::vector<std::function<void(PrefStore&)>> steps;
    // At most one of i, f and s is set in a case, because a key holds one value of one kind. The
    // one that is set also decides the kind expected from Find.
    std::optional<int32_t> i;
    std::optional<float> f;
    std::optional<std::string> s;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

void SetI(PrefStore& p, int32_t v) {
    p.SetInt("k", v);
}

// In the last three columns {} means the getter answers its default, while 0 or "" means that very
// value is held. When a key is set twice with different kinds, the last write decides the kind and
// the earlier value must be gone.
const KindCase kKindCases[] = {
    {"Missing", {}, {}, {}, {}},
    {"Int", {[](PrefStore& p) { SetI(p, 42); }}, 42, {}, {}},
    {"IntZeroIsNotTheDefault", {[](PrefStore& p) { SetI(p, 0); }}, 0, {}, {}},
    {"Float", {[](PrefStore& p) { p.SetFloat("k", 2.5f); }}, {}, 2.5f, {}},
    {"String", {[](PrefStore& p) { p.SetString("k", "hi"); }}, {}, {}, "hi"},
    {"EmptyStringIsNotTheDefault", {[](PrefStore& p) { p.SetString("k", ""); }}, {}, {}, ""},
    {"IntThenDeleted",
     {[](PrefStore& p) { SetI(p, 1); }, [](PrefStore& p) { p.DeleteKey("k"); }},
     {},
     {},
     {}},
    {"IntThenString",
     {[](PrefStore& p) { SetI(p, 1); }, [](PrefStore& p) { p.SetString("k", "x"); }},
     {},
     {},
     "x"},
    {"StringThenFloat",
     {[](PrefStore& p) { p.SetString("k", "x"); }, [](PrefStore& p) { p.SetFloat("k", -1.25f); }},
     {},
     -1.25f,
     {}},
    {"FloatThenInt",
     {[](PrefStore& p) { p.SetFloat("k", 9.0f); }, [](PrefStore& p) { SetI(p, 9); }},
     9,
     {},
     {}},
    {"DeletedThenSetAgain",
     {[](PrefStore& p) { SetI(p, 1); }, [](PrefStore& p) { p.DeleteKey("k"); },
      [](PrefStore& p) { p.SetFloat("k", 3.0f); }},
     {},
     3.0f,
     {}},
    {"DeleteAll",
     {[](PrefStore& p) { SetI(p, 1); }, [](PrefStore& p) { p.SetString("other", "o"); },
      [](PrefStore& p) { p.DeleteAll(); }},
     {},
     {},
     {}},
    {"DeleteAllThenSet",
     {[](PrefStore& p) { SetI(p, 1); }, [](PrefStore& p) { p.DeleteAll(); },
      [](PrefStore& p) { p.SetString("k", "after"); }},
     {},
     {},
     "after"},
    {"CaseSensitiveKeys", {[](PrefStore& p) { p.SetInt("K", 5); }}, {}, {}, {}},
};

// A getter of another kind answers its default and converts nothing. After FloatThenInt the key
// holds 9, so GetInt gives 9 but GetFloat gives -7.5 and GetString gives "dflt".
void ExpectAnswers(const PrefStore& p, const KindCase& c) {
    // The defaults -7, -7.5 and "dflt" appear nowhere in the case table, so a fallback can't be
    // mistaken for a stored value.
    EXPECT_EQ(p.GetInt("k", -7), c.i.value_or(-7));
    EXPECT_EQ(p.GetFloat("k", -7.5f), c.f.value_or(-7.5f));
    EXPECT_EQ(p.GetString("k", "dflt"), c.s.value_or("dflt"));
    // Tests whether each optional is filled, not its value, so a stored 0 or "" counts as present.
    const bool present = c.i || c.f || c.s;
    EXPECT_EQ(p.HasKey("k"), present);
    EXPECT_EQ(p.All().count("k"), present ? 1u : 0u);
    const std::optional<PrefValue> found = p.Find("k");
    ASSERT_EQ(found.has_value(), present);
    if (!found) return;
    // Reached only when one of the three is set, so String is what remains after Int and Float.
    const PrefKind expected = c.i ? PrefKind::Int : c.f ? PrefKind::Float : PrefKind::String;
    EXPECT_EQ(found->kind, expected);
}

// Joins the fixture's folder and file with a KindCase parameter, so the same table drives both the
// in-memory and the file-backed test.
class PrefKinds : public PrefStoreTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(PrefKinds, InMemory) {
    auto p = PrefStore::InMemory();
    for (const auto& step : GetParam().steps)
        step(*p);
    ExpectAnswers(*p, GetParam());
}

// Once with all steps in one flush, once flushing after each step: both must leave the same file.
TEST_P(PrefKinds, FileBackedLiveAndAfterReopen) {
    for (bool flushEachStep : {false, true}) {
        SCOPED_TRACE(flushEachStep ? "flush after each step" : "one flush");
        // The second round must not start from the rows of the first: the Int case would already
        // hold 42 before its step ran. Removing a file that doesn't exist is no error, so the
        // first round passes here too.
        std::filesystem::remove(file);
        {
            auto p = PrefStore::Open(file);
            for (const auto& step : GetParam().steps) {
                step(*p);
                if (flushEachStep) {
                    ASSERT_TRUE(p->Flush());
                }
            }
            // Checked before the last flush, so in the one-flush round these answers come from
            // changes not yet written.
            ExpectAnswers(*p, GetParam());
            // Destruction would save as well, but only an explicit flush returns a result to
            // check.
            ASSERT_TRUE(p->Flush());
        }
        // The first store is gone by now, so these answers can come only from the file.
        auto reopened = PrefStore::Open(file);
        ExpectAnswers(*reopened, GetParam());
    }
}

// The case name becomes part of the test name, so it must be unique in the table and use only
// characters that GoogleTest accepts there, such as letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, PrefKinds, ::testing::ValuesIn(kKindCases),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- persistence --------------------------------------------------------------------------------

TEST_F(PrefStoreTest, ValuesSurviveARestartExactly) {
    // The last literal is 2^24 + 1, which a float can't hold exactly. It is rounded before it is
    // stored, and the test compares with the rounded value.
    const std::vector<float> floats = {
        0.1f,
        -0.0f,
        0.0f,
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(),
        -std::numeric_limits<float>::infinity(),
        std::bit_cast<float>(0x7fc01234u), // quiet NaN with a payload
        std::bit_cast<float>(0xff800001u), // signalling NaN
        16777217.0f,
    };
    const std::vector<int32_t> ints = {0, -1, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()};
    // The string with a NUL needs its length of 10 spelled out; built from the pointer alone it
    // would end at "nul".
    const std::vector<std::string> strings = {
        "",
        "plain",
        std::string("nul\0inside", 10),
        "\xff\xfe not utf-8",
        "caf\xc3\xa9 \xe2\x9c\x93",
        std::string(200000, 'z'), // spans overflow pages
    };
    {
        auto p = PrefStore::Open(file);
        for (std::size_t n = 0; n < floats.size(); ++n)
            p->SetFloat(qrtest::Numbered("f", n), floats[n]);
        for (std::size_t n = 0; n < ints.size(); ++n)
            p->SetInt(qrtest::Numbered("i", n), ints[n]);
        for (std::size_t n = 0; n < strings.size(); ++n)
            p->SetString(qrtest::Numbered("s", n), strings[n]);
        p->SetInt("", 11);                     // empty key
        p->SetInt(std::string("a\0b", 3), 12); // key with a NUL is not "a"
        p->SetInt("Key", 13);
        p->SetInt("key", 14);
        // no Flush: destruction saves
    }
    auto p = PrefStore::Open(file);
    for (std::size_t n = 0; n < floats.size(); ++n) {
        SCOPED_TRACE(n);
        // The kind is checked apart from the value, because a getter asked for the wrong kind
        // would answer with its default. value_or avoids reading an empty optional when the key is
        // missing.
        ASSERT_EQ(p->Find(qrtest::Numbered("f", n)).value_or(PrefValue{}).kind, PrefKind::Float);
        // Compared as bits, since NaN never equals itself and -0.0 == 0.0 would hide a lost sign.
        EXPECT_EQ(std::bit_cast<uint32_t>(p->GetFloat(qrtest::Numbered("f", n))),
                  std::bit_cast<uint32_t>(floats[n]));
    }
    // 99 is not among the stored ints, so a missing key fails here.
    for (std::size_t n = 0; n < ints.size(); ++n)
        EXPECT_EQ(p->GetInt(qrtest::Numbered("i", n), 99), ints[n]);
    for (std::size_t n = 0; n < strings.size(); ++n)
        EXPECT_EQ(p->GetString(qrtest::Numbered("s", n), "?"), strings[n]);
    EXPECT_EQ(p->GetInt(""), 11);
    EXPECT_EQ(p->GetInt(std::string("a\0b", 3)), 12);
    EXPECT_FALSE(p->HasKey("a"));
    EXPECT_EQ(p->GetInt("Key"), 13);
    EXPECT_EQ(p->GetInt("key"), 14);
    // 10 floats, 4 ints, 6 strings and the 4 single keys make 24; an extra or merged key would
    // change the count.
    EXPECT_EQ(p->All().size(), floats.size() + ints.size() + strings.size() + 4);
    EXPECT_FALSE(p->HasPendingChanges());
}

TEST_F(PrefStoreTest, ChangesAfterAFlushReplaceTheFlushedOnes) {
    {
        // The file holds a, b and c after the first flush, then b = "two" and c = 3 after the
        // second, and only d = 4 once the store is destroyed.
        auto p = PrefStore::Open(file);
        p->SetInt("a", 1);
        p->SetInt("b", 2);
        p->SetInt("c", 3);
        ASSERT_TRUE(p->Flush());
        p->DeleteKey("a");
        p->SetString("b", "two");
        ASSERT_TRUE(p->Flush());
        // c has not been touched since the first flush, so the wipe has to clear rows in the file
        // and not just recently changed keys.
        p->DeleteAll();
        p->SetInt("d", 4);
    }
    auto p = PrefStore::Open(file);
    ASSERT_EQ(p->All().size(), 1u);
    EXPECT_EQ(p->GetInt("d"), 4);
}

// A flush writes its changes in groups of rows; every count around the group size must land whole,
// with and without deletes and a wipe in the same flush.
TEST_F(PrefStoreTest, FlushOfManyChangesWritesEveryOne) {
    // The counts sit around 16 and 32. With the extra delete, 15 upserts make 16 changes in one
    // flush.
    for (std::size_t count : {1u, 15u, 16u, 17u, 32u, 33u, 100u}) {
        for (int extra = 0; extra < 3; ++extra) { // 0: upserts only, 1: plus a delete, 2: after DeleteAll
            SCOPED_TRACE(qrtest::Numbered("count ", count) +
                         qrtest::Numbered(" extra ", static_cast<std::size_t>(extra)));
            std::filesystem::remove(file);
            {
                auto p = PrefStore::Open(file);
                // Flushed first, so that the delete or wipe below has to reach a row already in
                // the file.
                p->SetInt("old", 1);
                ASSERT_TRUE(p->Flush());
                if (extra == 1) p->DeleteKey("old");
                if (extra == 2) p->DeleteAll();
                for (std::size_t n = 0; n < count; ++n) {
                    const std::string key = qrtest::Numbered("key", n);
                    // Kinds rotate so neighbouring changes differ: key3 is the int 3, key4 the
                    // float 4.5 and key5 the string "key5".
                    switch (n % 3) {
                    case 0:
                        p->SetInt(key, static_cast<int32_t>(n));
                        break;
                    case 1:
                        p->SetFloat(key, static_cast<float>(n) + 0.5f);
                        break;
                    default:
                        p->SetString(key, key);
                        break;
                    }
                }
                ASSERT_TRUE(p->Flush());
            }
            auto p = PrefStore::Open(file);
            // The wipe comes before the upserts, so it may remove "old" but none of the new keys.
            EXPECT_EQ(p->HasKey("old"), extra == 0);
            // For a count of 17 this is 18 when "old" stays and 17 otherwise.
            EXPECT_EQ(p->All().size(), count + (extra == 0 ? 1 : 0));
            for (std::size_t n = 0; n < count; ++n) {
                const std::string key = qrtest::Numbered("key", n);
                switch (n % 3) {
                case 0:
                    EXPECT_EQ(p->GetInt(key, -1), static_cast<int32_t>(n)) << key;
                    break;
                case 1:
                    EXPECT_EQ(p->GetFloat(key, -1), static_cast<float>(n) + 0.5f) << key;
                    break;
                default:
                    EXPECT_EQ(p->GetString(key), key) << key;
                    break;
                }
            }
        }
    }
}

TEST_F(PrefStoreTest, AllIsSortedByKey) {
    auto p = PrefStore::InMemory();
    for (const char* k : {"b", "a", "B", "ab", ""})
        p->SetInt(k, 1);
    std::vector<std::string> keys;
    for (const auto& [k, v] : p->All())
        keys.push_back(k);
    // Keys sort by byte value: the empty key first, "B" (0x42) before "a" (0x61), and "a" before
    // the longer "ab".
    EXPECT_EQ(keys, (std::vector<std::string>{"", "B", "a", "ab", "b"}));
}

TEST_F(PrefStoreTest, OpenCreatesMissingFoldersAndReportsTheFile) {
    // Neither "a" nor "b" exists yet, so Open has to create both levels.
    const auto nested = dir / "a" / "b" / "prefs.db";
    {
        auto p = PrefStore::Open(nested);
        EXPECT_EQ(p->File(), nested);
        p->SetInt("x", 1);
        ASSERT_TRUE(p->Flush());
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(nested));
    EXPECT_EQ(PrefStore::Open(nested)->GetInt("x"), 1);
}

// ---- pending changes ----------------------------------------------------------------------------

TEST_F(PrefStoreTest, PendingChangesTrackWhatDiffersFromTheFile) {
    auto p = PrefStore::Open(file);
    EXPECT_FALSE(p->HasPendingChanges());
    p->SetInt("a", 1);
    // With a plain == this NaN would differ from itself, and setting it again below would count as
    // a change.
    p->SetFloat("nan", std::bit_cast<float>(0x7fc00000u));
    p->SetFloat("zero", 0.0f);
    EXPECT_TRUE(p->HasPendingChanges());
    ASSERT_TRUE(p->Flush());
    EXPECT_FALSE(p->HasPendingChanges());

    // Writing what is already held (NaN included) is not a change...
    p->SetInt("a", 1);
    p->SetFloat("nan", std::bit_cast<float>(0x7fc00000u));
    p->DeleteKey("never-set");
    EXPECT_FALSE(p->HasPendingChanges());
    // ...but -0 differs from +0, and a value of another kind is always a change.
    p->SetFloat("zero", -0.0f);
    EXPECT_TRUE(p->HasPendingChanges());
    ASSERT_TRUE(p->Flush());
    // "a" holds the int 1, so the number is equal and only the kind differs.
    p->SetFloat("a", 1.0f);
    EXPECT_TRUE(p->HasPendingChanges());
    ASSERT_TRUE(p->Flush());
    p->DeleteAll();
    EXPECT_TRUE(p->HasPendingChanges());
    ASSERT_TRUE(p->Flush());
    EXPECT_FALSE(p->HasPendingChanges());
    // Closes the store first, so the check below reads what the last flush left in the file.
    p.reset();
    EXPECT_TRUE(PrefStore::Open(file)->All().empty());
}

TEST_F(PrefStoreTest, InMemoryStoreNeverHasAnythingToFlush) {
    auto p = PrefStore::InMemory();
    EXPECT_TRUE(p->File().empty());
    p->SetInt("a", 1);
    p->DeleteAll();
    p->SetString("b", "x");
    EXPECT_FALSE(p->HasPendingChanges());
    // Having nothing to write counts as success, and the values stay readable afterwards.
    EXPECT_TRUE(p->Flush());
    EXPECT_EQ(p->GetString("b"), "x");
}

// ---- the current store --------------------------------------------------------------------------

TEST_F(PrefStoreTest, CurrentFallsBackToMemoryAndFollowsTheInstalledStore) {
    // Expects no store to be installed on entry. The reference is kept so that later checks can
    // compare addresses, not just contents.
    PrefStore& fallback = PrefStore::Current();
    EXPECT_TRUE(fallback.File().empty());
    fallback.SetInt("fallback-key", 3); // must simply work before any store is installed
    EXPECT_EQ(PrefStore::Current().GetInt("fallback-key"), 3);

    auto store = PrefStore::Open(file);
    // Installing passes a raw pointer; `store` still owns the object, which is why it can be
    // destroyed while installed below.
    PrefStore::SetCurrent(store.get());
    EXPECT_EQ(&PrefStore::Current(), store.get());
    PrefStore::SetCurrent(nullptr);
    EXPECT_EQ(&PrefStore::Current(), &fallback);

    // A store destroyed while installed must not leave Current() dangling.
    PrefStore::SetCurrent(store.get());
    store.reset();
    EXPECT_EQ(&PrefStore::Current(), &fallback);
    // The fallback outlives this test, so its key is removed to keep it from later tests in the
    // same process.
    fallback.DeleteAll();
}

} // namespace
