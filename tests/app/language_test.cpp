// Language modules: which file a language id loads and what it records, the
// language dialog of the main window, and windows that follow a switch.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <fstream>

#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTranslator>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "app/about/about_box.h"
#include "app/about/loaded_modules_frm.h"
#include "app/data/tq_data_frm.h"
#include "app/language/lang_select_frm.h"
#include "app/legend/legend_frm.h"
#include "app/status/status_frm.h"
#include "app/status/status_texts.h"
#include "datamodel/data_set.h"
#include "datamodel/data_stream.h"
#include "datamodel/recording/load_progress.h"
#include "views/dialogs/add_rem_frm.h"
#include "foundation/config/user_file.h"
#include "views/print/print_file_target.h"
#include "views/print/report_panel_printer.h"
#include "views/print/system_print_job.h"
#include "views/reports/hist_setup_frm.h"
#include "views/reports/prn_prog_frm.h"
#include "views/reports/rpt_settings_frm.h"
#include "views/print/printing_system.h"
#include "datamodel/recording/tr_data_db.h"
#include "views/graph/tr_data_graph.h"
#include "views/dialogs/dlg_filter_settings.h"
#include "views/dialogs/modify_frm.h"
#include "views/dialogs/set_scale_frm.h"
#include "comm/bluetooth/bluetooth_chooser_form.h"
#include "comm/progress/progress_handler_form.h"
#include "comm/session/connect_form.h"
#include "views/score/tr_score_frm.h"
#include "views/score_map_frm.h"
#include "app/language/language_module.h"
#include "app/shell/action_table.h"
#include "app/shell/main_frm.h"
#include "app/shell/program_state.h"
#include "app/shell/start_page.h"
#include "comm/utils/profile.h"
#include "marking_translator.h"
#include "private_cups.h"
#include "screenshot.h"
#include "scripted_user_interaction.h"
#include "shell_test_support.h"
#include "test_support.h"

