#include "views/print/cups_connection.h"

#include <QCoreApplication>
#include <QString>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "views/print/printing_system.h"

namespace tavrilon {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("TSystemPrintJob", text); }

// Why a connection to the printing system failed.  For a local socket the
// library's own answer ("Host is down") hides the cause: the socket is tried
// once more by hand for the system's reason.
std::string ConnectFailure(const char* server) {
  std::string why = cupsLastErrorString() ? cupsLastErrorString() : "";
  if (server && server[0] == '/') {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, server, sizeof addr.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
      if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) why = std::strerror(errno);
      close(fd);
    }
  }
  return Tr("the printing system at %1 does not answer (%2)")
      .arg(QString::fromLocal8Bit(server ? server : ""), QString::fromLocal8Bit(why.c_str()))
      .toStdString();
}

int GiveUp(http_t*, void*) { return 0; }

}  // namespace

Http ConnectPrintingSystem(const std::string& server, std::string& reason) {
  const auto msec = static_cast<int>(kSystemPrintAnswerBound.count());
  Http http(httpConnect2(server.c_str(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, msec, nullptr));
  if (!http) reason = ConnectFailure(server.c_str());
  else httpSetTimeout(http.get(), msec / 1000.0, GiveUp, nullptr);
  return http;
}

}  // namespace tavrilon
