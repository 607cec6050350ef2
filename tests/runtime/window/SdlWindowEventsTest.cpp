// SDL's window and app events as the program hears them: quit, background, focus, minimise and
// restore, and a new size that reaches rt::Screen and the resize callback.
#include "runtime/window/detail/SdlWindowEvents.h"

#include "runtime/input/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rt::detail::HandleSdlWindowEvent;
using rt::detail::SdlWindowState;

SDL_Event Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}
SDL_Event App(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

struct Heard {
    std::vector<std::string> calls;
    rt::WindowEvents events() {
        rt::WindowEvents ev;
        ev.quit = [this] { calls.push_back("quit"); };
        ev.pause = [this](bool p) { calls.push_back(p ? "pause" : "resume"); };
        ev.focus = [this](bool f) { calls.push_back(f ? "focus" : "blur"); };
        ev.resize = [this](int w, int h) {
            calls.push_back("resize " + std::to_string(w) + "x" + std::to_string(h));
        };
        return ev;
    }
};

TEST(SdlWindowEvents, EachEventReachesTheProgramAsAPhoneOrDesktopUserExpects) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"close", {App(SDL_QUIT)}, {"quit"}},
        {"terminate", {App(SDL_APP_TERMINATING)}, {"quit"}},
        {"background and back",
         {App(SDL_APP_WILLENTERBACKGROUND), App(SDL_APP_DIDENTERFOREGROUND)},
         {"pause", "resume"}},
        {"focus",
         {Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_FOCUS_GAINED)},
         {"blur", "focus"}},
        {"minimise and restore",
         {Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_RESTORED)},
         {"pause", "resume"}},
        // Restoring from maximised is no return from the background.
        {"restore without minimise", {Window(SDL_WINDOWEVENT_RESTORED)}, {}},
        {"resize", {Window(SDL_WINDOWEVENT_SIZE_CHANGED)}, {"resize 1024x768"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Heard heard;
        SdlWindowState state{false, 1280, 720};
        int w = 1280, h = 720;
        auto drawable = [](int& pw, int& ph) {
            pw = 1024;
            ph = 768;
        };
        for (const SDL_Event& e : c.events)
            EXPECT_TRUE(HandleSdlWindowEvent(e, heard.events(), state, drawable, w, h));
        EXPECT_EQ(heard.calls, c.heard);
    }
}

TEST(SdlWindowEvents, ANewSizeReachesTheScreenAndAMinimisedWindowKeepsTheLastOne) {
    rt::Screen::SetSize(1280, 720);
    Heard heard;
    SdlWindowState state{false, 1280, 720};
    int w = 1280, h = 720, dw = 2048, dh = 1536;
    auto drawable = [&](int& pw, int& ph) {
        pw = dw;
        ph = dh;
    };
    ASSERT_TRUE(
        HandleSdlWindowEvent(Window(SDL_WINDOWEVENT_SIZE_CHANGED), heard.events(), state, drawable, w, h));
    EXPECT_EQ(rt::Screen::width(), 2048);
    EXPECT_EQ(rt::Screen::height(), 1536);
    EXPECT_EQ(w, 2048);
    // A minimised window has no drawable area: the screen keeps its size and nothing is re-measured.
    dw = dh = 0;
    HandleSdlWindowEvent(Window(SDL_WINDOWEVENT_SIZE_CHANGED), heard.events(), state, drawable, w, h);
    EXPECT_EQ(rt::Screen::width(), 2048);
    // The same size again (SDL reports a move or a restore so) is no resize.
    dw = 2048;
    dh = 1536;
    HandleSdlWindowEvent(Window(SDL_WINDOWEVENT_SIZE_CHANGED), heard.events(), state, drawable, w, h);
    EXPECT_EQ(heard.calls, std::vector<std::string>{"resize 2048x1536"});
    // Input events are not the window's.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    EXPECT_FALSE(HandleSdlWindowEvent(key, heard.events(), state, drawable, w, h));
}

TEST(SdlWindowEvents, TheFirstSizeIsTakenSilently) {
    Heard heard;
    SdlWindowState state;
    rt::detail::ReportSize(state, 1280, 720, heard.events());
    EXPECT_TRUE(heard.calls.empty());
    rt::detail::ReportSize(state, 1920, 1080, heard.events());
    EXPECT_EQ(heard.calls, std::vector<std::string>{"resize 1920x1080"});
}

} // namespace
