/*
 * Implements the radio with Qt Bluetooth, BlueZ's D-Bus interface and a plain RFCOMM socket. Work
 * with Qt's Bluetooth devices and agents is moved to the main thread, where a local event loop
 * turns the signals for pairing and service lookup into a blocking answer. The device search
 * instead returns at once and reports through its callback. Connect looks up the channel on the
 * main thread and then connects the socket on the caller's thread, both under one deadline.
 */
#include "comm/bluetooth/qt_bluetooth_platform.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QBluetoothServiceDiscoveryAgent>
#include <QBluetoothUuid>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QTimer>
#include <cerrno>
#include <cstring>

#include "foundation/debug_output.h"
#include "foundation/format.h"
#include "foundation/invoke.h"

namespace {
using TDBusInterfaces = QMap<QString, QVariantMap>;
using TDBusObjects = QMap<QDBusObjectPath, TDBusInterfaces>;
}  // namespace
// The macro has to stand outside namespace tavrilon, and a map type's comma would split its
// argument, hence the aliases above.
Q_DECLARE_METATYPE(TDBusInterfaces)
Q_DECLARE_METATYPE(TDBusObjects)

namespace tavrilon {
namespace {

using Clock = std::chrono::steady_clock;

// The kernel's RFCOMM socket address (linux/bluetooth headers are not needed for three fields).
constexpr int kAfBluetooth = 31;
constexpr int kBtProtoRfcomm = 3;
// Handed to the kernel as it is, so the order and the sizes of the fields must stay.
struct TSockAddrRc {
  sa_family_t family;
  uint8_t bdaddr[6];  // least significant byte first
  uint8_t channel;
};

// Fills the bytes from the low end: "00:11:22:AA:BB:CC" gives out[0] = 0xCC up to out[5] = 0x00.
// False when the text is no address, and out is then untouched.
bool ParseAddress(const std::string& text, uint8_t out[6]) {
  QBluetoothAddress a(QString::fromStdString(text));
  if (a.isNull()) return false;
  quint64 v = a.toUInt64();
  for (int i = 0; i < 6; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
  return true;
}

[[noreturn]] void ConnectFailed(int code, const std::string& text) {
  throw EBluetoothError(Fmt("Cannot connect to device: (%d) %s", code, text));
}

// Upper case matters, because FindBluetoothDevice compares addresses as plain text.
TBTDeviceInfo InfoOf(const QBluetoothDeviceInfo& d, bool paired) {
  return {d.name().toStdString(), d.address().toString().toUpper().toStdString(), paired};
}

// Runs a local event loop on the calling thread until `done` or the deadline,
// looking at `cancelled` every 100 ms.
void RunLoopUntil(QEventLoop& loop, Clock::time_point deadline, const std::function<bool()>& cancelled) {
  QTimer tick;
  tick.setInterval(100);
  QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
    // The deadline is looked at on ticks, so the loop may end up to about 100 ms late. Other
    // main-thread events are served meanwhile.
    if (Clock::now() >= deadline || (cancelled && cancelled())) loop.quit();
  });
  tick.start();
  loop.exec();
}

}  // namespace

TQtBluetoothPlatform::~TQtBluetoothPlatform() {
  // A search still running belongs to the main thread's objects; it is deleted with them.
}

bool TQtBluetoothPlatform::HasAdapter() {
  return InvokeOnMainThread([]() -> bool {
    if (QBluetoothLocalDevice::allDevices().isEmpty()) return false;
    QBluetoothLocalDevice local;
    // A radio that is present but powered off counts as none.
    return local.isValid() && local.hostMode() != QBluetoothLocalDevice::HostPoweredOff;
  });
}

std::vector<TBTDeviceInfo> TQtBluetoothPlatform::PairedDevices() {
  if (!HasAdapter()) throw EBluetoothError(kNoRadio);
  qDBusRegisterMetaType<TDBusInterfaces>();
  qDBusRegisterMetaType<TDBusObjects>();
  QDBusInterface manager("org.bluez", "/", "org.freedesktop.DBus.ObjectManager", QDBusConnection::systemBus());
  QDBusMessage reply = manager.call("GetManagedObjects");
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
    throw EBluetoothError(reply.errorMessage().toStdString());
  }
  // The reply maps object path to interface name to properties. Adapters and other objects lack
  // the Device1 interface and are skipped below.
  auto objects = qdbus_cast<TDBusObjects>(reply.arguments().at(0));
  std::vector<TBTDeviceInfo> paired;
  for (const auto& interfaces : objects) {
    auto device = interfaces.find("org.bluez.Device1");
    if (device == interfaces.end() || !device->value("Paired").toBool()) continue;
    QString name = device->value("Alias").toString();
    if (name.isEmpty()) name = device->value("Name").toString();
    paired.push_back({name.toStdString(), device->value("Address").toString().toUpper().toStdString(), true});
  }
  return paired;
}

