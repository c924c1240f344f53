// The parameter window driven whole with generated edits: the record start
// and stop typed as dates, the stop page switched, the record duration and
// the GSM periods' time on and period typed digit by digit, each edit ended
// by Enter, Tab, a click elsewhere or a step.  After every edit the set is
// saved through "&Save", and the saved .TPF, read here by a reader of its own
// (not the program's), must hold what the user typed, by the window's rules
// kept here in a model of their own: a date outside the editor's limits, or
// with a day no month has, is refused with a line under it; a record stop
// cuts the periods past it; a time on longer than its period makes the
// period as long.
//
// TAVRILON_PARAM_WINDOW_SEED sets the seed (printed on every run);
// TAVRILON_PARAM_WINDOW_TRACE=1 prints every edit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "../common/scripted_user_interaction.h"
#include "../common/test_support.h"
#include "app/params/edit_ggv_frm.h"
#include "app/params/param_frm_ex.h"
#include "editor_fixtures.h"
#include "foundation/date_time.h"
#include "typing.h"

namespace tavrilon {
namespace {

// ---------------------------------------------------------------- the file, read here

// A value of the component stream: a number, a text or identifier, a set or
// the items of a collection.
struct Value {
  int type = 0;
  double number = 0;
  std::string text;
  std::vector<std::map<std::string, Value>> items;
};

class TpfReader {
 public:
  explicit TpfReader(std::string bytes) : b_(std::move(bytes)) {}

  // The properties of the root object, up to the device details (the last).
  std::map<std::string, Value> Read() {
    if (b_.substr(0, 4) != "TPF0") throw std::runtime_error("no TPF0 signature");
    pos_ = 4;
    Short();  // class
    Short();  // object name
    std::map<std::string, Value> props;
    for (;;) {
      const std::string name = Short();
      if (name.empty() || name == "DeviceDetails") break;
      props[name] = ReadValue(Byte());
    }
    return props;
  }

 private:
  uint8_t Byte() {
    if (pos_ >= b_.size()) throw std::runtime_error("the file ends early");
    return static_cast<uint8_t>(b_[pos_++]);
  }
  uint64_t Little(int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= uint64_t{Byte()} << (8 * i);
    return v;
  }
  std::string Bytes(size_t n) {
    if (pos_ + n > b_.size()) throw std::runtime_error("the file ends early");
    std::string s = b_.substr(pos_, n);
    pos_ += n;
    return s;
  }
  std::string Short() { return Bytes(Byte()); }

  Value ReadValue(int type) {
    Value v;
    v.type = type;
    switch (type) {
      case 0x02: v.number = static_cast<int8_t>(Byte()); break;
      case 0x03: v.number = static_cast<int16_t>(Little(2)); break;
      case 0x04: v.number = static_cast<int32_t>(Little(4)); break;
      case 0x05: {
        // 80-bit extended: a 64-bit significand with its integer bit, then a
        // 15-bit exponent biased by 16383 and the sign.
        const uint64_t significand = Little(8);
        const uint64_t top = Little(2);
        const int exponent = static_cast<int>(top & 0x7FFF);
        const double magnitude =
            significand == 0 && exponent == 0
                ? 0.0
                : static_cast<double>(std::ldexp(static_cast<long double>(significand), exponent - 16383 - 63));
        v.number = (top & 0x8000) ? -magnitude : magnitude;
        break;
      }
      case 0x06: v.text = Short(); break;
      case 0x07: v.text = Short(); break;
      case 0x08: v.number = 0; break;
      case 0x09: v.number = 1; break;
      case 0x0B:
        for (std::string e = Short(); !e.empty(); e = Short()) v.text += (v.text.empty() ? "" : ",") + e;
        break;
      case 0x0C: v.text = Bytes(Little(4)); break;
      case 0x0E:
        for (int marker = Byte(); marker != 0; marker = Byte()) {
          if (marker != 0x01) throw std::runtime_error("a collection item without its list marker");
          std::map<std::string, Value> item;
          for (std::string name = Short(); !name.empty(); name = Short()) item[name] = ReadValue(Byte());
          v.items.push_back(std::move(item));
        }
        break;
      case 0x12: Bytes(2 * Little(4)); break;
      case 0x14: v.text = Bytes(Little(4)); break;
      default: throw std::runtime_error("value type " + std::to_string(type));
    }
    return v;
  }

