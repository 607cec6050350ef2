#pragma once
// How many processors this process may run on: worker pools are sized by it, so a process limited to
// a few cores (taskset, a container's cpuset) starts no more workers than it can run at once.
namespace rt {

// Processors in the calling thread's affinity mask; the machine's count where there is no mask; >= 1.
int UsableCores();

} // namespace rt
