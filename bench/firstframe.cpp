// Starts a program and reports how long it took until a pixel of the X screen showed a colour:
// the time from start to a program's first frame, seen from outside as a player would.
//
//   firstframe RESULT X Y R G B SECONDS PROGRAM [ARGS...]
//
// Writes "PID SECONDS" to RESULT once the root window's pixel (X, Y) is R, G, B, and ends, leaving
// the program running. Ends with status 1 when the colour did not show within SECONDS or the
// program ended first.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

namespace {
double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// The 0..255 value of one colour channel of a pixel, for any channel mask of the visual.
int channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    unsigned long top = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255 / top);
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 9) {
        std::fprintf(stderr, "usage: firstframe RESULT X Y R G B SECONDS PROGRAM [ARGS...]\n");
        return 2;
    }
    const char* resultPath = argv[1];
    int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
    int want[3] = {std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6])};
    double limit = std::atof(argv[7]);

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "firstframe: no X display\n");
        return 2;
    }
    Window root = DefaultRootWindow(display);
    Visual* visual = DefaultVisual(display, DefaultScreen(display));

    double start = now();
    pid_t child = fork();
    if (child == 0) {
        execvp(argv[8], argv + 8);
        std::perror("firstframe: exec");
        _exit(127);
    }
    if (child < 0) return 2;

    while (now() - start < limit) {
        XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
        if (image) {
            unsigned long pixel = XGetPixel(image, 0, 0);
            XDestroyImage(image);
            if (channel(pixel, visual->red_mask) == want[0] &&
                channel(pixel, visual->green_mask) == want[1] &&
                channel(pixel, visual->blue_mask) == want[2]) {
                double seconds = now() - start;
                std::FILE* result = std::fopen(resultPath, "w");
                if (!result) return 2;
                std::fprintf(result, "%d %.3f\n", static_cast<int>(child), seconds);
                std::fclose(result);
                return 0;
            }
        }
        int status;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "firstframe: the program ended before its frame showed\n");
            return 1;
        }
        usleep(1000);
    }
    std::fprintf(stderr, "firstframe: no such frame within %.1f s\n", limit);
    std::FILE* result = std::fopen(resultPath, "w");
    if (result) {
        std::fprintf(result, "%d -1\n", static_cast<int>(child));
        std::fclose(result);
    }
    return 1;
}
