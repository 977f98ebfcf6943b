#include "office/office_session.h"

#include "office/office_folders.h"
#include "office/uno_values.h"
#include "platform/confinement.h"
#include "platform/folders.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/util/XChangesBatch.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/exc_hlp.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

extern char** environ;

namespace office {

namespace uno = css::uno;

namespace {

using Clock = std::chrono::steady_clock;

// The office asks to be started again after it set up a new profile.
constexpr int kRestartExitCode = 81;
constexpr int kMaxRestarts = 3;
// A refused connection costs little, and every step of waiting delays the conversion.
constexpr std::chrono::milliseconds kConnectRetry{5};
constexpr std::chrono::milliseconds kDeathPoll{25};
// How long an office whose connection broke may take to be seen gone.
constexpr std::chrono::milliseconds kDeathNotice{1000};
// The office's link update modes: 0 always, 1 never, 2 on request.
constexpr int kNeverUpdateLinks = 1;

// The local UNO runtime, made once per process and kept to its end: tearing it down
// while the program exits would race the runtime's own teardown.
uno::Reference<uno::XComponentContext> LocalContext() {
  static const auto* context = [] {
    setenv("URE_BOOTSTRAP", "vnd.sun.star.pathname:" OFFICE_PROGRAM_DIR "/fundamentalrc", 1);
    return new uno::Reference<uno::XComponentContext>(cppu::defaultBootstrap_InitialComponentContext());
  }();
  return *context;
}

// Random, so that nobody can guess the name and listen on it before the office does. Short:
// the socket's whole path must fit in a socket address.
QString NewPipeName() {
  return QStringLiteral("gs%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(16));
}

// Offices that run at the same time need profiles of their own: an office that finds
// another on its profile hands its work over and ends.
QString ProfileFolder(int slot) {
  const QString folder = platform::UserCacheFolder() + QStringLiteral("/office-profile");
  return slot == 0 ? folder : folder + QStringLiteral("-%1").arg(slot + 1);
}

QString ProfileUrl(int slot) {
  return QUrl::fromLocalFile(ProfileFolder(slot)).toString(QUrl::FullyEncoded);
}

constexpr const char* kOfficeProgram = OFFICE_PROGRAM_DIR "/soffice.bin";

std::vector<std::string> OfficeArguments(const QString& pipeName, int slot) {
  const QString profile = ProfileUrl(slot);
  return {kOfficeProgram,
          "--headless",
          "--invisible",
          "--nologo",
          "--norestore",
          "--nodefault",
          "--nolockcheck",
          QStringLiteral("--accept=pipe,name=%1;urp;").arg(pipeName).toStdString(),
          ("-env:UserInstallation=" + profile).toStdString()};
}

// The office checks every document it loads for OpenPGP signatures, and to do so starts
// gpgconf, gpg and gpgsm five times per load (about a tenth of a second). A workbook is
// printed here, never verified, and an office that starts no program on it is the safer one.
const char* const kSignatureTools[] = {"/usr/bin/gpgconf", "/usr/bin/gpg", "/usr/bin/gpg2", "/usr/bin/gpgsm"};

// What a confined office sees of this machine besides the system's files: its profile and
// its slot's folder, the workbook's copy (read only), the virtual printer's definition and
// the user's own fonts, which decide where pages break. Its /tmp is the slot's temporary
// folder.
platform::Confinement OfficeConfinement(const OfficeLimits& limits, int slot) {
  platform::Confinement confinement;
  confinement.confined = limits.confined;
  confinement.memoryLimitBytes = limits.memoryLimitBytes;
  confinement.temporaryFolder = SlotTempFolder(slot);
  confinement.readWrite = {ProfileFolder(slot), SlotFolder(slot)};
  const QString home = QDir::homePath();
  confinement.readOnly = {SlotBookFolder(slot), platform::PrinterConfigFolder(),
                          home + QStringLiteral("/.local/share/fonts"), home + QStringLiteral("/.fonts")};
  for (const char* tool : kSignatureTools) confinement.hiddenPrograms.push_back(QString::fromLatin1(tool));
  return confinement;
}

// The office keeps its pipes' sockets in /tmp, or in /var/tmp when /tmp is not writable: the
// one we connect to, and the one by which an office finds another on the same profile. A
// confined office's /tmp is its own, so nobody else can take that one's name.
QString SharedSocketFolder() {
  return access("/tmp", W_OK) == 0 ? QStringLiteral("/tmp") : QStringLiteral("/var/tmp");
}

QString OfficeSocket(const QString& folder, const QString& pipeName) {
  return QStringLiteral("%1/OSL_PIPE_%2_%3").arg(folder).arg(getuid()).arg(pipeName);
}

// Where we connect to the office: its socket, for a confined office through a link to the
// socket in its own /tmp. Both names are random, and the link leads into a folder of ours
// that nobody else may enter.
QString ConnectionSocket(const QString& pipeName) {
  return OfficeSocket(SharedSocketFolder(), pipeName);
}

// The sockets and links of our offices that runs killed outright left behind: ours by their
// name and owner, and stale because nothing listens on them any more.
void RemoveAbandonedSockets(const QString& socketFolder) {
  const QDir folder(socketFolder);
  for (const QString& pattern :
       {QStringLiteral("OSL_PIPE_%1_gridscribe-*"), QStringLiteral("OSL_PIPE_%1_gs*")}) {
    for (const QString& name : folder.entryList({pattern.arg(getuid())}, QDir::System | QDir::Hidden)) {
      const QString path = socketFolder + u'/' + name;
      platform::WatchedProcess::RemoveIfStale(path.toStdString());
    }
  }
}

// Our environment, with the office pointed at the virtual printer's configuration and at its
// own temporary folder; a confined office has no session of ours to reach (display, bus).
std::vector<std::string> OfficeEnvironment(const OfficeLimits& limits, int slot) {
  static const char* const kDropped[] = {"SAL_PSPRINT=", "URE_BOOTSTRAP=", "TMPDIR=", "OSL_SOCKET_PATH="};
  static const char* const kSession[] = {
      "HOME=",       "XDG_RUNTIME_DIR=", "DBUS_SESSION_BUS_ADDRESS=", "DISPLAY=", "WAYLAND_DISPLAY=",
      "XAUTHORITY=", "SESSION_MANAGER="};
  const auto startsWithAny = [](std::string_view text, const auto& prefixes) {
    for (const char* prefix : prefixes)
      if (text.starts_with(prefix)) return true;
    return false;
  };
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view text(*entry);
    if (startsWithAny(text, kDropped) || (limits.confined && startsWithAny(text, kSession))) continue;
    env.emplace_back(text);
  }
  env.push_back("SAL_PSPRINT=" + platform::PrinterConfigFolder().toStdString());
  env.push_back("TMPDIR=" +
                (limits.confined ? std::string("/tmp") : SlotTempFolder(slot).chopped(1).toStdString()));
  if (limits.confined) env.push_back("HOME=/tmp");
  return env;
}

// The slot's folders, its temporary folder new and empty; for a confined office the link by
// which we reach its pipe.
QString PrepareFolders(int slot, const QString& pipeName, bool confined) {
  if (SlotFolder(slot).isEmpty()) return platform::TempFolderProblem();
  const QString temporary = SlotTempFolder(slot);
  QDir(temporary).removeRecursively();
  for (const QString& folder : {SlotFolder(slot), temporary, SlotBookFolder(slot), ProfileFolder(slot)})
    if (!MakePrivateFolder(folder)) return QStringLiteral("cannot create %1").arg(folder);
  if (!confined) return {};
  const QString link = ConnectionSocket(pipeName);
  if (!QFile::link(OfficeSocket(temporary.chopped(1), pipeName), link))
    return QStringLiteral("cannot create %1").arg(link);
  return {};
}

std::chrono::milliseconds Remaining(Clock::time_point until) {
  return std::max(std::chrono::milliseconds(0),
                  std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()));
}

// An office that finds another one using the same profile hands its work over and ends.
QString EndedWhileStarting(int exitCode, int slot) {
  QString text = QStringLiteral("The office ended while starting (exit code %1)").arg(exitCode);
  if (exitCode == 0)
    text += QStringLiteral(": another office may be using the profile ") + ProfileFolder(slot);
  return text;
}

QString Seconds(std::chrono::milliseconds limit) {
  return QString::number(limit.count() / 1000.0, 'g', 4);
}

uno::Reference<css::beans::XPropertySet> Settings(const uno::Reference<css::uno::XComponentContext>& context,
                                                  const char* node) {
  const uno::Any arguments[] = {
      uno::Any(Property("nodepath", uno::Any(rtl::OUString::createFromAscii(node))))};
  const uno::Reference<css::lang::XMultiServiceFactory> provider =
      css::configuration::theDefaultProvider::get(context);
  return uno::Reference<css::beans::XPropertySet>(
      provider->createInstanceWithArguments("com.sun.star.configuration.ConfigurationUpdateAccess",
                                            uno::Sequence<uno::Any>(arguments, std::size(arguments))),
      uno::UNO_QUERY_THROW);
}

void Commit(const uno::Reference<css::beans::XPropertySet>& settings) {
  uno::Reference<css::util::XChangesBatch>(settings, uno::UNO_QUERY_THROW)->commitChanges();
}

}  // namespace

