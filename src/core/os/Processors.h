#pragma once

namespace orvel::os {

// The processors this process may run on (fewer under an affinity limit or a container's),
// at least 1.
int AllowedProcessors();

} // namespace orvel::os
