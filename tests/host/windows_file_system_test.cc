// The Windows file system as the program uses it: replacing a colour file on success, the
// names Windows keeps for its devices, what makes two names one file, and its failures as the
// messages the Linux build gives.

#include "host/windows_file_system.hh"

#include <gtest/gtest.h>
#include <windows.h>

#include <sstream>
#include <string>

#include "app/batch_conversion.hh"
#include "console/files.hh"
#include "console/printer_port.hh"
#include "host/windows_text.hh"
#include "support/fake_files.hh"
#include "support/temp_dir.hh"

namespace dyelist {
namespace {

using testing::FailureOf;
using testing::ReadFileBytes;
using testing::TempDir;

// The result is used without a check, so the name must be UTF-8 that can be converted.
std::wstring Wide(const std::string& utf8) {
  return *WideFromUtf8(utf8);
}

// A batch conversion in a test's own folder, on the real Windows file system.
struct WindowsBatch {
  // The order of the members matters: fs is built from never and dir, so both must be declared
  // before it.
  TempDir dir;
  NeverStop never;
  WindowsFileSystem fs{never, dir.path()};
  std::ostringstream out, err;

  // The sample is the input of each run, which is why WC.ASC appears in every listing of the
  // folder below.
  WindowsBatch() { dir.Write("WC.ASC", ReadFileBytes(DYELIST_SAMPLE_DIRECTORY)); }

