// A write cut short: the program ended by a signal while it writes a page,
// and a reader that leaves before the end. The real program, sent real
// signals, writing to real FIFOs and pipes, in the test's own folder.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "tool_test_support.h"

extern char** environ;

namespace ombrel_report_tool {
namespace {

namespace fs = std::filesystem;

std::set<std::string> NamesIn(const std::string& iFolder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(iFolder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Starts iArguments as a process of its own, its output dropped.
pid_t Start(const std::vector<std::string>& iArguments) {
  std::vector<char*> argv;
  for (const std::string& a : iArguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int failed = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : -1;
}

// Waits until process iPid has a file of iFolder open, true then; false
// when the process ended first, oStatus being its status. Looks as fast as
// it can: the page is written in a fraction of a second.
// The page itself does not count: the writer opens it to copy its ACL and
// extended attributes. Where a named file is awaited, neither does a file
// without a name: the writer tries one first and closes it when /proc cannot
// give it its name, so a signal at that moment would find nothing to leave.
bool WaitUntilWritingInto(pid_t iPid, const std::string& iFolder, const std::string& iPage,
                          bool iNamed, int& oStatus) {
  const std::string descriptors = "/proc/" + std::to_string(iPid) + "/fd";
  const std::string prefix = iFolder + "/";
  for (;;) {
    if (::waitpid(iPid, &oStatus, WNOHANG) == iPid) return false;
    DIR* folder = ::opendir(descriptors.c_str());
    if (folder == nullptr) continue;
    bool found = false;
    while (const dirent* entry = ::readdir(folder)) {
      char target[4096];
      const std::string link = descriptors + "/" + entry->d_name;
      const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
      if (length <= 0) continue;
      const std::string path(target, static_cast<std::size_t>(length));
      const bool unnamed =
          path.size() >= 10 && path.compare(path.size() - 10, 10, " (deleted)") == 0;
      found = found || (path.rfind(prefix, 0) == 0 && path != iPage && !(iNamed && unnamed));
    }
    ::closedir(folder);
    if (found) return true;
  }
}

class InterruptedWritesTest : public ToolTest {};

// With a file system that makes files without a name the temporary page has
// none until it is whole; without one (here: no links of /proc to the
// process's descriptors to give it its name through) it is named, and
// removed on the signal. Either way the old page stays whole and nothing
// else is left, and the signal still ends the program with its own status.
// SIGKILL, which no program can catch, leaves the named file: one, with the
// name the README gives.
TEST_F(InterruptedWritesTest, ASignalLeavesTheOldPageWholeAndNoTemporaryFile) {
  const std::string page = Folder() + "/r.html";
  const std::string tool = OMBREL_TOOL_PROGRAM;
  const bool canHideProc = ::geteuid() == 0 && std::system("unshare --mount true 2>/dev/null") == 0;
  const struct {
    std::string Name;
    bool HideProc;
  } ways[] = {{"a file without a name", false}, {"a named file", true}};
  for (const auto& way : ways) {
    if (way.HideProc && !canHideProc) {
      std::cout << "not root or no unshare --mount: the named file is not tried\n";
      continue;
    }
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
      const std::string name = way.Name + ", signal " + std::to_string(signal);
      std::ofstream(page) << "old";
      bool caught = false;
      int status = 0;
      // The page takes a fraction of a second to write; a run that ends
      // before it is seen is tried again with a larger model.
      for (int elements = 400000; !caught && elements <= 3200000; elements *= 2) {
        std::vector<std::string> run = {tool, "demo", "--html", page};
        run.insert(run.end(), {"--elements", std::to_string(elements)});
        if (way.HideProc) {
          run.insert(run.begin(), {"unshare", "--mount", "sh", "-c",
                                   "mount -t tmpfs tmpfs /proc/$$/fd && exec \"$0\" \"$@\""});
        }
        const pid_t pid = Start(run);
        ASSERT_GT(pid, 0) << name;
        caught = WaitUntilWritingInto(pid, Folder(), page, way.HideProc, status);
        if (caught) {
          ::kill(pid, signal);
          ASSERT_EQ(::waitpid(pid, &status, 0), pid) << name;
        }
      }
      ASSERT_TRUE(caught) << name << ": the page was never seen being written";
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
          << name << ": status " << status;
      EXPECT_EQ(ReadFile(page), "old") << name;
      std::set<std::string> left = NamesIn(Folder());
      if (signal == SIGKILL && way.HideProc) {
        const auto temporary = std::find_if(left.begin(), left.end(), [](const std::string& n) {
          return n.size() == 14 && n.rfind(".r.html.", 0) == 0;
        });
        EXPECT_NE(temporary, left.end()) << name;
        if (temporary != left.end()) {
          fs::remove(Folder() + "/" + *temporary);
          left.erase(temporary);
        }
      }
      EXPECT_EQ(left, std::set<std::string>{"r.html"}) << name;
    }
  }
}

TEST_F(InterruptedWritesTest, AReaderThatLeavesEarlyIsAWriteErrorToldWithStatusOne) {
  const std::string tool = std::string("'") + OMBREL_TOOL_PROGRAM + "'";
  const std::string fifo = Folder() + "/fifo";
  const std::string err = Folder() + "/err";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string Name;
    std::string Script;  // for bash, printing the tool's status
    std::string Told;
  } cases[] = {
      {"a FIFO",
       "(head -c 10 '" + fifo + "' >/dev/null &); " + tool + " demo --elements 50000 --html '" +
           fifo + "' >/dev/null 2>'" + err + "'; echo $?",
       "ombrel-report: cannot write " + fifo + ": Broken pipe"},
      {"a pipe on the standard output",
       tool + " demo --elements 50000 --json 2>'" + err +
           "' | head -c 10 >/dev/null; echo ${PIPESTATUS[0]}",
       "ombrel-report: write error: Broken pipe"},
  };
  for (const auto& c : cases) {
    std::ofstream(Folder() + "/script.sh") << c.Script << '\n';
    const Outcome o = Shell("bash '" + Folder() + "/script.sh'");
    EXPECT_EQ(o.Out, "1\n") << c.Name;
    EXPECT_NE(ReadFile(err).find(c.Told + "\n"), std::string::npos) << c.Name << '\n'
                                                                    << ReadFile(err);
  }
}

}  // namespace
}  // namespace ombrel_report_tool
