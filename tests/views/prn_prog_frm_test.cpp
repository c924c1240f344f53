// A print run through the progress window, as the data window starts it:
// what a selection prints, the current page, the margins, Cancel at its two
// moments, the close box during a run and an exception inside a section.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "params/tr_device_details.h"
#include "params/tr_device_features.h"
#include "as_user.h"
#include "report_fixture.h"
#include "report_test_support.h"
#include "screenshot.h"
#include "small_disk.h"
#include "paused_fifo.h"
#include "test_support.h"
#include "foundation/config/user_file.h"
#include "views/print/print_file_target.h"
#include "views/reports/prn_prog_frm.h"
#include "views/reports/rpt_selector_frm.h"

namespace tavrilon {
namespace {

bool Write(const QString& file, const QByteArray& bytes) {
  QFile f(file);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray Contents(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class PrnProgFrmTest : public ::testing::Test {
 protected:
  PrnProgFrmTest() {
    RegisterDeviceFeaturesClass();
    RegisterDeviceDetailsClass();
    printer_.setResolution(300);
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setOutputFileName(pdf_);
    printer_.setPageOrientation(QPageLayout::Landscape);
  }
  ~PrnProgFrmTest() override {
    UnregisterDeviceDetailsClass();
    UnregisterDeviceFeaturesClass();
  }
  std::unique_ptr<TPrnProgFrm> Window(uint32_t selection, int from = 1, int to = 2) {
    auto w = std::make_unique<TPrnProgFrm>(printer_);
    w->StartTimer()->setInterval(0);
    w->SelectedPages = selection;
    w->GraphPrinter().Graph = &rec_.graph;
    w->GraphPrinter().FromPage = from;
    w->GraphPrinter().ToPage = to;
    w->GraphPrinter().Options.useMargins = true;
    return w;
  }
  // The run's modal loop, bounded: a window that never ends its run fails
  // the test instead of holding it.
  static int Run(TPrnProgFrm& w) {
    test::ModalDeadline bound("the print progress window to end its run");
    return w.Run();
  }
  // Prints the Min / Max page and two graph pages into the printer's file:
  // the error the run ended with, empty when it printed.
  std::string PrintReport() {
    auto w = Window(rpt::kMinMax | rpt::kGraphs, 1, 2);
    try {
      Run(*w);
    } catch (const std::exception& e) {
      return e.what();
    }
    return {};
  }
  std::string dir_ = test::MakeTempDir("prnprog");
  QString pdf_ = QString::fromStdString(dir_ + "/run.pdf");
  QPrinter printer_{QPrinter::HighResolution};
  test::ReportRecording rec_{dir_};
};

TEST_F(PrnProgFrmTest, SelectionsPagesAndTheCurrentPage) {
  struct Case {
    const char* name;
    uint32_t selection;
    int from, to;
    int pages;  // -1: no file
  } cases[] = {
      {"nothing ticked: no file", 0, 1, 2, -1},
      {"Min / Max and Legend: two pages", rpt::kMinMax | rpt::kLegend, 1, 2, 2},
      {"two graph pages", rpt::kGraphs, 1, 2, 2},
      {"the current page only", rpt::kGraphs, -1, -1, 1},
  };
  rec_.graph.SetCurrentPage(1);
  for (const Case& c : cases) {
    QFile::remove(pdf_);
    auto w = Window(c.selection, c.from, c.to);
    EXPECT_EQ(Run(*w), QDialog::Accepted) << c.name;
    EXPECT_EQ(test::PdfPages(pdf_), c.pages) << c.name;
    EXPECT_FALSE(QFile::exists(pdf_ + ".part")) << c.name;
    if (c.from == -1) {
      EXPECT_EQ(w->GraphPrinter().FromPage, 2) << c.name;
      EXPECT_EQ(w->GraphPrinter().ToPage, 2) << c.name;
      EXPECT_DOUBLE_EQ(w->GraphPrinter().PrintFromTime(), rec_.graph.ScaleTime().PageTimeMin) << c.name;
    }
  }
  EXPECT_EQ(rec_.graph.CurrentPage(), 1) << "the graph is back on its page";
  EXPECT_FALSE(rec_.graph.IsPrinting());
}

TEST_F(PrnProgFrmTest, WithoutMarginsTheGraphFillsTheWidth) {
  auto w = Window(rpt::kGraphs, 1, 1);
  w->GraphPrinter().Options.useMargins = false;
  std::vector<QRect> rects;
  w->GraphPrinter().OnGraphRect = [&](const QRect& r) { rects.push_back(r); };
  ASSERT_EQ(Run(*w), QDialog::Accepted);
  ASSERT_EQ(rects.size(), 1u);
  // The printable area: the page layout's margins are the printer's own.
  const QRect page = printer_.pageLayout().paintRectPixels(300);
  EXPECT_EQ(rects[0].left(), 0);
  EXPECT_EQ(rects[0].width(), page.width());
  // One logo height above the graph, one kept free below it.
  const int logoH = (page.height() - rects[0].height()) / 2;
  EXPECT_EQ(rects[0].height(), page.height() - 2 * logoH);
  EXPECT_GT(logoH, 0);
}

TEST_F(PrnProgFrmTest, CancelBeforeTheFirstSectionPrintsItAlone) {
  auto w = Window(rpt::kMinMax | rpt::kLegend | rpt::kGraphs);
  QTimer::singleShot(0, w.get(), [&] { w->CancelButton()->click(); });
  w->StartTimer()->setInterval(50);
  EXPECT_EQ(Run(*w), TPrnProgFrm::kAbort);
  EXPECT_EQ(test::PdfPages(pdf_), 1);
}

TEST_F(PrnProgFrmTest, CancelInGraphPagesLeavesNoFileAndCloseActsAsCancel) {
  auto w = Window(rpt::kMinMax | rpt::kGraphs, 1, 3);
  bool refused = false;
  w->GraphPrinter().OnGraphRect = [&](const QRect&) {
    QCloseEvent close;
    QCoreApplication::sendEvent(w.get(), &close);
    refused = !close.isAccepted() && w->isVisible();
    test::SaveScreenshot(w->grab().toImage(), "print-progress");
  };
  EXPECT_EQ(Run(*w), TPrnProgFrm::kAbort);
  EXPECT_TRUE(refused);
  EXPECT_TRUE(w->GraphPrinter().JobAborted());
  EXPECT_FALSE(QFile::exists(pdf_));
  EXPECT_TRUE(QDir(QString::fromStdString(dir_)).entryList({"run.pdf*"}, QDir::AllEntries | QDir::Hidden).isEmpty())
      << "the file written under a name of its own is gone too";
}

// The progress window's page label follows the graph pages as they are
// drawn, in each run of graph pages (the graphs, the summary) from its first.
TEST_F(PrnProgFrmTest, ThePageLabelCountsThePagesAsTheyArePrinted) {
  struct Case {
    const char* what;
    uint32_t selection;
    int to;
    std::vector<std::string> shown;  // the label as each graph page is drawn
  } cases[] = {
      {"one run after another section", rpt::kMinMax | rpt::kGraphs, 3, {"1 of 3", "2 of 3", "3 of 3"}},
      {"two runs of two pages", rpt::kGraphs | rpt::kSumGraphs, 2, {"1 of 2", "2 of 2", "1 of 2", "2 of 2"}},
      {"two runs of three pages", rpt::kLegend | rpt::kGraphs | rpt::kSumGraphs, 3,
       {"1 of 3", "2 of 3", "3 of 3", "1 of 3", "2 of 3", "3 of 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto w = Window(c.selection, 1, c.to);
    std::vector<std::string> shown;
    w->GraphPrinter().OnGraphRect = [&](const QRect&) { shown.push_back(w->PageLabel()->text().toStdString()); };
    EXPECT_EQ(Run(*w), QDialog::Accepted);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(w->PageLabel()->text().toStdString(), c.shown.back());
  }
}

// Printing into a file writes the file the user chose and nothing else:
// files and folders beside it that look like a print's leftovers stay as
// they are; a file that cannot be written is named with the reason.
TEST_F(PrnProgFrmTest, PrintToFileTouchesNoOtherFileAndNamesTheFileItCannotWrite) {
  const QDir folder(QString::fromStdString(test::MakeTempDir("prnfile")));
  {
    QFile mine(folder.filePath("keep.pdf.part"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("the user's own");
  }
  // What an interrupted print into "left.pdf" may have left, under a name a
  // print of its own could draw.
  const QString leftover = folder.filePath("left.pdf.000000.part");
  {
    QFile left(leftover);
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.write("an interrupted print's");
  }
  ASSERT_TRUE(folder.mkdir("trap.pdf.part"));
  ASSERT_TRUE(folder.mkdir("taken.pdf"));
  ASSERT_TRUE(QFile::link("round.pdf", folder.filePath("loop.pdf")));
  ASSERT_TRUE(QFile::link("loop.pdf", folder.filePath("round.pdf")));
  struct Case {
    const char* what;
    const char* file;
    const char* error;  // "" when the print goes through
  } cases[] = {
      {"beside a file of the user's named as a print's leftover", "keep.pdf", ""},
      {"beside a folder named so", "trap.pdf", ""},
      {"beside an interrupted print's leftover", "left.pdf", ""},
      {"into the same file once more", "left.pdf", ""},
      {"a folder where the file should be", "taken.pdf", "Is a directory"},
      {"a folder that is not there", "gone/x.pdf", "No such file or directory"},
      {"a link that leads round to itself", "loop.pdf", "Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString target = folder.filePath(c.file);
    printer_.setOutputFileName(target);
    const std::string error = PrintReport();
    if (*c.error) {
      EXPECT_EQ(error, "The file \"" + target.toStdString() + "\" could not be written: " + c.error);
    } else {
      EXPECT_EQ(error, "");
      EXPECT_EQ(test::PdfPages(target), 3);
    }
    EXPECT_EQ(printer_.outputFileName(), target) << "the printer keeps the file chosen";
  }
  QFile mine(folder.filePath("keep.pdf.part"));
  ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
  EXPECT_EQ(mine.readAll(), "the user's own");
  QFile left(leftover);
  ASSERT_TRUE(left.open(QIODevice::ReadOnly));
  EXPECT_EQ(left.readAll(), "an interrupted print's");
  EXPECT_TRUE(QFileInfo(folder.filePath("trap.pdf.part")).isDir());
  EXPECT_TRUE(QFileInfo(folder.filePath("taken.pdf")).isDir());
  EXPECT_TRUE(QFileInfo(folder.filePath("loop.pdf")).isSymLink());
  // Links that lead nowhere are listed as system entries.
  EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name),
            (QStringList{"keep.pdf", "keep.pdf.part", "left.pdf", "left.pdf.000000.part", "loop.pdf", "round.pdf",
                         "taken.pdf", "trap.pdf", "trap.pdf.part"}))
      << "no file of the prints' own is left";
}

// A print cut short by a full disk is named with the reason and never becomes
// the file: a new one is not made, one there keeps what it held.
TEST_F(PrnProgFrmTest, ADocumentCutShortByAFullDiskNeverBecomesTheFile) {
  const QDir folder(QString::fromStdString(test::MakeTempDir("prnfull")));
  const test::SmallDisk small(folder.filePath("small"));
  REQUIRE_SMALL_DISK(small);
  const QString old = folder.filePath("small/old.pdf");
  ASSERT_TRUE(Write(old, "the old report"));
  for (const QString& target : {folder.filePath("small/new.pdf"), old}) {
    SCOPED_TRACE(target.toStdString());
    printer_.setOutputFileName(target);
    const std::string error = PrintReport();
    EXPECT_EQ(error, "The file \"" + target.toStdString() + "\" could not be written: No space left on device");
    EXPECT_EQ(printer_.outputFileName(), target) << "the printer keeps the file chosen";
  }
  EXPECT_EQ(Contents(old), "the old report");
  EXPECT_EQ(QDir(folder.filePath("small")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{"old.pdf"})
      << "a document cut short is not left as the file";
}

// Two prints into one file at once (two windows printing to it): each is
// written under a name of its own, and the file is the print that ended last.
TEST_F(PrnProgFrmTest, TwoPrintsIntoOneFileAtOnceEachWriteUnderANameOfTheirOwn) {
  const QDir folder(QString::fromStdString(test::MakeTempDir("prntwice")));
  const QString target = folder.filePath("both.pdf");
  QPrinter other(QPrinter::HighResolution);
  other.setOutputFormat(QPrinter::PdfFormat);
  for (QPrinter* p : {&printer_, &other}) p->setOutputFileName(target);
  TPrintFileTarget first(printer_);
  std::optional<TPrintFileTarget> second;
  try {
    second.emplace(other);
  } catch (const EPrintFile& e) {
    FAIL() << "the second print could not begin: " << e.what();
  }
  ASSERT_NE(first.Written(), second->Written());
  // Each a whole document, as a print writes it.
  for (auto [file, text] : {std::pair{&first, "%PDF first\n%%EOF\n"}, std::pair{&*second, "%PDF second\n%%EOF\n"}}) {
    QFile written(file->Written());
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write(text);
  }
  first.Commit();
  second->Commit();
  QFile both(target);
  ASSERT_TRUE(both.open(QIODevice::ReadOnly));
  EXPECT_EQ(both.readAll(), "%PDF second\n%%EOF\n");
  second.reset();
  EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"both.pdf"});
}

// Printing over a file keeps its permissions, and a new file gets the user's
// file mask; a symbolic link stays as it was, the document written into the
// file it points to (through further links, and there yet or not).  While it
// prints, the document is the user's alone, whatever the file will allow.
TEST_F(PrnProgFrmTest, PrintingOverAFileKeepsItsPermissionsAndWritesThroughALink) {
  const QDir folder(QString::fromStdString(test::MakeTempDir("prnrights")));
  ASSERT_TRUE(folder.mkdir("real"));
  for (auto [name, mode] : {std::pair{"private.pdf", 0600}, {"shared.pdf", 0660}, {"real/linked.pdf", 0600},
                            {"real/chained.pdf", 0604}}) {
    ASSERT_TRUE(Write(folder.filePath(name), "the old report"));
    ASSERT_EQ(::chmod(QFile::encodeName(folder.filePath(name)).constData(), mode), 0);
  }
  const std::pair<const char*, QString> links[] = {
      {"link.pdf", "real/linked.pdf"},
      {"chain.pdf", "hop.pdf"},
      {"hop.pdf", folder.filePath("real/chained.pdf")},
      {"dangling.pdf", "real/new.pdf"},
  };
  for (const auto& [link, to] : links) ASSERT_TRUE(QFile::link(to, folder.filePath(link)));
  struct Case {
    const char* what;
    const char* chosen;
    const char* file;  // the file the document is in
    int mode;
  } cases[] = {
      {"a file of the user's alone", "private.pdf", "private.pdf", 0600},
      {"a file the group may write", "shared.pdf", "shared.pdf", 0660},
      {"a new file: the user's file mask", "new.pdf", "new.pdf", 0640},
      {"a link", "link.pdf", "real/linked.pdf", 0600},
      {"a link to a link by its full name", "chain.pdf", "real/chained.pdf", 0604},
      {"a link to a file not there yet", "dangling.pdf", "real/new.pdf", 0640},
  };
  const mode_t mask = ::umask(027);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    printer_.setOutputFileName(folder.filePath(c.chosen));
    auto w = Window(rpt::kMinMax | rpt::kGraphs, 1, 2);
    // The rights of the document being written: from the instant it is
    // made, and as seen at each graph page.
    std::vector<mode_t> made, printing;
    UserFileSeams().step = [&](const char* step, const std::string& name) {
      struct stat st {};
      if (std::strcmp(step, "staged") == 0 && ::stat(name.c_str(), &st) == 0) made.push_back(st.st_mode & 07777);
    };
    w->GraphPrinter().OnGraphRect = [&](const QRect&) {
      struct stat st {};
      if (::stat(QFile::encodeName(printer_.outputFileName()).constData(), &st) == 0)
        printing.push_back(st.st_mode & 07777);
    };
    EXPECT_NO_THROW(Run(*w));
    UserFileSeams().step = nullptr;
    EXPECT_EQ(made.size(), 1u);
    EXPECT_EQ(printing.size(), 2u);
    for (mode_t mode : made) EXPECT_EQ(mode & 077, 0u) << "the document as it is made, mode " << std::oct << mode;
    for (mode_t mode : printing) EXPECT_EQ(mode & 077, 0u) << "the document being printed, mode " << std::oct << mode;
    EXPECT_EQ(test::PdfPages(folder.filePath(c.file)), 3);
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(folder.filePath(c.file)).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, static_cast<mode_t>(c.mode));
  }
  ::umask(mask);
  for (const auto& [link, to] : links) {
    std::error_code error;
    EXPECT_EQ(QString::fromStdString(std::filesystem::read_symlink(folder.filePath(link).toStdString(), error)), to)
        << link << " is the link it was";
  }
  EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name),
            (QStringList{"chain.pdf", "dangling.pdf", "hop.pdf", "link.pdf", "new.pdf", "private.pdf", "real",
                         "shared.pdf"}));
  EXPECT_EQ(QDir(folder.filePath("real")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
            (QStringList{"chained.pdf", "linked.pdf", "new.pdf"}));
}

using test::AsUser;

constexpr uid_t kOwner = 4321, kUser = 1234;

// A folder that other users may write into, as a shared folder is.
QDir SharedFolder(const char* prefix) {
  const std::string dir = test::MakeTempDir(prefix);
  ::chmod(test::TempHome().c_str(), 0711);
  ::chmod(dir.c_str(), 0777);
  return QDir(QString::fromStdString(dir));
}

bool MakeFile(const QString& file, uid_t owner, gid_t group, mode_t mode) {
  const QByteArray name = QFile::encodeName(file);
  return Write(file, "the old report") && ::chown(name.constData(), owner, group) == 0 &&
         ::chmod(name.constData(), mode) == 0;
}

// A file of another user printed over stays theirs: given to its owner and
// group where the one printing may, written into where not, and left as it
// was where the one printing may not write it.
TEST_F(PrnProgFrmTest, AnotherUsersFilePrintedOverStaysTheirs) {
  if (::geteuid() != 0) GTEST_SKIP() << "only a run as root can make files of other users and print as another";
  const QDir folder = SharedFolder("prnowner");
  struct Case {
    const char* what;
    const char* file;
    uid_t printing;  // 0: root
    uid_t owner;
    gid_t group;
    mode_t mode;
    const char* error;  // "" when the print goes through
  } cases[] = {
      {"printed by one who may give it away", "given.pdf", 0, kOwner, kOwner, 0660, ""},
      {"printed by one who may not", "shared.pdf", kUser, kOwner, kOwner, 0666, ""},
      {"the printing user's own file in another's group", "group.pdf", kUser, kUser, kOwner, 0664, ""},
      {"a file the printing user may not write", "theirs.pdf", kUser, kOwner, kOwner, 0644, "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString file = folder.filePath(c.file);
    ASSERT_TRUE(MakeFile(file, c.owner, c.group, c.mode));
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0);
    printer_.setOutputFileName(file);
    std::string error;
    {
      std::optional<AsUser> as;
      if (c.printing != 0) {
        ASSERT_TRUE(as.emplace(c.printing).Ok());
      }
      error = PrintReport();
    }
    if (*c.error) {
      EXPECT_EQ(error, "The file \"" + file.toStdString() + "\" could not be written: " + c.error);
      EXPECT_EQ(Contents(file), "the old report");
    } else {
      EXPECT_EQ(error, "");
      EXPECT_EQ(test::PdfPages(file), 3);
    }
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &after), 0);
    EXPECT_EQ(after.st_uid, c.owner);
    EXPECT_EQ(after.st_gid, c.group);
    EXPECT_EQ(after.st_mode & 07777, c.mode);
    if (c.printing != 0) {
      EXPECT_EQ(after.st_ino, before.st_ino) << "the file itself, not one in its place";
    }
  }
  EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
            (QStringList{"given.pdf", "group.pdf", "shared.pdf", "theirs.pdf"}));
}

