// The stored settings of the communication progress window.
#pragma once

#include <QObject>

namespace tavrilon {

class TProgressHandlerSettings : public QObject {
  Q_OBJECT
  Q_PROPERTY(int HistoryScrollback MEMBER HistoryScrollback)
  Q_PROPERTY(bool RemoveCmdsWhenDone MEMBER RemoveCmdsWhenDone)
  Q_PROPERTY(bool ShowDebugOptions MEMBER ShowDebugOptions)
  Q_PROPERTY(bool EnableDebugLogging MEMBER EnableDebugLogging)
  Q_PROPERTY(bool LogRxPDU MEMBER LogRxPDU)
  Q_PROPERTY(bool LogTxPDU MEMBER LogTxPDU)
  Q_PROPERTY(bool LogRxData MEMBER LogRxData)
  Q_PROPERTY(bool LogTxData MEMBER LogTxData)

 public:
  explicit TProgressHandlerSettings(QObject* parent = nullptr) : QObject(parent) { setObjectName("Settings"); }

  int HistoryScrollback = 250;
  bool RemoveCmdsWhenDone = true;
  bool ShowDebugOptions = false;
  bool EnableDebugLogging = false;
  bool LogRxPDU = true;
  bool LogTxPDU = true;
  bool LogRxData = false;
  bool LogTxData = false;
  // 1 after a settings control changed, 0 after reading or writing.
  int Tag = 0;
};

}  // namespace tavrilon
