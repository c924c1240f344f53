#include "app/params/typed_picker.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace tavrilon {

bool IsModifierKey(int key) {
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
      return true;
    default:
      return false;
  }
}

namespace {

// The month whose name `text` starts with at `at` (the longest name wins:
// "June" before "Jun"), 0 for none; `length` gets the name's length.
int ReadMonthName(const QString& text, qsizetype at, const QLocale& locale, QLocale::FormatType type,
                  qsizetype* length) {
  int month = 0;
  *length = 0;
  const QStringView rest = QStringView(text).sliced(at);
  for (int m = 1; m <= 12; ++m) {
    for (const QString& name : {locale.monthName(m, type), locale.standaloneMonthName(m, type)}) {
      if (!name.isEmpty() && name.size() > *length && rest.startsWith(name, Qt::CaseInsensitive)) {
        month = m;
        *length = name.size();
      }
    }
  }
  return month;
}

}  // namespace

bool DateText::DayBeyondMonth() const {
  const QDate first(year, month, 1);
  return first.isValid() && day > first.daysInMonth() && day <= 31;
}

std::optional<DateText> ReadDateText(const QString& text, const QString& format, const QLocale& locale) {
  DateText read;
  bool day = false;
  bool month = false;
  bool year = false;
  qsizetype at = 0;
  // Up to `most` digits at `at`; their count, 0 for none.
  const auto digits = [&](qsizetype most, int* value) {
    qsizetype n = 0;
    *value = 0;
    for (; n < most && at < text.size() && text[at].isDigit(); ++n, ++at) *value = *value * 10 + text[at].digitValue();
    return n;
  };
  for (qsizetype f = 0; f < format.size();) {
    const QChar c = format[f];
    if (c == u'\'') {
      const qsizetype end = format.indexOf(u'\'', f + 1);
      if (end < 0) return std::nullopt;
      const QString literal = end == f + 1 ? QStringLiteral("'") : format.mid(f + 1, end - f - 1);
      if (!QStringView(text).sliced(at).startsWith(literal)) return std::nullopt;
      at += literal.size();
      f = end + 1;
      continue;
    }
    if (!c.isLetter()) {
      // Spaces of any kind stand for one another, as the pickers take them.
      if (at >= text.size() || (text[at] != c && !(text[at].isSpace() && c.isSpace()))) return std::nullopt;
      ++at;
      ++f;
      continue;
    }
    qsizetype count = 1;
    while (f + count < format.size() && format[f + count] == c) ++count;
    f += count;
    if (c == u'd' && count <= 2) {
      read.dayAt = at;
      read.dayLength = digits(2, &read.day);
      day = read.dayLength > 0;
      if (!day) return std::nullopt;
    } else if (c == u'M' && count <= 2) {
      month = digits(2, &read.month) > 0;
      if (!month) return std::nullopt;
    } else if (c == u'M' && count <= 4) {
      qsizetype length = 0;
      read.month = ReadMonthName(text, at, locale, count == 3 ? QLocale::ShortFormat : QLocale::LongFormat, &length);
      month = read.month > 0;
      if (!month) return std::nullopt;
      at += length;
    } else if (c == u'y' && count == 4) {
      year = digits(4, &read.year) > 0;
      if (!year) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (at != text.size() || !day || !month || !year) return std::nullopt;
  return read;
}

TypedDateEdit::TypedDateEdit(QWidget* parent) : TypedPicker(parent) { lineEdit()->installEventFilter(this); }

void TypedDateEdit::RefuseADayItsMonthLacks() {
  const auto shown = ReadDateText(lineEdit()->text(), displayFormat(), locale());
  // Setting the date held shows it again and makes the picker forget the
  // day typed, which it would otherwise put into the date it shows.
  if (shown && shown->DayBeyondMonth()) setDate(date());
}

bool TypedDateEdit::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      const bool typing = IsModifierKey(key->key()) || key->key() == Qt::Key_Backspace ||
                          key->key() == Qt::Key_Delete || (!key->text().isEmpty() && key->text()[0].isPrint());
      if (!typing) RefuseADayItsMonthLacks();
      break;
    }
    case QEvent::FocusOut:
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
      RefuseADayItsMonthLacks();
      break;
    default:
      break;
  }
  return TypedPicker::event(event);
}

