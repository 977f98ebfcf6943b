#include "platform/confinement.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

#include <algorithm>
#include <mutex>

namespace platform {

namespace {

constexpr const char* kBubblewrap = "bwrap";
constexpr std::uint64_t kMebibyte = 1024ull * 1024;
constexpr std::uint64_t kLeastMemory = 1024 * kMebibyte;
constexpr int kProbeLimitMs = 10000;

// What a program of the system needs to start and draw text: the system's files under /usr
// (the merged top-level folders are links there), and of /etc only what libraries, fonts and
// the paper size are read from; nothing of the users' files.
const char* const kSystemRoots[] = {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"};
const char* const kSystemFiles[] = {
    "/etc/fonts",
    "/etc/ld.so.cache",
    "/etc/ld.so.conf",
    "/etc/ld.so.conf.d",
    "/etc/localtime",
    "/etc/timezone",
    "/etc/papersize",
    "/etc/passwd",
    "/etc/group",
    "/etc/nsswitch.conf",
    "/etc/alternatives",
    "/etc/libreoffice",
    "/etc/locale.alias",
    "/etc/mime.types",
    "/etc/ghostscript",
    "/var/cache/fontconfig",
    "/usr/local/share/fonts",
};

void Add(std::vector<std::string>& argv, std::initializer_list<std::string> words) {
  argv.insert(argv.end(), words.begin(), words.end());
}

// A hidden program is covered by /dev/null, which nobody can execute. The cover goes on the
// file itself, not on a link to it, and only where the namespace shows it (under /usr); one
// that is not there needs no cover (and a read-only /usr could not take one).
void AddHidden(std::vector<std::string>& argv, const std::vector<QString>& programs) {
  for (const QString& program : programs) {
    const QString file = QFileInfo(program).canonicalFilePath();
    if (file.startsWith(QStringLiteral("/usr/"))) Add(argv, {"--ro-bind", "/dev/null", file.toStdString()});
  }
}

void AddSystem(std::vector<std::string>& argv) {
  Add(argv, {"--ro-bind", "/usr", "/usr"});
  for (const char* root : kSystemRoots) {
    const QFileInfo info(QString::fromLatin1(root));
    if (info.isSymLink())
      Add(argv, {"--symlink", info.symLinkTarget().toStdString(), root});
    else if (info.isDir())
      Add(argv, {"--ro-bind", root, root});
  }
  for (const char* file : kSystemFiles) Add(argv, {"--ro-bind-try", file, file});
}

// A helper program of the system by its full path, found on the PATH; its bare name when it
// is not there (starting it then fails, and says so).
std::string SystemProgram(const char* name) {
  const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
  return found.isEmpty() ? std::string(name) : found.toStdString();
}

std::vector<std::string> BubblewrapCommand(const Confinement& confinement) {
  std::vector<std::string> argv = {SystemProgram(kBubblewrap), "--unshare-all", "--die-with-parent"};
  AddSystem(argv);
  AddHidden(argv, confinement.hiddenPrograms);
  Add(argv, {"--proc", "/proc", "--dev", "/dev"});
  if (confinement.temporaryFolder.isEmpty())
    Add(argv, {"--tmpfs", "/tmp"});
  else
    Add(argv, {"--bind", confinement.temporaryFolder.toStdString(), "/tmp"});
  // Writable folders first, so that a folder to be read only inside one stays read-only.
  for (const QString& path : confinement.readWrite)
    Add(argv, {"--bind", path.toStdString(), path.toStdString()});
  for (const QString& path : confinement.readOnly)
    Add(argv, {"--ro-bind-try", path.toStdString(), path.toStdString()});
  Add(argv, {"--chdir", "/tmp", "--"});
  return argv;
}

QString Probe() {
  const QString program = QStandardPaths::findExecutable(QString::fromLatin1(kBubblewrap));
  if (program.isEmpty()) return QStringLiteral("bubblewrap (the program bwrap) is not installed");
  std::vector<std::string> argv = ConfinedCommand(Confinement{}, {"/bin/true"});
  QStringList arguments;
  for (size_t i = 1; i < argv.size(); ++i) arguments << QString::fromStdString(argv[i]);
  QProcess probe;
  probe.start(program, arguments);
  if (!probe.waitForFinished(kProbeLimitMs)) {
    probe.kill();
    probe.waitForFinished(kProbeLimitMs);
    return QStringLiteral("bubblewrap did not start a confined program");
  }
  if (probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0) return {};
  const QString said = QString::fromLocal8Bit(probe.readAllStandardError()).trimmed().section(u'\n', 0, 0);
  return said.isEmpty() ? QStringLiteral("bubblewrap could not make the namespaces") : said;
}

}  // namespace

std::vector<std::string> ConfinedCommand(const Confinement& confinement,
                                         const std::vector<std::string>& argv) {
  std::vector<std::string> command;
  if (confinement.memoryLimitBytes > 0)
    Add(command, {SystemProgram("prlimit"), "--as=" + std::to_string(confinement.memoryLimitBytes), "--"});
  if (confinement.confined) {
    const std::vector<std::string> wrapper = BubblewrapCommand(confinement);
    command.insert(command.end(), wrapper.begin(), wrapper.end());
  }
  command.insert(command.end(), argv.begin(), argv.end());
  return command;
}

QString ConfinementProblem() {
  static std::once_flag once;
  static QString problem;
  std::call_once(once, [] { problem = Probe(); });
  return problem;
}

std::uint64_t DefaultMemoryLimitBytes(int programs) {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  const std::uint64_t physical = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
  const std::uint64_t share = physical / 4 * 3 / static_cast<std::uint64_t>(std::max(1, programs));
  return std::max(kLeastMemory, share / kMebibyte * kMebibyte);
}

}  // namespace platform
