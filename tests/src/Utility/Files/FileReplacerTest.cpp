// The writer every file of the program goes through, on real files, links and special
// files in temporary folders.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "src/Utility/FileReplacer.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/PipeWatchdog.h"
#include "tests/support/SettleTime.h"
#include "tests/support/TestEnvironment.h"

namespace vornsys {
namespace {

namespace fs = std::filesystem;
using Outcome = FileReplacer::Outcome;

const std::string kOld = "<Project Version=\"1\"/>\n";
const std::string kNew = "<Project Version=\"1\">\n    <Venue/>\n</Project>\n";

FileReplacer::Result Write(const std::string& path, const std::string& bytes = kNew) {
  return FileReplacer::Write(QString::fromStdString(path), QByteArray::fromStdString(bytes));
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The folder's entries, hidden ones too, sorted.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct stat Status(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status;
}

std::string Octal(mode_t mode) {
  std::ostringstream text;
  text << std::oct << (mode & 07777);
  return text.str();
}

std::string Reason(int error) { return std::strerror(error); }

// A socket file at `path`, made from inside its folder: a socket's path must fit a short
// field, and the test folders lie deep.
bool MakeSocket(const std::string& folder, const std::string& name) {
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, name.c_str(), sizeof address.sun_path - 1);
  const bool bound = socket >= 0 && ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (socket >= 0) ::close(socket);
  fs::current_path(previous);
  return bound;
}

// Puts back the folder sync that was there before the test replaced it.
class FolderSyncWatch {
 public:
  explicit FolderSyncWatch(FileReplacer::FolderSync sync) : previous_(FileReplacer::SetFolderSync(std::move(sync))) {}
  ~FolderSyncWatch() { FileReplacer::SetFolderSync(previous_); }
  FolderSyncWatch(const FolderSyncWatch&) = delete;
  FolderSyncWatch& operator=(const FolderSyncWatch&) = delete;

