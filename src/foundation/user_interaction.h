// The dialog service.  Every message box, input box and file prompt that code
// outside the windows shows goes through UserInteraction().  The base class shows
// Qt's standard dialogs on the calling thread; TVEThreadSafeUserInteraction (the
// one installed at start) runs each dialog on the main thread and hands the answer
// back to the asking thread, so device code on worker threads can ask the user.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/format.h"
#include "foundation/readable.h"

class QWidget;

namespace tavrilon {

// A modal window about to be shown comes above the stay-on-top windows that
// are up (the legend, a data window's map), which would otherwise cover it
// while it blocks the program.  Messages and prompts of the dialog service do
// this themselves.
void StackAboveStayOnTopWindows(QWidget& dialog);
// The owner for a modal window about to be made: the stay-on-top window that
// is up, if any (the window manager keeps a window above its owner, also when
// the owner is raised), else `preferred`.
QWidget* ModalOwner(QWidget* preferred);

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum class TMsgDlgBtn {
  mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose
};

// A set of buttons as a mask (bit n = TMsgDlgBtn n).
class TMsgDlgButtons {
 public:
  constexpr TMsgDlgButtons() = default;
  constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> b) {
    for (auto x : b) mask_ |= 1u << static_cast<int>(x);
  }
  constexpr bool Has(TMsgDlgBtn b) const { return mask_ & (1u << static_cast<int>(b)); }
  constexpr uint32_t Mask() const { return mask_; }
  constexpr bool operator==(const TMsgDlgButtons&) const = default;

 private:
  uint32_t mask_ = 0;
};

// Modal results: the button or command a dialog was closed with (0: still open).
enum TModalResult : int {
  mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
  mrClose = 8, mrHelp = 9, mrTryAgain = 10, mrContinue = 11, mrAll = 12, mrNoToAll = 13, mrYesToAll = 14
};

// The modal result a button gives.
int ModalResultOf(TMsgDlgBtn b);

// Everything a message or task dialog is shown with.
struct TMessageDlgArgs {
  std::string title;  // task dialogs only
  std::string msg;
  TMsgDlgType type = TMsgDlgType::mtInformation;
  TMsgDlgButtons buttons;
  int helpCtx = 0;
  int x = -1, y = -1;  // screen position; -1: centred
  std::string helpFileName;
  std::optional<TMsgDlgBtn> defaultButton;
  bool task = false;
};

// The name filters a file prompt shows for `filter` ("Description|*.ext;*.ex2|
// Other|*.*"): each description followed by its patterns in parentheses,
// blank-separated as Qt reads them ("Description (*.ext *.ex2)"), unless the
// description already ends with them ("Data (*.DAT)|*.DAT" stays "Data
// (*.DAT)"; "Text (*.txt;*.csv)" becomes "Text (*.txt *.csv)").  A last
// description without its patterns is left out.
std::vector<std::string> FileDialogNameFilters(const std::string& filter);

class TVECustomUserInteraction {
 public:
  virtual ~TVECustomUserInteraction() = default;

