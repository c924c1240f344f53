#include "app/params/typed_time_edit.h"

#include <QSignalBlocker>

#include "app/params/date_text.h"

namespace tavrilon {

std::optional<DateRefusal> TypedTimeEdit::TakeText(const QString& text, bool /*pasted*/) {
  const auto time = ReadTimeText(text, displayFormat());
  if (!time) {
    DateRefusal why;
    why.kind = DateRefusal::NoTime;
    why.typed = text;
    why.shown = locale().toString(EditStart().time(), displayFormat());
    return why;
  }
  const QSignalBlocker quiet(this);
  setTime(*time);
  return std::nullopt;
}

}  // namespace tavrilon
