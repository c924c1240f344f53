// The parameter window shown as a user has it before typing into it.
#pragma once

#include <QApplication>

#include "../common/test_support.h"
#include "app/params/param_frame_ex.h"

namespace tavrilon {

// The frame shown as the active window (the focus needs one) on `tab`; true
// once it is, so that keys reach it.
inline bool ShownOn(TParamFrameEx& f, int tab) {
  f.resize(900, 640);
  f.show();
  f.activateWindow();
  f.PageControl->setCurrentIndex(tab);
  return test::WaitUntil([&] { return QApplication::activeWindow() == &f; });
}

}  // namespace tavrilon
