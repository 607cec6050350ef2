// The showcase scene in the real executable: known pixels of its screenshot, and what its button does.
#include <gtest/gtest.h>

#include "tests/support/ChildProcess.h"
#include <nlohmann/json.hpp>

// SDL_image is already on this test's link line (through the render library); only its header is new.
#include <SDL2/SDL_image.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

using qrtest::kGuardMs;
using qrtest::TempDir;

// The app with commands on its stdin and answers read line by line from its stdout; stderr is left
// to the test's own so a crash report shows up in the ctest output.
class Driver {
public:
    explicit Driver(const std::string& dataDir) {
        signal(SIGPIPE, SIG_IGN); // a child that died must fail the test, not kill it
        std::vector<std::string> argv = {QR_APP_BINARY, "--automation", "--headless", "--data-dir",
                                         dataDir,       "--seed",       "1"};
        std::vector<char*> cargv;
        for (auto& a : argv)
            cargv.push_back(a.data());
        cargv.push_back(nullptr);
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC)) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            execv(cargv[0], cargv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        inFd_ = in[1];
        outFd_ = out[0];
    }
    ~Driver() {
        if (inFd_ >= 0) close(inFd_);
        if (outFd_ >= 0) close(outFd_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    bool started() const { return pid_ > 0; }

    // One command, one answer; a missing or failed answer is a test failure and comes back empty.
    json Ask(const json& cmd) {
        std::string line = cmd.dump() + "\n";
        for (std::size_t done = 0; done < line.size();) {
            ssize_t n = write(inFd_, line.data() + done, line.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ADD_FAILURE() << "could not send " << cmd.dump();
                return json::object();
            }
            done += static_cast<std::size_t>(n);
        }
        auto answer = ReadLine();
        if (!answer) {
            ADD_FAILURE() << "no answer to " << cmd.dump();
            return json::object();
        }
        json j = json::parse(*answer, nullptr, false);
        if (!j.is_object() || j.value("ok", false) != true) {
            ADD_FAILURE() << "command " << cmd.dump() << " failed: " << *answer;
            return json::object();
        }
        return j;
    }

private:
    std::optional<std::string> ReadLine() {
        while (true) {
            if (auto nl = buf_.find('\n'); nl != std::string::npos) {
                std::string l = buf_.substr(0, nl);
                buf_.erase(0, nl + 1);
                return l;
            }
            pollfd p{outFd_, POLLIN, 0};
            int r = poll(&p, 1, kGuardMs);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return std::nullopt;
            char chunk[4096];
            ssize_t got = read(outFd_, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return std::nullopt;
            buf_.append(chunk, static_cast<std::size_t>(got));
        }
    }

    pid_t pid_ = -1;
    int inFd_ = -1, outFd_ = -1;
    std::string buf_;
};

struct Rgb {
    int r = 0, g = 0, b = 0;
};

Rgb Hex(const char* s) {
    unsigned v = static_cast<unsigned>(std::stoul(std::string(s + 1), nullptr, 16));
    return {static_cast<int>(v >> 16 & 0xFF), static_cast<int>(v >> 8 & 0xFF), static_cast<int>(v & 0xFF)};
}

// A decoded screenshot, rows from the top.
class Picture {
public:
    explicit Picture(const std::string& path) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (!loaded) {
            error_ = IMG_GetError();
            return;
        }
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!rgba) {
            error_ = SDL_GetError();
            return;
        }
        w_ = rgba->w;
        h_ = rgba->h;
        pixels_.resize(static_cast<std::size_t>(w_) * h_ * 4);
        for (int y = 0; y < h_; ++y) {
            const auto* row =
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
            std::copy(row, row + w_ * 4, pixels_.begin() + static_cast<std::ptrdiff_t>(y) * w_ * 4);
        }
        SDL_FreeSurface(rgba);
    }
    bool ok() const { return w_ > 0; }
    const std::string& error() const { return error_; }
    int width() const { return w_; }
    int height() const { return h_; }

    Rgb At(int x, int y) const {
        const uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * w_ + x) * 4];
        return {p[0], p[1], p[2]};
    }

    // The headless surface shows the canvas's 1920x1080 reference box scaled to fit, centred, with
    // canvas y up; the world camera shows orthographicSize 5 (half the height) with y up.
    Rgb AtCanvas(float cx, float cy) const {
        float s = std::min(w_ / 1920.0f, h_ / 1080.0f);
        return At(static_cast<int>(std::lround(w_ / 2.0f + cx * s)),
                  static_cast<int>(std::lround(h_ / 2.0f - cy * s)));
    }
    Rgb AtWorld(float x, float y) const {
        float ppu = h_ / 10.0f;
        return At(static_cast<int>(std::lround(w_ / 2.0f + x * ppu)),
                  static_cast<int>(std::lround(h_ / 2.0f - y * ppu)));
    }

