/*
 * Appends an accept and a reject button to a dialog's layout and connects both to its closing
 * slots.
 */
#include "views/dialogs/dialog_buttons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

namespace tavrilon {

QHBoxLayout* AddAcceptRejectRow(QDialog& dlg, QBoxLayout& layout, const QString& accept, const QString& reject,
                                QPushButton** acceptButton, QPushButton** rejectButton) {
  auto* row = new QHBoxLayout();
  // The stretch takes the spare width and pushes the buttons to the right; widgets the caller adds
  // to the row later land after the reject button.
  row->addStretch(1);
  auto* ok = new QPushButton(accept, &dlg);
  ok->setDefault(true);
  auto* cancel = new QPushButton(reject, &dlg);
  row->addWidget(ok);
  row->addWidget(cancel);
  layout.addLayout(row);
  // Through the virtual slots, so that a dialog's own accept() checks first.
  QObject::connect(ok, &QPushButton::clicked, &dlg, [&dlg] { dlg.accept(); });
  QObject::connect(cancel, &QPushButton::clicked, &dlg, [&dlg] { dlg.reject(); });
  // Either out pointer may be null when the caller has no use for that button.
  if (acceptButton) *acceptButton = ok;
  if (rejectButton) *rejectButton = cancel;
  return row;
}

}  // namespace tavrilon
