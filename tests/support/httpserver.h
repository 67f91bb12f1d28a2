#pragma once
// A local HTTP/1.1 server on the test's event loop, for the code that asks web services: each
// request is answered by a handler the test gives, which may also delay the answer, send a
// damaged one or close without answering. The requests are kept for the test to look at.
#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <vector>

namespace sorvo::test {

struct HttpRequest {
  QByteArray method;
  QUrl url;  // path and query as sent
  QByteArray userAgent;
  qint64 receivedMs = 0;  // since the server started
};

struct HttpAnswer {
  int status = 200;
  QByteArray body;
  QByteArray contentType = "text/plain; charset=utf-8";
  std::vector<std::pair<QByteArray, QByteArray>> headers;
  int delayMs = 0;  // before anything is sent
  bool closeWithoutAnswer = false;
};

class HttpServer {
 public:
  using Handler = std::function<HttpAnswer(const HttpRequest&)>;

  explicit HttpServer(Handler handler) : handler_(std::move(handler)) {
    clock_.start();
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) Serve(socket);
    });
  }

  bool Listening() const { return server_.isListening(); }
  QString Url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
  const std::vector<HttpRequest>& Requests() const { return requests_; }
  void SetHandler(Handler handler) { handler_ = std::move(handler); }

 private:
  void Serve(QTcpSocket* socket) {
    auto* buffer = new QByteArray;
    QObject::connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
      *buffer += socket->readAll();
      // The requests here carry no body: each ends with its head.
      for (qsizetype end = buffer->indexOf("\r\n\r\n"); end >= 0;
           end = buffer->indexOf("\r\n\r\n")) {
        const QByteArray head = buffer->left(end);
        buffer->remove(0, end + 4);
        Answer(socket, Parse(head));
      }
    });
  }

  HttpRequest Parse(const QByteArray& head) {
    HttpRequest request;
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.url = QUrl::fromEncoded(first.value(1));
    for (const QByteArray& line : lines) {
      if (line.toLower().startsWith("user-agent:")) request.userAgent = line.mid(11).trimmed();
    }
    request.receivedMs = clock_.elapsed();
    requests_.push_back(request);
    return request;
  }

  void Answer(QTcpSocket* socket, const HttpRequest& request) {
    const HttpAnswer answer = handler_(request);
    QPointer<QTcpSocket> alive(socket);
    QTimer::singleShot(answer.delayMs, socket, [alive, answer] {
      if (!alive) return;
      if (answer.closeWithoutAnswer) {
        alive->abort();
        return;
      }
      QByteArray bytes = "HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\n";
      bytes += "Content-Type: " + answer.contentType + "\r\n";
      // A length of the answer's own that is larger than its body announces a body that is
      // then cut off: the connection closes after what there is.
      qint64 announced = answer.body.size();
      for (const auto& [name, value] : answer.headers) {
        if (name.toLower() == "content-length") announced = value.toLongLong();
      }
      if (announced == answer.body.size())
        bytes += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
      for (const auto& [name, value] : answer.headers) bytes += name + ": " + value + "\r\n";
      bytes += "\r\n" + answer.body;
      alive->write(bytes);
      if (announced > answer.body.size()) alive->disconnectFromHost();
    });
  }

  Handler handler_;
  QTcpServer server_;
  QElapsedTimer clock_;
  std::vector<HttpRequest> requests_;
};

}  // namespace sorvo::test