void OfficeSession::PrepareRuntime() {
  LocalContext();
}

OfficeSession::OfficeSession(const OfficeLimits& limits, int slot, const std::function<void()>& whileStarting)
    : limits_(limits), slot_(slot) {
  // A call into an office that was just ended writes to a closed connection: that must be
  // an error of the call, not a signal that ends this process.
  signal(SIGPIPE, SIG_IGN);
  Connect(whileStarting);
  Run(limits_.call, [this] { ConfigureProfile(); });
}

OfficeSession::~OfficeSession() {
  Quit();
}

void OfficeSession::Connect(const std::function<void()>& whileStarting) {
  const auto until = Clock::now() + limits_.start;
  const QString pipeName = NewPipeName();
  if (const QString problem = PrepareFolders(slot_, pipeName, limits_.confined); !problem.isEmpty())
    throw OfficeError(QStringLiteral("start"), problem);
  const std::vector<std::string> argv = OfficeArguments(pipeName, slot_);
  const platform::Confinement confinement = OfficeConfinement(limits_, slot_);
  const std::vector<std::string> env = OfficeEnvironment(limits_, slot_);
  const rtl::OUString url =
      ToOUString(QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipeName));
  process_.SetLeftovers({ConnectionSocket(pipeName).toStdString(), SlotTempFolder(slot_).toStdString()});
  RemoveAbandonedSockets(SharedSocketFolder());
  // The office starts first: our side of the connection is made while it initialises.
  if (!process_.Start(argv, env, confinement))
    throw OfficeError(QStringLiteral("start"), QStringLiteral("The office could not be started"));
  groupId_ = process_.Pid();
  uno::Reference<css::bridge::XUnoUrlResolver> resolver;
  try {
    resolver = css::bridge::UnoUrlResolver::create(LocalContext());
  } catch (const uno::Exception& e) {
    process_.End(std::chrono::milliseconds(0));
    throw OfficeError(QStringLiteral("start"), ToQString(e.Message));
  } catch (const cppu::BootstrapException& e) {
    process_.End(std::chrono::milliseconds(0));
    throw OfficeError(QStringLiteral("start"), ToQString(e.getMessage()));
  }
  if (whileStarting) whileStarting();
  for (int restarts = 0;;) {
    int exitCode = 0;
    if (process_.HasExited(&exitCode)) {
      process_.End(std::chrono::milliseconds(0));
      if (exitCode != kRestartExitCode || restarts++ >= kMaxRestarts)
        throw OfficeError(QStringLiteral("start"), EndedWhileStarting(exitCode, slot_));
      // Ending the first office removed its temporary folder and our link to its pipe.
      if (const QString problem = PrepareFolders(slot_, pipeName, limits_.confined); !problem.isEmpty())
        throw OfficeError(QStringLiteral("start"), problem);
      if (!process_.Start(argv, env, confinement))
        throw OfficeError(QStringLiteral("start"), QStringLiteral("The office could not be started"));
      groupId_ = process_.Pid();
      continue;
    }
    // Resolving may block in an office that hangs while starting: bound it too.
    process_.Arm(Remaining(until));
    bool connected = false;
    QString failure;
    try {
      remoteContext_.set(resolver->resolve(url), uno::UNO_QUERY_THROW);
      desktop_ = css::frame::Desktop::create(remoteContext_);
      connected = true;
    } catch (const css::connection::NoConnectException&) {
      // Not listening yet.
    } catch (const uno::Exception& e) {
      failure = ToQString(e.Message);
      if (failure.isEmpty()) failure = QStringLiteral("The connection to the office failed");
    }
    const bool expired = process_.Disarm();
    if (connected && !expired) return;
    if (limits_.stop && limits_.stop->load()) {
      process_.End(std::chrono::milliseconds(0));
      throw OfficeError(QStringLiteral("stopped"),
                        QStringLiteral("The conversion was stopped while the office started"));
    }
    if (expired || Clock::now() >= until)
      failure = QStringLiteral("The office did not answer within %1 s").arg(Seconds(limits_.start));
    if (!failure.isEmpty()) {
      process_.End(std::chrono::milliseconds(0));
      throw OfficeError(QStringLiteral("start"), failure);
    }
    std::this_thread::sleep_for(kConnectRetry);
  }
}

