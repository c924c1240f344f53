#include "app/params/typed_picker.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <algorithm>
#include <vector>

#include "app/params/date_text.h"

namespace tavrilon {

namespace {

// Sets a flag for as long as it lives.
class Measuring {
 public:
  explicit Measuring(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~Measuring() { flag_ = was_; }
  Measuring(const Measuring&) = delete;
  Measuring& operator=(const Measuring&) = delete;

 private:
  bool& flag_;
  bool was_;
};

// `digits` typed into a section of the kind `section` make no value of it
// (day 35, month 13, hour 25, minute 75, a year of five digits).
bool NoValueOf(QDateTimeEdit::Section section, const QString& digits, bool monthName) {
  const int n = digits.toInt();
  const qsizetype length = digits.size();
  switch (section) {
    case QDateTimeEdit::DaySection:
      return length > 2 || n > 31 || (length == 2 && n == 0);
    case QDateTimeEdit::MonthSection:
      return monthName || length > 2 || n > 12 || (length == 2 && n == 0);
    case QDateTimeEdit::YearSection:
      return length > 4;
    case QDateTimeEdit::HourSection:
      return length > 2 || n > 23;
    case QDateTimeEdit::MinuteSection:
    case QDateTimeEdit::SecondSection:
      return length > 2 || n > 59;
    default:
      return false;
  }
}

}  // namespace

template <class Picker>
TypedPicker<Picker>::TypedPicker(QWidget* parent) : Picker(parent) {
  this->lineEdit()->installEventFilter(this);
}

template <class Picker>
bool TypedPicker<Picker>::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      return KeyPress(static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn:
      keys_.Reset();
      break;
    case QEvent::FocusOut:
      EndEdit();
      keys_.Reset();
      break;
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
      // A step (or a press on the picker's buttons) that ends a refused
      // edit leaves the value held and the line.
      if (EndEditRefused(event)) return true;
      break;
    default:
      break;
  }
  return Picker::event(event);
}

template <class Picker>
bool TypedPicker<Picker>::eventFilter(QObject* watched, QEvent* event) {
  if (watched == this->lineEdit()) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
      EndEdit();
      keys_.Reset();
    } else if (event->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      SelectClickedSection();
    }
  }
  return Picker::eventFilter(watched, event);
}

template <class Picker>
bool TypedPicker<Picker>::focusNextPrevChild(bool next) {
  const int to = this->currentSectionIndex() + (next ? 1 : -1);
  if (to < 0 || to >= this->sectionCount()) return Picker::focusNextPrevChild(next);
  const bool key = keyWithPicker_;
  keyWithPicker_ = false;
  LeavingSection();
  this->setSelectedSection(this->sectionAt(to));
  keyWithPicker_ = key;
  return true;
}

template <class Picker>
QValidator::State TypedPicker<Picker>::validate(QString& input, int& pos) const {
  if (ReadingOnItsOwn()) return QValidator::Acceptable;
  return Picker::validate(input, pos);
}

template <class Picker>
QDateTime TypedPicker<Picker>::dateTimeFromText(const QString& text) const {
  if (ReadingOnItsOwn()) return this->dateTime();
  return Picker::dateTimeFromText(text);
}

template <class Picker>
QString TypedPicker<Picker>::textFromDateTime(const QDateTime& value) const {
  if (ReadingOnItsOwn()) return this->lineEdit()->text();
  return Picker::textFromDateTime(value);
}

template <class Picker>
void TypedPicker<Picker>::fixup(QString& input) const {
  if (!editing_) Picker::fixup(input);
}

template <class Picker>
QSize TypedPicker<Picker>::sizeHint() const {
  const Measuring measuring(sizing_);
  return Picker::sizeHint();
}

template <class Picker>
QSize TypedPicker<Picker>::minimumSizeHint() const {
  const Measuring measuring(sizing_);
  return Picker::minimumSizeHint();
}

template <class Picker>
void TypedPicker<Picker>::BeginEdit() {
  if (editing_) return;
  editing_ = true;
  spoil_.reset();
  editStart_ = this->dateTime();
  // The picker forgets a day it kept from before a step (31 behind a 30
  // shown): a month typed keeps the day shown.
  const QSignalBlocker quiet(this);
  this->setDateTime(editStart_);
}