namespace tavrilon {
namespace {

namespace fs = std::filesystem;

// The shipped German modules, built beside the test program.
std::string Built(const char* name) {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QString("translations/") + name).toStdString();
}

// A program file in a temporary folder with the given modules beside it
// (each copied from a shipped one), and an override kept in memory.
struct Folder {
  std::string dir = test::MakeTempDir("lang");
  std::string program = dir + "/tavrilon";
  std::vector<std::string> written;
  std::string override_;
  void Add(const std::string& name, const char* from) { fs::copy_file(Built(from), dir + "/" + name); }
  TLanguageEnv Env() {
    TLanguageEnv env;
    env.programFile = program;
    env.readOverride = [this] { return override_; };
    env.writeOverride = [this](const std::string& v) {
      written.push_back(v);
      override_ = v;
    };
    return env;
  }
};

class Language : public ::testing::Test {
 protected:
  void TearDown() override { UnloadLanguageModules(); }
};

TEST_F(Language, ModuleNamesAndAbbreviations) {
  const struct {
    const char* program;
    const char* abbreviation;
    const char* module;
  } names[] = {
      {"/opt/tavrilon/tavrilon", "DEU", "/opt/tavrilon/tavrilon.DEU"},
      {"/opt/v1.2/tavrilon", "DE", "/opt/v1.2/tavrilon.DE"},  // a "." in a folder is not the extension
      {"/opt/tavrilon.bin", "SVE", "/opt/tavrilon.SVE"},
      {"/opt/a.b.c", "ITA", "/opt/a.b.ITA"},
  };
  for (const auto& n : names) EXPECT_EQ(LanguageModuleName(n.program, n.abbreviation), n.module);
  // No length limit on the path.
  const std::string deep = "/" + std::string(300, 'd') + "/tavrilon";
  EXPECT_EQ(LanguageModuleName(deep, "DEU"), deep + ".DEU");
  const struct {
    int id;
    const char* abbreviation;
  } ids[] = {{1033, "ENU"}, {1031, "DEU"}, {1053, "SVE"}, {1034, "ESP"}, {1040, "ITA"}, {1036, ""}, {0, ""}};
  for (const auto& i : ids) EXPECT_EQ(LanguageAbbreviation(i.id), i.abbreviation) << i.id;
  EXPECT_STREQ(LanguageOf(1036).name, "English");
}

TEST_F(Language, WhichModuleLoadsAndWhatIsRecorded) {
  {
    SCOPED_TRACE("1031 with only the 2-letter module");
    Folder f;
    f.Add("tavrilon.DE", "tavrilon.DEU");
    f.Add("VELMOR_Common.DE", "VELMOR_Common.DEU");  // TavrilonComponents.DE is missing: skipped
    EXPECT_EQ(LoadLanguageModule(1031, f.Env()), f.program + ".DE");
    EXPECT_EQ(f.written, std::vector<std::string>{"DE"});
    EXPECT_EQ(LoadedLanguageFiles(), (std::vector<std::string>{f.program + ".DE", f.dir + "/VELMOR_Common.DE"}));
    EXPECT_EQ(QCoreApplication::translate("TMainFrm", "&File"), "&Datei");
    EXPECT_EQ(QCoreApplication::translate("Dialogs", "&Yes"), "&Ja");
    // The status window's state texts come in the module's language.
    TDataSet status;
    status.Add(TDataItemType::STA_CheckRun, TValue::Int64(2));
    status.Add(TDataItemType::STA_ReadFlag, TValue::Int64(1));
    const TStatusTexts texts = StatusTextsOfData(status);
    EXPECT_EQ(texts.memoryState, "Speicher initialisiert und leer");
    EXPECT_EQ(texts.data, "Daten gelesen");
    // A data window made now has its menus in German.
    TTqDataFrm data(TDataFrmHost{});
    EXPECT_EQ(data.Action("ActionAddComment")->text(), "Kommentar &hinzufügen");
    // Locale 0 goes back to the built-in texts.
    EXPECT_EQ(LoadLanguageModule(0, f.Env()), "");
    EXPECT_EQ(f.written, (std::vector<std::string>{"DE", "EN"}));
    EXPECT_TRUE(LoadedLanguageFiles().empty());
    EXPECT_EQ(QCoreApplication::translate("TMainFrm", "&File"), "&File");
  }
  {
    SCOPED_TRACE("1031 with the program's module and both companions");
    Folder f;
    for (const char* name : {"tavrilon.DEU", "VELMOR_Common.DEU", "TavrilonComponents.DEU"}) f.Add(name, name);
    EXPECT_EQ(LoadLanguageModule(1031, f.Env()), f.program + ".DEU");
    EXPECT_EQ(LoadedLanguageFiles(), (std::vector<std::string>{f.program + ".DEU", f.dir + "/VELMOR_Common.DEU",
                                                               f.dir + "/TavrilonComponents.DEU"}));
    // The recording library's messages come in German.
    const struct {
      const char* what;
      std::function<void()> fail;
      std::string german;
    } messages[] = {
        {"a missing file", [&] { TFileStream missing(f.dir + "/none.DAT"); },
         "Die Datei \"" + f.dir + "/none.DAT\" kann nicht geöffnet werden."},
        {"a cancelled load", [] { ThrowLoadCancelled(); }, "Laden abgebrochen"},
    };
    for (const auto& m : messages) {
      try {
        m.fail();
        ADD_FAILURE() << m.what << ": no error";
      } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind(m.german, 0), 0u) << m.what << ": " << e.what();
      }
    }
    // So do the communication library's: the connect prompt keeps its line breaks.
    EXPECT_EQ(TConnectForm::InstructionText(),
              "Setzen Sie das Infrarot-Zubehör auf das Gerät und drücken Sie seine Taste, bis eine LED blinkt.\r\n"
              "Bei jeder anderen Verbindung drücken Sie die Taste Check limit des Geräts, bis eine LED blinkt.\r\n"
              "Klicken Sie auf Proceed, um fortzufahren.");
    EXPECT_EQ(QCoreApplication::translate("TTRDataDB", "Failed to save file\r\n%s"),
              "Die Datei kann nicht gespeichert werden\r\n%s");
    UnloadLanguageModules();
  }
  {
    SCOPED_TRACE("1033 without an English module");
    Folder f;
    f.override_ = "DE";
    f.Add("tavrilon.DEU", "tavrilon.DEU");
    EXPECT_EQ(LoadLanguageModule(1033, f.Env()), "");
    EXPECT_TRUE(f.written.empty()) << "the earlier override stays";
    EXPECT_TRUE(LoadedLanguageFiles().empty());
  }
  {
    SCOPED_TRACE("exactly the named file: no other name is tried");
    Folder f;
    f.Add("tavrilon.DEU.qm", "tavrilon.DEU");
    f.Add("tavrilon_de", "tavrilon.DEU");
    EXPECT_EQ(LoadLanguageModule(1031, f.Env()), "");
    EXPECT_TRUE(f.written.empty());
  }
  {
    SCOPED_TRACE("a damaged module is none");
    Folder f;
    std::ofstream(f.program + ".DEU") << "not a translation";
    EXPECT_EQ(LoadLanguageModule(1031, f.Env()), "");
  }
}

QByteArray ReadBuilt(const char* name) {
  QFile f(QString::fromStdString(Built(name)));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Whole(const QByteArray& b) {
  return TranslationFileIsWhole(reinterpret_cast<const unsigned char*>(b.constData()), static_cast<size_t>(b.size()));
}

// Where a section of a translation file starts (its tag), -1 when it has none.
qsizetype SectionAt(const QByteArray& b, unsigned char tag) {
  qsizetype at = 16;
  while (at + 5 <= b.size()) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    const qsizetype length = (qsizetype(p[1]) << 24) | (p[2] << 16) | (p[3] << 8) | p[4];
    if (p[0] == tag) return at;
    at += 5 + length;
  }
  return -1;
}

void Put32(QByteArray& b, qsizetype at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (24 - 8 * i));
}

