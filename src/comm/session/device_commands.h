// The commands that talk to a logger: connect (with protocol detection and
// login), configure, disconnect, keep-alive, clock, directory listings,
// password, acknowledge call, format and caller callbacks.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "comm/session/base_command.h"

namespace tavrilon {

class TConnect : public TBaseCommand<bool> {
 public:
  // An empty password takes the global device password (TCommSettings).
  explicit TConnect(const std::string& password = std::string(), const std::string& caption = std::string());
  void Execute() override;
  std::string ClassName() const override { return "Connect"; }
  std::string Password() const { return password_; }

 private:
  void DisconnectRequest(TPDU& request);
  std::string password_;
};

// Asks the device for its protocol version; the result is the version, and a
// device that names none counts as protocol 2 at most.
class TDetectProtocolVersion : public TBaseCommand<int32_t> {
 public:
  using TBaseCommand::TBaseCommand;
  void Execute() override;
  std::string ClassName() const override { return "Detect Protocol Version"; }
};

class TConfigure : public TBaseCommand<bool> {
 public:
  explicit TConfigure(IConfigurationPtr config, const std::string& caption = std::string());
  void Execute() override;
  std::string ClassName() const override { return "Configure"; }

 private:
  IConfigurationPtr config_;
};

class TDisconnect : public TBaseCommand<bool> {
 public:
  using TBaseCommand::TBaseCommand;
  void Execute() override;
  std::string ClassName() const override { return "Disconnect"; }
};

// The keep-alive.  Failures are counted, not reported; the fourth failure in a
// row disconnects.  The result is the count after the exchange.
class TIdle : public TBaseCommand<int32_t> {
 public:
  using TBaseCommand::TBaseCommand;
  void Execute() override;
  std::string ClassName() const override { return "Idle"; }
  int32_t ErrorCount() const { return errorCount_.load(); }

 private:
  std::atomic<int32_t> errorCount_{0};
};

class TGetTime : public TBaseCommand<std::string> {
 public:
  using TBaseCommand::TBaseCommand;
  void Execute() override;
  std::string ClassName() const override { return "Get Time"; }
};

// Sets the clock from the text "yyyymmddhhnnss".
class TSetTime : public TBaseCommand<std::string> {
 public:
  explicit TSetTime(const std::string& time) : time_(time) {}
  void Execute() override;
  std::string ClassName() const override { return "Set Time"; }

 private:
  std::string time_;
};

// A listing request whose result is the reply's payload.
class TListingCommand : public TBaseCommand<Bytes> {
 public:
  using TBaseCommand::TBaseCommand;
  void Execute() override;

 protected:
  virtual TPDUCode RequestCode() const = 0;
};

class TWhatFiles : public TListingCommand {
 public:
  using TListingCommand::TListingCommand;
  std::string ClassName() const override { return "What Files"; }

 protected:
  TPDUCode RequestCode() const override { return TPDUCode::pcWhatFiles; }
};

class TFileVersions : public TListingCommand {
 public:
  using TListingCommand::TListingCommand;
  std::string ClassName() const override { return "File Versions"; }

 protected:
  TPDUCode RequestCode() const override { return TPDUCode::pcFileVersions; }
};

class TListDirectory : public TListingCommand {
 public:
  using TListingCommand::TListingCommand;
  std::string ClassName() const override { return "List Directory"; }

 protected:
  TPDUCode RequestCode() const override { return TPDUCode::pcListDirectory; }
};

class TSetPassword : public TBaseCommand<bool> {
 public:
  explicit TSetPassword(const std::string& password) : password_(password) {}
  void Execute() override;
  std::string ClassName() const override { return "Set Password"; }

 private:
  std::string password_;
};

class TAckCall : public TBaseCommand<bool> {
 public:
  explicit TAckCall(bool clearData) : clearData_(clearData) {}
  void Execute() override;
  std::string ClassName() const override { return "Ack Call"; }

 private:
  bool clearData_;
};

class TFormatMemory : public TBaseCommand<bool> {
 public:
  using TBaseCommand::TBaseCommand;
  void Execute() override;
  std::string ClassName() const override { return "Format Memory"; }
};

// Runs caller code on the command thread, inside the batch that holds it.
class TCallback : public TBaseCommand<bool> {
 public:
  using Proc = std::function<void(const ISessionCommandPtr& command)>;
  TCallback(const std::string& caption, Proc proc) : TBaseCommand(caption), proc_(std::move(proc)) {}
  void Execute() override;
  std::string ClassName() const override { return "Callback"; }

 private:
  Proc proc_;
};

}  // namespace tavrilon
