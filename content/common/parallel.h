// Running the generator's independent pieces at once. Every job writes only its own files and
// its own slice of memory, and draws from its own seeded generators, so the bytes produced do
// not depend on how the threads are scheduled.
#pragma once

#include <functional>
#include <vector>

namespace content {

// Runs every job on a thread of its own and waits for all of them (a job for which no thread
// can be had runs on the calling thread). When jobs throw, the exception of the first of them
// in list order is rethrown once all have finished.
void RunConcurrently(const std::vector<std::function<void()>>& jobs);
// The same for job(0) .. job(count - 1).
void RunConcurrently(int count, const std::function<void(int)>& job);

// Calls item(i) for every i in 0 .. count - 1, dealt out over a few threads in a fixed
// interleave (thread k takes k, k + n, k + 2n ...). Each call must write only its own slice of
// any shared output. A thread stops at its first failure, which is reported as by
// RunConcurrently.
void ForEachIndex(int count, const std::function<void(int)>& item);

} // namespace content
