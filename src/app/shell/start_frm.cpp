/*
 * Shows a fixed-size splash without a frame that stays above other windows and fills itself with
 * one picture requested at the window's size.
 */
#include "app/shell/start_frm.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "app/shell/pictures.h"

namespace tavrilon {

TfrmStart::TfrmStart(QWidget* owner)
    : QWidget(owner, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("frmStart");
  setFixedSize(kWidth, kHeight);
  RetranslateUi();
  // Centres on the owner if it is visible, else on the primary screen; with no screen the fallback
  // rectangle yields a move to 0,0.
  const QRect area = owner && owner->isVisible() ? owner->geometry()
                     : QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                        : QRect(0, 0, kWidth, kHeight);
  move(area.center() - rect().center());
}

void TfrmStart::RetranslateUi() { setWindowTitle(tr("Loading Tavrilon...")); }

void TfrmStart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, LoadingPicture(size()));
}

}  // namespace tavrilon
