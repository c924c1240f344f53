#include "app/data/tq_data_frm.h"

#include <malloc.h>

#include <QCloseEvent>
#include <QDesktopServices>
#include <QUrl>
#include <QCoreApplication>
#include <QPointer>
#include <QPrinter>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>
#include <memory>
#include <vector>

#include "datamodel/recording/comment_entry.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/config/user_file.h"
#include "foundation/debug_output.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/local_time.h"
#include "foundation/user_interaction.h"
#include "views/data/recording_loader.h"
#include "views/dialogs/dlg_filter_settings.h"
#include "views/map/map_frm.h"
#include "views/graph/graph_scale_extremes.h"
#include "views/graph/graph_values_window.h"
#include "views/graph/tr_data_graph.h"
#include "views/graph/tr_data_graph_view.h"
#include "views/score/tr_score_frm.h"

namespace tavrilon {

namespace {

constexpr const char* kExtensions = ".DAT .PAR .INI .STA .REM";

std::string TrS(const char* text) { return QCoreApplication::translate("TTqDataFrm", text).toStdString(); }

// The graph's values window: the window's score window, which the window owns.
class TScoreValues : public IGraphValuesWindow {
 public:
  explicit TScoreValues(TTRScoreFrm* f) : f_(f) {}
  void SetDb(TTRDataDB* db) override {
    if (f_) f_->SetDb(db);
  }
  void SetScales(TScales scales) override {
    if (f_) f_->SetScales(scales);
  }
  void SetCurrentTime(TDateTime t) override {
    if (f_ && f_->Db()) f_->SetCurrentTime(t);
  }
  void SetGScaleFact(int fact) override {
    if (f_) f_->SetGScaleFact(fact);
  }
  void SetShowUTCTimezone(bool on) override {
    if (f_) f_->SetShowUTCTimezone(on);
  }
  void SetShowGPSErrors(bool on) override {
    if (f_) f_->SetEValid(on);
  }
  void SetCurrLogSubPos(int pos) override {
    if (f_) f_->SetCurrLogSubPos(pos);
  }
  void RefreshMaxAndValues() override {
    if (!f_) return;
    f_->UpdateMaxPage();
    f_->UpdateValuesPage();
  }

 private:
  QPointer<TTRScoreFrm> f_;
};

}  // namespace

// The whole-recording work done on the loader's worker right after the store
// loaded: the move of a UTC recording to local time and the extremes the
// axes fit to.  The window thread only reads the results.
struct TTqDataFrm::TLoadPrep {
  bool showLocalTime = false;  // the window's choice when the load started
  bool timesLocal = false;     // a UTC recording moved to local time
  TGraphScaleExtremes extremes;

