// A named pipe in a test's folder and a thread that reads whatever is written into it, so that
// a test can check that an output was written into the pipe rather than put in its place.
// The pipe is opened at once without waiting for a writer, so that a writer's open never
// blocks and a test whose writer never comes (or replaced the pipe) still ends.
#pragma once

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace test {

class FifoReader {
public:
    // Reads at most limit bytes, then closes its end (the writer's next write fails then).
    explicit FifoReader(const std::string& path, size_t limit = SIZE_MAX) {
        if (mkfifo(path.c_str(), 0666) != 0)
            return;
        fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd_ >= 0)
            thread_ = std::thread([this, limit] { Read(limit); });
    }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;
    ~FifoReader() { Finish(); }

    bool Made() const { return fd_ >= 0; }

    // Once the writer is done: what it wrote (empty when nothing ever wrote into the pipe).
    const std::string& Finish() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        return text_;
    }

private:
    void Read(size_t limit) {
        char buffer[65536];
        while (text_.size() < limit) {
            pollfd p{fd_, POLLIN, 0};
            const int ready = poll(&p, 1, 50);
            if (ready == 0 && stop_)
                break;
            if (ready <= 0)
                continue;
            const ssize_t n = read(fd_, buffer, std::min(sizeof buffer, limit - text_.size()));
            if (n > 0)
                text_.append(buffer, static_cast<size_t>(n));
            else if (n == 0 || errno != EAGAIN)
                break; // the writer has closed its end
        }
        close(fd_);
    }

    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::string text_;
    std::thread thread_;
};

} // namespace test
