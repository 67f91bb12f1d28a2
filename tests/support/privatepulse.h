#pragma once
// A private PulseAudio for the tests of the sound output: one null sink ("testnull") whose
// monitor gives back what was played, reached through PULSE_SERVER for the object's lifetime.
// Helpers ask it what it holds (pactl) and record what it plays (parec).
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "support/nodesktop.h"
#include "support/tempdir.h"

namespace sorvo::test {

class PrivatePulse {
 public:
  PrivatePulse() { Start(); }
  ~PrivatePulse() {
    Stop();
    unsetenv("PULSE_SERVER");
  }
  PrivatePulse(const PrivatePulse&) = delete;
  PrivatePulse& operator=(const PrivatePulse&) = delete;

  // Empty when the server is up, else what went wrong.
  QString Error() const { return error_; }
  QString Server() const { return "unix:" + dir_.file("native"); }
  qint64 ProcessId() const { return server_.processId(); }

  void Start() {
    QFile script(dir_.file("pa.script"));
    script.open(QIODevice::WriteOnly);
    script.write(
        "load-module module-null-sink sink_name=testnull\n"
        "load-module module-native-protocol-unix auth-anonymous=1 socket=" +
        dir_.file("native").toUtf8() +
        "\n"
        "set-default-sink testnull\n");
    script.close();
    QProcessEnvironment env =
        WithoutDesktopSession(QProcessEnvironment::systemEnvironment(), dir_.path());
    env.insert("HOME", dir_.path());
    env.insert("XDG_RUNTIME_DIR", dir_.path());
    env.insert("PULSE_RUNTIME_PATH", dir_.path());
    server_.setProcessEnvironment(env);
    server_.setStandardErrorFile(dir_.file("pa.log"));
    server_.start("pulseaudio", {"-n", "--daemonize=no", "--exit-idle-time=-1", "--realtime=no",
                                 "--high-priority=no", "--disallow-exit", "--log-level=error", "-F",
                                 script.fileName()});
    if (!server_.waitForStarted(10000)) {
      error_ = "pulseaudio did not start";
      return;
    }
    const QDeadlineTimer deadline(10000);
    while (!Listening(dir_.file("native"))) {
      if (deadline.hasExpired() || server_.state() != QProcess::Running) {
        QFile log(dir_.file("pa.log"));
        log.open(QIODevice::ReadOnly);
        error_ = "pulseaudio gave no socket: " + QString::fromUtf8(log.readAll());
        return;
      }
      QThread::msleep(20);
    }
    error_.clear();
    setenv("PULSE_SERVER", Server().toUtf8().constData(), 1);
  }

  // Stops the server as SIGSTOP does (a server that hangs): its socket still takes connections,
  // and nothing answers until Thaw().
  void Freeze() {
    if (server_.state() != QProcess::NotRunning)
      ::kill(static_cast<pid_t>(server_.processId()), SIGSTOP);
  }
  void Thaw() {
    if (server_.state() != QProcess::NotRunning)
      ::kill(static_cast<pid_t>(server_.processId()), SIGCONT);
  }

  void Stop() {
    if (server_.state() == QProcess::NotRunning) return;
    Thaw();
    server_.kill();
    server_.waitForFinished(5000);
    QFile::remove(dir_.file("native"));
  }

  // pactl's answer, with the server's environment.
  QString Pactl(const QStringList& args) const {
    QProcess pactl;
    pactl.start("pactl", args);
    pactl.waitForFinished(10000);
    return QString::fromUtf8(pactl.readAllStandardOutput());
  }

 private:
  // Whether the server takes connections on its socket: the file appears when the socket is
  // bound, a moment before the server listens on it, which a loaded machine makes long enough.
  static bool Listening(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(name.size()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool taken =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return taken;
  }

  TempDir dir_;
  QProcess server_;
  QString error_;
};

// Waits up to five seconds for the condition, looking every 10 ms.
template <typename Condition>
bool WaitUntilTrue(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Records the null sink's monitor while it lives: each piece with the time it came.
class MonitorRecording {
 public:
  struct Piece {
    std::chrono::steady_clock::time_point at;
    std::vector<std::int16_t> samples;
  };

  // A reader that asks for little latency makes the sink play in small pieces; one that asks for
  // much lets it take seconds ahead, as a desktop's sound card does.
  explicit MonitorRecording(int latencyMs = 10) : latencyMs_(latencyMs) {
    thread_ = std::thread([this] { Run(); });
    // parec is ready once its first (silent) piece came.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline && Pieces().empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~MonitorRecording() {
    stop_ = true;
    thread_.join();
  }
  MonitorRecording(const MonitorRecording&) = delete;
  MonitorRecording& operator=(const MonitorRecording&) = delete;

  std::vector<Piece> Pieces() const {
    const std::lock_guard lock(mutex_);
    return pieces_;
  }

  // The loudest sample of what came in [from, to).
  int PeakBetween(std::chrono::steady_clock::time_point from,
                  std::chrono::steady_clock::time_point to) const {
    int peak = 0;
    for (const Piece& piece : Pieces()) {
      if (piece.at < from || piece.at >= to) continue;
      for (const std::int16_t s : piece.samples) peak = std::max(peak, std::abs(int{s}));
    }
    return peak;
  }

 private:
  void Run() {
    QProcess parec;
    parec.start("parec", {"-d", "testnull.monitor", "--raw", "--format=s16le", "--rate=44100",
                          "--channels=2", "--latency-msec=" + QString::number(latencyMs_)});
    if (!parec.waitForStarted(10000)) return;
    QByteArray rest;
    while (!stop_ && parec.state() == QProcess::Running) {
      if (!parec.waitForReadyRead(50)) continue;
      rest += parec.readAllStandardOutput();
      const auto bytes = rest.size() / 4 * 4;
      Piece piece{std::chrono::steady_clock::now(),
                  std::vector<std::int16_t>(static_cast<std::size_t>(bytes / 2))};
      std::memcpy(piece.samples.data(), rest.constData(), static_cast<std::size_t>(bytes));
      rest.remove(0, bytes);
      const std::lock_guard lock(mutex_);
      pieces_.push_back(std::move(piece));
    }
    parec.kill();
    parec.waitForFinished(5000);
  }

  const int latencyMs_;
  mutable std::mutex mutex_;
  std::vector<Piece> pieces_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace sorvo::test
