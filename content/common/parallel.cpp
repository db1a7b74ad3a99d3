// Threads for the generator's jobs.
#include "content/common/parallel.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>

namespace content {

// Each job has its own error slot, so threads record failures without a lock; the slots are read
// only after every join. Both index-based functions wrap their work as jobs and end here.
void RunConcurrently(const std::vector<std::function<void()>>& jobs) {
    std::vector<std::exception_ptr> errors(jobs.size());
    auto run = [&jobs, &errors](size_t i) {
        try {
            jobs[i]();
        } catch (...) {
            // An exception leaving a thread's function would end the program, so it is kept for
            // the caller.
            errors[i] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(jobs.size());
    for (size_t i = 0; i < jobs.size(); ++i) {
        try {
            threads.emplace_back(run, i);
        } catch (const std::system_error&) {
            run(i);
        }
    }
    for (std::thread& t : threads)
        t.join();
    for (const std::exception_ptr& e : errors)
        if (e)
            std::rethrow_exception(e);
}

void RunConcurrently(int count, const std::function<void(int)>& job) {
    std::vector<std::function<void()>> jobs;
    // Holding job by reference works because the call below joins before returning.
    for (int i = 0; i < count; ++i)
        jobs.push_back([&job, i] { job(i); });
    RunConcurrently(jobs);
}

void ForEachIndex(int count, const std::function<void(int)>& item) {
    // hardware_concurrency may return 0, hence the lower bound; a count of 0 starts nothing.
    const int threads =
        std::min(count, static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)));
    std::vector<std::function<void()>> jobs;
    for (int k = 0; k < threads; ++k)
        jobs.push_back([&item, k, threads, count] {
            for (int i = k; i < count; i += threads)
                item(i);
        });
    RunConcurrently(jobs);
}

} // namespace content