  void Run(TTRDataDB& db) {
    timesLocal = showLocalTime && HasUTCMarker(db.GetUserData());
    extremes = PrepareGraphRecording(db, timesLocal);
  }
};

TTqDataFrm::TTqDataFrm(TDataFrmHost host, QWidget* parent) : TDataWindow(parent), host_(std::move(host)) {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  resize(1152, 468);
  ExecDialog = [](QDialog& d) { return d.exec(); };
  OpenBrowser = [](const QString& url) { return QDesktopServices::openUrl(QUrl(url)); };

  graph_ = std::make_unique<TTRDataGraph>();
  graph_->SetScaleWidth(40);
  graph_->SetScales({TScaleItem::fsRh, TScaleItem::fsTemp, TScaleItem::fsAccX, TScaleItem::fsAccY,
                     TScaleItem::fsAccZ, TScaleItem::fsTilt, TScaleItem::fsTime, TScaleItem::fsGPS,
                     TScaleItem::fsAngle, TScaleItem::fsExtSw, TScaleItem::fsPressure});
  graph_->SetSerial(0);
  graph_->SetAccZeroCentered(true);
  // The form's graph font, Arial Narrow 9 pixels: its metric twin at 6.75
  // points.  A font picked in the options replaces it when a recording loads.
  graph_->SetFont("Liberation Sans Narrow", 6.75);

  score_ = new TTRScoreFrm(&graph_->AccFilters(), this);
  score_->SetVerticalLine = [this](TDateTime t) { graph_->SetVerticalLine(t); };
  score_->SetVerticalVisible = [this](bool on) { graph_->SetVerticalLineVisible(on); };
  score_->LocateTime = [this](TDateTime t, int tag) {
    // The label's own time: its text carries the day name and is not read back.
    graph_->SetVerticalLine(t);
    score_->SetCurrLogSubPos(tag);
    graph_->ScrollToVerticalLine();
    score_->UpdateValuesPage();
  };
  graph_->SetValuesWindow(std::make_unique<TScoreValues>(score_));
  // The live link follows the time cursor, beside whoever listened before.
  graph_->OnVerticalLineChange = [this, previous = std::move(graph_->OnVerticalLineChange)] {
    if (previous) previous();
    LinkCursorMoved();
  };

  stack_ = new QStackedLayout(this);
  auto* loading = new QWidget(this);
  auto* l = new QVBoxLayout(loading);
  l->addStretch(1);
  progressLabel_ = new QLabel(tr("Loading data..."), loading);
  progressLabel_->setAlignment(Qt::AlignCenter);
  l->addWidget(progressLabel_);
  progress_ = new QProgressBar(loading);
  progress_->setRange(0, 1000);
  progress_->setFixedWidth(320);
  l->addWidget(progress_, 0, Qt::AlignHCenter);
  auto* cancel = new QPushButton(tr("Cancel"), loading);
  cancel->setObjectName("CancelLoad");
  connect(cancel, &QPushButton::clicked, this, [this] {
    if (loader_) loader_->Cancel();
  });
  l->addWidget(cancel, 0, Qt::AlignHCenter);
  l->addStretch(1);
  stack_->addWidget(loading);
  view_ = new TTRDataGraphView(*graph_, this);
  view_->installEventFilter(this);
  view_->setMouseTracking(false);
  view_->setCursor(Qt::SizeHorCursor);
  stack_->addWidget(view_);

  CreateActions();
  BuildMenusAndToolbar();
  RetranslateUi();
  if (host_.showStartButtons) host_.showStartButtons(false);
}

TTqDataFrm::~TTqDataFrm() {
  loader_.reset();  // cancels a running load and waits for its worker
  excelThread_.reset();  // ends a link that still runs and waits for it
  if (mapFrm_) mapFrm_->SetDB(nullptr);
  delete mapFrm_;
  mapFrm_ = nullptr;
  WithdrawBrowserExport();
  delete score_;
  score_ = nullptr;
  graph_->SetValuesWindow(nullptr);
  graph_->SetDb(nullptr);
  delete view_;  // the view reaches into the graph when it goes
  view_ = nullptr;
  db_.reset();
  // The closed recording's memory goes back to the system now: the allocator
  // would keep the pages its rows and compressed documents freed, and the
  // program would grow with each recording opened and closed.
  ::malloc_trim(0);
  if (host_.showStartButtons) host_.showStartButtons(true);
}

bool TTqDataFrm::Loading() const { return loader_ && loader_->Running(); }

// ------------------------------------------------------------------ loading

bool TTqDataFrm::LoadFile(const std::string& fileName) {
  bool result = false;
  bool ended = false;
  QEventLoop loop;
  // A window closed while it loads reports nothing: the wait ends with it.
  connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
  LoadFileAsync(fileName, [&](bool ok) {
    result = ok;
    ended = true;
    loop.quit();
  });
  if (!ended) loop.exec();
  return result;
}

void TTqDataFrm::LoadFileAsync(const std::string& fileName, std::function<void(bool)> done) {
  DebugOutputFmt("Loading data file: %s", fileName);
  lastError_.clear();
  if (!loader_) loader_ = std::make_unique<TRecordingLoader>();
  stack_->setCurrentIndex(0);
  progress_->setValue(0);
  // A file that cannot be opened (missing, unreadable) says why, as the load
  // would for a sibling, instead of looking like an empty recording.
  if (std::string why = RecordingOpenFailure(fileName); !why.empty()) {
    lastError_ = std::move(why);
    emit LoadFinished(false);
    if (done) done(false);
    return;
  }
  auto prep = std::make_shared<TLoadPrep>();
  prep->showLocalTime = showLocalTime_;
  TRecordingLoader::TRequest request{fileName, host_.debugMode, kExtensions, false,
                                     [prep](TTRDataDB& db) { prep->Run(db); }};
  const bool started = loader_->Start(
      std::move(request),
      [this](int64_t doneBytes, int64_t total) {
        progress_->setValue(total > 0 ? static_cast<int>(doneBytes * 1000 / total) : 0);
      },
      [this, fileName, done, prep](TRecordingLoader::TResult& r) {
        const auto finish = [this, done](bool ok) {
          emit LoadFinished(ok);
          if (done) done(ok);
        };
        if (r.cancelled) {
          lastError_ = "Loading was cancelled.";
        } else if (!r.Ok()) {
          lastError_ = Fmt("%s raised in LoadFile: %s", r.errorClass, r.errorMessage);
        } else {
          FinishLoad(std::move(r.db), prep, fileName, finish);
          return;
        }
        finish(false);
      });
  if (!started) {
    lastError_ = "A load is still running.";
    if (done) done(false);
  }
}

void TTqDataFrm::FinishLoad(std::unique_ptr<TTRDataDB> db, std::shared_ptr<const TLoadPrep> prep,
                            const std::string& fileName, std::function<void(bool)> finish) {
  try {
    WithdrawBrowserExport();  // the documents of the recording shown before
    if (mapFrm_) mapFrm_->SetDB(nullptr);
    db_ = std::move(db);
    if (db_->Count() == 0) {
      UserInteraction()->MessageDlg(TrS("File contains no data!"), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK},
                                    0);
      lastError_.clear();
      finish(false);
      return;
    }
    lastError_ = db_->LastError();
    // A UTC recording's times were moved to local time on the worker.
    graph_->SetShowUTCTimeZone(prep->timesLocal);
    graph_->SetDb(db_.get(), prep->timesLocal);
    if (prep->extremes.db == db_.get()) score_->SetMaxPageEntries(prep->extremes.page);
    graph_->SetSerial(db_->SerialNumber());
    options_ = host_.options ? host_.options() : TDataFrmOptions();
    score_->SetUseNearValues(options_.showNear);
    try {
      const int filter = ApplyGraphOptions(*graph_, options_, db_->GetARF());
      if (filter >= 0) FilterExecute(filter);
      score_->SetEValid(graph_->ShowGPSErrors());
    } catch (const std::exception& e) {
      UserInteraction()->MessageDlg(Fmt(TrS("Initial graph value invalid\r\n%s"), e.what()), TMsgDlgType::mtError,
                                    {TMsgDlgBtn::mbOK}, 0);
    }
  } catch (const std::exception& e) {
    lastError_ = Fmt("%s raised in LoadFile: %s", ExceptionClassName(std::current_exception()), e.what());
    finish(false);
    return;
  }
  // The rest one step per timer event, so that the window thread serves its
  // timers and input in between (a closed window runs none of them).
  const std::vector<std::function<void()>> steps = {
      [this, prep] { graph_->SetOptimalScales(prep->extremes); },
      [this, fileName] {
        if (options_.initScale >= 0 && options_.initScale <= 9)
          graph_->SetScaleMode(static_cast<TScaleMode>(options_.initScale));
        graph_->SetShowPageBreaks(options_.showPageBreaks);
        // The recording's words for its BIAS ("No BIAS needed", "BIAS in use",
        // "No valid BIAS in use"), in the user's language.
        score_->BIASLbl()->setText(QCoreApplication::translate("TTRDataDB", db_->BIASInUseString().c_str()));
        graph_->SetIsInvalid(
            {TInvalidateItem::ivVertScales, TInvalidateItem::ivHorizScales, TInvalidateItem::ivGraph});
        dataFile_ = fileName;
        setWindowTitle(QString::fromStdString(fileName));
        BuildSensorMenus();
        UpdateChannelImages();
        UpdateGraphScale();
      },
      // The page is drawn while the progress still shows, then appears: four
      // events of the window thread (the page's three parts, then the paint)
      // rather than one long paint.
      [this] { view_->PrepareFirstPaint(stack_->currentWidget()->geometry()); },
      [this] { view_->ContinueFirstPaint(); },
      [this] { view_->FinishFirstPaint(); },
      [this] {
        stack_->setCurrentIndex(1);
        view_->setFocus();
      }};
  RunLoadSteps(steps, 0, finish);
}

