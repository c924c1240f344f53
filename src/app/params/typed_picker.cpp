#include "app/params/typed_picker.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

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

// The picker's messages stand with those of the frame that shows them.
QString Tr(const char* text) { return QCoreApplication::translate("tavrilon::TDateTimeFrm", text); }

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

KeyAfterMoveOn MoveOnKeys::Before(const KeyStroke& key, int current, const QString& separator) const {
  if (IsModifierKey(key.key)) return KeyAfterMoveOn::Keep;
  if (to_ < 0 || to_ != current) return KeyAfterMoveOn::Pass;
  if (key.Separator()) {
    // The first separator after a section that moved on by itself, whatever
    // it is ("30/Dec" as "30 Dec"); then only the rest of the format's.
    if (!bySeparator_) return KeyAfterMoveOn::Swallow;
    const QString typed = separators_ + key.text;
    if (typed.size() > separator.size()) return KeyAfterMoveOn::Pass;
    for (qsizetype i = 0; i < typed.size(); ++i)
      if (typed[i] != separator[i] && !(typed[i].isSpace() && separator[i].isSpace())) return KeyAfterMoveOn::Pass;
    return KeyAfterMoveOn::Swallow;
  }
  if (bySeparator_) return KeyAfterMoveOn::Pass;
  if (key.Tab()) return KeyAfterMoveOn::Swallow;
  if (key.Backspace() && from_ >= 0) return KeyAfterMoveOn::BackIntoSection;
  if (key.Digit() && dayDigit_ > 0) return KeyAfterMoveOn::SecondDayDigit;
  return KeyAfterMoveOn::Pass;
}

void MoveOnKeys::After(const KeyStroke& key, int before, int after, bool wholeDay) {
  if (IsModifierKey(key.key)) return;
  if (key.Types() && before >= 0) {
    if (before != section_) count_ = 0;
    section_ = before;
    ++count_;
  } else {
    section_ = -1;
    count_ = 0;
  }
  const bool moved = key.Types() && before >= 0 && after > before;
  const bool separated = key.Separator() && before >= 0 && after > before;
  from_ = moved ? before : -1;
  to_ = moved || separated ? after : -1;
  bySeparator_ = separated;
  separators_ = separated ? key.text : QString();
  left_ = moved ? count_ : 0;
  dayDigit_ = moved && wholeDay && key.Digit() ? key.text[0].digitValue() : -1;
  if (moved) {
    section_ = after;
    count_ = 0;
  }
}

void MoveOnKeys::DayDigitTaken() {
  dayDigit_ = -1;
  ++left_;
}

void MoveOnKeys::Swallowed(const KeyStroke& key) {
  from_ = -1;
  bySeparator_ = true;
  if (key.Separator()) separators_ += key.text;
  dayDigit_ = -1;
}

std::vector<QString> SectionSeparators(const QString& format) {
  static const QString kSectionLetters = QStringLiteral("dMyhHmszapAPt");
  std::vector<QString> separators;
  QString literal;
  bool section = false;
  for (qsizetype f = 0; f < format.size();) {
    const QChar c = format[f];
    if (kSectionLetters.contains(c)) {
      if (section) separators.push_back(literal);
      literal.clear();
      section = true;
      while (f < format.size() && format[f] == c) ++f;
    } else if (c == u'\'') {
      const qsizetype end = format.indexOf(u'\'', f + 1);
      literal += end == f + 1 ? QStringLiteral("'") : format.mid(f + 1, (end < 0 ? format.size() : end) - f - 1);
      f = end < 0 ? format.size() : end + 1;
    } else {
      literal += c;
      ++f;
    }
  }
  return separators;
}

void MoveOnKeys::Reset() { *this = MoveOnKeys(); }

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
      read.yearAt = at;
      read.yearLength = digits(4, &read.year);
      year = read.yearLength > 0;
      if (!year) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (at != text.size() || !day || !month || !year) return std::nullopt;
  return read;
}

std::optional<int> YearOfTwoDigits(int twoDigits, int first, int last) {
  if (twoDigits < 0 || twoDigits > 99 || last - first >= 100) return std::nullopt;
  for (int year = first; year <= last; ++year)
    if (year % 100 == twoDigits) return year;
  return std::nullopt;
}

QString LimitRefusal(bool after, const QString& given, const QString& limit) {
  return after ? Tr("%1 lies after the latest date allowed here, %2.").arg(given, limit)
               : Tr("%1 lies before the earliest date allowed here, %2.").arg(given, limit);
}

