// The device API: one command object per device operation, queued on the
// API's session or collected in an open batch.  A batch runs the operations
// requested between BeginBatch and EndBatch as one command, in order, and its
// caller waits for and evaluates the batch as a whole.  Every operation
// returns at once; the work is done on the session's command thread.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stack>
#include <string>
#include <vector>

#include "comm/session/composite_command.h"
#include "comm/session/device_commands.h"
#include "comm/session/stream_commands.h"

namespace tavrilon {

class TBasicAPI {
 public:
  class IBatchCommand : public virtual APIBatchResult {
   public:
    virtual void Add(const ISessionCommandPtr& command, bool primary) = 0;
  };
  using IBatchCommandPtr = std::shared_ptr<IBatchCommand>;

  class TBatchCommand : public TCompositeCommand, public IBatchCommand {
   public:
    using TCompositeCommand::TCompositeCommand;
    void Add(const ISessionCommandPtr& command, bool primary) override { TCompositeCommand::Add(command, primary); }
    bool SubResult(int index, std::any& value) override { return TCompositeCommand::SubResult(index, value); }
    std::string ClassName() const override { return "Batch Command"; }
  };

  explicit TBasicAPI(const std::string& name = std::string());
  virtual ~TBasicAPI();
  TBasicAPI(const TBasicAPI&) = delete;
  TBasicAPI& operator=(const TBasicAPI&) = delete;

  const std::string& Name() const { return name_; }

  // Session management.
  void CreateSession();
  ISessionPtr GetSession() const { return session_; }
  void SetSession(const ISessionPtr& value);
  bool InteractiveSession() const { return interactive_; }
  void SetInteractiveSession(bool value);

  // Batches.
  void Primary() { primaryMark_ = true; }
  virtual TBasicAPI& BeginBatch(const std::string& caption);
  // std::out_of_range ("Stack is empty") without an open batch.
  APIBatchResultPtr EndBatch();
  IBatchCommandPtr Batch() const { return batches_.empty() ? nullptr : batches_.top(); }

  ICommandPtr ConfigureSession(const IConfigurationPtr& config);
  ICommandPtr ConfigureSession(const std::string& json);

  // Device operations.
  ICommandPtr Connect(const std::string& password = std::string());
  ICommandPtr Disconnect();
  ICommandPtr DownloadFirmware(const std::string& fileName);
  ICommandPtr SetTime(const std::string& clock);
  ICommandPtr GetTime();
  ICommandPtr WhatFiles();
  ICommandPtr SetPassword(const std::string& password);
  ICommandPtr AckCall(bool clearData);
  ICommandPtr SendFile(const std::string& tqFile, const std::string& pcFile, const std::string& caption,
                       bool freeStreamWhenDone = true);
  ICommandPtr SendFile(const std::string& tqFile, TStreamPtr stream, const std::string& caption);
  ICommandPtr GetFile(const std::string& tqFile, const std::string& pcFile, const std::string& caption,
                      bool freeStreamWhenDone = true);
  ICommandPtr GetFile(const std::string& tqFile, TStreamPtr stream, const std::string& caption);
  ICommandPtr FileVersions();
  ICommandPtr ListDirectory();
  ICommandPtr FormatMemory();
  ICommandPtr Callback(const std::string& caption, TCallback::Proc proc);

  // Event handlers, forwarded from the session, its contexts, links and protocols.
  TSessionChangeEvent OnSessionChange;
  TSessionQueueCommandEvent OnSessionQueueCommand;
  TSessionNewContextEvent OnSessionNewContext;
  TLinkTransmitDataEvent OnReceiveData;
  TLinkTransmitDataEvent OnSendData;
  TProtocolCodePDUEvent OnEncodePDU;
  TProtocolCodePDUEvent OnDecodePDU;
  TProgressChangeEvent OnCommandChange;
  TSessionContextChangeEvent OnSessionContextChange;

 protected:
  ICommandPtr SubmitCommand(const std::shared_ptr<TCommandCore>& command);

 private:
  // The forwarders given to the session reach this object only while it
  // lives: each one enters the gate for the time it runs, and the destructor
  // closes the gate and waits for those still inside.
  struct TGate {
    std::mutex mutex;
    std::condition_variable left;
    TBasicAPI* api = nullptr;
    std::vector<int> inside;  // the threads of the forwarders running
  };
  void CloseGate();
  std::shared_ptr<TGate> gate_;
  std::string name_;
  ISessionPtr session_;
  std::stack<IBatchCommandPtr> batches_;
  bool primaryMark_ = false;
  bool interactive_ = false;
};

}  // namespace tavrilon
