// Saving the raw blocks of a parameter set: stream layouts and files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/config/user_file.h"
#include "datamodel/params/device_params.h"
#include "file_size_limit.h"
#include "foundation/debug_output.h"
#include "writers_test_support.h"

namespace tavrilon {
namespace {

using namespace recording;
using test::Cat;

StartSettings SomeSettings() {
  StartSettings s;
  s.start = DosTime(2024, 1, 2, 3, 4, 6);
  s.sensors = 0x18;
  s.accLevelX = 12;
  s.gsmNumber = "+4670";
  return s;
}

ggv_V1 Cond(int32_t flags, int32_t time) {
  ggv_V1 g;
  g.set_flags(flags);
  g.set_time(time);
  return g;
}

TEST(DeviceParamsSave, StartSettingsFollowedByTheirSchedule) {
  TTRDeviceParams p;
  p.SetIbBytes(3, StartSettingsPayload(SomeSettings(), 3));
  p.ggv().Add(Cond(0x10101, 3600));
  p.ggv().Add(Cond(0x1, -1));
  const Bytes ini = StartSettingsPayload(SomeSettings(), 3);
  const Bytes ggv = SchedulePayload({{0x10101, 3600, 0, 0}, {0x1, -1, 0, 0}});
  ASSERT_EQ(ini.size(), 106u);

  struct Case {
    const char* name;
    Tfile_type own, ft;
    Bytes expected;
  } cases[] = {
      {"new format", Tfile_type::ftNew, Tfile_type::ftDefault, Cat({Block("INI", 3, ini), Block("GGV", 1, ggv)})},
      {"old format", Tfile_type::ftOld, Tfile_type::ftDefault, Cat({ini, ggv})},
      // The schedule follows the set's own file type.
      {"old block of a new set", Tfile_type::ftNew, Tfile_type::ftOld, Cat({ini, Block("GGV", 1, ggv)})},
  };
  for (const auto& c : cases) {
    p.file_type = c.own;
    Bytes s = {0xAA};
    p.SaveIb(s, c.ft);
    EXPECT_EQ(s, Cat({{0xAA}, c.expected})) << c.name;
  }
  // The written bytes read back to the same start settings and conditions.
  p.file_type = Tfile_type::ftNew;
  Bytes s;
  p.SaveIb(s, Tfile_type::ftDefault);
  EXPECT_EQ(test::ParseLines(s), test::ParseLines(Cat({Block("INI", 3, ini), Block("GGV", 1, ggv)})));
}

TEST(DeviceParamsSave, Version1WritesItsMinorVersionAndNoSchedule) {
  StartSettings s = SomeSettings();
  s.minor = 2;
  TTRDeviceParams p;
  p.SetIbBytes(1, StartSettingsPayload(s, 1));
  p.ggv().Add(Cond(1, 60));
  std::vector<std::string> lines;
  SetDebugOutputEnabled(true);
  {
    ScopedDebugSink sink([&](std::string_view l) { lines.emplace_back(l); });
    Bytes out;
    p.SaveIb(out, Tfile_type::ftDefault);
    EXPECT_EQ(out, Block("INI", 1, StartSettingsPayload(s, 1)));
    EXPECT_EQ(out.size(), 106u);
  }
  SetDebugOutputEnabled(false);
  EXPECT_EQ(lines, std::vector<std::string>{"  minor version 2"});
}

TEST(DeviceParamsSave, ParameterBlock) {
  Parameters pp;
  TTRDeviceParams p;
  p.SetPbBytes(4, ParametersPayload(pp, 4));
  Bytes out;
  p.SavePb(out, Tfile_type::ftDefault);
  EXPECT_EQ(out, Block("PAR", 4, ParametersPayload(pp, 4)));
  out.clear();
  p.SavePb(out, Tfile_type::ftOld);
  EXPECT_EQ(out, ParametersPayload(pp, 4));
}

TEST(DeviceParamsSave, FailuresWriteNothing) {
  TTRDeviceParams p;
  Bytes out = {1};
  for (bool ini : {true, false}) {
    try {
      if (ini)
        p.SaveIb(out, Tfile_type::ftDefault);
      else
        p.SavePb(out, Tfile_type::ftDefault);
      ADD_FAILURE() << "no exception";
    } catch (const EAssertionFailed& e) {
      EXPECT_EQ(e.Message(), "nothing to save");
    }
  }
  p.SetIbBytes(5, StartSettingsPayload(SomeSettings(), 5));
  p.ggv().Add(Cond(1, 1));
  p.ggv().Add(Cond(1, 2));
  p.ggv().Item(1).ggv_version = 2;
  try {
    p.SaveIb(out, Tfile_type::ftDefault);
    ADD_FAILURE() << "no exception";
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Message(), "unknown GGV version");
  }
  EXPECT_THROW((void)p.ggv().GetGgv(1), EAssertionFailed);
  EXPECT_EQ(out, Bytes{1});