 private:
  FileReplacer::FolderSync previous_;
};

// A pipe would make the write wait for a reader (the program froze in the open), a device
// would swallow the content and the save be reported as done (/dev/null took a whole
// project), and a socket or a folder cannot take a file's place: each is refused at once,
// also through a link, and stays what it was, with nothing left beside it.
TEST(FileReplacer, TargetsThatAreNoFilesAreRefusedAtOnceAndStayAsTheyWere) {
  enum Kind { Pipe, Socket, Folder, CharDevice, BlockDevice, SystemNull };
  const struct {
    const char* name;
    Kind kind;
    bool throughLink;
  } cases[] = {
      {"a named pipe", Pipe, false},
      {"a link to a named pipe", Pipe, true},
      {"a socket", Socket, false},
      {"a folder", Folder, false},
      {"a link to a folder", Folder, true},
      {"the system's null device", SystemNull, false},
      {"a link to the system's null device", SystemNull, true},
      {"a character device", CharDevice, false},
      {"a link to a character device", CharDevice, true},
      {"a block device", BlockDevice, false},
      {"a link to a block device", BlockDevice, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = testing::MakeTemporaryFolder("special");
    const bool inFolder = c.kind != SystemNull;
    const std::string target = inFolder ? folder + "/target.kv" : "/dev/null";
    if (c.kind == Pipe) {
      ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0);
    } else if (c.kind == Socket) {
      ASSERT_TRUE(MakeSocket(folder, "target.kv"));
    } else if (c.kind == Folder) {
      ASSERT_TRUE(fs::create_directory(target));
    } else if (c.kind == CharDevice || c.kind == BlockDevice) {
      // The null device's numbers, and a block device number kept for local use that no
      // driver serves: nothing is lost should a write reach either.
      const dev_t device = c.kind == CharDevice ? makedev(1, 3) : makedev(60, 0);
      if (::mknod(target.c_str(), (c.kind == CharDevice ? S_IFCHR : S_IFBLK) | 0666, device) != 0) {
        std::cout << "[  NOTE    ] " << c.name << " left out: device files need CAP_MKNOD\n";
        continue;
      }
    }
    ASSERT_TRUE(inFolder || fs::exists(target)) << "no " << target;
    const std::string path = c.throughLink ? folder + "/link.kv" : target;
    if (c.throughLink) fs::create_symlink(inFolder ? "target.kv" : target, path);

    std::optional<testing::PipeWatchdog> watchdog;
    if (c.kind == Pipe) watchdog.emplace(target, std::chrono::milliseconds(testing::kSettleMs));
    const FileReplacer::Result result = Write(path);
    const bool waited = watchdog && watchdog->Stop();
    EXPECT_FALSE(waited) << "the write waited for a reader of the pipe";

    EXPECT_EQ(result.outcome, Outcome::OpenFailed);
    EXPECT_EQ(result.reason.toStdString(), c.kind == Folder ? Reason(EISDIR) : std::string("Not a regular file"));
    const mode_t types[] = {S_IFIFO, S_IFSOCK, S_IFDIR, S_IFCHR, S_IFBLK, S_IFCHR};
    EXPECT_EQ(Status(target).st_mode & S_IFMT, types[c.kind]);
    EXPECT_EQ(fs::is_symlink(path), c.throughLink);
    std::vector<std::string> entries;
    if (c.throughLink) entries.push_back("link.kv");
    if (inFolder) entries.push_back("target.kv");
    EXPECT_EQ(Entries(folder), entries);
  }
}

// The rename that puts the new file in place is an entry of its folder: only once the
// folder is synced does a power cut leave the new file (or, after a Save As, any file).
// The folder synced is the one the file is in: through a link, the one it leads to,
// where the link stays a link and its own folder gets nothing.
TEST(FileReplacer, TheFolderOfTheReplacedFileIsSyncedOnceTheFileIsInPlace) {
  const struct {
    const char* name;
    bool previous;  // a file is there already
    int links;      // links in a folder of their own that lead to it, one to the next
    bool relative;  // the link that leads to the file names it relative to its folder
  } cases[] = {
      {"over a file", true, 0, false},       {"where nothing was", false, 0, false},
      {"through a link", true, 1, false},    {"through a relative link", true, 1, true},
      {"through two links", true, 2, false}, {"through a link to nothing yet", false, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string files = testing::MakeTemporaryFolder("files");
    const std::string links = testing::MakeTemporaryFolder("links");
    const std::string file = files + "/Hall.kv";
    if (c.previous) WriteBytes(file, kOld);
    std::string path = file;
    for (int i = 0; i < c.links; ++i) {
      const std::string link = links + "/link" + std::to_string(i) + ".kv";
      const bool nextToTheFile = i == 0;
      fs::create_symlink(nextToTheFile && c.relative ? fs::relative(file, links) : fs::path(path), link);
      path = link;
    }
    struct stat folder = Status(files);

    int syncs = 0;
    bool rightFolder = false;
    std::string contentWhenSynced;
    FolderSyncWatch watch([&](int descriptor) {
      ++syncs;
      struct stat synced {};
      rightFolder =
          ::fstat(descriptor, &synced) == 0 && synced.st_dev == folder.st_dev && synced.st_ino == folder.st_ino;
      contentWhenSynced = ReadBytes(file);
      return ::fsync(descriptor);
    });
    const FileReplacer::Result result = Write(path);

    EXPECT_TRUE(result.written()) << result.reason.toStdString();
    EXPECT_EQ(syncs, 1);
    EXPECT_TRUE(rightFolder);
    EXPECT_EQ(contentWhenSynced, kNew) << "the folder was synced before the new file was in place";
    EXPECT_EQ(ReadBytes(file), kNew);
    EXPECT_EQ(Entries(files), std::vector<std::string>{"Hall.kv"});
    std::vector<std::string> expectedLinks;
    for (int i = 0; i < c.links; ++i) expectedLinks.push_back("link" + std::to_string(i) + ".kv");
    EXPECT_EQ(Entries(links), expectedLinks);
    for (const std::string& link : expectedLinks) EXPECT_TRUE(fs::is_symlink(links + "/" + link)) << link;
  }
}

// A folder that cannot be synced leaves the save unsafe: it is reported, with the reason,
// although the new file is already in place.
TEST(FileReplacer, AFolderThatCannotBeSyncedFailsTheWriteWithTheReason) {
  const std::string folder = testing::MakeTemporaryFolder("unsynced");
  const std::string file = folder + "/Hall.kv";
  WriteBytes(file, kOld);
  FolderSyncWatch watch([](int) {
    errno = EIO;
    return -1;
  });
  const FileReplacer::Result result = Write(file);
  EXPECT_EQ(result.outcome, Outcome::WriteFailed);
  EXPECT_EQ(result.reason.toStdString(), Reason(EIO));
  EXPECT_EQ(ReadBytes(file), kNew);
  EXPECT_EQ(Entries(folder), std::vector<std::string>{"Hall.kv"});
}

// The new file takes the old one's mode bit for bit: set-user, set-group and every
// permission a user gave it, read-only ones too. A read-only file is written only by
// a saver the system lets write it (root); anyone else is refused, as in place.
TEST(FileReplacer, AReplacedFileKeepsItsModeExactly) {
  const bool root = ::geteuid() == 0;
  const mode_t modes[] = {0644, 0600, 0640, 0604, 0664, 0660, 0755, 02755, 04750, 0444, 0400, 0440};
  for (const mode_t mode : modes) {
    SCOPED_TRACE(Octal(mode));
    const std::string folder = testing::MakeTemporaryFolder("mode");
    const std::string file = folder + "/Hall.kv";
    WriteBytes(file, kOld);
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    // The system may drop the set-group bit of a file in a group the user is not in.
    const mode_t before = Status(file).st_mode;
    const bool writable = root || (mode & S_IWUSR) != 0;

    const FileReplacer::Result result = Write(file);

    if (writable) {
      EXPECT_TRUE(result.written()) << result.reason.toStdString();
      EXPECT_EQ(ReadBytes(file), kNew);
    } else {
      EXPECT_EQ(result.outcome, Outcome::OpenFailed);
      EXPECT_EQ(result.reason.toStdString(), Reason(EACCES));
      EXPECT_EQ(ReadBytes(file), kOld);
    }
    EXPECT_EQ(Octal(Status(file).st_mode), Octal(before));
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"Hall.kv"});
  }
}