  std::string b_;
  size_t pos_ = 0;
};

double NumberOf(const std::map<std::string, Value>& m, const std::string& name) {
  const auto it = m.find(name);
  return it == m.end() ? 0.0 : it->second.number;  // reals of 0 are not written
}

std::string Ident(const std::map<std::string, Value>& m, const std::string& name) {
  const auto it = m.find(name);
  return it == m.end() ? std::string("(none)") : it->second.text;
}

// ---------------------------------------------------------------- the window's rules, kept here

constexpr TDateTime kNow = 46370.375;  // 2026-12-14 09:00
constexpr double kSecond = 1.0 / 86400;
const TDateTime kFirst = EncodeDateTime(1980, 1, 1, 0, 0, 0, 0);
const TDateTime kLast = EncodeDateTime(2043, 12, 31, 23, 59, 58, 0);
constexpr int64_t kMaxSeconds = int64_t{16383} * 3600;  // the longest interval an extended code carries
constexpr int kMaxDays = 682;                            // what the record duration's days field takes

TDateTime Latest(TDateTime start) { return std::min(start + 9125, kLast); }

// An interval code with the unit in its top bits, from a count of seconds.
int Encode(int64_t s) {
  if (s < 0x7FFF) return static_cast<int>(s);
  if (s < int64_t{16383} * 60) return static_cast<int>(0x8000 | (s / 60));
  return static_cast<int>(0xC000 | std::min<int64_t>(s / 3600, 16383));
}

int64_t Decode(int code) {
  switch (code >> 14) {
    case 2: return int64_t{code & 0x3FFF} * 60;
    case 3: return int64_t{code & 0x3FFF} * 3600;
    default: return code & 0x7FFF;
  }
}

struct Fields {
  int64_t days = 0, hours = 0, minutes = 0;
  int64_t Sum() const { return days * 86400 + hours * 3600 + minutes * 60; }
  static Fields Of(int64_t s) { return {s / 86400, s % 86400 / 3600, s % 3600 / 60}; }
  int64_t& operator[](int i) { return i == 0 ? days : i == 1 ? hours : minutes; }
};

struct Model {
  TDateTime start = 0;
  bool byDate = true;
  TDateTime stopDate = 0;  // what the stop editor holds
  TDateTime stopMin = 0;   // its earliest
  int64_t duration = 0;    // what the duration editor holds, seconds
  // The periods' stops: dates with the stop by date, days after the start
  // with the stop after a duration.
  std::vector<double> stops;
  std::vector<int> on, period;  // the GSM codes

  TDateTime StartMin() const { return byDate ? std::max(kFirst, stopDate - 9125) : kFirst; }
  double RecordStop() const { return byDate ? stopDate : static_cast<double>(duration) / 86400; }

  // A record stop cuts every period past it; the last ends with it, and a
  // period stopping at a date before its start lasts nothing.
  void Cut() {
    const double stop = RecordStop();
    double b = byDate ? start : 0;
    for (size_t i = 0; i < stops.size(); ++i) {
      if (stops[i] < b) stops[i] = b;
      if (i + 1 == stops.size() || stops[i] >= stop - 0.5 * kSecond) stops[i] = stop;
      b = stops[i];
    }
  }
  void Duration(int64_t seconds) {
    duration = seconds;
    if (!byDate) Cut();
  }
  void StopDate(TDateTime t) {
    stopDate = t;
    Cut();
  }
  void Start(TDateTime t) {
    start = t;
    if (byDate) {
      if (t > stopDate) stopDate = t;
      stopMin = t;
      Cut();
    } else {
      // The stop editor the set does not use keeps within the start and the
      // longest period.
      stopMin = t;
      stopDate = std::min(std::max(stopDate, t), Latest(t));
    }
  }
  void ToDuration() {
    for (double& s : stops) s -= start;
    byDate = false;
    Cut();
  }
  void ToDate() {
    for (double& s : stops) s += start;
    byDate = true;
    stopMin = std::max(start, kNow);
    stopDate = std::min(std::max(stopDate, stopMin), Latest(start));
    Cut();
  }
  bool Saves() const { return !byDate || (stopDate > kNow && stopDate > start); }
};

std::string Text(TDateTime t) { return IsoDateTimeText(t); }

// ---------------------------------------------------------------- the run

enum class End { Enter, Tab, Leave, Up, Down };
const char* const kEndNames[] = {"Enter", "Tab", "leave", "Up", "Down"};

class WindowRun {
 public:
  WindowRun(TParamFrmEx& w, std::mt19937& random, std::string dir)
      : w_(w), f_(w.Frame()), random_(random), dir_(std::move(dir)) {}