void TQtBluetoothPlatform::StartDiscovery(uint32_t timeoutMs, TBTDiscoveryEnd onEnd) {
  InvokeOnMainThread([this, timeoutMs, onEnd] {
    // agent_ is used on the main thread alone and marks a running search, so it needs no lock;
    // last_ does, as other threads may read it.
    if (agent_) return;
    {
      std::lock_guard lock(mutex_);
      last_.clear();
    }
    agent_ = new QBluetoothDeviceDiscoveryAgent;
    auto* agent = agent_;
    auto finish = [this, agent, onEnd] {
      // Timeout, normal end and error can each lead here, and one search may raise more than one
      // of these signals. The first clears agent_, so later ones return and onEnd runs once per
      // search.
      if (agent_ != agent) return;
      agent_ = nullptr;
      std::vector<TBTDeviceInfo> found;
      QBluetoothLocalDevice local;
      for (const auto& d : agent->discoveredDevices()) {
        // Drops devices that offer Low Energy alone, which have no RFCOMM. The test is on a bit,
        // so dual-mode devices pass.
        if (!(d.coreConfigurations() & QBluetoothDeviceInfo::BaseRateCoreConfiguration)) continue;
        if (local.pairingStatus(d.address()) != QBluetoothLocalDevice::Unpaired) continue;
        found.push_back(InfoOf(d, false));
      }
      {
        std::lock_guard lock(mutex_);
        last_ = found;
      }
      // The agent is still emitting the signal that led here, so it must not be deleted on the
      // spot.
      agent->deleteLater();
      if (onEnd) onEnd(found);
    };
    QObject::connect(agent, &QBluetoothDeviceDiscoveryAgent::finished, agent, finish);
    QObject::connect(agent, &QBluetoothDeviceDiscoveryAgent::canceled, agent, finish);
    QObject::connect(agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, agent, [finish, agent] {
      TVEDebug::OutputDebugStringFmt("Bluetooth search: %s", agent->errorString());
      finish();
    });
    // With the agent as context, the timer does nothing once a search that ended early has been
    // deleted. Stopping raises canceled, which runs finish.
    QTimer::singleShot(static_cast<int>(timeoutMs), agent, [agent] { agent->stop(); });
    agent->start(QBluetoothDeviceDiscoveryAgent::ClassicMethod);
  });
}

std::vector<TBTDeviceInfo> TQtBluetoothPlatform::LastDiscoveredDevices() {
  std::lock_guard lock(mutex_);
  return last_;
}

bool TQtBluetoothPlatform::Pair(const std::string& address) {
  return InvokeOnMainThread([&]() -> bool {
    QBluetoothLocalDevice local;
    QBluetoothAddress target(QString::fromStdString(address));
    if (!local.isValid() || target.isNull()) return false;
    bool ok = false;
    QEventLoop loop;
    QObject::connect(&local, &QBluetoothLocalDevice::pairingFinished, &loop,
                     [&](const QBluetoothAddress& a, QBluetoothLocalDevice::Pairing p) {
                       // Signals about other devices are ignored. Both paired states count as
                       // success; an error or the time-out leaves ok false.
                       if (a != target) return;
                       ok = p != QBluetoothLocalDevice::Unpaired;
                       loop.quit();
                     });
    QObject::connect(&local, &QBluetoothLocalDevice::errorOccurred, &loop, [&] { loop.quit(); });
    local.requestPairing(target, QBluetoothLocalDevice::AuthorizedPaired);
    RunLoopUntil(loop, Clock::now() + kPairTimeout, {});
    return ok;
  });
}

