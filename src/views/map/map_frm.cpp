#include "views/map/map_frm.h"

#include <QEvent>
#include <QShowEvent>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/user_interaction.h"

namespace tavrilon {

namespace {

struct TButtonDef {
  const char* name;
  QStyle::StandardPixmap icon;
};

constexpr TButtonDef kButtons[] = {
    {"btnFirst", QStyle::SP_MediaSkipBackward},   {"btnPrev", QStyle::SP_MediaSeekBackward},
    {"btnNext", QStyle::SP_MediaSeekForward},     {"btnLast", QStyle::SP_MediaSkipForward},
    {"btnGetCenter", QStyle::SP_DialogApplyButton}, {"btnGotoCenter", QStyle::SP_ArrowBack},
    {"btnZoomAll", QStyle::SP_TitleBarMaxButton}, {"btnSaveMap", QStyle::SP_DialogSaveButton},
};

}  // namespace

TfrmMap::TfrmMap(TAccFilterList& filters, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint),
      map_(new TMapView(this)),
      adapter_(std::make_unique<TMapViewAdapter>(*map_)),
      route_(*adapter_, filters) {
  setObjectName("frmMap");
  resize(888, 552);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* bar = new QHBoxLayout;
  bar->setSpacing(2);
  for (const TButtonDef& d : kButtons) {
    auto* b = new QToolButton(this);
    b->setObjectName(d.name);
    b->setFixedSize(29, 29);
    b->setIcon(style()->standardIcon(d.icon));
    bar->addWidget(b);
  }
  bar->addStretch();
  layout->addLayout(bar);
  layout->addWidget(map_, 1);
  map_->SetDefaultPosition({48.85904, 2.294297});
  connect(Button("btnFirst"), &QToolButton::clicked, this, [this] { route_.GotoFirst(); });
  connect(Button("btnPrev"), &QToolButton::clicked, this, [this] { route_.GotoPrevious(); });
  connect(Button("btnNext"), &QToolButton::clicked, this, [this] { route_.GotoNext(); });
  connect(Button("btnLast"), &QToolButton::clicked, this, [this] { route_.GotoLast(); });
  connect(Button("btnGetCenter"), &QToolButton::clicked, this, &TfrmMap::SaveCenter);
  connect(Button("btnGotoCenter"), &QToolButton::clicked, this, &TfrmMap::GotoSavedCenter);
  connect(Button("btnZoomAll"), &QToolButton::clicked, this, [this] { route_.RefreshMap(route_.DB(), true); });
  connect(Button("btnSaveMap"), &QToolButton::clicked, this, &TfrmMap::SaveMapExecute);
  RetranslateUi();
}

TfrmMap::~TfrmMap() = default;

QToolButton* TfrmMap::Button(const QString& name) const { return findChild<QToolButton*>(name); }

void TfrmMap::RetranslateUi() {
  setWindowTitle(tr("Map"));
  const std::pair<const char*, QString> hints[] = {
      {"btnFirst", tr("Goto first position")},     {"btnPrev", tr("Goto previous position")},
      {"btnNext", tr("Goto next position")},       {"btnLast", tr("Goto last position")},
      {"btnGetCenter", tr("Save center position")}, {"btnGotoCenter", tr("Return to saved position")},
      {"btnZoomAll", tr("Zoom all")},              {"btnSaveMap", tr("Save map")},
  };
  for (const auto& [name, hint] : hints) Button(name)->setToolTip(hint);
}

void TfrmMap::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QWidget::changeEvent(event);
}

void TfrmMap::ShowMap() {
  saved_ = {0, 0};
  show();
  raise();
  activateWindow();
}

void TfrmMap::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  map_->setFocus();
  raise();
}

// The middle of the view.
void TfrmMap::SaveCenter() { saved_ = map_->Center(); }

void TfrmMap::GotoSavedCenter() {
  if (saved_.lat != 0 && saved_.lon != 0) {
    map_->PanTo(saved_);
    map_->SetWheelZoom(true);
  } else {
    UserInteraction()->MessageDlg(tr("No location saved yet").toStdString(), TMsgDlgType::mtInformation,
                                  {TMsgDlgBtn::mbOK}, 0);
  }
}

bool TfrmMap::SaveMap(const std::string& fileName) {
  QImageWriter writer(QString::fromStdString(fileName), "jpg");
  if (!writer.write(map_->Screenshot())) {
    UserInteraction()->MessageDlg(tr("The map could not be saved to file").toStdString(), TMsgDlgType::mtError,
                                  {TMsgDlgBtn::mbOK}, 0);
    return false;
  }
  return true;
}

void TfrmMap::SaveMapExecute() {
  std::string name = "*.jpg";
  int index = 1;
  if (!UserInteraction()->PromptForFileName(name, "JPEG graphics |*.jpg", index, "jpg", tr("Save map").toStdString(),
                                            "", true))
    return;
  SaveMap(name);
}

}  // namespace tavrilon