  int Edits() const { return edits_; }
  int Failures() const { return failures_; }

  void Start() {
    m_.start = f_.dtStart->DateTime();
    m_.stopDate = f_.dtStop->DateTime();
    m_.stopMin = m_.start;
    m_.duration = f_.tsfRecDuration->DaysEdit()->value() * int64_t{86400} +
                  f_.tsfRecDuration->HoursEdit()->value() * int64_t{3600} +
                  f_.tsfRecDuration->MinutesEdit()->value() * int64_t{60};
    const TGGVCollection& periods = w_.Params().GGVs();
    for (int i = 0; i < periods.Count(); ++i) {
      m_.stops.push_back(periods.Item(i)->GetStop());
      m_.on.push_back(periods.Item(i)->GSMOn());
      m_.period.push_back(periods.Item(i)->GSMIntervall());
    }
  }

  void Run(int count) {
    while (edits_ < count) {
      const int kind = Pick(100);
      if (kind < 6)
        SwitchStopPage();
      else if (kind < 16)
        Periods();
      else if (kind < 40)
        TypedDate(true);
      else if (m_.byDate)
        TypedDate(false);
      else
        Duration();
    }
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool Chance(int percent) { return Pick(100) < percent; }

  void OnRecordPage() {
    if (f_.PageControl->currentIndex() != tabRecord) f_.PageControl->setCurrentIndex(tabRecord);
  }

  // A number typed digit by digit over the whole of `spin` (a click into it,
  // Ctrl+A), the edit ended by `end`; `leave` clicks elsewhere.
  static void TypeInto(QSpinBox* spin, int64_t number, End end, const std::function<void()>& leave) {
    auto* line = spin->findChild<QLineEdit*>();
    QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, PointAtCursor(line, 0));
    PressKey(Qt::Key_A, Qt::ControlModifier);
    TypeAsAKeyboard(spin, QString::number(number));
    switch (end) {
      case End::Enter: PressKey(Qt::Key_Return); break;
      case End::Tab: PressKey(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")); break;
      case End::Leave: leave(); break;
      case End::Up: PressKey(Qt::Key_Up); break;
      case End::Down: PressKey(Qt::Key_Down); break;
    }
  }

  int64_t Number(int maxDigits) {
    const int digits = 1 + Pick(maxDigits);
    int64_t n = 1 + Pick(9);
    for (int i = 1; i < digits; ++i) n = n * 10 + Pick(10);
    return Chance(5) ? 0 : n;
  }

  // ---- the record duration

  void Duration() {
    OnRecordPage();
    TLLTimeSpanFrame* span = f_.tsfRecDuration;
    QSpinBox* spins[3] = {span->DaysEdit(), span->HoursEdit(), span->MinutesEdit()};
    const int field = Pick(3);
    const int64_t typed = Number(field == 0 ? 4 : 3);
    const End end = static_cast<End>(Pick(5));
    const std::string what = std::string("duration ") + "DHM"[field] + " \"" + std::to_string(typed) + "\" " +
                             kEndNames[static_cast<int>(end)];
    // What the fields give once the edit ends.
    Fields fields = Fields::Of(m_.duration);
    fields[field] = typed + (end == End::Up ? 1 : end == End::Down ? -1 : 0);
    if (fields[field] < 0) fields[field] = 0;
    fields.days = std::min<int64_t>(fields.days, kMaxDays);
    const int64_t seconds = std::min(fields.Sum(), kMaxSeconds);
    QSpinBox* other = spins[(field + 1) % 3];
    TypeInto(spins[field], typed, end, [other] {
      auto* line = other->findChild<QLineEdit*>();
      QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, PointAtCursor(line, 0));
    });
    m_.Duration(seconds);
    const Fields shown{spins[0]->value(), spins[1]->value(), spins[2]->value()};
    const Fields want = Fields::Of(seconds);
    std::string fault;
    if (shown.days != want.days || shown.hours != want.hours || shown.minutes != want.minutes)
      fault = "the duration shows " + std::to_string(shown.days) + " d " + std::to_string(shown.hours) + " h " +
              std::to_string(shown.minutes) + " min, not " + std::to_string(want.days) + " d " +
              std::to_string(want.hours) + " h " + std::to_string(want.minutes) + " min";
    Ended(what, fault);
  }

