/*
 * Keeps a password behind a mutex and registers the first living instance as the global one.
 * Destroying that instance clears the registration; others already alive are not promoted, but the
 * next one constructed is.
 */
#include "comm/session/comm_settings.h"

namespace tavrilon {
namespace {
std::mutex g_mutex;
TCommSettings* g_global = nullptr;
}  // namespace

TCommSettings::TCommSettings() {
  std::lock_guard<std::mutex> l(g_mutex);
  if (!g_global) g_global = this;
}

TCommSettings::~TCommSettings() {
  std::lock_guard<std::mutex> l(g_mutex);
  if (g_global == this) g_global = nullptr;
}

std::string TCommSettings::Password() const {
  std::lock_guard<std::mutex> l(mutex_);
  return password_;
}

void TCommSettings::SetPassword(const std::string& value) {
  std::lock_guard<std::mutex> l(mutex_);
  password_ = value;
}

TCommSettings* TCommSettings::Global() {
  std::lock_guard<std::mutex> l(g_mutex);
  return g_global;
}

std::string TCommSettings::GlobalPassword() {
  // g_mutex stays held while the password is copied, so the holder's destructor cannot finish
  // meanwhile.
  std::lock_guard<std::mutex> l(g_mutex);
  return g_global ? g_global->Password() : std::string();
}

}  // namespace tavrilon
