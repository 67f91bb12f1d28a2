#include "drives/readyoutput.h"

namespace sorvo::drives {

ReadyOutput::ReadyOutput(audio::AudioSinkFactory factory) : factory_(std::move(factory)) {}

ReadyOutput::~ReadyOutput() {
  if (opening_.valid()) opening_.wait();
}

void ReadyOutput::Prepare() {
  if (ready_ || opening_.valid() || failed_) return;
  opening_ = std::async(std::launch::async, [factory = factory_] {
    Opened opened;
    opened.sink = factory(opened.error);
    return opened;
  });
}

std::unique_ptr<audio::AudioSink> ReadyOutput::Take(std::string& error) {
  if (!ready_ && opening_.valid()) {
    Opened opened = opening_.get();
    ready_ = std::move(opened.sink);
  }
  if (ready_) return std::move(ready_);
  // Opened here rather than in the background: either none was prepared, or that one failed,
  // and a new attempt gives the reason as it is now. While outputs fail, none is prepared.
  auto sink = factory_(error);
  failed_ = sink == nullptr;
  return sink;
}

void ReadyOutput::GiveBack(std::unique_ptr<audio::AudioSink> sink) {
  if (!sink || ready_ || !sink->Restart()) return;
  ready_ = std::move(sink);
}

void ReadyOutput::Release() {
  if (opening_.valid()) opening_.get();
  ready_.reset();
  failed_ = false;
}

}  // namespace sorvo::drives
