#pragma once
// Plays a frame sequence: the source is a JSON file under content/ naming PNG frames and a rate,
//   { "frameRate": 12, "frames": ["video/intro/000.png", "video/intro/001.png"] }
// or { "frameRate": 12, "folder": "video/intro" } for every .png of a folder in name order.
// It only keeps time and says which frame is current; the render layer turns that into a texture.
#include "runtime/content/Assets.h"
#include "runtime/core/Component.h"
#include "runtime/core/Event.h"
#include "runtime/core/FrameSource.h"

#include <string>
#include <vector>

namespace rt {

class VideoPlayer : public Component, public FrameSource {
public:
    AssetPath source;
    bool playOnAwake = true;
    bool isLooping = false;
    float playbackSpeed = 1;

    // Raised once the source has been read (by Prepare, or by Play on an unprepared player).
    Event<VideoPlayer&> prepareCompleted;
    // Raised each time playback reaches the end (then it wraps when looping, or stops on the last frame).
    Event<VideoPlayer&> loopPointReached;

    // Reads the source now; false (with a log line) when it is missing or malformed.
    bool Prepare();
    bool isPrepared() const { return prepared_; }
    void Play();
    void Pause();
    void Stop(); // back to the first frame
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return prepared_ && !playing_ && paused_; }

    double time() const { return time_; }
    void SetTime(double seconds);
    double length() const;
    float frameRate() const { return frameRate_; }
    int frameCount() const { return static_cast<int>(frames_.size()); }
    int frame() const; // -1 when not prepared
    // Content path of the current frame; empty when not prepared.
    const std::string& currentFramePath() const override;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::vector<std::string> frames_;
    float frameRate_ = 0;
    double time_ = 0;
    bool prepared_ = false;
    bool playing_ = false;
    bool paused_ = false;
};

} // namespace rt
