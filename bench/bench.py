#!/usr/bin/env python3
"""Measures the player beside its references and prints each figure with min/median/max.

References: paplay (a native stream of the sound server) and aplay (through ALSA's pulse plugin)
playing the same PCM; a window of the same Qt widgets as the player's without its logic; a bare
Qt window as the floor; with --peers, the desktop players that are installed.
Rounds are interleaved (player, paplay, aplay, reference window, ...) so that a drift of the
shared machine touches both sides of a ratio alike; every ratio is taken within one round.
"""
import argparse
import json
import mmap
import os
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time

PAGE = os.sysconf("SC_PAGE_SIZE")
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """Time on a CPU of every thread now alive in the process, to the nanosecond."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:
            pass
    return total / 1e9


def tasks(pid):
    return set(os.listdir(f"/proc/{pid}/task"))


def process_cpu_seconds(pid):
    """Time on a CPU of the whole process, the threads that have ended included, to the clock
    tick."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime: the 14th and 15th fields, counted from the pid.
    return (int(fields[11]) + int(fields[12])) / TICKS


class ServerClock:
    """The sound server's CPU time over a span: the sum over its threads to the nanosecond when
    the same threads lived at both ends, else the whole process's to the clock tick. The server
    starts and ends threads of its own as streams come and go, and a sum over the threads alive
    at two moments would then lose or double theirs."""

    def __init__(self, pid):
        self.pid = pid
        self.tasks, self.fine, self.coarse = tasks(pid), cpu_seconds(pid), process_cpu_seconds(pid)

    def seconds(self):
        fine, coarse = cpu_seconds(self.pid), process_cpu_seconds(self.pid)
        if tasks(self.pid) == self.tasks:
            return fine - self.fine
        return coarse - self.coarse


def switches(pid):
    """Context switches of every thread now alive in the process: each is a wake-up."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except FileNotFoundError:
            pass
    return total


def thread_counters(pid):
    """Per thread now alive: its name, time on a CPU (ns) and context switches."""
    out = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            base = f"/proc/{pid}/task/{task}"
            with open(f"{base}/comm") as f:
                name = f.read().strip()
            with open(f"{base}/schedstat") as f:
                cpu = int(f.read().split()[0])
            sw = 0
            with open(f"{base}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        sw += int(line.split()[1])
            out[task] = (name, cpu, sw)
        except (FileNotFoundError, ProcessLookupError):
            pass
    return out


def per_thread(before, after, dt):
    """CPU ms/min and wake-ups/s by thread name over a span, for the threads that lived through
    it (threads of one name summed)."""
    out = {}
    for task, (name, cpu, sw) in after.items():
        if task not in before:
            continue
        cpu0, sw0 = before[task][1], before[task][2]
        got = out.setdefault(name, [0.0, 0.0])
        got[0] += (cpu - cpu0) / 1e9 / dt * 60e3
        got[1] += (sw - sw0) / dt
    return out


def rss_mb(pid):
    with open(f"/proc/{pid}/statm") as f:
        return int(f.read().split()[1]) * PAGE / 1e6


class Trace:
    """The PCM writes a preloaded pcmtrace noted."""

    def __init__(self, path):
        self.path = path
        if os.path.exists(path):
            os.unlink(path)

    def entries(self):
        if not os.path.exists(self.path) or os.path.getsize(self.path) < 64:
            return []
        with open(self.path, "rb") as f:
            m = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ)
            count = struct.unpack_from("Q", m, 0)[0]
            out = [struct.unpack_from("qii", m, 64 + 16 * i) for i in range(count)]
            m.close()
        return out

    def wait_after(self, ns, timeout=5.0):
        """The first write at or after ns, waiting for it."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for e in self.entries():
                if e[0] >= ns:
                    return e
            time.sleep(0.001)
        return None


