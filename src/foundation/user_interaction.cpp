/*
 * Funnels the many message-box and task-dialog calls into one argument record for the virtual
 * DoMessageDlg, so a replacement service overrides only a few Do... operations. The thread-safe
 * variant passes each of those to the main thread and writes results back in the asking thread.
 * The service itself is one shared pointer behind a mutex, filled with that variant when a caller
 * finds it empty. Separate helpers turn a filter string into name filters for a file dialog and
 * map buttons to modal results.
 */
#include "foundation/user_interaction.h"

#include <cctype>
#include <mutex>

#include "foundation/invoke.h"

namespace tavrilon {

namespace {

// The patterns of a filter as a file dialog lists them: blank-separated, in
// lower case, for comparing.
std::string PatternKey(const std::string& patterns) {
  // A separator only sets a flag; the blank is written when a further character follows. Runs of
  // separators shrink to one blank, and leading and trailing ones vanish: " *.TXT; *.csv;" gives
  // "*.txt *.csv".
  std::string key;
  bool blank = false;
  for (char c : patterns) {
    if (c == ';' || std::isspace(static_cast<unsigned char>(c))) {
      blank = !key.empty();
      continue;
    }
    if (blank) key += ' ';
    blank = false;
    key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return key;
}

// Keeps empty parts, so n separators give n + 1 parts and an empty text gives one empty part.
// FileDialogNameFilters relies on this, because it pairs descriptions and patterns by position.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(sep, start)) != std::string::npos; start = at + 1)
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

std::vector<std::string> FileDialogNameFilters(const std::string& filter) {
  const std::vector<std::string> parts = Split(filter, '|');
  std::vector<std::string> out;
  // Descriptions stand at even positions, their patterns right after. The bound drops an unpaired
  // last part: "A|*.a|B" has three parts, and i = 2 fails 3 < 3.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    const std::string& description = parts[i];
    std::string patterns = parts[i + 1];
    for (char& c : patterns)
      if (c == ';') c = ' ';
    // A description that already ends with "(<these patterns>)" keeps its
    // text; the patterns in it are written as the dialog reads them.
    const size_t end = description.find_last_not_of(" \t");
    // An empty or blank description has no last character; open is then npos too, and the test
    // below stops before it indexes description[end].
    const size_t open = end == std::string::npos ? end : description.rfind('(', end);
    // For "Data (*.DAT)" open is 5 and end is 11, so the 5 characters "*.DAT" are compared,
    // ignoring case and the kind of separator. A description that names other patterns gets the
    // real ones appended.
    if (open != std::string::npos && description[end] == ')' &&
        PatternKey(description.substr(open + 1, end - open - 1)) == PatternKey(patterns)) {
      out.push_back(description.substr(0, open + 1) + patterns + ")");
    } else {
      out.push_back(description + " (" + patterns + ")");
    }
  }
  return out;
}

// The two enums are ordered differently, so a cast would not do: mbYes has the value 0, mrYes the
// value 6. A value outside the enumerators gives mrNone.
int ModalResultOf(TMsgDlgBtn b) {
  switch (b) {
    case TMsgDlgBtn::mbYes: return mrYes;
    case TMsgDlgBtn::mbNo: return mrNo;
    case TMsgDlgBtn::mbOK: return mrOk;
    case TMsgDlgBtn::mbCancel: return mrCancel;
    case TMsgDlgBtn::mbAbort: return mrAbort;
    case TMsgDlgBtn::mbRetry: return mrRetry;
    case TMsgDlgBtn::mbIgnore: return mrIgnore;
    case TMsgDlgBtn::mbAll: return mrAll;
    case TMsgDlgBtn::mbNoToAll: return mrNoToAll;
    case TMsgDlgBtn::mbYesToAll: return mrYesToAll;
    case TMsgDlgBtn::mbHelp: return mrHelp;
    case TMsgDlgBtn::mbClose: return mrClose;
  }
  return mrNone;
}

namespace {
// The defaults serve the shorter overloads: position -1 for centred, no help file, and an empty
// optional when the caller names no default button. An overload that has only a default button
// must spell out the position and help file to reach the last parameter.
TMessageDlgArgs Args(const std::string& title, const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons,
                     int helpCtx, bool task, int x = -1, int y = -1, const std::string& helpFileName = {},
                     std::optional<TMsgDlgBtn> defaultButton = {}) {
  TMessageDlgArgs a;
  a.title = title;
  a.msg = msg;
  a.type = type;
  a.buttons = buttons;
  a.helpCtx = helpCtx;
  a.task = task;
  a.x = x;
  a.y = y;
  a.helpFileName = helpFileName;
  a.defaultButton = defaultButton;
  return a;
}
}  // namespace

int TVECustomUserInteraction::MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons,
                                         int helpCtx) {
  return DoMessageDlg(Args("", msg, type, buttons, helpCtx, false));
}

int TVECustomUserInteraction::MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons,
                                         int helpCtx, TMsgDlgBtn defaultButton) {
  return DoMessageDlg(Args("", msg, type, buttons, helpCtx, false, -1, -1, {}, defaultButton));
}

