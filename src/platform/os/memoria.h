#pragma once
// How the process's allocator hands memory back to the system.

#include <QtGlobal>

namespace os {

// Called once at start. Printing a long report allocates and frees buffers
// of a few hundred kilobytes for every page; the C library's default policy
// returns each to the system and maps it again on the next page, which
// costs more than drawing the page. Keeping freed blocks up to a few tens of
// megabytes in the process avoids that; peak memory is unchanged.
void AjustaMemoriaProceso();

// The most memory the process has held so far (resident set), in bytes; 0
// where the system does not say.
qint64 MemoriaMaximaProceso();
// The resident set now, in bytes (0 where the system does not say).
qint64 MemoriaActualProceso();

}  // namespace os
