// Start-up: starts the real program (horomeki beside this benchmark) several times, as an automated
// run does (--no-dialogs --force-active, the default start into the field editor), and prints the
// median time from its exec to the loading frame (the first frame, drawn before the game exists)
// and to the first frame of the boot scene, each beside its goal. It runs once with SDL's dummy
// sound driver (as the tests do) and once with the sound driver SDL chooses itself.
//
// The two moments come from the program's own test hooks: HOROMEKI_LOADING_FRAME_BMP saves the
// loading frame and HOROMEKI_FRAME_DUMP_DIR the frames of the main loop. Each picture is read back
// right after its frame is drawn and written to a temporary file next to its name; the benchmark
// watches the folder (inotify) and takes the moment that file appears, and the CPU time the
// program's threads have used by then (which a busy machine does not lengthen as it does the
// wall-clock time).
//
// Without DISPLAY it starts a display of its own under Xvfb.
// Given several programs (a build of main beside a changed one), it starts them in turn and prints
// the figures of each.
//   bench_startup [data-set-dir] [runs] [program...]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchSupport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Bench::Clock;

constexpr double GOAL_LOADING_S = 0.15;
constexpr double GOAL_BOOT_S = 0.35;
constexpr int RUN_TIMEOUT_MS = 30000;

// An interrupted or terminated benchmark ends the program it runs at once and stops measuring,
// ending its display and removing its working folder on the way out (Xvfb also ends with the
// benchmark when that is killed outright).
volatile sig_atomic_t g_program = -1, g_signal = 0;

void Interrupted(int sig) {
    g_signal = sig;
    if (g_program > 0) kill(g_program, SIGKILL);
}

// A failure that ends the measurement; main reports it after the display and the working folder
// have gone.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Starts argv with the environment env (as "NAME=value"; an entry "NAME" alone removes NAME) in
// the folder dir, its standard output and error going to the file log. Returns the process id.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& dir,
            const fs::path& log) {
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
        std::string var = *e;
        bool replaced = false;
        for (const std::string& set : env) {
            std::string name = set.substr(0, set.find('='));
            if (var.compare(0, name.size() + 1, name + "=") == 0) replaced = true;
        }
        if (!replaced) vars.push_back(var);
    }
    for (const std::string& set : env)
        if (set.find('=') != std::string::npos) vars.push_back(set);
    std::vector<char*> cargv, cenv;
    for (const std::string& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& v : vars) cenv.push_back(const_cast<char*>(v.c_str()));
    cargv.push_back(nullptr);
    cenv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void Stop(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

// A display of its own under Xvfb, for as long as the object lives.
class OwnDisplay {
public:
    bool Start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp", nullptr};
        const pid_t parent = getpid();
        m_Pid = fork();
        if (m_Pid == 0) {
            // The server ends when the benchmark does, however it ends.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(127);
            // Standard error to /dev/null first: that file may take the number 3 the pipe goes to.
            const int null = open("/dev/null", O_WRONLY);
            if (null < 0 || dup2(null, 2) < 0 || dup2(fds[1], 3) < 0) _exit(127);
            execvp("Xvfb", const_cast<char**>(argv));
            _exit(127);
        }
        close(fds[1]);
        if (m_Pid < 0) {
            close(fds[0]);
            return false;
        }
        char buf[32] = {};
        pollfd p{fds[0], POLLIN, 0};
        ssize_t n = poll(&p, 1, 10000) == 1 ? read(fds[0], buf, sizeof buf - 1) : 0;
        close(fds[0]);
        if (n <= 0) return false;
        m_Display = ":" + std::string(buf, std::strcspn(buf, "\n"));
        return true;
    }
    ~OwnDisplay() {
        if (m_Pid > 0) Stop(m_Pid);
    }
    const std::string& Display() const { return m_Display; }

private:
    pid_t m_Pid = -1;
    std::string m_Display;
};