// A module that does not read as a whole is refused as a missing one is, and
// said so: cut anywhere, or with links that lead out of the file.
TEST_F(Language, ADamagedModuleIsRefused) {
  const QByteArray shipped = ReadBuilt("tavrilon.DEU");
  ASSERT_GT(shipped.size(), 2000);
  EXPECT_TRUE(Whole(shipped));
  for (const char* companion : {"VELMOR_Common.DEU", "TavrilonComponents.DEU"}) EXPECT_TRUE(Whole(ReadBuilt(companion)));
  // 7 bytes missing at any place, or the file ending early (the header
  // alone reads as an empty module).
  std::vector<qsizetype> cutTaken, endTaken;
  for (qsizetype at = 0; at + 7 <= shipped.size(); ++at) {
    QByteArray cut = shipped;
    cut.remove(at, 7);
    if (Whole(cut)) cutTaken.push_back(at);
    if (at != 16 && Whole(shipped.left(at))) endTaken.push_back(at);
  }
  EXPECT_TRUE(Whole(shipped.left(16)));
  EXPECT_TRUE(cutTaken.empty()) << cutTaken.size() << " cuts taken, the first at " << cutTaken.front();
  EXPECT_TRUE(endTaken.empty()) << endTaken.size() << " ends taken, the first at " << endTaken.front();
  // Damages that keep the sections' lengths.
  const qsizetype hashes = SectionAt(shipped, 0x42), messages = SectionAt(shipped, 0x69);
  ASSERT_GT(hashes, 0);
  ASSERT_GT(messages, 0);
  const struct {
    const char* what;
    std::function<void(QByteArray&)> damage;
  } damages[] = {
      {"an index entry leading past the messages", [&](QByteArray& b) { Put32(b, hashes + 5 + 4, 0x7FFFFFF0u); }},
      {"an index entry whose hash is not its message's",
       [&](QByteArray& b) { b[hashes + 5 + 3] = char(b[hashes + 5 + 3] ^ 0x01); }},
      {"a message's text longer than the messages",
       [&](QByteArray& b) {
         // The first field of the first message: a tag and its length.
         Put32(b, messages + 5 + 1, 0x7FFFFFF0u);
       }},
      {"an unknown field in a message", [&](QByteArray& b) { b[messages + 5] = char(0x55); }},
      {"a section length past the end", [&](QByteArray& b) { Put32(b, hashes + 1, 0x7FFFFFF0u); }},
      {"another header", [](QByteArray& b) { b[3] = char(b[3] ^ 0x40); }},
  };
  for (const auto& d : damages) {
    QByteArray b = shipped;
    d.damage(b);
    EXPECT_FALSE(Whole(b)) << d.what;
  }

  // The module cut as found at a user's: refused, told, and the program's texts stay.
  Folder f;
  QByteArray cut = shipped;
  cut.remove(1614, 7);
  QFile out(QString::fromStdString(f.program + ".DEU"));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(cut);
  out.close();
  f.Add("VELMOR_Common.DEU", "VELMOR_Common.DEU");
  std::vector<std::string> refused;
  TLanguageEnv env = f.Env();
  env.refused = [&](const std::string& file) { refused.push_back(file); };
  EXPECT_EQ(LoadLanguageModule(1031, env), "");
  EXPECT_EQ(refused, std::vector<std::string>{f.program + ".DEU"});
  EXPECT_TRUE(LoadedLanguageFiles().empty());
  EXPECT_TRUE(f.written.empty());
  EXPECT_EQ(QCoreApplication::translate("TMainFrm", "&File"), "&File");
  EXPECT_EQ(QCoreApplication::translate("TMainFrm", "&Print Graph"), "&Print Graph");
  // A damaged companion is skipped beside a sound module.
  Folder g;
  g.Add("tavrilon.DEU", "tavrilon.DEU");
  QFile companion(QString::fromStdString(g.dir + "/VELMOR_Common.DEU"));
  ASSERT_TRUE(companion.open(QIODevice::WriteOnly));
  companion.write(ReadBuilt("VELMOR_Common.DEU").left(300));
  companion.close();
  refused.clear();
  TLanguageEnv genv = g.Env();
  genv.refused = [&](const std::string& file) { refused.push_back(file); };
  EXPECT_EQ(LoadLanguageModule(1031, genv), g.program + ".DEU");
  EXPECT_EQ(refused, std::vector<std::string>{g.dir + "/VELMOR_Common.DEU"});
  EXPECT_EQ(LoadedLanguageFiles(), std::vector<std::string>{g.program + ".DEU"});
}

