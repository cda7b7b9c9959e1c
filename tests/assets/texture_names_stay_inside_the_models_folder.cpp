// A model names its textures, and a model file can come from anyone: a name may reach only
// regular files in the model's folder and the folders below it. Any other name is logged and
// drawn white, like a missing file, and opening never waits on a FIFO or a device.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>

#include "assets/file_bytes.h"
#include "assets/folder_helpers.h"
#include "assets/model_loader.h"
#include "common/captured_log.h"
#include "common/image_fixtures.h"

namespace gamelib {
namespace {
namespace fs = std::filesystem;

// Red, so that a decoded image cannot be mistaken for the white pixel that replaces a refused one.
const testing::Pixels kRed1x1{1, 1, {255, 0, 0, 255}};

// The model lives in <temp>/model; <temp>/outside.png is a valid image beside that folder.
struct HostileName {
  const char* label;
  std::string name;
  bool loads;
  const char* why;  // the reason logged when refused
};

// GoogleTest calls this to print a parameter, so a failure shows the label and not the raw bytes
// of the struct.
void PrintTo(const HostileName& c, std::ostream* out) { *out << c.label; }

class TextureName : public ::testing::TestWithParam<HostileName> {};

// Every case gets the same folder tree and differs only in the name its model gives. A name that
// loads must yield the red pixel and no report; a refused one must yield white, an entry in
// missingTextures and its own reason in the log.
TEST_P(TextureName, ReachesOnlyRegularFilesInsideTheModelsFolder) {
  const HostileName& c = GetParam();
  testing::TempDir root;
  // Only the link below uses this path, so it goes unused on Windows.
  [[maybe_unused]] const fs::path outside = root.Write("outside.png", testing::MakePng(kRed1x1));
  const fs::path model = testing::MakeFolder(root, "model");
  root.Write("model/sub/inner.png", testing::MakePng(kRed1x1));
  root.Write("model/skin.png", testing::MakePng(kRed1x1));
  testing::MakeFolder(root, "model/folder.png");
#ifndef _WIN32
  // Nobody writes to this FIFO, so an ordinary blocking open for reading would hang the test.
  ASSERT_EQ(mkfifo((model / "pipe.png").c_str(), 0600), 0);
  fs::create_symlink(outside, model / "out_link.png");
  // A link's target counts from the folder that holds the link: two steps up from model/sub is the
  // root, where outside.png lies.
  fs::create_symlink("../../outside.png", model / "sub/up_link.png");
  fs::create_symlink("sub", model / "sub_link");
  // Making a device node usually needs privilege. It is tried just for the case that uses it, so
  // that the others still run without that privilege.
  if (c.label == std::string("a device") &&
      mknod((model / "device.png").c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "this user cannot make a device node";
  }
#endif

  auto data = std::make_shared<ModelData>();
  data->textures = {c.name};
  ModelAsset asset;
  // model.pmx is never written. Its path gives the folder to search and the name shown in the log.
  asset.file = model / "model.pmx";
  asset.model = data;
  testing::CapturedLog log;
  DecodeTextures(asset);

  ASSERT_EQ(asset.textures.size(), 1u);
  EXPECT_EQ(asset.textures[0].loaded, c.loads);
  if (c.loads) {
    EXPECT_EQ(asset.textures[0].rgba, kRed1x1.rgba);
    EXPECT_TRUE(asset.missingTextures.empty());
    return;
  }
  EXPECT_EQ(asset.textures[0].rgba, (std::vector<uint8_t>{255, 255, 255, 255}));
  EXPECT_EQ(asset.missingTextures, std::vector<std::string>{c.name});
  // For "..\\outside.png" the text sought is: "..\\outside.png" of model.pmx leads out of the
  // model's folder: drawn white. The name appears as the model spells it, backslashes included.
  EXPECT_NE(log.Text().find("\"" + c.name + "\" of model.pmx " + c.why + ": drawn white"),
            std::string::npos)
      << log.Text();
}

// GoogleTest accepts only letters, digits and underscores in these names, so "a plain name"
// becomes "a_plain_name". Labels within one table must still differ after the change.
std::string CaseName(const ::testing::TestParamInfo<HostileName>& param) {
  std::string name = param.param.label;
  for (char& ch : name) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold.
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

// What counts is where a name ends, not whether it contains "..": "..\\model\\skin.png" leaves the
// folder and comes back, so it loads, while "sub/../../outside.png" ends one level above and is
// refused. A drive letter makes a name absolute on every system, even where "C:" could be part of
// a file name.
INSTANTIATE_TEST_SUITE_P(
    Table, TextureName,
    ::testing::Values(
        HostileName{"a plain name", "skin.png", true, ""},
        HostileName{"inside through sub and dot dot", "sub\\..\\sub\\.\\inner.png", true, ""},
        HostileName{"out and back in", "..\\model\\skin.png", true, ""},
        HostileName{"absolute", "/etc/passwd", false, "is an absolute path"},
        HostileName{"absolute with a drive", "C:\\outside.png", false, "is an absolute path"},
        HostileName{"dot dot escaping", "..\\outside.png", false,
                    "leads out of the model's folder"},
        HostileName{"dot dot escaping from a sub folder", "sub/../../outside.png", false,
                    "leads out of the model's folder"},
        HostileName{"a directory", "folder.png", false, "is not a regular file"}),
    CaseName);

#ifndef _WIN32
// Links, FIFOs and devices, which POSIX systems make without privilege.
INSTANTIATE_TEST_SUITE_P(
    PosixTable, TextureName,
    ::testing::Values(HostileName{"a link to a folder inside", "sub_link/inner.png", true, ""},
                      HostileName{"a link pointing outside", "out_link.png", false,
                                  "leads out of the model's folder through a symbolic link"},
                      HostileName{"a link in a sub folder pointing up", "sub\\up_link.png", false,
                                  "leads out of the model's folder through a symbolic link"},
                      HostileName{"a FIFO", "pipe.png", false, "is not a regular file"},
                      HostileName{"a device", "device.png", false, "is not a regular file"}),
    CaseName);

TEST(FileBytes, RefusesFifosAndDevicesWithoutWaitingAndCapsTheSize) {
  testing::TempDir folder;
  const fs::path pipe = folder.Path() / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const fs::path big = testing::WriteText(folder, "big.bin", "12345");
  std::vector<uint8_t> bytes;
  std::string error;
  // A reader that opened the FIFO and waited for a writer would never return here.
  EXPECT_FALSE(ReadFileBytes(pipe, 1024, bytes, error));
  EXPECT_EQ(error, "is not a regular file");
  // /dev/zero never ends, so it has to be refused for its kind; its size says nothing about how
  // much it would yield.
  EXPECT_FALSE(ReadFileBytes("/dev/zero", 1024, bytes, error));
  EXPECT_EQ(error, "is not a regular file");
  // The limit is inclusive: five bytes are refused at 4 and accepted at 5.
  EXPECT_FALSE(ReadFileBytes(big, 4, bytes, error));
  EXPECT_EQ(error, "is larger than 4 bytes");
  EXPECT_TRUE(ReadFileBytes(big, 5, bytes, error)) << error;
  EXPECT_EQ(bytes.size(), 5u);
}
#endif

}  // namespace
}  // namespace gamelib
