#include "support/log_file.h"

#include "platform/paths.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>

namespace {

const char kClosingBanner[] = "\n===============Finish Loging================\n\n";

QString ResolvedPath(const QString& name) {
  if (name.startsWith(u'/')) return name;
  return AddTrailingBackslash(GetProgramFolder()) + name;
}

// Creates every missing folder above the file; failures show in the next open.
void CreateFolderChain(const QString& path) {
  const QString folder = FolderOfPath(path);
  if (!folder.isEmpty()) QDir().mkpath(folder);
}

std::FILE* OpenForAppending(const QString& path) {
  return std::fopen(QFile::encodeName(path).constData(), "ae");  // e: not inherited by children
}

}  // namespace

// Nothing is opened until a file is named: no stray log beside the program.
LogFile::LogFile() = default;

LogFile::~LogFile() {
  std::lock_guard<std::mutex> guard(m_lock);
  CloseLocked();
}

void LogFile::Open(const QString& name) {
  std::lock_guard<std::mutex> guard(m_lock);
  CloseLocked();  // a file left open would leak; it gets its banner like any switch
  OpenLocked(name);
}

void LogFile::SetFileName(const QString& name) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (name == m_name) return;
  CloseLocked();
  OpenLocked(name);
}

void LogFile::Write(const QString& message) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_file) return;
  const QByteArray line = FormatLine(QDateTime::currentDateTime(), message);
  std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), m_file);
  std::fflush(m_file);  // errors while writing are deliberately ignored
}

bool LogFile::IsOpen() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_file != nullptr;
}

QByteArray LogFile::FormatLine(const QDateTime& when, const QString& message) {
  const QDate date = when.date();
  const QTime time = when.time();
  const QString stamp = QString::asprintf("%04d/%02d/%02d %02d:%02d:%02d:%03d \t", date.year(), date.month(),
                                          date.day(), time.hour(), time.minute(), time.second(), time.msec());
  return (stamp + message + u'\n').toUtf8();
}

void LogFile::OpenLocked(const QString& name) {
  m_name = name;
  m_path = ResolvedPath(name);
  m_file = OpenForAppending(m_path);
  if (m_file) return;
  CreateFolderChain(m_path);
  m_file = OpenForAppending(m_path);
}

void LogFile::CloseLocked() {
  if (!m_file) return;
  std::fputs(kClosingBanner, m_file);
  std::fclose(m_file);
  m_file = nullptr;
}

QString LogFolder() {
  // The XDG state folder survives a logout, unlike the runtime folder; a relative value
  // is to be ignored.
  QString state = qEnvironmentVariable("XDG_STATE_HOME");
  if (!state.startsWith(u'/')) {
    const QString home = QDir::homePath();
    state = home.startsWith(u'/') && home != QStringLiteral("/") ? home + QStringLiteral("/.local/state")
                                                                 : QString();
  }
  return state.isEmpty() ? QStringLiteral("gridscribepro/log/")
                         : state + QStringLiteral("/gridscribepro/log/");
}

QString DailyLogPath(const QDate& date) {
  return LogFolder() + QString::asprintf("log_%02d%02d%02d.txt", date.year(), date.month(), date.day());
}