// A project shared through a group, or another user's file saved by root, keeps its
// owner and group: the file must stay writable for the users it was made for.
TEST(FileReplacer, AReplacedFileKeepsItsOwnerAndGroup) {
  struct Case {
    std::string name;
    uid_t owner;
    gid_t group;
    mode_t mode;
  };
  std::vector<Case> cases;
  if (::geteuid() == 0) {
    // Ids no account needs to have: root can give a file any.
    cases = {{"another user's group-shared file", 4243, 5000, 0664},
             {"another user's file", 4243, 4243, 0644},
             {"another user's read-only file", 4243, 4243, 0444}};
  } else {
    std::vector<gid_t> groups(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(static_cast<size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    const auto other = std::find_if(groups.begin(), groups.end(), [](gid_t g) { return g != ::getegid(); });
    if (other == groups.end()) {
      GTEST_SKIP() << "the test user is in no group but its primary one, and only root can give a file "
                      "another owner";
    }
    cases = {{"the user's file in a group of its other", ::geteuid(), *other, 0664}};
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = testing::MakeTemporaryFolder("owner");
    const std::string file = folder + "/Hall.kv";
    WriteBytes(file, kOld);
    ASSERT_EQ(::chown(file.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);

    const FileReplacer::Result result = Write(file);

    EXPECT_TRUE(result.written()) << result.reason.toStdString();
    EXPECT_EQ(ReadBytes(file), kNew);
    const struct stat status = Status(file);
    EXPECT_EQ(status.st_uid, c.owner);
    EXPECT_EQ(status.st_gid, c.group);
    EXPECT_EQ(Octal(status.st_mode), Octal(c.mode));
  }
}

// The test's own root is closed to others; while this lives, another user may pass
// through it (not list it), as a user passes through the folders above a shared one.
class PassableTestRoot {
 public:
  PassableTestRoot() : previous_(fs::status(testing::TemporaryRoot()).permissions()) {
    fs::permissions(testing::TemporaryRoot(), fs::perms::others_exec, fs::perm_options::add);
  }
  ~PassableTestRoot() { fs::permissions(testing::TemporaryRoot(), previous_); }
  PassableTestRoot(const PassableTestRoot&) = delete;
  PassableTestRoot& operator=(const PassableTestRoot&) = delete;

 private:
  fs::perms previous_;
};

constexpr uid_t kSaver = 4242;             // user and primary group of the saver in a child process
constexpr gid_t kSaversOtherGroup = 5000;  // the one other group that saver is in

// Saves `name` of `folder` as user 4242 (primary group 4242, also in group 5000) in a
// child process; only root can become another user. Answers 0 when saved, 1 when the
// save failed, 2 when the child could not become that user, -1 when it did not exit.
int SaveAsAnotherUser(const std::string& folder, const std::string& name) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    // Folders further up may be closed to the saver too: it works from inside.
    const gid_t groups[] = {kSaversOtherGroup};
    // Dumpable again, as a program the user starts is: the change of user makes a process
    // a stranger to its own /proc entries, which writers of unnamed files rely on.
    const bool becameSaver = ::chdir(folder.c_str()) == 0 && ::setgroups(1, groups) == 0 && ::setgid(kSaver) == 0 &&
                             ::setuid(kSaver) == 0 && ::prctl(PR_SET_DUMPABLE, 1) == 0;
    ::_exit(!becameSaver ? 2 : Write(name).written() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A saver who may write a file but not give it away still saves it: it becomes the
// saver's, in the file's group where the saver is in it, with the file's mode.
TEST(FileReplacer, ASaverWhoCannotGiveTheFileAwayStillSavesIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to save as another user in a child process";
  const struct {
    const char* name;
    gid_t group;
    gid_t groupAfter;
  } cases[] = {{"a group the saver is in", kSaversOtherGroup, kSaversOtherGroup},
               {"a group the saver is not in", 6000, kSaver}};
  PassableTestRoot passable;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = testing::MakeTemporaryFolder("shared");
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    const std::string file = folder + "/Hall.kv";
    WriteBytes(file, kOld);
    ASSERT_EQ(::chown(file.c_str(), 4243, c.group), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);

    const int childExit = SaveAsAnotherUser(folder, "Hall.kv");
    ASSERT_GE(childExit, 0) << "the child did not exit";
    ASSERT_NE(childExit, 2) << "the child could not become user 4242";
    EXPECT_EQ(childExit, 0) << "the save failed";
    EXPECT_EQ(ReadBytes(file), kNew);
    const struct stat after = Status(file);
    EXPECT_EQ(after.st_uid, kSaver);
    EXPECT_EQ(after.st_gid, c.groupAfter);
    EXPECT_EQ(Octal(after.st_mode), "666");
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"Hall.kv"});
  }
}

// The system clears the set-user and set-group bits of a file written by anyone but root
// (who alone may keep them); a user's own project keeps them all the same. A file that
// became the saver's or went to the saver's group loses them: they would lend the
// saver's rights to whoever runs it. As root the saver is another user in a child
// process; otherwise it is the test's own user, with the cases that needs no other owner.
TEST(FileReplacer, SetIdBitsStayOnlyWhereTheOwnerAndGroupStayed) {
  enum Owner { TheSaver, AnotherUser };
  enum Group { SaversOwn, SaversOther, NotTheSavers };
  const struct {
    const char* name;
    Owner owner;
    Group group;
    mode_t mode;
  } cases[] = {
      {"the saver's set-user file", TheSaver, SaversOwn, 04755},
      {"the saver's set-user file closed to others", TheSaver, SaversOwn, 04700},
      {"the saver's set-group file in a shared group", TheSaver, SaversOther, 02775},
      {"the saver's file with both bits", TheSaver, SaversOther, 06755},
      {"another user's file the saver may write", AnotherUser, SaversOther, 06777},
      {"the saver's file in a group the saver is not in", TheSaver, NotTheSavers, 06775},
  };
  const bool root = ::geteuid() == 0;
  std::optional<gid_t> othersGroup;
  if (root) {
    othersGroup = kSaversOtherGroup;
  } else {
    std::vector<gid_t> groups(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(static_cast<size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    const auto other = std::find_if(groups.begin(), groups.end(), [](gid_t g) { return g != ::getegid(); });
    if (other != groups.end()) othersGroup = *other;
  }
  const uid_t saver = root ? kSaver : ::geteuid();
  const gid_t saversGroup = root ? kSaver : ::getegid();
  std::optional<PassableTestRoot> passable;
  if (root) passable.emplace();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if ((c.group == SaversOther && !othersGroup) || (!root && (c.owner == AnotherUser || c.group == NotTheSavers))) {
      std::cout << "[  NOTE    ] " << c.name << " left out: needs root or a second group\n";
      continue;
    }
    const std::string folder = testing::MakeTemporaryFolder("setid");
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    const std::string file = folder + "/Hall.kv";
    WriteBytes(file, kOld);
    const uid_t owner = c.owner == TheSaver ? saver : 4243;
    const gid_t group = c.group == SaversOwn ? saversGroup : c.group == SaversOther ? *othersGroup : 6000;
    ASSERT_EQ(::chown(file.c_str(), owner, group), 0);
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    ASSERT_EQ(Octal(Status(file).st_mode), Octal(c.mode));

    if (root) {
      const int childExit = SaveAsAnotherUser(folder, "Hall.kv");
      ASSERT_GE(childExit, 0) << "the child did not exit";
      ASSERT_NE(childExit, 2) << "the child could not become user 4242";
      EXPECT_EQ(childExit, 0) << "the save failed";
    } else {
      const FileReplacer::Result result = Write(file);
      EXPECT_TRUE(result.written()) << result.reason.toStdString();
    }

    EXPECT_EQ(ReadBytes(file), kNew);
    const struct stat after = Status(file);
    const bool kept = c.owner == TheSaver && c.group != NotTheSavers;
    EXPECT_EQ(after.st_uid, saver);
    EXPECT_EQ(after.st_gid, c.group == NotTheSavers ? saversGroup : group);
    EXPECT_EQ(Octal(after.st_mode), Octal(kept ? c.mode : c.mode & ~(S_ISUID | S_ISGID)));
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"Hall.kv"});
  }
}

