#pragma once
// SQLite's own file steps made visible to a kill test. Installed in a child
// process before it opens any database, a layer over the system's default
// file layer calls a hook after each step that makes a transaction durable
// (a super-journal created, any file synced, any file removed), counting
// from the first super-journal on: the commit of a write that spans several
// folders. The hook may end the process there, or hold it there while the
// test looks.

#include <functional>

namespace pasos_sqlite {

// `paso` counts from 1 at the super-journal's creation; `archivo` is the
// path the step touched.
using Gancho = std::function<void(int paso, const char *archivo)>;

// Makes the layer the default one for every connection opened afterwards
// (the Qt driver's too: it links the same SQLite).
void instala(Gancho gancho);

} // namespace pasos_sqlite