int TVECustomUserInteraction::MessageDlgPos(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons,
                                            int helpCtx, int x, int y) {
  return DoMessageDlg(Args("", msg, type, buttons, helpCtx, false, x, y));
}

int TVECustomUserInteraction::MessageDlgPos(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons,
                                            int helpCtx, int x, int y, TMsgDlgBtn defaultButton) {
  return DoMessageDlg(Args("", msg, type, buttons, helpCtx, false, x, y, {}, defaultButton));
}

int TVECustomUserInteraction::MessageDlgPosHelp(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons,
                                                int helpCtx, int x, int y, const std::string& helpFileName) {
  return DoMessageDlg(Args("", msg, type, buttons, helpCtx, false, x, y, helpFileName));
}

int TVECustomUserInteraction::TaskMessageDlg(const std::string& title, const std::string& msg, TMsgDlgType type,
                                             TMsgDlgButtons buttons, int helpCtx) {
  return DoMessageDlg(Args(title, msg, type, buttons, helpCtx, true));
}

int TVECustomUserInteraction::TaskMessageDlg(const std::string& title, const std::string& msg, TMsgDlgType type,
                                             TMsgDlgButtons buttons, int helpCtx, TMsgDlgBtn defaultButton) {
  return DoMessageDlg(Args(title, msg, type, buttons, helpCtx, true, -1, -1, {}, defaultButton));
}

int TVECustomUserInteraction::TaskMessageDlgPos(const std::string& title, const std::string& msg,
                                                TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx, int x,
                                                int y) {
  return DoMessageDlg(Args(title, msg, type, buttons, helpCtx, true, x, y));
}

int TVECustomUserInteraction::MessageDlgPosHelp(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons,
                                                int helpCtx, int x, int y, const std::string& helpFileName,
                                                TMsgDlgBtn defaultButton) {
  return DoMessageDlg(Args("", msg, type, buttons, helpCtx, false, x, y, helpFileName, defaultButton));
}

int TVECustomUserInteraction::TaskMessageDlgPos(const std::string& title, const std::string& msg,
                                                TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx, int x,
                                                int y, TMsgDlgBtn defaultButton) {
  return DoMessageDlg(Args(title, msg, type, buttons, helpCtx, true, x, y, {}, defaultButton));
}

int TVECustomUserInteraction::TaskMessageDlgPosHelp(const std::string& title, const std::string& msg,
                                                    TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx, int x,
                                                    int y, const std::string& helpFileName) {
  return DoMessageDlg(Args(title, msg, type, buttons, helpCtx, true, x, y, helpFileName));
}

int TVECustomUserInteraction::TaskMessageDlgPosHelp(const std::string& title, const std::string& msg,
                                                    TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx, int x,
                                                    int y, const std::string& helpFileName,
                                                    TMsgDlgBtn defaultButton) {
  return DoMessageDlg(Args(title, msg, type, buttons, helpCtx, true, x, y, helpFileName, defaultButton));
}

TVEThreadSafeUserInteraction::TVEThreadSafeUserInteraction(std::shared_ptr<TVECustomUserInteraction> inner)
    : inner_(std::move(inner)) {}

