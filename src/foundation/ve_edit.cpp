/*
 * Filters what a line edit accepts and turns its text into numbers and back. Typed keys are tested
 * before they reach the base class, and every text change is filtered again, which also covers
 * pasted text and setText. Number access first lets the converter, if there is one, update the
 * control, then uses it in place of the user's locale. The check value is computed from the text
 * and the tag alone.
 */
#include "foundation/ve_edit.h"

#include <QKeyEvent>

#include <cmath>
#include <limits>

#include "foundation/format.h"
#include "foundation/user_locale.h"

namespace tavrilon {
namespace {

// XORed into the check value whenever a set top bit is shifted out.
constexpr uint16_t kHashGenerator = 0x1021;
const QString kCryptoPrefix = QStringLiteral("TAVR");

// NaN gives 0 and values beyond the range give the nearest limit, because casting such a double to
// an integer is undefined.
int32_t ClampToInt32(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

}  // namespace

TVEEdit::TVEEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, [this] { Refilter(); });
}

void TVEEdit::SetGreenChars(const QString& chars) {
  if (chars == greenChars_) return;
  greenChars_ = chars;
  Refilter();
}

void TVEEdit::SetGreenCharsExtra(TSpecialChars extra) {
  if (extra == greenCharsExtra_) return;
  greenCharsExtra_ = extra;
  Refilter();
}

void TVEEdit::SetFiltered(bool on) {
  filtered_ = on;
  Refilter();
}

// Runs the converter so that a new label is filled at once. UpdateEditControl must therefore not
// call this method, or the two would call each other without end.
void TVEEdit::SetUnitLabel(QLabel* label) {
  unitLabel_ = label;
  UpdateConverter();
}

void TVEEdit::SetConverter(std::shared_ptr<IVEEditConverter> converter) {
  converter_ = std::move(converter);
  UpdateConverter();
}

void TVEEdit::UpdateConverter() {
  if (converter_) converter_->UpdateEditControl(*this);
}

bool TVEEdit::IsAllowed(QChar c) const {
  if (greenChars_.contains(c)) return true;
  const TSpecialChars x = greenCharsExtra_;
  if (x.Contains(TSpecialChar::BackSpace) && c == QChar(8)) return true;
  if (x.Contains(TSpecialChar::DecimalSep) && c == UserDecimalSeparator()) return true;
  if (x.Contains(TSpecialChar::ThousandSep) && c == UserThousandSeparator()) return true;
  if (x.Contains(TSpecialChar::DateSep) && c == UserDateSeparator()) return true;
  if (x.Contains(TSpecialChar::TimeSep) && c == UserTimeSeparator()) return true;
  return false;
}

void TVEEdit::keyPressEvent(QKeyEvent* event) {
  // Ctrl and Alt combinations pass untested, so shortcuts such as paste still work; Refilter then
  // cleans the pasted text.
  if (filtered_ && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    // Printable characters and backspace are tested; other keys (Enter and Escape
    // for the dialog, Delete, cursor keys) always pass.
    for (QChar c : event->text()) {
      if ((c.isPrint() || c == QChar(8)) && !IsAllowed(c)) {
        // Accepting the event keeps the refused key from travelling on to the parent widget.
        event->accept();
        return;
      }
    }
  }
  QLineEdit::keyPressEvent(event);
}

void TVEEdit::Refilter() {
  // The setText below emits textChanged, which calls this method again; the flag ends that inner
  // call.
  if (!filtered_ || refiltering_) return;
  const QString current = text();
  QString kept;
  kept.reserve(current.size());
  for (QChar c : current)
    if (IsAllowed(c)) kept += c;
  if (kept == current) return;
  refiltering_ = true;
  // Read before setText, which moves the cursor to the end. With "1a2" and the cursor at 3, "12"
  // is kept and the cursor is limited to 2.
  const int cursor = cursorPosition();
  setText(kept);
  setCursorPosition(std::min(cursor, static_cast<int>(kept.size())));
  refiltering_ = false;
}

double TVEEdit::ToFloat() const {
  double v = 0;
  return TryStrToFloatUser(text().toStdString(), v) ? v : 0.0;
}

double TVEEdit::AsFloat() {
  // Comes before the enabled test, so the converter updates even a disabled edit.
  UpdateConverter();
  if (!isEnabled()) return 0;
  if (converter_) return converter_->ConvertText(text().toStdString());
  return ToFloat();
}

void TVEEdit::SetAsFloat(double value) {
  // Must precede setText, because the new text is filtered with the characters the converter
  // allows.
  UpdateConverter();
  if (converter_) {
    setText(QString::fromStdString(converter_->ConvertNumberToStr(value)));
  } else {
    setText(UserLocale().toString(value, 'g', QLocale::FloatingPointShortest));
  }
}

// Truncates toward zero: 3.9 gives 3 and -3.9 gives -3.
int32_t TVEEdit::AsInteger() { return ClampToInt32(std::trunc(AsFloat())); }

void TVEEdit::SetAsInteger(int32_t value) {
  UpdateConverter();
  if (converter_)
    setText(QString::fromStdString(converter_->ConvertNumberToStr(value)));
  else
    setText(QString::number(value));
}

int32_t TVEEdit::ToInteger(int base) const {
  // Tested first, so a wrong base raises even while the edit is disabled.
  if (base != 10 && base != 16) throw Exception("Not supported");
  if (!isEnabled()) return 0;
  QString t = text().trimmed();
  bool ok = false;
  if (base == 16) {
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) t = t.mid(2);
    const qlonglong v = t.toLongLong(&ok, 16);
    // Hexadecimal text may use all 32 bits: "0xFFFFFFFF" passes and returns as -1, while anything
    // wider gives 0.
    if (!ok || v > 0xFFFFFFFFLL || v < std::numeric_limits<int32_t>::min()) return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(v));
  }
  const int v = t.toInt(&ok, 10);
  return ok ? v : 0;
}

// Each character enters at the top byte, followed by eight shifts. With `init` 0 and the single
// character U+0001, the value grows from 0x0100 to 0x8000 in seven shifts, and the eighth leaves
// 0x1021. Empty data returns `init` unchanged.
int TVEEdit::CalculateHash(const QString& data, uint16_t init) {
  uint16_t crc = init;
  for (QChar c : data) {
    crc ^= static_cast<uint16_t>(c.unicode() << 8);
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ kHashGenerator)
                           : static_cast<uint16_t>(crc << 1);
  }
  return crc;
}

int TVEEdit::Crypto() const {
  return CalculateHash(kCryptoPrefix + text(), static_cast<uint16_t>(tag_ & 0xFFFF));
}

QString TVEEdit::CryptoString() const {
  return QString::fromStdString(Fmt("%.04X", Crypto()));
}

}  // namespace tavrilon