  // ---- a date typed into the start or stop editor

  void TypedDate(bool start) {
    OnRecordPage();
    TDateTimeFrm* editor = start ? f_.dtStart : f_.dtStop;
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Now and then a day no month has (32 to 39): refused, the date held.
    const bool noDay = Chance(8);
    const int day = noDay ? 32 + Pick(8) : 1 + Pick(28), month = 1 + Pick(12);
    const int year = start ? 2012 + Pick(34) : 2026 + Pick(20);
    const QString keys = QStringLiteral("%1 %2 %3").arg(day).arg(QString::fromLatin1(kMonths[month - 1])).arg(year);
    const bool enter = Chance(50);
    const std::string what = std::string(start ? "start" : "stop") + " \"" + keys.toStdString() + "\" " +
                             (enter ? "Enter" : "leave");
    const DateTimeParts was = DecodeDateTime(start ? m_.start : m_.stopDate);
    const TDateTime typed = noDay ? 0 : EncodeDateTime(year, month, day, was.hour, was.minute, was.second, 0);
    const TDateTime min = start ? m_.StartMin() : m_.stopMin;
    const TDateTime max = start ? kLast : Latest(m_.start);
    const bool taken = !noDay && typed >= min - 1e-9 && typed <= max + 1e-9;
    // Typed over the date shown, from a click into its day.
    QLineEdit* line = editor->DateEdit()->findChild<QLineEdit*>();
    const bool twoDigitDay = line->text().size() > 1 && line->text()[1].isDigit();
    QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, PointAtCursor(line, twoDigitDay ? 1 : 0));
    TypeAsAKeyboard(editor->DateEdit(), keys);
    if (enter) {
      PressKey(Qt::Key_Return);
    } else {
      QLineEdit* time = editor->TimeEdit()->findChild<QLineEdit*>();
      QTest::mouseClick(time, Qt::LeftButton, Qt::NoModifier, PointAtCursor(time, 1));
    }
    const TDateTime before = start ? m_.start : m_.stopDate;
    if (taken) start ? m_.Start(typed) : m_.StopDate(typed);
    std::string fault;
    const bool line_ = !editor->RefusalLabel()->isHidden();
    const TDateTime held = editor->DateTime();
    const TDateTime want = taken ? typed : before;
    if (std::abs(held - want) > 0.5 * kSecond)
      fault = "the editor holds " + Text(held) + ", not " + Text(want) + (taken ? " (typed)" : " (held)") +
              (line_ ? ", line \"" + editor->RefusalLabel()->text().toStdString() + "\"" : "");
    else if (taken && line_)
      fault = "a line after a date taken: " + editor->RefusalLabel()->text().toStdString();
    else if (!taken && !line_)
      fault = "refused without a line (limits " + Text(min) + " .. " + Text(max) + ")";
    Ended(what, fault);
  }

  // ---- the stop page

