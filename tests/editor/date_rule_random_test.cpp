// The one rule of the date and time editors, tried with generated edits:
// once an edit ends, the editor holds exactly the date and time its text
// shows and that is what the user typed (a day not typed brought to the
// month's last, a two-digit year read within 1980-2043), or it holds and
// shows the whole value it held before the edit and the line under it says
// why.  The keys go to the focused widget as a keyboard sends them; the text
// is read here, by a reader of its own, not by the editor's, and the keys as
// the user meant them: digits a section cannot take (day 32-39, month 13-19,
// hour 24-29, minute and second 60-99) make a date or time that cannot be,
// which is refused.  A refused edit ended by a step or the wheel keeps the
// value and the line; a further step steps.  In Edit GSM Alarm, Enter that
// ends a refused edit keeps the dialog open and one after a taken edit
// presses OK; Escape cancels.
//
// TAVRILON_DATE_EDIT_SEED sets the seed (printed on every run); a failing
// edit is printed as its keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "../common/test_support.h"
#include "app/params/date_time_frm.h"
#include "app/params/edit_ggv_frm.h"
#include "foundation/dos_date_range.h"
#include "typing.h"

namespace tavrilon {
namespace {

// ---------------------------------------------------------------- the formats, read here

enum SectionKind { kDay, kMonth, kYear };

// A display format as this test knows it, written out by hand.
struct Format {
  const char* locale;
  const char* pattern;              // as the editor must show it
  std::vector<SectionKind> order;   // the sections from left to right
  const char* separator;            // between two sections
  bool monthName;                   // "Mar", else digits
};

const Format kFormats[] = {
    {"C", "d MMM yyyy", {kDay, kMonth, kYear}, " ", true},
    {"de_DE.UTF-8", "dd.MM.yyyy", {kDay, kMonth, kYear}, ".", false},
    {"en_US.UTF-8", "M/d/yyyy", {kMonth, kDay, kYear}, "/", false},
    {"hu_HU.UTF-8", "yyyy. MM. dd.", {kYear, kMonth, kDay}, ". ", false},
};

const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

int DaysIn(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

// A date text as the format writes it, read: the year with its digits as
// written.
struct ReadDate {
  int day = 0, month = 0, year = 0, yearDigits = 0;
};

std::optional<ReadDate> Read(const Format& f, const QString& text) {
  QString months;
  for (const char* m : kMonthNames) months += (months.isEmpty() ? "" : "|") + QString::fromLatin1(m);
  const QString d = QStringLiteral("(\\d{1,2})"), y = QStringLiteral("(\\d{1,4})");
  const QString m = f.monthName ? QStringLiteral("(") + months + QStringLiteral(")") : d;
  QString pattern;
  const QString sep = QRegularExpression::escape(QString::fromLatin1(f.separator));
  for (size_t i = 0; i < f.order.size(); ++i) {
    if (i) pattern += sep;
    pattern += f.order[i] == kDay ? d : f.order[i] == kMonth ? m : y;
  }
  if (f.order.front() == kYear) pattern += QStringLiteral("\\.");
  const QRegularExpression re(QStringLiteral("^") + pattern + QStringLiteral("$"));
  const auto match = re.match(text);
  if (!match.hasMatch()) return std::nullopt;
  ReadDate r;
  for (size_t i = 0; i < f.order.size(); ++i) {
    const QString part = match.captured(static_cast<int>(i) + 1);
    switch (f.order[i]) {
      case kDay:
        r.day = part.toInt();
        break;
      case kMonth:
        if (f.monthName) {
          for (int k = 0; k < 12; ++k)
            if (part == QString::fromLatin1(kMonthNames[k])) r.month = k + 1;
        } else {
          r.month = part.toInt();
        }
        break;
      case kYear:
        r.year = part.toInt();
        r.yearDigits = static_cast<int>(part.size());
        break;
    }
  }
  return r;
}

QString SectionText(const Format& f, SectionKind kind, int day, int month, int year) {
  const bool twoDigits = f.order.front() == kYear || QString::fromLatin1(f.pattern).startsWith("dd");
  switch (kind) {
    case kDay:
      return twoDigits ? QString::asprintf("%02d", day) : QString::number(day);
    case kMonth:
      if (f.monthName) return QString::fromLatin1(kMonthNames[month - 1]);
      return twoDigits ? QString::asprintf("%02d", month) : QString::number(month);
    case kYear:
      return QString::asprintf("%04d", year);
  }
  return {};
}

// ---------------------------------------------------------------- what an edit should give

struct Parts {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

Parts PartsOf(TDateTime t) {
  const DateTimeParts p = DecodeDateTime(t);
  return {p.year, p.month, p.day, p.hour, p.minute, p.second};
}

// A key, a click, a paste... with the name it is printed by.
struct Step {
  std::string name;
  std::function<void()> act;
};

// What an edit must come to.
enum class Expect {
  // The parts given, and no line.
  Taken,
  // The value before the edit, and a line.
  Refused,
  // Not modelled: only that the text shows the value held and that a line
  // comes only with the value before the edit.
  Any,
};

struct Edit {
  std::vector<Step> steps;
  Expect expect = Expect::Any;
  // Taken: the sections typed (0 for one not typed) and the year's digits.
  int day = 0, month = 0, year = 0, yearDigits = 0;
  int hour = -1, minute = -1, second = -1;
  bool dayTyped = false;
  // A section typed that cannot be (day 35, month 13, hour 25, minute 75).
  bool impossible = false;
  // The edit is still under way after its steps: its end is added.
  bool open = true;
};

// The year a year typed stands for; none when it cannot be read.
std::optional<int> YearTyped(int value, int digits) {
  if (digits == 4) return value;
  if (digits != 2) return std::nullopt;
  if (value >= 80) return 1900 + value;
  if (value <= 43) return 2000 + value;
  return std::nullopt;
}

// ---------------------------------------------------------------- the keys

void Send(Qt::Key key, Qt::KeyboardModifiers held, const QString& text) { PressKey(key, held, text); }

Step KeyStep(const char* name, Qt::Key key, Qt::KeyboardModifiers held = Qt::NoModifier) {
  return {name, [=] { Send(key, held, key == Qt::Key_Tab ? QStringLiteral("\t") : QString()); }};
}

// The characters of `text` typed one by one.
void AddTyped(std::vector<Step>& steps, const QString& text) {
  for (const QChar c : text) {
    const bool shift = c.isUpper() || c == u':';
    const Qt::Key key = c == u' ' ? Qt::Key_Space : QTest::asciiToKey(c.toLatin1());
    steps.push_back({std::string(1, c.toLatin1()), [=] { Send(key, shift ? Qt::ShiftModifier : Qt::NoModifier, c); }});
  }
}

// The section spans of a shown text: [start, end) of each section, left to right.
std::vector<std::pair<int, int>> SectionSpans(const QString& text) {
  std::vector<std::pair<int, int>> spans;
  for (int i = 0; i < text.size();) {
    if (!text[i].isLetterOrNumber()) {
      ++i;
      continue;
    }
    int end = i;
    while (end < text.size() && text[end].isLetterOrNumber()) ++end;
    spans.emplace_back(i, end);
    i = end;
  }
  return spans;
}

// Clicks into section `index` of the picker, where its text shows it now.
Step ClickStep(QDateTimeEdit* picker, int index) {
  return {"click" + std::to_string(index), [=] {
            auto* line = picker->findChild<QLineEdit*>();
            const auto spans = SectionSpans(line->text());
            // A section emptied: at the end of the text.
            const auto [a, b] = index < static_cast<int>(spans.size())
                                    ? spans[index]
                                    : std::pair<int, int>(static_cast<int>(line->text().size()), 0);
            QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, PointAtCursor(line, b - a >= 2 ? a + 1 : a));
          }};
}

// Drags the mouse from section `from` to section `to` (-1: before the
// text; 99: past its end).
Step DragStep(QDateTimeEdit* picker, int from, int to) {
  return {"drag" + std::to_string(from) + "-" + std::to_string(to), [=] {
            auto* line = picker->findChild<QLineEdit*>();
            const auto spans = SectionSpans(line->text());
            const auto at = [&](int s) {
              if (s < 0) return PointAtCursor(line, 0);
              if (s >= static_cast<int>(spans.size())) return PointAtCursor(line, static_cast<int>(line->text().size()));
              return PointAtCursor(line, spans[s].first + (spans[s].second - spans[s].first >= 2 ? 1 : 0));
            };
            const QPoint a = at(from), b = at(to);
            QTest::mousePress(line, Qt::LeftButton, Qt::NoModifier, a);  // a drag as a hand makes it
            QTest::mouseMove(line, (a + b) / 2);
            QTest::mouseMove(line, b);
            QTest::mouseRelease(line, Qt::LeftButton, Qt::NoModifier, b);
          }};
}

Step PasteStep(const QString& text) {
  return {"paste\"" + text.toStdString() + "\"", [=] {
            QGuiApplication::clipboard()->setText(text);
            Send(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
          }};
}

// ---------------------------------------------------------------- one suite

// The editor under test and what the checks need of it.
struct Editor {
  TDateTimeFrm* frame = nullptr;
  // Takes the focus away from the editor (a click elsewhere).
  std::function<void()> leave;
  // The dialog the editor is in (Enter after a taken edit presses its OK,
  // Escape cancels it); none: Enter presses no button.
  QDialog* dialog = nullptr;
};

// How an edit ended.
enum class Ending { Other, Enter, Escape, Step };

// A step of the value: a key or a notch of the wheel at the widget with the
// focus.
Step StepStep(std::mt19937& random) {
  switch (std::uniform_int_distribution<int>(0, 4)(random)) {
    case 0:
      return KeyStep("Up", Qt::Key_Up);
    case 1:
      return KeyStep("Down", Qt::Key_Down);
    case 2:
      return KeyStep("PageUp", Qt::Key_PageUp);
    default: {
      const bool up = std::uniform_int_distribution<int>(0, 1)(random) == 0;
      return {up ? "wheel+" : "wheel-", [up] { WheelNotch(up); }};
    }
  }
}

class RuleRun {
 public:
  RuleRun(const Format& f, std::mt19937& random) : f_(f), random_(random) {}

  int Edits() const { return edits_; }
  int Failures() const { return failures_; }

  // Runs `count` generated edits on `e`; `limits` lets an edit change the
  // editor's limits and value first.  Stops early when the editor's dialog
  // closes.
  void Run(const Editor& e, int count, bool setLimits) {
    for (int n = 0; n < count; ++n) {
      if (setLimits && Pick(8) == 0) NewLimitsAndValue(e);
      OneEdit(e);
      if (e.dialog && !e.dialog->isVisible()) return;
    }
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool Chance(int percent) { return Pick(100) < percent; }

  TDateTime RandomDateTime(int firstYear, int lastYear) {
    return EncodeDateTime(firstYear + Pick(lastYear - firstYear + 1), 1 + Pick(12), 1 + Pick(28), Pick(24),
                          Pick(60), Pick(60), 0);
  }

  void NewLimitsAndValue(const Editor& e) {
    TDateTimeFrm* f = e.frame;
    const bool lineBefore = !f->RefusalLabel()->isHidden();
    const TDateTime minBefore = f->MinDateTime(), maxBefore = f->MaxDateTime(), valueBefore = f->DateTime();
    f->SetMinDateTime(kFirstLoggerDateTime);
    f->SetMaxDateTime(kLastLoggerDateTime);
    const int kind = Pick(4);
    TDateTime min = kFirstLoggerDateTime, max = kLastLoggerDateTime;
    if (kind & 1) min = RandomDateTime(2020, 2030);
    if (kind & 2) max = RandomDateTime(2031, 2043);
    f->SetDateTime(RandomDateTime(2021, 2042));
    f->SetMinDateTime(min);
    f->SetMaxDateTime(max);
    const bool same = min == minBefore && max == maxBefore && f->DateTime() == valueBefore;
    if (lineBefore && !same && !f->RefusalLabel()->isHidden())
      Fail("limits set", "a line stays after its value and limits changed: " + f->RefusalLabel()->text().toStdString());
  }

  // A year as typed: mostly four digits, else one to three.
  std::pair<QString, int> YearKeys() {
    const int kind = Pick(20);
    if (kind < 9) {
      const int y = 1975 + Pick(75);
      return {QString::number(y), 4};
    }
    if (kind < 15) {
      const int y = Pick(100);
      return {QString::asprintf("%02d", y), 2};
    }
    if (kind < 16) return {QString::number(Pick(10)), 1};
    if (kind < 17) return {QString::number(100 + Pick(900)), 3};
    if (kind < 18) return {QStringLiteral("0830"), 4};
    return {QString::number(2044 + Pick(100)), 4};
  }

  // Keys that take the editor to section `index` of the date picker; true
  // when they select the whole text instead (Ctrl+A).
  bool Reach(std::vector<Step>& steps, QDateTimeEdit* picker, int index) {
    const int last = static_cast<int>(f_.order.size()) - 1;
    switch (Pick(index == 0 ? 7 : 5)) {
      case 0:
      case 1:
        steps.push_back(ClickStep(picker, index));
        break;
      case 2: {
        // From another section by arrows.
        const int from = Pick(last + 1);
        steps.push_back(ClickStep(picker, from));
        for (int s = from; s < index; ++s) steps.push_back(KeyStep("Right", Qt::Key_Right));
        for (int s = from; s > index; --s) steps.push_back(KeyStep("Left", Qt::Key_Left));
        break;
      }
      case 3: {
        // Home or End, then on by Tab or back by Shift+Tab.
        steps.push_back(ClickStep(picker, Pick(last + 1)));
        if (index <= last / 2 + (Chance(50) ? 0 : 1) && index < last) {
          steps.push_back(KeyStep("Home", Qt::Key_Home));
          for (int s = 0; s < index; ++s) steps.push_back(KeyStep("Tab", Qt::Key_Tab));
        } else {
          steps.push_back(KeyStep("End", Qt::Key_End));
          for (int s = last; s > index; --s) steps.push_back(KeyStep("Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier));
        }
        break;
      }
      case 4:
        // A drag over the section, from its end or its start.
        if (Chance(50))
          steps.push_back(DragStep(picker, index, index));
        else
          steps.push_back(DragStep(picker, index + 1 > last ? 99 : index + 1, index));
        // A drag from the next section back selects from this one's middle:
        // click it to have it whole.
        steps.push_back(ClickStep(picker, index));
        break;
      case 5:
        // The whole date by a drag, or by Shift+Home.
        if (Chance(50)) {
          steps.push_back(DragStep(picker, -1, 99));
        } else {
          steps.push_back(ClickStep(picker, Pick(last + 1)));
          steps.push_back(KeyStep("Shift+Home", Qt::Key_Home, Qt::ShiftModifier));
        }
        break;
      case 6:
        steps.push_back(ClickStep(picker, Pick(last + 1)));
        steps.push_back(KeyStep("Ctrl+A", Qt::Key_A, Qt::ControlModifier));
        return true;
    }
    return false;
  }

  // The keys of one section's value, sometimes with a wrong digit erased.
  void TypeSection(std::vector<Step>& steps, SectionKind kind, const QString& keys) {
    if (kind != kMonth || !f_.monthName) {
      if (Chance(10) && keys.size() >= 2 && keys[0] != u'3' && keys[0] != u'0' && kind != kYear) {
        // A first digit that waits for a second, taken back.
        AddTyped(steps, QStringLiteral("1"));
        steps.push_back(KeyStep("Backspace", Qt::Key_Backspace));
      }
    }
    AddTyped(steps, keys);
  }

  void BetweenSections(std::vector<Step>& steps) {
    if (Chance(40))
      steps.push_back(KeyStep("Tab", Qt::Key_Tab));
    else
      AddTyped(steps, QString::fromLatin1(f_.separator));
  }

  // The end of an edit: Enter, Escape in a dialog, a click into the time
  // picker or the focus leaves; a step or the wheel when the edit is to be
  // refused.
  Ending End(std::vector<Step>& steps, const Editor& e, bool refused) {
    if (refused && Chance(40)) {
      steps.push_back(StepStep(random_));
      return Ending::Step;
    }
    if (e.dialog && Chance(4)) {
      steps.push_back(KeyStep("Escape", Qt::Key_Escape));
      return Ending::Escape;
    }
    if (Chance(e.dialog ? 35 : 50)) {
      steps.push_back(KeyStep("Enter", Qt::Key_Return));
      return Ending::Enter;
    }
    if (e.dialog && Chance(30))
      steps.push_back(ClickStep(e.frame->TimeEdit(), 2));
    else
      steps.push_back({"leave", e.leave});
    return Ending::Other;
  }

  // Keys of a day, a month, an hour, a minute or a second that cannot be:
  // its first digit one that begins values of the section, its second one
  // that ends none.
  QString Impossible(char section) {
    switch (section) {
      case 'd':
        return QString::asprintf("3%d", 2 + Pick(8));
      case 'M':
        return QString::asprintf("1%d", 3 + Pick(7));
      case 'H':
        return QString::asprintf("2%d", 4 + Pick(6));
      default:
        return QString::asprintf("%d%d", 6 + Pick(4), Pick(10));
    }
  }

  Edit WholeDate(const Editor& e) {
    Edit edit;
    QDateTimeEdit* picker = e.frame->DateEdit();
    Reach(edit.steps, picker, 0);
    // A day the month may lack, now and then.
    const int month = 1 + Pick(12);
    const int day = Chance(15) ? 29 + Pick(3) : 1 + Pick(28);
    const auto [yearKeys, digits] = YearKeys();
    // Now and then a section that cannot be, in any position.
    const int wrong = Chance(15) ? Pick(static_cast<int>(f_.order.size())) : -1;
    for (size_t i = 0; i < f_.order.size(); ++i) {
      if (i) BetweenSections(edit.steps);
      const SectionKind kind = f_.order[i];
      QString keys = kind == kYear ? yearKeys : SectionText(f_, kind, day, month, 2000);
      if (kind != kYear && !f_.monthName && Chance(30) && keys.startsWith(u'0')) keys = keys.mid(1);
      if (static_cast<int>(i) == wrong && kind != kYear && !(kind == kMonth && f_.monthName)) {
        keys = Impossible(kind == kDay ? 'd' : 'M');
        edit.impossible = true;
      }
      TypeSection(edit.steps, kind, keys);
    }
    edit.expect = Expect::Taken;
    edit.day = day, edit.month = month, edit.year = yearKeys.toInt(), edit.yearDigits = digits;
    edit.dayTyped = true;
    return edit;
  }

  Edit OneSection(const Editor& e) {
    Edit edit;
    QDateTimeEdit* picker = e.frame->DateEdit();
    const int index = Pick(static_cast<int>(f_.order.size()));
    const SectionKind kind = f_.order[index];
    Reach(edit.steps, picker, index);
    edit.expect = Expect::Taken;
    if (kind == kYear) {
      const auto [keys, digits] = YearKeys();
      TypeSection(edit.steps, kind, keys);
      edit.year = keys.toInt(), edit.yearDigits = digits;
    } else if (kind == kMonth) {
      edit.month = 1 + Pick(12);
      if (!f_.monthName && Chance(12)) {
        TypeSection(edit.steps, kind, Impossible('M'));
        edit.impossible = true;
      } else {
        TypeSection(edit.steps, kind, SectionText(f_, kind, 1, edit.month, 2000));
      }
    } else {
      edit.day = Chance(25) ? 29 + Pick(3) : 1 + Pick(28);
      edit.dayTyped = true;
      if (Chance(12)) {
        TypeSection(edit.steps, kind, Impossible('d'));
        edit.impossible = true;
      } else {
        TypeSection(edit.steps, kind, SectionText(f_, kind, edit.day, 1, 2000));
      }
    }
    // Now and then on to the time, which ends the edit too.
    if (Chance(15)) {
      edit.steps.push_back(ClickStep(e.frame->TimeEdit(), Pick(3)));
      edit.open = false;
    }
    return edit;
  }

  Edit Time(const Editor& e) {
    Edit edit;
    QDateTimeEdit* picker = e.frame->TimeEdit();
    const int index = Pick(3);
    edit.steps.push_back(ClickStep(picker, index));
    edit.expect = Expect::Taken;
    int* parts[3] = {&edit.hour, &edit.minute, &edit.second};
    for (int s = index; s < 3; ++s) {
      if (s > index) {
        if (Chance(50)) break;
        if (Chance(40))
          edit.steps.push_back(KeyStep("Tab", Qt::Key_Tab));
        else
          AddTyped(edit.steps, QStringLiteral(":"));
      }
      *parts[s] = Pick(s == 0 ? 24 : 60);
      if (Chance(10)) {
        AddTyped(edit.steps, Impossible(s == 0 ? 'H' : 'm'));
        edit.impossible = true;
      } else {
        AddTyped(edit.steps, QString::asprintf("%02d", *parts[s]));
      }
    }
    return edit;
  }

  Edit Paste(const Editor& e) {
    Edit edit;
    QDateTimeEdit* picker = e.frame->DateEdit();
    const bool whole = Reach(edit.steps, picker, 0);
    const int month = 1 + Pick(12);
    const int day = Pick(10) == 0 ? 29 + Pick(3) : 1 + Pick(28);
    const auto [yearKeys, digits] = YearKeys();
    QString text;
    for (size_t i = 0; i < f_.order.size(); ++i) {
      if (i) text += QString::fromLatin1(f_.separator);
      const SectionKind kind = f_.order[i];
      text += kind == kYear ? yearKeys : SectionText(f_, kind, day, month, 2000);
    }
    if (f_.order.front() == kYear) text += QLatin1Char('.');
    edit.expect = Expect::Taken;
    edit.day = day, edit.month = month, edit.year = yearKeys.toInt(), edit.yearDigits = digits;
    edit.dayTyped = true;
    switch (Pick(6)) {
      case 0:
        // With a time: no date text of this editor.
        text += QStringLiteral(" 09:30:00");
        edit.expect = Expect::Refused;
        break;
      case 1: {
        // Part of a date: without a separator and over the first section
        // selected, that section as typed; else no date.
        text = text.left(1 + Pick(static_cast<int>(text.size()) - 2));
        const bool section = !whole && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
        if (!section) {
          edit.expect = Read(f_, text) ? Expect::Any : Expect::Refused;
          break;
        }
        edit.day = edit.month = edit.year = edit.yearDigits = 0;
        edit.dayTyped = false;
        const int value = text.toInt();
        switch (f_.order.front()) {
          case kDay:
            edit.day = value;
            edit.dayTyped = true;
            if (value < 1 || value > 31) edit.expect = Expect::Refused;
            break;
          case kMonth:
            edit.month = value;
            if (f_.monthName || value < 1 || value > 12) edit.expect = Expect::Refused;
            break;
          case kYear:
            edit.year = value;
            edit.yearDigits = static_cast<int>(text.size());
            break;
        }
        break;
      }
      case 2:
        text = QStringLiteral("x") + text;
        edit.expect = Expect::Refused;
        break;
      default:
        break;
    }
    edit.steps.push_back(PasteStep(text));
    // The paste ended the edit.
    edit.open = false;
    return edit;
  }

  // Keys of every kind, anywhere: only what holds whatever they did.
  Edit Noise(const Editor& e) {
    Edit edit;
    QDateTimeEdit* pickers[2] = {e.frame->DateEdit(), e.frame->TimeEdit()};
    QDateTimeEdit* picker = pickers[Pick(4) == 0 ? 1 : 0];
    edit.steps.push_back(ClickStep(picker, Pick(3)));
    const int keys = 1 + Pick(8);
    for (int k = 0; k < keys; ++k) {
      switch (Pick(16)) {
        case 0: edit.steps.push_back(KeyStep("Backspace", Qt::Key_Backspace)); break;
        case 1: edit.steps.push_back(KeyStep("Delete", Qt::Key_Delete)); break;
        case 2: edit.steps.push_back(KeyStep("Up", Qt::Key_Up)); break;
        case 3: edit.steps.push_back(KeyStep("Down", Qt::Key_Down)); break;
        case 4: edit.steps.push_back(KeyStep("Left", Qt::Key_Left)); break;
        case 5: edit.steps.push_back(KeyStep("Right", Qt::Key_Right)); break;
        case 6: edit.steps.push_back(KeyStep("Home", Qt::Key_Home)); break;
        case 7: edit.steps.push_back(KeyStep("End", Qt::Key_End)); break;
        case 8: edit.steps.push_back(KeyStep("Shift+Left", Qt::Key_Left, Qt::ShiftModifier)); break;
        case 9: edit.steps.push_back(KeyStep("Shift+End", Qt::Key_End, Qt::ShiftModifier)); break;
        case 10: AddTyped(edit.steps, QString::fromLatin1(f_.separator).left(1)); break;
        case 11: AddTyped(edit.steps, f_.monthName ? QStringLiteral("J") : QStringLiteral("1")); break;
        case 12: edit.steps.push_back(DragStep(picker, Pick(3), Pick(3))); break;
        default: AddTyped(edit.steps, QString::number(Pick(10))); break;
      }
    }
    edit.open = false;
    return edit;
  }

  void OneEdit(const Editor& e) {
    const int kind = Pick(20);
    Edit edit = kind < 7 ? WholeDate(e) : kind < 12 ? OneSection(e) : kind < 14 ? Time(e) : kind < 16 ? Paste(e)
                                                                                                       : Noise(e);
    TDateTimeFrm* f = e.frame;
    const TDateTime before = f->DateTime();
    const bool lineBefore = !f->RefusalLabel()->isHidden();
    const Parts was = PartsOf(before);
    // What a taken edit gives.
    Expect expect = edit.impossible ? Expect::Refused : edit.expect;
    Parts want = was;
    if (expect == Expect::Taken) {
      if (edit.yearDigits) {
        const auto year = YearTyped(edit.year, edit.yearDigits);
        if (!year) expect = Expect::Refused;
        else want.year = *year;
      }
      if (edit.month) want.month = edit.month;
      if (edit.day) want.day = edit.day;
      if (edit.hour >= 0) want.hour = edit.hour;
      if (edit.minute >= 0) want.minute = edit.minute;
      if (edit.second >= 0) want.second = edit.second;
      if (expect == Expect::Taken) {
        const int days = DaysIn(want.year, want.month);
        if (want.day > days) {
          if (edit.dayTyped) expect = Expect::Refused;
          else want.day = days;
        }
      }
      if (expect == Expect::Taken) {
        if (want.year < 1 || want.year > 9999) {
          expect = Expect::Refused;
        } else {
          const TDateTime t =
              EncodeDateTime(want.year, want.month, want.day, want.hour, want.minute, want.second, 0);
          if (t < f->MinDateTime() - 1e-9 || t > f->MaxDateTime() + 1e-9) expect = Expect::Refused;
        }
      }
    }
    const Ending ending = End(edit.steps, e, edit.open && expect == Expect::Refused);
    std::string keys;
    for (const Step& s : edit.steps) {
      keys += (keys.empty() ? "" : " ") + s.name;
      s.act();
    }
    ++edits_;
    const bool dialogOpen = e.dialog && e.dialog->isVisible();
    const TDateTime held = f->DateTime();
    // TAVRILON_DATE_EDIT_TRACE=1 prints every edit, to follow one that failed.
    static const bool trace = std::getenv("TAVRILON_DATE_EDIT_TRACE") != nullptr;
    if (trace)
      std::printf("%d [%s] %s -> %s \"%s\"\n", edits_, keys.c_str(), Text(before).c_str(), Text(held).c_str(),
                  f->RefusalLabel()->isHidden() ? "" : f->RefusalLabel()->text().toUtf8().constData());
    const Parts got = PartsOf(held);
    const bool line = !f->RefusalLabel()->isHidden();
    const QString lineText = f->RefusalLabel()->text();
    std::string fault;
    // The text shows the value held, read here.
    const QString dateText = f->DateEdit()->text();
    const auto read = Read(f_, dateText);
    if (!read || read->yearDigits != 4 || read->day != got.day || read->month != got.month || read->year != got.year)
      fault = "the date shown is not the date held";
    const QString timeText = f->TimeEdit()->text();
    if (fault.empty() && timeText != QString::asprintf("%02d:%02d:%02d", got.hour, got.minute, got.second))
      fault = "the time shown is not the time held";
    // A step or a click within a generated run of keys ends an edit there:
    // the line then speaks of the last one.
    if (fault.empty() && line && held != before && expect != Expect::Any)
      fault = "a line with a value other than the one before";
    if (fault.empty() && line && lineText.trimmed().isEmpty()) fault = "an empty line";
    if (fault.empty()) {
      switch (expect) {
        case Expect::Taken:
          if (got.year != want.year || got.month != want.month || got.day != want.day || got.hour != want.hour ||
              got.minute != want.minute || got.second != want.second)
            fault = "not the date typed";
          else if (line)
            fault = "a line after a date taken";
          break;
        case Expect::Refused:
          if (held != before) fault = "a refused edit changed the value";
          else if (!line) fault = "refused without a line";
          break;
        case Expect::Any:
          break;
      }
    }
    // Enter in the dialog: kept open after a refused edit, OK pressed after a
    // taken one; Escape cancels it.
    if (fault.empty() && e.dialog) {
      // (An edit a paste or a click ended is over before Enter: Enter then
      // presses OK.)
      if (edit.open && ending == Ending::Enter && expect == Expect::Refused && !dialogOpen)
        fault = "Enter that ended a refused edit closed the dialog";
      else if (edit.open && ending == Ending::Enter && expect == Expect::Taken && dialogOpen)
        fault = "Enter after a taken edit did not press OK";
      else if (ending == Ending::Escape && (dialogOpen || e.dialog->result() != QDialog::Rejected))
        fault = "Escape did not cancel the dialog";
      else if (ending != Ending::Enter && ending != Ending::Escape && !dialogOpen)
        fault = "the dialog closed without Enter or Escape";
      else if (!dialogOpen && e.dialog->result() == QDialog::Accepted && ending != Ending::Enter)
        fault = "the dialog was accepted without Enter";
    }
    // A step that ended a refused edit left the line; a further one steps
    // (or, at a limit, leaves all as it is).
    if (fault.empty() && ending == Ending::Step && expect == Expect::Refused && held == before && line &&
        (!e.dialog || dialogOpen)) {
      StepStep(random_).act();
      keys += " (then a step)";
      const TDateTime stepped = f->DateTime();
      if (stepped != held && !f->RefusalLabel()->isHidden()) fault = "a further step kept the line";
      else if (stepped < f->MinDateTime() - 1e-9 || stepped > f->MaxDateTime() + 1e-9)
        fault = "a further step went beyond the limits";
      else if (!Read(f_, f->DateEdit()->text())) fault = "a further step left a text that is no date";
    }
    if (!fault.empty()) {
      char wanted[64];
      std::snprintf(wanted, sizeof wanted, "%04d-%02d-%02d %02d:%02d:%02d", want.year, want.month, want.day,
                    want.hour, want.minute, want.second);
      Fail(keys, fault + " (before " + Text(before) + (lineBefore ? " with a line" : "") + ", limits " +
                     Text(f->MinDateTime()) + " .. " + Text(f->MaxDateTime()) +
                     (ending == Ending::Step ? "; ended by a step" : "") + "; expected " +
                     (expect == Expect::Taken     ? std::string("taken ") + wanted
                      : expect == Expect::Refused ? std::string("refused")
                                                  : std::string("any")) +
                     "; shows \"" + dateText.toStdString() + " " + timeText.toStdString() + "\", holds " +
                     Text(held) + (line ? ", line \"" + lineText.toStdString() + "\"" : ", no line") + ")");
    }
  }

  void Fail(const std::string& keys, const std::string& what) {
    ++failures_;
    if (failures_ <= 25) ADD_FAILURE() << f_.locale << " [" << keys << "]: " << what;
  }

  const Format& f_;
  std::mt19937& random_;
  int edits_ = 0;
  int failures_ = 0;
};

unsigned BaseSeed() {
  static const unsigned seed = [] {
    const char* text = std::getenv("TAVRILON_DATE_EDIT_SEED");
    return text && *text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 20270110u;
  }();
  return seed;
}

// Edits per suite: four formats, two editors, 2,500 each.
constexpr int kEditsPerSuite = 2500;

class DateEditRule : public ::testing::TestWithParam<int> {};

std::string Summary(const Format& f, const char* editor, unsigned seed, const RuleRun& run) {
  return std::string(editor) + " in " + f.locale + ": seed " + std::to_string(seed) + " (TAVRILON_DATE_EDIT_SEED=" +
         std::to_string(BaseSeed()) + "), " + std::to_string(run.Edits()) + " edits, " +
         std::to_string(run.Failures()) + " broke the rule";
}

TEST_P(DateEditRule, TheDateTimeEditor) {
  const Format& f = kFormats[GetParam()];
  test::ScopedLocale scoped(f.locale);
  const unsigned seed = BaseSeed() + static_cast<unsigned>(GetParam());
  std::mt19937 random(seed);
  QWidget window;
  auto* frame = new TDateTimeFrm(&window);
  auto* other = new QLineEdit(&window);
  auto* column = new QVBoxLayout(&window);
  column->addWidget(frame);
  column->addWidget(other);
  column->addStretch(1);
  frame->SetDateTime(EncodeDateTime(2027, 1, 10, 8, 0, 0, 0));
  window.resize(520, 140);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == &window; }));
  ASSERT_EQ(frame->DateEdit()->displayFormat().toStdString(), f.pattern);
  RuleRun run(f, random);
  const Editor e{frame, [other] { QTest::mouseClick(other, Qt::LeftButton); }};
  run.Run(e, kEditsPerSuite, true);
  std::printf("%s\n", Summary(f, "TDateTimeFrm", seed, run).c_str());
  EXPECT_EQ(run.Failures(), 0) << Summary(f, "TDateTimeFrm", seed, run);
}

TEST_P(DateEditRule, EditGSMAlarmsTo) {
  const Format& f = kFormats[GetParam()];
  test::ScopedLocale scoped(f.locale);
  const unsigned seed = BaseSeed() + 100 + static_cast<unsigned>(GetParam());
  std::mt19937 random(seed);
  RuleRun run(f, random);
  // The dialog opened again and again, over periods of different starts,
  // until the edits are done: Enter after a taken edit and Escape close it.
  for (int o = 0; run.Edits() < kEditsPerSuite; ++o) {
    TEditGGVFrm dialog;
    TGGVItem_v4& item = dialog.GGVItem();
    item.SetStartMode(params::smTimestamp);
    item.SetStopMode(params::smTimestamp);
    const TDateTime start = EncodeDateTime(2022 + static_cast<int>(random() % 10), 1 + static_cast<int>(random() % 12),
                                           1 + static_cast<int>(random() % 28), static_cast<int>(random() % 24), 0, 0, 0);
    item.SetStart(start);
    item.SetStop(start + 30 + static_cast<int>(random() % 300));
    dialog.SetIsLastItem(true);
    // Every other opening, a record stop the period may not pass.
    if (o % 2) dialog.SetLatestStop(item.GetStop() + 10 + static_cast<int>(random() % 500));
    TDateTime shownAtClose = 0;
    TEditGGVFrm::ExecHook = [&](TEditGGVFrm& d) {
      d.show();
      d.activateWindow();
      if (!test::WaitUntil([&] { return QApplication::activeWindow() == &d; })) return 0;
      const Editor e{d.StopEditor(), [&d] { d.OkButton()->setFocus(Qt::MouseFocusReason); }, &d};
      run.Run(e, kEditsPerSuite - run.Edits(), false);
      shownAtClose = d.StopEditor()->DateTime();
      // Still open after the edits: OK.
      if (d.isVisible()) d.accept();
      return d.result();
    };
    const int result = dialog.Exec();
    TEditGGVFrm::ExecHook = {};
    // OK stores what To shows.
    if (result == QDialog::Accepted) {
      EXPECT_EQ(Text(dialog.GGVItem().GetStop()), Text(shownAtClose)) << "OK stored another stop than To shows";
    }
    ASSERT_LT(o, kEditsPerSuite) << "the dialog closed without an edit";
  }
  std::printf("%s\n", Summary(f, "Edit GSM Alarm's To", seed, run).c_str());
  EXPECT_EQ(run.Failures(), 0) << Summary(f, "Edit GSM Alarm's To", seed, run);
}

std::string FormatName(const ::testing::TestParamInfo<int>& info) {
  static const char* const kNames[] = {"C", "de_DE", "en_US", "hu_HU"};
  return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(Formats, DateEditRule, ::testing::Range(0, 4), FormatName);

}  // namespace
}  // namespace tavrilon