  // A schedule too long for the 16-bit length of its header is refused, not
  // written with a length of 0.
  p.ggv().Clear();
  for (int i = 0; i < 5462; ++i) p.ggv().Add(Cond(1, i));
  EXPECT_THROW(p.SaveGGV(out, Tfile_type::ftNew), EAssertionFailed);
  EXPECT_EQ(out, Bytes{1});
  p.SaveGGV(out, Tfile_type::ftOld);  // without a header the length is no matter
  EXPECT_EQ(out.size(), 1u + 5462u * 12u);
}

// Makes a folder read-only; false when that does not stop this process from
// creating files in it (as for the superuser).
bool MakeReadOnly(const std::string& dir) {
  if (chmod(dir.c_str(), 0500) != 0) return false;
  const std::string probe = dir + "/probe";
  const int fd = open(probe.c_str(), O_CREAT | O_WRONLY, 0600);
  if (fd < 0) return true;
  close(fd);
  unlink(probe.c_str());
  return false;
}

TEST(DeviceParamsSave, FilesAreReplacedOnlyByCompleteContent) {
  const std::string dir = test::MakeTempDir("params");
  const Bytes old = {'o', 'l', 'd'};
  SaveUserFile(dir + "/INIT.INI", old);
  SaveUserFile(dir + "/INIT.PAR", old);

  TTRDeviceParams p;
  // Nothing to save: the old files stay as they were.
  EXPECT_THROW(p.SaveIb(dir + "/INIT.DAT", Tfile_type::ftDefault), EAssertionFailed);
  EXPECT_THROW(p.SavePb(dir + "/INIT", Tfile_type::ftDefault), EAssertionFailed);
  EXPECT_EQ(test::FileBytes(dir + "/INIT.INI"), old);
  EXPECT_EQ(test::FileBytes(dir + "/INIT.PAR"), old);

  // A schedule that cannot be written keeps the start-settings file too.
  p.SetIbBytes(6, StartSettingsPayload(SomeSettings(), 6));
  p.ggv().Add(Cond(1, 1));
  p.ggv().Item(0).ggv_version = 3;
  EXPECT_THROW(p.SaveIb(dir + "/INIT.DAT", Tfile_type::ftDefault), EAssertionFailed);
  EXPECT_EQ(test::FileBytes(dir + "/INIT.INI"), old);

  // A good save replaces the file under the name with the block's extension.
  p.ggv().Clear();
  p.SaveIb(dir + "/INIT.DAT", Tfile_type::ftDefault);
  EXPECT_EQ(test::FileBytes(dir + "/INIT.INI"), Block("INI", 6, StartSettingsPayload(SomeSettings(), 6)));
  p.SetPbBytes(2, ParametersPayload(Parameters{}, 2));
  p.SavePb(dir + "/INIT", Tfile_type::ftOld);
  EXPECT_EQ(test::FileBytes(dir + "/INIT.PAR"), ParametersPayload(Parameters{}, 2));

  // A folder that cannot be written to: the error reaches the caller and the
  // file keeps its content.
  if (MakeReadOnly(dir)) {
    p.SetPbBytes(3, ParametersPayload(Parameters{}, 3));
    EXPECT_THROW(p.SavePb(dir + "/INIT", Tfile_type::ftDefault), EFileError);
    chmod(dir.c_str(), 0700);
    EXPECT_EQ(test::FileBytes(dir + "/INIT.PAR"), ParametersPayload(Parameters{}, 2));
  }
  chmod(dir.c_str(), 0700);
}

// A save that fails while writing (here: the file size limit of the process)
// reaches the caller and leaves the existing file byte for byte as it was.
TEST(DeviceParamsSave, AFailedWriteKeepsTheOldFile) {
  const std::string dir = test::MakeTempDir("params");
  const Bytes old = {'o', 'l', 'd', 0, 1, 2};
  TTRDeviceParams p;
  p.SetIbBytes(6, StartSettingsPayload(SomeSettings(), 6));
  p.ggv().Add(Cond(1, 1));
  p.SetPbBytes(6, ParametersPayload(Parameters{}, 6));
  const auto blocks = test::ParseBytes(Cat({Block("PAR", 7, ParametersPayload(Parameters{}, 7)),
                                            Block("INI", 8, StartSettingsPayload(SomeSettings(), 8))}));
  struct Case {
    const char* name;
    std::string file;
    std::function<void()> save;
  } cases[] = {
      {"start settings", dir + "/A.INI", [&] { p.SaveIb(dir + "/A.DAT", Tfile_type::ftDefault); }},
      {"parameters", dir + "/A.PAR", [&] { p.SavePb(dir + "/A", Tfile_type::ftNew); }},
      {"data set", dir + "/B.INI", [&] { SaveData(dir + "/B.INI", 100, blocks, ""); }},
  };
  for (const auto& c : cases) {
    SaveUserFile(c.file, old);
    const auto files = std::distance(std::filesystem::directory_iterator(dir), {});
    {
      test::ScopedFileSizeLimit limit(64);
      EXPECT_THROW(c.save(), EFileError) << c.name;
    }
    EXPECT_EQ(test::FileBytes(c.file), old) << c.name;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), files) << c.name << ": a file was left";
    c.save();  // without the limit the same save succeeds
    EXPECT_NE(test::FileBytes(c.file), old) << c.name;
  }
}

}  // namespace
}  // namespace tavrilon
