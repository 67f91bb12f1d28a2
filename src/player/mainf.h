#pragma once
// TMainF: the player's main window and the controller of the player. Its fields are the player
// state; its routines, split by concern over the files of this folder, are the player engine:
// start-up and disc loading, disc and drive changes, settings, transport and play order,
// position polling, title display and the now-playing file.
#include <QElapsedTimer>
#include <QFont>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "disc/cditems.h"
#include "lookup/discdescriber.h"
#include "platform/winmsg.h"
#include "player/playerstatus.h"
#include "player/trackadvance.h"
#include "ui/mainf_controls.h"
#include "ui/playlist.h"

namespace sorvo::platform {
class Registry;
}
namespace sorvo::ui {
class TDiscInfoF;
}

namespace sorvo::player {

// The numbers of the two registered messages that carry a later start's command line.
extern platform::UINT UM_SetTrack;   // "UM_SorvoCDPlayer_SetTrack"
extern platform::UINT UM_PlayDrive;  // "UM_SorvoCDPlayer_PlayDrive"
void RegisterPlayerMessages();

// Posts the switch and path of a command line to a main window as one of the two messages.
// Throws std::invalid_argument, whose text names it, when the path's track digits are no number.
// False when a window of another process did not take the message in.
bool SendCommandLine(const platform::WindowHandle& window, const QString& aSwitch,
                     const QString& path);

// True when no instance runs; otherwise hands the command line (the arguments after the
// program's name) to the running one, brings it to the front and yields false. Needs no
// application object: a later start hands over before it builds anything. Two starts at the
// same moment: the later one waits for the first one's window. Throws std::runtime_error when
// the running instance did not take the command line in (or a start in progress never showed
// its window), so that the later start can say so.
bool IsFirstInstance(const QStringList& arguments);

// The desktop's mixer: the path of the first program of a short list found on the search path
// and the arguments to start it with, or an empty path; lookedFor names every program tried.
QString FindMixer(QStringList& lookedFor, QStringList& arguments);

// The encodings of the now-playing line, in the order of the preferences' "Кодировка" group.
enum class NpEncoding { Oem, Windows, Utf8 };

// The application title while no disc is shown.
inline const QString kApplicationTitle = QStringLiteral("Sorvo CD-Player");

class TMainF : public QMainWindow, public ui::MainFControls {
  Q_OBJECT

 public:
  // arguments: the command line after the program's name. Creation runs FormCreate.
  explicit TMainF(const QStringList& arguments, QWidget* parent = nullptr);
  ~TMainF() override;  // runs FormDestroy

  // ---- Player state. Other windows read and change it directly.
  std::unique_ptr<platform::Registry> Registry;
  QString DefaultDrive;
  QString SavedStatusText;
  bool NoDisc = false;
  bool TrayClosed = false;
  bool Paused = false;
  bool ShowTimeLeft = false;
  bool RepeatOn = false;
  bool ForcePlay = false;
  QString LoadedIdent;
  bool SavedShowTimeLeft = false;
  bool SavedForcePlay = false;
  bool SavedShuffle = false;
  bool SavedRepeat = false;
  bool AutoPlay = false;
  bool ShowPlaylist = false;
  bool AutoSaveState = false;
  std::int32_t PreviewLength = 0;
  QString TitleFormat;
  bool ShowTrackNumber = false;
  bool ShowLength = false;
  bool UseNp = false;
  QString NpFileName;
  bool UseOemCodepage = false;
  // The line in UTF-8 instead of Windows-1251; counts only while UseOemCodepage is off.
  bool NpInUtf8 = false;
  bool ReplaceRussianH = false;
  bool DeleteNpOnExit = false;
  bool IncludeLengthInNp = false;
  std::int32_t PlaylistLeft = 0;
  std::int32_t PlaylistTop = 0;
  std::int32_t PlaylistHeight = 0;
  std::int32_t PlaylistWidth = 0;
  bool StopOnExit = false;
  bool AutoscrollSongname = false;
  bool StopBeforeSeek = false;
  std::int32_t DeviceID = 0;
  std::unique_ptr<disc::TCD> CD;
  std::uint8_t CurrentIndex = 0;
  bool ShuffleOn = false;
  std::vector<std::int8_t> ShuffleOrder;
  std::unique_ptr<QFont> PlaylistNormalFont;
  std::unique_ptr<QFont> PlaylistSelectedFont;
  bool PlaylistOddItems = false;
  QString NpWhilePlaying;
  QString NpWhenPaused;
  QString NpWhenStopped;
  QString NpOnExit;
  // Whether a disc that no catalogue file describes is looked up online after it loads. Off
  // unless the user asks: only then is the disc's identity sent to a third party.
  bool LookUpNewDiscs = false;

