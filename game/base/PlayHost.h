#pragma once
// What a play screen offers the things that play in it: the level screen, the sandbox and the endless
// run each implement it, and the mechanisms, the finish, line drawing and the ad service talk to the
// current screen's host instead of to one controller by name.
#include "runtime/core/Event.h"

#include <optional>

namespace rt {
class Object;
}

namespace game {

class PlayHost {
public:
    virtual ~PlayHost() = default;

    // The host of the current play screen, null outside play.
    static PlayHost* Current();

    // The vehicle reached the finish.
    virtual void Finish() = 0;
    // The attempt starts over (a fall-out zone, a restart control).
    virtual void Restart() = 0;
    // The vehicle's drive goes on (a stroke ended, the ink ran out).
    virtual void StartVehicle() = 0;
    // A drawn line object joins the attempt, so a restart can clear it.
    virtual void RegisterLine(rt::Object& line) = 0;
    // Ink this attempt may spend, in the units the ink meter counts; none: unlimited.
    virtual std::optional<float> InkAllowance() const = 0;
    // Restarts since the last interstitial; the ad service reads it and sets it back to 0.
    virtual int& RestartCount() = 0;

    // The last element of the sequence was played past (the level list's end).
    rt::Event<> SequenceEnded;

protected:
    // Hosts make themselves current when their screen starts and step down when it goes.
    void BecomeCurrent();
    void StepDown();
};

} // namespace game