// The CPU time the process has used so far, all its threads together (those that have ended
// too), in seconds, to the nanosecond (0 once it has gone).
double CpuSeconds(pid_t pid) {
    clockid_t clock;
    timespec t{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &t) != 0) return 0.0;
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

struct Run {
    double loading = -1.0;                   // seconds from exec to the loading frame
    double boot = -1.0;                      // seconds from exec to the first frame of the boot scene
    double loadingCpu = 0.0, bootCpu = 0.0;  // the CPU time the program had used by then
};

// One start of the program in the working folder work; the pictures go to dump.
Run StartOnce(const std::string& exe, const fs::path& work, const fs::path& dump, const std::string& audio) {
    std::error_code ec;
    fs::remove_all(dump, ec);
    fs::create_directories(dump);
    Run run;
    int in = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (in < 0 || inotify_add_watch(in, dump.c_str(), IN_CREATE | IN_MOVED_TO) < 0) {
        const std::string why = std::strerror(errno);
        if (in >= 0) close(in);
        throw Failure("inotify: " + why);
    }
    std::vector<std::string> env = {"HOROMEKI_LOADING_FRAME_BMP=" + (dump / "loading.bmp").string(),
                                    "HOROMEKI_FRAME_DUMP_DIR=" + dump.string(), "HOROMEKI_NO_DIALOGS=1",
                                    audio.empty() ? std::string("SDL_AUDIODRIVER") : "SDL_AUDIODRIVER=" + audio};
    const Clock::time_point t0 = Clock::now();
    pid_t pid = Spawn({exe, "--no-dialogs", "--force-active"}, env, work, work / "out.txt");
    if (pid < 0) {
        close(in);
        throw Failure(exe + " cannot be started");
    }
    g_program = pid;
    alignas(inotify_event) char buf[4096];
    while (run.boot < 0.0 && !g_signal) {
        pollfd p{in, POLLIN, 0};
        int left = RUN_TIMEOUT_MS - static_cast<int>(Bench::Ms(Clock::now() - t0));
        if (left <= 0 || poll(&p, 1, std::min(left, 200)) < 0) break;
        const Clock::time_point now = Clock::now();
        ssize_t n = read(in, buf, sizeof buf);
        for (ssize_t i = 0; i < n;) {
            const inotify_event* e = reinterpret_cast<const inotify_event*>(buf + i);
            std::string name = e->len ? e->name : "";
            if (run.loading < 0.0 && name.find("loading.bmp") != std::string::npos) {
                run.loading = Bench::Seconds(now - t0);
                run.loadingCpu = CpuSeconds(pid);
            }
            if (run.boot < 0.0 && name.find("frame01.bmp") != std::string::npos) {
                run.boot = Bench::Seconds(now - t0);
                run.bootCpu = CpuSeconds(pid);
            }
            i += sizeof(inotify_event) + e->len;
        }
        if (n <= 0 && waitpid(pid, nullptr, WNOHANG) == pid) {
            g_program = pid = -1;
            break;
        }
    }
    if (pid > 0) {
        g_program = -1;  // not waited for yet, so the number is not anyone else's
        Stop(pid);
    }
    close(in);
    return run;
}

