#include "app/params/typed_date_edit.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>
#include <vector>

#include "app/params/date_text.h"

namespace tavrilon {

TypedDateEdit::TypedDateEdit(QWidget* parent) : TypedPicker(parent) {}

int TypedDateEdit::SectionIndex(QDateTimeEdit::Section section) const {
  for (int i = 0; i < sectionCount(); ++i)
    if (sectionAt(i) == section) return i;
  return -1;
}

void TypedDateEdit::PutText(const QString& text) {
  // Rewritten as the picker rewrites its own text: a cursor moved by the new
  // text must not be taken for the user going to another section, which
  // would read the date before it is complete.
  const QSignalBlocker quiet(lineEdit());
  lineEdit()->setText(text);
}

std::optional<DateRefusal> TypedDateEdit::TakeText(const QString& text, bool pasted) {
  const int year = SectionIndex(QDateTimeEdit::YearSection);
  // The digits typed into the year: those typed last, or those of a short
  // year shown padded when it was left.
  int yearDigits = pasted ? 0 : KeysInARowIn(year);
  QString typed = text;
  if (!pasted && yearDigits == 0 && !paddedYear_.isEmpty()) {
    const auto read = ReadDateText(text, displayFormat(), locale());
    if (read && text.mid(read->yearAt, read->yearLength) == paddedYear_) {
      yearDigits = yearDigits_;
      typed.replace(read->yearAt, read->yearLength, paddedYear_.right(yearDigits_));
    }
  }
  paddedYear_.clear();
  yearDigits_ = 0;
  const CompletedDate done = CompleteDateText(typed, displayFormat(), locale(),
                                              pasted || TypedIntoSection(SectionIndex(QDateTimeEdit::DaySection)),
                                              minimumDate().year(), maximumDate().year(), yearDigits);
  DateRefusal why;
  why.typed = typed;
  switch (done.verdict) {
    case CompletedDate::Unread:
      return UnreadRefusal(typed);
    case CompletedDate::DayBeyondMonth:
      why.kind = DateRefusal::DayBeyondMonth;
      why.month = QDate(done.year, done.read.month, 1);
      return why;
    case CompletedDate::YearUnreadable:
      return YearRefusal(typed, typed.mid(done.read.yearAt, done.read.yearLength));
    case CompletedDate::Taken:
      break;
  }
  if (Limits) {
    if (auto outside = Limits(done.date)) return outside;
  } else if (done.date < minimumDate() || done.date > maximumDate()) {
    const bool after = done.date > maximumDate();
    why.kind = after ? DateRefusal::AfterLatest : DateRefusal::BeforeEarliest;
    why.shown = locale().toString(after ? maximumDate() : minimumDate(), displayFormat());
    return why;
  }
  const QSignalBlocker quiet(this);
  setDate(done.date);
  // The picker shows the date it holds, whatever was typed for it.
  const QString shown = locale().toString(done.date, displayFormat());
  if (lineEdit()->text() != shown) PutText(shown);
  return std::nullopt;
}

void TypedDateEdit::LeavingSection() {
  const int index = currentSectionIndex();
  if (index < 0) return;
  const QDateTimeEdit::Section section = sectionAt(index);
  const QString typed = lineEdit()->text();
  const auto read = ReadDateText(typed, displayFormat(), locale());
  if (!read) return;
  QString text = typed;
  if (section == QDateTimeEdit::YearSection) {
    const int keys = KeysInARowIn(index);
    const auto full = keys == 2 && read->year < 100
                          ? YearOfTwoDigits(read->year, minimumDate().year(), maximumDate().year())
                          : std::nullopt;
    if (full) {
      // A two-digit year becomes the year it stands for.
      text.replace(read->yearAt, read->yearLength, QString::number(*full));
    } else if (read->yearLength < 4) {
      // A year of fewer digits is shown whole (the picker would put the
      // year it holds in its place), and the end of the edit reads it as
      // typed.
      const QString padded = QStringLiteral("%1").arg(read->year, 4, 10, QLatin1Char('0'));
      text.replace(read->yearAt, read->yearLength, padded);
      paddedYear_ = padded;
      yearDigits_ = keys > 0 ? keys : static_cast<int>(read->yearLength);
    }
  } else if (section == QDateTimeEdit::DaySection && read->dayLength == 1 &&
             displayFormat().contains(QLatin1String("dd"))) {
    text.replace(read->dayAt, 1, QLatin1Char('0') + typed.mid(read->dayAt, 1));
  } else if (section == QDateTimeEdit::MonthSection && displayFormat().contains(QLatin1String("MM")) &&
             !displayFormat().contains(QLatin1String("MMM"))) {
    // A one-digit month the format writes with two.
    const std::vector<QString> separators = SectionSeparators(displayFormat());
    qsizetype at = 0;
    for (int i = 0; i < index; ++i) {
      const auto next = text.indexOf(separators[i], at);
      if (next < 0) return;
      at = next + separators[i].size();
    }
    if (at + 1 < text.size() && text[at].isDigit() && !text[at + 1].isDigit())
      text.insert(at, QLatin1Char('0'));
  }
  if (text == typed) return;
  PutText(text);
  setSelectedSection(section);
}

std::optional<QString> TypedDateEdit::WithTypedDay(const QString& typed, const QString& checked) const {
  if (!TypedIntoSection(SectionIndex(QDateTimeEdit::DaySection))) return std::nullopt;
  const auto t = ReadDateText(typed, displayFormat(), locale());
  const auto c = ReadDateText(checked, displayFormat(), locale());
  if (!t || !c || !t->DayBeyondMonth() || t->month != c->month || t->year != c->year) return std::nullopt;
  if (c->day != QDate(c->year, c->month, 1).daysInMonth() || t->dayLength != c->dayLength) return std::nullopt;
  QString kept = checked;
  kept.replace(c->dayAt, c->dayLength, typed.mid(t->dayAt, t->dayLength));
  return kept;
}

QValidator::State TypedDateEdit::validate(QString& input, int& pos) const {
  if (ReadingOnItsOwn()) return QValidator::Acceptable;
  // A year typed that the picker does not hold (one of fewer digits shown
  // padded, one outside its years) stands in a section left: the other
  // sections are weighed with the year held, and the year stays as typed.
  QString probe = input;
  int at = pos;
  QString yearTyped;
  if (Editing() && currentSection() != QDateTimeEdit::YearSection) {
    const auto typed = ReadDateText(input, displayFormat(), locale());
    if (typed && (typed->yearLength != 4 || typed->year < minimumDate().year() || typed->year > maximumDate().year())) {
      // A leap year within the picker's: no day of February is cut.
      const QString stand = QStringLiteral("2000");
      yearTyped = input.mid(typed->yearAt, typed->yearLength);
      probe.replace(typed->yearAt, typed->yearLength, stand);
      if (at > typed->yearAt) at += static_cast<int>(stand.size() - typed->yearLength);
    }
  }
  QString checked = probe;
  QValidator::State state = TypedPicker::validate(checked, at);
  if (!yearTyped.isEmpty() && state != QValidator::Invalid) {
    if (const auto fixed = ReadDateText(checked, displayFormat(), locale())) {
      checked.replace(fixed->yearAt, fixed->yearLength, yearTyped);
      if (at > fixed->yearAt) at += static_cast<int>(yearTyped.size() - fixed->yearLength);
      // Taken as complete only to move on, as below.
      if (state == QValidator::Acceptable && !(HandlingTypedKey() && !keyboardTracking()))
        state = QValidator::Intermediate;
    } else {
      checked = input;
      at = pos;
      state = QValidator::Intermediate;
    }
  }
  // A text the picker would make into no date of its format (a literal lost
  // with a day it cut) stays as typed: the end of the edit reads it.
  if (Editing() && state != QValidator::Invalid && ReadDateText(input, displayFormat(), locale()) &&
      !ReadDateText(checked, displayFormat(), locale()))
    return QValidator::Intermediate;
  pos = at;
  if (state == QValidator::Acceptable) {
    if (const auto kept = WithTypedDay(input, checked)) {
      input = *kept;
      // Taken as complete only to move on: the picker reads no value while a
      // key is typed unless it tracks the keyboard.
      return HandlingTypedKey() && !keyboardTracking() ? QValidator::Acceptable : QValidator::Intermediate;
    }
  }
  input = checked;
  return state;
}

void TypedDateEdit::fixup(QString& input) const {
  if (Editing()) return;
  QString fixed = input;
  TypedPicker::fixup(fixed);
  // A day typed that its month lacks is refused, not cut to the month's
  // last day.
  if (!WithTypedDay(input, fixed)) input = fixed;
}

bool TypedDateEdit::TypeDay(int day) {
  if (day > 31) return false;
  QString text = lineEdit()->text();
  const auto shown = ReadDateText(text, displayFormat(), locale());
  if (!shown) return false;
  const QDateTimeEdit::Section section = currentSection();
  text.replace(shown->dayAt, shown->dayLength, locale().toString(day));
  PutText(text);
  setSelectedSection(section);
  return true;
}

}  // namespace tavrilon
