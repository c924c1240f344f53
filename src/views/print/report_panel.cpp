/*
 * Builds the widgets of a report panel, each owned by its Qt parent, and turns a mask of left-out
 * axes into translated names.
 */
#include "views/print/report_panel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace tavrilon {

QWidget* NewReportPanel(QWidget* owner, int width, QVBoxLayout*& stack) {
  QFont f("Liberation Sans");
  f.setPixelSize(13);
  // Child widgets inherit this font, so a label in the panel only has to change its weight.
  owner->setFont(f);
  auto* panel = new QWidget(owner);
  panel->setObjectName("ReportPanel");
  // A plain child widget does not fill its background by default, so the white set below would not
  // show.
  panel->setAutoFillBackground(true);
  QPalette pal = panel->palette();
  pal.setColor(QPalette::Window, Qt::white);
  pal.setColor(QPalette::WindowText, Qt::black);
  panel->setPalette(pal);
  panel->setFixedWidth(width);
  stack = new QVBoxLayout(panel);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);
  return panel;
}

QLabel* NewReportText(QWidget* parent, int left, int top, int width, int height, bool bold) {
  auto* l = new QLabel(parent);
  l->setGeometry(left, top, width, height);
  l->setTextFormat(Qt::PlainText);
  if (bold) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  return l;
}

QStringList ExcludedAccNames(uint8_t excluded) {
  QStringList names;
  const char* texts[3] = {"Acceleration X", "Acceleration Y", "Acceleration Z"};
  // Bit a stands for texts[a]: 5 gives the X and Z names, 0 an empty list; higher bits are
  // ignored.
  for (int a = 0; a < 3; ++a)
    if (excluded & (1 << a)) names << QCoreApplication::translate("TReports", texts[a]);
  return names;
}

}  // namespace tavrilon
