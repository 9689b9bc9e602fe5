/* StartupProbe.c — times one start of the program under X: from the moment it is spawned until
 * its main window is mapped, and until the window shows painted pixels; then reports the
 * process's resident memory, and the processor time its main thread had used when the paint was
 * seen (threads that ended by then are no longer counted, so only the main thread is reported).
 * Usage: StartupProbe TITLE PROGRAM [ARGS...]
 * Prints: "<mapped ms> <painted ms> <rss kB> <main thread cpu ms>" and ends the program. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static double NowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static long ResidentKb(pid_t pid) {
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* f = fopen(path, "r");
    long kb = -1;
    if (!f) return -1;
    while (fgets(line, sizeof line, f))
        if (strncmp(line, "VmRSS:", 6) == 0) kb = atol(line + 6);
    fclose(f);
    return kb;
}

/* Processor time of the main thread in ms (the scheduler's own count, in ns), or 0. */
static double MainThreadCpuMs(pid_t pid) {
    char path[96];
    snprintf(path, sizeof path, "/proc/%d/task/%d/schedstat", (int)pid, (int)pid);
    FILE* f = fopen(path, "r");
    unsigned long long ns = 0;
    if (!f) return 0;
    if (fscanf(f, "%llu", &ns) != 1) ns = 0;
    fclose(f);
    return ns / 1e6;
}

/* A mapped top-level window named `title`, or 0. */
static Window FindMapped(Display* d, const char* title) {
    Window root = DefaultRootWindow(d), parent, *children = NULL, found = 0;
    unsigned count = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = NULL;
        XWindowAttributes a;
        if (XFetchName(d, children[i], &name) && name) {
            if (strcmp(name, title) == 0 && XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable)
                found = children[i];
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s TITLE PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "no display\n");
        return 2;
    }
    pid_t pid;
    const double start = NowMs();
    if (posix_spawn(&pid, argv[2], NULL, NULL, argv + 2, environ) != 0) {
        perror("spawn");
        return 2;
    }
    double mapped = -1, painted = -1, mainCpu = -1;
    Window w = 0;
    while (NowMs() - start < 10000) {
        if (!w) {
            w = FindMapped(d, argv[1]);
            if (w) mapped = NowMs() - start;
        }
        if (w) {
            /* The caption strip and the model name are drawn on the first paint; an unpainted
             * window is black. */
            XImage* image = XGetImage(d, w, 640, 25, 1, 1, AllPlanes, ZPixmap);
            unsigned long pixel = image ? XGetPixel(image, 0, 0) : 0;
            if (image) XDestroyImage(image);
            if ((pixel & 0xFFFFFF) != 0) {
                painted = NowMs() - start;
                mainCpu = MainThreadCpuMs(pid);
                break;
            }
        }
        usleep(1000);
    }
    usleep(500000); /* let the first scan and the worker settle before reading memory */
    long rss = ResidentKb(pid);
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
    printf("%.1f %.1f %ld %.1f\n", mapped, painted, rss, mainCpu);
    XCloseDisplay(d);
    return painted < 0 ? 1 : 0;
}
