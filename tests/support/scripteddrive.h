#pragma once
// A virtual drive for tests: it logs every request it receives and fails the requests that a
// test names, then lets the virtual drive carry out the rest.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "drives/virtualdrive.h"

namespace sorvo::test {

struct VirtualRequest {
  std::uint32_t command = 0;
  std::uint32_t flags = 0;
  std::uint32_t item = 0;   // status item, or 0
  std::uint32_t track = 0;  // track of a status request with MCI_TRACK, or 0
};

class ScriptedDrive final : public drives::VirtualDrive {
 public:
  using VirtualDrive::VirtualDrive;
  using MCIERROR = drives::MCIERROR;

  drives::MCIERROR Send(drives::DeviceContext& device, std::uint32_t command, std::uint32_t flags,
                        const drives::MciParams& params) override {
    VirtualRequest request{command, flags, 0, 0};
    if (auto* const* status = std::get_if<drives::MCI_STATUS_PARMS*>(&params); status && *status) {
      request.item = (*status)->dwItem;
      if ((flags & drives::MCI_TRACK) != 0) request.track = (*status)->dwTrack;
    }
    {
      const std::lock_guard lock(mutex_);
      log_.push_back(request);
      for (const auto& [matcher, error] : faults_) {
        if (matcher(request)) return error;
      }
    }
    return VirtualDrive::Send(device, command, flags, params);
  }

  // Faults: every request matching the predicate fails with the error.
  using Matcher = std::function<bool(const VirtualRequest&)>;
  void FailWhen(Matcher matcher, MCIERROR error = drives::MCIERR_HARDWARE) {
    const std::lock_guard lock(mutex_);
    faults_.emplace_back(std::move(matcher), error);
  }
  // Fails the requests of one command, or of one status item of MCI_STATUS.
  void FailCommand(std::uint32_t command, MCIERROR error = drives::MCIERR_HARDWARE) {
    FailWhen([command](const VirtualRequest& r) { return r.command == command; }, error);
  }
  void FailStatusItem(std::uint32_t item, MCIERROR error = drives::MCIERR_HARDWARE) {
    FailWhen(
        [item](const VirtualRequest& r) {
          return r.command == drives::MCI_STATUS && r.item == item;
        },
        error);
  }
  void ClearFaults() {
    const std::lock_guard lock(mutex_);
    faults_.clear();
  }

  std::vector<VirtualRequest> Log() const {
    const std::lock_guard lock(mutex_);
    return log_;
  }
  void ClearLog() {
    const std::lock_guard lock(mutex_);
    log_.clear();
  }
  // Number of logged requests of a command (and status item, when not 0).
  int CountOf(std::uint32_t command, std::uint32_t item = 0) const {
    const std::lock_guard lock(mutex_);
    int count = 0;
    for (const VirtualRequest& r : log_) {
      if (r.command == command && (item == 0 || r.item == item)) ++count;
    }
    return count;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<Matcher, MCIERROR>> faults_;
  std::vector<VirtualRequest> log_;
};

}  // namespace sorvo::test
