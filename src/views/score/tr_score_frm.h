// TTRScoreFrm: "Score Values", the stay-on-top tool window with the values of
// a recording at the graph's cursor, its extremes, the shock wave of the event
// at the cursor and the GPS position (on the small map or in an external map
// program).  The arrow keys step through the rows; a double click on a time
// label moves the graph's cursor there.  Closing only hides it.
#pragma once

#include <QLabel>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "datamodel/recording/acc_filter.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/display_enums.h"
#include "views/graph/max_page_extremes.h"

class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace tavrilon {

class IScoreMap;
class TShockwaveFrm;
class TWindowTexts;
class TTRAngleView;

// A label that remembers the time it shows and its sub-position; a double
// click hands both on.
class TScoreTimeLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;
  void SetTime(TDateTime t, const QString& text, int tag = 0);
  void Clear();
  TDateTime Time() const { return time_; }
  bool HasTime() const { return hasTime_; }
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

 signals:
  void DoubleClicked(TScoreTimeLabel* label);

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  TDateTime time_ = 0;
  bool hasTime_ = false;
  int tag_ = 0;
};

class TTRScoreFrm : public QWidget {
  Q_OBJECT

 public:
  // `filters` is the graph's filter list (not owned).
  explicit TTRScoreFrm(TAccFilterList* filters, QWidget* parent = nullptr);
  ~TTRScoreFrm() override;

  void SetDb(TTRDataDB* db);
  TTRDataDB* Db() const { return db_; }
  TDateTime CurrentTime() const { return currentTime_; }
  // Raises "Score form is unable to set current time with no data" without a
  // recording; shows the window.
  void SetCurrentTime(TDateTime t);
  void SetScales(TScales scales);
  int ExclusionLevel() const { return exclusionLevel_; }
  void SetExclusionLevel(int ms);
  bool EValid() const { return eValid_; }
  void SetEValid(bool on);
  bool UseNearValues() const { return useNear_; }
  void SetUseNearValues(bool on);
  int GScaleFact() const { return gScaleFact_; }
  void SetGScaleFact(int fact);
  int CurrLogPos() const { return currLogPos_; }
  int CurrLogSubPos() const { return currLogSubPos_; }
  void SetCurrLogSubPos(int pos) { currLogSubPos_ = pos; }
  bool ShowUTCTimezone() const { return showUTC_; }
  void SetShowUTCTimezone(bool on) { showUTC_ = on; }
  bool AutoMap() const { return autoMap_; }
  void SetAutoMap(bool on);
  const std::string& CurrGPSPos() const { return currGPSPos_; }

  // Callbacks into the graph: the cursor time (after a key step) and a time
  // label's time and sub-position (double click).
  std::function<void(TDateTime)> SetVerticalLine;
  std::function<void(bool)> SetVerticalVisible;
  std::function<void(TDateTime, int)> LocateTime;
  // Starts the external map program (QProcess::startDetached unless replaced).
  std::function<bool(const QString& program, const QStringList& arguments)> StartProcess;

  // The max page now, or once in a later event (coalesced).
  void UpdateMaxPage();
  void ScheduleMaxPage();
  bool MaxPagePending() const { return maxPagePending_; }
  // The temperature, humidity and pressure extremes of the bound recording,
  // found beforehand (on the loader's worker), so that the max page does not
  // search them again; binding a recording forgets them.
  void SetMaxPageEntries(const TMaxPageEntries& entries);
  void UpdateValuesPage();
  void UpdateMap(bool setZoom);
  // Replaces the map (tests put a stand-in here); the window owns it.  Without
  // one, the first UpdateMap makes the map window.
  void SetScoreMap(std::unique_ptr<IScoreMap> map);
  IScoreMap* ScoreMap() const { return map_.get(); }
  TShockwaveFrm* ShockwaveFrm() const { return shockwave_; }
  // Arrow-key steps (as Left / Right on the page control).
  void StepBack();
  void StepForward();
  // "Position on map".
  void ShowPosition();

  // ---- the labels the tests read
  QTabWidget* Pages() const { return pages_; }
  QLabel* Label(const char* name) const;
  TScoreTimeLabel* TimeLabel(const char* name) const;
  QPushButton* ShowMapButton() const { return btnShowMap_; }
  QPlainTextEdit* ExtrasMemo() const { return extrasMemo_; }
  QLabel* BIASLbl() const { return biasLbl_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildUi();
  QLabel* NewLabel(QWidget* parent, const char* name);
  // A label with a fixed text, kept for a language change.
  QLabel* TextLabel(QWidget* parent, const char* source);
  // "Tilt/Check limit", or with the external switch "External switch/Check limit".
  void UpdateTiltTitle();
  TScoreTimeLabel* NewTimeLabel(QWidget* parent, const char* name);
  void ClearValuesPage();
  void ClearMaxPage();
  static constexpr int kMaxPageStages = 7;
  void MaxPageStage(int stage);
  void RunMaxPageStep(int generation);
  void FillValues(TDataEntry row, bool near);
  void FillRegular(TDataEntry row);
  void FillNear();
  void FillBits(const TDataEntry& row, int sub);
  void FillRh(const TDataEntry& row, int sub);
  void FillTemp(const TDataEntry& row, int sub);
  void FillPressure(const TDataEntry& row, int sub);
  bool FillAcc(const TDataEntry& row, int sub, bool regular);
  void FillAngle(const TDataEntry& row, int sub);
  void FillErrors(const TDataEntry& row, int sub, bool regular);
  void FillMemo(const TDataEntry& row, int sub);
  void FillOtherInfo(const TDataEntry& row, int sub);
  void FillPosition(const TDataEntry& row, int sub);
  void SetGpsText(const std::string& text);
  bool FilterActive() const;
  bool PassesFilter(const TDataEntry& row, int sub) const;
  void Step(int dir);
  void ToggleShockwave();
  void TimeLabelDoubleClicked(TScoreTimeLabel* label);

  TTRDataDB* db_ = nullptr;
  TAccFilterList* filters_ = nullptr;
  TDateTime currentTime_ = 0;
  bool hasCurrentTime_ = false;
  bool useNear_ = false;
  int exclusionLevel_ = 0;
  int currLogPos_ = -1;
  int currLogSubPos_ = 0;
  int gScaleFact_ = 0;
  std::string currGPSPos_;
  bool eValid_ = false;
  TDEVset devSet_ = 0;
  bool autoMap_ = false;
  bool mapPosFound_ = false;
  bool mapShown_ = false;
  bool showUTC_ = false;
  bool shockwaveLoaded_ = false;
  bool shockwaveWasVisible_ = false;
  bool shockwaveTab_ = false;
  bool maxPagePending_ = false;
  int maxPageStage_ = 0;
  int maxPageGeneration_ = 0;
  std::optional<TMaxPageEntries> maxPageEntries_;

  QTabWidget* pages_ = nullptr;
  QWidget* shockwavePage_ = nullptr;
  QWidget* valuesPage_ = nullptr;
  QGroupBox* gbTemp_ = nullptr;
  QGroupBox* gbHumid_ = nullptr;
  QGroupBox* gbTiltReset_ = nullptr;
  TWindowTexts* texts_ = nullptr;
  QGroupBox* gbPressure_ = nullptr;
  TTRAngleView* angleView_ = nullptr;
  QPushButton* btnShowMap_ = nullptr;
  QPlainTextEdit* extrasMemo_ = nullptr;
  QLabel* biasLbl_ = nullptr;
  TShockwaveFrm* shockwave_ = nullptr;
  std::unique_ptr<IScoreMap> map_;
};

}  // namespace tavrilon