  int MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx);
  int MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx,
                 TMsgDlgBtn defaultButton);
  int MessageDlgPos(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx, int x, int y);
  int MessageDlgPos(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx, int x, int y,
                    TMsgDlgBtn defaultButton);
  int MessageDlgPosHelp(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx, int x,
                        int y, const std::string& helpFileName);
  int TaskMessageDlg(const std::string& title, const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons,
                     int helpCtx);
  int TaskMessageDlg(const std::string& title, const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons,
                     int helpCtx, TMsgDlgBtn defaultButton);
  int MessageDlgPosHelp(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx, int x,
                        int y, const std::string& helpFileName, TMsgDlgBtn defaultButton);
  int TaskMessageDlgPos(const std::string& title, const std::string& msg, TMsgDlgType type,
                        TMsgDlgButtons buttons, int helpCtx, int x, int y);
  int TaskMessageDlgPos(const std::string& title, const std::string& msg, TMsgDlgType type,
                        TMsgDlgButtons buttons, int helpCtx, int x, int y, TMsgDlgBtn defaultButton);
  int TaskMessageDlgPosHelp(const std::string& title, const std::string& msg, TMsgDlgType type,
                            TMsgDlgButtons buttons, int helpCtx, int x, int y, const std::string& helpFileName);
  int TaskMessageDlgPosHelp(const std::string& title, const std::string& msg, TMsgDlgType type,
                            TMsgDlgButtons buttons, int helpCtx, int x, int y, const std::string& helpFileName,
                            TMsgDlgBtn defaultButton);
  void ShowMessage(const std::string& msg) { DoShowMessage(msg, -1, -1); }
  void ShowMessagePos(const std::string& msg, int x, int y) { DoShowMessage(msg, x, y); }
  // Formats on the calling thread, then shows the text.
  template <typename... A>
  void ShowMessageFmt(const std::string& fmt, const A&... args) {
    DoShowMessage(Fmt(fmt, args...), -1, -1);
  }
  std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& def) {
    return DoInputBox(caption, prompt, def);
  }
  // True when confirmed; `value` is shown first and receives the text entered.
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    return DoInputQuery(caption, prompt, value);
  }
  // True when a file was chosen; `fileName` is the proposal and receives the choice.
  // `filter` is "Description|*.ext;*.ex2|Other|*.*".
  bool PromptForFileName(std::string& fileName, const std::string& filter, const std::string& defaultExt,
                         const std::string& title, const std::string& initialDir, bool saveDialog) {
    int filterIndex = 1;
    return DoPromptForFileName(fileName, filter, defaultExt, title, initialDir, saveDialog, filterIndex);
  }
  // The same with the filter shown first: `filterIndex` counts the filter's
  // pairs from 1 and receives the filter the user ended with.
  bool PromptForFileName(std::string& fileName, const std::string& filter, int& filterIndex,
                         const std::string& defaultExt, const std::string& title, const std::string& initialDir,
                         bool saveDialog) {
    return DoPromptForFileName(fileName, filter, defaultExt, title, initialDir, saveDialog, filterIndex);
  }

  // The operations every dialog funnels into.
  virtual int DoMessageDlg(const TMessageDlgArgs& args);
  virtual void DoShowMessage(const std::string& msg, int x, int y);
  virtual std::string DoInputBox(const std::string& caption, const std::string& prompt, const std::string& def);
  virtual bool DoInputQuery(const std::string& caption, const std::string& prompt, std::string& value);
  virtual bool DoPromptForFileName(std::string& fileName, const std::string& filter, const std::string& defaultExt,
                                   const std::string& title, const std::string& initialDir, bool saveDialog,
                                   int& filterIndex);
};

// Runs every dialog of `inner` (Qt's dialogs when none is given) on the main
// thread and waits for the answer; an exception raised there reaches the caller.
class TVEThreadSafeUserInteraction : public TVECustomUserInteraction {
 public:
  explicit TVEThreadSafeUserInteraction(std::shared_ptr<TVECustomUserInteraction> inner = nullptr);

  int DoMessageDlg(const TMessageDlgArgs& args) override;
  void DoShowMessage(const std::string& msg, int x, int y) override;
  std::string DoInputBox(const std::string& caption, const std::string& prompt, const std::string& def) override;
  bool DoInputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
  bool DoPromptForFileName(std::string& fileName, const std::string& filter, const std::string& defaultExt,
                           const std::string& title, const std::string& initialDir, bool saveDialog,
                           int& filterIndex) override;

 private:
  std::shared_ptr<TVECustomUserInteraction> inner_;
};

// The one dialog service.  Installing a new one frees the one it replaces;
// until one is installed, a TVEThreadSafeUserInteraction over Qt's dialogs serves.
std::shared_ptr<TVECustomUserInteraction> UserInteraction();
void SetUserInteraction(std::shared_ptr<TVECustomUserInteraction> service);

// Formats a message and shows the standard message dialog.
template <typename... A>
int MessageDlgFmt(const std::string& fmt, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx,
                  const A&... args) {
  return UserInteraction()->MessageDlg(Fmt(fmt, args...), type, buttons, helpCtx);
}

}  // namespace tavrilon

TAVRILON_ENUM_NAMES(tavrilon::TMsgDlgType, "mtWarning", "mtError", "mtInformation", "mtConfirmation", "mtCustom");
TAVRILON_ENUM_NAMES(tavrilon::TMsgDlgBtn, "mbYes", "mbNo", "mbOK", "mbCancel", "mbAbort", "mbRetry", "mbIgnore",
                    "mbAll", "mbNoToAll", "mbYesToAll", "mbHelp", "mbClose");
