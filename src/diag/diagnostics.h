#pragma once
// The program's one channel for notes about trouble that no window shows: skipped entries of a
// drive list, a store or disc file that could not be read, a sound device that failed. Each note
// goes to standard error as "sorvocdplayer: <severity>: <layer>: <text>", so that a log reader
// sees at once how bad it is and which part of the program speaks; tests install a sink that
// collects them.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sorvo::diag {

enum class Severity {
  Note,     // something worth knowing; nothing was lost
  Warning,  // input was skipped or replaced by a default
  Error,    // an operation failed
};

// The layer a note comes from, one per library of the program.
enum class Layer {
  App,
  Handover,
  Platform,
  Audio,
  Drives,
  Device,
  Disc,
  Lookup,
  Controls,
  Help,
  Shell,
  Ui,
  Player,
  Mpris,
};

// The words a note is printed with: "warning", "drives".
std::string_view SeverityName(Severity severity);
std::string_view LayerName(Layer layer);

void Report(Severity severity, Layer layer, std::string_view text);

// Where notes go instead of standard error; an empty sink puts standard error back. Returns the
// previous sink. Safe to call from any thread.
using Sink = std::function<void(Severity severity, Layer layer, std::string_view text)>;
Sink SetSink(Sink sink);

// Collects the notes reported while it lives (for tests).
class Capture {
 public:
  struct Entry {
    Severity severity;
    Layer layer;
    std::string text;
  };
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  std::vector<Entry> Entries() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
  Sink previous_;
};

}  // namespace sorvo::diag