  void SwitchStopPage() {
    OnRecordPage();
    const int index = m_.byDate ? 1 : 0;
    QTabBar* bar = f_.pcStop->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    m_.byDate ? m_.ToDuration() : m_.ToDate();
    std::string fault;
    if (f_.pcStop->currentIndex() != index) fault = "the stop page did not change";
    else if (m_.byDate && std::abs(f_.dtStop->DateTime() - m_.stopDate) > 0.5 * kSecond)
      fault = "the stop editor holds " + Text(f_.dtStop->DateTime()) + ", not " + Text(m_.stopDate);
    Ended(m_.byDate ? "stop by date" : "stop after duration", fault);
  }

  // ---- a GSM period's time on and period in Edit GSM Alarm

  void Periods() {
    f_.PageControl->setCurrentIndex(tabGSM);
    const int row = Pick(static_cast<int>(m_.on.size()));
    const QModelIndex index = f_.lvGGV->model()->index(row, 0);
    QTest::mouseClick(f_.lvGGV->viewport(), Qt::LeftButton, Qt::NoModifier,
                      f_.lvGGV->visualRect(index).center());
    if (f_.SelectedPeriod() != row) {
      Ended("period " + std::to_string(row + 1) + " selected", "the click did not select it");
      return;
    }
    dialogEdits_ = 1 + Pick(4);
    dialogRow_ = row;
    QTest::mouseClick(f_.btnEdit, Qt::LeftButton);
  }

 public:
  // Edit GSM Alarm, shown: number edits on its time on and period, then OK.
  int InDialog(TEditGGVFrm& d) {
    d.show();
    d.activateWindow();
    if (!test::WaitUntil([&] { return QApplication::activeWindow() == &d; })) return QDialog::Rejected;
    const int row = dialogRow_;
    int64_t seconds[2] = {Decode(m_.on[row]), Decode(m_.period[row])};
    Fields fields[2] = {Fields::Of(seconds[0]), Fields::Of(seconds[1])};
    TTimeSpan* spans[2] = {d.OnTime(), d.Period()};
    // The field with the focus: leaving it rewrites its span's fields from
    // the interval.
    QSpinBox* focused = nullptr;
    int focusedSpan = -1;
    const auto enter = [&](QSpinBox* spin, int span) {
      if (focused && focused != spin) fields[focusedSpan] = Fields::Of(seconds[focusedSpan]);
      focused = spin;
      focusedSpan = span;
    };
    for (int e = 0; e < dialogEdits_; ++e) {
      const int span = Pick(2);
      QSpinBox* spins[3] = {spans[span]->DaysEdit(), spans[span]->HoursEdit(), spans[span]->MinutesEdit()};
      // Into the span's hours first: the field left rewrites its span, which
      // may hide the minutes (an interval of whole hours), before a field is
      // chosen among those shown.
      auto* hoursLine = spins[1]->findChild<QLineEdit*>();
      QTest::mouseClick(hoursLine, Qt::LeftButton, Qt::NoModifier, PointAtCursor(hoursLine, 0));
      enter(spins[1], span);
      // The minutes hide once a field of an interval of whole hours is left:
      // not chosen then, as not while they are hidden.
      int field = Pick(3);
      if (field == 2 && (!spins[2]->isVisibleTo(&d) || seconds[span] >= int64_t{16383} * 60)) field = 1;
      const int64_t typed = Number(field == 0 ? 2 : 3);
      const End end = static_cast<End>(1 + Pick(4));  // Enter presses OK
      const std::string what = std::string("period ") + std::to_string(row + 1) + (span ? " period " : " on ") +
                               "DHM"[field] + " \"" + std::to_string(typed) + "\" " +
                               kEndNames[static_cast<int>(end)];
      const int step = field == 2 ? 5 : 1;  // the minutes step by 5
      enter(spins[field], span);
      Fields after = fields[span];
      after[field] = typed + (end == End::Up ? step : end == End::Down ? -step : 0);
      if (after[field] < 0) after[field] = 0;
      // The field raises its change when the number typed differs, and on
      // every step (the step moves it, if only to -1 and back to 0).
      const bool changed = typed != fields[span][field] || end == End::Up || end == End::Down;
      fields[span] = after;
      if (changed) {
        seconds[span] = std::clamp<int64_t>(after.Sum(), 0, kMaxSeconds);
        // A time on longer than its period makes the period as long, and a
        // period shorter than the time on shortens it, each as its code.
        if (seconds[1] < seconds[0]) {
          const int other = 1 - span;
          seconds[other] = Decode(Encode(seconds[span]));
          fields[other] = Fields::Of(seconds[other]);
        }
      }
      QSpinBox* otherField = spans[1 - span]->HoursEdit();
      TypeInto(spins[field], typed, end, [otherField] {
        auto* line = otherField->findChild<QLineEdit*>();
        QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, PointAtCursor(line, 0));
      });
      // Tab takes the focus to the next control: a field of a span, or none.
      if (end == End::Tab) {
        QWidget* now = QApplication::focusWidget();
        int at = -1;
        for (int s = 0; s < 2; ++s)
          for (QSpinBox* f : {spans[s]->DaysEdit(), spans[s]->HoursEdit(), spans[s]->MinutesEdit()})
            if (now == f || (now && f->isAncestorOf(now))) at = s, now = f;
        enter(at >= 0 ? static_cast<QSpinBox*>(now) : nullptr, at);
      }
      if (end == End::Leave) enter(otherField, 1 - span);
      std::string fault;
      for (int s = 0; s < 2; ++s) {
        const int64_t shown = static_cast<int64_t>(std::llround(spans[s]->DateTimeValue() * 86400));
        if (shown != seconds[s])
          fault = std::string(s ? "the period" : "the time on") + " is " + std::to_string(shown) + " s, not " +
                  std::to_string(seconds[s]) + " s";
      }
      if (e + 1 == dialogEdits_) {
        // OK: the dialog refuses a time on of nothing.
        m_.on[row] = Encode(seconds[0]);
        m_.period[row] = Encode(seconds[1]);
        if (m_.on[row] == 0) {
          m_.on[row] = onBefore_, m_.period[row] = periodBefore_;
          pendingFault_ = fault;
          pendingWhat_ = what;
          QTest::mouseClick(d.OkButton(), Qt::LeftButton);
          d.reject();
          return QDialog::Rejected;
        }
      }
      if (e + 1 < dialogEdits_) Ended(what, fault);
      else pendingFault_ = fault, pendingWhat_ = what;
    }
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    return d.result() == QDialog::Accepted || !d.isVisible() ? QDialog::Accepted : QDialog::Rejected;
  }

