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

struct ProcessResult {
  int exitCode = -1;
  bool finished = false;
  QString standardOutput;
  QString standardError;
};

ProcessResult RunProgram(const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& environment, int timeoutMs = 300000);

// Office processes whose command line names a folder under `root` (their private
// profile) and that are still alive.
QStringList LeftoverOffices(const QString& root);
