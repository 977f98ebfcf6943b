#pragma once
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A private world for one test: HOME, caches, settings and the temporary folder all
// live inside `root`, and no display is visible.
QProcessEnvironment IsolatedEnvironment(const QString& root);

// Points the current process at the same private world (for in-process code).
void UseIsolatedEnvironment(const QString& root);

// The same, with the printer driver package's configuration (the engine, and the virtual
// printer whose port is `jobcatch`) in <root>/system. Returns the folder <root>/out, made
// for the PDFs.
QString UseConversionEnvironment(const QString& root, const QString& jobcatch);

// An isolated environment for a child process, with the driver package's configuration
// written to <root>/system as UseConversionEnvironment does.
QProcessEnvironment ConversionEnvironment(const QString& root, const QString& jobcatch);

// Every daily log the program wrote in that environment (under its XDG_STATE_HOME), joined.
QString DailyLogText(const QProcessEnvironment& environment);

struct ProcessResult {
  int exitCode = -1;
  bool finished = false;
  QString standardOutput;
  QString standardError;
};

ProcessResult RunProgram(const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& environment, int timeoutMs = 300000,
                         const QString& workingDirectory = QString());
