#include "platform/os/memoria.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace os {

void AjustaMemoriaProceso()
{
#if defined(__GLIBC__)
    // Fixed values switch off the adaptive thresholds, which otherwise keep
    // moving as blocks are freed.
    mallopt(M_MMAP_THRESHOLD, 16 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

}  // namespace os