// Another's file is written into only once its disk holds room for the whole
// document: where it has none, the file keeps what it held.
TEST_F(PrnProgFrmTest, AnotherUsersFileOnADiskWithoutRoomKeepsWhatItHeld) {
  if (::geteuid() != 0) GTEST_SKIP() << "only a run as root can make files of other users and print as another";
  const QDir folder = SharedFolder("prnownerfull");
  // Room for the old file and the document written, not for a second copy.
  const test::SmallDisk small(folder.filePath("small"), "64k");
  REQUIRE_SMALL_DISK(small);
  ASSERT_EQ(::chmod(QFile::encodeName(folder.filePath("small")).constData(), 0777), 0);
  const QString file = folder.filePath("small/theirs.pdf");
  ASSERT_TRUE(MakeFile(file, kOwner, kOwner, 0666));
  printer_.setOutputFileName(file);
  std::string error;
  {
    AsUser as(kUser);
    ASSERT_TRUE(as.Ok());
    TPrintFileTarget print(printer_);
    ASSERT_TRUE(Write(print.Written(), "%PDF-1.4\n" + QByteArray(40000, 'x') + "\n%%EOF\n"));
    try {
      print.Commit();
    } catch (const EPrintFile& e) {
      error = e.what();
    }
  }
  EXPECT_EQ(error, "The file \"" + file.toStdString() + "\" could not be written: No space left on device");
  EXPECT_EQ(Contents(file), "the old report");
  struct stat after {};
  ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &after), 0);
  EXPECT_EQ(after.st_uid, kOwner);
  EXPECT_EQ(QDir(folder.filePath("small")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{"theirs.pdf"});
}

