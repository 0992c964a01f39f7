/*
 * Builds a SQLite VFS layer over the default one. Each file opened through it keeps the real file
 * immediately after its own small header in the buffer SQLite allocates, and every file and VFS
 * method forwards to the real layer. A successful sync, a successful delete, and the opening of
 * the first super-journal call paso. paso numbers the step and calls the hook only once counting
 * has started. All state is file-level: instala builds and registers the layer once, and later
 * calls only swap the hook.
 */
#include "support/pasos_sqlite.h"

#include <cstring>
#include <sqlite3.h>

namespace pasos_sqlite {

namespace {

// The default VFS found at the first install; null means the layer has not been built yet.
sqlite3_vfs *g_real = nullptr;
sqlite3_vfs g_capa;
sqlite3_io_methods g_metodos;
Gancho g_gancho;
bool g_contando = false;   // from the first super-journal on
// The count is never reset, so steps keep numbering across every later transaction in the process.
int g_pasos = 0;

// base must stay the first member, so the sqlite3_file pointer that SQLite passes can be cast to
// Archivo.
struct Archivo {
    sqlite3_file base;
    sqlite3_file *real;
    const char *nombre;
};

sqlite3_file *real(sqlite3_file *f) { return reinterpret_cast<Archivo *>(f)->real; }

void paso(const char *archivo)
{
    if (g_contando && g_gancho)
        g_gancho(++g_pasos, archivo ? archivo : "");
}

int cierra(sqlite3_file *f)
{
    const int r = real(f)->pMethods->xClose(real(f));
    f->pMethods = nullptr;
    return r;
}
int lee(sqlite3_file *f, void *b, int n, sqlite3_int64 d) { return real(f)->pMethods->xRead(real(f), b, n, d); }
int escribe(sqlite3_file *f, const void *b, int n, sqlite3_int64 d) { return real(f)->pMethods->xWrite(real(f), b, n, d); }
int trunca(sqlite3_file *f, sqlite3_int64 n) { return real(f)->pMethods->xTruncate(real(f), n); }
int sincroniza(sqlite3_file *f, int flags)
{
    // Only a successful sync counts as a step.
    const int r = real(f)->pMethods->xSync(real(f), flags);
    if (r == SQLITE_OK)
        paso(reinterpret_cast<Archivo *>(f)->nombre);
    return r;
}
int tamano(sqlite3_file *f, sqlite3_int64 *n) { return real(f)->pMethods->xFileSize(real(f), n); }
int bloquea(sqlite3_file *f, int n) { return real(f)->pMethods->xLock(real(f), n); }
int desbloquea(sqlite3_file *f, int n) { return real(f)->pMethods->xUnlock(real(f), n); }
int reservado(sqlite3_file *f, int *r) { return real(f)->pMethods->xCheckReservedLock(real(f), r); }
int control(sqlite3_file *f, int op, void *a) { return real(f)->pMethods->xFileControl(real(f), op, a); }
int sector(sqlite3_file *f) { return real(f)->pMethods->xSectorSize(real(f)); }
int caracteristicas(sqlite3_file *f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }

int abre(sqlite3_vfs *, const char *nombre, sqlite3_file *f, int flags, int *salida)
{
    auto *a = reinterpret_cast<Archivo *>(f);
    // The real file's storage sits right after the Archivo header, in the szOsFile bytes that
    // SQLite allocated for the layer.
    a->real = reinterpret_cast<sqlite3_file *>(a + 1);
    a->nombre = nombre;
    const int r = g_real->xOpen(g_real, nombre, a->real, flags, salida);
    // When the real open leaves no methods, the wrapper leaves none either, so SQLite does not
    // call this layer's close on a file that never opened.
    a->base.pMethods = a->real->pMethods ? &g_metodos : nullptr;
    // Counting starts at the first super-journal opened, whose creation becomes step 1.
    if (r == SQLITE_OK && (flags & SQLITE_OPEN_SUPER_JOURNAL)) {
        g_contando = true;
        paso(nombre);
    }
    return r;
}

int borra(sqlite3_vfs *, const char *nombre, int sincronizaCarpeta)
{
    // A removal counts as a step only when it succeeds.
    const int r = g_real->xDelete(g_real, nombre, sincronizaCarpeta);
    if (r == SQLITE_OK)
        paso(nombre);
    return r;
}

int acceso(sqlite3_vfs *, const char *n, int f, int *r) { return g_real->xAccess(g_real, n, f, r); }
int rutaCompleta(sqlite3_vfs *, const char *n, int t, char *s) { return g_real->xFullPathname(g_real, n, t, s); }
void *abreBiblioteca(sqlite3_vfs *, const char *n) { return g_real->xDlOpen(g_real, n); }
void errorBiblioteca(sqlite3_vfs *, int n, char *s) { g_real->xDlError(g_real, n, s); }
void (*simbolo(sqlite3_vfs *, void *b, const char *s))(void) { return g_real->xDlSym(g_real, b, s); }
void cierraBiblioteca(sqlite3_vfs *, void *b) { g_real->xDlClose(g_real, b); }
int azar(sqlite3_vfs *, int n, char *s) { return g_real->xRandomness(g_real, n, s); }
int duerme(sqlite3_vfs *, int us) { return g_real->xSleep(g_real, us); }
int hora(sqlite3_vfs *, double *t) { return g_real->xCurrentTime(g_real, t); }
int ultimoError(sqlite3_vfs *, int n, char *s) { return g_real->xGetLastError(g_real, n, s); }

} // namespace

void instala(Gancho gancho)
{
    g_gancho = std::move(gancho);
    // A later call replaces the hook but does not build or register the layer a second time.
    if (g_real)
        return;
    g_real = sqlite3_vfs_find(nullptr);
    // Version 1 of the file methods: no shared memory and no memory
    // mapping, which a DELETE journal does not use.
    std::memset(&g_metodos, 0, sizeof g_metodos);
    // Fields left at zero by the memset are the methods beyond version 1.
    g_metodos.iVersion = 1;
    g_metodos.xClose = cierra;
    g_metodos.xRead = lee;
    g_metodos.xWrite = escribe;
    g_metodos.xTruncate = trunca;
    g_metodos.xSync = sincroniza;
    g_metodos.xFileSize = tamano;
    g_metodos.xLock = bloquea;
    g_metodos.xUnlock = desbloquea;
    g_metodos.xCheckReservedLock = reservado;
    g_metodos.xFileControl = control;
    g_metodos.xSectorSize = sector;
    g_metodos.xDeviceCharacteristics = caracteristicas;

    std::memset(&g_capa, 0, sizeof g_capa);
    g_capa.iVersion = 1;
    // The size leaves room for the wrapper followed by the real file, as abre lays them out.
    g_capa.szOsFile = int(sizeof(Archivo)) + g_real->szOsFile;
    g_capa.mxPathname = g_real->mxPathname;
    g_capa.zName = "pasos";
    g_capa.xOpen = abre;
    g_capa.xDelete = borra;
    g_capa.xAccess = acceso;
    g_capa.xFullPathname = rutaCompleta;
    g_capa.xDlOpen = abreBiblioteca;
    g_capa.xDlError = errorBiblioteca;
    g_capa.xDlSym = simbolo;
    g_capa.xDlClose = cierraBiblioteca;
    g_capa.xRandomness = azar;
    g_capa.xSleep = duerme;
    g_capa.xCurrentTime = hora;
    g_capa.xGetLastError = ultimoError;
    // The second argument 1 makes this layer the default VFS for connections opened afterwards.
    sqlite3_vfs_register(&g_capa, 1);
}

} // namespace pasos_sqlite
