// TRadioGroup: a captioned group of radio buttons, one per item, read and set
// by the index of the chosen item (-1: none).
#pragma once

#include <QGroupBox>
#include <QStringList>

#include <vector>

class QButtonGroup;
class QRadioButton;
class QVBoxLayout;

namespace tavrilon {

class TRadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  explicit TRadioGroup(const QString& caption, QWidget* parent = nullptr);

  void SetItems(const QStringList& items);
  int Count() const { return static_cast<int>(buttons_.size()); }
  QRadioButton* Button(int index) const { return buttons_.at(static_cast<size_t>(index)); }
  int ItemIndex() const;
  // Chooses the item without raising ItemClicked.
  void SetItemIndex(int index);

 signals:
  // The user clicked an item.
  void ItemClicked(int index);

 private:
  QButtonGroup* group_ = nullptr;
  QVBoxLayout* layout_ = nullptr;
  std::vector<QRadioButton*> buttons_;
};

}  // namespace tavrilon