private:
    int w_ = 0, h_ = 0;
    std::vector<uint8_t> pixels_;
    std::string error_;
};

// Same colour within a little rounding from blending and scaling.
::testing::AssertionResult Near(const Rgb& got, const Rgb& want, const char* what) {
    constexpr int kTol = 6;
    if (std::abs(got.r - want.r) <= kTol && std::abs(got.g - want.g) <= kTol &&
        std::abs(got.b - want.b) <= kTol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << what << ": got (" << got.r << ", " << got.g << ", " << got.b << "), expected (" << want.r
           << ", " << want.g << ", " << want.b << ")";
}

// Colours and places as authored in content/scenes/showcase.json.
const Rgb kBackground = Hex("#1F2438");
const Rgb kPanel = Hex("#F4EFE3");
const Rgb kTrack = Hex("#CFC8B8");
const Rgb kRed = Hex("#E0523F");
const Rgb kTeal = Hex("#2EC4B6");
const Rgb kBlue = Hex("#3A7BD5");
const Rgb kAmber = Hex("#F2B134");
const Rgb kViolet = Hex("#6C4AB6");
// Tints of the four video frames (tools/showcase/make_assets.py); each frame also has a white bar at
// x = 6 + 12 i.
const Rgb kFrameTints[] = {{231, 76, 60}, {241, 196, 15}, {46, 204, 113}, {52, 152, 219}};

class Showcase : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data_.ok());
        driver_ = std::make_unique<Driver>(data_.str());
        ASSERT_TRUE(driver_->started());
        json load = driver_->Ask({{"cmd", "load"}, {"scene", "showcase"}});
        ASSERT_EQ(load.value("scene", json::object()).value("name", ""), "showcase") << load.dump();
    }

    Picture Shot(const std::string& name) {
        std::string path = data_.str() + "/" + name;
        driver_->Ask({{"cmd", "screenshot"}, {"path", path}});
        return Picture(path);
    }

    json Find(const std::string& path) { return driver_->Ask({{"cmd", "find"}, {"path", path}}); }

    TempDir data_;
    std::unique_ptr<Driver> driver_;
};

TEST_F(Showcase, LoadsEveryAssetAndStartsPlaying) {
    json log = driver_->Ask({{"cmd", "log"}});
    ASSERT_TRUE(log.contains("lines")) << log.dump();
    for (const auto& l : log["lines"]) {
        std::string s = l.is_string() ? l.get<std::string>() : l.dump();
        EXPECT_EQ(s.find("showcase"), std::string::npos) << "a showcase file was reported: " << s;
        EXPECT_EQ(s.find("theme.ogg"), std::string::npos) << "the music was reported: " << s;
    }
    EXPECT_EQ(Find("Music").value("isPlaying", false), true) << "playOnAwake starts the theme";
    EXPECT_EQ(Find("World/Floater/Quill").value("isPlaying", false), true) << "the bob clip plays by itself";
    EXPECT_EQ(Find("World/Spinner").value("state", ""), "Rock");

    json video = Find("Canvas/Video");
    EXPECT_EQ(video.value("isPlaying", false), true);
    int frame0 = video.value("frame", -1);
    driver_->Ask({{"cmd", "run"}, {"seconds", 0.5}});
    int frame1 = Find("Canvas/Video").value("frame", -1);
    EXPECT_GE(frame0, 0) << "the frame sequence was read";
    EXPECT_GT(frame1, frame0) << "4 frames a second: half a second moves on";
}

