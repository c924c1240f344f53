// TVEEdit: a one-line edit that can refuse characters outside an allowed set and
// reads and writes its text as a number, optionally through a unit converter
// that also labels the unit.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/enum_set.h"
#include "foundation/exceptions.h"

namespace tavrilon {

class TVEEdit;

// Translates between the internal value of a number and the text the user sees.
class IVEEditConverter {
 public:
  virtual ~IVEEditConverter() = default;
  // The internal value of a shown text.
  virtual double ConvertText(const std::string& text) = 0;
  virtual std::string ConvertNumberToStr(double number) = 0;
  virtual std::string ConvertNumberToStr(int32_t number) = 0;
  // Sets the edit's unit label and allowed characters.
  virtual void UpdateEditControl(TVEEdit& edit) = 0;
};

// Further allowed characters, each as the user's locale has it when tested.
enum class TSpecialChar : uint8_t { BackSpace, DecimalSep, ThousandSep, DateSep, TimeSep };
using TSpecialChars = EnumSet<TSpecialChar>;

class TVEEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TVEEdit(QWidget* parent = nullptr);

  QString GreenChars() const { return greenChars_; }
  void SetGreenChars(const QString& chars);
  TSpecialChars GreenCharsExtra() const { return greenCharsExtra_; }
  void SetGreenCharsExtra(TSpecialChars extra);
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool on);
  QLabel* UnitLabel() const { return unitLabel_; }
  void SetUnitLabel(QLabel* label);
  std::shared_ptr<IVEEditConverter> Converter() const { return converter_; }
  void SetConverter(std::shared_ptr<IVEEditConverter> converter);
  // The control's tag; its low 16 bits start the Crypto check value.
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  // True when `c` may be typed with the current settings and locale.
  bool IsAllowed(QChar c) const;

  // The text as a number: 0 while disabled; through the converter when there is one.
  double AsFloat();
  void SetAsFloat(double value);
  int32_t AsInteger();
  void SetAsInteger(int32_t value);
  // The text parsed in the user's locale (0 when it does not parse), ignoring
  // converter and enabled state.
  double ToFloat() const;
  // The text as an integer of base 10 or 16 (0 when disabled or unparsable);
  // another base raises "Not supported".
  int32_t ToInteger(int base) const;

  // A 16-bit cyclic check over the UTF-16 code units of `data`, starting at `init`.
  static int CalculateHash(const QString& data, uint16_t init);
  int Crypto() const;
  QString CryptoString() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void UpdateConverter();
  void Refilter();

  QString greenChars_ = QStringLiteral("-0123456789");
  TSpecialChars greenCharsExtra_{TSpecialChar::BackSpace, TSpecialChar::DecimalSep};
  bool filtered_ = false;
  bool refiltering_ = false;
  QPointer<QLabel> unitLabel_;
  std::shared_ptr<IVEEditConverter> converter_;
  int tag_ = 0;
};

}  // namespace tavrilon
