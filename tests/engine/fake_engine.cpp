// A stand-in engine library for the binding tests: it exports the engine's API
// names (less gsapi_run_file, less the names the engine program never calls, or with a
// refusing gsapi_set_stdio, as compiled) and records
// every call in a log the test reads through fake_engine_log(). Runs happen in a child
// process, so the calls are also appended to the file FAKE_ENGINE_LOG names, if set.
#include <ghostscript/iapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string& Log() {
  static std::string log;
  return log;
}

int Record(const char* name, int result = 0) {
  Log() += name;
  Log() += ' ';
  if (const char* path = std::getenv("FAKE_ENGINE_LOG"); path && *path) {
    if (std::FILE* file = std::fopen(path, "a")) {
      std::fprintf(file, "%s ", name);
      std::fclose(file);
    }
  }
  return result;
}

int g_instance = 0;

}  // namespace

extern "C" {

GSDLLEXPORT const char* fake_engine_log() {
  return Log().c_str();
}

GSDLLEXPORT int gsapi_new_instance(void** instance, void*) {
  *instance = &g_instance;
  return Record("new_instance");
}
GSDLLEXPORT void gsapi_delete_instance(void*) {
  Record("delete_instance");
}
GSDLLEXPORT int gsapi_set_stdio(void*, int (*)(void*, char*, int), int (*)(void*, const char*, int),
                                int (*)(void*, const char*, int)) {
#ifdef FAKE_STDIO_REFUSED
  return Record("set_stdio", -1);
#else
  return Record("set_stdio");
#endif
}
#ifndef FAKE_WITHOUT_UNCALLED
GSDLLEXPORT int gsapi_set_poll(void*, int (*)(void*)) {
  return Record("set_poll");
}
GSDLLEXPORT int gsapi_set_display_callback(void*, display_callback*) {
  return Record("set_display_callback");
}
#endif
GSDLLEXPORT int gsapi_init_with_args(void*, int, char**) {
  return Record("init_with_args");
}
#ifndef FAKE_WITHOUT_UNCALLED
GSDLLEXPORT int gsapi_run_string_begin(void*, int, int*) {
  return Record("run_string_begin");
}
GSDLLEXPORT int gsapi_run_string_continue(void*, const char*, unsigned int, int, int*) {
  return Record("run_string_continue");
}
GSDLLEXPORT int gsapi_run_string_end(void*, int, int*) {
  return Record("run_string_end");
}
GSDLLEXPORT int gsapi_run_string_with_length(void*, const char*, unsigned int, int, int*) {
  return Record("run_string_with_length");
}
#endif
GSDLLEXPORT int gsapi_run_string(void*, const char*, int, int*) {
  return Record("run_string");
}
#ifndef FAKE_WITHOUT_RUN_FILE
GSDLLEXPORT int gsapi_run_file(void*, const char*, int, int*) {
  return Record("run_file");
}
#endif
GSDLLEXPORT int gsapi_exit(void*) {
  return Record("exit");
}

}  // extern "C"
