#pragma once
// One JSON command per line in, one JSON answer per line out. How tests and QA drive the real game.
#include "app/App.h"

#include <nlohmann/json.hpp>

#include <istream>
#include <ostream>
#include <string>

namespace app {

class AutomationDriver {
public:
    explicit AutomationDriver(App& app) : app_(app) {}

    // Reads commands until "quit" or the end of input; returns the exit status.
    int Run(std::istream& in, std::ostream& out);
    // Answers one command line (never throws).
    nlohmann::json Handle(const std::string& line);
    bool quitRequested() const { return quit_; }

    // The state of an object as the driver reports it.
    static nlohmann::json ObjectState(rt::Object& o);
    // An object by its path from a root ("A/B/C"), inactive ones included.
    static rt::Object* FindByPath(rt::Engine& engine, const std::string& path);

private:
    nlohmann::json Dispatch(const nlohmann::json& cmd);
    nlohmann::json Load(const nlohmann::json& cmd);
    nlohmann::json Pointer(const nlohmann::json& cmd);
    nlohmann::json Stroke(const nlohmann::json& cmd);
    nlohmann::json Click(const nlohmann::json& cmd);
    nlohmann::json Call(const nlohmann::json& cmd);
    nlohmann::json Query(const nlohmann::json& cmd);
    nlohmann::json SetPref(const nlohmann::json& cmd);
    nlohmann::json UpdateTiming(const nlohmann::json& cmd);
    void Step(int frames);

    App& app_;
    bool quit_ = false;
};

} // namespace app
