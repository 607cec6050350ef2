// Two real game processes and one data folder: the second copy must not play from defaults and
// then write them over the first copy's values; a folder that cannot be written at start is read
// and saved to once it can be.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/ChildProcess.h"
#include "tests/support/ReadOnlyFolder.h"

#include <memory>
#include <string>

namespace {

using nlohmann::json;
using qrtest::Child;
using qrtest::TempDir;
using ::testing::HasSubstr;

class Driver {
public:
    explicit Driver(const TempDir& data)
        : child_(std::make_unique<Child>(std::vector<std::string>{"--automation", "--headless", "--data-dir",
                                                                  data.str(), "--seed", "1"})) {}
    json Ask(const json& cmd) {
        if (!child_->Send(cmd.dump())) return json{{"sendFailed", child_->err()}};
        auto line = child_->ReadLine();
        if (!line) return json{{"noAnswer", child_->err()}};
        return json::parse(*line, nullptr, false);
    }
    json Prefs() { return Ask({{"cmd", "prefs"}}).value("prefs", json::object()); }
    bool Set(const std::string& key, int value) {
        return Ask({{"cmd", "setpref"}, {"key", key}, {"int", value}}).value("ok", false);
    }
    int Quit() {
        Ask({{"cmd", "quit"}});
        return child_->Wait();
    }
    Child& child() { return *child_; }

private:
    std::unique_ptr<Child> child_;
};

TEST(DataFolder, SecondCopyOnAFolderInUseSaysSoAndExitsWithTwo) {
    TempDir data;
    ASSERT_TRUE(data.ok());
    Driver first(data);
    ASSERT_TRUE(first.Set("coins", 5000));
    ASSERT_TRUE(first.Set("curlevel", 7));
    ASSERT_TRUE(first.Ask({{"cmd", "step"}}).value("ok", false)); // a frame: the values are flushed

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
    ASSERT_TRUE(second.Ask({{"cmd", "step"}}).value("ok", false)); // the write fails; kept in memory
    readOnly.Release();
    ASSERT_TRUE(second.Ask({{"cmd", "step"}}).value("ok", false)); // now it is written
    EXPECT_EQ(second.Quit(), 0);

    Driver third(data);
    prefs = third.Prefs();
    EXPECT_EQ(prefs.value("coins", json()), 5030) << prefs.dump();
    EXPECT_EQ(prefs.value("curlevel", json()), 7) << prefs.dump();
    EXPECT_EQ(third.Quit(), 0);
}

} // namespace