// Every command and menu of the main window has its German text in the
// shipped module (the reports menu's print commands included); the language
// item's design caption and the placeholders are replaced at run time.
TEST_F(Language, MainWindowTextsAreInTheGermanModule) {
  Folder f;
  f.Add("tavrilon.DEU", "tavrilon.DEU");
  ASSERT_EQ(LoadLanguageModule(1031, f.Env()), f.program + ".DEU");
  std::vector<std::string> english;
  const auto check = [&](const char* text) {
    if (!*text || std::string_view(text) == "E&nglish" || std::string_view(text) == "&Dummy") return;
    if (QCoreApplication::translate("TMainFrm", text) == QString::fromUtf8(text)) english.push_back(text);
  };
  for (const auto& a : MainActions()) {
    check(a.caption);
    check(a.hint);
  }
  for (const auto& m : MainMenus()) check(m.caption);
  for (const auto& m : MainSubMenus()) check(m.caption);
  EXPECT_TRUE(english.empty()) << "still English: " << ::testing::PrintToString(english);
  EXPECT_EQ(QCoreApplication::translate("TMainFrm", "&Print Graph"), "Grafik &drucken");
  EXPECT_EQ(QCoreApplication::translate("TMainFrm", "Project report"), "Projektbericht");
}

// The placeholders of a text in their order: the formatter's ("%s", "%d",
// "%.0f", "%1:s") and Qt's ("%1"); "%%" is none.
std::vector<std::string> Placeholders(const QString& text) {
  static const QRegularExpression placeholder(R"(%(?:%|\d+(?![\w:]|\.\d)|(?:\d+:)?[-+ #0]*\d*(?:\.\d+)?[a-zA-Z]))");
  std::vector<std::string> found;
  for (auto it = placeholder.globalMatch(text); it.hasNext();) {
    const QString p = it.next().captured();
    if (p != "%%") found.push_back(p.toStdString());
  }
  return found;
}

// Qt's numbered placeholders may stand in another order in a translation
// (the number says which argument goes where); the formatter's take their
// arguments in order.
std::vector<std::string> AsFilled(std::vector<std::string> placeholders) {
  const auto numbered = std::stable_partition(placeholders.begin(), placeholders.end(), [](const std::string& p) {
    return std::all_of(p.begin() + 1, p.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  });
  std::sort(placeholders.begin(), numbered);
  return placeholders;
}

// The translation sources of the shipped modules.
constexpr const char* kTranslationSources[] = {"tavrilon.DEU.ts", "VELMOR_Common.DEU.ts",
                                                 "TavrilonComponents.DEU.ts"};

// One message of a translation source, as the module gets it.
struct TsMessage {
  QString context, source, german;
};

// The messages of the translation source `name`; `error` says why it did not
// read to its end.
std::vector<TsMessage> TsMessages(const char* name, std::string& error) {
  std::vector<TsMessage> messages;
  QFile file(QDir(TAVRILON_TRANSLATION_SOURCES).filePath(name));
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString().toStdString();
    return messages;
  }
  QXmlStreamReader xml(&file);
  QString context, source;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"name") context = xml.readElementText();
    else if (xml.name() == u"source") source = xml.readElementText();
    else if (xml.name() == u"translation") messages.push_back({context, source, xml.readElementText()});
  }
  if (xml.hasError()) error = xml.errorString().toStdString();
  return messages;
}

// Every German text of the shipped modules has the placeholders of its
// English text: the date, file or device a message names is not lost, and the
// formatter, given the arguments the English text takes, does not fail.
TEST_F(Language, GermanTextsKeepThePlaceholdersOfTheirSource) {
  for (const char* name : kTranslationSources) {
    SCOPED_TRACE(name);
    std::string error;
    const std::vector<TsMessage> messages = TsMessages(name, error);
    std::vector<std::string> wrong;
    for (const TsMessage& m : messages)
      if (AsFilled(Placeholders(m.german)) != AsFilled(Placeholders(m.source)))
        wrong.push_back((m.context + ": " + m.source + " -> " + m.german).toStdString());
    EXPECT_EQ(error, "");
    EXPECT_GT(messages.size(), 0u);
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
  }
}

// A scheduled period has one German name in every message of the modules
// that names one, as the loaded modules give them.
TEST_F(Language, AScheduledPeriodHasOneGermanName) {
  Folder f;
  for (const char* name : {"tavrilon.DEU", "VELMOR_Common.DEU", "TavrilonComponents.DEU"}) f.Add(name, name);
  ASSERT_EQ(LoadLanguageModule(1031, f.Env()), f.program + ".DEU");
  std::vector<std::string> naming, otherwise;
  for (const char* name : kTranslationSources) {
    std::string error;
    for (const TsMessage& m : TsMessages(name, error)) {
      if (!m.source.contains("scheduled period", Qt::CaseInsensitive)) continue;
      const QString german =
          QCoreApplication::translate(m.context.toUtf8().constData(), m.source.toUtf8().constData());
      naming.push_back(m.source.toStdString());
      if (!german.contains("Zeitplanperiode")) otherwise.push_back(german.toStdString());
    }
    EXPECT_EQ(error, "") << name;
  }
  EXPECT_FALSE(naming.empty()) << "no message names a scheduled period";
  EXPECT_TRUE(otherwise.empty()) << "not \"Zeitplanperiode\": " << ::testing::PrintToString(otherwise);
}

