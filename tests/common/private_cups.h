// A printing system of the test's own: a CUPS scheduler started on a socket
// in a private folder with a private configuration, holding one cups-pdf
// queue, and pointed at for this process (CUPS_SERVER and the library's
// server of the calling thread).  It keeps every job's file in its spool
// folder, so that a test can read what reached it.  Stop() ends the scheduler
// as a user's "stop the printing system" would, Start() starts it again with
// what it kept, Freeze() stops it dead (SIGSTOP) as a hung one would be.
// cups-pdf writes the printed sheets and its log into the folder too (it
// reads where from a file named after the queue, which only this scheduler
// has, beside its own configuration; that file goes again at the end).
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
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

// A test that needs a printing system of its own: only a run that is not
// root (the cups-pdf backend runs only under a scheduler started as root)
// goes without one; anywhere else a scheduler that cannot start fails the
// test with the reason and the scheduler's log.
#define REQUIRE_PRIVATE_CUPS(cups)                                                                           \
  if (!(cups).Available()) {                                                                                 \
    if (geteuid() != 0) GTEST_SKIP() << "no printing system of the test's own can run here: " << (cups).Why(); \
    FAIL() << "the test's own printing system did not start: " << (cups).Why();                              \
  }

namespace tavrilon::test {

class PrivateCups {
 public:
  static constexpr const char* kCupsPdfPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
  // A queue with the driver's description `ppd` (by default cups-pdf's own).
  explicit PrivateCups(const std::string& ppd = kCupsPdfPpd) : ppd_(ppd) { Create(); }
  ~PrivateCups() {
    Stop();
    cupsSetServer(nullptr);
    env_.reset();
    if (!cupsPdfConf_.empty()) std::remove(cupsPdfConf_.c_str());
    for (const std::string& conf : otherConfs_) std::remove(conf.c_str());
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
    Thaw();
    cupsd_->terminate();
    if (!cupsd_->waitForFinished(15000)) {
      cupsd_->kill();
      cupsd_->waitForFinished(15000);
    }
  }

  // Starts the stopped scheduler again on what it kept; false when it does
  // not answer.
  bool Start() {
    if (Running()) return true;
    return Launch();
  }

  // Stops the scheduler dead, as a hung one: connections are still taken by
  // the system, nothing is answered.  Thaw() lets it go on.
  void Freeze() {
    if (Running() && kill(static_cast<pid_t>(cupsd_->processId()), SIGSTOP) == 0) frozen_ = true;
  }
  void Thaw() {
    if (frozen_ && Running()) kill(static_cast<pid_t>(cupsd_->processId()), SIGCONT);
    frozen_ = false;
  }

  // The ids of the queue's jobs (of the queue named, AddQueue) in every state.
  std::vector<int> JobIds(const std::string& queue = {}) const {
    std::vector<int> ids;
    http_t* http = Connect();
    if (!http) return ids;
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(http, &jobs, (queue.empty() ? queue_ : queue).c_str(), 0, CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < n; ++i) ids.push_back(jobs[i].id);
    cupsFreeJobs(n, jobs);
    httpClose(http);
    return ids;
  }