// Settings of our private profile: a document prints all its sheets, not only the selected
// one; and the office counts as started before in this version, or else it runs its
// graphics self-test (seconds) at every headless start.
void OfficeSession::ConfigureProfile() {
  const auto print = Settings(remoteContext_, "/org.openoffice.Office.Calc/Print/Other");
  print->setPropertyValue("AllSheets", uno::Any(true));
  Commit(print);
  const auto product = Settings(remoteContext_, "/org.openoffice.Setup/Product");
  product->setPropertyValue("ooSetupLastVersion", product->getPropertyValue("ooSetupVersion"));
  Commit(product);
  ShutOutsideReads();
}

// A workbook is untrusted: nothing it names outside itself is read. Linked pictures (an
// http address or a local file) are loaded only for documents from a trusted location, and
// no location is trusted; links to other workbooks are never updated; macros never run.
void OfficeSession::ShutOutsideReads() {
  const auto scripting = Settings(remoteContext_, "/org.openoffice.Office.Common/Security/Scripting");
  scripting->setPropertyValue("BlockUntrustedRefererLinks", uno::Any(true));
  scripting->setPropertyValue("SecureURL", uno::Any(uno::Sequence<rtl::OUString>()));
  scripting->setPropertyValue("DisableMacrosExecution", uno::Any(true));
  Commit(scripting);
  const auto links = Settings(remoteContext_, "/org.openoffice.Office.Calc/Content/Update");
  links->setPropertyValue("Link", uno::Any(sal_Int32(kNeverUpdateLinks)));
  Commit(links);
}