CompletedDate CompleteDateText(const QString& text, const QString& format, const QLocale& locale, bool dayTyped,
                               QDate first, QDate last, int yearTyped) {
  CompletedDate done;
  const auto read = ReadDateText(text, format, locale);
  if (!read || read->day < 1 || read->day > 31 || read->month < 1 || read->month > 12) return done;
  done.read = *read;
  int year = read->year;
  const qsizetype yearDigits = yearTyped == 2 && read->year < 100 ? 2 : read->yearLength;
  if (yearDigits == 2) {
    const auto full = YearOfTwoDigits(read->year, first.year(), last.year());
    if (!full) {
      done.verdict = CompletedDate::YearUnreadable;
      return done;
    }
    year = *full;
  } else if (yearDigits != 4) {
    done.verdict = CompletedDate::YearUnreadable;
    return done;
  }
  done.year = year;
  if (year < first.year() || year > last.year()) {
    done.verdict = year < first.year() ? CompletedDate::BeforeFirst : CompletedDate::AfterLast;
    done.date = year < first.year() ? first : last;
    return done;
  }
  const int days = QDate(year, read->month, 1).daysInMonth();
  if (read->day > days && dayTyped) {
    done.verdict = CompletedDate::DayBeyondMonth;
    return done;
  }
  done.date = QDate(year, read->month, std::min(read->day, days));
  done.verdict = done.date < first ? CompletedDate::BeforeFirst
                 : done.date > last ? CompletedDate::AfterLast
                                    : CompletedDate::Taken;
  done.date = std::clamp(done.date, first, last);
  return done;
}

TypedDateEdit::TypedDateEdit(QWidget* parent) : TypedPicker(parent) { lineEdit()->installEventFilter(this); }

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

void TypedDateEdit::Complete() {
  const QString typed = lineEdit()->text();
  const CompletedDate done =
      CompleteDateText(typed, displayFormat(), locale(), Typed(SectionIndex(QDateTimeEdit::DaySection)), minimumDate(),
                       maximumDate(), TypedIn(SectionIndex(QDateTimeEdit::YearSection)));
  ForgetTyped();
  const auto shown = [this](QDate d) { return locale().toString(d, displayFormat()); };
  QString why;
  switch (done.verdict) {
    case CompletedDate::Unread:
      return;
    case CompletedDate::Taken:
      // A two-digit year or a day brought to the month's last: the picker
      // reads the date from the text it shows.
      if (typed != shown(done.date)) PutText(shown(done.date));
      return;
    case CompletedDate::DayBeyondMonth: {
      const QDate month(done.year, done.read.month, 1);
      why = Tr("%1 is no date: %2 has %3 days.")
                .arg(typed, locale().toString(month, QStringLiteral("MMMM yyyy")))
                .arg(month.daysInMonth());
      break;
    }
    case CompletedDate::YearUnreadable:
      why = Tr("The year \"%2\" in %1 cannot be read. Type it with four digits, or with two for the years %3 to %4.")
                .arg(typed, typed.mid(done.read.yearAt, done.read.yearLength))
                .arg(minimumDate().year())
                .arg(maximumDate().year());
      break;
    case CompletedDate::BeforeFirst:
    case CompletedDate::AfterLast:
      why = LimitRefusal(done.verdict == CompletedDate::AfterLast, typed, shown(done.date));
      break;
  }
  if (done.verdict == CompletedDate::BeforeFirst || done.verdict == CompletedDate::AfterLast) {
    setDate(done.date);
  } else {
    // Setting the date held shows it again and makes the picker forget the
    // day typed, which it would otherwise put into the date it shows.
    setDate(date());
  }
  if (OnRefused) OnRefused(why);
}

void TypedDateEdit::WidenTypedYear() {
  const int year = SectionIndex(QDateTimeEdit::YearSection);
  if (year < 0 || currentSectionIndex() != year || TypedIn(year) != 2) return;
  const QString typed = lineEdit()->text();
  const auto read = ReadDateText(typed, displayFormat(), locale());
  if (!read || read->year >= 100) return;
  const auto full = YearOfTwoDigits(read->year, minimumDate().year(), maximumDate().year());
  if (!full) return;
  QString text = typed;
  text.replace(read->yearAt, read->yearLength, QString::number(*full));
  PutText(text);
  setSelectedSection(QDateTimeEdit::YearSection);
}

bool TypedDateEdit::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      const KeyStroke key = KeyStroke::Of(*static_cast<QKeyEvent*>(event));
      if (key.Separator() || key.Tab()) WidenTypedYear();
      // Keys that move to another section leave the date incomplete; every
      // other key that types nothing (Enter, a step) completes it.
      const bool typing = IsModifierKey(key.key) || key.Backspace() || key.key == Qt::Key_Delete ||
                          key.key == Qt::Key_Tab || key.key == Qt::Key_Backtab ||
                          (!key.text.isEmpty() && key.text[0].isPrint());
      if (!typing) Complete();
      break;
    }
    case QEvent::FocusOut:
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
      Complete();
      break;
    default:
      break;
  }
  return TypedPicker::event(event);
}

bool TypedDateEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress) Complete();
  return TypedPicker::eventFilter(watched, event);
}

std::optional<QString> TypedDateEdit::WithTypedDay(const QString& typed, const QString& checked) const {
  if (!Typed(SectionIndex(QDateTimeEdit::DaySection))) return std::nullopt;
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
