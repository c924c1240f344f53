#include "views/print/paper_choice.h"

#include <QComboBox>
#include <QDialog>
#include <QPrinter>

namespace tavrilon {

void ShowChosenPaper(QDialog& pageSetup, const QPageSize& chosen) {
  // The paper list holds the printer's own sizes; the chosen one by its name,
  // else the first of the same size.
  for (QComboBox* list : pageSetup.findChildren<QComboBox*>(QStringLiteral("pageSizeCombo"))) {
    int same = -1, named = -1;
    for (int i = 0; i < list->count() && named < 0; ++i) {
      const QPageSize size = list->itemData(i).value<QPageSize>();
      if (size.key() == chosen.key()) named = i;
      else if (same < 0 && size.isEquivalentTo(chosen)) same = i;
    }
    const int pick = named >= 0 ? named : same;
    if (pick >= 0) list->setCurrentIndex(pick);
  }
}

void KeepChosenPaper(QDialog& printDialog, QPrinter& printer, const QPageSize& chosen) {
  if (!chosen.isValid()) return;
  // The page properties are a dialog of the print dialog's own; accepted
  // only when the user opened them and pressed OK.
  for (const QDialog* properties : printDialog.findChildren<QDialog*>())
    if (properties->result() == QDialog::Accepted) return;
  if (!printer.pageLayout().pageSize().isEquivalentTo(chosen)) printer.setPageSize(chosen);
}

}  // namespace tavrilon