  void AfterDialog() {
    w_.activateWindow();
    test::WaitUntil([&] { return QApplication::activeWindow() == &w_; });
    if (!pendingWhat_.empty()) Ended(pendingWhat_, pendingFault_);
    pendingWhat_.clear();
  }
  void BeforeDialog(int row) {
    onBefore_ = m_.on[row];
    periodBefore_ = m_.period[row];
  }
  int DialogRow() const { return dialogRow_; }

 private:
  // ---- after every edit: what the window saves

  void Ended(const std::string& what, std::string fault) {
    ++edits_;
    trail_.push_back(what);
    if (trail_.size() > 12) trail_.erase(trail_.begin());
    static const bool trace = std::getenv("TAVRILON_PARAM_WINDOW_TRACE") != nullptr;
    if (fault.empty()) fault = Saved();
    if (trace) std::printf("%d %s%s%s\n", edits_, what.c_str(), fault.empty() ? "" : ": ", fault.c_str());
    if (fault.empty()) return;
    ++failures_;
    if (failures_ <= 25) {
      std::string keys;
      for (const auto& t : trail_) keys += (keys.empty() ? "" : " | ") + t;
      ADD_FAILURE() << "edit " << edits_ << " [" << keys << "]: " << fault;
    }
    Resync();
  }

