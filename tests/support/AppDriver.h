#pragma once
// The real executable under its automation driver as a child process, one command and one answer at
// a time, and a test fixture that starts it on a fresh data folder and quits it at the end.
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace qrtest {

class AppDriver {
public:
    // `args` follow "--automation".
    explicit AppDriver(std::vector<std::string> args) {
        args.insert(args.begin(), "--automation");
        child_ = std::make_unique<Child>(args);
    }
    bool started() const { return child_->started(); }

    // The answer, or an empty object (and a failure naming the command) when none comes.
    nlohmann::json Send(const nlohmann::json& cmd) {
        EXPECT_TRUE(child_->Send(cmd.dump())) << cmd.dump();
        auto line = child_->ReadLine();
        if (!line) {
            ADD_FAILURE() << "no answer to " << cmd.dump() << "; stderr: " << child_->err();
            return nlohmann::json::object();
        }
        return nlohmann::json::parse(*line, nullptr, false);
    }
    // Send, expecting "ok".
    nlohmann::json Ok(const nlohmann::json& cmd) {
        nlohmann::json answer = Send(cmd);
        EXPECT_TRUE(answer.value("ok", false)) << cmd.dump() << " -> " << answer.dump();
        return answer;
    }
    void Step(int frames) { Send({{"cmd", "step"}, {"frames", frames}}); }
    nlohmann::json Find(const std::string& path) { return Send({{"cmd", "find"}, {"path", path}}); }
    std::size_t Count(const std::string& tag) {
        return Send({{"cmd", "query"}, {"tag", tag}})["objects"].size();
    }
    nlohmann::json Pref(const std::string& key) { return Send({{"cmd", "pref"}, {"key", key}})["value"]; }
    void Call(const std::string& path, const std::string& component, const std::string& method,
              const nlohmann::json& arg = nullptr) {
        nlohmann::json cmd = {{"cmd", "call"}, {"path", path}, {"component", component}, {"method", method}};
        if (!arg.is_null()) cmd["arg"] = arg;
        Ok(cmd);
    }
    // Sends "quit" and waits for the exit status.
    int Quit() {
        Send({{"cmd", "quit"}});
        return child_->Wait();
    }
    Child& child() { return *child_; }

private:
    std::unique_ptr<Child> child_;
};

// A fixture over one run of the app on its own data folder; the run must end with status 0.
class AppDriverTest : public ::testing::Test {
protected:
    // `args` follow "--automation --data-dir <the fixture's folder>".
    void Start(std::vector<std::string> args) {
        ASSERT_TRUE(data_.ok());
        args.insert(args.begin(), {"--data-dir", data_.str()});
        app_ = std::make_unique<AppDriver>(std::move(args));
        ASSERT_TRUE(app_->started());
    }
    void TearDown() override {
        if (!app_ || !app_->started() || quit_) return;
        EXPECT_EQ(Quit(), 0) << app_->child().err();
    }
    int Quit() {
        quit_ = true;
        return app_->Quit();
    }

    nlohmann::json Send(const nlohmann::json& cmd) { return app_->Send(cmd); }
    nlohmann::json Ok(const nlohmann::json& cmd) { return app_->Ok(cmd); }
    void Step(int frames) { app_->Step(frames); }
    nlohmann::json Find(const std::string& path) { return app_->Find(path); }
    std::size_t Lines() { return app_->Count("line"); }
    nlohmann::json Pref(const std::string& key) { return app_->Pref(key); }
    void Call(const std::string& path, const std::string& component, const std::string& method,
              const nlohmann::json& arg = nullptr) {
        app_->Call(path, component, method, arg);
    }
    AppDriver& app() { return *app_; }

    TempDir data_;

private:
    std::unique_ptr<AppDriver> app_;
    bool quit_ = false;
};

} // namespace qrtest
