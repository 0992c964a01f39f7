#pragma once
// The program's backup archive: a header, then each file as its name, its
// DOS date and its data in chunks of at most 16,384 bytes, each chunk an
// independent zlib stream or, when that does not fit 16,384 bytes, stored;
// an archive with a size limit continues in further volumes. Older archives
// hold LZRW1-KH blocks ("ECS" segments): read, never written.
//
// Plain C++ over zlib, behind byte sources and sinks, so that the format can
// be tested byte for byte and fuzzed without files, windows or Qt. Every
// length read from an archive is bounded before it is used: bad input ends
// the run with error 5 (or 6 for a chunk zlib refuses), never a crash.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace respaldo {

// Error codes of a run, as the screens report them (TextoError).
enum CodigoError : int {
    SinError = 0,
    ErrorLeerArchivo = 1,        // a file to store or to restore failed
    ErrorSobreescritura = 2,
    ErrorAbrirArchivo = 3,
    ErrorEscribir = 4,           // the archive could not be written
    ErrorTipoArchivo = 5,        // not an archive, or a damaged one
    ErrorCompresion = 6,
    ErrorTemporal = 7,
};
std::string TextoError(int codigo);   // UTF-8

inline constexpr int TamanoBloque = 16384;
inline constexpr int MargenVolumen = 16484;       // a chunk plus 100 bytes
inline constexpr int LargoMaximoNombre = 1024;
inline constexpr int LargoMaximoTitulo = 65536;
inline constexpr int SalidaMaximaLzrw = 32768;

// zlib levels of `TCompressionLevel`.
enum class NivelCompresion { clFastest, clNone, clDefault, clMax };
int NivelZlib(NivelCompresion n);

// The bytes of one stored file, read in order; an exception is a read failure.
class FuenteBytes {
public:
    virtual ~FuenteBytes() = default;
    // Up to `n` bytes; 0 at the end.
    virtual size_t lee(uint8_t *destino, size_t n) = 0;
};

// The archive being written: the current volume and the change to the next.
class SalidaArchivo {
public:
    virtual ~SalidaArchivo() = default;
    virtual void escribe(const uint8_t *datos, size_t n) = 0;   // throws on failure
    virtual int64_t posicion() const = 0;                        // in the current volume
    // Ends the current volume and begins volume `numero` (2, 3 ...); false
    // when the clerk cancelled at the prompt.
    virtual bool siguienteVolumen(int numero) = 0;
};

// The archive being read.
class EntradaArchivo {
public:
    virtual ~EntradaArchivo() = default;
    // Up to `n` bytes of the current volume; fewer only at its end.
    virtual size_t lee(uint8_t *destino, size_t n) = 0;
    // Opens volume `numero`; false when cancelled or missing.
    virtual bool siguienteVolumen(int numero) = 0;
};

// One file to store. `nombre` is written as given (the caller spells it).
struct ArchivoARespaldar {
    std::string nombre;
    int32_t fecha = -1;     // DOS date and time
    int64_t tamano = 0;     // for the header's total
    std::function<std::unique_ptr<FuenteBytes>()> abre;   // null or throwing: error 1
};

struct OpcionesRespaldo {
    std::string titulo;
    NivelCompresion nivel = NivelCompresion::clFastest;
    int64_t maxSize = 0;    // 0: one volume
    // Lines of a "FILE:LIST" entry written first (never by the program's own screens).
    bool listaArchivos = false;
    int32_t fechaLista = -1;
    // File name and percentage; false stops the run. Called at most about
    // every 100 ms between the first and the last call.
    std::function<bool(const std::string &archivo, int porcentaje)> progreso;
};

struct ResultadoRun {
    int error = SinError;
    bool detenido = false;        // stopped by the clerk (no error)
    std::string motivo;           // UTF-8: why, in the clerk's words, when known
    // Refused before anything was written (nothing of it found to back up,
    // or what a restore would refuse); `motivo` says why.
    bool rechazado = false;
    bool ok() const { return error == SinError && !detenido; }
};

