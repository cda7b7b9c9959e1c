// The one-copy lock: a second holder is refused while the first lives, and the lock is free again
// once the first ends, however it ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/single_instance_lock.h"

namespace gamelib {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder, so its lock file cannot meet that of another test or of a running
// copy.
class LockFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/lock-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    dir_ = folder;
    file_ = dir_ / "gamelib.lock";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Probes by trying to take the lock. Both conditions are needed, since a failure for another
  // reason leaves held false. If the attempt succeeds, the temporary lock ends with the statement,
  // so the probe does not keep it.
  bool HeldByAnother() {
    std::string why;
    bool held = false;
    return !SingleInstanceLock::Acquire(file_, why, held) && held;
  }

  fs::path dir_;
  fs::path file_;
};

TEST_F(LockFile, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
  std::string why;
  // Starts as the opposite of the expected answer, so the check below shows that Acquire wrote it.
  bool held = true;
  auto first = SingleInstanceLock::Acquire(file_, why, held);
  ASSERT_NE(first, nullptr) << why;
  EXPECT_FALSE(held);
  // The holder is in this same process, and must be refused all the same; POSIX record locks taken
  // with fcntl, for example, belong to the process and would be granted again.
  EXPECT_TRUE(HeldByAnother());
  first.reset();
  EXPECT_NE(SingleInstanceLock::Acquire(file_, why, held), nullptr);
}

TEST_F(LockFile, AKilledHolderLeavesItFree) {
  // The child reports through this pipe once it has tried the lock, so the parent's read waits
  // until there is a holder to test against.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    std::string why;
    bool held = false;
    auto lock = SingleInstanceLock::Acquire(file_, why, held);
    const char answer = lock ? 'y' : 'n';
    if (write(ready[1], &answer, 1) != 1) _exit(1);
    // Keeps the lock held until the signal comes. SIGKILL cannot be caught, so no destructor runs
    // and the release is left to the kernel.
    pause();
    _exit(0);
  }
  char answer = 0;
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'y');
  EXPECT_TRUE(HeldByAnother());
  kill(child, SIGKILL);
  // Waits until the child is really gone; kill only sends the signal, and a probe made too early
  // could still find the lock held.
  waitpid(child, nullptr, 0);
  EXPECT_FALSE(HeldByAnother());
  close(ready[0]);
  close(ready[1]);
}

TEST_F(LockFile, AFolderThatCannotHoldItIsNotTakenForARunningCopy) {
  std::string why;
  bool held = true;
  EXPECT_EQ(SingleInstanceLock::Acquire(dir_ / "missing" / "gamelib.lock", why, held), nullptr);
  EXPECT_FALSE(held);
  EXPECT_NE(why.find("cannot open"), std::string::npos) << why;
}

// Two copies on one display meet the same lock whatever their environments say.
TEST(OneCopyPerDisplay, HoldsWhateverTheEnvironmentsRuntimeAndTemporaryFolders) {
  // A writable array, because mkdtemp replaces the X's in place.
  char first[] = "/tmp/lock-env-XXXXXX";
  char second[] = "/tmp/lock-env-XXXXXX";
  ASSERT_NE(mkdtemp(first), nullptr);
  ASSERT_NE(mkdtemp(second), nullptr);
  // The process id makes a display name of this run's own, so a copy on the real display does not
  // interfere.
  setenv("DISPLAY", ("env-test-" + std::to_string(getpid())).c_str(), 1);
  std::string why;
  bool held = true;
  setenv("XDG_RUNTIME_DIR", first, 1);
  setenv("TMPDIR", first, 1);
  const auto lock = AcquireSingleInstanceLock(why, held);
  ASSERT_NE(lock, nullptr) << why;
  setenv("XDG_RUNTIME_DIR", second, 1);
  setenv("TMPDIR", second, 1);
  EXPECT_EQ(AcquireSingleInstanceLock(why, held), nullptr);
  EXPECT_TRUE(held) << why;
  unsetenv("TMPDIR");
  fs::remove_all(first);
  fs::remove_all(second);
}

// The locks' folder sits in /tmp, where anyone may make names: one that is not this user's own
// private folder is not used.
TEST_F(LockFile, FolderIsUsedOnlyWhenItIsTheUsersOwnPrivateOne) {
  std::string why;
  const auto made = PrivateFolder(dir_ / "made", why);
  ASSERT_TRUE(made) << why;
  EXPECT_EQ(fs::status(*made).permissions() & fs::perms::all, fs::perms::owner_all);

  fs::create_directory(dir_ / "target");
  fs::create_directory_symlink(dir_ / "target", dir_ / "link");
  fs::create_directory(dir_ / "open");
  // Set explicitly, since the umask would take bits away from the mode of a newly created folder.
  fs::permissions(dir_ / "open", fs::perms::all);
  for (const char* refused : {"link", "open"}) {
    EXPECT_FALSE(PrivateFolder(dir_ / refused, why)) << refused;
    EXPECT_NE(why.find("is not a folder of this user's"), std::string::npos) << why;
  }
}

TEST(LockPath, NamesTheUserAndTheDisplay) {
  // The screen number is dropped and the colon becomes an underscore: ":0.0" turns into ":0" and
  // then "_0". A slash is replaced too, or it would name a subfolder.
  EXPECT_EQ(SingleInstanceLockPath("/run/user/1000", 1000, ":0.0"),
            fs::path("/run/user/1000/gamelib-1000-_0.lock"));
  EXPECT_EQ(SingleInstanceLockPath("/tmp", 0, "host/unix:12"),
            fs::path("/tmp/gamelib-0-host_unix_12.lock"));
  EXPECT_NE(SingleInstanceLockPath("/tmp", 5, ":1"), SingleInstanceLockPath("/tmp", 5, ":2"));
}

// A screen number, the local host names "unix" and "localhost" and leading zeros make no
// difference to the display. Other hosts keep their name, and text without a proper number after
// the colon, such as ":1.x" or "host:", stays as it is.
TEST(LockPath, IsOneForEveryNameOfTheSameDisplay) {
  const std::pair<const char*, const char*> cases[] = {
      {":100", ":100"},           {":100.0", ":100"},
      {"unix:100", ":100"},       {"localhost:100.1", ":100"},
      {":0100", ":100"},          {":0", ":0"},
      {"other:100", "other:100"}, {"other:100.2", "other:100"},
      {"wayland-0", "wayland-0"}, {":1.x", ":1.x"},
      {"host:", "host:"},         {"", ""},
  };
  for (const auto& [display, canonical] : cases) {
    EXPECT_EQ(CanonicalDisplayName(display), canonical) << display;
  }
  EXPECT_EQ(SingleInstanceLockPath("/tmp", 5, ":100"), SingleInstanceLockPath("/tmp", 5, ":100.0"));
  EXPECT_NE(SingleInstanceLockPath("/tmp", 5, ":100"), SingleInstanceLockPath("/tmp", 5, ":10"));
}

}  // namespace
}  // namespace gamelib
