// The non-dumpable mark of release builds.
#include "app/core_dumps.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace spectra::app {

bool keepSecretsOutOfCoreDumps() {
#if defined(NDEBUG) && defined(__linux__)
    return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
#else
    return true;
#endif
}

}  // namespace spectra::app
