// The lookup service's module: one thread for every lookup of the process, with its network
// access (the system's proxy settings), and the lookups that the player holds.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QPointer>
#include <QThread>
#include <map>
#include <mutex>

#include "lookup/lookupentry.h"
#include "lookup/service/lookupjob.h"

namespace sorvo::lookup {
namespace {

class ServiceThread {
 public:
  static ServiceThread& Instance() {
    // Made once and never destroyed: the application's end stops its thread.
    static ServiceThread* const instance = new ServiceThread;
    return *instance;
  }

  QObject* Context() const { return context_; }
  QNetworkAccessManager& Network() { return *network_; }

  // On the service's thread: how long the next request of a paced service waits, reserving its
  // moment.
  int Slot(const QString& key, int spacingMs) {
    if (!clock_.isValid()) clock_.start();
    const qint64 now = clock_.elapsed();
    const auto next = next_.find(key);
    const qint64 at = next == next_.end() ? now : std::max(now, next->second);
    next_[key] = at + spacingMs;
    return static_cast<int>(at - now);
  }

 private:
  ServiceThread() {
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    thread_.setObjectName(QStringLiteral("disc lookup"));
    context_ = new QObject;
    context_->moveToThread(&thread_);
    thread_.start();
    QMetaObject::invokeMethod(
        context_, [this] { network_ = new QNetworkAccessManager(context_); },
        Qt::BlockingQueuedConnection);
    qAddPostRoutine(&ServiceThread::Stop);
  }

  static void Stop() {
    ServiceThread& self = Instance();
    QMetaObject::invokeMethod(
        self.context_, [&self] { delete self.context_; }, Qt::BlockingQueuedConnection);
    self.thread_.quit();
    self.thread_.wait();
  }

  QThread thread_;
  QObject* context_ = nullptr;
  QNetworkAccessManager* network_ = nullptr;
  QElapsedTimer clock_;
  std::map<QString, qint64> next_;  // by service key: the first moment free for a request
};

constexpr const char* kOwnerProperty = "sorvoLookupOwner";

// Where a result goes back to: an object on the starting thread, which the lookup can take away
// before a late result arrives.
struct Return {
  std::mutex mutex;
  QPointer<QObject> receiver;
  std::uint64_t generation = 0;
};

class ServiceLookup final : public DiscLookup {
 public:
  explicit ServiceLookup(LookupOptions options)
      : options_(std::move(options)), return_(std::make_shared<Return>()) {
    return_->receiver = &receiver_;
  }
  ~ServiceLookup() override {
    Abandon();
    const std::lock_guard lock(return_->mutex);
    return_->receiver = nullptr;
  }

  void Start(const LookupSubject& subject, Done done) override {
    Abandon();
    done_ = std::move(done);
    running_ = true;
    ServiceThread& service = ServiceThread::Instance();
    const std::uint64_t generation = return_->generation;
    QMetaObject::invokeMethod(service.Context(), [subject, generation, back = return_,
                                                  options = options_, &service, this] {
      auto deliver = [back, generation, this](const LookupResult& result) {
        {
          const std::lock_guard lock(back->mutex);
          if (back->receiver && back->generation == generation) {
            QMetaObject::invokeMethod(
                back->receiver,
                [back, generation, result, this] {
                  if (back->generation == generation) Delivered(result);
                },
                Qt::QueuedConnection);
          }
        }
      };
      if (subject.release.isEmpty() && !subject.toc.IsValid()) return deliver({});
      auto* job = new LookupJob(
          service.Network(), options, subject,
          [&service](const QString& key, int spacingMs) { return service.Slot(key, spacingMs); },
          deliver);
      job->setParent(service.Context());
      job->setProperty(kOwnerProperty, QVariant::fromValue(reinterpret_cast<quintptr>(back.get())));
      job->Start();
    });
  }

  void Abandon() override {
    running_ = false;
    done_ = nullptr;
    {
      const std::lock_guard lock(return_->mutex);
      ++return_->generation;
    }
    // The requests of the lookup's jobs end on the service's thread, before any later start.
    ServiceThread& service = ServiceThread::Instance();
    const auto owner = reinterpret_cast<quintptr>(return_.get());
    QMetaObject::invokeMethod(service.Context(), [&service, owner] {
      for (QObject* child : service.Context()->children()) {
        if (child->property(kOwnerProperty).value<quintptr>() == owner) delete child;
      }
    });
  }

  bool Running() const override { return running_; }

 private:
  void Delivered(const LookupResult& result) {
    running_ = false;
    Done done = std::move(done_);
    done_ = nullptr;
    if (done) done(result);
  }

  const LookupOptions options_;
  std::shared_ptr<Return> return_;
  QObject receiver_;
  Done done_;
  bool running_ = false;
};

}  // namespace
}  // namespace sorvo::lookup

extern "C" __attribute__((visibility("default"))) sorvo::lookup::DiscLookup* SorvoNewDiscLookup(
    const sorvo::lookup::LookupOptions* options) {
  return new sorvo::lookup::ServiceLookup(*options);
}
