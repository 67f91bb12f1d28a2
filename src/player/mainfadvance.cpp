// The main window as the player that a run's advance asks and commands.
#include "controls/sorvoslider.h"
#include "player/mainf.h"

namespace sorvo::player {

class MainFAdvancePlayer final : public TrackAdvance::Player {
 public:
  explicit MainFAdvancePlayer(TMainF& window) : f_(window) {}

  std::int32_t Device() const override { return f_.DeviceID; }
  disc::TCD* Disc() const override { return f_.CD.get(); }
  const std::vector<std::int8_t>& Order() const override { return f_.ActiveOrder(); }
  std::uint8_t CurrentIndex() const override { return f_.CurrentIndex; }
  void SetCurrentIndex(std::uint8_t position) override { f_.CurrentIndex = position; }
  bool Shuffled() const override { return f_.ShuffleOn; }
  bool Repeats() const override { return f_.RepeatOn; }
  std::optional<std::int32_t> PreviewLength() const override {
    return f_.ForcePlay ? std::optional<std::int32_t>(f_.PreviewLength) : std::nullopt;
  }
  bool Polling() const override { return f_.Timer1->isActive(); }
  void StopPolling() override { f_.Timer1->stop(); }
  bool StopAfterEndArmed() const override { return f_.StopAfterEnd->isChecked(); }
  void DisarmStopAfterEnd() override { f_.StopAfterEnd->setChecked(false); }
  int ShownSeconds() const override { return f_.Slider->Value(); }
  bool PositionHeld() const override { return f_.Slider->Tracking(); }
  void ShowSeconds(int seconds) override {
    f_.Slider->SetValue(seconds);
    f_.Status->SetShownSeconds(seconds);
    f_.ShowTime();
  }
  void Next() override { f_.NextExecute(); }
  void Stop() override { f_.StopExecute(); }
  void SeekToStart() override { f_.SeekToStartExecute(); }
  void PlayFromPosition(std::uint8_t position) override { f_.PlayFromPosition(position); }
  void ShowDeviceState() override { f_.ShowDeviceState(); }
  void ShowCurrentTrack() override { f_.ShowCurrentTrack(); }
  void RefreshPlayList() override {
    if (f_.PlayListExists()) f_.RefreshPlayList();
  }
  void WriteNowPlaying() override { f_.WriteNowPlaying(false); }

 private:
  TMainF& f_;
};

std::unique_ptr<TrackAdvance::Player> AdvancePlayerFor(TMainF& window) {
  return std::make_unique<MainFAdvancePlayer>(window);
}

}  // namespace sorvo::player