TEST_F(Showcase, ScreenshotShowsTheAuthoredPixels) {
    driver_->Ask({{"cmd", "step"}, {"frames", 30}});
    int videoFrame = Find("Canvas/Video").value("frame", -1);
    ASSERT_GE(videoFrame, 0);
    ASSERT_LT(videoFrame, 4);
    Picture p = Shot("before.png");
    ASSERT_TRUE(p.ok()) << p.error();
    ASSERT_EQ(p.width(), 1280);
    ASSERT_EQ(p.height(), 720);

    EXPECT_TRUE(Near(p.AtWorld(-1.6f, -1.2f), kBackground, "empty world corner is the camera background"));
    EXPECT_TRUE(Near(p.AtWorld(-4.2f, 0.6f), kAmber, "centre of the disc shape"));
    // The thick stroke covers its corner points, whatever the gradient there.
    Rgb joint = p.AtWorld(-5.8f, -2.4f);
    EXPECT_FALSE(Near(joint, kBackground, "stroke corner")) << "the stroke is missing at its corner";
    EXPECT_GT(joint.r, 200) << "warm stroke colour at its corner";

    // Horizontal bar at 0.6 of a 170-unit box centred at (115, 320): filled from its left edge to 132.
    EXPECT_TRUE(Near(p.AtCanvas(60, 320), kRed, "horizontal bar, filled side"));
    EXPECT_TRUE(Near(p.AtCanvas(175, 320), kTrack, "horizontal bar, empty side"));
    // Vertical bar at 0.4 of a box centred at (305, 320): filled from its bottom (235) to 303.
    EXPECT_TRUE(Near(p.AtCanvas(305, 260), kTeal, "vertical bar, filled side"));
    EXPECT_TRUE(Near(p.AtCanvas(305, 370), kTrack, "vertical bar, empty side"));
    // Radial fill at 0.7, clockwise from the top, over a 130-unit dial centred at (825, -290): the
    // right-hand side is filled, the upper-left (between 252 and 360 degrees) is not.
    EXPECT_TRUE(Near(p.AtCanvas(870, -290), kAmber, "radial fill, filled side"));
    EXPECT_TRUE(Near(p.AtCanvas(795, -260), kTrack, "radial fill, empty side"));
    EXPECT_TRUE(Near(p.AtCanvas(795, -320), kAmber, "radial fill, lower left is filled"));
    // The PNG image: violet disc crossed by a cream stroke along its rising diagonal.
    EXPECT_TRUE(Near(p.AtCanvas(560, 280), kViolet, "sprite image off its stroke"));
    // Image column 12 of 48 (clear of every frame's bar) of the 170-unit box starting at 695.
    EXPECT_TRUE(
        Near(p.AtCanvas(739, 320), kFrameTints[videoFrame], "raw image shows the video's current frame"));
    EXPECT_TRUE(Near(p.AtCanvas(540, -130), kBlue, "button in its normal state"));
    EXPECT_TRUE(Near(p.AtCanvas(480, 170), kPanel, "the hidden badge leaves the panel bare"));
    // Slider at 0.35 over 40..460: the fill stops well before 292.
    EXPECT_TRUE(Near(p.AtCanvas(292, -130), kTrack, "slider beyond its value"));
}

TEST_F(Showcase, ButtonRunsItsAuthoredActions) {
    EXPECT_EQ(Find("Canvas/Name").value("text", "?"), "");
    EXPECT_EQ(Find("Canvas/Reveal/Star").value("active", true), false);
    EXPECT_FLOAT_EQ(Find("Canvas/Volume").value("value", -1.0f), 0.35f);

    driver_->Ask({{"cmd", "click"}, {"path", "Canvas/Press"}});
    driver_->Ask({{"cmd", "step"}, {"frames", 1}});
    EXPECT_EQ(Find("Canvas/Name").value("text", ""), "Pressed!");
    EXPECT_EQ(Find("Canvas/Name/Text").value("text", ""), "Pressed!") << "the field shows its new text";
    EXPECT_FLOAT_EQ(Find("Canvas/Volume").value("value", -1.0f), 1.0f);
    EXPECT_EQ(Find("Canvas/Reveal/Star").value("active", false), true);
    EXPECT_EQ(Find("World/Spinner").value("state", ""), "Spin") << "the trigger moved the animator on";

    // After the pop (0.3 s) the badge is at full size.
    driver_->Ask({{"cmd", "step"}, {"frames", 30}});
    Picture p = Shot("after.png");
    ASSERT_TRUE(p.ok()) << p.error();
    EXPECT_TRUE(Near(p.AtCanvas(480, 170), kAmber, "revealed badge"));
    EXPECT_TRUE(Near(p.AtCanvas(292, -130), kBlue, "slider filled to its end"));
}

} // namespace
