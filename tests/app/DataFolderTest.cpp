// Two real game processes and one data folder: the second copy must not play from defaults and
// then write them over the first copy's values; a folder that cannot be written at start is read
// and saved to once it can be; a store held by something else at start is never written over.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/AppDriver.h"
#include "tests/support/ContentJson.h"
#include "tests/support/ReadOnlyFolder.h"

#include "runtime/storage/PrefStore.h"

#include <memory>
#include <string>

namespace {

using nlohmann::json;
using qrtest::Child;
using qrtest::TempDir;
using ::testing::HasSubstr;

// A copy of the game on `data`, headless under its driver.
class Driver : public qrtest::AppDriver {
public:
    explicit Driver(const TempDir& data, std::vector<std::string> extra = {})
        : AppDriver(Args(data, std::move(extra))) {}
    json Prefs() { return Send({{"cmd", "prefs"}}).value("prefs", json::object()); }
    bool Set(const std::string& key, int value) {
        return Send({{"cmd", "setpref"}, {"key", key}, {"int", value}}).value("ok", false);
    }

private:
    static std::vector<std::string> Args(const TempDir& data, std::vector<std::string> extra) {
        std::vector<std::string> args = {"--headless", "--data-dir", data.str(), "--seed", "1"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
};

TEST(DataFolder, SecondCopyOnAFolderInUseSaysSoAndExitsWithTwo) {
    TempDir data;
    ASSERT_TRUE(data.ok());
    Driver first(data);
    ASSERT_TRUE(first.Set("coins", 5000));
    ASSERT_TRUE(first.Set("curlevel", 7));
    ASSERT_TRUE(first.Send({{"cmd", "step"}}).value("ok", false)); // a frame: the values are flushed

    Driver second(data);
    second.child().CloseInput();
    EXPECT_EQ(second.child().Wait(), 2);
    EXPECT_THAT(second.child().err(), HasSubstr("in use by another running copy"));
    EXPECT_EQ(qrtest::Lines(second.child().err()).size(), 1u) << second.child().err();

    // The first copy plays on, its values untouched, and they are there at the next start.
    ASSERT_TRUE(first.Set("coins", 5010));
    EXPECT_EQ(first.Quit(), 0);
    Driver third(data);
    json prefs = third.Prefs();
    EXPECT_EQ(prefs.value("coins", json()), 5010) << prefs.dump();
    EXPECT_EQ(prefs.value("curlevel", json()), 7) << prefs.dump();
    EXPECT_EQ(third.Quit(), 0);
}

TEST(DataFolder, FolderReadOnlyAtStartIsPlayedFromAndSavedToOnceWritable) {
    TempDir data;
    ASSERT_TRUE(data.ok());
    {
        Driver first(data);
        ASSERT_TRUE(first.Set("coins", 5000));
        ASSERT_TRUE(first.Set("curlevel", 7));
        ASSERT_EQ(first.Quit(), 0);
    }
    qrtest::ReadOnlyFolder readOnly(data.path());
    if (!readOnly.active()) GTEST_SKIP() << "cannot make a folder read-only here";
    Driver second(data);
    json prefs = second.Prefs();
    EXPECT_EQ(prefs.value("coins", json()), 5000) << "plays on the stored values: " << prefs.dump();
    EXPECT_EQ(prefs.value("curlevel", json()), 7) << prefs.dump();
    ASSERT_TRUE(second.Set("coins", 5030));
    ASSERT_TRUE(second.Send({{"cmd", "step"}}).value("ok", false)); // the write fails; kept in memory
    readOnly.Release();
    ASSERT_TRUE(second.Send({{"cmd", "step"}}).value("ok", false)); // now it is written
    EXPECT_EQ(second.Quit(), 0);

    Driver third(data);
    prefs = third.Prefs();
    EXPECT_EQ(prefs.value("coins", json()), 5030) << prefs.dump();
    EXPECT_EQ(prefs.value("curlevel", json()), 7) << prefs.dump();
    EXPECT_EQ(third.Quit(), 0);
}

// The store is held by something else when the game starts (here this test, with a write in its log,
// so it cannot even be read): the game plays level 1 from defaults, the store is let go mid-level,
// and what the game then writes from the copies it made at start (the level it is on) must not undo
// the stored progress; the coins it earned go onto the stored balance.
TEST(DataFolder, StoreHeldAtStartIsNeverWrittenOverByWhatTheGameCopiedBeforeReadingIt) {
    TempDir data;
    ASSERT_TRUE(data.ok());
    {
        Driver first(data);
        ASSERT_TRUE(first.Set("coins", 5000));
        ASSERT_TRUE(first.Set("curlevel", 7));
        ASSERT_TRUE(first.Set("maxlevel", 7));
        ASSERT_EQ(first.Quit(), 0);
    }
    auto holder = rt::PrefStore::Open(data.path() / "prefs.db");
    holder->SetInt("heldBy", 1);
    ASSERT_TRUE(holder->Flush());

    Driver blind(data, {"--scene", "level"});
    blind.Step(2);
    ASSERT_EQ(blind.Find("LevelManager").value("curentLevel", -1), 0) << "plays from defaults";
    EXPECT_EQ(blind.Pref("coins"), json()) << "the store could not be read";
    holder.reset();
    blind.Step(2); // a frame's flush opens the store
    json stroke = qrtest::FirstLevelHintStroke();
    ASSERT_GE(stroke.size(), 2u);
    blind.Ok({{"cmd", "stroke"}, {"points", stroke}, {"space", "world"}});
    blind.Send({{"cmd", "run"}, {"seconds", 20}});
    ASSERT_TRUE(blind.Find("LevelManager").value("finish", false));
    blind.Ok({{"cmd", "click"}, {"path", "Canvas/FinishPanel/Card/Next"}});
    blind.Step(2);
    EXPECT_EQ(blind.Find("LevelManager").value("curentLevel", -1), 1);
    EXPECT_EQ(blind.Pref("curlevel"), 1) << "the run goes on with its own position";
    EXPECT_EQ(blind.Pref("coins"), 5030) << "level 1's 30 coins onto the stored 5000";
    std::string held;
    for (const json& line : blind.Send({{"cmd", "log"}}).value("lines", json::array()))
        if (line.get<std::string>().find("kept the stored value of") != std::string::npos) held = line;
    EXPECT_THAT(held, HasSubstr("\"curlevel\"")) << "one line names the keys held";
    EXPECT_EQ(blind.Quit(), 0);

    Driver third(data);
    json prefs = third.Prefs();
    EXPECT_EQ(prefs.value("curlevel", json()), 7) << prefs.dump();
    EXPECT_EQ(prefs.value("maxlevel", json()), 7) << prefs.dump();
    EXPECT_EQ(prefs.value("coins", json()), 5030) << prefs.dump();
    EXPECT_EQ(prefs.value("level0stars", json()), 3) << "a key the store did not hold is written";
    EXPECT_EQ(third.Quit(), 0);
    // The run's own position is kept beside the store, not lost.
    std::vector<std::filesystem::path> aside;
    for (const auto& e : std::filesystem::directory_iterator(data.path()))
        if (const std::string name = e.path().filename().string();
            name.starts_with("prefs.db.unmerged-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
            aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(rt::PrefStore::Open(aside[0])->GetInt("curlevel", -1), 1);
}

} // namespace
