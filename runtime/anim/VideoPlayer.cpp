/*
 * Plays a sequence of image files as a video by advancing a clock in seconds and working out the
 * current frame from it. Prepare reads the JSON source and fills the frame list and frame rate on
 * which length and frame depend; Play calls it first. Update moves the clock only while playing
 * and raises loopPointReached when the end is reached, looping or not.
 */
#include "runtime/anim/VideoPlayer.h"

#include "runtime/content/JsonAsset.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace rt {

// The members are set only after every check has passed, so a failed call changes nothing and can
// be repeated. After a success, further calls return at once without reading the source.
bool VideoPlayer::Prepare() {
    if (prepared_) return true;
    auto fail = [this](const std::string& why) {
        Log::Warning("VideoPlayer on '" + object().name + "': " + source.path + ": " + why);
        return false;
    };
    std::string why;
    auto parsed = ReadJsonAsset(source.path, &why);
    if (!parsed) {
        Log::Warning("VideoPlayer on '" + object().name + "': " + why); // the reason names the file
        return false;
    }
    const Json& j = *parsed;
    if (!j.is_object()) return fail("not a JSON object");
    if (!j.contains("frameRate") || !j["frameRate"].is_number() || !(j["frameRate"].get<float>() > 0))
        return fail("frameRate must be a number > 0");
    std::vector<std::string> frames;
    if (j.contains("frames") && j["frames"].is_array()) {
        for (const Json& f : j["frames"]) {
            if (!f.is_string()) return fail("frames must be content paths");
            frames.push_back(f.get<std::string>());
        }
    } else if (j.contains("folder") && j["folder"].is_string()) {
        std::string folder = j["folder"].get<std::string>();
        std::error_code ec;
        std::filesystem::path dir = ContentRoot() / folder;
        for (const auto& e : std::filesystem::directory_iterator(dir, ec))
            if (e.is_regular_file() && e.path().extension() == ".png")
                frames.push_back((std::filesystem::path(folder) / e.path().filename()).generic_string());
        if (ec) return fail("cannot list folder '" + folder + "'");
        // Directory listing has no fixed order. The sort compares text, so "10.png" comes before
        // "2.png" unless the numbers are padded with zeros.
        std::sort(frames.begin(), frames.end());
    } else {
        return fail("needs \"frames\" or \"folder\"");
    }
    if (frames.empty()) return fail("no frames");
    // A missing frame would show up as a blank texture much later; name it now.
    for (const std::string& f : frames)
        if (!ResolveAsset(f, &why)) return fail(why);
    frames_ = std::move(frames);
    frameRate_ = j["frameRate"].get<float>();
    prepared_ = true;
    // Raised after the frames and rate are stored, so a listener can already use length().
    prepareCompleted.Raise(*this);
    return true;
}

void VideoPlayer::Play() {
    if (!Prepare()) return;
    if (time_ >= length()) time_ = 0; // playing again after the end starts over
    playing_ = true;
    paused_ = false;
}

void VideoPlayer::Pause() {
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
}

// Rewinds but keeps the prepared frames, so the next Play does not load again.
void VideoPlayer::Stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0;
}

double VideoPlayer::length() const {
    // 30 frames at 24 per second give 1.25 seconds. Before Prepare succeeds there are no frames
    // and the length is 0.
    return frameRate_ > 0 ? frames_.size() / static_cast<double>(frameRate_) : 0;
}

void VideoPlayer::SetTime(double seconds) {
    if (!std::isfinite(seconds)) return;
    // Before Prepare the length is 0, so any seek ends at 0.
    time_ = std::clamp(seconds, 0.0, length());
}

// Gives -1 until prepared. At the very end the product equals the frame count, for example 1.25 *
// 24 = 30, and the clamp keeps the last frame, 29. The small addition stops rounding from showing
// the frame before.
int VideoPlayer::frame() const {
    if (!prepared_) return -1;
    int f = static_cast<int>(std::floor(time_ * frameRate_ + 1e-9)); // frame edges land on their own frame
    return std::clamp(f, 0, frameCount() - 1);
}

const std::string& VideoPlayer::currentFramePath() const {
    static const std::string kNone;
    return prepared_ ? frames_[frame()] : kNone;
}

// Runs on each enable; since OnDisable rewinds, playback then begins at the first frame.
void VideoPlayer::OnEnable() {
    if (playOnAwake && !source.empty()) Play();
}

void VideoPlayer::OnDisable() {
    Stop();
}

void VideoPlayer::Update() {
    if (!playing_) return;
    time_ += static_cast<double>(engine().time().deltaTime) * playbackSpeed;
    double len = length();
    if (time_ < len) return;
    if (isLooping && len > 0) {
        // Keeps the overshoot so that loops stay in step: at length 1.25, a time of 1.3 becomes
        // 0.05. A step across several loops still raises the event once.
        time_ = std::fmod(time_, len);
    } else {
        time_ = len;
        playing_ = false;
    }
    // Raised last, so a handler that calls Play or Stop has its change kept.
    loopPointReached.Raise(*this);
}

RT_REGISTER_COMPONENT(VideoPlayer, "VideoPlayer") {
    t.Field("source", &VideoPlayer::source);
    t.Field("playOnAwake", &VideoPlayer::playOnAwake);
    t.Field("isLooping", &VideoPlayer::isLooping);
    t.Field("playbackSpeed", &VideoPlayer::playbackSpeed);
    t.Method("Play", &VideoPlayer::Play);
    t.Method("Pause", &VideoPlayer::Pause);
    t.Method("Stop", &VideoPlayer::Stop);
    t.Inspect([](const VideoPlayer& v, Json& out) {
        out["isPlaying"] = v.isPlaying();
        out["frame"] = v.frame();
        out["time"] = v.time();
    });
}

} // namespace rt