// The text of the message box that `act` shows (it is answered at once).
std::string MessageBoxText(const std::function<void()>& act) {
  std::string told = "(no message box)";
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    told = box->text().toStdString();
    box->accept();
  });
  poll.start(10);
  test::ModalDeadline bound("a message box");
  act();
  return told;
}

// What `act` tells the user through the dialog service, each question
// answered No; the texts one to a line.
std::string Told(const std::function<void()>& act) {
  test::ScopedDialogs dialogs;
  for (int i = 0; i < 4; ++i) dialogs->AnswerModal(mrNo);
  act();
  std::string told;
  for (const std::string& t : dialogs->Texts()) told += (told.empty() ? "" : "\n") + t;
  return told;
}

// What a save of a new file into a folder the user may not write raises (in
// a run as root, as another user), with the folder it names.
std::string SavedIntoARefusingFolder(const std::string& dir) {
  const std::string folder = dir + "/ro";
  std::filesystem::create_directory(folder);
  ::chmod(folder.c_str(), 0555);
  for (std::filesystem::path p = dir; p.string().size() >= test::TempHome().size(); p = p.parent_path())
    ::chmod(p.c_str(), 0711);
  const bool root = ::geteuid() == 0;
  if (root && (::setegid(65534) != 0 || ::seteuid(65534) != 0)) return "(cannot become another user)";
  std::string said = "(nothing raised)";
  try {
    SaveUserFile(folder + "/new.ini", ByteSpan());
  } catch (const std::exception& e) {
    said = e.what();
  }
  if (root && (::seteuid(0) != 0 || ::setegid(0) != 0)) std::abort();
  return said;
}