  // The shuffle state that the settings ask for at start-up.
  bool StartupShuffle = false;

  QTimer* Timer1 = nullptr;  // position poll
  QTimer* Timer2 = nullptr;  // the time blinks during a pause
  QTimer* Timer3 = nullptr;  // title scrolling
  QTimer* Timer4 = nullptr;  // periodic CD check

  // Seams for tests: the generator behind shuffling, and the wait after closing the door.
  std::mt19937 Random;
  // Gives the seed for each switching on of shuffle; empty: a seed from the clock.
  std::function<unsigned()> RandomSeed;
  std::function<void(int milliseconds)> Sleep;

  // Ends the program now, whatever plays: a stop request of the session, the media controls'
  // Quit. Closing the window may leave the run playing on (see PlaysWithoutWindow); this never.
  void Quit();
  // True while the window is closed yet the run plays on, as StopOnExit off asks: the program
  // then ends by itself once the run no longer plays (it ends, or is stopped or paused from the
  // media controls), and a later start shows the window again.
  bool PlaysWithoutWindow() const { return playsWithoutWindow_; }

  // The window that other programs find by class name and caption.
  platform::MessageWindow* MessageWindow() const { return messageWindow_; }

  // ---- Start-up and disc loading.
  void FormCreate();
  void FormClose();
  void FormDestroy();
  void FillDriveList();
  void ChooseDrive();
  void OpenDevice();
  void LoadDisc();
  void SetNoDisc();

  // ---- Disc changes and drive switching.
  void WndProc(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam);
  void SwitchDrive(const QString& drive);
  // A disc image named by a later start (its full path): a drive of its own, made current and
  // played; a message says why when it cannot serve.
  void OpenImage(const std::string& path);
  void OpenDoor();
  void CloseDoor();
  void EjectExecute();
  void N6Click();
  void N21Click();
  void N5Click();
  void Timer4Timer();
  // Runs the CD check from the poll's or the blink's once-a-second tick when its interval is
  // over, and starts Timer4 afresh, so that a playing or paused player wakes once a second for
  // both instead of twice; Timer4 fires on its own only once neither ticks.
  void CheckDiscOnTick();
  void cbxDrivesChange();

  // ---- Settings.
  void ReadSettings();
  void WriteSettings();
  void ApplySettings();
  // What QFont does not hold of the two play list fonts, kept beside them so that it is written
  // back as read: the character set (0 to 255; 1 is the default set) and the colour as a 32-bit
  // colour value, 0x00BBGGRR or, with the top bit set, a system colour whose index is in the
  // low byte (0x80000008 is the default window text colour).
  std::uint8_t PlaylistNormalFontCharset = 1;
  std::uint32_t PlaylistNormalFontColor = 0x80000008;
  std::uint8_t PlaylistSelectedFontCharset = 1;
  std::uint32_t PlaylistSelectedFontColor = 0x80000008;
  // The periodic CD check that Timer4 runs: switched on or not, and its interval in ms. Change it
  // only here: a check switched on with an interval of 0 or less never fires (Timer4 itself stays
  // stopped, since a QTimer would fire at every pass of the event loop) yet reads back as on.
  void SetCdCheck(bool enabled, std::int64_t intervalMs);
  bool CdCheckEnabled() const { return cdCheckEnabled_; }
  std::int64_t CdCheckInterval() const { return cdCheckInterval_; }

