// A date and time editor in a window of its own, beside another control that
// a test moves the focus to when the editor is left.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include "../common/test_support.h"
#include "app/params/date_time_frm.h"

namespace tavrilon {

struct EditorWindow {
  QWidget window;
  TDateTimeFrm* editor = new TDateTimeFrm(&window);
  QLineEdit* other = new QLineEdit(&window);

  EditorWindow() {
    auto* column = new QVBoxLayout(&window);
    column->addWidget(editor);
    column->addWidget(other);
  }
  // Shows the window at the size given and waits until it is the active one.
  bool Show(int width, int height) {
    window.resize(width, height);
    window.show();
    window.activateWindow();
    return test::WaitUntil([&] { return QApplication::activeWindow() == &window; });
  }
};

}  // namespace tavrilon