// The messages of printing and of the report settings come in German, as
// their windows and functions show them: each is made by the code that shows
// it, under the German modules.
TEST_F(Language, PrintAndReportSettingsMessagesAreInTheGermanModule) {
  test::ScopedLocale c("C");
  Folder f;
  for (const char* name : {"tavrilon.DEU", "VELMOR_Common.DEU", "TavrilonComponents.DEU"}) f.Add(name, name);
  ASSERT_EQ(LoadLanguageModule(1031, f.Env()), f.program + ".DEU");
  const auto thrown = [](const std::function<void()>& f) -> std::string {
    try {
      f();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "(nothing raised)";
  };
  // Named report settings of a 10 g logger beside a 25 g logger's, one
  // without a range and one beyond "Count".
  const std::string settings = f.dir + "/RptSettings.ini";
  std::ofstream(settings) << "[ACCHISTOGRAM]\nCount=3\nName_0=Truck\nMaxG_0=2500\nName_1=Pallet\nMaxG_1=1000\n"
                             "Name_2=Odd\nMaxG_2=x\nName_3=Late\nMaxG_3=1000\n";
  const auto confirmed = [&settings](int mode, const char* name) {
    return Told([&] {
      TfrmRptSettings dlg(nullptr, settings);
      dlg.Init("ACCHISTOGRAM", 1000, mode);
      dlg.NameEdit()->setText(name);
      dlg.Confirm();
    });
  };
  const std::string damaged = f.dir + "/Damaged.ini";
  std::ofstream(damaged) << "[ACCHISTOGRAM]\nCount=x\nName_0=Truck\nMaxG_0=1000\n";
  const std::string full = f.dir + "/Full.ini";
  std::ofstream(full) << "[ACCHISTOGRAM]\nCount=2147483647\nName_0=Truck\nMaxG_0=1000\n";
  const struct {
    const char* what;
    std::function<std::string()> text;
    std::string german;
  } messages[] = {
      {"no system printer chosen",
       [&] { return thrown([] { SendPdfToSystemPrinter(*NewPdfPrinter(), "/x/a.pdf", "a"); }); },
       "Der Druckauftrag für den Drucker \"(keiner)\" hat das Drucksystem nicht erreicht: es ist kein Systemdrucker "
       "gewählt"},
      {"a printing system that does not answer", [] { return SystemPrintingNotAnswering(); },
       "das Drucksystem antwortet nicht"},
      {"a file a print could not write",
       [] { return std::string(EPrintFile("/x/a.pdf", "No space left on device").what()); },
       "Die Datei \"/x/a.pdf\" konnte nicht geschrieben werden: No space left on device"},
      {"a print stopped while a FIFO took it", [] { return std::string(EPrintFile::Aborted("/x/pipe").what()); },
       "Der Druck in \"/x/pipe\" wurde abgebrochen, bevor das ganze Dokument geschrieben war."},
      {"a folder that refuses a new file of the user's",
       [&] { return SavedIntoARefusingFolder(f.dir); },
       "In den Ordner \"" + f.dir + "/ro\" kann nicht geschrieben werden. " + std::strerror(EACCES)},
      {"a file of the user's that cannot be written",
       [&] { return thrown([&] { SaveUserFile(f.dir + "/gone/new.ini", ByteSpan()); }); },
       "Die Datei \"" + f.dir + "/gone/new.ini\" kann nicht geschrieben werden. " + std::strerror(ENOENT)},
      {"the report preview printed into no file",
       [] {
         const TPrintingSystemOutOfReach away;
         QLabel panel("Top 10");
         panel.resize(400, 200);
         TReportPreview preview(panel, TReportPageSetup{});
         preview.ExecPrintDialog = [](QPrintDialog& d) {
           d.printer()->setOutputFormat(QPrinter::PdfFormat);
           d.printer()->setOutputFileName(QString());
           return static_cast<int>(QDialog::Accepted);
         };
         auto* print = preview.findChild<QPushButton*>("btnPrintDialog");
         return print ? MessageBoxText([print] { print->click(); }) : "(no print button)";
       },
       "Es wurde nichts gedruckt: Die Datei \"\" konnte nicht geschrieben werden."},
      {"a report setting of this device's list saved over", [&] { return confirmed(TfrmRptSettings::kSave, "Pallet"); },
       "Eine Einstellung mit diesem Namen ist bereits vorhanden. Überschreiben?"},
      {"a report setting the list does not show saved over",
       [&] { return confirmed(TfrmRptSettings::kSave, "Late"); },
       "Eine Einstellung mit diesem Namen ist bereits vorhanden (für dieses Gerät vielleicht nicht sichtbar). "
       "Überschreiben?"},
      {"another device's report setting saved over", [&] { return confirmed(TfrmRptSettings::kSave, "Truck"); },
       "Die Einstellung \"Truck\" gehört zu einem Gerät mit 25 g Messbereich. Mit den Einstellungen dieses Geräts "
       "überschreiben?"},
      {"a report setting of no range saved over", [&] { return confirmed(TfrmRptSettings::kSave, "Odd"); },
       "Die Einstellung \"Odd\" gehört zu einem anderen Gerät. Mit den Einstellungen dieses Geräts überschreiben?"},
      {"another device's report setting loaded", [&] { return confirmed(TfrmRptSettings::kLoad, "Truck"); },
       "Die Einstellung \"Truck\" gehört zu einem Gerät mit 25 g Messbereich. Mit ihrem Messbereich von 25 g laden?"},
      {"a report setting of no range loaded", [&] { return confirmed(TfrmRptSettings::kLoad, "Odd"); },
       "Die Einstellung \"Odd\" gehört zu einem anderen Gerät. Trotzdem laden?"},
      {"a damaged report settings file",
       [&] {
         return Told([&] {
           TfrmRptSettings dlg(nullptr, damaged);
           dlg.Init("ACCHISTOGRAM", 1000, TfrmRptSettings::kLoad);
           dlg.FillList();
         });
       },
       "Fehler beim Lesen der Einstellungsdatei\r\n" + damaged + "\r\nZeile 2: Count=x"},
      {"a full report settings file",
       [&] {
         return Told([&] {
           TTRDataDB db;
           TTRDataGraph graph;
           graph.SetDb(&db);
           TfrmHistSetup setup;
           setup.SettingsFile = full;
           setup.Init(graph);
           setup.show();
           setup.ExecSettings = [](TfrmRptSettings& dlg) {
             dlg.NameEdit()->setText("New");
             dlg.Confirm();
             return dlg.result();
           };
           setup.SaveSettings();
         });
       },
       "Fehler beim Schreiben der Einstellungsdatei\r\nDie Einstellungsdatei \"" + full +
           "\" ist voll: Es wurde nichts gespeichert."},
      {"the print progress",
       [] {
         // A run without a recording ends as soon as it began printing.
         const std::unique_ptr<QPrinter> printer = NewPdfPrinter();
         TPrnProgFrm progress(*printer);
         progress.StartTimer()->setInterval(0);
         test::ModalDeadline bound("the print progress window");
         try {
           progress.Run();
         } catch (const std::exception&) {
         }
         return progress.StatusLabel()->text().toStdString();
       },
       "Status: Drucken..."},
  };
  for (const auto& m : messages) EXPECT_EQ(m.text(), m.german) << m.what;
}

class LanguageWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    comm_ = std::make_unique<TCommSettingsModule>(test::NoPorts());
    cfg_ = folder_.dir + "/cfg";
    fs::create_directories(cfg_);
  }
  void TearDown() override {
    frm_.reset();
    comm_.reset();
    CurrentProfile.reset();
    UnloadLanguageModules();
  }
  void Make(int storedId) {
    if (storedId) std::ofstream(cfg_ + "/tavrilon.ini") << "[LANGUAGE]\nID=" << storedId << "\n";
    TMainFrmOptions options{cfg_};
    options.language = folder_.Env();
    frm_ = std::make_unique<TMainFrm>(actions_, comm_.get(), options);
  }
  std::string Ini() {
    std::ifstream in(cfg_ + "/tavrilon.ini");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  Folder folder_;
  std::string cfg_;
  TActionsModule actions_;
  std::unique_ptr<TCommSettingsModule> comm_;
  std::unique_ptr<TMainFrm> frm_;
};