bool TypedDateEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress) RefuseADayItsMonthLacks();
  return TypedPicker::eventFilter(watched, event);
}

std::optional<QString> TypedDateEdit::WithTypedDay(const QString& typed, const QString& checked) const {
  const auto t = ReadDateText(typed, displayFormat(), locale());
  const auto c = ReadDateText(checked, displayFormat(), locale());
  if (!t || !c || !t->DayBeyondMonth() || t->month != c->month || t->year != c->year) return std::nullopt;
  if (c->day != QDate(c->year, c->month, 1).daysInMonth() || t->dayLength != c->dayLength) return std::nullopt;
  QString kept = checked;
  kept.replace(c->dayAt, c->dayLength, typed.mid(t->dayAt, t->dayLength));
  return kept;
}

QValidator::State TypedDateEdit::validate(QString& input, int& pos) const {
  QString checked = input;
  int at = pos;
  const QValidator::State state = TypedPicker::validate(checked, at);
  pos = at;
  if (state == QValidator::Acceptable) {
    if (const auto kept = WithTypedDay(input, checked)) {
      input = *kept;
      // Taken as complete only to move on: the picker reads no value while a
      // key is typed unless it tracks the keyboard.
      return typing_ && !keyboardTracking() ? QValidator::Acceptable : QValidator::Intermediate;
    }
  }
  input = checked;
  return state;
}

void TypedDateEdit::fixup(QString& input) const {
  QString fixed = input;
  TypedPicker::fixup(fixed);
  // A day its month lacks is refused, not cut to the month's last day.
  if (!WithTypedDay(input, fixed)) input = fixed;
}

int TypedDateEdit::DaySectionIndex() const {
  for (int i = 0; i < sectionCount(); ++i)
    if (sectionAt(i) == QDateTimeEdit::DaySection) return i;
  return -1;
}

bool TypedDateEdit::PutDay(int day) {
  QString text = lineEdit()->text();
  const auto shown = ReadDateText(text, displayFormat(), locale());
  if (!shown) return false;
  const QDateTimeEdit::Section section = currentSection();
  text.replace(shown->dayAt, shown->dayLength, locale().toString(day));
  {
    // Rewritten as the picker rewrites its own text: a cursor moved by the
    // new text must not be taken for the user going to another section,
    // which would read the date before it is complete.
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(text);
  }
  setSelectedSection(section);
  return true;
}

void TypedDateEdit::keyPressEvent(QKeyEvent* event) {
  if (IsModifierKey(event->key())) {
    TypedPicker::keyPressEvent(event);
    return;
  }
  const QString text = event->text();
  const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
  const bool digit = plain && text.size() == 1 && text[0].isDigit();
  // The day moved on by itself after one digit because the month shown has
  // no day beginning with it ("3" over February): the next digit still goes
  // into the day when some month has that day ("31").
  if (digit && dayDigit_ > 0 && movedOnTo_ == currentSectionIndex()) {
    const int day = dayDigit_ * 10 + text[0].digitValue();
    dayDigit_ = -1;
    if (day <= 31 && PutDay(day)) {
      event->accept();
      return;
    }
  }
  const int section = currentSectionIndex();
  const bool whole = lineEdit()->hasSelectedText();
  typing_ = plain && !text.isEmpty() && text[0].isLetterOrNumber();
  TypedPicker::keyPressEvent(event);
  typing_ = false;
  const bool dayLeft = digit && whole && section == DaySectionIndex() && currentSectionIndex() != section;
  dayDigit_ = dayLeft ? text[0].digitValue() : -1;
}

}  // namespace tavrilon