  // Saves and reads the file back; what differs from the model, empty when
  // nothing does.
  std::string Saved() {
    const std::string file = dir_ + "/walk.TPF";
    std::filesystem::remove(file);
    const bool saves = m_.Saves();
    if (saves) dialogs_->AnswerFile(file);
    const bool saved = w_.SaveClicked();
    if (!saves) return saved ? "saved a record period that ends before it starts" : std::string();
    if (!saved) return "not saved";
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::map<std::string, Value> p;
    try {
      p = TpfReader(bytes).Read();
    } catch (const std::exception& e) {
      return std::string("the file does not read: ") + e.what();
    }
    const auto differs = [](double a, double b) { return std::abs(a - b) > 0.5 * kSecond; };
    if (Ident(p, "StartMode") != "smTimestamp") return "start mode " + Ident(p, "StartMode");
    if (differs(NumberOf(p, "Start"), m_.start)) return "start " + Text(NumberOf(p, "Start")) + ", typed " + Text(m_.start);
    const std::string stopMode = m_.byDate ? "smTimestamp" : "smStopAfterDuration";
    if (Ident(p, "StopMode") != stopMode) return "stop mode " + Ident(p, "StopMode") + ", not " + stopMode;
    const double stop = NumberOf(p, "Stop");
    if (differs(stop, m_.RecordStop()))
      return m_.byDate ? "stop " + Text(stop) + ", typed " + Text(m_.stopDate)
                       : "duration " + std::to_string(std::llround(stop * 86400)) + " s, typed " +
                             std::to_string(m_.duration) + " s";
    const auto it = p.find("GGVs");
    if (it == p.end() || it->second.items.size() != m_.stops.size()) return "not the periods";
    double b = m_.byDate ? m_.start : 0;
    for (size_t i = 0; i < m_.stops.size(); ++i) {
      const auto& item = it->second.items[i];
      // Each period holds its length from the stop of the one before (the
      // first from the record's start: its date, or 0 after a duration).
      const double periodStop = b + NumberOf(item, "Duration");
      b = periodStop;
      const std::string name = "period " + std::to_string(i + 1);
      if (differs(periodStop, m_.stops[i]))
        return name + " stops at " + (m_.byDate ? Text(periodStop) : std::to_string(periodStop) + " d") +
               ", not at " + (m_.byDate ? Text(m_.stops[i]) : std::to_string(m_.stops[i]) + " d") + " (stops " +
               Stops() + ")";
      if (static_cast<int>(NumberOf(item, "GSMOn")) != m_.on[i] ||
          static_cast<int>(NumberOf(item, "GSMIntervall")) != m_.period[i])
        return name + " GSM " + std::to_string(static_cast<int>(NumberOf(item, "GSMOn"))) + "/" +
               std::to_string(static_cast<int>(NumberOf(item, "GSMIntervall"))) + ", typed " +
               std::to_string(m_.on[i]) + "/" + std::to_string(m_.period[i]);
    }
    return {};
  }

  std::string Stops() const {
    std::string s;
    for (double t : m_.stops) s += (s.empty() ? "" : ", ") + (m_.byDate ? Text(t) : std::to_string(t));
    return s;
  }

  // After a failure the model takes what the window holds, so that one
  // fault is counted once.
  void Resync() {
    TParametersEx9& p = w_.Params();
    m_.start = f_.dtStart->DateTime();
    m_.stopDate = f_.dtStop->DateTime();
    m_.stopMin = f_.dtStop->MinDateTime();
    m_.byDate = f_.pcStop->currentIndex() == 0;
    m_.duration = static_cast<int64_t>(std::llround(f_.tsfRecDuration->DateTimeValue() * 86400));
    for (int i = 0; i < p.GGVs().Count() && i < static_cast<int>(m_.stops.size()); ++i) {
      m_.stops[i] = p.GGVs().Item(i)->GetStop();
      m_.on[i] = p.GGVs().Item(i)->GSMOn();
      m_.period[i] = p.GGVs().Item(i)->GSMIntervall();
    }
    // The model's record stop as the set holds it.
    if (m_.byDate) m_.stopDate = p.Stop();
    else m_.duration = static_cast<int64_t>(std::llround(p.Stop() * 86400));
  }

 public:
  test::ScopedDialogs dialogs_;