class XAgent:
    def __init__(self, path, env):
        self.p = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                  env=env)

    def ask(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()
        return self.p.stdout.readline().split()

    def spawn(self, argv):
        answer = self.ask("spawn " + "\t".join(argv))
        if answer[0] != "mapped":
            raise RuntimeError(f"{argv[0]} showed no window")
        return float(answer[1]), int(answer[2])

    def key(self, name):
        return int(self.ask("key " + name)[1])

    def close(self):
        return float(self.ask("close")[1])

    def close_within(self, seconds):
        """The close's time in ms, or None when the process still runs after the given time."""
        answer = self.ask(f"close {seconds:g}")
        return float(answer[1]) if answer[0] == "gone" else None

    def kill(self):
        self.ask("kill")


class Measure:
    """CPU, wake-ups and the sound server's CPU over a span of playing."""

    def __init__(self, pid, server_pid):
        self.pid, self.server = pid, server_pid
        self.t = time.monotonic()
        self.cpu, self.sw = cpu_seconds(pid), switches(pid)
        self.threads = thread_counters(pid)
        self.sclock, self.ssw = ServerClock(server_pid), switches(server_pid)

    def end(self, server_idle_per_s):
        dt = time.monotonic() - self.t
        threads = thread_counters(self.pid)
        main = per_thread({k: v for k, v in self.threads.items() if k == str(self.pid)},
                          {k: v for k, v in threads.items() if k == str(self.pid)}, dt)
        main_cpu, main_wakeups = next(iter(main.values()), [float("nan"), float("nan")])
        return {
            "main_ms_per_min": main_cpu,
            "main_wakeups_per_s": main_wakeups,
            "cpu_ms_per_min": (cpu_seconds(self.pid) - self.cpu) / dt * 60e3,
            "wakeups_per_s": (switches(self.pid) - self.sw) / dt,
            "server_wakeups_per_s": (switches(self.server) - self.ssw) / dt,
            "server_ms_per_min": max(0.0, self.sclock.seconds() / dt
                                     - server_idle_per_s) * 60e3,
            "rss_mb": rss_mb(self.pid),
            "threads": per_thread(self.threads, threads, dt),
        }


def write_profile(entries, t0, t1):
    span = [e for e in entries if t0 <= e[0] < t1 and e[2] > 0]
    seconds = (t1 - t0) / 1e9
    if not span:
        return 0.0, 0
    return len(span) / seconds, statistics.median(e[2] for e in span)


def log(*what):
    print(*what, file=sys.stderr, flush=True)


def player_round(args, player, agent, env, server, idle, rnd, disc=None):
    out = {}
    config = tempfile.mkdtemp(prefix="cfg", dir=args.tmp)
    trace = Trace(os.path.join(args.tmp, f"player{rnd}.trace"))
    penv = dict(env, XDG_CONFIG_HOME=config, PCMTRACE_FILE=trace.path,
                LD_PRELOAD=args.pcmtrace, SORVOCDPLAYER_DRIVES=f"E:={disc or args.disc}")
    if args.output:
        penv["SORVOCDPLAYER_OUTPUT"] = args.output
        if args.output == "alsa":
            penv["SORVOCDPLAYER_ALSA_DEVICE"] = "pulse"
    extra = {k: v for k, v in penv.items() if env.get(k) != v}
    out["map_ms"], pid = agent.spawn([f"{k}={v}" for k, v in extra.items()] +
                                     [player])
    log("player mapped", out["map_ms"])
    time.sleep(args.settle)
    out["rss_idle_mb"] = rss_mb(pid)
    sent = agent.key("x")
    first = trace.wait_after(sent)
    out["first_play_ms"] = (first[0] - sent) / 1e6 if first else float("nan")
    time.sleep(args.warmup)
    m = Measure(pid, server)
    t0 = time.monotonic_ns()
    time.sleep(args.seconds)
    t1 = time.monotonic_ns()
    out.update(m.end(idle))
    out["total_ms_per_min"] = out["cpu_ms_per_min"] + out["server_ms_per_min"]
    out["writes_per_s"], out["write_frames"] = write_profile(trace.entries(), t0, t1)
    if args.monitor:
        args.monitor.start()
        agent.key("c")
        out["pause_silence_ms"] = args.monitor.silent_after(time.monotonic())
        args.monitor.close()
        # Paused, with the recording gone: what the player costs while it waits.
        m = Measure(pid, server)
        time.sleep(args.paused)
        paused = m.end(idle)
        out["paused_cpu_ms_per_min"] = paused["cpu_ms_per_min"]
        out["paused_wakeups_per_s"] = paused["wakeups_per_s"]
        out["paused_threads"] = paused["threads"]
        out["paused_main_ms_per_min"] = paused["main_ms_per_min"]
        agent.key("c")
        time.sleep(0.5)
    later = []
    for _ in range(args.replays):
        agent.key("v")
        time.sleep(0.4)
        sent = agent.key("x")
        first = trace.wait_after(sent)
        later.append((first[0] - sent) / 1e6 if first else float("nan"))
        time.sleep(0.6)
    out["later_play_ms"] = statistics.median(later)
    log("player played", later)
    handovers = []
    for _ in range(3):
        t = time.perf_counter()
        subprocess.run([player, "/PLAY", "E:\\Track02.cda"], env=penv,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        handovers.append((time.perf_counter() - t) * 1e3)
        time.sleep(0.3)
    out["handover_ms"] = statistics.median(handovers)
    time.sleep(0.5)
    out["close_ms"] = agent.close()
    shutil.rmtree(config, ignore_errors=True)
    return out


def pcm_round(args, env, server, idle, rnd, name, argv):
    """A command-line player of the disc's raw PCM: paplay or aplay."""
    trace = Trace(os.path.join(args.tmp, f"{name}{rnd}.trace"))
    aenv = dict(env, PCMTRACE_FILE=trace.path, LD_PRELOAD=args.pcmtrace)
    start = time.monotonic_ns()
    p = subprocess.Popen(argv + [args.disc.replace(".cue", ".bin")],
                         env=aenv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    first = trace.wait_after(start)
    out = {"first_play_ms": (first[0] - start) / 1e6 if first else float("nan")}
    time.sleep(args.warmup)
    m = Measure(p.pid, server)
    t0 = time.monotonic_ns()
    time.sleep(args.seconds)
    t1 = time.monotonic_ns()
    out.update(m.end(idle))
    out["total_ms_per_min"] = out["cpu_ms_per_min"] + out["server_ms_per_min"]
    out["writes_per_s"], out["write_frames"] = write_profile(trace.entries(), t0, t1)
    p.send_signal(signal.SIGTERM)
    p.wait()
    return out


APLAY = ["aplay", "-q", "-D", "pulse", "-f", "cd"]
PAPLAY = ["paplay", "--raw", "--format=s16le", "--rate=44100", "--channels=2"]


def window_round(agent, argv, settle):
    """A window without player logic: the reference, or a peer player when idle."""
    out = {}
    out["map_ms"], pid = agent.spawn(argv)
    time.sleep(settle)
    out["rss_idle_mb"] = out["rss_mb"] = rss_mb(pid)
    out["close_ms"] = agent.close()
    return out


# How long a peer may take to close after its window was asked to: a program that asks
# something first (a first-run dialog) is skipped.
PEER_CLOSE_SECONDS = 10


def clock_round(args, agent, server, idle):
    """The reference window with its time and slider moving once a second: what the same
    widgets cost a Qt program to show a running clock, the floor of the player's window thread
    while it plays (or blinks its time during a pause)."""
    _, pid = agent.spawn(args.reference + ["--clock"])
    time.sleep(args.settle + args.warmup)
    m = Measure(pid, server)
    time.sleep(args.seconds)
    out = m.end(idle)
    agent.close()
    return out


def peer_round(agent, argv, settle):
    """A peer player's idle window, or the reason it was skipped. The start is bounded by the
    agent's 30 s for a window, the close by PEER_CLOSE_SECONDS; a peer that misses either is
    killed and skipped with a note, and the other figures stand."""
    try:
        map_ms, pid = agent.spawn(argv)
    except RuntimeError:
        return None, "showed no window within 30 s"
    time.sleep(settle)
    rss = rss_mb(pid)
    close_ms = agent.close_within(PEER_CLOSE_SECONDS)
    if close_ms is None:
        agent.kill()
        return None, f"did not close within {PEER_CLOSE_SECONDS} s (a dialog of its own?)"
    return {"map_ms": map_ms, "rss_idle_mb": rss, "rss_mb": rss, "close_ms": close_ms}, None


def bare_round(args, agent):
    out = {}
    out["map_ms"], pid = agent.spawn([args.bare])
    time.sleep(args.settle)
    out["rss_idle_mb"] = out["rss_mb"] = rss_mb(pid)
    out["close_ms"] = agent.close()
    apps = []
    for _ in range(3):
        t = time.perf_counter()
        subprocess.run([args.bare, "--app-only"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=30)
        apps.append((time.perf_counter() - t) * 1e3)
    out["app_ms"] = statistics.median(apps)
    return out


def copy_of_sheet(disc, tmp, name, after_track, tracks=None):
    """A copy of the disc's sheet over the same data file: the lines `after_track(n)` gives
    follow the line of track n, and only the first `tracks` tracks are kept when given."""
    folder = os.path.dirname(disc)
    lines, track = [], 0
    with open(disc, encoding="utf-8", errors="surrogateescape") as f:
        for line in f:
            words = line.split()
            if words and words[0].upper() == "FILE":
                data = line.split('"')[1]
                line = line.replace(f'"{data}"', f'"{os.path.join(folder, data)}"')
            is_track = bool(words) and words[0].upper() == "TRACK"
            if is_track:
                track += 1
                if tracks is not None and track > tracks:
                    break
            lines.append(line)
            if is_track:
                lines.extend(after_track(track))
    path = os.path.join(tmp, name)
    with open(path, "w", encoding="utf-8", errors="surrogateescape") as f:
        f.writelines(lines)
    return path


def marked_copy(disc, tmp):
    """The disc's sheet with every track marked as mastered with pre-emphasis: the player then
    plays all of it through its de-emphasis filter."""
    return copy_of_sheet(disc, tmp, "marked.cue", lambda _: ["    FLAGS PRE\n"])


def scrolling_copy(disc, tmp):
    """The disc's first two tracks under titles too long for the title line, which then scrolls
    three times a second while they play: the look of most real discs. With one track less the
    disc has another table of contents, so that no description of the demo disc names them."""
    return copy_of_sheet(disc, tmp, "scrolling.cue", lambda n: [
        f'    TITLE "Вечерний звон над тихой рекой, и ветер в ивах у старой мельницы, часть {n}"\n'],
        tracks=2)


def server_idle(server, seconds=3.0):
    clock = ServerClock(server)
    time.sleep(seconds)
    return clock.seconds() / seconds


FIGURES = [
    # label, player key, reference label, reference side, reference key, goal (a ratio or a limit)
    ("CPU playing, player + server, ms/min", "total_ms_per_min", "paplay", "paplay",
     "total_ms_per_min", "<= 2.5x"),
    ("CPU playing, player + server, ms/min", "total_ms_per_min", "aplay (ALSA's pulse)", "aplay",
     "total_ms_per_min", "profile"),
    ("CPU playing, player alone, ms/min", "cpu_ms_per_min", "paplay", "paplay", "cpu_ms_per_min",
     "profile"),
    ("sound-server CPU playing, ms/min", "server_ms_per_min", "paplay", "paplay",
     "server_ms_per_min", "profile"),
    ("wake-ups while playing, /s", "wakeups_per_s", "paplay", "paplay", "wakeups_per_s", "<= 2x"),
    ("sound-server wake-ups while playing, /s", "server_wakeups_per_s", "paplay", "paplay",
     "server_wakeups_per_s", "profile"),
    ("start -> window mapped, ms", "map_ms", "reference window", "reference", "map_ms", "<= 1.15x"),
    ("start -> window mapped, ms", "map_ms", "bare window (floor)", "bare", "map_ms", "floor"),
    ("memory idle (RSS), MB", "rss_idle_mb", "reference window", "reference", "rss_idle_mb",
     "<= 1.15x"),
    ("memory idle (RSS), MB", "rss_idle_mb", "bare window (floor)", "bare", "rss_idle_mb", "floor"),
    ("memory while playing (RSS), MB", "rss_mb", "reference window", "reference", "rss_mb",
     "profile"),
    ("close request -> process gone, ms", "close_ms", "reference window", "reference", "close_ms",
     "<= 2x"),
    ("later start handing over /PLAY, ms", "handover_ms", "QApplication alone", "bare", "app_ms",
     "<= 0.3x"),
    ("Play -> first write, first play, ms", "first_play_ms", "paplay from start", "paplay",
     "first_play_ms", "<= 10 ms"),
    ("Play -> first write, later plays, ms", "later_play_ms", "paplay from start", "paplay",
     "first_play_ms", "<= 10 ms"),
    ("Pause -> silence on the monitor, ms", "pause_silence_ms", "-", "paplay", "none",
     "<= 20 ms"),
    ("window thread playing, ms/min", "main_ms_per_min", "same widgets, clock", "clock",
     "main_ms_per_min", "floor"),
    ("window thread wake-ups playing, /s", "main_wakeups_per_s", "same widgets, clock", "clock",
     "main_wakeups_per_s", "floor"),
    ("CPU paused, player alone, ms/min", "paused_cpu_ms_per_min", "-", "paplay", "none",
     "<= 5 ms/min"),
    ("window thread paused, ms/min", "paused_main_ms_per_min", "same widgets, clock", "clock",
     "main_ms_per_min", "floor"),
    ("wake-ups paused, player alone, /s", "paused_wakeups_per_s", "-", "paplay", "none",
     "profile"),
    ("writes to the output per second", "writes_per_s", "paplay", "paplay", "writes_per_s",
     "profile"),
    ("frames per write (median)", "write_frames", "paplay", "paplay", "write_frames", "profile"),
]


def spread(values):
    v = sorted(x for x in values if x == x)
    if not v:
        return "n/a"
    return f"{v[0]:8.1f} {statistics.median(v):8.1f} {v[-1]:8.1f}"


def report(rounds, who="player"):
    print()
    print(f"{'figure':38} {'player min/med/max':>26}   {'reference':18} {'min/med/max':>26}"
          f"   {'ratio min/med/max':>26}  goal")
    for label, key, ref_label, side, ref_key, goal in FIGURES:
        mine = [r[who].get(key, float("nan")) for r in rounds]
        refs = [r[side].get(ref_key, float("nan")) for r in rounds]
        ratios = [a / b for a, b in zip(mine, refs) if b and a == a and b == b]
        print(f"{label:38} {spread(mine):>26}   {ref_label:18} {spread(refs):>26}   "
              f"{spread(ratios) if ratios else 'n/a':>26}  {goal}")


def report_threads(rounds, sides, key="threads", what="playing"):
    """Each thread's share, medians over the rounds: where a regression lives."""
    print(f"\nper thread while {what} (medians over the rounds; a thread absent in a round counts 0):")
    print(f"  {'process':10} {'thread':18} {'CPU ms/min':>11} {'wake-ups/s':>11}")
    for side in sides:
        names = sorted({n for r in rounds for n in r[side].get(key, {})})
        for name in names:
            got = [r[side].get(key, {}).get(name, [0.0, 0.0]) for r in rounds]
            cpu = statistics.median(g[0] for g in got)
            wake = statistics.median(g[1] for g in got)
            if cpu < 0.05 and wake < 0.05:
                continue
            print(f"  {side:10} {name:18} {cpu:11.2f} {wake:11.2f}")


def report_peers(rounds, skipped):
    names = sorted({name for r in rounds for name in r.get("peers", {})})
    if not names and not skipped:
        return
    print("\npeers (idle window; medians):")
    for name, why in sorted(skipped.items()):
        print(f"  {name:20} skipped: {why}")
    for name in names:
        got = [r["peers"][name] for r in rounds if name in r.get("peers", {})]
        med = {k: statistics.median(g[k] for g in got) for k in ("map_ms", "rss_idle_mb", "close_ms")}
        print(f"  {name:20} start {med['map_ms']:7.1f} ms   RSS {med['rss_idle_mb']:6.1f} MB   "
              f"close {med['close_ms']:7.1f} ms")


# Desktop players a user might pick instead, measured with --peers when installed. VLC asks
# about its network access in every fresh home unless told not to.
PEERS = [["audacious"], ["qmmp"], ["vlc", "--intf", "qt", "--no-qt-privacy-ask"], ["strawberry"]]


class Monitor:
    """The null sink's monitor, read in small pieces: when the sound went silent. It runs only
    around the pause it times: a recording stream of 5 ms pieces makes the sound server wake 200
    times a second, which would be counted as the server's cost of the playing measured before."""

    def __init__(self, env):
        self.env = env
        self.p = None
        self.pieces = []  # (arrival, loudest sample)

    def start(self):
        import threading
        self.pieces = []
        self.p = subprocess.Popen(["parec", "-d", "benchnull.monitor", "--raw", "--format=s16le",
                                   "--rate=44100", "--channels=2", "--latency-msec=5"],
                                  env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.thread = threading.Thread(target=self.read, args=(self.p,), daemon=True)
        self.thread.start()
        # Until the recording delivers sound, a silence would mean nothing.
        deadline = time.monotonic() + 2.0
        while time.monotonic() < deadline and not any(peak for _, peak in self.pieces):
            time.sleep(0.02)

    def read(self, p):
        import array
        while True:
            data = os.read(p.stdout.fileno(), 4 * 221)
            if not data:
                return
            samples = array.array("h", data[: len(data) // 2 * 2])
            self.pieces.append((time.monotonic(), max((abs(x) for x in samples), default=0)))

    def silent_after(self, t, wait=1.0):
        """Ms from t to the first piece of silence that stays silent for 100 ms."""
        time.sleep(wait)
        pieces = [p for p in self.pieces if p[0] >= t]
        for i, (at, peak) in enumerate(pieces):
            if peak == 0 and all(q[1] == 0 for q in pieces[i:] if q[0] < at + 0.1):
                return (at - t) * 1e3
        return float("nan")

    def close(self):
        if self.p is not None:
            self.p.terminate()
            self.p.wait()
            self.thread.join()
            self.p = None


def start_server(tmp):
    script = os.path.join(tmp, "pa.script")
    socket = os.path.join(tmp, "native")
    with open(script, "w") as f:
        f.write("load-module module-null-sink sink_name=benchnull\n"
                f"load-module module-native-protocol-unix auth-anonymous=1 socket={socket}\n"
                "load-module module-suspend-on-idle timeout=1\n"
                "set-default-sink benchnull\n")
    run = os.path.join(tmp, "run")
    os.makedirs(run, exist_ok=True)
    env = dict(os.environ, HOME=tmp, XDG_RUNTIME_DIR=run, PULSE_RUNTIME_PATH=run)
    server = subprocess.Popen(
        ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--realtime=no",
         "--high-priority=no", "--log-level=error", "-F", script],
        env=env, stdout=subprocess.DEVNULL, stderr=open(os.path.join(tmp, "pa.log"), "w"))
    for _ in range(100):
        if os.path.exists(socket):
            break
        time.sleep(0.05)
    else:
        raise RuntimeError("the private PulseAudio did not start; see " + tmp + "/pa.log")
    return server, f"unix:{socket}"


def start_session_bus(tmp):
    """A private session bus, as every desktop session has one. Without it the toolkit tries to
    start a bus (it forks dbus-launch) whenever a program first asks for one, which no user's
    desktop makes it do."""
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"],
                           stdout=subprocess.PIPE, stderr=open(os.path.join(tmp, "bus.log"), "w"),
                           text=True)
    address = bus.stdout.readline().strip()
    if not address:
        raise RuntimeError("the private session bus did not start; see " + tmp + "/bus.log")
    return bus, address


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--player", default=os.path.join(root, "build", "sorvocdplayer"))
    ap.add_argument("--baseline", help="another build of the player, measured in the same rounds")
    ap.add_argument("--disc", default=os.path.join(root, "build", "demodisc.cue"))
    ap.add_argument("--helpers", default=os.path.join(root, "build", "bench"))
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--seconds", type=float, default=20, help="measured play per round")
    ap.add_argument("--warmup", type=float, default=2)
    ap.add_argument("--paused", type=float, default=5, help="measured pause per round")
    ap.add_argument("--settle", type=float, default=1.5)
    ap.add_argument("--replays", type=int, default=3)
    ap.add_argument("--display", default=":" + str(40 + os.getpid() % 50))
    ap.add_argument("--output", choices=["pulse", "alsa"],
                    help="the player's output (default: its own choice, the server's stream); "
                         "alsa plays through ALSA's pulse plugin")
    ap.add_argument("--peers", action="store_true",
                    help="also measure the installed desktop players (skipped when absent)")
    ap.add_argument("--peer", action="append", default=[], metavar="PROGRAM",
                    help="with --peers, one more program to measure as a peer")
    args = ap.parse_args()
    args.player, args.disc = os.path.abspath(args.player), os.path.abspath(args.disc)
    args.bare = os.path.join(args.helpers, "barewindow")
    args.reference = [os.path.join(args.helpers, "referencewindow"),
                      os.path.join(root, "resources", "icons")]
    args.pcmtrace = os.path.join(args.helpers, "libpcmtrace.so")
    args.tmp = tempfile.mkdtemp(prefix="sorvo-bench.")
    marked = marked_copy(args.disc, args.tmp)
    scrolling = scrolling_copy(args.disc, args.tmp)

    xvfb = subprocess.Popen(["Xvfb", args.display, "-screen", "0", "1280x1024x24", "-nolisten",
                             "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    server, pulse = start_server(args.tmp)
    bus, bus_address = start_session_bus(args.tmp)
    env = dict(os.environ, DISPLAY=args.display, PULSE_SERVER=pulse, HOME=args.tmp,
               DBUS_SESSION_BUS_ADDRESS=bus_address,
               XDG_RUNTIME_DIR=os.path.join(args.tmp, "run"), QT_QPA_PLATFORM="xcb")
    env.pop("SESSION_MANAGER", None)
    agent = XAgent(os.path.join(args.helpers, "xagent"), env)
    args.monitor = Monitor(env)
    peers = [p for p in PEERS + [[peer] for peer in args.peer] if shutil.which(p[0])] \
        if args.peers else []
    skipped = {}  # peer -> why, for the rest of the run
    if args.peers:
        log("peers found:", [p[0] for p in peers] or "none")
    rounds = []
    try:
        for rnd in range(args.rounds):
            idle = server_idle(server.pid)
            r = {"player": player_round(args, args.player, agent, env, server.pid, idle, rnd)}
            # The same disc with every track de-emphasised: what the filter costs.
            r["marked"] = player_round(args, args.player, agent, env, server.pid, idle, rnd,
                                       marked)
            # Titles too long for the title line: what its scrolling costs.
            r["scrolling"] = player_round(args, args.player, agent, env, server.pid, idle, rnd,
                                          scrolling)
            if args.baseline:
                r["baseline"] = player_round(args, args.baseline, agent, env, server.pid, idle,
                                             rnd)
            r["paplay"] = pcm_round(args, env, server.pid, idle, rnd, "paplay", PAPLAY)
            r["aplay"] = pcm_round(args, env, server.pid, idle, rnd, "aplay", APLAY)
            r["reference"] = window_round(agent, args.reference, args.settle)
            r["clock"] = clock_round(args, agent, server.pid, idle)
            r["bare"] = bare_round(args, agent)
            r["peers"] = {}
            for p in peers:
                if p[0] in skipped:
                    continue
                got, why = peer_round(agent, p, args.settle + 2)
                if got is None:
                    log(f"peer {p[0]} skipped: {why}")
                    skipped[p[0]] = why
                else:
                    r["peers"][p[0]] = got
            rounds.append(r)
            print(f"round {rnd + 1}/{args.rounds}: " + ", ".join(
                f"{k} {v:.1f}" for k, v in r["player"].items() if isinstance(v, float)),
                flush=True)
    finally:
        args.monitor.close()
        agent.p.stdin.close()
        agent.p.wait()
        server.terminate()
        server.wait()
        bus.terminate()
        bus.wait()
        xvfb.terminate()
        xvfb.wait()
    with open(args.tmp + ".json", "w") as f:
        json.dump(rounds, f)
    print(f"\nraw figures: {args.tmp}.json")
    print(f"\n{args.rounds} interleaved rounds; {args.seconds:g} s of play measured per round; "
          f"player {args.player}")
    print("The machine is shared: read the ratios, taken within each round, before the figures.")
    report(rounds)
    report_threads(rounds, ["player", "baseline", "paplay"] if args.baseline else
                   ["player", "paplay"])
    report_threads(rounds, ["player", "baseline"] if args.baseline else ["player"],
                   "paused_threads", "paused")
    # The filter alone, against the player's own CPU for a minute of the unmarked disc: the
    # cleanest figure of what marking costs, since whole players vary more than the filter.
    cost = float(subprocess.run([os.path.join(args.helpers, "deemphasiscost")], check=True,
                                capture_output=True, text=True).stdout)
    plain = statistics.median(r["player"]["cpu_ms_per_min"] for r in rounds)
    print(f"\nde-emphasis filter, CPU ms per minute of audio: {cost:.2f}, "
          f"{100 * cost / plain:.1f}% of the player's {plain:.1f} ms/min playing  (goal <= 10%)")
    print("the same disc, every track marked with pre-emphasis / unmarked, within each round:")
    for label, key, goal in [("CPU playing, player alone", "cpu_ms_per_min", "<= 1.10x"),
                             ("CPU playing, player + server", "total_ms_per_min", "profile")]:
        ratios = [r["marked"][key] / r["player"][key] for r in rounds if r["player"][key]]
        print(f"  {label:38} {spread(ratios):>26}  {goal}")
    print("a disc whose titles scroll / the disc whose titles fit, within each round:")
    for label, key, goal in [("CPU playing, player alone", "cpu_ms_per_min", "profile"),
                             ("window thread playing", "main_ms_per_min", "profile"),
                             ("wake-ups while playing", "wakeups_per_s", "profile")]:
        ratios = [r["scrolling"][key] / r["player"][key] for r in rounds if r["player"][key]]
        got = spread(r["scrolling"][key] for r in rounds)
        print(f"  {label:38} {spread(ratios):>26}  {goal}  (scrolling: {got})")
    report_peers(rounds, skipped)
    if args.baseline:
        print(f"\nbaseline {args.baseline}:")
        report(rounds, "baseline")
        print("\nplayer / baseline, ratio within each round (min/median/max):")
        for label, key, *_ in FIGURES:
            ratios = [r["player"][key] / r["baseline"][key] for r in rounds
                      if r["baseline"][key] and r["baseline"][key] == r["baseline"][key]]
            print(f"  {label:38} {spread(ratios):>26}")
    shutil.rmtree(args.tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