// What a file is beyond what it holds: which file it is, its kind, its other
// names, owner, group and rights, and its extended attributes (an access list
// among them), as one line to compare.
std::string WhatTheFileIs(const QString& file) {
  const QByteArray name = QFile::encodeName(file);
  struct stat st {};
  if (::lstat(name.constData(), &st) != 0) return std::string("not there: ") + std::strerror(errno);
  std::ostringstream out;
  out << "inode " << st.st_ino << " type " << std::oct << (st.st_mode & S_IFMT) << " mode " << (st.st_mode & 07777)
      << std::dec << " names " << st.st_nlink << " owner " << st.st_uid << ":" << st.st_gid << " device "
      << st.st_rdev;
  std::string names(4096, '\0');
  const ssize_t n = ::llistxattr(name.constData(), names.data(), names.size());
  for (size_t at = 0; n > 0 && at < static_cast<size_t>(n); at += std::strlen(names.data() + at) + 1) {
    const char* attribute = names.data() + at;
    std::string value(4096, '\0');
    const ssize_t size = ::lgetxattr(name.constData(), attribute, value.data(), value.size());
    value.resize(size > 0 ? static_cast<size_t>(size) : 0);
    out << " " << attribute << "=" << QByteArray::fromStdString(value).toHex().toStdString();
  }
  return out.str();
}