TEST_F(LanguageWindow, TheStoredLanguageIsLoadedAtCreation) {
  folder_.Add("tavrilon.DEU", "tavrilon.DEU");
  folder_.Add("VELMOR_Common.DEU", "VELMOR_Common.DEU");
  Make(1031);
  EXPECT_EQ(frm_->Menu("FileMenu")->title(), "&Datei");
  EXPECT_EQ(frm_->Action("ActionOpenFile")->text(), "Ö&ffnen");
  EXPECT_EQ(frm_->Action("ActionLanguage")->text(), "Deutsch");
  EXPECT_EQ(frm_->ShownLanguage(), 1031);
  EXPECT_EQ(folder_.written, std::vector<std::string>{"DEU"});
  frm_->resize(1000, 700);
  frm_->show();
  test::SaveScreenshot(*frm_, "main_window_german");
}

// The main window's Print with the system printer's scheduler stopped: the
// question before the print dialog comes in German, as the window asks it.
TEST_F(LanguageWindow, ThePrintQuestionOfAStoppedPrintingSystemIsInGerman) {
  test::PrivateCups cups;
  REQUIRE_PRIVATE_CUPS(cups);
  for (const char* name : {"tavrilon.DEU", "VELMOR_Common.DEU", "TavrilonComponents.DEU"}) folder_.Add(name, name);
  test::FakeDataWindowLog log;
  test::ScopedFakeDataWindows windows(log);
  QPrinter printer(QPrinter::HighResolution);
  printer.setPrinterName(QString::fromStdString(cups.Queue()));
  ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat) << "Qt does not see the test's queue";
  Make(1031);
  frm_->ReportPrinter = [&] { return &printer; };
  frm_->show();
  ASSERT_TRUE(frm_->OpenTQFile("/x/a.DAT"));
  cups.Stop();
  test::ScopedDialogs dialogs;
  dialogs->AnswerModal(mrNo);
  frm_->Action("ActionPrint")->trigger();
  ASSERT_EQ(dialogs->Texts().size(), 1u) << "no word of the stopped printing system";
  const std::string text = dialogs->Texts()[0];
  const std::string head = "Der Systemdrucker \"" + cups.Queue() + "\" ist nicht verfügbar: das Drucksystem auf " +
                           cups.Socket() + " antwortet nicht (";
  EXPECT_EQ(text.rfind(head, 0), 0u) << text;
  const std::string tail = ").\r\nStattdessen in eine Datei drucken?";
  EXPECT_TRUE(text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0) << text;
  EXPECT_TRUE(log.printed.empty()) << "printed after No";
}

TEST_F(LanguageWindow, WithoutAModuleTheDesignCaptionStays) {
  Make(1033);
  EXPECT_EQ(frm_->Action("ActionLanguage")->text(), "E&nglish");
  EXPECT_EQ(frm_->ShownLanguage(), -1);
  EXPECT_TRUE(folder_.written.empty());
}

TEST_F(LanguageWindow, TheDialogStoresTheChoiceAndYesClosesTheWindow) {
  test::ScopedDialogs dialogs;
  Make(0);
  int asked = 0;
  // Clicks the language's button of the shown dialog; `then` may click more.
  const auto choose = [&](int id, int answer, std::function<void(TfrmLangSelect&)> then = {}) {
    frm_->ExecDialog = [&, id, answer, then](QDialog& d) {
      auto& dlg = dynamic_cast<TfrmLangSelect&>(d);
      d.show();
      ++asked;
      if (answer) dialogs->AnswerModal(answer);
      if (id) dlg.Button(id)->click();
      if (then) then(dlg);
      if (d.isVisible()) dlg.CloseButton()->click();
      return d.result();
    };
    frm_->Action("ActionLanguage")->trigger();
  };
  frm_->show();
  // German, No: stored, the program runs on in English.
  choose(1031, mrNo);
  EXPECT_EQ(frm_->StoredLanguageId(), 1031);
  EXPECT_EQ(frm_->LangId(), 1033);
  EXPECT_TRUE(frm_->isVisible());
  EXPECT_EQ(frm_->Menu("FileMenu")->title(), "&File");
  EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{
                                  "The program needs to be restarted to load the new language. Close program now?"});
  // The dialog shows the stored choice, and English can be chosen back.
  choose(0, 0, [](TfrmLangSelect& d) { EXPECT_TRUE(d.Button(1031)->isChecked()); });
  choose(1033, mrNo);
  EXPECT_EQ(frm_->StoredLanguageId(), 1033);
  // Close without a click writes nothing; a click on the checked one asks nothing.
  const std::string before = Ini();
  choose(0, 0);
  choose(1033, 0);
  EXPECT_EQ(Ini(), before);
  EXPECT_EQ(dialogs->Texts().size(), 2u);
  // Yes closes the main window the ordinary way.
  choose(1040, mrYes);
  EXPECT_EQ(frm_->StoredLanguageId(), 1040);
  EXPECT_FALSE(frm_->isVisible());
  EXPECT_TRUE(frm_->Closed());
}

