#include "lookgenerator.h"

#include "cubewriter.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <stdexcept>
#include <thread>

namespace zefa::looks {

std::vector<std::string> LookGenerator::cubeTexts(const std::vector<LookDescription> &looks)
{
    std::vector<std::string> texts(looks.size());
    // What went wrong with each look; an exception must not leave a thread.
    std::vector<std::string> failures(looks.size());
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w) {
        pool.emplace_back([&] {
            // Numbers are taken in table order and a number taken is always
            // made, so the first look that fails in table order is among
            // those made, whichever thread stops first.
            while (!failed) {
                const size_t i = next++;
                if (i >= looks.size())
                    break;
                try {
                    texts[i] = CubeWriter::text(looks[i]);
                } catch (const std::exception &e) {
                    failures[i] = e.what();
                    failed = true;
                }
            }
        });
    }
    for (auto &t : pool)
        t.join();
    for (size_t i = 0; i < looks.size(); ++i) {
        if (!failures[i].empty()) {
            const LookDescription &look = looks[i];
            throw std::runtime_error("look " + std::to_string(look.category) + "/" + std::to_string(look.look) + " "
                                     + look.name + ": " + failures[i]);
        }
    }
    return texts;
}

}  // namespace zefa::looks
