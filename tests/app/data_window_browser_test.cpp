// The data window's browser export: the recording is registered once per
// window, same-named recordings keep their own documents, a closed window's
// documents are gone, and failures (port, browser) are told.
#include <gtest/gtest.h>

#include <httplib.h>

#include <QDir>

#include "data_test_support.h"
#include "scripted_user_interaction.h"
#include "test_support.h"
#include "views/web/tr_web_server_module.h"

namespace tavrilon {
namespace {

// Counts resources named "CSV" over the whole registry. The tests expect one per exported window,
// so two exported windows give 2.
int ExportRegistrations(const TTRWebServerModule& server) {
  int n = 0;
  for (const TResourceReg& r : *server.Registry())
    for (const TResourceInfo& i : r.Resources)
      if (i.Name == "CSV") ++n;
  return n;
}

// Fetches `file` from the path formed by what follows '?' in the page's URL. Gives the HTTP
// status, or -1 when no response came, so a dead server is not mistaken for a 404.
int Status(const TTRWebServerModule& server, const std::string& url, const char* file) {
  httplib::Client client("127.0.0.1", server.Port());
  // The path is cut from a finished URL, so it is sent as it stands and not escaped a second time.
  client.set_url_encode(false);
  const std::string path = "/" + url.substr(url.find('?') + 1) + "/" + file;
  auto res = client.Get(path);
  return res ? res->status : -1;
}

// The lambda below keeps `this`, so a Window must stay where it was built. `host` is declared
// before `w` and so outlives it.
struct Window {
  test::FakeDataHost host;
  std::unique_ptr<TTqDataFrm> w;
  std::vector<QString> opened;
  bool browserWorks = true;
  Window(TTRWebServerModule* server, const std::string& file) {
    host.webServer = server;
    w = std::make_unique<TTqDataFrm>(host.Host());
    // Stands in for the real browser. The URL is noted before the result is given, so failed
    // attempts are counted too.
    w->OpenBrowser = [this](const QString& url) {
      opened.push_back(url);
      return browserWorks;
    };
    // ASSERT_TRUE returns from its function and cannot be used in a constructor.
    EXPECT_TRUE(w->LoadFile(file)) << w->LastError();
  }
};

TEST(DataWindowBrowser, ExportsOncePerWindowAndWithdrawsOnClose) {
  test::ScopedDialogs dialogs;
  const std::string dir = test::MakeTempDir("dwb");
  QDir().mkpath(QString::fromStdString(dir + "/a"));
  QDir().mkpath(QString::fromStdString(dir + "/b"));
  // Declared before the windows, which hold a pointer to it, so it is destroyed after them.
  TTRWebServerModule server(0);
  // Both recordings have the same file name and the same rows; only their directories differ.
  Window first(&server, test::WriteDayRecording(dir + "/a", "DAY.DAT"));
  Window second(&server, test::WriteDayRecording(dir + "/b", "DAY.DAT"));

  ASSERT_TRUE(first.w->Action("ActionExportToBrowser")->isEnabled());
  first.w->Action("ActionExportToBrowser")->trigger();
  EXPECT_TRUE(server.Active()) << "the first export starts the server";
  first.w->Action("ActionExportToBrowser")->trigger();
  ASSERT_EQ(first.opened.size(), 2u);
  EXPECT_EQ(first.opened[0], first.opened[1]);
  EXPECT_EQ(ExportRegistrations(server), 1) << "exporting twice registers once";
  EXPECT_EQ(first.opened[0].toStdString(), first.w->BrowserPageUrl());

  ASSERT_TRUE(second.w->ExportToBrowser());
  EXPECT_NE(second.w->BrowserPageUrl(), first.w->BrowserPageUrl()) << "same-named windows show their own";
  EXPECT_EQ(ExportRegistrations(server), 2);
  // Copied now, because `first.w` is null after the reset below.
  const std::string firstUrl = first.w->BrowserPageUrl();
  EXPECT_EQ(Status(server, firstUrl, "sensordata.csv"), 200);
  first.w.reset();
  EXPECT_EQ(Status(server, firstUrl, "sensordata.csv"), 404) << "a closed window's documents are gone";
  EXPECT_EQ(Status(server, second.w->BrowserPageUrl(), "gpsdata.kml"), 200);
  EXPECT_TRUE(dialogs->Texts().empty());

  // The lambda reads this flag at each call, so it can be changed after the window was built.
  second.browserWorks = false;
  EXPECT_FALSE(second.w->ExportToBrowser());
  ASSERT_EQ(dialogs->Texts().size(), 1u);
  EXPECT_EQ(dialogs->Texts()[0], "Failed to open web browser.\r\nURL: " + second.w->BrowserPageUrl());
}

TEST(DataWindowBrowser, ABusyPortIsToldAndNoBrowserOpens) {
  test::ScopedDialogs dialogs;
  TTRWebServerModule holder(0);
  ASSERT_TRUE(holder.Start());
  // The holder has to be started first: its port is in use when this server is given the same one.
  TTRWebServerModule server(holder.Port());
  Window window(&server, test::WriteDayRecording(test::MakeTempDir("dwp"), "DAY.DAT"));
  EXPECT_FALSE(window.w->ExportToBrowser());
  EXPECT_TRUE(window.opened.empty());
  ASSERT_EQ(dialogs->Texts().size(), 1u);
  EXPECT_NE(dialogs->Texts()[0].find(std::to_string(holder.Port())), std::string::npos) << dialogs->Texts()[0];
}

}  // namespace
}  // namespace tavrilon