// An access list that lets `user` read the file beside its owner and group.
std::string AccessListFor(uid_t user) {
  struct Entry {
    uint16_t tag, perm;
    uint32_t id;
  };
  constexpr uint32_t kVersion = 2, kNone = ~0u;
  const Entry entries[] = {{0x01, 6, kNone}, {0x02, 4, user}, {0x04, 4, kNone}, {0x10, 4, kNone}, {0x20, 0, kNone}};
  std::string list(reinterpret_cast<const char*>(&kVersion), sizeof kVersion);
  list.append(reinterpret_cast<const char*>(entries), sizeof entries);
  return list;
}

// A file that replacing would make less than it was is written into, as it
// is: in a folder the one printing may not write (named or through a link),
// a device node, a file with a second name, an access list or an extended
// attribute.  A new file in such a folder is refused by the folder, and the
// message names it.
TEST_F(PrnProgFrmTest, AFileThatReplacingWouldChangeIsWrittenInto) {
  if (::geteuid() != 0) GTEST_SKIP() << "only a run as root can make files of other users and print as another";
  const QDir folder = SharedFolder("prninto");
  // Where a print stages its document when the file's folder refuses it.
  const QString staging = QString::fromStdString(test::MakeTempDir("prnstage"));
  ASSERT_EQ(::chmod(QFile::encodeName(staging).constData(), 01777), 0);
  const test::ScopedEnv tmp("TMPDIR", QFile::encodeName(staging).constData());
  ASSERT_TRUE(folder.mkdir("locked"));
  ASSERT_EQ(::chmod(QFile::encodeName(folder.filePath("locked")).constData(), 0755), 0);
  ASSERT_TRUE(MakeFile(folder.filePath("locked/mine.pdf"), kUser, kUser, 0644));
  ASSERT_TRUE(MakeFile(folder.filePath("locked/linked.pdf"), kUser, kUser, 0600));
  ASSERT_TRUE(QFile::link("locked/linked.pdf", folder.filePath("tolocked.pdf")));
  ASSERT_TRUE(MakeFile(folder.filePath("twice.pdf"), 0, 0, 0644));
  ASSERT_EQ(::link(QFile::encodeName(folder.filePath("twice.pdf")).constData(),
                   QFile::encodeName(folder.filePath("second.pdf")).constData()),
            0);
  ASSERT_TRUE(MakeFile(folder.filePath("listed.pdf"), 0, 0, 0640));
  const std::string list = AccessListFor(kUser);
  ASSERT_EQ(::setxattr(QFile::encodeName(folder.filePath("listed.pdf")).constData(), "system.posix_acl_access",
                       list.data(), list.size(), 0),
            0)
      << std::strerror(errno);
  ASSERT_TRUE(MakeFile(folder.filePath("noted.pdf"), 0, 0, 0644));
  ASSERT_EQ(::setxattr(QFile::encodeName(folder.filePath("noted.pdf")).constData(), "user.origin", "logger 7", 8, 0),
            0)
      << std::strerror(errno);
  ASSERT_EQ(::mknod(QFile::encodeName(folder.filePath("null")).constData(), S_IFCHR | 0666, makedev(1, 3)), 0)
      << std::strerror(errno);
  struct Case {
    const char* what;
    const char* chosen;
    const char* file;  // the file the document goes into
    uid_t printing;    // 0: root
    bool refused;      // the folder refuses a file not there
  } cases[] = {
      {"a file of the user's in a folder they may not write", "locked/mine.pdf", "locked/mine.pdf", kUser, false},
      {"a link to a file in such a folder", "tolocked.pdf", "locked/linked.pdf", kUser, false},
      {"a file with a second name", "twice.pdf", "twice.pdf", 0, false},
      {"a file with an access list", "listed.pdf", "listed.pdf", 0, false},
      {"a file with an extended attribute", "noted.pdf", "noted.pdf", 0, false},
      {"a device node", "null", "null", 0, false},
      {"a new file in a folder the user may not write", "locked/new.pdf", "locked/new.pdf", kUser, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString file = folder.filePath(c.file);
    const std::string before = WhatTheFileIs(file);
    printer_.setOutputFileName(folder.filePath(c.chosen));
    std::string error;
    {
      std::optional<AsUser> as;
      if (c.printing != 0) {
        ASSERT_TRUE(as.emplace(c.printing).Ok());
      }
      error = PrintReport();
    }
    EXPECT_EQ(WhatTheFileIs(file), before) << "the file is what it was";
    if (c.refused) {
      EXPECT_EQ(error, "The folder \"" + folder.filePath("locked").toStdString() +
                           "\" could not be written: Permission denied");
      continue;
    }
    EXPECT_EQ(error, "");
    if (QFileInfo(file).isFile()) {
      EXPECT_EQ(test::PdfPages(file), 3);
    }
  }
  EXPECT_EQ(test::PdfPages(folder.filePath("second.pdf")), 3) << "the second name holds the document too";
  EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name),
            (QStringList{"listed.pdf", "locked", "noted.pdf", "null", "second.pdf", "tolocked.pdf", "twice.pdf"}));
  EXPECT_EQ(QDir(folder.filePath("locked")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            (QStringList{"linked.pdf", "mine.pdf"}));
  EXPECT_EQ(QDir(staging).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{})
      << "nothing staged is left";
}

