#pragma once
// Global output controls read by the mixer: a master volume and a pause that freezes every source
// in place (their time stops advancing) until it is lifted.
namespace rt {

class AudioListener {
public:
    static float volume();
    static void SetVolume(float v); // clamped to >= 0
    static bool pause();
    static void SetPause(bool paused);
};

} // namespace rt