template <class Picker>
bool TypedPicker<Picker>::EndEdit(std::optional<QString> text, bool pasted) {
  if (!editing_) return false;
  editing_ = false;
  const QString typed = text ? *text : this->lineEdit()->text();
  std::optional<DateRefusal> spoiled;
  if (spoil_) spoiled = SpoilRefusal(typed);
  spoil_.reset();
  std::optional<DateRefusal> why = TakeText(typed, pasted);
  if (spoiled) why = spoiled;
  if (why) {
    const QSignalBlocker quiet(this);
    this->setDateTime(editStart_);
  }
  typedSections_ = 0;
  const bool stands = OnEditEnd ? OnEditEnd(why) : !why;
  return !stands;
}

template <class Picker>
bool TypedPicker<Picker>::EndEditRefused(QEvent* event) {
  const bool refused = EndEdit();
  keys_.Reset();
  if (refused) event->accept();
  return refused;
}

template <class Picker>
void TypedPicker<Picker>::Paste() {
  QLineEdit* line = this->lineEdit();
  const QString pasted = QApplication::clipboard()->text();
  const bool section = !pasted.isEmpty() && line->hasSelectedText() && line->selectedText() != line->text() &&
                       std::all_of(pasted.begin(), pasted.end(), [](QChar c) { return c.isLetterOrNumber(); });
  BeginEdit();
  keys_.Reset();
  if (!section) {
    spoil_.reset();
    EndEdit(pasted, true);
    return;
  }
  // Read as typed into the section selected.
  const int index = this->currentSectionIndex();
  if (spoil_ && spoil_->index == index) spoil_.reset();
  if (index >= 0 && index < 32) typedSections_ |= 1u << index;
  QString typed = line->text();
  typed.replace(line->selectionStart(), line->selectedText().size(), pasted);
  EndEdit(typed, false);
}

template <class Picker>
void TypedPicker<Picker>::Spoil(int index, const QString& value) {
  if (!spoil_) spoil_ = SpoiledSection{index, value};
}

template <class Picker>
DateRefusal TypedPicker<Picker>::UnreadRefusal(const QString& typed) const {
  DateRefusal why;
  why.typed = typed;
  const bool date = this->displayedSections().testAnyFlag(QDateTimeEdit::DateSections_Mask);
  why.kind = date ? DateRefusal::NoDate : DateRefusal::NoTime;
  why.shown = this->locale().toString(editStart_, this->displayFormat());
  return why;
}

template <class Picker>
DateRefusal TypedPicker<Picker>::YearRefusal(const QString& typed, const QString& year) const {
  DateRefusal why;
  why.typed = typed;
  why.kind = DateRefusal::YearUnreadable;
  why.year = year;
  why.firstYear = this->minimumDate().year();
  why.lastYear = this->maximumDate().year();
  return why;
}

template <class Picker>
bool TypedPicker<Picker>::NamedMonth(QDateTimeEdit::Section section) const {
  return section == QDateTimeEdit::MonthSection && this->displayFormat().contains(QLatin1String("MMM"));
}

template <class Picker>
DateRefusal TypedPicker<Picker>::SpoilRefusal(const QString& text) const {
  DateRefusal why;
  why.typed = text;
  const auto spans = SectionSpans(text, this->displayFormat(), this->locale());
  if (spoil_->index >= 0 && spoil_->index < static_cast<int>(spans.size()))
    why.typed.replace(spans[spoil_->index].at, spans[spoil_->index].length, spoil_->value);
  const QDateTimeEdit::Section section = this->sectionAt(spoil_->index);
  if (spoil_->value.isEmpty() || NamedMonth(section) || section == QDateTimeEdit::NoSection)
    return UnreadRefusal(why.typed);
  if (section == QDateTimeEdit::YearSection) return YearRefusal(why.typed, spoil_->value);
  why.kind = DateRefusal::NoSuchValue;
  why.value = spoil_->value;
  switch (section) {
    case QDateTimeEdit::MonthSection:
      why.part = DateRefusal::Month;
      break;
    case QDateTimeEdit::HourSection:
      why.part = DateRefusal::Hour;
      break;
    case QDateTimeEdit::MinuteSection:
      why.part = DateRefusal::Minute;
      break;
    case QDateTimeEdit::SecondSection:
      why.part = DateRefusal::Second;
      break;
    default:
      why.part = DateRefusal::Day;
      break;
  }
  return why;
}

