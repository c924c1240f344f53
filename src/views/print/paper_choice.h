// The paper chosen for a printer, kept through Qt's dialogs.  Their page
// settings start from the paper the printer's driver names as its default,
// not from the paper the printer was given: the page setup showed A4 again
// after US Letter was chosen, and the print dialog put A4 back on the printer
// when its properties were not opened.  Printing into a file, the dialog put
// US Letter on a paper its list does not hold (a report's own).
#pragma once

#include <QPageSize>

class QDialog;
class QPrinter;

namespace tavrilon {

// Shows `chosen` in the paper list of a page setup dialog before it runs.
void ShowChosenPaper(QDialog& pageSetup, const QPageSize& chosen);

// After an accepted print dialog: the paper chosen before it stays on the
// printer, or the file, unless the user accepted the dialog's page
// properties.
void KeepChosenPaper(QDialog& printDialog, QPrinter& printer, const QPageSize& chosen);

}  // namespace tavrilon