  int Run(const std::string& output) {
    // The streams are emptied first, so a test that runs several conversions sees only the
    // messages of the last one.
    out.str("");
    err.str("");
    return RunBatchConversion(BatchRequest{OutputMode::kAnsi, output, "WC.ASC"}, out, err, fs);
  }
};

TEST(WindowsReplacement, NewFileAndReplacedFileLeaveNothingElse) {
  WindowsBatch batch;
  ASSERT_EQ(batch.Run("NEW.ANS"), 0) << batch.err.str();
  const std::string colour = batch.dir.Read("NEW.ANS");
  EXPECT_FALSE(colour.empty());
  EXPECT_EQ(batch.out.str(), "NEW.ANS: 36 listings\n");
  // The old content is compared away against NEW.ANS: if any of the 20000 bytes survived the
  // replacement, the two files would differ.
  batch.dir.Write("OLD.ANS", std::string(20000, 'o'));
  ASSERT_EQ(batch.Run("OLD.ANS"), 0) << batch.err.str();
  EXPECT_EQ(batch.dir.Read("OLD.ANS"), colour);
  // The whole folder is listed, so a temporary file left behind by either run would show up here.
  EXPECT_EQ(batch.dir.Names(), (std::vector<std::string>{"NEW.ANS", "OLD.ANS", "WC.ASC"}));
}

TEST(WindowsReplacement, AReplacedFileKeepsItsAttributes) {
  WindowsBatch batch;
  batch.dir.Write("HIDDEN.ANS", "last month");
  const std::wstring name = Wide(batch.dir.Path("HIDDEN.ANS"));
  ASSERT_TRUE(SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  ASSERT_EQ(batch.Run("HIDDEN.ANS"), 0) << batch.err.str();
  // Shows that the file really was replaced; without this, the attributes could have stayed simply
  // because nothing was written.
  EXPECT_NE(batch.dir.Read("HIDDEN.ANS"), "last month");
  const DWORD attributes = GetFileAttributesW(name.c_str());
  EXPECT_NE(attributes & FILE_ATTRIBUTE_HIDDEN, 0U) << attributes;
  EXPECT_EQ(attributes & FILE_ATTRIBUTE_READONLY, 0U) << attributes;
  SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(WindowsReplacement, ATargetHeldOpenByAnotherProgramStaysAndIsNamed) {
  WindowsBatch batch;
  batch.dir.Write("HELD.ANS", "last month");
  // The BBS serving the file: open for reading, sharing reading only.
  HANDLE held = CreateFileW(Wide(batch.dir.Path("HELD.ANS")).c_str(), GENERIC_READ, FILE_SHARE_READ,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // The open handle shares neither writing nor deleting, so Windows lets nobody overwrite, rename
  // or replace the file while it is held, and the run has to fail.
  EXPECT_EQ(batch.Run("HELD.ANS"), 1);
  CloseHandle(held);
  EXPECT_NE(batch.err.str().find("HELD.ANS: in use by another program"), std::string::npos)
      << batch.err.str();
  EXPECT_EQ(batch.dir.Read("HELD.ANS"), "last month");
  // A failed run must leave no half-made file beside the target either.
  EXPECT_EQ(batch.dir.Names(), (std::vector<std::string>{"HELD.ANS", "WC.ASC"}));
  EXPECT_EQ(batch.out.str(), "");
}

TEST(WindowsReplacement, AReadOnlyTargetIsRefusedAndStays) {
  WindowsBatch batch;
  batch.dir.Write("RO.ANS", "keep");
  const std::wstring name = Wide(batch.dir.Path("RO.ANS"));
  ASSERT_TRUE(SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(batch.Run("RO.ANS"), 1);
  // The whole text is compared, so a second message or a different wording fails the test.
  EXPECT_EQ(batch.err.str(), "dyelist: RO.ANS: Path/File access error\n");
  EXPECT_EQ(batch.dir.Read("RO.ANS"), "keep");
  EXPECT_EQ(batch.dir.Names(), (std::vector<std::string>{"RO.ANS", "WC.ASC"}));
  // Windows does not delete a file that is marked read-only, so the mark is taken off before the
  // folder's turn comes.
  SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(WindowsDeviceNames, WhichNamesAreDevices) {
  const struct {
    const char* name;
    const char* device;
  } cases[] = {
      {"CON", "CON"},       {"con", "CON"},       {"nul.ans", "NUL"},     {"LPT1", "LPT1"},
      {"lpt9.txt", "LPT9"}, {"COM1.ANS", "COM1"}, {"AUX. ", "AUX"},       {"PRN ", "PRN"},
      {"dir\\NUL", "NUL"},  {"C:CON", "CON"},     {"CONOUT$", "CONOUT$"}, {"CON .ANS", "CON"},
      {"CONFIG.SYS", ""},   {"COM10", ""},        {"LPT0", ""},           {"NULL.ANS", ""},
      {"WC.ASC", ""},       {"CON\\WC.ASC", ""},
  };
  // An empty device means an ordinary name. Case, an extension, blanks or dots at the end and a
  // folder or drive in front make no difference, but the name must match whole: COM10 and NULL.ANS
  // are files, and in CON\WC.ASC only the last part counts.
  for (const auto& c : cases) EXPECT_EQ(ReservedDeviceName(c.name), c.device) << c.name;
}

TEST(WindowsDeviceNames, NulTakesAColourFileAndTheOthersAreBadNames) {
  WindowsBatch batch;
  // NUL is the one device that is accepted: the conversion runs to its end and reports its 36
  // listings, though no file appears.
  EXPECT_EQ(batch.Run("NUL"), 0) << batch.err.str();
  EXPECT_EQ(batch.out.str(), "NUL: 36 listings\n");
  for (const char* name : {"CON", "PRN", "AUX", "COM1", "LPT1.ANS", "con.txt"}) {
    EXPECT_EQ(batch.Run(name), 1) << name;
    EXPECT_EQ(batch.err.str(), "dyelist: " + std::string(name) + ": Bad file name\n") << name;
  }
  // Checked after all the runs, so neither NUL nor any refused name may have left a file in the
  // folder.
  EXPECT_EQ(batch.dir.Names(), (std::vector<std::string>{"WC.ASC"}));
}

TEST(WindowsFiles, OneFileUnderEverySpellingIsAlreadyOpen) {
  testing::FileTableRig rig;
  rig.dir.Write("WC.ASC", "x\r\n");
  CreateDirectoryW(Wide(rig.dir.Path("sub")).c_str(), nullptr);
  // Stays open as file 1 through the loop, so each spelling below is a second opening of the same
  // file under number 2.
  rig.table.OpenForInput("WC.ASC", 1);
  for (const std::string& other :
       {std::string("wc.asc"), std::string(".\\WC.ASC"), std::string("sub\\..\\WC.ASC"),
        rig.dir.Path("WC.ASC"), std::string("WC.ASC.")}) {
    // These differ in case, in a relative or full path, or in a dot at the end, which Windows
    // drops from names. Comparing the names as text would miss them.
    EXPECT_EQ(FailureOf([&] { rig.table.OpenForOutput(other, 2); }), "File already open") << other;
  }
  // Opening for output would have emptied the file, so the refusal must come before its content is
  // touched.
  EXPECT_EQ(rig.dir.Read("WC.ASC"), "x\r\n");
}

TEST(WindowsFiles, FailuresGiveTheMessagesOfLinux) {
  testing::FileTableRig rig;
  CreateDirectoryW(Wide(rig.dir.Path("folder")).c_str(), nullptr);
  const struct {
    const char* name;
    bool output;
    const char* message;
  } cases[] = {
      {"MISSING.ASC", false, "File not found"},     {"nowhere\\WC.ASC", false, "Path not found"},
      {"nowhere\\OUT.ANS", true, "Path not found"}, {"folder", false, "Path/File access error"},
      {"folder", true, "Path/File access error"},   {"A?B.ANS", true, "Bad file name"},
      {"A*B.ANS", false, "Bad file name"},          {"CON", false, "Bad file name"},
  };
  for (const auto& c : cases) {
    // Yields the message of the failure, so that both kinds of opening can be checked in one
    // place.
    const std::string message = FailureOf([&] {
      if (c.output) {
        rig.table.OpenForOutput(c.name, 1);
      } else {
        rig.table.OpenForInput(c.name, 1);
      }
    });
    EXPECT_EQ(message, c.message) << c.name;
    // Each case uses number 1, so an opening that wrongly succeeded must not keep the number taken
    // and spoil the next case.
    rig.table.CloseAllFiles();
  }
}

TEST(WindowsFiles, AFileAnotherProgramWritesIsLockedForWriting) {
  testing::FileTableRig rig;
  rig.dir.Write("LOCKED.ANS", "theirs");
  // A share mode of 0 lets nobody else open the file, so reading is refused just as writing is.
  HANDLE theirs = CreateFileW(Wide(rig.dir.Path("LOCKED.ANS")).c_str(), GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(theirs, INVALID_HANDLE_VALUE);
  EXPECT_EQ(FailureOf([&] { rig.table.OpenForOutput("LOCKED.ANS", 1); }), "Permission denied");
  EXPECT_EQ(FailureOf([&] { rig.table.OpenForInput("LOCKED.ANS", 1); }), "Permission denied");
  // Released before the content is read, since the read would be refused as well.
  CloseHandle(theirs);
  EXPECT_EQ(rig.dir.Read("LOCKED.ANS"), "theirs");
}

}  // namespace
}  // namespace dyelist