template <class Picker>
void TypedPicker<Picker>::SelectClickedSection() {
  QLineEdit* line = this->lineEdit();
  // A drag selects from the section it began in (whichever way it went).
  if (line->hasSelectedText()) line->setCursorPosition(line->selectionStart());
  // A click on the first letter or digit of a section is one into it, not
  // into the section before the separator.
  const QString text = line->text();
  const int at = line->cursorPosition();
  if (at < text.size() && text[at].isLetterOrNumber() && (at == 0 || !text[at - 1].isLetterOrNumber()))
    line->setCursorPosition(at + 1);
  this->setSelectedSection(this->currentSection());
}

template <class Picker>
std::optional<int> TypedPicker<Picker>::SectionKeyTarget(const QKeyEvent& event) const {
  const int current = std::max(0, this->currentSectionIndex());
  const int last = this->sectionCount() - 1;
  if (event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier | Qt::ControlModifier)) return std::nullopt;
  if ((event.modifiers() & Qt::ControlModifier) && event.key() != Qt::Key_Left && event.key() != Qt::Key_Right)
    return std::nullopt;
  const bool shift = event.modifiers() & Qt::ShiftModifier;
  switch (event.key()) {
    case Qt::Key_Left:
      return shift ? current : std::max(0, current - 1);
    case Qt::Key_Right:
      return shift ? current : std::min(last, current + 1);
    case Qt::Key_Home:
      return 0;
    case Qt::Key_End:
      return shift ? current : last;
    default:
      return std::nullopt;
  }
}

