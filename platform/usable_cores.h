#pragma once

namespace platform {

// How many cores this process may run on: those of its CPU affinity (what a batch system
// such as Slurm gives a task), else every core online; at least 1.
int UsableCores();

}  // namespace platform
