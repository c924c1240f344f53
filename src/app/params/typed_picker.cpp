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
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
      EndEdit();
      keys_.Reset();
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
  editStart_ = this->dateTime();
  // The picker forgets a day it kept from before a step (31 behind a 30
  // shown): a month typed keeps the day shown.
  const QSignalBlocker quiet(this);
  this->setDateTime(editStart_);
}

template <class Picker>
void TypedPicker<Picker>::EndEdit(std::optional<QString> pasted) {
  if (!editing_) return;
  editing_ = false;
  std::optional<DateRefusal> why = TakeText(pasted ? *pasted : this->lineEdit()->text(), pasted.has_value());
  if (why) {
    const QSignalBlocker quiet(this);
    this->setDateTime(editStart_);
  }
  typedSections_ = 0;
  if (OnEditEnd) OnEditEnd(why);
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
  if (event.matches(QKeySequence::SelectAll)) return 0;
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
    BeginEdit();
    EndEdit(QApplication::clipboard()->text());
    keys_.Reset();
    event->accept();
    return true;
  }
  switch (key.key) {
    // Enter and the steps end an edit first.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      EndEdit();
      keys_.Reset();
      return Picker::event(event);
    default:
      break;
  }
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
    case KeyAfterMoveOn::SecondDayDigit:
      if (TypeDay(keys_.FirstDayDigit() * 10 + key.text[0].digitValue())) {
        keys_.DayDigitTaken();
        event->accept();
        return true;
      }
      break;
    case KeyAfterMoveOn::Pass:
      break;
  }
  // A separator of the format after this section: on to the next one, as
  // by Tab.
  if (key.Separator() && current >= 0 && current + 1 < this->sectionCount()) {
    const std::vector<QString> separators = SectionSeparators(this->displayFormat());
    if (current < static_cast<int>(separators.size()) && separators[current].contains(key.text)) {
      LeavingSection();
      this->setSelectedSection(this->sectionAt(current + 1));
      keys_.After(key, current, this->currentSectionIndex(), false);
      event->accept();
      return true;
    }
  }
  const int before = this->currentSectionIndex();
  const bool whole = this->lineEdit()->hasSelectedText();
  if (key.Types() && before >= 0 && before < 32) typedSections_ |= 1u << before;
  handlingTypedKey_ = key.Types();
  const QString textBefore = this->lineEdit()->text();
  bool handled = KeyToPicker(event);
  handlingTypedKey_ = false;
  // A second digit the picker would not take after a first that could
  // begin no other day of the month shown ("3", "1" in a last section over
  // February): the day typed, which the end of the edit weighs.
  if (key.Digit() && this->lineEdit()->text() == textBefore && this->currentSectionIndex() == before &&
      this->sectionAt(before) == QDateTimeEdit::DaySection && keys_.KeysInARowIn(before) == 1) {
    if (const auto read = ReadDateText(textBefore, this->displayFormat(), this->locale());
        read && read->day < 10 && TypeDay(read->day * 10 + key.text[0].digitValue()))
      handled = true;
  }
  const bool day = before >= 0 && this->sectionAt(before) == QDateTimeEdit::DaySection;
  keys_.After(key, before, this->currentSectionIndex(), whole && day);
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
