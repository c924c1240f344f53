// The right-aligned row of a dialog's closing buttons.
#pragma once

#include <QString>

class QBoxLayout;
class QDialog;
class QHBoxLayout;
class QPushButton;

namespace tavrilon {

// A row at the end of `layout`: a default button that accepts `dlg` and one
// that rejects it.  Returns the row for further buttons.
QHBoxLayout* AddAcceptRejectRow(QDialog& dlg, QBoxLayout& layout, const QString& accept, const QString& reject,
                                QPushButton** acceptButton, QPushButton** rejectButton);

}  // namespace tavrilon
