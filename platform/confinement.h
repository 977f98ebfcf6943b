#pragma once
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// How a helper program (the office, the engine program) runs: in namespaces of its own, with
// no network but its own loopback, a private /tmp, and only the listed files and folders of
// this machine in view (each at its own path), under a bound on the memory it maps. The
// namespaces come from bubblewrap, which works for root and for ordinary users alike.
struct Confinement {
  bool confined = true;
  std::uint64_t memoryLimitBytes = 0;  // 0: no bound
  std::vector<QString> readOnly;       // besides the system's programs, libraries and fonts
  std::vector<QString> readWrite;
  QString temporaryFolder;              // a folder of ours that is the program's /tmp; "" for an empty one
  std::vector<QString> hiddenPrograms;  // programs of the system it must not start (absolute paths)

  static Confinement None() {
    Confinement none;
    none.confined = false;
    return none;
  }
};

// argv of the program wrapped so that it runs as the confinement says; the environment it
// is started with should point TMPDIR at /tmp when confined.
std::vector<std::string> ConfinedCommand(const Confinement& confinement,
                                         const std::vector<std::string>& argv);

// "" when confined programs can be started here; otherwise why not (a sentence). Tried once
// per process: it starts a confined program.
QString ConfinementProblem();

// The memory a machine of this size can give each of `programs` programs running at once:
// three quarters of the physical memory shared out, at least 1 GiB.
std::uint64_t DefaultMemoryLimitBytes(int programs);

}  // namespace platform