// A FIFO chosen as the file hands the document to the one reading it and
// stays a FIFO.
TEST_F(PrnProgFrmTest, AFifoChosenAsTheFileHandsTheDocumentToItsReader) {
  const QDir folder(QString::fromStdString(test::MakeTempDir("prnfifo")));
  const QByteArray fifo = QFile::encodeName(folder.filePath("pipe"));
  ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
  const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  // Held open by the test until the print has ended, so that the reader sees
  // the end only then, whatever the print did.
  int holder = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::fcntl(reader, F_SETFL, 0), 0);
  QByteArray received;
  std::thread reading([&] {
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(reader, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      received.append(buffer, static_cast<int>(n));
    }
  });
  printer_.setOutputFileName(folder.filePath("pipe"));
  const std::string error = PrintReport();
  ::close(holder);
  reading.join();
  ::close(reader);
  EXPECT_EQ(error, "");
  const QString copy = folder.filePath("received.pdf");
  ASSERT_TRUE(Write(copy, received));
  EXPECT_EQ(test::PdfPages(copy), 3);
  QFile::remove(copy);
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO is still one";
  EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System), QStringList{"pipe"});
}

// A FIFO that no one reads is refused at once, named with the reason, and
// stays a FIFO.
TEST_F(PrnProgFrmTest, AFifoWithoutAReaderIsRefused) {
  const QDir folder(QString::fromStdString(test::MakeTempDir("prnnoreader")));
  const QByteArray fifo = QFile::encodeName(folder.filePath("pipe"));
  ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
  printer_.setOutputFileName(folder.filePath("pipe"));
  EXPECT_EQ(PrintReport(), "The file \"" + folder.filePath("pipe").toStdString() +
                               "\" could not be written: No such device or address");
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System), QStringList{"pipe"});
}