// Each dialog runs on the main thread: the inner service's when one is given,
// else the base class's Qt dialogs (never this class's override again).
int TVEThreadSafeUserInteraction::DoMessageDlg(const TMessageDlgArgs& args) {
  // The lambda holds its own copy of args but only a plain pointer to this, so the service must
  // stay alive until the main thread has answered.
  return InvokeOnMainThread([this, args]() -> int {
    return inner_ ? inner_->DoMessageDlg(args) : TVECustomUserInteraction::DoMessageDlg(args);
  });
}

void TVEThreadSafeUserInteraction::DoShowMessage(const std::string& msg, int x, int y) {
  InvokeOnMainThread([this, msg, x, y] {
    if (inner_)
      inner_->DoShowMessage(msg, x, y);
    else
      TVECustomUserInteraction::DoShowMessage(msg, x, y);
  });
}

std::string TVEThreadSafeUserInteraction::DoInputBox(const std::string& caption, const std::string& prompt,
                                                     const std::string& def) {
  return InvokeOnMainThread([this, caption, prompt, def]() -> std::string {
    return inner_ ? inner_->DoInputBox(caption, prompt, def)
                  : TVECustomUserInteraction::DoInputBox(caption, prompt, def);
  });
}

bool TVEThreadSafeUserInteraction::DoInputQuery(const std::string& caption, const std::string& prompt,
                                                std::string& value) {
  // The dialog edits v, a further copy, because captures are const in a lambda that is not
  // mutable. The caller's string is thus touched only by the asking thread.
  auto r = InvokeOnMainThread([this, caption, prompt, value]() -> std::pair<bool, std::string> {
    std::string v = value;
    bool ok = inner_ ? inner_->DoInputQuery(caption, prompt, v)
                     : TVECustomUserInteraction::DoInputQuery(caption, prompt, v);
    return {ok, v};
  });
  // The text is copied back whatever the answer was, so after a cancel value holds what the inner
  // call left in it. An exception from the dialog skips this line and leaves value as it was.
  value = r.second;
  return r.first;
}

bool TVEThreadSafeUserInteraction::DoPromptForFileName(std::string& fileName, const std::string& filter,
                                                       const std::string& defaultExt, const std::string& title,
                                                       const std::string& initialDir, bool saveDialog,
                                                       int& filterIndex) {
  struct Answer {
    bool ok;
    std::string file;
    int index;
  };
  auto r = InvokeOnMainThread(
      [this, fileName, filter, defaultExt, title, initialDir, saveDialog, filterIndex]() -> Answer {
        std::string f = fileName;
        int index = filterIndex;
        bool ok = inner_ ? inner_->DoPromptForFileName(f, filter, defaultExt, title, initialDir, saveDialog, index)
                         : TVECustomUserInteraction::DoPromptForFileName(f, filter, defaultExt, title, initialDir,
                                                                         saveDialog, index);
        return {ok, f, index};
      });
  // As in DoInputQuery, both results are stored even when ok is false.
  fileName = r.file;
  filterIndex = r.index;
  return r.ok;
}

namespace {
std::mutex g_serviceMutex;
// The static is made on the first call, so it does not depend on the order in which globals are
// initialised. Callers must hold g_serviceMutex while they use the returned reference.
std::shared_ptr<TVECustomUserInteraction>& Service() {
  static std::shared_ptr<TVECustomUserInteraction> s;
  return s;
}
}  // namespace

std::shared_ptr<TVECustomUserInteraction> UserInteraction() {
  std::lock_guard<std::mutex> lock(g_serviceMutex);
  // Creating the service under the lock keeps two threads from each installing one. After
  // SetUserInteraction(nullptr) the next request also ends up here and brings back the Qt dialogs.
  if (!Service()) Service() = std::make_shared<TVEThreadSafeUserInteraction>();
  // The caller gets its own share of the service, so a dialog in progress keeps it alive when
  // another thread installs a new one.
  return Service();
}

void SetUserInteraction(std::shared_ptr<TVECustomUserInteraction> service) {
  // Declared outside the locked block so that the replaced service is released after the mutex.
  // Its destructor could otherwise call UserInteraction() while this thread still holds the
  // non-recursive mutex.
  std::shared_ptr<TVECustomUserInteraction> old;
  {
    std::lock_guard<std::mutex> lock(g_serviceMutex);
    old = std::move(Service());
    Service() = std::move(service);
  }
}

}  // namespace tavrilon
