/*
 * Shows a borderless picture window whose timer fills a progress bar, then fades the window out
 * and closes it. HideAfter arms the schedule and starts the timer; each timeout advances the
 * schedule and copies its position and alpha to the bar and the window's opacity. Text changes are
 * followed by PlaceText, which fits the label to its new size.
 */
#include "app/shell/splash_frm.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QTime>
#include <QUrl>

#include "app/shell/pictures.h"
#include "app/shell/version_resources.h"
#include "foundation/ve_controls.h"

namespace tavrilon {

TSplashFrm::TSplashFrm(QWidget* parent, int second, TSplashSchedule::Clock clock)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog),
      schedule_(std::move(clock)),
      splashText_(new TVELabel(this)),
      splashProgress_(new QProgressBar(this)) {
  setObjectName("SplashFrm");
  setWindowTitle(QStringLiteral("TavrilonSplashScreen"));
  // Closing deletes the object, so it has to be created with new and not used after it has closed.
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(kWidth, kHeight);
  setCursor(Qt::PointingHandCursor);
  picture_ = SplashPictureForSecond(second >= 0 ? second : QTime::currentTime().second());
  background_ = SplashPicture(picture_, size());

  QFont f(QStringLiteral("Liberation Sans"));
  f.setPixelSize(13);
  splashText_->setObjectName("SplashText");
  splashText_->setFont(f);
  splashText_->setText(tr("Loading..."));
  splashText_->setAlignment(Qt::AlignRight | Qt::AlignBottom);
  splashText_->setAutoFillBackground(true);
  splashText_->SetAnchors({TAnchorKind::akRight, TAnchorKind::akBottom});
  splashText_->SetEnforceAnchors(true);
  splashText_->installEventFilter(this);
  splashProgress_->setObjectName("SplashProgress");
  splashProgress_->setTextVisible(false);
  // An empty range makes the bar a busy indicator until HideAfter gives it a real one.
  splashProgress_->setRange(0, 0);
  splashProgress_->setValue(0);

  hideTimer_.setInterval(TSplashSchedule::kTickMs);
  connect(&hideTimer_, &QTimer::timeout, this, [this] { HideTimerTimer(); });
  PlaceText();
}

// Clearing first drops the constructor's "Loading..." text, so just the expanded version lines
// remain.
void TSplashFrm::ShowInfo() {
  Clear();
  for (const char* line : {"$(vrProductName) v$(vrFileVersion)", "$(vrLegalCopyright)", "$(vrLegalTrademarks)"})
    AddLine(ExpandVersionTemplate(line));
}

void TSplashFrm::AddLine(const std::string& text) {
  QString t = splashText_->text();
  // The break goes in only between lines, so the first line after Clear has no blank line above
  // it.
  if (!t.isEmpty()) t += "\n";
  splashText_->setText(t + QString::fromStdString(text));
  PlaceText();
}

void TSplashFrm::Clear() {
  splashText_->clear();
  PlaceText();
}

void TSplashFrm::HideAfter(int seconds) {
  schedule_.HideAfter(seconds);
  // Undoes a fade already under way, so that a new countdown starts fully visible.
  setWindowOpacity(1.0);
  // The bar counts milliseconds: 3 seconds give a range of 0 to 3000.
  splashProgress_->setRange(0, schedule_.Maximum());
  splashProgress_->setValue(0);
  hideTimer_.start();
}

void TSplashFrm::HideTimerTimer() {
  const bool goOn = schedule_.Tick();
  splashProgress_->setValue(schedule_.Position());
  if (!goOn) {
    // The timer stops before the close, and the return keeps the opacity from being touched
    // afterwards.
    hideTimer_.stop();
    close();
    return;
  }
  // Alpha stays 255 while the bar runs, giving opacity 1.0; the first fade step, 252, gives about
  // 0.99.
  setWindowOpacity(schedule_.Alpha() / 255.0);
}

void TSplashFrm::PlaceText() {
  splashProgress_->setGeometry(0, height() - 5, width(), 5);
  // The size hint follows the current text, so longer text grows up and to the left; at a height
  // of 257 the label ends at 240 and the bar starts at 252.
  const QSize hint = splashText_->sizeHint();
  // Right and bottom stay 12 pixels inside the window above the progress bar.
  splashText_->SetBounds(width() - hint.width() - 12, height() - 5 - hint.height() - 12, hint.width(),
                         hint.height());
}

void TSplashFrm::resizeEvent(QResizeEvent* event) {
  PlaceText();
  QDialog::resizeEvent(event);
}

void TSplashFrm::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, background_);
  p.setFont(font());
  p.setPen(Qt::black);
  // drawText takes the baseline, so adding the ascent puts the top of the text at 10.
  p.drawText(10, 10 + p.fontMetrics().ascent(), QString::fromLatin1(kWebAddress));
}

void TSplashFrm::OpenWebSite() { QDesktopServices::openUrl(QUrl(QString::fromLatin1(kWebAddress))); }

void TSplashFrm::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) OpenWebSite();
  QDialog::mouseReleaseEvent(event);
}

bool TSplashFrm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == splashText_ && event->type() == QEvent::MouseButtonRelease) OpenWebSite();
  return QDialog::eventFilter(watched, event);
}

}  // namespace tavrilon