// Waits until the radio answers, reports an error or ten seconds pass, and gives the caller no
// word of a failure.
void TQtBluetoothPlatform::UnPair(const std::string& address) {
  InvokeOnMainThread([&] {
    QBluetoothLocalDevice local;
    QBluetoothAddress target(QString::fromStdString(address));
    if (!local.isValid() || target.isNull()) return;
    QEventLoop loop;
    QObject::connect(&local, &QBluetoothLocalDevice::pairingFinished, &loop, [&] { loop.quit(); });
    QObject::connect(&local, &QBluetoothLocalDevice::errorOccurred, &loop, [&] { loop.quit(); });
    local.requestPairing(target, QBluetoothLocalDevice::Unpaired);
    RunLoopUntil(loop, Clock::now() + std::chrono::seconds(10), {});
  });
}

// Asks the device on which RFCOMM channel the service listens; -1 when it is not found, the
// deadline passes or the caller cancels. The caller's thread waits for the answer, so the main
// thread must be serving its events.
int TQtBluetoothPlatform::FindChannel(const std::string& address, const std::string& serviceUuid,
                                      Clock::time_point deadline, const std::function<bool()>& cancelled) {
  return InvokeOnMainThread([&]() -> int {
    int channel = -1;
    QBluetoothServiceDiscoveryAgent agent;
    agent.setRemoteAddress(QBluetoothAddress(QString::fromStdString(address)));
    agent.setUuidFilter(QBluetoothUuid(QString::fromStdString(serviceUuid)));
    QEventLoop loop;
    QObject::connect(&agent, &QBluetoothServiceDiscoveryAgent::serviceDiscovered, &loop,
                     [&](const QBluetoothServiceInfo& info) {
                       if (info.serverChannel() > 0) {
                         channel = info.serverChannel();
                         loop.quit();
                       }
                     });
    QObject::connect(&agent, &QBluetoothServiceDiscoveryAgent::finished, &loop, [&] { loop.quit(); });
    QObject::connect(&agent, &QBluetoothServiceDiscoveryAgent::errorOccurred, &loop, [&] { loop.quit(); });
    agent.start(QBluetoothServiceDiscoveryAgent::MinimalDiscovery);
    RunLoopUntil(loop, deadline, cancelled);
    agent.stop();
    return channel;
  });
}

int TQtBluetoothPlatform::Connect(const std::string& address, const std::string& serviceUuid,
                                  std::chrono::milliseconds timeout, const std::function<bool()>& cancelled) {
  // One deadline for lookup and connection: of 20000 ms, a lookup of 6 seconds leaves 14 for the
  // socket.
  const auto deadline = Clock::now() + timeout;
  TSockAddrRc sa{};
  sa.family = kAfBluetooth;
  if (!ParseAddress(address, sa.bdaddr)) ConnectFailed(EINVAL, "invalid device address");
  const int channel = FindChannel(address, serviceUuid, deadline, cancelled);
  if (channel <= 0) ConnectFailed(ENOENT, "the serial port service was not found");
  sa.channel = static_cast<uint8_t>(channel);

  // Stands when the time runs out before the kernel has reported any other error.
  int lastError = ETIMEDOUT;
  for (int attempt = 0; attempt < 3 && Clock::now() < deadline; ++attempt) {
    if (cancelled && cancelled()) break;
    // Non-blocking, so connect returns EINPROGRESS and the wait below can look for a cancel.
    int fd = ::socket(kAfBluetooth, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, kBtProtoRfcomm);
    if (fd < 0) ConnectFailed(errno, std::strerror(errno));
    int r = ::connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    if (r != 0 && errno != EINPROGRESS) {
      lastError = errno;
      ::close(fd);
      continue;
    }
    // Wait for the connection in steps, so that a cancel is seen at once.
    while (r != 0) {
      if (Clock::now() >= deadline || (cancelled && cancelled())) break;
      pollfd p{fd, POLLOUT, 0};
      // The socket becomes writable on success and on failure alike; SO_ERROR tells which. After a
      // failure the next attempt takes a new socket.
      if (::poll(&p, 1, 100) > 0) {
        int error = 0;
        socklen_t len = sizeof error;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
        if (error == 0) {
          r = 0;
        } else {
          lastError = error;
          break;
        }
      }
    }
    // The descriptor now belongs to the caller and is still non-blocking.
    if (r == 0) return fd;
    ::close(fd);
  }
  // A cancel takes precedence over whatever error the last attempt left.
  if (cancelled && cancelled()) ConnectFailed(ECANCELED, std::strerror(ECANCELED));
  ConnectFailed(lastError, std::strerror(lastError));
}

}  // namespace tavrilon
