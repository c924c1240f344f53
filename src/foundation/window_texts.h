// The texts a window gives its controls once, kept with their source texts so
// that a language change sets them again.  Each call sets the translated text
// now; the object watches the window and re-translates everything it holds
// when the window receives QEvent::LanguageChange.  A control that is gone
// is skipped.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QAbstractButton;
class QGroupBox;
class QLabel;
class QTabWidget;
class QWidget;

namespace tavrilon {

class TWindowTexts : public QObject {
 public:
  // `context` is the translation context of the texts.
  TWindowTexts(QWidget& window, const char* context);

  void Title(QWidget* w, const char* source);
  void Text(QLabel* w, const char* source);
  void Text(QAbstractButton* w, const char* source);
  void Title(QGroupBox* w, const char* source);
  void Tab(QTabWidget* w, QWidget* page, const char* source);
  void ToolTip(QWidget* w, const char* source);
  // Any other setting of texts: runs now and on every language change (use Tr).
  void Also(std::function<void()> set);
  // The text of `source` in the current language.
  QString Tr(const char* source) const;
  // Sets every text again (also done on a language change).
  void Retranslate();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  template <typename W>
  void Keep(W* w, std::function<void(W&, const QString&)> set, const char* source);

  const char* context_;
  std::vector<std::function<void()>> setters_;
};

}  // namespace tavrilon
