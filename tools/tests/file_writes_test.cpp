// What -o does to whatever stands at the path: a file is replaced whole and
// keeps its owner, mode, ACL and extended attributes, a link is followed and
// stays a link, a file of several names is refused, a device, FIFO or socket
// is written to and stays the same node, a descriptor of the process's own
// is written through, a folder is refused. Every node is made in the test's
// own folder (or, for /dev/null, in a mount namespace of the test's own):
// the machine's devices are never the target.

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <set>

#include "AtomicFile.h"
#include "tool_test_support.h"

namespace ombrel_report_tool {
namespace {

namespace fs = std::filesystem;

// What identifies a node: the same node afterwards has the same of each.
struct Node {
  mode_t Type = 0;
  dev_t Device = 0;  // of a device node: the device it stands for
  ino_t Inode = 0;
  bool operator==(const Node& iOther) const {
    return Type == iOther.Type && Device == iOther.Device && Inode == iOther.Inode;
  }
};

Node NodeAt(const std::string& iPath) {
  struct stat status {};
  EXPECT_EQ(::lstat(iPath.c_str(), &status), 0) << iPath;
  return {static_cast<mode_t>(status.st_mode & S_IFMT), status.st_rdev, status.st_ino};
}

// Names the folder holds beside iKept: a temporary file left behind.
std::vector<std::string> Leftovers(const std::string& iFolder, const std::set<std::string>& iKept) {
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(iFolder)) {
    const std::string name = entry.path().filename().string();
    if (iKept.count(name) == 0) left.push_back(name);
  }
  return left;
}

// The PO template that "po template" writes to standard output.
std::string Template() { return RunTool({"po", "template"}).Out; }

class FileWritesTest : public ToolTest {
 protected:
  std::string At(const std::string& iName) const { return Folder() + "/" + iName; }
};

TEST_F(FileWritesTest, FilesAndLinksAreReplacedWholeAndLinksStayLinks) {
  const std::string expected = Template();
  ASSERT_FALSE(expected.empty());
  fs::create_directories(At("real"));
  std::ofstream(At("real/target.po")) << "old";
  fs::create_symlink("real/target.po", At("relative"));
  fs::create_symlink(At("real/target.po"), At("absolute"));
  fs::create_symlink("relative", At("chain"));  // a link to a link
  fs::create_symlink("real/new.po", At("dangling"));
  const std::string longName(255, 'n');  // the longest name; the temporary one must fit too

  const struct {
    std::string Path;    // given to -o
    std::string Target;  // the file that gets the content
    bool Link;
  } cases[] = {
      {At("plain.po"), At("plain.po"), false},
      {At("relative"), At("real/target.po"), true},
      {At("absolute"), At("real/target.po"), true},
      {At("chain"), At("real/target.po"), true},
      {At("dangling"), At("real/new.po"), true},
      {At(longName), At(longName), false},
      {At("new/folders/made.po"), At("new/folders/made.po"), false},
  };
  for (const auto& c : cases) {
    std::ofstream(At("real/target.po")) << "old";
    const Outcome o = RunTool({"po", "template", "-o", c.Path});
    EXPECT_EQ(o.Status, 0) << c.Path << '\n' << o.Err;
    EXPECT_EQ(ReadFile(c.Target), expected) << c.Path;
    EXPECT_EQ(fs::is_symlink(c.Path), c.Link) << c.Path;
  }
  EXPECT_EQ(Leftovers(At("real"), {"target.po", "new.po"}), std::vector<std::string>{});
  EXPECT_EQ(Leftovers(Folder(), {"real", "relative", "absolute", "chain", "dangling", "plain.po",
                                 longName, "new"}),
            std::vector<std::string>{});
}

TEST_F(FileWritesTest, WhatCannotBeAFileIsRefusedAndLeftAlone) {
  fs::create_directories(At("folder"));
  fs::create_symlink("folder", At("to-folder"));
  fs::create_symlink("loop", At("loop"));
  const struct {
    std::vector<std::string> Args;
    int Status;
    std::string Told;
  } cases[] = {
      {{"po", "template", "-o", At("folder")},
       1,
       "ombrel-report: cannot write " + At("folder") + ": it is a folder"},
      {{"po", "template", "-o", At("to-folder")},
       1,
       "ombrel-report: cannot write " + At("to-folder") + ": it is a folder"},
      {{"po", "template", "-o", At("loop")},
       1,
       "ombrel-report: cannot write " + At("loop") + ": Too many levels of symbolic links"},
      {{"po", "template", "-o", ""}, 2, "ombrel-report po template: --output must name a file"},
      {{"po", "export", "--lang", "fr", "-o", ""}, 2, "--output must name a file"},
      {{"po", "import", "x.po", "-o", ""}, 2, "--output must name a file"},
  };
  for (const auto& c : cases) {
    const Outcome o = RunTool(c.Args);
    EXPECT_EQ(o.Status, c.Status) << c.Args.back() << '\n' << o.Err;
    EXPECT_NE(o.Err.find(c.Told), std::string::npos) << c.Args.back() << '\n' << o.Err;
    EXPECT_EQ(o.Out, "") << c.Args.back();
  }
  EXPECT_TRUE(fs::is_directory(At("folder")));
  EXPECT_TRUE(fs::is_empty(At("folder")));
  EXPECT_TRUE(fs::is_symlink(At("to-folder")));
}

// Reads what iFd holds until its end or until nothing more is there now.
std::string Drain(int iFd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(iFd, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// The reader of each is ready before the tool runs and reads after it, on
// one thread: a writer that replaced the node instead would make the test
// fail, not wait. The template fits in the buffer of a pipe and a socket.
TEST_F(FileWritesTest, AFifoAndASocketAreWrittenToAndStayWhatTheyAre) {
  const std::string expected = Template();
  ASSERT_LT(expected.size(), 65536u);
  ASSERT_EQ(::mkfifo(At("fifo").c_str(), 0600), 0);
  fs::create_symlink("fifo", At("to-fifo"));
  for (const std::string& path : {At("fifo"), At("to-fifo")}) {
    const Node before = NodeAt(At("fifo"));
    const int reader = ::open(At("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const Outcome o = RunTool({"po", "template", "-o", path});
    EXPECT_EQ(o.Status, 0) << path << '\n' << o.Err;
    EXPECT_EQ(Drain(reader), expected) << path;
    ::close(reader);
    EXPECT_EQ(NodeAt(At("fifo")), before) << path;
  }

  const std::string socketPath = At("socket");
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  const Node before = NodeAt(socketPath);
  const Outcome o = RunTool({"po", "template", "-o", socketPath});
  EXPECT_EQ(o.Status, 0) << o.Err;
  const int connection = ::accept(listener, nullptr, nullptr);
  EXPECT_GE(connection, 0) << "the tool did not connect";
  if (connection >= 0) {
    EXPECT_EQ(Drain(connection), expected);
    ::close(connection);
  }
  ::close(listener);
  EXPECT_EQ(NodeAt(socketPath), before);
}

// Device nodes need root to be made. Each stands for a device that takes
// writes harmlessly (null, full) or for none at all (the block device), so
// that even a faulty write could hurt nothing.
TEST_F(FileWritesTest, DeviceNodesAreWrittenToAndStayTheSameNode) {
  if (::geteuid() != 0) GTEST_SKIP() << "not root: device nodes cannot be made";
  ASSERT_EQ(::mknod(At("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  ASSERT_EQ(::mknod(At("full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
  // Major 240 is kept for local use: no driver stands behind this node.
  ASSERT_EQ(::mknod(At("block").c_str(), S_IFBLK | 0600, makedev(240, 0)), 0);
  fs::create_symlink("null", At("stdout-like"));
  const struct {
    std::string Path;
    std::string Node;  // that the path stands for
    int Status;
    std::string Told;
  } cases[] = {
      {At("null"), At("null"), 0, ""},
      {At("stdout-like"), At("null"), 0, ""},
      {At("full"), At("full"), 1,
       "ombrel-report: cannot write " + At("full") + ": No space left on device"},
      {At("block"), At("block"), 1,
       "ombrel-report: cannot write " + At("block") +
           ": it is a block device, which this tool does not write"},
  };
  for (const auto& c : cases) {
    const Node before = NodeAt(c.Node);
    const Outcome o = RunTool({"po", "template", "-o", c.Path});
    EXPECT_EQ(o.Status, c.Status) << c.Path << '\n' << o.Err;
    EXPECT_EQ(c.Told.empty() ? o.Err : o.Err.substr(0, c.Told.size()), c.Told) << c.Path;
    EXPECT_EQ(NodeAt(c.Node), before) << c.Path;
  }
  EXPECT_TRUE(fs::is_symlink(At("stdout-like")));
  EXPECT_EQ(Leftovers(Folder(), {"null", "full", "block", "stdout-like"}),
            std::vector<std::string>{});
}

// The program itself, writing to /dev/null and to /dev/stdout as a user
// types them, in a mount namespace whose /dev is a fresh tmpfs holding its
// own null device: the machine's /dev is not the one written to.
TEST_F(FileWritesTest, DevNullAndDevStdoutStayWhatTheyAreInAPrivateDev) {
  if (::geteuid() != 0) GTEST_SKIP() << "not root: no mount namespace can be made";
  if (std::system("unshare --mount true 2>/dev/null") != 0) {
    GTEST_SKIP() << "unshare --mount is not allowed here";
  }
  const std::string tool = OMBREL_TOOL_PROGRAM;
  std::ofstream(At("private-dev.sh"))
      << "set -e\n"
         "mount -t tmpfs -o size=1m tmpfs /dev\n"
         "mknod -m 666 /dev/null c 1 3\n"
         "ln -s /proc/self/fd/1 /dev/stdout\n"
         "before=$(stat -c '%F %t:%T %i' /dev/null)\n"
         "'"
      << tool
      << "' po template -o /dev/null\n"
         "'"
      << tool << "' po template -o /dev/stdout > '" << At("through-stdout.po")
      << "'\n"
         "test -L /dev/stdout\n"
         "after=$(stat -c '%F %t:%T %i' /dev/null)\n"
         "test \"$before\" = \"$after\"\n"
         "echo \"$after\"\n";
  const Outcome o = Shell("unshare --mount sh '" + At("private-dev.sh") + "'");
  EXPECT_EQ(o.Status, 0) << o.Out;
  EXPECT_EQ(o.Out.substr(0, o.Out.find(' ', o.Out.find(' ') + 1)), "character special") << o.Out;
  EXPECT_EQ(ReadFile(At("through-stdout.po")), Template());
}

TEST_F(FileWritesTest, AReplacedFileKeepsItsOwnerAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "not root: a file of another owner cannot be made";
  const std::string target = At("owned.po");
  std::ofstream(target) << "old";
  ASSERT_EQ(::chown(target.c_str(), 1234, 5678), 0);
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(target, "new", error)) << error;
  struct stat status {};
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 1234u);
  EXPECT_EQ(status.st_gid, 5678u);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile(target), "new");
}

// The real program, its standard output redirected by the shell as users
// do: the file the shell opened is the one written, at its offset and
// appending where it appends, never a new file put in its place.
TEST_F(FileWritesTest, TheProcesssOwnDescriptorsAreWrittenThroughAsTheyStand) {
  const std::string expected = Template();
  const std::string tool = std::string("'") + OMBREL_TOOL_PROGRAM + "'";
  const std::string log = At("log.txt");
  const struct {
    std::string Command;  // run with the file holding "first\n"
    std::string Content;  // that the file holds afterwards
  } cases[] = {
      {tool + " po template -o /dev/stdout >> '" + log + "'", "first\n" + expected},
      {tool + " po template -o /dev/fd/1 >> '" + log + "'", "first\n" + expected},
      {tool + " po template -o /proc/self/fd/1 >> '" + log + "'", "first\n" + expected},
      {tool + " po template -o /dev/fd/3 3>> '" + log + "'", "first\n" + expected},
      {tool + " po template -o /dev/stdout > '" + log + "'", expected},
      {tool + " po export --lang fr -o /dev/stdout >> '" + log + "'",
       "first\n" + RunTool({"po", "export", "--lang", "fr"}).Out},
  };
  for (const auto& c : cases) {
    std::ofstream(log) << "first\n";
    const Node before = NodeAt(log);
    const Outcome o = Shell(c.Command);
    EXPECT_EQ(o.Status, 0) << c.Command << '\n' << o.Out;
    EXPECT_EQ(NodeAt(log), before) << c.Command;
    EXPECT_EQ(ReadFile(log), c.Content) << c.Command;
  }

  // The feed goes where the shell appends, between the lines printed before
  // and the summary printed after it.
  std::ofstream(log) << "first\n";
  const Node before = NodeAt(log);
  const Outcome demo = Shell(tool + " demo --jsonl /dev/stdout >> '" + log + "'");
  EXPECT_EQ(demo.Status, 0) << demo.Out;
  EXPECT_EQ(NodeAt(log), before);
  const std::string text = ReadFile(log);
  const std::size_t heading = text.find("Simulated migration");
  const std::size_t feed = text.find("{\"position\":1,");
  const std::size_t summary = text.find("Success rates");
  EXPECT_EQ(text.rfind("first\n", 0), 0u) << text.substr(0, 200);
  EXPECT_LT(heading, feed) << text.substr(0, 200);
  EXPECT_LT(feed, summary) << text.substr(0, 200);
  EXPECT_NE(summary, std::string::npos);
}

TEST_F(FileWritesTest, ADescriptorThatCannotBeWrittenIsTold) {
  std::ofstream(At("input")) << "in";
  const std::string tool = std::string("'") + OMBREL_TOOL_PROGRAM + "'";
  const struct {
    std::string Command;
    std::string Told;
  } cases[] = {
      {tool + " po template -o /dev/fd/9 9>&-",
       "ombrel-report: cannot write /dev/fd/9: Bad file descriptor"},
      {tool + " po template -o /dev/fd/0 < '" + At("input") + "'",
       "ombrel-report: cannot write /dev/fd/0: the descriptor is open for reading only"},
  };
  for (const auto& c : cases) {
    const Outcome o = Shell("(" + c.Command + " 2>&1 >/dev/null)");
    EXPECT_EQ(o.Status, 1) << c.Command;
    EXPECT_EQ(o.Out, c.Told + "\n") << c.Command;
  }
  EXPECT_EQ(ReadFile(At("input")), "in");
}

// Replaced, a file of two names would keep the old text under the other
// one; written in place, a failure part way would leave half a file under
// both. Refused, both stay whole, and the message says how to write in
// place on purpose, in a way that every output option has (a feed's takes
// no "-"), and that way works.
TEST_F(FileWritesTest, AFileOfSeveralNamesIsRefusedAndLeftWhole) {
  std::ofstream(At("one.po")) << "old";
  ASSERT_EQ(::link(At("one.po").c_str(), At("two.po").c_str()), 0);
  fs::create_symlink("two.po", At("to-two"));
  for (const std::string& path : {At("one.po"), At("to-two")}) {
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"po", "template", "-o", path},
          {"demo", "--elements", "10", "--html", path}}) {
      const Outcome o = RunTool(command);
      EXPECT_EQ(o.Status, 1) << command[0] << ' ' << path;
      EXPECT_EQ(o.Err.substr(o.Err.find("ombrel-report: ")),
                "ombrel-report: cannot write " + path +
                    ": it is one file of 2 names (hard links), which a replacement would part; to "
                    "write it in place under every name, write another file and copy it over "
                    "this one (cp NEW " +
                    path + ")\n")
          << command[0] << ' ' << path;
    }
  }
  EXPECT_EQ(NodeAt(At("one.po")), NodeAt(At("two.po")));
  EXPECT_EQ(ReadFile(At("two.po")), "old");
  const Outcome page =
      Shell(std::string("'") + OMBREL_TOOL_PROGRAM + "' demo --elements 10 --html '" +
            At("new.html") + "' >/dev/null && cp '" + At("new.html") + "' '" + At("to-two") + "'");
  EXPECT_EQ(page.Status, 0) << page.Out;
  EXPECT_EQ(ReadFile(At("one.po")), ReadFile(At("new.html")));
  fs::remove(At("new.html"));
  EXPECT_EQ(Leftovers(Folder(), {"one.po", "two.po", "to-two"}), std::vector<std::string>{});
  // The way the message gives.
  const Outcome o =
      Shell(std::string("'") + OMBREL_TOOL_PROGRAM + "' po template -o - > '" + At("one.po") + "'");
  EXPECT_EQ(o.Status, 0) << o.Out;
  EXPECT_EQ(ReadFile(At("two.po")), Template());
}

// Without the links of /proc to its descriptors (hidden here, in a mount
// namespace of the test's own, by a folder mounted over them) the temporary
// file cannot get its name late: it is named from the start, and still
// renamed over the target and gone afterwards.
TEST_F(FileWritesTest, WithoutProcTheTemporaryFileIsNamedAndStillLeavesNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "not root: no mount namespace can be made";
  if (std::system("unshare --mount true 2>/dev/null") != 0) {
    GTEST_SKIP() << "unshare --mount is not allowed here";
  }
  const std::string target = At("kept.po");
  std::ofstream(target) << "old";
  ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
  const Outcome o = Shell(
      "unshare --mount sh -c 'mount -t tmpfs tmpfs /proc/$$/fd && test ! -e "
      "/proc/$$/fd/0 && exec \"$0\" po template -o \"$1\"' '" +
      std::string(OMBREL_TOOL_PROGRAM) + "' '" + target + "'");
  EXPECT_EQ(o.Status, 0) << o.Out;
  EXPECT_EQ(ReadFile(target), Template());
  struct stat status {};
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0604u);
  EXPECT_EQ(Leftovers(Folder(), {"kept.po"}), std::vector<std::string>{});
}

// The ACL as getfacl prints it, without the header of names.
std::string AclOf(const std::string& iPath) {
  return Shell("getfacl --omit-header --absolute-names '" + iPath + "'").Out;
}

TEST_F(FileWritesTest, AReplacedFileKeepsItsAclAndExtendedAttributes) {
  if (Shell("command -v setfacl getfacl").Status != 0) GTEST_SKIP() << "no setfacl (Debian's acl)";
  const std::string target = At("shared.po");
  std::ofstream(target) << "old";
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  const Outcome set = Shell("setfacl -m u:nobody:rw '" + target + "'");
  if (set.Status != 0) GTEST_SKIP() << "this file system keeps no ACL: " << set.Out;
  const std::string note = "the translators' copy";
  ASSERT_EQ(::setxattr(target.c_str(), "user.note", note.data(), note.size(), 0), 0)
      << std::strerror(errno);
  const std::string acl = AclOf(target);
  ASSERT_NE(acl.find("user:nobody:rw-"), std::string::npos) << acl;
  ASSERT_NE(acl.find("group::r--"), std::string::npos) << acl;

  const Outcome o = RunTool({"po", "template", "-o", target});
  ASSERT_EQ(o.Status, 0) << o.Err;
  EXPECT_EQ(ReadFile(target), Template());
  EXPECT_EQ(AclOf(target), acl);
  struct stat status {};
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0660u);  // the group bits show the ACL's mask
  char kept[64] = {};
  EXPECT_EQ(::getxattr(target.c_str(), "user.note", kept, sizeof kept),
            static_cast<ssize_t>(note.size()));
  EXPECT_EQ(std::string(kept), note);

  // In a folder whose default ACL a new file takes, a file that had no ACL
  // of its own still has none once replaced.
  fs::create_directories(At("team"));
  const std::string plain = At("team/plain.po");
  std::ofstream(plain) << "old";
  ASSERT_EQ(::chmod(plain.c_str(), 0644), 0);
  ASSERT_EQ(Shell("setfacl -d -m u:nobody:rwx '" + At("team") + "'").Status, 0);
  const std::string before = AclOf(plain);
  ASSERT_EQ(RunTool({"po", "template", "-o", plain}).Status, 0);
  EXPECT_EQ(AclOf(plain), before);
  ASSERT_EQ(::stat(plain.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u);
}

}  // namespace
}  // namespace ombrel_report_tool
