#pragma once
// A private X server (Xvfb) for tests that watch what the program tells the desktop over X:
// messages to the root window and window properties. Ends with the test.
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QThread>

#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace sorvo::test {

class PrivateX {
 public:
  PrivateX() {
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) return;
    // Xvfb picks a free display number itself and writes it to this descriptor.
    int pipe[2];
    if (::pipe(pipe) != 0) return;
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.setChildProcessModifier([pipe] { ::close(pipe[0]); });
    server_.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QString::number(pipe[1]),
                   QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                   QStringLiteral("0"), QStringLiteral("800x600x24")});
    ::close(pipe[1]);
    std::string number;
    char c = 0;
    while (::read(pipe[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(pipe[0]);
    if (number.empty()) return;
    display_ = QStringLiteral(":") + QString::fromStdString(number);
    connection_ = xcb_connect(display_.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(connection_) != 0) {
      xcb_disconnect(connection_);
      connection_ = nullptr;
    }
  }
  ~PrivateX() {
    if (connection_ != nullptr) xcb_disconnect(connection_);
    if (server_.state() != QProcess::NotRunning) {
      server_.terminate();
      if (!server_.waitForFinished(5000)) server_.kill();
      server_.waitForFinished(5000);
    }
  }
  PrivateX(const PrivateX&) = delete;
  PrivateX& operator=(const PrivateX&) = delete;

  // Null when Xvfb is not installed or did not start.
  xcb_connection_t* Connection() const { return connection_; }
  // ":<n>", for DISPLAY.
  const QString& Display() const { return display_; }

  xcb_window_t Root() const {
    return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  }

  xcb_atom_t Atom(const char* name) const {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
  }

 private:
  QProcess server_;
  QString display_;
  xcb_connection_t* connection_ = nullptr;
};

}  // namespace sorvo::test
