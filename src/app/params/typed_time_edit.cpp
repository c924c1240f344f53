/*
 * Reads an ended edit's text by the display format and sets the time with signals blocked, or
 * returns a refusal.
 */
#include "app/params/typed_time_edit.h"

#include <QSignalBlocker>

#include "app/params/date_text.h"

namespace tavrilon {

std::optional<DateRefusal> TypedTimeEdit::TakeText(const QString& text, bool /*pasted*/) {
  const auto time = ReadTimeText(text, displayFormat());
  if (!time) return UnreadRefusal(text);
  const QSignalBlocker quiet(this);
  setTime(*time);
  return std::nullopt;
}

}  // namespace tavrilon