// A FIFO whose reader stops reading: the document goes on into it off the
// window thread, the progress window keeps answering, and its Cancel ends
// the print there.
TEST_F(PrnProgFrmTest, AFifoWhoseReaderPausesLeavesTheWindowFreeAndCancelEndsIt) {
  const QDir folder(QString::fromStdString(test::MakeTempDir("prnpause")));
  const QByteArray fifo = QFile::encodeName(folder.filePath("pipe"));
  // The reader reads nothing until Cancel was pressed; should the window
  // never get to it, the reader takes the rest after a bound.
  test::PausedFifo reader(folder.filePath("pipe"), std::chrono::seconds(60));
  ASSERT_TRUE(reader.Ok());
  printer_.setOutputFileName(folder.filePath("pipe"));
  auto w = Window(rpt::kMinMax | rpt::kGraphs, 1, 2);
  // Pressed by a timer of the window thread once the FIFO is full.
  QTimer press;
  press.setInterval(0);
  QObject::connect(&press, &QTimer::timeout, [&] {
    if (!reader.Full() || !w->CancelButton()->isEnabled()) return;
    w->CancelButton()->click();
    reader.Release();
  });
  press.start();
  int result = -1;
  std::string error;
  try {
    result = Run(*w);
  } catch (const std::exception& e) {
    error = e.what();
  }
  press.stop();
  EXPECT_TRUE(reader.Released()) << "the window never got to its Cancel while the FIFO was full";
  reader.Finish();
  EXPECT_EQ(error, "");
  EXPECT_EQ(result, TPrnProgFrm::kAbort);
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO is still one";
  EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System), QStringList{"pipe"});
}

