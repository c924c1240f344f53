// TdlgFilterSettings: "Filter settings", the four acceleration filters A to D.
// Made once at start-up and shown again whenever the user edits the filters.
// "Values for next intervall" of B, C and D starts that filter where the one
// above ends.
#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

namespace tavrilon {

class TAccFilterList;
class TTRAccFilterFrame;

class TdlgFilterSettings : public QDialog {
  Q_OBJECT

 public:
  explicit TdlgFilterSettings(QWidget* parent = nullptr);

  // The filters named "A".."D" of `filters` into the four frames.
  void SetValues(TAccFilterList& filters);
  // The four frames back into the filters of those names.
  void GetNewValues(TAccFilterList& filters) const;

  TTRAccFilterFrame* Frame(int i) const { return frames_[static_cast<size_t>(i)]; }
  QPushButton* SaveButton() const { return save_; }
  QPushButton* CancelButton() const { return cancel_; }
  void RetranslateUi();

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  std::array<TTRAccFilterFrame*, 4> frames_{};
  QLabel* text_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace tavrilon
