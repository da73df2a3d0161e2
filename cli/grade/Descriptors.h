// The grader's descriptors: it raises its own limit to the most it may have, and runs no more
// works at once than its descriptors allow. The runs get the limit the grader started with.
#pragma once

#include <string>

namespace grade {

// Raises the soft limit of open files to the hard one, and gives the runs the old soft limit.
void RaiseDescriptorLimit();

// How many works may run at once (at least one), `reserved` descriptors being the grader's
// own beside them; when fewer than `jobs`, `note` says so.
unsigned JobsThatFit(unsigned jobs, unsigned reserved, std::string& note);

} // namespace grade
