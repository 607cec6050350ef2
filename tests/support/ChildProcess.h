#pragma once
// Test support: a temporary folder, and the quillrun executable as a child process with its standard
// streams on pipes (commands in, answer lines out).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#ifndef QR_APP_BINARY
#error "QR_APP_BINARY names the executable under test"
#endif

namespace qrtest {

// A hang guard, not a time limit: the sanitizer build on two busy cores plays 20 s of a level in about
// 90 s, so the guard sits at the test's own timeout.
inline constexpr int kGuardMs = 300000;

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qr-app-XXXXXX").string();
        // mkdtemp fills in the X's in place, so it needs a writable string. On failure path_ stays
        // empty and ok() is false.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    bool ok() const { return !path_.empty(); }

private:
    std::filesystem::path path_;
};

// The executable as a child process with its stdin, stdout and stderr on pipes.
class Child {
public:
    explicit Child(const std::vector<std::string>& args) {
        signal(SIGPIPE, SIG_IGN); // a child that died must fail the test, not kill it
        std::vector<std::string> argv = {QR_APP_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> cargv;
        for (auto& a : argv)
            cargv.push_back(a.data());
        cargv.push_back(nullptr);
        int in[2], out[2], err[2];
        // Close-on-exec leaves the child only its dup2 copies. Otherwise it would hold the write
        // end of its own stdin and never see end of file.
        if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(err[1], 2);
            execv(cargv[0], cargv.data());
            // Reached only if execv fails; Wait then returns 127.
            _exit(127);
        }
        // The parent must drop the child's ends, or its reads would never reach end of file.
        close(in[0]);
        close(out[1]);
        close(err[1]);
        inFd_ = in[1];
        outFd_ = out[0];
        errFd_ = err[0];
    }
    ~Child() {
        CloseInput();
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        for (int fd : {outFd_, errFd_})
            if (fd >= 0) close(fd);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }

    bool Send(const std::string& line) {
        std::string data = line + "\n";
        std::size_t done = 0;
        // A write may take only part of the line, so the loop continues from what was accepted.
        while (inFd_ >= 0 && done < data.size()) {
            ssize_t n = write(inFd_, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return done == data.size();
    }

    std::optional<std::string> ReadLine() {
        while (true) {
            if (auto nl = out_.find('\n'); nl != std::string::npos) {
                std::string line = out_.substr(0, nl);
                out_.erase(0, nl + 1);
                return line;
            }
            // A last line without a newline is not returned; it stays in out_.
            if (outFd_ < 0 || !Pump()) return std::nullopt;
        }
    }

    void CloseInput() {
        if (inFd_ >= 0) close(inFd_);
        inFd_ = -1;
    }

    // Exit status (128 + signal when killed); reads the rest of both outputs first.
    int Wait() {
        // Draining comes first because a child blocked on a full pipe never exits. If nothing
        // arrives in time it is killed, giving 128 + 9 = 137.
        while (outFd_ >= 0 || errFd_ >= 0)
            if (!Pump()) {
                kill(pid_, SIGKILL);
                break;
            }
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }

private:
    // Reads what either output has; false when nothing comes within the guard or both are closed.
    bool Pump() {
        struct Stream {
            int* fd;
            std::string* buf;
        };
        // Both vectors are filled together, so index i means the same stream in each.
        std::vector<Stream> open;
        std::vector<pollfd> fds;
        for (Stream s : {Stream{&outFd_, &out_}, Stream{&errFd_, &err_}})
            if (*s.fd >= 0) {
                open.push_back(s);
                fds.push_back({*s.fd, POLLIN, 0});
            }
        if (fds.empty()) return false;
        int r = poll(fds.data(), fds.size(), kGuardMs);
        // An interrupted wait counts as progress, and the callers simply call again.
        if (r < 0 && errno == EINTR) return true;
        if (r <= 0) return false;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            char buf[4096];
            ssize_t got = read(fds[i].fd, buf, sizeof buf);
            if (got > 0) {
                open[i].buf->append(buf, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(fds[i].fd);
                *open[i].fd = -1;
            }
        }
        return true;
    }

    pid_t pid_ = -1;
    bool reaped_ = false;
    int inFd_ = -1, outFd_ = -1, errFd_ = -1;
    std::string out_, err_;
};

struct RunResult {
    int status = -1;
    std::string out, err;
};

inline RunResult RunToEnd(const std::vector<std::string>& args) {
    Child c(args);
    if (!c.started()) return {};
    c.CloseInput();
    RunResult r;
    r.status = c.Wait();
    r.out = c.out();
    r.err = c.err();
    return r;
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // A final newline adds no empty entry: "a\n\nb\n" gives "a", "" and "b".
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

} // namespace qrtest