// Enter on the restart question answers its default, No: the program runs on.
TEST_F(LanguageWindow, EnterOnTheRestartQuestionAnswersNo) {
  Make(0);
  frm_->show();
  std::string pressed;
  frm_->ExecDialog = [&](QDialog& d) {
    auto& dlg = dynamic_cast<TfrmLangSelect&>(d);
    d.show();
    // Enter on the question once it is shown.
    QTimer::singleShot(0, [&pressed] {
      QMessageBox* box = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
      if (!box) return;
      QTest::keyClick(box, Qt::Key_Return);
      if (!box->clickedButton()) {
        pressed = "nothing";
        box->reject();
        return;
      }
      pressed = box->buttonRole(box->clickedButton()) == QMessageBox::NoRole ? "No" : "Yes";
    });
    dlg.Button(1031)->click();
    if (d.isVisible()) dlg.CloseButton()->click();
    return d.result();
  };
  frm_->Action("ActionLanguage")->trigger();
  EXPECT_EQ(pressed, "No");
  EXPECT_TRUE(frm_->isVisible());
  EXPECT_FALSE(frm_->Closed());
  EXPECT_EQ(frm_->StoredLanguageId(), 1031);
}

// A damaged module at start: refused with a message, and the main window
// comes up in English.
TEST_F(LanguageWindow, ADamagedModuleAtStartLeavesTheWindowInEnglish) {
  test::ScopedDialogs dialogs;
  QByteArray cut = ReadBuilt("tavrilon.DEU");
  cut.remove(1614, 7);
  QFile out(QString::fromStdString(folder_.program + ".DEU"));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(cut);
  out.close();
  Make(1031);
  EXPECT_EQ(frm_->Menu("FileMenu")->title(), "&File");
  EXPECT_EQ(frm_->ShownLanguage(), -1);
  EXPECT_EQ(frm_->Action("ActionLanguage")->text(), "E&nglish");
  EXPECT_EQ(dialogs->Texts(),
            std::vector<std::string>{"The language module " + folder_.program + ".DEU is damaged and was not loaded."});
}

TEST_F(Language, OpenWindowsFollowASwitch) {
  TTqDataFrm data(TDataFrmHost{});
  TSetScaleFrm scale;
  TAddRemFrm add;
  TModifyFrm modify;
  TdlgFilterSettings filter;
  TfrmScoreMap map;
  TStatusFrm status(false);
  TLegendFrm legend;
  TAboutBox about;
  TLoadedModulesFrm modules;
  TfrmLangSelect select;
  TTRScoreFrm score(nullptr);
  TProgressHandlerForm progress;
  QWidget btOwner;
  TfrmCfgBlueTooth bluetooth(&btOwner);
  QDialog* btDialog = btOwner.findChild<QDialog*>();
  ASSERT_NE(btDialog, nullptr);
  const struct {
    const char* what;
    std::function<QString()> text;
    QString english;
  } windows[] = {
      {"data window", [&] { return data.Action("ActionAddComment")->text(); }, "A&dd Comment"},
      {"data window caption", [&] { return data.windowTitle(); }, "Loading data..."},
      {"scale dialog", [&] { return scale.Group(TSetScaleFrm::gRh)->title(); }, "Rh Scale"},
      {"add remark", [&] { return add.windowTitle(); }, "Add comment"},
      {"modify remark", [&] { return modify.RemoveButton()->text(); }, "&Remove"},
      {"filter dialog", [&] { return filter.SaveButton()->text(); }, "Save"},
      {"map", [&] { return map.windowTitle(); }, "Tavrilon - Map"},
      {"status caption", [&] { return status.windowTitle(); }, "Status: "},
      {"legend", [&] { return legend.windowTitle(); }, "Legend"},
      {"about", [&] { return about.windowTitle(); }, "About TavriLon"},
      {"modules", [&] { return modules.windowTitle(); }, "Loaded Modules"},
      {"language dialog", [&] { return select.Button(1031)->text(); }, "German"},
      {"values window", [&] { return score.windowTitle(); }, "Score Values"},
      {"values window tab", [&] { return score.findChild<QTabWidget*>("Pages")->tabText(1); }, "Values"},
      {"progress window", [&] { return progress.windowTitle(); }, "Communication Progress"},
      {"bluetooth chooser", [&] { return btDialog->windowTitle(); }, "Handle Bluetooth devices"},
  };
  for (const auto& w : windows) EXPECT_EQ(w.text(), w.english) << w.what;
  test::MarkingTranslator german;
  QCoreApplication::installTranslator(&german);
  // The change reaches the windows as posted events.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
  for (const auto& w : windows) EXPECT_EQ(w.text(), "DE:" + w.english) << w.what;
  QCoreApplication::removeTranslator(&german);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
  for (const auto& w : windows) EXPECT_EQ(w.text(), w.english) << w.what;
}

}  // namespace
}  // namespace tavrilon