void OfficeSession::EnsureRunning() const {
  if (!IsRunning())
    throw OfficeError(QStringLiteral("terminated"), QStringLiteral("The office is not running"));
}

void OfficeSession::AfterCall(std::chrono::milliseconds limit) {
  if (process_.Disarm()) ThrowTimeout(limit);
}

void OfficeSession::ThrowTimeout(std::chrono::milliseconds limit) {
  process_.End(std::chrono::milliseconds(0));
  if (process_.WasStopped())
    throw OfficeError(QStringLiteral("stopped"),
                      QStringLiteral("The conversion was stopped; the office was ended"));
  throw OfficeError(
      QStringLiteral("timeout"),
      QStringLiteral("The office did not answer within %1 s and was ended").arg(Seconds(limit)));
}

// Called inside a catch block: names what was caught.
void OfficeSession::Fail(std::chrono::milliseconds limit) {
  if (process_.Disarm()) ThrowTimeout(limit);
  QString typeName;
  QString message;
  bool disposed = false;
  try {
    throw;
  } catch (const OfficeError&) {
    throw;
  } catch (const uno::Exception& e) {
    typeName = ToQString(cppu::getCaughtException().getValueTypeName());
    message = ToQString(e.Message);
    disposed = typeName == QStringLiteral("com.sun.star.lang.DisposedException");
  } catch (const std::exception& e) {
    typeName = QStringLiteral("std::exception");
    message = QString::fromLocal8Bit(e.what());
  }
  // A broken connection means the office died: then say so, and clean up after it.
  if (disposed) {
    const auto until = Clock::now() + kDeathNotice;
    while (process_.IsRunning() && Clock::now() < until) std::this_thread::sleep_for(kDeathPoll);
  }
  const QString detail = QStringLiteral("%1: %2").arg(typeName, message);
  if (RanOutOfMemory(message)) {
    process_.End(std::chrono::milliseconds(0));
    throw OfficeError(QStringLiteral("memory"),
                      QStringLiteral("the office ran out of the memory it may use (%1)").arg(detail));
  }
  if (!process_.IsRunning()) {
    process_.End(std::chrono::milliseconds(0));
    throw OfficeError(QStringLiteral("terminated"),
                      QStringLiteral("the office ended unexpectedly (%1)").arg(detail));
  }
  throw OfficeError(typeName, QStringLiteral("the office failed (%1)").arg(detail));
}

// Whether a failed call ran into the memory bound: the office says it could not allocate, or
// it died having mapped a good part of what it may (an allocation past the bound ends it).
bool OfficeSession::RanOutOfMemory(const QString& message) const {
  if (limits_.memoryLimitBytes == 0) return false;
  if (message.contains(QStringLiteral("bad_alloc")) || message.contains(QStringLiteral("length_error")))
    return true;
  return !process_.IsRunning() && process_.PeakMappedBytes() * 2 >= limits_.memoryLimitBytes;
}

void OfficeSession::Quit() {
  if (quit_) return;
  quit_ = true;
  const auto until = Clock::now() + limits_.quit;
  bool terminating = false;
  if (desktop_.is() && process_.IsRunning()) {
    process_.Arm(limits_.quit);
    try {
      terminating = desktop_->terminate();
    } catch (...) {
      // The office often drops the connection while ending: that is what we want.
      terminating = true;
    }
    if (process_.Disarm()) terminating = false;
  }
  desktop_.clear();
  remoteContext_.clear();
  process_.End(terminating ? Remaining(until) : std::chrono::milliseconds(0));
}

}  // namespace office
