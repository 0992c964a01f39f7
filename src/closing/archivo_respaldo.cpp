/*
 * Writes and reads a multi-volume backup archive. Every integer is a little-endian int32, and
 * every text is its length followed by its bytes. The archive starts with a header of title, total
 * bytes and file count. Each entry is a name, a date, and segments that start with a four-byte tag
 * and hold records whose length sign says zlib (+) or stored (−); a zero record ends the segment.
 * When a volume is near full, a "NEXT:DISK" plus three-digit entry is written and the same file
 * continues in a new segment on the next volume. A final zero length ends the archive. Respalda
 * writes; Lector reads it for Restaura or LeeInformacion and also accepts "ECS" segments of LZRW
 * blocks.
 */
#include "closing/archivo_respaldo.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace respaldo {

namespace {

// Three letters and a terminating zero. The reader cuts the tag at its first zero before
// comparing.
const uint8_t kEtiquetaZlib[4] = {'E', 'C', '2', 0};
// Name prefix of the entry that marks a volume change; nnn appends the new volume number.
const char kCambioVolumen[] = "NEXT:DISK";
// Name of the optional entry that holds the file list, written before every other entry.
const char kListaArchivos[] = "FILE:LIST";
constexpr int kEntradaMaximaLzrw = SalidaMaximaLzrw + 1;   // a stored block: its flag byte and the data
// Cap on the list text the reader collects; an archive whose list goes beyond it is rejected.
constexpr size_t kListaMaxima = 64u * 1024 * 1024;

// Damaged archive: the run ends with the code (and the reason, when known).
struct Invalido {
    // One of the Error* codes returned to the caller.
    int codigo;
    std::string motivo = {};
};

// Calls the progress at the first and last moment and about every 100 ms between.
class Regulador {
public:
    // A forced call always passes. Otherwise a call 50 ms after the last accepted one is refused,
    // and one 100 ms or more after it passes and restarts the interval.
    bool toca(bool forzado)
    {
        const auto ahora = std::chrono::steady_clock::now();
        if (!forzado && ahora - m_ultimo < std::chrono::milliseconds(100))
            return false;
        m_ultimo = ahora;
        return true;
    }

private:
    std::chrono::steady_clock::time_point m_ultimo{};
};

void int32Le(std::vector<uint8_t> &b, int32_t v)
{
    // Goes through uint32 so a negative value writes its two's-complement bytes, lowest first: 258
    // gives 02 01 00 00.
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

std::string nnn(int numero)
{
    char t[4];
    // Wraps any number into 0..999: 1002 gives "002" and -1 gives "999".
    const int n = ((numero % 1000) + 1000) % 1000;
    t[0] = static_cast<char>('0' + n / 100);
    t[1] = static_cast<char>('0' + n / 10 % 10);
    t[2] = static_cast<char>('0' + n % 10);
    t[3] = 0;
    return t;
}

class Deflador {
public:
    explicit Deflador(int nivel)
    {
        std::memset(&m_z, 0, sizeof m_z);
        // windowBits 15 selects the zlib wrapper, which Inflador expects with the same value.
        m_ok = deflateInit2(&m_z, nivel, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Deflador()
    {
        if (m_ok)
            deflateEnd(&m_z);
    }
    bool ok() const { return m_ok; }
    // The chunk as a fresh zlib stream; -1 when it does not fit, -2 on a zlib error.
    int comprime(const uint8_t *datos, size_t n, uint8_t *salida)
    {
        // The stream is reset for every chunk, so each record decodes on its own with no state
        // from the one before.
        if (deflateReset(&m_z) != Z_OK)
            return -2;
        m_z.next_in = const_cast<Bytef *>(datos);
        m_z.avail_in = static_cast<uInt>(n);
        m_z.next_out = salida;
        m_z.avail_out = TamanoBloque;
        const int r = deflate(&m_z, Z_FINISH);
        if (r == Z_STREAM_END)
            return static_cast<int>(TamanoBloque - m_z.avail_out);
        // With Z_FINISH, an output capped at TamanoBloque that filled up returns one of these
        // codes. The caller then stores the chunk raw.
        if (r == Z_OK || r == Z_BUF_ERROR)
            return -1;
        return -2;
    }

private:
    z_stream m_z;
    bool m_ok = false;
};

class Inflador {
public:
    Inflador()
    {
        std::memset(&m_z, 0, sizeof m_z);
        m_ok = inflateInit2(&m_z, 15) == Z_OK;
    }
    ~Inflador()
    {
        if (m_ok)
            inflateEnd(&m_z);
    }
    bool ok() const { return m_ok; }
    // Inflates one whole stream into at most TamanoBloque bytes.
    size_t infla(const uint8_t *datos, size_t n, uint8_t *salida)
    {
        // Each record is its own stream, so the inflater is reset before each one.
        if (inflateReset(&m_z) != Z_OK)
            throw Invalido{ErrorCompresion};
        m_z.next_in = const_cast<Bytef *>(datos);
        m_z.avail_in = static_cast<uInt>(n);
        m_z.next_out = salida;
        m_z.avail_out = TamanoBloque;
        const int r = inflate(&m_z, Z_FINISH);
        if (r == Z_STREAM_END)
            return TamanoBloque - m_z.avail_out;
        // Output that fills the block without ending the stream would decode to more than a chunk,
        // so it is treated as a malformed archive.
        if ((r == Z_OK || r == Z_BUF_ERROR) && m_z.avail_out == 0)
            throw Invalido{ErrorTipoArchivo};   // more than a chunk
        throw Invalido{ErrorCompresion};
    }

private:
    z_stream m_z;
    bool m_ok = false;
};

} // namespace

std::string TextoError(int codigo)
{
    // ErrorLeerArchivo and ErrorAbrirArchivo share one text; an unknown code gives an empty
    // string.
    switch (codigo) {
    case ErrorLeerArchivo: return "No puedo leer archivo";
    case ErrorSobreescritura: return "Sobreescritura de archivo fallida";
    case ErrorAbrirArchivo: return "No puedo leer archivo";
    case ErrorEscribir: return "No puedo escrib\xC3\xADr en el archivo";
    case ErrorTipoArchivo: return "Tipo de archivo no v\xC3\xA1lido";
    case ErrorCompresion: return "Error de compresi\xC3\xB3n";
    case ErrorTemporal: return "No puedo crear archivo temporal para guardar la ID";
    default: return {};
    }
}

int NivelZlib(NivelCompresion n)
{
    switch (n) {
    case NivelCompresion::clFastest: return 1;
    case NivelCompresion::clNone: return 0;
    case NivelCompresion::clDefault: return Z_DEFAULT_COMPRESSION;
    case NivelCompresion::clMax: return 9;
    }
    // Reached only by a value outside the enumerators; it falls back to level 1.
    return 1;
}

// Dates are compared as plain integers. Under rmNewer, an existing file dated 100 with a saved
// copy dated 120 is restored; with equal dates it is not.
bool DebeRestaurar(ModoRestauracion modo, bool existe, int32_t fechaDestino, int32_t fechaGuardada)
{
    switch (modo) {
    case ModoRestauracion::rmAll: return true;
    case ModoRestauracion::rmNoOverwrite: return !existe;
    case ModoRestauracion::rmNewer: return !existe || fechaDestino < fechaGuardada;
    case ModoRestauracion::rmExisting: return existe;
    case ModoRestauracion::rmExistingNewer: return existe && fechaDestino < fechaGuardada;
    }
    return false;
}

int Porcentaje(int64_t hecho, int64_t total)
{
    if (total <= 0)
        return 0;
    // For example, 50 of 200 gives 25 and 300 of 200 is clamped to 100.
    return static_cast<int>(std::clamp<int64_t>(hecho * 100 / total, 0, 100));
}

// ---------------------------------------------------------------- writing

ResultadoRun Respalda(const std::vector<ArchivoARespaldar> &archivos, SalidaArchivo &salida,
                      const OpcionesRespaldo &op)
{
    ResultadoRun r;
    Regulador regulador;
    std::string actual;
    int64_t total = 0, hecho = 0;
    // A false answer from the progress callback marks the run stopped. That flag is checked before
    // each entry and before each chunk.
    const auto avisa = [&](const std::string &archivo, int porcentaje, bool forzado) {
        if (!op.progreso || !regulador.toca(forzado))
            return;
        if (!op.progreso(archivo, porcentaje))
            r.detenido = true;
    };
    // The first report is forced so the caller sees 0% at once.
    avisa({}, 0, true);

    std::string lista;
    for (const ArchivoARespaldar &a : archivos) {
        // The total adds up declared sizes, not the bytes actually read; percentages are taken
        // against it.
        total += a.tamano;
        if (op.listaArchivos)
            lista += a.nombre + '\t' + std::to_string(a.fecha) + '=' + std::to_string(a.tamano) + "\r\n";
    }
    std::vector<ArchivoARespaldar> todos;
    if (op.listaArchivos) {
        total += static_cast<int64_t>(lista.size());
        ArchivoARespaldar l;
        l.nombre = kListaArchivos;
        l.fecha = op.fechaLista;
        l.tamano = static_cast<int64_t>(lista.size());
        // The lambda holds its own copy of the text, so the source stays valid after this
        // function's locals are gone.
        l.abre = [lista] {
            return std::make_unique<FuenteMemoria>(std::vector<uint8_t>(lista.begin(), lista.end()));
        };
        todos.push_back(std::move(l));
    }
    todos.insert(todos.end(), archivos.begin(), archivos.end());

    Deflador z(NivelZlib(op.nivel));
    if (!z.ok()) {
        r.error = ErrorCompresion;
        return r;
    }
    std::vector<uint8_t> b;
    // The buffer is cleared only after a successful write. A throw from escribe reaches the
    // enclosing try, which sets the error.
    const auto vuelca = [&] {
        salida.escribe(b.data(), b.size());
        b.clear();
    };
    const auto texto = [&](const std::string &t) {
        int32Le(b, static_cast<int32_t>(t.size()));
        b.insert(b.end(), t.begin(), t.end());
    };

    try {
        texto(op.titulo);
        int32Le(b, static_cast<int32_t>(total));
        // The count covers only `archivos`, not the list entry; the reader checks the count
        // against regular entries only.
        int32Le(b, static_cast<int32_t>(archivos.size()));
        vuelca();
    } catch (...) {
        r.error = ErrorEscribir;
        return r;
    }

    std::vector<uint8_t> entrada(TamanoBloque), comprimido(TamanoBloque);
    int volumen = 1;
    for (const ArchivoARespaldar &a : todos) {
        if (r.detenido || r.error)
            break;
        actual = a.nombre;
        std::unique_ptr<FuenteBytes> fuente;
        try {
            // The name is written before the source is opened, so a source that fails to open ends
            // the run with ErrorLeerArchivo after its name.
            texto(a.nombre);
            vuelca();
        } catch (...) {
            r.error = ErrorEscribir;
            break;
        }
        try {
            if (!a.abre)
                throw std::runtime_error("sin origen");
            fuente = a.abre();
            if (!fuente)
                throw std::runtime_error("sin origen");
            int32Le(b, a.fecha);
            vuelca();
        } catch (...) {
            r.error = ErrorLeerArchivo;
            break;
        }
        try {
            // The next chunk is read ahead: whether data remains decides the volume change.
            const auto leeBloque = [&]() -> size_t {
                size_t n = 0;
                // Fills the block across short reads; it returns less than TamanoBloque only at
                // the end of the source.
                while (n < static_cast<size_t>(TamanoBloque)) {
                    const size_t k = fuente->lee(entrada.data() + n, TamanoBloque - n);
                    if (k == 0)
                        break;
                    n += k;
                }
                return n;
            };
            size_t n = leeBloque();
            for (;;) {
                // Every segment starts with the tag: the first on this entry and each one after a
                // volume change.
                b.insert(b.end(), kEtiquetaZlib, kEtiquetaZlib + 4);
                vuelca();
                while (n > 0 && !r.detenido) {
                    // With a size limit, writing stops once the volume is within MargenVolumen of
                    // it. The chunk already read (n) is kept for the next volume.
                    if (op.maxSize > 0 && salida.posicion() >= op.maxSize - MargenVolumen)
                        break;
                    const int c = z.comprime(entrada.data(), n, comprimido.data());
                    if (c == -2) {
                        r.error = ErrorCompresion;
                        break;
                    }
                    // A positive length is followed by the compressed bytes; a negative length by
                    // the same number of raw bytes.
                    if (c >= 0) {
                        int32Le(b, c);
                        b.insert(b.end(), comprimido.begin(), comprimido.begin() + c);
                    } else {
                        int32Le(b, -static_cast<int32_t>(n));
                        b.insert(b.end(), entrada.begin(), entrada.begin() + static_cast<std::ptrdiff_t>(n));
                    }
                    vuelca();
                    // Progress counts input bytes, not bytes written.
                    hecho += static_cast<int64_t>(n);
                    avisa(actual, Porcentaje(hecho, total), false);
                    n = leeBloque();
                }
                if (r.error)
                    break;
                int32Le(b, 0);
                vuelca();
                // If data remains, the current volume gets a "NEXT:DISK" entry before the switch;
                // the second volume is named "NEXT:DISK002". A new segment then starts on the new
                // volume.
                if (n == 0 || r.detenido)
                    break;
                ++volumen;
                texto(kCambioVolumen + nnn(volumen));
                vuelca();
                // A refused volume stops the run without an error code.
                if (!salida.siguienteVolumen(volumen)) {
                    r.detenido = true;
                    break;
                }
            }
        } catch (...) {
            // Any other throw inside, including one from the source's read, becomes ErrorEscribir
            // unless an error was already set.
            if (!r.error)
                r.error = ErrorEscribir;
        }
    }
    // The closing zero length is written only after a complete run, so a stopped or failed archive
    // has no end mark.
    if (!r.detenido && !r.error) {
        try {
            int32Le(b, 0);
            vuelca();
        } catch (...) {
            r.error = ErrorEscribir;
        }
    }
    // The final 100% bypasses the regulator and its answer is ignored.
    if (op.progreso && r.ok())
        op.progreso({}, 100);
    return r;
}

// ---------------------------------------------------------------- reading

int LzrwDescomprime(const uint8_t *s, size_t n, uint8_t *d, size_t capacidad)
{
    // Returns the decoded length, or -1 for any malformed or oversized block. A first byte of 0x80
    // means the rest is stored as is. Otherwise bytes 1 and 2 are a 16-bit control word read from
    // its top bit: 0 is a literal byte, 1 is an item of two or four bytes.
    if (n == 0)
        return -1;
    if (s[0] == 0x80) {
        if (n - 1 > capacidad)
            return -1;
        std::memcpy(d, s + 1, n - 1);
        return static_cast<int>(n - 1);
    }
    if (n < 3)
        return -1;
    size_t x = 3, y = 0;
    unsigned c = static_cast<unsigned>(s[1]) << 8 | s[2];
    int bits = 16;
    while (x < n) {
        if (bits == 0) {
            // After 16 items a new control word is read from the stream. At least one item byte
            // must follow it.
            if (x + 1 >= n)
                return -1;
            c = static_cast<unsigned>(s[x]) << 8 | s[x + 1];
            x += 2;
            bits = 16;
            if (x >= n)
                return -1;
        }
        if ((c & 0x8000u) == 0) {
            if (y >= capacidad)
                return -1;
            d[y++] = s[x++];
        } else {
            if (x + 1 >= n)
                return -1;
            // The offset is the first byte times 16 plus the second byte's high nibble. An offset
            // of zero means a run of one byte value.
            const size_t p = static_cast<size_t>(s[x]) * 16 + s[x + 1] / 16;
            if (p == 0) {
                if (x + 3 >= n)
                    return -1;
                // A run is the low nibble times 256, plus the third byte, plus 16; the byte
                // repeated is the fourth. Nibble 0 with third byte 4 repeats it 20 times.
                const size_t largo = static_cast<size_t>(s[x + 1] % 16) * 256 + s[x + 2] + 16;
                if (y + largo > capacidad)
                    return -1;
                std::memset(d + y, s[x + 3], largo);
                y += largo;
                x += 4;
            } else {
                // A copy takes the low nibble plus 3 bytes from `p` back. Copying byte by byte
                // lets it overlap its own output, so p=1 with nibble 2 repeats the last byte five
                // times.
                const size_t largo = static_cast<size_t>(s[x + 1] % 16) + 3;
                if (p > y || y + largo > capacidad)
                    return -1;
                for (size_t k = 0; k < largo; ++k)
                    d[y + k] = d[y - p + k];
                y += largo;
                x += 2;
            }
        }
        c = (c << 1) & 0xFFFFu;
        --bits;
    }
    // No block may decode to more than 65535 bytes.
    if (y > 65535)
        return -1;
    return static_cast<int>(y);
}

namespace {

enum class Destino { Ninguno, Receptor, Lista };

// Reads one archive. m_destino decides where each segment's bytes go: to the receptor, into the
// list text, or skipped.
class Lector {
public:
    Lector(EntradaArchivo &e, ReceptorRestauracion *receptor) : m_e(e), m_receptor(receptor) {}

    // The header is checked first. The receptor sees it only when restoring, then the entries are
    // read. Damage yields its code and reason, whether the input ran short, and the entry being
    // read. A throw from the receptor becomes ErrorLeerArchivo. The list is still split after an
    // error.
    ResultadoLectura lee(bool soloInformacion)
    {
        ResultadoLectura r;
        try {
            leeCabecera(r.cabecera);
            m_total = r.cabecera.total;
            m_cantidad = r.cabecera.cantidad;
            if (m_total < 0 || m_cantidad < 0)
                throw Invalido{ErrorTipoArchivo};
            if (m_receptor && !soloInformacion) {
                try {
                    m_receptor->cabecera(r.cabecera);
                } catch (...) {
                    throw FalloDestino{};
                }
            }
            avisa({}, 0, true);
            leeEntradas(r, soloInformacion);
        } catch (const Invalido &i) {
            r.error = i.codigo;
            r.motivo = i.motivo;
            r.cortado = m_cortado;
            r.entrada = m_leyendo;
        } catch (const FalloDestino &) {
            r.error = ErrorLeerArchivo;
        }
        r.detenido = m_detenido;
        if (!m_lista.empty() || m_hayLista) {
            std::string linea;
            for (char ch : m_lista) {
                // Lines end at LF and a CR before it is dropped. "a\t1=2\r\nb" gives "a\t1=2" and
                // "b": a last line without a newline is kept.
                if (ch == '\n') {
                    if (!linea.empty() && linea.back() == '\r')
                        linea.pop_back();
                    r.lista.push_back(linea);
                    linea.clear();
                } else {
                    linea += ch;
                }
            }
            if (!linea.empty())
                r.lista.push_back(linea);
        }
        r.archivos = m_archivos;
        // A run that failed or was stopped does not show itself complete.
        if (m_receptor && !r.error && !r.detenido)
            m_receptor->progreso({}, 100);
        return r;
    }

private:
    // Marks a throw from the receptor, kept apart from damage in the archive itself.
    struct FalloDestino {};

    // Input that ends before `n` bytes sets m_cortado and rejects the archive.
    void exacto(uint8_t *d, size_t n)
    {
        size_t hecho = 0;
        while (hecho < n) {
            const size_t k = m_e.lee(d + hecho, n - hecho);
            if (k == 0) {
                m_cortado = true;
                throw Invalido{ErrorTipoArchivo};
            }
            hecho += k;
        }
    }
    int32_t entero()
    {
        uint8_t b[4];
        exacto(b, 4);
        // The reverse of int32Le: lowest byte first.
        return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8
                                    | static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
    }
    std::string texto(int32_t largo, int32_t maximo)
    {
        // The maximum stops a damaged length from allocating a huge string.
        if (largo < 0 || largo > maximo)
            throw Invalido{ErrorTipoArchivo};
        std::string t(static_cast<size_t>(largo), '\0');
        if (largo > 0)
            exacto(reinterpret_cast<uint8_t *>(t.data()), t.size());
        return t;
    }
    // Skipped data is still read, 4 KiB at a time, so the stream stays in step with the format.
    void salta(size_t n)
    {
        uint8_t b[4096];
        while (n > 0) {
            const size_t k = std::min(n, sizeof b);
            exacto(b, k);
            n -= k;
        }
    }
    void avisa(const std::string &archivo, int porcentaje, bool forzado)
    {
        if (!m_receptor || !m_regulador.toca(forzado))
            return;
        if (!m_receptor->progreso(archivo, porcentaje))
            m_detenido = true;
    }

    void leeCabecera(Cabecera &c)
    {
        c.titulo = texto(entero(), LargoMaximoTitulo);
        c.total = entero();
        c.cantidad = entero();
    }

    void entrega(const uint8_t *d, size_t n)
    {
        // Data beyond the declared total is refused; the receptor's progress is computed against
        // that total.
        if (m_destino == Destino::Receptor) {
            if (m_hecho + static_cast<int64_t>(n) > m_total)
                throw Invalido{ErrorTipoArchivo, "El respaldo trae m\xC3\xA1s datos de los que declara."};
            try {
                m_receptor->datos(d, n);
            } catch (...) {
                throw FalloDestino{};
            }
            m_hecho += static_cast<int64_t>(n);
            avisa(m_actual, Porcentaje(m_hecho, m_total), false);
        } else if (m_destino == Destino::Lista) {
            if (m_lista.size() + n > kListaMaxima)
                throw Invalido{ErrorTipoArchivo};
            m_lista.append(reinterpret_cast<const char *>(d), n);
        }
    }

    void leeSegmento()
    {
        uint8_t etiqueta[4];
        exacto(etiqueta, 4);
        // The tag ends at its first zero, so EC2 followed by a zero compares as "EC2".
        const size_t fin = static_cast<size_t>(std::find(etiqueta, etiqueta + 4, 0) - etiqueta);
        const std::string tag(reinterpret_cast<const char *>(etiqueta), fin);
        if (tag == "EC2") {
            for (;;) {
                // A stop returns at once and leaves the rest of the segment unread; leeEntradas
                // then ends because m_detenido is set.
                if (m_detenido)
                    return;
                const int32_t l = entero();
                if (l == 0)
                    return;
                if (l < -TamanoBloque || l > TamanoBloque)
                    throw Invalido{ErrorTipoArchivo};
                const size_t n = static_cast<size_t>(l < 0 ? -l : l);
                // Data nobody wants is skipped without decompressing it.
                if (m_destino == Destino::Ninguno) {
                    salta(n);
                    continue;
                }
                exacto(m_entrada.data(), n);
                if (l > 0) {
                    const size_t k = m_inflador.infla(m_entrada.data(), n, m_salida.data());
                    entrega(m_salida.data(), k);
                } else {
                    entrega(m_entrada.data(), n);
                }
            }
        }
        if (tag == "ECS") {
            // An ECS segment starts with its byte count and has no end record. Each record uses
            // its length plus 4: from 110, a 50-byte record leaves 56.
            int64_t resta = entero();
            while (resta > 0 && !m_detenido) {
                const int32_t l = entero();
                if (l <= 0 || l > kEntradaMaximaLzrw)
                    throw Invalido{ErrorTipoArchivo};
                exacto(m_entrada.data(), static_cast<size_t>(l));
                if (m_destino != Destino::Ninguno) {
                    const int k = LzrwDescomprime(m_entrada.data(), static_cast<size_t>(l), m_salida.data(),
                                                  SalidaMaximaLzrw);
                    if (k < 0)
                        throw Invalido{ErrorTipoArchivo};
                    entrega(m_salida.data(), static_cast<size_t>(k));
                }
                resta -= static_cast<int64_t>(l) + 4;
            }
            return;
        }
        // Any other tag rejects the archive.
        throw Invalido{ErrorTipoArchivo};
    }

    void cierraActual()
    {
        // Only entries handed to the receptor are closed with terminaArchivo and counted. The
        // destination is cleared even if the receptor throws.
        if (m_destino == Destino::Receptor) {
            try {
                m_receptor->terminaArchivo();
            } catch (...) {
                m_destino = Destino::Ninguno;
                throw FalloDestino{};
            }
            ++m_archivos;
        }
        m_destino = Destino::Ninguno;
    }

    void leeEntradas(ResultadoLectura &r, bool soloInformacion)
    {
        (void)r;
        bool primera = true;
        while (!m_detenido) {
            const int32_t largo = entero();
            // A zero length ends the archive and closes the last entry.
            if (largo == 0) {
                cierraActual();
                return;
            }
            const std::string nombre = texto(largo, LargoMaximoNombre);
            // A volume change does not close the current entry: the next segment, on the new
            // volume, feeds the same destination.
            if (nombre.compare(0, 9, kCambioVolumen) == 0) {
                const std::string digitos = nombre.substr(9);
                if (digitos.size() != 3 || !std::all_of(digitos.begin(), digitos.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
                    throw Invalido{ErrorTipoArchivo};
                // Only the next volume may follow: a repeated or earlier one
                // would read the same data again and again.
                const std::string esperado = nnn(m_volumen + 1);
                if (digitos != esperado)
                    throw Invalido{ErrorTipoArchivo, "El respaldo pide el volumen " + digitos + " donde sigue el "
                                                         + esperado + ": volumen repetido o fuera de orden."};
                ++m_volumen;
                // An input that cannot supply the next volume stops the read without an error.
                if (!m_e.siguienteVolumen(m_volumen)) {
                    m_detenido = true;
                    m_destino = Destino::Ninguno;
                    return;
                }
                leeSegmento();
                continue;
            }
            cierraActual();
            m_leyendo = nombre;
            const int32_t fecha = entero();
            if (nombre == kListaArchivos) {
                m_hayLista = true;
                // Only a list in first position fills m_lista; a later one is skipped, though
                // m_hayLista still records it.
                m_destino = primera ? Destino::Lista : Destino::Ninguno;
            } else if (soloInformacion) {
                // For information only, reading ends at the first regular file: the header and the
                // list are all it returns.
                return;
            } else {
                m_actual = nombre;
                // Only regular files count against the declared number; the list entry does not.
                if (++m_entradas > m_cantidad)
                    throw Invalido{ErrorTipoArchivo, "El respaldo trae m\xC3\xA1s archivos de los que declara."};
                bool quiere = false;
                try {
                    // The receptor decides per file; with no receptor, or a false answer, the
                    // file's data is skipped.
                    quiere = m_receptor && m_receptor->empiezaArchivo(nombre, fecha);
                } catch (...) {
                    throw FalloDestino{};
                }
                m_destino = quiere ? Destino::Receptor : Destino::Ninguno;
            }
            primera = false;
            leeSegmento();
        }
        m_destino = Destino::Ninguno;
    }

    EntradaArchivo &m_e;
    ReceptorRestauracion *m_receptor;
    Inflador m_inflador;
    Regulador m_regulador;
    std::vector<uint8_t> m_entrada = std::vector<uint8_t>(kEntradaMaximaLzrw);
    std::vector<uint8_t> m_salida = std::vector<uint8_t>(SalidaMaximaLzrw + 15);
    Destino m_destino = Destino::Ninguno;
    std::string m_actual;
    std::string m_lista;
    bool m_hayLista = false;
    bool m_detenido = false;
    bool m_cortado = false;
    std::string m_leyendo;
    int64_t m_total = 0, m_hecho = 0;
    int m_archivos = 0;
    // Volumes are numbered from 1 as the writer numbers them, so the first change expects "002".
    int m_volumen = 1;
    int32_t m_cantidad = 0;
    int32_t m_entradas = 0;
};

} // namespace

ResultadoLectura Restaura(EntradaArchivo &entrada, ReceptorRestauracion &receptor)
{
    return Lector(entrada, &receptor).lee(false);
}

ResultadoLectura LeeInformacion(EntradaArchivo &entrada)
{
    // Without a receptor no progress is reported and no file data is delivered.
    return Lector(entrada, nullptr).lee(true);
}

// ---------------------------------------------------------------- memory

void SalidaMemoria::escribe(const uint8_t *datos, size_t n)
{
    // Appends to the last volume, so `volumenes` must already hold one vector before the first
    // write.
    volumenes.back().insert(volumenes.back().end(), datos, datos + n);
}

bool SalidaMemoria::siguienteVolumen(int numero)
{
    // Without `pide` every new volume is accepted; with it, a false answer refuses the change.
    if (pide && !pide(numero))
        return false;
    volumenes.emplace_back();
    return true;
}

size_t EntradaMemoria::lee(uint8_t *destino, size_t n)
{
    // Past the last volume it reads nothing. Within a volume, 0 means its end until
    // siguienteVolumen moves on.
    if (m_volumen >= volumenes.size())
        return 0;
    const std::vector<uint8_t> &v = volumenes[m_volumen];
    const size_t k = std::min(n, v.size() - m_pos);
    if (k > 0)
        std::memcpy(destino, v.data() + m_pos, k);
    m_pos += k;
    return k;
}

bool EntradaMemoria::siguienteVolumen(int numero)
{
    (void)numero;
    // There is no next volume to move to; the number asked for is not used.
    if (m_volumen + 1 >= volumenes.size())
        return false;
    ++m_volumen;
    m_pos = 0;
    return true;
}

size_t FuenteMemoria::lee(uint8_t *destino, size_t n)
{
    // Reads sequentially from `datos` and returns 0 once all of it has been read.
    const size_t k = std::min(n, datos.size() - m_pos);
    if (k > 0)
        std::memcpy(destino, datos.data() + m_pos, k);
    m_pos += k;
    return k;
}

} // namespace respaldo
