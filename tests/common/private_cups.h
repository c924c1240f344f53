// A printing system of the test's own: a CUPS scheduler started on a socket
// in a private folder with a private configuration, holding one cups-pdf
// queue, and pointed at for this process (CUPS_SERVER and the library's
// server of the calling thread).  It keeps every job's file in its spool
// folder, so that a test can read what reached it.  Stop() ends the scheduler
// as a user's "stop the printing system" would.
#pragma once

#include <cups/cups.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <pwd.h>
#include <string>

#include "test_support.h"

namespace tavrilon::test {

class PrivateCups {
 public:
  PrivateCups() { Start(); }
  ~PrivateCups() {
    Stop();
    cupsSetServer(nullptr);
    env_.reset();
    RemoveCupsPdfOutput();
  }
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  // False (with the reason) when this machine cannot run one.
  bool Available() const { return why_.empty(); }
  const std::string& Why() const { return why_; }
  const std::string& Queue() const { return queue_; }
  const std::string& Socket() const { return socket_; }
  bool Running() const { return cupsd_ && cupsd_->state() != QProcess::NotRunning; }

  // Ends the scheduler and waits until it is gone.
  void Stop() {
    if (!Running()) return;
    cupsd_->terminate();
    if (!cupsd_->waitForFinished(15000)) {
      cupsd_->kill();
      cupsd_->waitForFinished(15000);
    }
  }

  // The files of the jobs the scheduler took, oldest first.
  QStringList JobFiles() const {
    QStringList out;
    for (const QFileInfo& f : QDir(QString::fromStdString(dir_ + "/spool")).entryInfoList({"d*"}, QDir::Files,
                                                                                            QDir::Name))
      out << f.absoluteFilePath();
    return out;
  }

  // The state of the queue's job of that id (IPP_JSTATE_...), 0 when the
  // scheduler does not answer or holds no such job.
  int JobState(int id) const {
    http_t* http =
        httpConnect2(socket_.c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
    if (!http) return 0;
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(http, &jobs, queue_.c_str(), 0, CUPS_WHICHJOBS_ALL);
    int state = 0;
    for (int i = 0; i < n; ++i)
      if (jobs[i].id == id) state = jobs[i].state;
    cupsFreeJobs(n, jobs);
    httpClose(http);
    return state;
  }

  // `lpstat` of the scheduler (jobs in every state).
  QString Jobs() const { return Run("lpstat", {"-h", QString::fromStdString(socket_), "-W", "all", "-o"}); }

 private:
  QString Run(const QString& program, const QStringList& args) const {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
  }

  void Start() {
    const QString cupsd = QStandardPaths::findExecutable("cupsd", {"/usr/sbin", "/sbin", "/usr/local/sbin"});
    const std::string ppd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
    if (cupsd.isEmpty()) return Fail("no cupsd on this machine (package cups)");
    if (QStandardPaths::findExecutable("lpadmin").isEmpty()) return Fail("no lpadmin (package cups-client)");
    if (!QFile::exists(QString::fromStdString(ppd)) || !QFile::exists("/usr/lib/cups/backend/cups-pdf"))
      return Fail("no cups-pdf queue driver (package printer-driver-cups-pdf)");
    if (geteuid() != 0) return Fail("the cups-pdf backend runs only under a scheduler started as root");
    static std::atomic<int> serial{0};
    queue_ = "TavPdf" + std::to_string(getpid()) + "_" + std::to_string(serial++);
    // The scheduler's helpers run as another user: the folder must be open to them.
    dir_ = MakeTempDir("cups");
    for (const std::string& d : {TempHome(), dir_}) {
      const QString q = QString::fromStdString(d);
      QFile::setPermissions(q, QFile::permissions(q) | QFile::ExeGroup | QFile::ExeOther);
    }
    for (const char* sub : {"spool", "cache", "state", "log"}) QDir().mkpath(QString::fromStdString(dir_ + "/" + sub));
    socket_ = dir_ + "/cups.sock";
    std::ofstream(dir_ + "/cupsd.conf") << "Listen " << socket_ << "\n"
                                        << "LogLevel info\nWebInterface No\nBrowsing No\nPreserveJobFiles Yes\n"
                                           "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n"
                                           "</Location>\n<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                           "  </Limit>\n</Policy>\n";
    std::ofstream(dir_ + "/cups-files.conf") << "ServerRoot " << dir_ << "\nRequestRoot " << dir_ << "/spool\n"
                                             << "CacheDir " << dir_ << "/cache\nStateDir " << dir_ << "/state\n"
                                             << "ErrorLog " << dir_ << "/log/error_log\n"
                                             << "AccessLog " << dir_ << "/log/access_log\nPageLog " << dir_
                                             << "/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n";
    cupsd_ = std::make_unique<QProcess>();
    cupsd_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    cupsd_->start(cupsd, {"-f", "-c", QString::fromStdString(dir_ + "/cupsd.conf"), "-s",
                          QString::fromStdString(dir_ + "/cups-files.conf")});
    if (!cupsd_->waitForStarted(15000)) return Fail("cupsd did not start");
    const bool answering = WaitUntil(
        [&] {
          if (!Running()) return true;
          http_t* http = httpConnect2(socket_.c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 1000,
                                      nullptr);
          if (!http) return false;
          httpClose(http);
          return true;
        },
        std::chrono::seconds(20));
    if (!answering || !Running()) return Fail("cupsd does not answer on " + socket_ + ": " + Log());
    const QString added = Run("lpadmin", {"-h", QString::fromStdString(socket_), "-p", QString::fromStdString(queue_),
                                          "-v", "cups-pdf:/", "-E", "-P", QString::fromStdString(ppd)});
    if (Run("lpstat", {"-h", QString::fromStdString(socket_), "-p", QString::fromStdString(queue_)}).indexOf(
            QString::fromStdString(queue_)) < 0)
      return Fail("the cups-pdf queue could not be added: " + added.toStdString());
    env_ = std::make_unique<ScopedEnv>("CUPS_SERVER", socket_.c_str());
    cupsSetServer(socket_.c_str());
  }

  std::string Log() const {
    QFile f(QString::fromStdString(dir_ + "/log/error_log"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().right(2000).toStdString() : std::string();
  }

  void Fail(const std::string& why) {
    why_ = why;
    Stop();
  }

  // cups-pdf writes each job into the job owner's home folder ("PDF"), named
  // after its title; what came there while the scheduler ran is taken away.
  static QDir CupsPdfOutput() {
    const passwd* pw = getpwuid(geteuid());
    return QDir(QString::fromLocal8Bit(pw && pw->pw_dir ? pw->pw_dir : "/nonexistent") + "/PDF");
  }
  void RemoveCupsPdfOutput() const {
    if (queue_.empty()) return;
    QDir out = CupsPdfOutput();
    for (const QString& f : out.entryList({"*-job_*.pdf"}, QDir::Files))
      if (!outputBefore_.contains(f)) out.remove(f);
  }

  std::string why_, queue_, dir_, socket_;
  std::unique_ptr<QProcess> cupsd_;
  std::unique_ptr<ScopedEnv> env_;
  QStringList outputBefore_ = CupsPdfOutput().entryList({"*-job_*.pdf"}, QDir::Files);
};

}  // namespace tavrilon::test