template <class Picker>
bool TypedPicker<Picker>::KeyPress(QKeyEvent* event) {
  const KeyStroke key = KeyStroke::Of(*event);
  if (key.Modifier()) return Picker::event(event);
  if (event->matches(QKeySequence::Paste)) {
    Paste();
    event->accept();
    return true;
  }
  QLineEdit* line = this->lineEdit();
  if (event->matches(QKeySequence::SelectAll)) {
    LeavingSection();
    line->selectAll();
    keys_.Reset();
    event->accept();
    return true;
  }
  switch (key.key) {
    // Enter and the steps end an edit first; one that ends a refused edit
    // does nothing more (a dialog's default button is not pressed, the
    // value held is not stepped), and the line stays.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      if (EndEditRefused(event)) return true;
      return Picker::event(event);
    default:
      break;
  }
  // Typing over the whole text begins in its first section.
  if (line->hasSelectedText() && line->selectedText() == line->text() &&
      (key.Types() || key.Separator() || key.Backspace() || key.key == Qt::Key_Delete))
    this->setSelectedSection(this->sectionAt(0));
  if (const auto to = SectionKeyTarget(*event)) {
    if (*to != this->currentSectionIndex()) LeavingSection();
    this->setSelectedSection(this->sectionAt(*to));
    keys_.Reset();
    event->accept();
    return true;
  }
  const int current = this->currentSectionIndex();
  // What the format writes before this section, which only a separator
  // typed is weighed against.
  QString separator;
  if (key.Separator() && current >= 1) {
    const std::vector<QString> separators = SectionSeparators(this->displayFormat());
    if (current <= static_cast<int>(separators.size())) separator = separators[current - 1];
  }
  const bool changesText = key.Types() || key.Backspace() || key.key == Qt::Key_Delete ||
                           event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Undo) ||
                           event->matches(QKeySequence::Redo);
  if (changesText) BeginEdit();
  switch (keys_.Before(key, current, separator)) {
    case KeyAfterMoveOn::Keep:
      return KeyToPicker(event);
    case KeyAfterMoveOn::Swallow:
      keys_.Swallowed(key);
      event->accept();
      return true;
    case KeyAfterMoveOn::BackIntoSection: {
      // One key typed there (maybe shown padded, "03"): the section is
      // erased; more: their last letter or digit.
      const bool whole = keys_.TypedInSectionLeft() <= 1;
      this->setSelectedSection(this->sectionAt(keys_.MovedFrom()));
      if (!whole) {
        QLineEdit* line = this->lineEdit();
        line->setCursorPosition(line->selectionEnd());
      }
      break;
    }
    case KeyAfterMoveOn::SecondDigit: {
      // Read with the first: a day the month shown lacks is typed into the
      // day, which the end of the edit weighs; any other cannot be.
      const int from = keys_.MovedFrom();
      const int value = keys_.FirstDigit() * 10 + key.text[0].digitValue();
      if (!(from >= 0 && this->sectionAt(from) == QDateTimeEdit::DaySection && TypeDay(value)))
        Spoil(from, QString::number(keys_.FirstDigit()) + key.text);
      keys_.SecondDigitTaken();
      event->accept();
      return true;
    }
    case KeyAfterMoveOn::Pass:
      break;
  }
  // A separator of the format after this section: on to the next one, as
  // by Tab.
  if (key.Separator() && current >= 0 && current + 1 < this->sectionCount()) {
    const std::vector<QString> separators = SectionSeparators(this->displayFormat());
    if (current < static_cast<int>(separators.size()) && separators[current].contains(key.text)) {
      // A separator more than the format's: the section it leaves is empty.
      if (keys_.EnteredBySeparator(current)) Spoil(current, QString());
      LeavingSection();
      this->setSelectedSection(this->sectionAt(current + 1));
      keys_.After(key, current, this->currentSectionIndex(), false);
      event->accept();
      return true;
    }
  }
  const int before = this->currentSectionIndex();
  const bool whole = line->hasSelectedText();
  // A section typed anew: what was typed there before that could not be
  // is gone.
  if (key.Types() && spoil_ && spoil_->index == before && keys_.KeysInARowIn(before) == 0) spoil_.reset();
  if (key.Types() && before >= 0 && before < 32) typedSections_ |= 1u << before;
  if (key.Types()) {
    if (keys_.KeysInARowIn(before) == 0) {
      run_.clear();
      runWhole_ = whole;
    }
    run_ += key.text;
  }
  handlingTypedKey_ = key.Types();
  const QString textBefore = line->text();
  const int cursorBefore = line->cursorPosition();
  const QString selectedBefore = line->selectedText();
  bool handled = KeyToPicker(event);
  handlingTypedKey_ = false;
  const bool unmoved = line->text() == textBefore && this->currentSectionIndex() == before &&
                       line->cursorPosition() == cursorBefore && line->selectedText() == selectedBefore;
  bool taken = false;
  // A second digit the picker would not take after a first that could
  // begin no other day of the month shown ("3", "1" in a last section over
  // February): the day typed, which the end of the edit weighs.
  if (key.Digit() && line->text() == textBefore && this->currentSectionIndex() == before &&
      this->sectionAt(before) == QDateTimeEdit::DaySection && keys_.KeysInARowIn(before) == 1) {
    if (const auto read = ReadDateText(textBefore, this->displayFormat(), this->locale());
        read && read->day < 10 && TypeDay(read->day * 10 + key.text[0].digitValue()))
      handled = taken = true;
  }
  // A digit the picker dropped: the section as typed (the keys typed in a
  // row over it whole, else what it showed and the key) cannot be.
  if (key.Digit() && unmoved && !taken && before >= 0) {
    QString typed = run_;
    if (!runWhole_) {
      const auto spans = SectionSpans(textBefore, this->displayFormat(), this->locale());
      typed = before < static_cast<int>(spans.size()) ? textBefore.mid(spans[before].at, spans[before].length) +
                                                            key.text
                                                      : key.text;
    }
    const QDateTimeEdit::Section section = this->sectionAt(before);
    if (NoValueOf(section, typed, NamedMonth(section))) Spoil(before, typed);
  }
  keys_.After(key, before, this->currentSectionIndex(), whole);
  return handled;
}

template <class Picker>
bool TypedPicker<Picker>::KeyToPicker(QKeyEvent* event) {
  keyWithPicker_ = true;
  const bool handled = Picker::event(event);
  keyWithPicker_ = false;
  return handled;
}

template class TypedPicker<QDateEdit>;
template class TypedPicker<QTimeEdit>;

}  // namespace tavrilon
