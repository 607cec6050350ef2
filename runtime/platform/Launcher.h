#pragma once
// Starting a desktop program (the URL opener, the notification sender) directly, with its arguments
// as they are: never through a shell. Off unless the app allows it (a windowed run); tests, CI and the
// automation driver never start a program.
#include <string>
#include <vector>

namespace rt {

class Launcher {
public:
    static void SetAllowed(bool allowed);
    static bool Allowed();
    // The program's path when it is on PATH, else empty.
    static std::string Find(const std::string& program);
    // Starts argv[0] (looked up on PATH) and does not wait for it; an ended child is reaped at the
    // next start. False when not allowed or it could not be started. Main thread.
    static bool Start(const std::vector<std::string>& argv);
};

} // namespace rt