// `TBackupFile.Backup` over a sink.
ResultadoRun Respalda(const std::vector<ArchivoARespaldar> &archivos, SalidaArchivo &salida,
                      const OpcionesRespaldo &opciones);

struct Cabecera {
    std::string titulo;
    int32_t total = 0;
    int32_t cantidad = 0;
};

// Receives the files of an archive being read.
class ReceptorRestauracion {
public:
    virtual ~ReceptorRestauracion() = default;
    // The header, before any file (throwing: error 1).
    virtual void cabecera(const Cabecera &c) { (void)c; }
    // A stored file begins; true when its data is wanted.
    virtual bool empiezaArchivo(const std::string &nombre, int32_t fecha) = 0;
    // Its bytes, in order (throwing: error 1).
    virtual void datos(const uint8_t *bytes, size_t n) = 0;
    // The wanted file ended (its data, continued across volumes, all given).
    virtual void terminaArchivo() = 0;
    virtual bool progreso(const std::string &archivo, int porcentaje) { (void)archivo; (void)porcentaje; return true; }
};

struct ResultadoLectura : ResultadoRun {
    Cabecera cabecera;
    std::vector<std::string> lista;   // the "FILE:LIST" lines when present
    int archivos = 0;                  // files whose data was delivered whole
    // A run that failed on the archive's own bytes: whether they ended
    // before the archive did (a copy cut short), and the stored name of the
    // last file it began to read.
    bool cortado = false;
    std::string entrada;
};

// An archive never gives more than its header declares: volumes follow one
// another (2, 3 ... after the first), no more files than its count and no
// more data than its total reach the receiver. A loop of volumes or a chunk
// bomb ends with error 5 and the reason in `motivo`, not with a full disk.

// `TBackupFile.Restore` over a source.
ResultadoLectura Restaura(EntradaArchivo &entrada, ReceptorRestauracion &receptor);

// `TBackupFile.ReadArchiveInfo`: the header and the "FILE:LIST" lines.
ResultadoLectura LeeInformacion(EntradaArchivo &entrada);

// `LzrwDecompress`: one LZRW1-KH block into `salida` (at most 32,768 bytes);
// -1 when the block is damaged.
int LzrwDescomprime(const uint8_t *origen, size_t n, uint8_t *salida, size_t capacidad);

// `TRestoreMode`: which stored files a restore writes.
enum class ModoRestauracion { rmAll, rmNoOverwrite, rmNewer, rmExisting, rmExistingNewer };
// The decision for one file: whether the target exists, its DOS date and the
// stored one (compared as the signed integers the format holds).
bool DebeRestaurar(ModoRestauracion modo, bool existe, int32_t fechaDestino, int32_t fechaGuardada);

// The percentage of `hecho` over `total`, without overflow.
int Porcentaje(int64_t hecho, int64_t total);

// In-memory volumes, for tests and the fuzz target.
class SalidaMemoria : public SalidaArchivo {
public:
    std::vector<std::vector<uint8_t>> volumenes{1};
    std::function<bool(int)> pide;
    void escribe(const uint8_t *datos, size_t n) override;
    int64_t posicion() const override { return static_cast<int64_t>(volumenes.back().size()); }
    bool siguienteVolumen(int numero) override;
};

class EntradaMemoria : public EntradaArchivo {
public:
    explicit EntradaMemoria(std::vector<std::vector<uint8_t>> v) : volumenes(std::move(v)) {}
    std::vector<std::vector<uint8_t>> volumenes;
    size_t lee(uint8_t *destino, size_t n) override;
    bool siguienteVolumen(int numero) override;

private:
    size_t m_volumen = 0, m_pos = 0;
};

class FuenteMemoria : public FuenteBytes {
public:
    explicit FuenteMemoria(std::vector<uint8_t> d) : datos(std::move(d)) {}
    std::vector<uint8_t> datos;
    size_t lee(uint8_t *destino, size_t n) override;

private:
    size_t m_pos = 0;
};

} // namespace respaldo
