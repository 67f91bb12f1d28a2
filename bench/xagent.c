// The benchmark's hands on the X display. Reads commands on standard input, one a line, and
// answers each with one line:
//   spawn [NAME=VALUE<TAB>...]PROGRAM<TAB>ARG...   starts it; "mapped MS PID WINDOW" once its first
//   top-level window
//                              is mapped (MS from just before the start), or "failed"
//   key KEYSYM                 focuses that window and presses the key; "sent NS" (CLOCK_MONOTONIC
//                              just before the press)
//   close [SECONDS]            asks the window to close as a window manager does; "gone MS" once
//                              the process has ended (MS from the request), or after SECONDS
//                              (when given) "waiting MS" with the process still running
//   kill                       ends the process at once; "killed"
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// libXtst's header is not needed for one function.
extern int XTestFakeKeyEvent(Display*, unsigned int, Bool, unsigned long);

static int64_t NowNs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

static Display* display;
static pid_t child;
static Window window;

static void Spawn(char* line) {
  char* args[64];
  int n = 0;
  for (char *save = NULL, *word = strtok_r(line, "\t", &save); word != NULL && n < 63;
       word = strtok_r(NULL, "\t", &save))
    args[n++] = word;
  args[n] = NULL;
  if (n == 0) {
    puts("failed");
    return;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, True);
  const int64_t start = NowNs();
  child = fork();
  if (child == 0) {
    // Leading NAME=VALUE words set the program's environment, as env(1) would.
    int first = 0;
    while (first < n - 1 && strchr(args[first], '=') != NULL) putenv(args[first++]);
    execvp(args[first], args + first);
    _exit(127);
  }
  window = 0;
  const int fd = ConnectionNumber(display);
  while (window == 0 && NowNs() - start < 30 * 1000000000LL) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && !event.xmap.override_redirect) {
        window = event.xmap.window;
        break;
      }
    }
    if (window != 0) break;
    struct pollfd p = {fd, POLLIN, 0};
    poll(&p, 1, 50);
  }
  const int64_t mapped = NowNs();
  XSelectInput(display, DefaultRootWindow(display), NoEventMask);
  if (window == 0) {
    // A program that shows no window is not left behind.
    kill(child, SIGKILL);
    waitpid(child, NULL, 0);
    child = 0;
    puts("failed");
    return;
  }
  printf("mapped %.3f %d %lu\n", (double)(mapped - start) / 1e6, (int)child, (unsigned long)window);
}

static void Key(const char* name) {
  const KeySym sym = XStringToKeysym(name);
  const KeyCode code = XKeysymToKeycode(display, sym);
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XSync(display, False);
  const int64_t sent = NowNs();
  XTestFakeKeyEvent(display, code, True, 0);
  XTestFakeKeyEvent(display, code, False, 0);
  XFlush(display);
  printf("sent %lld\n", (long long)sent);
}

static void Close(double seconds) {
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
  event.xclient.data.l[1] = CurrentTime;
  const int64_t start = NowNs();
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
  int status = 0;
  // Without a bound, until the process ends; with one, a program that stays (a dialog of its
  // own asks something first) is told and left to a kill.
  const int64_t limit = seconds > 0 ? (int64_t)(seconds * 1e9) : INT64_MAX;
  while (waitpid(child, &status, seconds > 0 ? WNOHANG : 0) == 0) {
    if (NowNs() - start >= limit) {
      printf("waiting %.3f\n", (double)(NowNs() - start) / 1e6);
      return;
    }
    struct timespec pause = {0, 10 * 1000000};
    nanosleep(&pause, NULL);
  }
  printf("gone %.3f\n", (double)(NowNs() - start) / 1e6);
  child = 0;
}

int main(void) {
  display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "xagent: no X display\n");
    return 1;
  }
  setvbuf(stdout, NULL, _IOLBF, 0);
  char line[4096];
  while (fgets(line, sizeof line, stdin) != NULL) {
    line[strcspn(line, "\n")] = '\0';
    if (strncmp(line, "spawn ", 6) == 0) {
      Spawn(line + 6);
    } else if (strncmp(line, "key ", 4) == 0) {
      Key(line + 4);
    } else if (strcmp(line, "close") == 0) {
      Close(0);
    } else if (strncmp(line, "close ", 6) == 0) {
      Close(atof(line + 6));
    } else if (strcmp(line, "kill") == 0) {
      if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, NULL, 0);
      }
      child = 0;
      puts("killed");
    } else {
      puts("unknown");
    }
  }
  if (child > 0) {
    kill(child, SIGKILL);
    waitpid(child, NULL, 0);
  }
  XCloseDisplay(display);
  return 0;
}
