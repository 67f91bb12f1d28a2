#pragma once
// The disc information dialog ("Описание диска"): the artist, album, year and comment of the
// loaded disc and the title and comment of each track. Every edit goes straight into the disc
// model as it is typed; the caller writes the catalogue file when the dialog is confirmed.
#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace sorvo::disc {
class TCD;
}
namespace sorvo::lookup {
class DiscDescriber;
struct FoundDescription;
struct LookupResult;
}  // namespace sorvo::lookup

namespace sorvo::ui {

class TDiscInfoF : public QDialog {
  Q_OBJECT

 public:
  // Fills the dialog from the model, which must outlive the dialog or be let go by Detach.
  TDiscInfoF(disc::TCD& cd, QWidget* parent = nullptr);
  ~TDiscInfoF() override;

  // Run when OK is pressed, before the dialog closes: an error it throws is shown and the dialog
  // stays open with every edit in place.
  std::function<void()> OnConfirm;

  // Lets go of the model: from then on no edit reaches it. Used when the disc goes away or is
  // read again while the dialog exists.
  void Detach();
  bool Attached() const { return cd_ != nullptr; }

  // Fills every box from the model: the summary line, the disc's texts, the track list with the
  // first track selected.
  void FormCreate();

  // Group "Сведения о диске".
  QGroupBox* GroupBox1 = nullptr;
  QLineEdit* ArtistED = nullptr;
  QLineEdit* AlbumED = nullptr;
  QLineEdit* YearED = nullptr;
  QLineEdit* DiscCommentED = nullptr;
  QLabel* CDInfoTXT = nullptr;
  // The disc's kept cover, small, beside the summary line; hidden when there is none.
  QLabel* CoverIMG = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* LookupBTN = nullptr;  // "Найти в сети"
  // Group "Композиции".
  QGroupBox* GroupBox3 = nullptr;
  QListWidget* TrackListLB = nullptr;
  QLineEdit* SongTitleED = nullptr;
  QLineEdit* SongCommentED = nullptr;
  QLabel* SongLengthST = nullptr;
  QPushButton* Button2 = nullptr;
  // Below the tracks, only for a disc that marks tracks as mastered with pre-emphasis: whether
  // they play de-emphasised (off for a disc marked wrongly).
  QCheckBox* DeemphasisCB = nullptr;
  // Bottom row.
  QPushButton* BitBtn3 = nullptr;
  QPushButton* BitBtn4 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

  // Handlers.
  void ArtistEDChange();
  void AlbumEDChange();
  void YearEDChange();
  void DiscCommentEDChange();
  void SongTitleEDChange();
  void SongCommentEDChange();
  void TrackListLBClick();
  void Button1Click();
  void Button2Click();
  void Button5Click();
  void BitBtn4Click();
  void BitBtn1Click();
  // Looks the disc up in the online services; the dialog stays usable meanwhile.
  void LookupBTNClick();
  // Fills the boxes with a found description as if typed; comments stay as they are.
  void ApplyFound(const lookup::FoundDescription& found);
  // Whether a lookup started from the dialog is running.
  bool LookingUp() const;
  // Descriptions found before the dialog opened, by the lookup of new discs: the summary line
  // says so, and "Найти в сети" offers them without asking the services again.
  void OfferFound(const std::vector<lookup::FoundDescription>& found);

  // Takes a picture file of the user's as the disc's cover (PNG or JPEG), as a drop on the
  // dialog or the file chooser of the summary line's menu does; a refusal is said in the line.
  void TakeCoverFile(const QString& file);
  // Shows the kept cover, or none.
  void ShowCover();

  // The tip of a box whose fetched text had characters the catalogue cannot hold.
  static const QString kFittedTip;
  // How long a lookup's message stands in the summary line's place before the summary comes
  // back; the whole message stays the line's tip meanwhile.
  int lookupMessageMs = 8000;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // Closing abandons a running lookup: a late answer changes nothing.
  void done(int result) override;

 private:
  void BuildControls();
  void BuildCover();
  void ChooseCoverFile();
  // Enter in a track's box: the next track (after the last, the first), its text selected.
  void NextTrackInto(QLineEdit* box);
  // The selected row as an index of the model's tracks, or -1.
  int SelectedTrack() const;

  // "N дорожек. Общее время звучания …", in the summary line.
  QString SummaryText() const;
  void ShowSummary();
  void ShowLookupMessage(const QString& text);
  void LookupDone(const lookup::LookupResult& result);
  // The button back as it was before the lookup, and the focus with it.
  void LookupEnded();
  void AbandonLookup();
  // Shows the text, or takes the tip away, on a box that a found description filled.
  void MarkFitted(QLineEdit* box, bool fitted);

  disc::TCD* cd_;
  std::unique_ptr<lookup::DiscDescriber> describer_;
  std::vector<lookup::FoundDescription> offered_;
  std::set<int> fittedTitles_;  // tracks whose fetched title was fitted into the code page
  QTimer* messageTimer_ = nullptr;
  // Where the focus was when the lookup started: "Найти в сети" is disabled meanwhile, and the
  // focus it loses comes back.
  QPointer<QWidget> focusBeforeLookup_;
};

}  // namespace sorvo::ui