 private:
  TParamFrmEx& w_;
  TParamFrameEx& f_;
  std::mt19937& random_;
  std::string dir_;
  Model m_;
  int edits_ = 0;
  int failures_ = 0;
  int dialogEdits_ = 0;
  int dialogRow_ = 0;
  int onBefore_ = 0, periodBefore_ = 0;
  std::string pendingFault_, pendingWhat_;
  std::vector<std::string> trail_;
};

unsigned Seed() {
  static const unsigned seed = [] {
    const char* text = std::getenv("TAVRILON_PARAM_WINDOW_SEED");
    return text && *text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 20261214u;
  }();
  return seed;
}

constexpr int kEdits = 20000;

TEST(ParamWindowRule, GeneratedEditsSaveWhatWasTyped) {
  test::ScopedLocale locale("C");
  SetNowSource([] { return kNow; });
  const auto restoreNow = qScopeGuard([] { SetNowSource({}); });
  std::mt19937 random(Seed());
  // The saves go to memory where it is there: each one syncs its file, and
  // a disk's sync costs what 20,000 edits cannot afford.
  std::string dir;
  if (std::filesystem::is_directory("/dev/shm")) {
    std::string pattern = "/dev/shm/pwrandXXXXXX";
    if (mkdtemp(pattern.data())) dir = pattern;
  }
  if (dir.empty()) dir = test::MakeTempDir("pwrand");
  const auto removeDir = qScopeGuard([dir] { std::filesystem::remove_all(dir); });
  TParamFrmEx w;
  TParametersEx9& p = w.Params();
  p.SetDeviceDetails(test::Logger(test::kAllLoggerFeatures));
  p.SetStartMode(params::smTimestamp);
  p.SetStart(EncodeDateTime(2027, 1, 10, 8, 0, 0, 0));
  p.SetStopMode(params::smTimestamp);
  p.SetStop(EncodeDateTime(2027, 3, 11, 10, 0, 0, 0));
  p.SetAcc(true);
  p.SetGSMEnabled(true);
  p.SetGSMNumber("alarm.example:4000");
  p.SetGSMAlarms(TFeatures{TFeature::dfAcc});
  for (int i = 0; i < 3; ++i) {
    TGGVItem* item = p.AddGGVItem();
    item->SetAlarms(TFeatures{TFeature::dfAcc});
    item->SetExtInterval(true);
    item->SetGSMMode(params::gmIntervall);
    item->SetGSMOn(900);            // 15 minutes
    item->SetGSMIntervall(0x85A0);  // a day
  }
  p.RebuildGGVTimes();
  p.GGVs().Item(0)->SetStop(EncodeDateTime(2027, 1, 30, 8, 0, 0, 0));
  p.GGVs().Item(1)->SetStop(EncodeDateTime(2027, 2, 19, 8, 0, 0, 0));
  p.RebuildGGVTimes();
  w.Frame().cbGSMNumber->addItem(QStringLiteral("alarm.example:4000"));
  w.Frame().ShowTabMsg = false;
  w.Frame().PropagateParams();
  w.Frame().ShowTabMsg = true;
  w.SetIsReadOnly(false);
  w.resize(1100, 760);
  w.show();
  w.activateWindow();
  ASSERT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == &w; }));
  WindowRun run(w, random, dir);
  run.Start();
  TEditGGVFrm::ExecHook = [&run](TEditGGVFrm& d) {
    run.BeforeDialog(run.DialogRow());
    return run.InDialog(d);
  };
  const auto unhook = qScopeGuard([] { TEditGGVFrm::ExecHook = {}; });
  // Edit GSM Alarm returns to the window: the edits it held are counted then.
  QObject::connect(w.Frame().btnEdit, &QPushButton::clicked, &w, [&run] { run.AfterDialog(); });
  run.Run(kEdits);
  const std::string summary = "seed " + std::to_string(Seed()) + " (TAVRILON_PARAM_WINDOW_SEED), " +
                              std::to_string(run.Edits()) + " edits, " + std::to_string(run.Failures()) +
                              " saved other than typed";
  std::printf("parameter window: %s\n", summary.c_str());
  EXPECT_EQ(run.Failures(), 0) << summary;
  w.Params().ClearModified();
  w.hide();
}

}  // namespace
}  // namespace tavrilon