void TTqDataFrm::RunLoadSteps(std::vector<std::function<void()>> steps, size_t next,
                              std::function<void(bool)> finish) {
  QTimer::singleShot(1, this, [this, steps = std::move(steps), next, finish]() mutable {
    try {
      steps[next]();
    } catch (const std::exception& e) {
      lastError_ = Fmt("%s raised in LoadFile: %s", ExceptionClassName(std::current_exception()), e.what());
      finish(false);
      return;
    }
    if (next + 1 < steps.size())
      RunLoadSteps(std::move(steps), next + 1, std::move(finish));
    else
      finish(true);
  });
}

void TTqDataFrm::ApplyProperties() {
  if (!db_ || !host_.options) return;
  // Only the display options: the window's filters (edited with "EditFilter")
  // and its scales (set with "&Set Scale") are the user's and stay.
  options_ = host_.options();
  graph_->SetShowPageBreaks(options_.showPageBreaks);
  ApplyDisplayOptions(*graph_, options_);
  score_->SetUseNearValues(options_.showNear && graph_->ActiveAccFilterIndex() < 0);
  score_->SetEValid(graph_->ShowGPSErrors());
  graph_->UpdateGraphUnits();
  graph_->SetIsInvalid({TInvalidateItem::ivVertScales, TInvalidateItem::ivHorizScales, TInvalidateItem::ivGraph});
  UpdateChannelImages();
}