  // ---- Transport and play order.
  void PlayExecute();
  void PauseExecute();
  void StopExecute();
  void PreviousExecute();
  void NextExecute();
  void SeekToStartExecute();
  void Fwd5SecExecute();
  void Rew5SecExecute();
  // The current track's index marks: a jump to the start of the next or the previous index part
  // (from the first part, the track's start), and the index shown beside the track number.
  void NextIndexExecute();
  void PreviousIndexExecute();
  void StepIndex(bool forward);
  // Shows the current index part ("3/12 · 2") and enables the index actions for a track with
  // marks; the poll runs it on every tick.
  void ShowIndex();
  // Goes to a disc position inside the current track, playing on from there if it played; the
  // state panel gets back the text saved in SavedStatusText.
  void SeekInCurrentTrack(std::uint32_t positionMs);
  // Pregaps and the audio hidden before the first track: the time counts up to 0:00 through
  // them, and in continuous play the track counter shows the coming track from its pregap on.
  // The poll runs it on every tick.
  void ShowPregap();
  // Where the audio hidden before the current track begins, when it is the disc's first track
  // and has some.
  std::optional<std::uint32_t> HiddenAudioStart() const;
  // A CD drive finds the audio hidden before its first track a moment after the disc is shown:
  // asked again on each tick until the drive tells it.
  void LearnHiddenAudio();
  // Steps of the left and right arrows and of Previous that reach into or move within the
  // hidden audio; false when the step is an ordinary one.
  bool StepThroughHiddenAudio(std::int32_t deltaMs);
  void ShuffleExecute();
  void RepeatActionExecute();
  void RezhOznakExecute();
  void StopAfterEndExecute();
  // The 0-based index in CD.Tracks of the track at the current position.
  std::uint8_t CurrentTrackIndex() const;
  // Whether the current position holds a track of the loaded disc.
  bool HasCurrentTrack() const;
  // The active order: the shuffled one while shuffle is on, else the disc's.
  const std::vector<std::int8_t>& ActiveOrder() const;
  void GoToPosition(std::uint8_t position);
  void SliderStopTracking();
  // Builds ShuffleOrder for the loaded disc.
  void BuildShuffleOrder();
  // The last position of the active order that holds a track of the loaded disc (removed
  // slots stand after it), or 0 when the order holds none.
  int LastLivePosition() const;
  // CurrentIndex stands on a live entry of the active order whenever the order has one. This
  // keeps it so where an order changes under it or it is set anew: it puts CurrentIndex back on
  // a live entry (the last one) when it stands on a removed slot or past the order; false when
  // no live entry exists. Everything else asks HasCurrentTrack.
  bool KeepCurrentOnLiveEntry();
  // The current position in the active order, which the questions above ask about.
  OrderPosition Position() const;

  // ---- Position polling.
  // Follows the device through a run: the poll step, the end of the run's last track, the wrap
  // of continuous play and the device's own changes of track. Timer1's tick runs its poll.
  std::unique_ptr<TrackAdvance> Advance;
  // Where the run stands, as Advance is told at each call.
  TrackAdvance::Run RunNow() const;
  void Timer1Timer();
  // Advance's end of the last track is due.
  void TrackEndTimerTimer();
  // Asks the device for the wrap the run will make, or drops one no longer wanted.
  void UpdateQueuedWrap();
  void Timer2Timer();
  void ShowCurrentTrack();
  void ShowTime();
  void TimeElapsedMIClick();
  void TimeLeftMIClick();
  void Label1Click();

  // ---- Title display.
  QString FormatTitle(std::uint8_t trackNumber) const;
  void ShowTitle();
  void Timer3Timer();
  void AutoScrollMIClick();

  // ---- Now-playing file.
  void WriteNowPlaying(bool atExit);
  // The disc went away: the stopped line, or no file when it is deleted at exit.
  void NowPlayingDiscGone();
  // The encoding that UseOemCodepage and NpInUtf8 choose together.
  NpEncoding NowPlayingEncoding() const {
    return UseOemCodepage ? NpEncoding::Oem : NpInUtf8 ? NpEncoding::Utf8 : NpEncoding::Windows;
  }
  void SetNowPlayingEncoding(NpEncoding encoding) {
    UseOemCodepage = encoding == NpEncoding::Oem;
    NpInUtf8 = encoding == NpEncoding::Utf8;
  }

  // ---- Main window handlers.
  void SliderStartTracking();
  void SliderTracking();
  void SliderMouseDown(Qt::MouseButton button, int x, int y);
  void SliderMouseUp(Qt::MouseButton button, int x, int y);
  void VolMIClick();
  void N8Click();
  void N12Click();
  void N14Click();
  void DiscPropMIClick();
  void SetPosMIClick();

  // ---- Disc information dialog.
  // Kept hidden after a cancel and filled again at the next opening; a child of this window.
  ui::TDiscInfoF* DiscInfoF = nullptr;
  // Runs right before the disc model is destroyed or read again (LoadDisc, SetNoDisc,
  // FormDestroy): a window that edits the model closes as cancelled, so that no edit reaches a
  // destroyed model or another disc's description.
  void DiscModelChanging();
  // Tells the drive whether the disc's marked tracks play de-emphasised, as its description says.
  void ApplyDeemphasis();
  void ShowPlayListExecute();
  void N11Click();

