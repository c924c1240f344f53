#include "foundation/user_interaction.h"

#include <mutex>

#include "foundation/invoke.h"

namespace tavrilon {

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
  auto r = InvokeOnMainThread([this, caption, prompt, value]() -> std::pair<bool, std::string> {
    std::string v = value;
    bool ok = inner_ ? inner_->DoInputQuery(caption, prompt, v)
                     : TVECustomUserInteraction::DoInputQuery(caption, prompt, v);
    return {ok, v};
  });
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
  fileName = r.file;
  filterIndex = r.index;
  return r.ok;
}

namespace {
std::mutex g_serviceMutex;
std::shared_ptr<TVECustomUserInteraction>& Service() {
  static std::shared_ptr<TVECustomUserInteraction> s;
  return s;
}
}  // namespace

std::shared_ptr<TVECustomUserInteraction> UserInteraction() {
  std::lock_guard<std::mutex> lock(g_serviceMutex);
  if (!Service()) Service() = std::make_shared<TVEThreadSafeUserInteraction>();
  return Service();
}

void SetUserInteraction(std::shared_ptr<TVECustomUserInteraction> service) {
  std::shared_ptr<TVECustomUserInteraction> old;
  {
    std::lock_guard<std::mutex> lock(g_serviceMutex);
    old = std::move(Service());
    Service() = std::move(service);
  }
}

}  // namespace tavrilon
