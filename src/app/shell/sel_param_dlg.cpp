/*
 * Builds a frameless dialog of two clickable tiles and turns a mouse release on either one into
 * the dialog's result. A helper in the constructor makes each tile from a painted shape with an
 * icon and a caption as its children, and hooks all three to the dialog's event filter. The filter
 * accepts for the edit tile and rejects for the create tile, so leaving with Escape gives the same
 * result as choosing create.
 */
#include "app/shell/sel_param_dlg.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

#include "app/shell/pictures.h"

namespace tavrilon {

namespace {

// A silver round-cornered shape.
class TRoundShape : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    p.setBrush(QColor(0xc0, 0xc0, 0xc0));
    // The half-pixel inset centres the 1-pixel outline on whole pixels and keeps it inside the
    // widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  }
};

}  // namespace

TSelParamDlg::TSelParamDlg(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName("SelParamDlg");
  setFixedSize(425, 209);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
  setPalette(pal);
  QFont bold(QStringLiteral("Liberation Sans"));
  bold.setPixelSize(16);
  bold.setBold(true);
  // The icon and label parameters are references to the member pointers, so one call fills both
  // and returns the shape for the third.
  auto make = [&](int top, int picture, const char* name, QLabel*& icon, QLabel*& label) {
    auto* shape = new TRoundShape(this);
    shape->setObjectName(name);
    shape->setGeometry(15, top, 394, 81);
    icon = new QLabel(shape);
    icon->setObjectName(QString(name) + "Icon");
    icon->setPixmap(StartTilePicture(picture, QSize(42, 42)));
    icon->setGeometry(176, 8, 42, 42);
    label = new QLabel(shape);
    label->setObjectName(QString(name) + "Lbl");
    label->setFont(bold);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(0, 55, 394, 19);
    // The icon and the caption lie over the shape and receive releases there first, so the filter
    // watches them too.
    for (QWidget* w : {static_cast<QWidget*>(shape), static_cast<QWidget*>(icon), static_cast<QWidget*>(label)})
      w->installEventFilter(this);
    return shape;
  };
  // Tiles are 81 high: the first ends at 96, leaving 15 pixels before the second at 111.
  edit_ = make(15, 2, "btnEdit", editIcon_, editLbl_);
  create_ = make(111, 0, "btnCreate", createIcon_, createLbl_);
  RetranslateUi();
}

QWidget& TSelParamDlg::btnEdit() const { return *edit_; }
QWidget& TSelParamDlg::btnCreate() const { return *create_; }
QLabel& TSelParamDlg::btnEditLbl() const { return *editLbl_; }
QLabel& TSelParamDlg::btnCreateLbl() const { return *createLbl_; }

void TSelParamDlg::RetranslateUi() {
  editLbl_->setText(tr("Use a saved parameter file"));
  createLbl_->setText(tr("Create a new parameter file"));
}

// Fetches the captions again at each show, so a translation changed since construction takes
// effect.
void TSelParamDlg::showEvent(QShowEvent* event) {
  RetranslateUi();
  QDialog::showEvent(event);
}

bool TSelParamDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == edit_ || watched == editIcon_ || watched == editLbl_) {
      accept();
      return true;
    }
    if (watched == create_ || watched == createIcon_ || watched == createLbl_) {
      reject();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace tavrilon
