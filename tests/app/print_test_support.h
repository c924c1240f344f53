// What the tests of the program's print commands share.
#pragma once

#include <QMdiArea>
#include <QMdiSubWindow>
#include <string>

#include "app/data/tq_data_frm.h"
#include "app/shell/program.h"
#include "data_test_support.h"
#include "test_support.h"

namespace tavrilon::test {

// The data window of a day's recording opened in the program, once it has
// read the recording; null when it could not.
inline TTqDataFrm* OpenARecording(TProgram& program, const std::string& dir) {
  program.MainFrm()->show();
  if (!program.MainFrm()->OpenTQFile(WriteDayRecording(dir, "DAY.DAT"))) return nullptr;
  QMdiSubWindow* sub = program.MainFrm()->MdiArea().subWindowList().value(0);
  auto* w = sub ? dynamic_cast<TTqDataFrm*>(sub->widget()) : nullptr;
  if (!w || !WaitUntil([&] { return !w->DataFile().empty(); })) return nullptr;
  return w;
}

}  // namespace tavrilon::test
