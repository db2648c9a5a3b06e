#include "app/editor/sidebyside.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

void runSideBySide(int count, const std::function<void(int)> &task)
{
    if (count <= 0)
        return;
    std::atomic<int> next{0};
    std::mutex failureLock;
    std::exception_ptr failure;
    auto work = [&] {
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(failureLock);
                if (failure)
                    return;
            }
            const int index = next.fetch_add(1);
            if (index >= count)
                return;
            try {
                task(index);
            } catch (...) {
                std::lock_guard<std::mutex> lock(failureLock);
                if (!failure)
                    failure = std::current_exception();
            }
        }
    };

    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    const int helpers = std::min(count, cores) - 1;
    std::vector<std::thread> threads;
    threads.reserve(size_t(helpers));
    for (int i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error &) {
            // Fewer threads only means less at once; the caller still works.
            break;
        }
    }
    work();
    for (std::thread &thread : threads)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
}
