#include "cli/grade/Descriptors.h"

#include <sys/resource.h>

#include "cli/grade/Process.h"

namespace grade {
namespace {

// A run takes four while it starts (two pipes), two while it goes on, and one for its file
// when it is looked at, two while its listing is written: five leave a margin.
constexpr rlim_t kPerJob = 5;
// Standard input, output and error, /dev/null for the runs, and room for the libraries.
constexpr rlim_t kGradersOwn = 16;

} // namespace

void RaiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    SetChildDescriptorLimit(limit);
    if (limit.rlim_cur == limit.rlim_max) return;
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &raised);
}

unsigned JobsThatFit(unsigned jobs, unsigned reserved, std::string& note) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return jobs;
    const rlim_t own = kGradersOwn + reserved;
    const rlim_t fit = limit.rlim_cur > own ? (limit.rlim_cur - own) / kPerJob : 0;
    if (fit >= jobs) return jobs;
    const unsigned most = fit > 0 ? static_cast<unsigned>(fit) : 1;
    if (most == jobs) return jobs;
    note = "одновременно выполняется работ: " + std::to_string(most) + " вместо " +
           std::to_string(jobs) + " — больше не позволяет ограничение открытых файлов (" +
           std::to_string(limit.rlim_cur) + ")";
    return most;
}

} // namespace grade
