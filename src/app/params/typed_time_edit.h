// The time picker of TDateTimeFrm as people type into it.
#pragma once

#include <QTimeEdit>
#include <optional>

#include "app/params/typed_picker.h"

namespace tavrilon {

// The time picker: a time typed is taken once every section holds one.
class TypedTimeEdit : public TypedPicker<QTimeEdit> {
 public:
  explicit TypedTimeEdit(QWidget* parent = nullptr) : TypedPicker(parent) {}

 protected:
  std::optional<DateRefusal> TakeText(const QString& text, bool pasted) override;
};

}  // namespace tavrilon
