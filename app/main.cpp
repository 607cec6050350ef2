// quillrun: the game's executable.
#include "app/App.h"
#include "app/AutomationDriver.h"
#include "app/LevelDemo.h"
#include "game/base/PrefKeys.h"
#include "game/economy/EndlessManager.h"
#include "runtime/core/Log.h"
#include "runtime/platform/Page.h"
#include "runtime/window/FrameLoop.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Plays position 0 and prints the result. The status is 0 only if the level was finished, so a
// script can tell a completed demo from one that ran out of time.
int RunDemo(app::App& app) {
    auto& prefs = app.prefs();
    // Counted before the level is played, so a failed run counts too.
    prefs.SetInt(game::keys::kDemoRuns, prefs.GetInt(game::keys::kDemoRuns) + 1);
    auto run = app::PlayLevelWithHint(app, 0);
    if (!run) {
        std::printf("Demo: the level scene could not be played (see the log above)\n");
        return 1;
    }
    if (run->finished)
        std::printf("Demo: level 1 traced from its hint and finished in %.2f s of game time\n", run->seconds);
    else
        std::printf("Demo: level 1 traced from its hint but not finished after %.2f s\n", run->seconds);
    std::printf("Demo: %d stars, %d coins earned, balance %d\n", run->stars, run->coinsEarned,
                game::EndlessManager::coins.get());
    std::printf("Demo: run %d with data in %s\n", prefs.GetInt(game::keys::kDemoRuns),
                app.dataDir().string().c_str());
    return run->finished ? 0 : 1;
}

int SaveScreenshot(app::App& app, const std::string& path) {
    // This text is shown when no screenshot function is set; otherwise the function receives error
    // and can replace it.
    std::string error = "this build has no renderer";
    if (!app.screenshot || !app.screenshot(path, error)) {
        std::fprintf(stderr, "quillrun: screenshot failed: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// A browser page drives the game through the same commands as --automation, and hides or shows it
// as a phone does; on a desktop nothing calls these.
void ConnectPage(app::App& app) {
    auto driver = std::make_shared<app::AutomationDriver>(app);
    rt::page::SetCommandHandler([driver](const std::string& line) {
        return driver->Handle(line).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    });
    rt::page::SetVisibilityHandler([&app](bool hidden) { app.engine().SendApplicationPause(hidden); });
}

// The window runs until closed, or for --frames frames; --screenshot saves its last frame. In a
// browser page the loop belongs to the page and RunWindowed does not return.
int RunWindow(app::App& app) {
    ConnectPage(app);
    app.RunWindowed(app.options().frames);
    int status = app.options().screenshot ? SaveScreenshot(app, *app.options().screenshot) : 0;
    app.Quit();
    return status;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = app::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "quillrun: %s\n", parsed.error.c_str());
        return 2;
    }
    app::Options options = parsed.options;
    if (options.help) {
        std::fputs(app::HelpText().c_str(), stdout);
        return 0;
    }
    if (options.automation) rt::Log::SetEcho(false); // stdout carries the answers; the log is read by command

    auto owned = std::make_unique<app::App>(options);
    app::App& app = *owned;
    // In a browser page the frame loop runs on after main has been unwound: the game must outlive it.
    auto runWindow = [&owned](app::App& a) {
        if (!rt::FrameLoopReturns()) (void)owned.release();
        return RunWindow(a);
    };
    if (!app.Init()) return app.dataFolderBusy() ? 2 : 1;

    bool windowed = false;
    std::string renderError;
    if (!options.headless && !options.automation) {
        windowed = app.InitRendering(true, renderError);
        if (!windowed) {
            std::fprintf(stderr, "quillrun: no display (%s); running headless\n", renderError.c_str());
            options.headless = true;
            if (!options.scene) options.demo = true;
        }
    }
    // Headless runs draw off-screen, so screenshots show what a window would.
    if (!windowed && !app.InitRendering(false, renderError))
        rt::Log::Warning("drawing is off: " + renderError);
    app.InitAudio(windowed);

    if (options.automation) {
        app::AutomationDriver driver(app);
        if (options.scene && !app.StartFirstScene()) {
            std::fprintf(stderr, "quillrun: scene '%s' could not be loaded\n", options.scene->c_str());
            return 1;
        }
        return driver.Run(std::cin, std::cout);
    }
    if (options.demo && windowed) {
        app.engine().LoadScene("level");
        app.engine().ApplyPendingSceneLoad();
        return runWindow(app);
    }
    if (options.demo) {
        int status = RunDemo(app);
        if (status == 0 && options.screenshot) status = SaveScreenshot(app, *options.screenshot);
        return status;
    }

    if (!app.StartFirstScene()) {
        std::fprintf(stderr, "quillrun: the first scene could not be loaded\n");
        return 1;
    }
    if (windowed) return runWindow(app);
    int frames = options.frames.value_or(600);
    for (int i = 0; i < frames && !app.engine().quitRequested(); ++i)
        app.Frame();
    if (options.screenshot) return SaveScreenshot(app, *options.screenshot);
    return 0;
}
