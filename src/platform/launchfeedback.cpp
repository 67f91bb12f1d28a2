#include "platform/launchfeedback.h"

#include "platform/xatom.h"

#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QWindow>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace sorvo::platform {

namespace {

xcb_window_t RootOf(xcb_connection_t* connection, xcb_window_t window) {
  xcb_get_geometry_reply_t* reply =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
  const xcb_window_t root = reply != nullptr ? reply->root : xcb_window_t{XCB_WINDOW_NONE};
  std::free(reply);
  return root;
}

// The notification protocol carries a message in pieces of 20 bytes, the first one as
// _NET_STARTUP_INFO_BEGIN and the rest as _NET_STARTUP_INFO, ended by a zero byte, to every
// client that watches the root window's properties.
void SendStartupMessage(xcb_connection_t* connection, xcb_window_t window,
                        const std::string& message) {
  const xcb_window_t root = RootOf(connection, window);
  const xcb_atom_t begin = InternAtom(connection, "_NET_STARTUP_INFO_BEGIN");
  const xcb_atom_t more = InternAtom(connection, "_NET_STARTUP_INFO");
  if (root == XCB_WINDOW_NONE || begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE) return;
  const std::string bytes = message + '\0';
  for (std::size_t at = 0; at < bytes.size(); at += 20) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 8;
    event.window = window;
    event.type = at == 0 ? begin : more;
    std::memcpy(event.data.data8, bytes.data() + at, std::min<std::size_t>(20, bytes.size() - at));
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                   reinterpret_cast<const char*>(&event));
  }
}

// Asks the window manager to activate the window as of the launch's time: the moment the user
// started the program, which is newer than anything this process last saw from the X server.
void ActivateAt(xcb_connection_t* connection, xcb_window_t window, std::uint32_t time) {
  const xcb_window_t root = RootOf(connection, window);
  const xcb_atom_t active = InternAtom(connection, "_NET_ACTIVE_WINDOW");
  const xcb_atom_t userTime = InternAtom(connection, "_NET_WM_USER_TIME");
  if (root == XCB_WINDOW_NONE || active == XCB_ATOM_NONE) return;
  if (userTime != XCB_ATOM_NONE) {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, userTime, XCB_ATOM_CARDINAL, 32,
                        1, &time);
  }
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = active;
  event.data.data32[0] = 1;  // asked by an application
  event.data.data32[1] = time;
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
}

void CompleteOnX11(QWidget& window, const std::string& startupId) {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || startupId.empty()) return;
  xcb_connection_t* connection = x11->connection();
  const auto id = static_cast<xcb_window_t>(window.winId());
  // The window manager matches the window with the launch by this property.
  const xcb_atom_t property = InternAtom(connection, "_NET_STARTUP_ID");
  const xcb_atom_t utf8 = InternAtom(connection, "UTF8_STRING");
  if (property != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE) {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, property, utf8, 8,
                        static_cast<std::uint32_t>(startupId.size()), startupId.data());
  }
  if (const std::uint32_t time = StartupIdTime(startupId); time != 0) {
    ActivateAt(connection, id, time);
  }
  SendStartupMessage(connection, id, StartupRemoveMessage(startupId));
  xcb_flush(connection);
}

}  // namespace

std::string StartupRemoveMessage(std::string_view startupId) {
  std::string message = "remove: ID=";
  const bool quoted = startupId.find_first_of(" \"\\") != std::string_view::npos;
  if (quoted) message += '"';
  for (const char c : startupId) {
    if (quoted && (c == '"' || c == '\\')) message += '\\';
    message += c;
  }
  if (quoted) message += '"';
  return message;
}

std::uint32_t StartupIdTime(std::string_view startupId) {
  constexpr std::string_view kTime = "_TIME";
  const std::size_t at = startupId.rfind(kTime);
  if (at == std::string_view::npos) return 0;
  const std::string_view digits = startupId.substr(at + kTime.size());
  std::uint32_t time = 0;
  const char* const end = digits.data() + digits.size();
  const auto [ptr, ec] = std::from_chars(digits.data(), end, time);
  return ec == std::errc{} && ptr == end ? time : 0;
}

void ComeForwardForLaunch(QWidget& window, const handover::FrontFrame& launch) {
  if (window.isMinimized()) window.showNormal();
  // Qt's Wayland windows ask for the focus with the token this variable holds, once.
  if (!launch.activationToken.empty() &&
      QGuiApplication::platformName().startsWith(QStringLiteral("wayland"))) {
    qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(launch.activationToken));
  }
  window.raise();
  window.activateWindow();
  CompleteOnX11(window, launch.startupId);
}

}  // namespace sorvo::platform
