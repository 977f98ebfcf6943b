// Times conversions through the program's own engine path as a worker makes them: an EngineHandle
// over the worker's engine program (started, and the library loaded, once, for the first
// run), ConvertPsToPdf with the default options in an instance of its own, and destruction.
//   bench_distil --args <input.ps> <output.pdf>   prints the argument list, one a line
//   bench_distil <input.ps> <output.pdf> <runs>   prints the seconds of each run
#include "engine/distil_programs.h"
#include "engine/distiller.h"
#include "engine/distiller_args.h"
#include "engine/engine_handle.h"
#include "engine/engine_location.h"
#include "settings/options_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstring>

namespace {

int PrintArguments(const QString& input, const QString& output) {
  QString searchPath;
  QString libraryPath;
  if (!FindEngine(searchPath, libraryPath)) return 2;
  DistillerArgs args;
  BuildDistillerArgs(input, output, searchPath, g_optionParams, args);
  for (const std::string& arg : args.Args()) std::printf("%s\n", arg.c_str());
  return 0;
}

int TimeRuns(const QString& input, const QString& output, int runs) {
  DistilPrograms programs;
  for (int run = 0; run < runs; ++run) {
    QElapsedTimer timer;
    timer.start();
    bool converted = false;
    {
      EngineHandle api(programs);
      converted = ConvertPsToPdf(input, api, output, g_optionParams);
    }
    if (!converted) {
      std::fprintf(stderr, "bench_distil: conversion %d failed\n", run + 1);
      return 1;
    }
    std::printf("%.6f\n", static_cast<double>(timer.nsecsElapsed()) / 1e9);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ResetOptions();
  if (argc == 4 && std::strcmp(argv[1], "--args") == 0)
    return PrintArguments(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
  if (argc == 4)
    return TimeRuns(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
  std::fprintf(stderr, "usage: bench_distil [--args] <input.ps> <output.pdf> [runs]\n");
  return 2;
}
