// Start to first frame: the time from exec of a program to the first coloured pixel of its
// attractor on the X server, for the test program and for two references drawing the same 2,000
// points in a centred 800 x 600 window: the same window in another widget toolkit, and a bare
// Xlib + GLX program. The programs take turns round by round on one private X server with a black
// root, which this harness reads back every millisecond. Prints the medians and the ratios.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 1024;
constexpr int WindowWidth = 800;
constexpr int WindowHeight = 600;
constexpr int GiveUpMs = 20000;

struct Program {
    const char* name;
    std::string path;
    std::vector<double> ms;
};

// A private Xvfb with a black root, so that only a program's drawing is coloured.
class Server {
public:
    bool start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            char fd[16], screen[32];
            std::snprintf(fd, sizeof fd, "%d", fds[1]);
            std::snprintf(screen, sizeof screen, "%dx%dx24", ScreenWidth, ScreenHeight);
            execlp("Xvfb", "Xvfb", "-displayfd", fd, "-br", "-screen", "0", screen, "-nolisten", "tcp", "-noreset",
                   "+extension", "GLX", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char number[16] = {};
        const ssize_t n = read(fds[0], number, sizeof number - 1);
        close(fds[0]);
        if (n <= 0)
            return false;
        number[strcspn(number, "\n")] = '\0';
        std::snprintf(name, sizeof name, ":%s", number);
        display = XOpenDisplay(name);
        return display != nullptr;
    }

    ~Server()
    {
        if (display)
            XCloseDisplay(display);
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }

    // Whether the centred window's area shows a saturated pixel (the attractor's colours).
    bool coloured() const
    {
        const int x = (ScreenWidth - WindowWidth) / 2, y = (ScreenHeight - WindowHeight) / 2;
        XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, WindowWidth, WindowHeight, AllPlanes,
                                  ZPixmap);
        if (!image)
            return false;
        bool found = false;
        for (int row = 0; row < WindowHeight && !found; row += 2) {
            for (int column = 0; column < WindowWidth; column += 2) {
                const unsigned long pixel = XGetPixel(image, column, row);
                const int r = int(pixel >> 16) & 0xFF, g = int(pixel >> 8) & 0xFF, b = int(pixel) & 0xFF;
                if (std::max({r, g, b}) - std::min({r, g, b}) > 96) {
                    found = true;
                    break;
                }
            }
        }
        XDestroyImage(image);
        return found;
    }

    char name[24] = {};
    Display* display = nullptr;

private:
    pid_t pid = -1;
};

// Milliseconds from exec to the first coloured pixel, or a negative number if none came.
double firstFrameMs(const Server& server, const Program& program, const std::string& settings)
{
    while (server.coloured())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setenv("DISPLAY", server.name, 1);
        setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
        execl(program.path.c_str(), program.path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    double ms = -1;
    while (ms < 0) {
        const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (server.coloured())
            ms = elapsed;
        else if (elapsed > GiveUpMs || waitpid(child, nullptr, WNOHANG) == child)
            break;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    return ms;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = 11;
    if (argc > 2 && std::strcmp(argv[1], "-n") == 0)
        rounds = std::max(1, std::atoi(argv[2]));
    std::vector<Program> programs = {{"quadrivu", VR_QUADRIVU_PATH, {}}, {"bare GLX", VR_GLX_REFERENCE_PATH, {}}};
#ifdef VR_TOOLKIT_REFERENCE_PATH
    programs.insert(programs.begin() + 1, Program{"other toolkit", VR_TOOLKIT_REFERENCE_PATH, {}});
#endif
    Server server;
    if (!server.start()) {
        std::fprintf(stderr, "bench_startup: could not start Xvfb\n");
        return 1;
    }
    char settings[] = "/tmp/vrstartup.XXXXXX";
    if (!mkdtemp(settings))
        return 1;
    // One unmeasured start each loads the programs and libraries into the page cache.
    for (Program& program : programs)
        firstFrameMs(server, program, settings);
    for (int round = 0; round < rounds; round++) {
        for (size_t i = 0; i < programs.size(); i++) {
            Program& program = programs[(i + size_t(round)) % programs.size()];
            const double ms = firstFrameMs(server, program, settings);
            if (ms < 0) {
                std::fprintf(stderr, "bench_startup: %s drew nothing\n", program.name);
                return 1;
            }
            program.ms.push_back(ms);
        }
    }
    std::printf("start to first frame, median of %d rounds:\n", rounds);
    for (const Program& program : programs)
        std::printf("  %-14s %8.1f ms\n", program.name, median(program.ms));
    for (size_t i = 1; i < programs.size(); i++) {
        std::vector<double> ratios;
        for (int round = 0; round < rounds; round++)
            ratios.push_back(programs[0].ms[size_t(round)] / programs[i].ms[size_t(round)]);
        std::printf("ratio quadrivu / %-14s %6.2f (median of the rounds' ratios)\n", programs[i].name,
                    median(ratios));
    }
    std::filesystem::remove_all(settings);
    return 0;
}
