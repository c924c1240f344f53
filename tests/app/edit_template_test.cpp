// Edit Template (Options, Communication) opens the profile's parameter
// template; with none of the profile's own, or one that does not read, it
// opens the store's template.  A template with dates a logger cannot hold is
// told of as the template it is, not as a recording.
#include <gtest/gtest.h>

#include <QTimer>

#include <string>
#include <vector>

#include "app/params/param_frm_ex.h"
#include "datamodel/data_set.h"
#include "datamodel/data_stream.h"
#include "datamodel/recording/tr_data_db.h"
#include "mydevices_test_support.h"
#include "recording_builder/recording_builder.h"
#include "scripted_user_interaction.h"
#include "test_support.h"

namespace tavrilon {
namespace {

TEST(EditTemplate, ATemplateWithDatesALoggerCannotHoldIsToldOfAsTheTemplate) {
  test::ScopedDialogs dialogs;
  test::ScopedParamClasses classes;
  // The store's template: a logger's blocks as the options keep them, whose
  // data set holds a stop in 2044.
  recording::Parameters par;
  par.serialNumber = 4711;
  Bytes bytes = recording::Block("PAR", 6, recording::ParametersPayload(par, 6));
  const Bytes ini = recording::Block("INI", 6, recording::StartSettingsPayload(recording::StartSettings{}, 6));
  bytes.insert(bytes.end(), ini.begin(), ini.end());
  TTRDataDB templateDb;
  TMemoryStream stream(bytes);
  templateDb.LoadStream(stream, true, true, "(registry)");
  ASSERT_TRUE(templateDb.Data());
  templateDb.Data()->AddDateTime(INI_Stop, EncodeDateTime(2044, 3, 15, 10, 30, 0, 0));

  const struct {
    const char* what;
    QByteArray profiles;
  } cases[] = {
      {"the profile holds no template", QByteArray()},
      {"the profile's template does not read", QByteArray("no parameter stream")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = dialogs->Texts().size();
    TParamFrmEx w(nullptr, TParamFrmServices{});
    test::ModalDeadline deadline("the template's window");
    QTimer::singleShot(0, &w, [&w] {
      w.Params().ClearModified();
      w.done(QDialog::Rejected);
    });
    w.EditTemplate(c.profiles, templateDb, "Default", [](const QByteArray&) {});
    const std::vector<std::string> texts = dialogs->Texts();
    ASSERT_GT(texts.size(), before);
    EXPECT_TRUE(texts[before].starts_with("The parameter template holds dates outside the dates a Tavrilon device "
                                          "can hold"))
        << texts[before];
  }
}

}  // namespace
}  // namespace tavrilon