TEST_F(PrnProgFrmTest, ExceptionInASectionReachesTheCallerWithTheGraphRestored) {
  rec_.graph.SetCurrentPage(1);
  const TScales shown = rec_.graph.Scales();
  auto w = Window(rpt::kSensorGraphs, 1, 2);
  int calls = 0;
  w->GraphPrinter().OnGraphRect = [&](const QRect&) {
    EXPECT_TRUE(rec_.graph.IsPrinting());
    if (++calls == 2) throw std::runtime_error("paper jam");
  };
  EXPECT_THROW(Run(*w), std::runtime_error);
  EXPECT_EQ(rec_.graph.CurrentPage(), 1);
  EXPECT_EQ(rec_.graph.Scales(), shown) << "the sensor pages' channels are put back";
  EXPECT_FALSE(rec_.graph.IsPrinting());
  EXPECT_EQ(rec_.graph.ColorMode(), TColorMode::cmColor);
  EXPECT_FALSE(QFile::exists(pdf_));
}

TEST_F(PrnProgFrmTest, ARunDrawnFirstReachesThePrinterOnlyWhenComplete) {
  struct Case {
    const char* name;
    bool cancel;
    int pages;        // -1: no file
    size_t graphRects;  // the first drawing and, when complete, the printer's
  } cases[] = {
      {"complete: drawn twice", false, 2, 4},
      {"cancelled in the graph pages: nothing printed", true, -1, 1},
  };
  for (const Case& c : cases) {
    QFile::remove(pdf_);
    auto w = Window(rpt::kGraphs, 1, 2);
    w->GraphPrinter().RenderFirst = true;
    std::vector<QRect> rects;
    w->GraphPrinter().OnGraphRect = [&](const QRect& r) {
      rects.push_back(r);
      if (c.cancel) w->CancelButton()->click();
    };
    EXPECT_EQ(Run(*w), c.cancel ? TPrnProgFrm::kAbort : QDialog::Accepted) << c.name;
    EXPECT_EQ(test::PdfPages(pdf_), c.pages) << c.name;
    EXPECT_EQ(rects.size(), c.graphRects) << c.name;
    if (rects.size() == 4) {
      EXPECT_EQ(rects[0], rects[2]) << "both drawings alike";
    }
  }
}

TEST(RptSelectors, SelectionBitsAndDefaults) {
  TfrmGraphRptSelector g;
  EXPECT_EQ(g.Selection(), rpt::kGraphs);
  TGraphPrintOptions o;
  o.graphLegend = true;
  o.graphMinMax = true;
  g.ApplyDefaults(o);
  EXPECT_EQ(g.Selection(), rpt::kGraphs | rpt::kLegend | rpt::kMinMax);
  g.SetSelection(0);
  EXPECT_EQ(g.Selection(), 0u);
  g.SetSelection(rpt::kParams);
  EXPECT_EQ(g.Selection(), rpt::kParams);
  TfrmProjRptSelector p;
  EXPECT_EQ(p.Selection(), rpt::kEventSummary);
  p.SetSelection(rpt::kSensorGraphs | rpt::kTop10);
  EXPECT_EQ(p.Selection(), rpt::kSensorGraphs | rpt::kTop10);
  // A part of the sensor bits is not the sensor section.
  p.SetSelection(0x20020);
  EXPECT_FALSE(p.Box(5)->isChecked());
  test::SaveScreenshot(p.grab().toImage(), "proj-rpt-selector");
}

}  // namespace
}  // namespace tavrilon
