#pragma once
// Reads the system's font configuration on a second thread while the application object is
// built. The first text a window measures needs it, and parsing it is the largest single part of
// building the main window; on a machine with more than one core it then costs no time.
#include <thread>

namespace sorvo::platform {

class FontConfigWarmUp {
 public:
  FontConfigWarmUp();
  ~FontConfigWarmUp();  // waits
  FontConfigWarmUp(const FontConfigWarmUp&) = delete;
  FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

  // Returns once the configuration is read; call it before the first window is built, so that
  // the toolkit does not read it a second time meanwhile.
  void Wait();

 private:
  std::thread thread_;
};

}  // namespace sorvo::platform