void TTqDataFrm::HideScoreWindow() {
  if (score_) score_->hide();
  graph_->SetVerticalLineVisible(false);
}

void TTqDataFrm::FocusScore() {
  if (score_ && score_->isVisible()) score_->activateWindow();
}

int TTqDataFrm::Exec(QDialog& d) { return ExecDialog ? ExecDialog(d) : 0; }

// ------------------------------------------------------------------ remarks

std::string TTqDataFrm::RemarkFileName() const {
  namespace fs = std::filesystem;
  const fs::path data(dataFile_);
  const std::string stem = data.stem().string();
  const QString wanted = QString::fromStdString(stem + ".rem");
  const QDir dir(QString::fromStdString(data.parent_path().empty() ? "." : data.parent_path().string()));
  for (const QString& name : dir.entryList(QDir::Files))
    if (name.compare(wanted, Qt::CaseInsensitive) == 0) return dir.filePath(name).toStdString();
  fs::path rem = data;
  rem.replace_extension(".REM");
  return rem.string();
}

bool TTqDataFrm::Save() {
  if (!db_) return true;
  try {
    const std::string name = RemarkFileName();
    if (!db_->Comments()) {
      // Every remark removed: an old file would bring them back.
      std::error_code ec;
      if (std::filesystem::exists(name, ec) && !std::filesystem::remove(name, ec))
        throw Exception(Fmt("Cannot remove %s: %s", name, ec.message()));
    } else {
      DebugOutputFmt("Saving comments to %s", name);
      Bytes out;
      TCommentEntry* e = db_->Comments();
      while (e) {
        TCommentEntry* before = e;
        db_->SaveToBlock(out, e);
        if (e == before) throw Exception("remark cannot be saved");
      }
      SaveUserFile(name, out);
    }
    saveNeeded_ = false;
    return true;
  } catch (const std::exception& e) {
    UserInteraction()->MessageDlg(Fmt(TrS("Failed to save comments\r\n%s"), e.what()), TMsgDlgType::mtError,
                                  {TMsgDlgBtn::mbOK}, 0);
    return false;
  }
}

// ------------------------------------------------------------------ closing

void TTqDataFrm::closeEvent(QCloseEvent* event) {
  if (printing_) {  // the run ends first; its window takes Cancel
    event->ignore();
    return;
  }
  if (Loading()) {
    loader_->CancelAndWait();
    event->accept();
    return;
  }
  if (db_ && saveNeeded_ && !remarksAnswered_) {
    const int answer = UserInteraction()->MessageDlg(TrS("Comments has been modified. Save changes?"),
                                                     TMsgDlgType::mtConfirmation,
                                                     {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}, 0);
    if (answer == mrCancel || (answer == mrYes && !Save())) {
      event->ignore();
      return;
    }
  }
  // The window goes only after its link has ended: the link reads the
  // recording and reports to the window.
  if (IsLinkedToExcel()) {
    if (!closePending_ &&
        UserInteraction()->MessageDlg(TrS("Graph is linked to Excel. Link must first be closed."),
                                      TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel},
                                      0) == mrOk) {
      remarksAnswered_ = true;
      CloseLinkToExcel();
    }
    event->ignore();
    return;
  }
  event->accept();
}

// ------------------------------------------------------------- registration

void RegisterDataWindows(std::function<TDataFrmHost()> host) {
  SetDataWindowFactory([host](QWidget* parent) -> TDataWindow* { return new TTqDataFrm(host(), parent); });
}

}  // namespace tavrilon