  // An attribute of a job as the scheduler keeps it ("" when it has none),
  // e.g. "copies", "media", "landscape".
  std::string JobAttribute(int id, const char* name) const {
    http_t* http = Connect();
    if (!http) return "(no scheduler)";
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string uri = "ipp://localhost/jobs/" + std::to_string(id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
    ipp_t* response = cupsDoRequest(http, request, "/");
    std::string value;
    if (ipp_attribute_t* a = ippFindAttribute(response, name, IPP_TAG_ZERO)) {
      char text[1024];
      ippAttributeString(a, text, sizeof text);
      value = text;
    }
    ippDelete(response);
    httpClose(http);
    return value;
  }

  // The queue's default for one of its driver's options, e.g. its paper
  // ("PageSize", "Letter").
  bool SetDefault(const std::string& option, const std::string& value) const {
    return Run("lpadmin", {"-h", QString::fromStdString(socket_), "-p", QString::fromStdString(queue_), "-o",
                           QString::fromStdString(option + "=" + value)})
        .isEmpty();
  }

  // A second cups-pdf queue beside the first, which stays the default; its
  // name, "" when it could not be added.
  std::string AddQueue() {
    if (!Available()) return {};
    const std::string name = queue_ + "_other";
    const std::string conf = "/etc/cups/cups-pdf-" + name + ".conf";
    otherConfs_.push_back(conf);
    if (!(std::ofstream(conf) << "Out " << dir_ << "/printed\nLog " << dir_ << "/log\n")) return {};
    const QString host = QString::fromStdString(socket_);
    Run("lpadmin", {"-h", host, "-p", QString::fromStdString(name), "-v", QString::fromStdString("cups-pdf:/" + name),
                    "-E", "-P", QString::fromStdString(ppd_)});
    Run("lpadmin", {"-h", host, "-d", QString::fromStdString(queue_)});
    if (Run("lpstat", {"-h", host, "-p", QString::fromStdString(name)}).indexOf(QString::fromStdString(name)) < 0)
      return {};
    return name;
  }

  // The queue refuses new jobs from now on.
  bool RejectJobs() const {
    return Run("cupsreject", {"-h", QString::fromStdString(socket_), QString::fromStdString(queue_)}).isEmpty();
  }

  // The sheets cups-pdf printed for the job of that id, once the queue has
  // ended it ("" when it printed none).
  QString PrintedFile(int id) const {
    WaitUntil([&] { return JobState(id) >= IPP_JSTATE_CANCELED; }, std::chrono::seconds(60));
    const QDir out(QString::fromStdString(dir_ + "/printed"));
    const QStringList found = out.entryList({QString("*-job_%1.pdf").arg(id)}, QDir::Files);
    return found.isEmpty() ? QString() : out.filePath(found[0]);
  }

  // The files of the jobs the scheduler took, oldest first.
  QStringList JobFiles() const {
    QStringList out;
    for (const QFileInfo& f : QDir(QString::fromStdString(dir_ + "/spool")).entryInfoList({"d*"}, QDir::Files,
                                                                                            QDir::Name))
      out << f.absoluteFilePath();
    return out;
  }

  // The state of the scheduler's job of that id, on any of its queues
  // (IPP_JSTATE_...), 0 when the scheduler does not answer or holds no such
  // job.
  int JobState(int id) const {
    http_t* http = Connect();
    if (!http) return 0;
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(http, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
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
  http_t* Connect() const {
    return httpConnect2(socket_.c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
  }

  QString Run(const QString& program, const QStringList& args) const {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
  }

  void Create() {
    const QString cupsd = QStandardPaths::findExecutable("cupsd", {"/usr/sbin", "/sbin", "/usr/local/sbin"});
    const std::string& ppd = ppd_;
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
    if (!Launch()) return;
    cupsPdfConf_ = "/etc/cups/cups-pdf-" + queue_ + ".conf";
    QDir().mkpath(QString::fromStdString(dir_ + "/printed"));
    if (!(std::ofstream(cupsPdfConf_) << "Out " << dir_ << "/printed\nLog " << dir_ << "/log\n"))
      return Fail("cannot write " + cupsPdfConf_);
    const QString added = Run("lpadmin", {"-h", QString::fromStdString(socket_), "-p", QString::fromStdString(queue_),
                                          "-v", QString::fromStdString("cups-pdf:/" + queue_), "-E", "-P",
                                          QString::fromStdString(ppd)});
    if (Run("lpstat", {"-h", QString::fromStdString(socket_), "-p", QString::fromStdString(queue_)}).indexOf(
            QString::fromStdString(queue_)) < 0)
      return Fail("the cups-pdf queue could not be added: " + added.toStdString() + "\n" + Log());
    env_ = std::make_unique<ScopedEnv>("CUPS_SERVER", socket_.c_str());
    cupsSetServer(socket_.c_str());
  }

  // Starts the scheduler on the private configuration; false (with the
  // reason) when it does not answer.
  bool Launch() {
    const QString cupsd = QStandardPaths::findExecutable("cupsd", {"/usr/sbin", "/sbin", "/usr/local/sbin"});
    cupsd_ = std::make_unique<QProcess>();
    cupsd_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    cupsd_->start(cupsd, {"-f", "-c", QString::fromStdString(dir_ + "/cupsd.conf"), "-s",
                          QString::fromStdString(dir_ + "/cups-files.conf")});
    if (!cupsd_->waitForStarted(15000))
      return Fail("cupsd did not start: " + cupsd_->errorString().toStdString() + "\n" + Log()), false;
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
    if (!answering || !Running())
      return Fail("cupsd does not answer on " + socket_ + ": " + cupsd_->readAllStandardOutput().toStdString() + "\n" +
                  Log()),
             false;
    return true;
  }

  std::string Log() const {
    QFile f(QString::fromStdString(dir_ + "/log/error_log"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().right(2000).toStdString() : std::string();
  }

  void Fail(const std::string& why) {
    why_ = why;
    Stop();
  }

  std::string ppd_, why_, queue_, dir_, socket_, cupsPdfConf_;
  std::vector<std::string> otherConfs_;
  bool frozen_ = false;
  std::unique_ptr<QProcess> cupsd_;
  std::unique_ptr<ScopedEnv> env_;
};

}  // namespace tavrilon::test
