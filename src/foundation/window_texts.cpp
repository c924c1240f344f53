/*
 * Keeps a list of closures, each of which sets one text of a window, and runs them all again when
 * the language changes. Registering a text runs its closure once and then stores it. The object is
 * a child of the window and filters its events, so it lives no longer than the window.
 */
#include "foundation/window_texts.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QWidget>

namespace tavrilon {

// Only the pointer to `context` is stored, so the string must outlive this object.
TWindowTexts::TWindowTexts(QWidget& window, const char* context) : QObject(&window), context_(context) {
  window.installEventFilter(this);
}

QString TWindowTexts::Tr(const char* source) const { return QCoreApplication::translate(context_, source); }

template <typename W>
void TWindowTexts::Keep(W* w, std::function<void(W&, const QString&)> set, const char* source) {
  // A null control is skipped and nothing is stored for it.
  if (!w) return;
  QPointer<W> control(w);
  auto apply = [this, control, set, source] {
    if (control) set(*control, Tr(source));
  };
  apply();
  setters_.push_back(std::move(apply));
}

// Naming the template argument lets the lambda convert to std::function, which deduction would
// refuse.
void TWindowTexts::Title(QWidget* w, const char* source) {
  Keep<QWidget>(w, [](QWidget& c, const QString& t) { c.setWindowTitle(t); }, source);
}

void TWindowTexts::Text(QLabel* w, const char* source) {
  Keep<QLabel>(w, [](QLabel& c, const QString& t) { c.setText(t); }, source);
}

void TWindowTexts::Text(QAbstractButton* w, const char* source) {
  Keep<QAbstractButton>(w, [](QAbstractButton& c, const QString& t) { c.setText(t); }, source);
}

void TWindowTexts::Title(QGroupBox* w, const char* source) {
  Keep<QGroupBox>(w, [](QGroupBox& c, const QString& t) { c.setTitle(t); }, source);
}

void TWindowTexts::Tab(QTabWidget* w, QWidget* page, const char* source) {
  QPointer<QWidget> p(page);
  Keep<QTabWidget>(
      w,
      [p](QTabWidget& c, const QString& t) {
        // Looks the page up on each run, so its text follows it when tabs are reordered.
        if (p) c.setTabText(c.indexOf(p), t);
      },
      source);
}

void TWindowTexts::ToolTip(QWidget* w, const char* source) {
  Keep<QWidget>(w, [](QWidget& c, const QString& t) { c.setToolTip(t); }, source);
}

void TWindowTexts::Also(std::function<void()> set) {
  set();
  setters_.push_back(std::move(set));
}

void TWindowTexts::Retranslate() {
  // Runs in order of registration; a setter must not register another text here, as growing the
  // vector would invalidate the loop.
  for (const auto& set : setters_) set();
}

bool TWindowTexts::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::LanguageChange && watched == parent()) Retranslate();
  return QObject::eventFilter(watched, event);
}

}  // namespace tavrilon