  // ---- Lookup of new discs (LookUpNewDiscs).
  // Looks the loaded disc up when the setting is on and no catalogue file describes it. One
  // description found is taken and saved at once; several wait in PendingDescriptions.
  void LookUpNewDisc();
  bool NewDiscLookupRunning() const;
  // Descriptions of the loaded disc found by the lookup of new discs that wait for the user's
  // choice in the disc information dialog.
  std::vector<lookup::FoundDescription> PendingDescriptions;

  // ---- Play list window.
  bool PlayListExists() const;
  // Whether the play list window is open, or was when the main window closed.
  bool PlayListOpenForNextStart() const;
  void RefreshPlayList();
  // Redraws the rows without refilling them, as a new current track or new fonts need.
  void RepaintPlayList();
  // The window, while ShowPlayList is checked; null otherwise.
  QPointer<ui::TPlayListF> PlayListF;
  // The window's handlers: the click handler brings the length label and the edit actions up
  // to date; the edits change the disc's own order and write it to the catalogue at once.
  void PlayListLBClick();
  void PlayListLBDblClick();
  void UpBtnClick();
  void DownBtnClick();
  void DelBtnClick();
  void RetBtnClick();
  void HelpTBClick();
  // The row drawn in the current-track font, or -1.
  int PlayListCurrentRow() const;

  // The state panel and the other panels of the status bar.
  void SetStatusText(int panel, const QString& text);
  QString StatusText(int panel) const;

  // What the player announces of itself: its play state, the current track and the disc.
  // Listeners connect to its signals; the engine asks it, not the state panel, whether it plays.
  PlayerStatus* Status = nullptr;
  // Makes `state` the player's state and shows its word in the state panel.
  void ShowPlayState(PlayState state);
  // Tells the status what the player now is: the current track and its description, the
  // commands that can act and the switches. Runs wherever one of them changes.
  void PublishStatus();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BindHandlers();
  void BindPlayListHandlers();
  // Ends an edit of the disc's order: refills the list, writes the order to the catalogue,
  // selects the row (clamped to the list) and brings the label and actions up to date.
  void FinishOrderEdit(int row);
  // The lookup of the disc with this identity has ended.
  void NewDiscLookedUp(const QString& ident, const lookup::LookupResult& result);
  // Takes a found description into the model as the catalogue can hold it and saves it.
  void TakeFoundDescription(const lookup::FoundDescription& found);
  void AbandonNewDiscLookup();
  // The cover of the release the disc's description came from, when none is kept yet; the
  // media controls are told once it is there.
  void FetchCover();

  QStringList arguments_;
  platform::MessageWindow* messageWindow_ = nullptr;
  // Since the last CD check.
  QElapsedTimer discCheckClock_;
  bool closed_ = false;
  bool playListOpenAtClose_ = false;
  bool quitting_ = false;
  bool playsWithoutWindow_ = false;
  // Hides the window (and the play list window) and lets the run play on.
  void PlayOnWithoutWindow();
  // A windowless run that no longer plays ends the program, as a close with StopOnExit on would.
  void EndIfNoLongerPlaying();
  void WriteNowPlayingLine(const QString& format);
  // Carries out what Advance answered, once it has returned.
  void TakeStep(const TrackAdvance::Step& step);
  // Makes a position current, stands at its start and plays from there.
  void PlayFromPosition(std::uint8_t position);
  // The state panel's text after a seek: what it showed before, but never "воспр." when the
  // device does not play.
  void RestoreStateText();
  // After a request failed: the poll and the state panel follow what the device really does,
  // "воспр." with the poll running while it plays, and never "воспр." while it does not.
  void ShowDeviceState();
  lookup::DiscDescriber newDiscLookup_;
  bool cdCheckEnabled_ = true;           // see SetCdCheck
  std::int64_t cdCheckInterval_ = 1000;  // ms
};

// Status bar panels.
inline constexpr int kTrackPanel = 0;
inline constexpr int kTrackLengthPanel = 1;
inline constexpr int kDiscLengthPanel = 2;
inline constexpr int kStatePanel = 3;

}  // namespace sorvo::player