// The figures of several starts of each program with one sound driver ("" for SDL's own choice);
// the programs take turns, so that a change in the machine's load falls on all of them alike.
void Measure(const std::vector<std::string>& exes, const fs::path& work, int runs, const std::string& audio,
             const char* label) {
    std::vector<std::vector<double>> loading(exes.size()), boot(exes.size()), loadingCpu(exes.size()),
        bootCpu(exes.size());
    for (int i = 0; i < runs; ++i) {
        for (size_t e = 0; e < exes.size(); ++e) {
            Run r = StartOnce(exes[e], work, work / "dump", audio);
            if (g_signal) throw Failure("interrupted");
            if (r.loading < 0.0 || r.boot < 0.0) {
                std::fprintf(stderr, "run %d of %s (%s): no %s frame within %d s (or the program ended); it wrote:\n",
                             i + 1, exes[e].c_str(), label, r.loading < 0.0 ? "loading" : "boot-scene",
                             RUN_TIMEOUT_MS / 1000);
                std::string cmd = "cat '" + (work / "out.txt").string() + "' >&2";
                if (std::system(cmd.c_str()) != 0) {}
                throw Failure("the measurement stopped");
            }
            loading[e].push_back(r.loading);
            boot[e].push_back(r.boot);
            loadingCpu[e].push_back(r.loadingCpu);
            bootCpu[e].push_back(r.bootCpu);
        }
    }
    std::printf("%s (median of %d starts):\n", label, runs);
    for (size_t e = 0; e < exes.size(); ++e) {
        if (exes.size() > 1) std::printf(" %s\n", exes[e].c_str());
        std::printf("  exec to the loading frame:              %.3f s (min %.3f, max %.3f)  (goal <= %.2f s)\n",
                    Bench::Median(loading[e]), Bench::Percentile(loading[e], 0.0), Bench::Percentile(loading[e], 1.0),
                    GOAL_LOADING_S);
        std::printf("  exec to the boot scene's first frame:   %.3f s (min %.3f, max %.3f)  (goal <= %.2f s)\n",
                    Bench::Median(boot[e]), Bench::Percentile(boot[e], 0.0), Bench::Percentile(boot[e], 1.0),
                    GOAL_BOOT_S);
        // On a busy machine the program waits for a core; its own CPU time says what it costs.
        std::printf("  CPU time used by then (all threads):    %.3f s / %.3f s\n", Bench::Median(loadingCpu[e]),
                    Bench::Median(bootCpu[e]));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path data = argc > 1 ? fs::path(argv[1]) : fs::path(HOROMEKI_DATASET_DIR);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    std::vector<std::string> exes;
    for (int i = 3; i < argc; ++i) exes.push_back(fs::absolute(argv[i]).string());
    if (exes.empty()) exes.push_back((fs::read_symlink("/proc/self/exe").parent_path() / "horomeki").string());
    for (const std::string& exe : exes) {
        if (!fs::exists(exe) || !fs::is_directory(data)) {
            std::fprintf(stderr, "usage: bench_startup [data-set-dir] [runs] [program...] (no %s)\n",
                         fs::exists(exe) ? data.c_str() : exe.c_str());
            return 1;
        }
    }

    // A working folder of links to the data set, as the end-to-end tests make: what the program
    // writes (log.txt, saves) stays out of the data set.
    Bench::TempDir work("horomeki-bench-startup");
    for (const fs::directory_entry& entry : fs::directory_iterator(data))
        fs::create_symlink(fs::absolute(entry.path()), work.Path() / entry.path().filename());

    struct sigaction stop {};
    stop.sa_handler = Interrupted;  // no SA_RESTART: the waits end at once
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &stop, nullptr);

    OwnDisplay display;
    const char* shown = std::getenv("DISPLAY");
    if (!shown || !*shown) {
        if (!display.Start()) {
            std::fprintf(stderr, "no DISPLAY and Xvfb cannot be started\n");
            return 1;
        }
        setenv("DISPLAY", display.Display().c_str(), 1);
    }
    unsetenv("SDL_VIDEODRIVER");  // the program's own window on the display, as a user sees it
    std::printf("%s on DISPLAY %s\n", exes.size() == 1 ? exes[0].c_str() : "the programs below",
                std::getenv("DISPLAY"));

    try {
        Measure(exes, work.Path(), runs, "dummy", "SDL_AUDIODRIVER=dummy (as the tests run)");
        Measure(exes, work.Path(), runs, "", "SDL's own sound driver");
    } catch (const Failure& failure) {
        std::fprintf(stderr, "bench_startup: %s\n", failure.what());
        return g_signal ? 128 + g_signal : 1;
    }
    std::string out;
    if (FILE* f = std::fopen((work.Path() / "out.txt").c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, f)) out += line;
        std::fclose(f);
    }
    if (!out.empty()) std::printf("  (the program wrote: %s)\n", out.substr(0, out.find('\n')).c_str());
    return 0;
}