// A failure carries the system's reason, so the message can tell a full disk from a
// folder that is not there; the previous file stays, and nothing is left beside it.
TEST(FileReplacer, AFailureCarriesTheSystemsReason) {
  const std::string folder = testing::MakeTemporaryFolder("reasons");
  WriteBytes(folder + "/plain", "a file");
  fs::create_symlink("loop-b.kv", folder + "/loop-a.kv");
  fs::create_symlink("loop-a.kv", folder + "/loop-b.kv");
  WriteBytes(folder + "/Hall.kv", kOld);
  const struct {
    const char* name;
    std::string path;
    Outcome outcome;
    int error;
  } cases[] = {
      {"a folder that is not there", folder + "/missing/Hall.kv", Outcome::OpenFailed, ENOENT},
      {"a folder that is a file", folder + "/plain/Hall.kv", Outcome::OpenFailed, ENOTDIR},
      {"links in a loop", folder + "/loop-a.kv", Outcome::OpenFailed, ELOOP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FileReplacer::Result result = Write(c.path);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.reason.toStdString(), Reason(c.error));
  }
  {
    SCOPED_TRACE("past the file-size limit");
    FileReplacer::Result result;
    {
      testing::FileSizeLimit limit(static_cast<std::int64_t>(kNew.size() / 2));
      ASSERT_TRUE(limit.set());
      result = Write(folder + "/Hall.kv");
    }
    EXPECT_EQ(result.outcome, Outcome::WriteFailed);
    EXPECT_EQ(result.reason.toStdString(), Reason(EFBIG));
    EXPECT_EQ(ReadBytes(folder + "/Hall.kv"), kOld);
  }
  EXPECT_EQ(Entries(folder), (std::vector<std::string>{"Hall.kv", "loop-a.kv", "loop-b.kv", "plain"}));
}

}  // namespace
}  // namespace vornsys
