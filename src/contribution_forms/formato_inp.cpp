// The layout of the pre-printed INP form: the `formato` table, the
// [Margen] keys and the placement of each group of boxes.

#include "contribution_forms/inp_preimpreso.h"

#include "core/bases_escritas.h"
#include "platform/ini/archivo_ini.h"

#include <QDir>
#include <algorithm>
#include <cmath>
#include <optional>

namespace planillas::inp {

namespace {

const QString kTabla = QStringLiteral("formato");
const QString kSeccion = QStringLiteral("Margen");

// Programa.cfg in the data folder holds the [Margen] keys that LeeMargenes and GuardaMargenes use.
QString programaCfg(const QString &carpetaDatos) { return QDir(carpetaDatos).filePath(QStringLiteral("Programa.cfg")); }

// ------------------------------------------------------------ box groups

// A group of boxes placed by one code. Boxes are laid left to right; when a
// row places the group, box i stands at box i-1's left + width + gap[i].
struct Grupo {
    int codigo = 0;
    // The four vectors run in parallel, so index i of each describes the same box. serie, una and
    // une keep their lengths equal, and agregaGrupo and colocaGrupo loop by `anchos.size()`.
    QStringList nombres;
    std::vector<int> anchos;
    std::vector<int> huecos;    // before each box; [0] unused
    std::vector<int> izquierdas;// design lefts
    int arriba = 0;             // design top
};

// `n` boxes named prefix1..prefixN of width `ancho`, the design lefts from
// `primera` by `paso`, `hueco` between boxes when placed.
Grupo serie(int codigo, const QString &prefijo, int n, int primera, int arriba, int paso = 19, int ancho = 17,
            int hueco = 2)
{
    Grupo g;
    g.codigo = codigo;
    g.arriba = arriba;
    // With the defaults the step of 19 equals width 17 plus gap 2, so placement repeats the design
    // spacing. serie(3, "QRLRutEmp", 9, 5, 56) gives lefts 5, 24, 43 … 157, and a group placed at
    // left L puts its second box at L+17+2.
    for (int i = 0; i < n; ++i) {
        g.nombres << prefijo + QString::number(i + 1);
        g.anchos.push_back(ancho);
        g.huecos.push_back(i == 0 ? 0 : hueco);
        g.izquierdas.push_back(primera + i * paso);
    }
    return g;
}

// The single box's gap of 0 is never read, because placement always puts a group's first box at
// the left it is given.
Grupo una(int codigo, const QString &nombre, int izquierda, int arriba, int ancho)
{
    Grupo g;
    g.codigo = codigo;
    g.arriba = arriba;
    g.nombres << nombre;
    g.anchos.push_back(ancho);
    g.huecos.push_back(0);
    g.izquierdas.push_back(izquierda);
    return g;
}

// b's boxes are appended after a's. b's first box takes `huecoEntre` as its gap from a's last box,
// b keeps its design lefts, and b's own code and top are dropped for `codigo` and `arriba`.
Grupo une(int codigo, Grupo a, const Grupo &b, int huecoEntre, int arriba)
{
    a.codigo = codigo;
    a.arriba = arriba;
    for (int i = 0; i < int(b.nombres.size()); ++i) {
        a.nombres << b.nombres[i];
        a.anchos.push_back(b.anchos[size_t(i)]);
        a.huecos.push_back(i == 0 ? huecoEntre : b.huecos[size_t(i)]);
        a.izquierdas.push_back(b.izquierdas[size_t(i)]);
    }
    return a;
}

const std::vector<Grupo> &gruposResumen()
{
    // Built once on first use and shared by reference. buscaGrupo returns the first group carrying
    // a code.
    static const std::vector<Grupo> g = [] {
        std::vector<Grupo> l;
        // A step of 16 with width 17 and gap -1 makes neighbouring boxes share a pixel, both in
        // the design and when placed.
        Grupo anexo = serie(1, QStringLiteral("QRLAnexo"), 2, 1140, -4, 16, 17, -1);
        l.push_back(anexo);
        Grupo rut = serie(3, QStringLiteral("QRLRutEmp"), 9, 5, 56);
        // The check digit stands apart: box 8 sits at 5+7×19 = 138, so 138+17+7 gives the left of
        // 162 here and the same spacing when placed.
        rut.huecos[8] = 7;
        rut.izquierdas[8] = 162;
        l.push_back(rut);
        l.push_back(serie(4, QStringLiteral("QRLNomEmp"), 36, 192, 56));
        l.push_back(serie(5, QStringLiteral("QRLTelEmp"), 7, 892, 56));
        l.push_back(serie(6, QStringLiteral("QRLFaxEmp"), 7, 1042, 56));
        Grupo domi = serie(7, QStringLiteral("QRLDomi"), 45, 5, 97);
        // From box 15 on the address boxes are re-laid: box 15 is 16 wide at 272, and the rest
        // start at 272+16+2 = 290 and step by 19.
        domi.anchos[14] = 16;
        for (int i = 14; i < 45; ++i)
            domi.izquierdas[size_t(i)] = i == 14 ? 272 : 290 + (i - 15) * 19;
        l.push_back(domi);
        l.push_back(una(8, QStringLiteral("QRLMail"), 881, 97, 291));
        l.push_back(serie(9, QStringLiteral("QRLCiudad"), 22, 5, 140));
        Grupo comuna = serie(10, QStringLiteral("QRLComuna"), 23, 440, 140);
        comuna.izquierdas[22] = 857;
        l.push_back(comuna);
        l.push_back(serie(11, QStringLiteral("QRLRegion"), 2, 892, 140));
        l.push_back(serie(13, QStringLiteral("QRLCodAct"), 6, 1061, 140));
        l.push_back(serie(14, QStringLiteral("QRLCaja"), 30, 6, 181));
        l.push_back(serie(15, QStringLiteral("QRLMutual"), 31, 586, 181));
        Grupo rep = serie(16, QStringLiteral("QRLRutRep"), 9, 6, 223);
        rep.huecos[8] = 7;
        rep.izquierdas[8] = 163;
        l.push_back(rep);
        l.push_back(serie(17, QStringLiteral("QRLNomRep"), 44, 192, 223));
        // Month and year share code 21, so one row places both. The year's first box follows the
        // month's second box at a gap of 5.
        l.push_back(une(21, serie(21, QStringLiteral("QRLMes"), 2, 6, 321), serie(21, QStringLiteral("QRLAno"), 4, 47, 321),
                        5, 321));
        // Eight amount rows, each of nine boxes named after its code, for example QRL24_1 …
        // QRL24_9 at top 394, all starting at left 232.
        const std::pair<int, int> digitos[] = {{24, 394}, {25, 417}, {26, 441}, {28, 488},
                                               {32, 623}, {34, 669}, {35, 713}, {36, 736}};
        for (const auto &[codigo, arriba] : digitos)
            l.push_back(serie(codigo, QStringLiteral("QRL%1_").arg(codigo), 9, 232, arriba));
        // The payment date's third box onward starts at 1087. That is the second box's 1065 plus
        // 17 plus the gap of 5, so placement keeps the break.
        Grupo fecha = serie(99, QStringLiteral("QRLFecPag"), 6, 1046, 585);
        fecha.huecos[2] = 5;
        for (int i = 2; i < 6; ++i)
            fecha.izquierdas[size_t(i)] = 1087 + (i - 2) * 19;
        l.push_back(fecha);
        return l;
    }();
    return g;
}

// The detail sheet's groups; line boxes are 14 wide and overlap by a pixel.
const std::vector<Grupo> &gruposEncabezadoDetalle()
{
    static const std::vector<Grupo> g = [] {
        std::vector<Grupo> l;
        Grupo mes = serie(1, QStringLiteral("QRLMes"), 2, 105, 60, 18);
        Grupo ano = serie(1, QStringLiteral("QRLAno"), 4, 145, 60, 18);
        l.push_back(une(1, mes, ano, 5, 60));
        l.push_back(serie(4, QStringLiteral("QRLSerie"), 9, 840, 58, 18));
        Grupo paginas = serie(5, QStringLiteral("QRLPaginas"), 2, 1094, -4, 18);
        Grupo cantidad = serie(5, QStringLiteral("QRLCantPag"), 2, 1166, -4, 18);
        // Page number and page count share code 5, with a 37-pixel gap between the two pairs.
        l.push_back(une(5, paginas, cantidad, 37, -4));
        Grupo rut = serie(6, QStringLiteral("QRLRutEmp"), 9, 23, 111);
        rut.huecos[8] = 7;
        rut.izquierdas[8] = 182;
        l.push_back(rut);
        l.push_back(serie(7, QStringLiteral("QRLNomEmp"), 49, 218, 111));
        return l;
    }();
    return g;
}

const std::vector<Grupo> &gruposLineaDetalle()
{
    static const std::vector<Grupo> g = [] {
        std::vector<Grupo> l;
        // Line RUT boxes are 14 wide with step 13 and gap -1. The check digit sits at 91+14+5 =
        // 110.
        Grupo rut = serie(8, QStringLiteral("QRLRut"), 9, 0, 2, 13, 14, -1);
        rut.huecos[8] = 5;
        rut.izquierdas[8] = 110;
        l.push_back(rut);
        // Line groups' top of 2 is never moved by ColocaDetalle, which places these groups by
        // column only.
        l.push_back(una(9, QStringLiteral("QRLNombre"), 128, 2, 329));
        l.push_back(una(10, QStringLiteral("QRLDias"), 463, 2, 25));
        l.push_back(serie(11, QStringLiteral("QRLRemunera"), 8, 489, 2, 13, 14, -1));
        l.push_back(serie(12, QStringLiteral("QRLCotINP"), 6, 593, 2, 13, 14, -1));
        l.push_back(serie(13, QStringLiteral("QRLFonasa"), 5, 671, 2, 13, 14, -1));
        l.push_back(serie(14, QStringLiteral("QRLMutual"), 5, 736, 2, 13, 14, -1));
        l.push_back(una(17, QStringLiteral("QRLTramo"), 916, 2, 17));
        l.push_back(una(18, QStringLiteral("QRLCargas"), 933, 2, 17));
        l.push_back(una(19, QStringLiteral("QRLMontoCargas"), 951, 2, 53));
        return l;
    }();
    return g;
}

bool enLista(int codigo, std::initializer_list<int> lista)
{
    for (int c : lista)
        if (c == codigo)
            return true;
    return false;
}

// Each box is added at its design position. Because `agrega` replaces a box of the same name, a
// later group reusing a name would overwrite the earlier box.
void agregaGrupo(Casillas &c, const Grupo &g)
{
    for (size_t i = 0; i < g.anchos.size(); ++i) {
        Casilla k;
        k.nombre = g.nombres[int(i)];
        k.codigo = g.codigo;
        k.izquierda = g.izquierdas[i];
        k.arriba = g.arriba;
        k.ancho = g.anchos[i];
        c.agrega(k);
    }
}

// Every name must already be in `c`, otherwise `operator[]` throws, so the matching Diseno* call
// comes first. Each box after the first is chained from the one before it: placed at 100, a
// default series gives 100, 119, 138….
void colocaGrupo(Casillas &c, const Grupo &g, std::optional<int> arriba, int izquierda)
{
    for (size_t i = 0; i < g.anchos.size(); ++i) {
        Casilla &k = c[g.nombres[int(i)]];
        if (arriba)
            k.arriba = *arriba;
        k.izquierda = i == 0 ? izquierda : c[g.nombres[int(i) - 1]].izquierda + g.anchos[i - 1] + g.huecos[i];
    }
}

int entero(const FilaFormato &f, const QString &valor)
{
    bool ok = false;
    // An empty or blank value fails `toInt`, so a missing line or column throws too.
    const int n = valor.trimmed().toInt(&ok);
    if (!ok)
        throw nomina::ErrorCalculoPago(
            QStringLiteral("El formato de la planilla %1, código %2, tiene \"%3\", que no es un número entero. "
                           "Corríjalo en \"Configurar Formato\".")
                .arg(f.tipo == QLatin1String("1") ? QStringLiteral("Resumen") : QStringLiteral("Anexo"))
                .arg(f.codigo)
                .arg(valor));
    return n;
}

const Grupo *buscaGrupo(const std::vector<Grupo> &grupos, int codigo)
{
    for (const Grupo &g : grupos)
        if (g.codigo == codigo)
            return &g;
    return nullptr;
}

} // namespace

// ------------------------------------------------------------ Casillas

NombresTotales NombresTotalesDe(int codigo)
{
    // Code 25 gets the page-total box names; every other code gets the general-total names.
    if (codigo == 25)
        return {QStringLiteral("QRLTPImp"), QStringLiteral("QRLTPImp"), QStringLiteral("QRLTotINP"),
                QStringLiteral("QRLTotCotINP"), QStringLiteral("QRLTPFonasa"), QStringLiteral("QrlTPFonasa"),
                QStringLiteral("QRLTPMutual"), QStringLiteral("QrlTPMutual"), QStringLiteral("QrlTPFamiliar")};
    return {QStringLiteral("QRLTGImp"), QStringLiteral("QRLTGImp"), QStringLiteral("QRLTotINPGen"),
            QStringLiteral("QRLTotCotINPGen"), QStringLiteral("QRLTGFonasa"), QStringLiteral("QRLTGFonasa"),
            QStringLiteral("QRLTGMutual"), QStringLiteral("QRLTGMutual"), QStringLiteral("QrlTGFamiliar")};
}



// Names are unique. A box whose name is already present is replaced at its old position and keeps
// its index; a new one is appended with its position as its index.
Casilla &Casillas::agrega(Casilla c)
{
    const auto it = m_indice.find(c.nombre);
    if (it != m_indice.end())
        return m_lista[it->second] = std::move(c);
    m_indice[c.nombre] = m_lista.size();
    m_lista.push_back(std::move(c));
    return m_lista.back();
}

Casilla &Casillas::operator[](const QString &nombre)
{
    const auto it = m_indice.find(nombre);
    // An unknown name throws std::out_of_range that carries the name.
    if (it == m_indice.end())
        throw std::out_of_range(("casilla desconocida: " + nombre).toStdString());
    return m_lista[it->second];
}

const Casilla &Casillas::operator[](const QString &nombre) const
{
    const auto it = m_indice.find(nombre);
    if (it == m_indice.end())
        throw std::out_of_range(("casilla desconocida: " + nombre).toStdString());
    return m_lista[it->second];
}

// ------------------------------------------------------------ the table

QList<db::Columna> ColumnasFormato()
{
    // Type "1" rows place the summary sheet and type "2" rows the detail sheet. Line and column
    // are stored as text and only checked as integers when a sheet is placed.
    return {{QStringLiteral("FOR_TIPO"), QStringLiteral("Char(1)")},
            {QStringLiteral("FOR_CODIGO"), QStringLiteral("Numeric(3)")},
            {QStringLiteral("FOR_LINEA"), QStringLiteral("Char(5)")},
            {QStringLiteral("FOR_COLUMNA"), QStringLiteral("Char(5)")}};
}

std::vector<FilaFormato> LeeFormato(const QString &carpetaDatos, const QString &tipo, bool ordenado)
{
    // `ordenado` sorts the rows by code; otherwise they come in insertion order.
    db::Consulta q(carpetaDatos, QStringLiteral("Select * from formato where FOR_TIPO =:v_tipo")
                                     + (ordenado ? QStringLiteral(" order by for_codigo") : QStringLiteral(" order by rowid")));
    q.param(QStringLiteral(":v_tipo"), tipo);
    std::vector<FilaFormato> filas;
    for (q.abre(); !q.eof(); q.siguiente()) {
        FilaFormato f;
        f.tipo = q.texto(QStringLiteral("FOR_TIPO")).trimmed();
        f.codigo = int(q.entero(QStringLiteral("FOR_CODIGO")));
        f.linea = q.texto(QStringLiteral("FOR_LINEA")).trimmed();
        f.columna = q.texto(QStringLiteral("FOR_COLUMNA")).trimmed();
        filas.push_back(f);
    }
    return filas;
}

bool LineaFija(const QString &tipo, int codigo)
{
    // The detail line boxes keep a line of their own (their top relative to the line), so only
    // their column is stored.
    return tipo.trimmed() == QLatin1String("2") && enLista(codigo, {8, 9, 10, 11, 12, 13, 14, 17, 18, 19});
}

// For example 400 becomes 300 and -80 becomes -50.
int LimitaLinea(int linea) { return std::clamp(linea, -50, 300); }

bool GuardaFilaFormato(const QString &carpetaDatos, const QString &tipo, int codigo, int linea, int columna)
{
    db::Consulta q(carpetaDatos);
    // For a fixed-line code the stored line is left untouched; any other code gets its line
    // clamped first.
    if (LineaFija(tipo, codigo)) {
        q.sql(QStringLiteral("update formato set FOR_COLUMNA = :v_col where FOR_TIPO = :v_tipo and FOR_CODIGO = :v_cod"));
    } else {
        q.sql(QStringLiteral("update formato set FOR_LINEA = :v_lin, FOR_COLUMNA = :v_col "
                             "where FOR_TIPO = :v_tipo and FOR_CODIGO = :v_cod"));
        q.param(QStringLiteral(":v_lin"), QString::number(LimitaLinea(linea)));
    }
    q.param(QStringLiteral(":v_col"), QString::number(columna));
    q.param(QStringLiteral(":v_tipo"), tipo);
    q.param(QStringLiteral(":v_cod"), codigo);
    q.ejecuta();
    // False when no row has this type and code. No row is ever inserted here.
    return q.filasAfectadas() > 0;
}

std::vector<FilaFormato> FilasPlantillaFormato()
{
    std::vector<FilaFormato> filas;
    // Rows store pixels divided by 4 and rounded half away from zero. Top 394 becomes 99 (98.5),
    // 417 becomes 104, and -4 becomes -1. Placement multiplies by 4 again, so 394 comes back as
    // 396.
    auto unidad = [](int pixeles) { return QString::number(int(std::lround(pixeles / 4.0))); };
    // Every code at its own design position: code 24 too (line 99, the
    // pension total's boxes), not on code 25's line 104.
    for (const Grupo &g : gruposResumen())
        filas.push_back({QStringLiteral("1"), g.codigo, unidad(g.arriba), unidad(g.izquierdas[0])});
    for (const Grupo &g : gruposEncabezadoDetalle())
        filas.push_back({QStringLiteral("2"), g.codigo, unidad(g.arriba), unidad(g.izquierdas[0])});
    for (const Grupo &g : gruposLineaDetalle())
        filas.push_back({QStringLiteral("2"), g.codigo, QString(),
                         g.codigo == 12 ? QStringLiteral("148") : unidad(g.izquierdas[0])});
    // Totals: the taxable pay's boxes under the line's taxable-pay column.
    filas.push_back({QStringLiteral("2"), 25, unidad(592), unidad(489)});
    filas.push_back({QStringLiteral("2"), 26, unidad(625), unidad(489)});
    return filas;
}

bool CreaFormatoPlantilla(const QString &carpetaDatos)
{
    // An existing table, even an empty one, is left alone and false is returned.
    if (db::existeTabla(carpetaDatos, kTabla))
        return false;
    ExigeBaseEscritaSana(carpetaDatos);
    db::Transaccion t(carpetaDatos);
    db::creaTabla(carpetaDatos, kTabla, ColumnasFormato());
    // One prepared insert is reused, with its parameters rebound for each template row, all inside
    // the one transaction confirmed at the end.
    db::Consulta q(carpetaDatos, QStringLiteral("insert into formato (FOR_TIPO, FOR_CODIGO, FOR_LINEA, FOR_COLUMNA) "
                                                "values (:t, :c, :l, :k)"));
    for (const FilaFormato &f : FilasPlantillaFormato()) {
        q.param(QStringLiteral(":t"), f.tipo);
        q.param(QStringLiteral(":c"), f.codigo);
        q.param(QStringLiteral(":l"), f.linea);
        q.param(QStringLiteral(":k"), f.columna);
        q.ejecuta();
    }
    t.confirma();
    return true;
}

// ------------------------------------------------------------- [Margen]

MargenesInp LeeMargenes(const QString &carpetaDatos)
{
    const ini::ArchivoIni cfg(programaCfg(carpetaDatos));
    MargenesInp m;
    // Missing keys read as 5, 0 and 54.25.
    m.Inp1 = cfg.leeEntero(kSeccion, QStringLiteral("INP1"), 5);
    m.Inp2 = cfg.leeEntero(kSeccion, QStringLiteral("INP2"), 0);
    m.Encabezado = cfg.leeReal(kSeccion, QStringLiteral("Encabezado"), 54.25);
    return m;
}

// Compares the new values with `leidos`, the values read earlier, not with the file. All three
// keys are written when one differs or any key is missing; otherwise the file is not touched and
// false is returned.
bool GuardaMargenes(const QString &carpetaDatos, const MargenesInp &nuevos, const MargenesInp &leidos)
{
    const QList<QPair<QString, QString>> claves{
        {QStringLiteral("INP1"), QString::number(nuevos.Inp1)},
        {QStringLiteral("INP2"), QString::number(nuevos.Inp2)},
        {QStringLiteral("Encabezado"), ini::ArchivoIni::textoReal(nuevos.Encabezado)}};
    ini::ArchivoIni cfg(programaCfg(carpetaDatos));
    bool faltan = false;
    for (const auto &c : claves)
        faltan = faltan || !cfg.existeClave(kSeccion, c.first);
    if (!faltan && nuevos.Inp1 == leidos.Inp1 && nuevos.Inp2 == leidos.Inp2 && nuevos.Encabezado == leidos.Encabezado)
        return false;
    cfg.modifica([&](ini::ContenidoIni &c) {
        for (const auto &k : claves)
            c.fija(kSeccion, k.first, k.second);
    });
    return true;
}

// ------------------------------------------------------------- placement

Casillas DisenoResumen()
{
    Casillas c;
    for (const Grupo &g : gruposResumen())
        agregaGrupo(c, g);
    c[QStringLiteral("QRLMail")].alineacion = AlineaCasilla::Izquierda;
    return c;
}

// Both totals rows (25 at top 592, 26 at top 625) get 24 digit boxes 14 wide (8+6+5+5) and five
// right-aligned whole-amount boxes, all marked `enPagina`. Their lefts are left to the
// ColocaDetalle call below.
Casillas DisenoDetalle()
{
    Casillas c;
    for (const Grupo &g : gruposEncabezadoDetalle())
        agregaGrupo(c, g);
    for (const Grupo &g : gruposLineaDetalle())
        agregaGrupo(c, g);
    c[QStringLiteral("QRLNombre")].alineacion = AlineaCasilla::Izquierda;
    c[QStringLiteral("QRLMontoCargas")].alineacion = AlineaCasilla::Derecha;
    for (int codigo : {25, 26}) {
        const NombresTotales n = NombresTotalesDe(codigo);
        const int arriba = codigo == 25 ? 592 : 625;
        auto digitos = [&](const QString &prefijo, int cuantas) {
            for (int k = 1; k <= cuantas; ++k) {
                Casilla t;
                t.nombre = prefijo + QString::number(k);
                t.codigo = codigo;
                t.ancho = 14;
                t.arriba = arriba;
                t.enPagina = true;
                c.agrega(t);
            }
        };
        auto completa = [&](const QString &nombre, int ancho) {
            Casilla t;
            t.nombre = nombre;
            t.codigo = codigo;
            t.ancho = ancho;
            t.arriba = arriba;
            t.enPagina = true;
            t.alineacion = AlineaCasilla::Derecha;
            c.agrega(t);
        };
        digitos(n.imp, 8);
        digitos(n.inp, 6);
        digitos(n.fonasa, 5);
        digitos(n.mutual, 5);
        completa(n.impTotal, 105);
        completa(n.inpTotal, 77);
        completa(n.fonasaTotal, 66);
        completa(n.mutualTotal, 66);
        completa(n.familiar, 52);
    }
    // The totals' design positions: under the line columns.
    ColocaDetalle(c, {});
    return c;
}

void ColocaResumen(Casillas &c, const std::vector<FilaFormato> &filas)
{
    // Rows whose code has no summary group are skipped. A later row for the same code overrides an
    // earlier one. Line and column are in 4-pixel units, and a non-integer value throws.
    for (const FilaFormato &f : filas) {
        const Grupo *g = buscaGrupo(gruposResumen(), f.codigo);
        if (!g)
            continue;
        colocaGrupo(c, *g, entero(f, f.linea) * 4, entero(f, f.columna) * 4);
    }
}

namespace {

// The totals' boxes under the line columns, in page pixels.
void colocaTotales(Casillas &c, int codigo, std::optional<int> linea, std::optional<int> columna)
{
    // The taxable-pay digits follow a stored column when there is one: the first at column×4, each
    // next one 14-1 = 13 further on, so 122 gives 488, 501, 514…. Without a column each digit sits
    // under QRLRemunera k and is measured from the margin.
    const NombresTotales n = NombresTotalesDe(codigo);
    auto bajo = [&](const QString &total, const QString &lineaBox) {
        Casilla &t = c[total];
        t.izquierda = c[lineaBox].izquierda;
        t.desdeMargen = true;
        if (linea)
            t.arriba = *linea * 4;
    };
    for (int k = 1; k <= 8; ++k) {
        Casilla &t = c[n.imp + QString::number(k)];
        if (linea)
            t.arriba = *linea * 4;
        t.desdeMargen = !columna;
        if (columna)
            t.izquierda = k == 1 ? *columna * 4 : c[n.imp + QString::number(k - 1)].izquierda + 14 - 1;
        else
            t.izquierda = c[QStringLiteral("QRLRemunera%1").arg(k)].izquierda;
    }
    Casilla &impTotal = c[n.impTotal];
    if (linea)
        impTotal.arriba = *linea * 4;
    // The whole taxable amount starts at the first digit's left and follows the same margin rule
    // as the digits.
    impTotal.izquierda = c[n.imp + QStringLiteral("1")].izquierda;
    impTotal.desdeMargen = !columna;
    // Every other total always copies its line column's left and is measured from the margin, even
    // when a column is stored.
    for (int k = 1; k <= 6; ++k)
        bajo(n.inp + QString::number(k), QStringLiteral("QRLCotINP%1").arg(k));
    for (int k = 1; k <= 5; ++k) {
        bajo(n.fonasa + QString::number(k), QStringLiteral("QRLFonasa%1").arg(k));
        bajo(n.mutual + QString::number(k), QStringLiteral("QRLMutual%1").arg(k));
    }
    bajo(n.inpTotal, QStringLiteral("QRLCotINP1"));
    bajo(n.fonasaTotal, QStringLiteral("QRLFonasa1"));
    bajo(n.mutualTotal, QStringLiteral("QRLMutual1"));
    bajo(n.familiar, QStringLiteral("QRLMontoCargas"));
}

} // namespace

// Header groups take both top and left, while line groups take only the left. Codes with no group
// are ignored, and both line and column of a totals row are still checked.
void ColocaDetalle(Casillas &c, const std::vector<FilaFormato> &filas)
{
    // Totals follow the line boxes, so they are placed after every line row.
    std::map<int, FilaFormato> totales;
    for (const FilaFormato &f : filas) {
        if (f.codigo == 25 || f.codigo == 26) {
            // Checked now, so that a bad row stops the print whatever its place.
            entero(f, f.linea);
            entero(f, f.columna);
            // A later row for the same totals code replaces an earlier one.
            totales[f.codigo] = f;
            continue;
        }
        if (const Grupo *g = buscaGrupo(gruposEncabezadoDetalle(), f.codigo)) {
            colocaGrupo(c, *g, entero(f, f.linea) * 4, entero(f, f.columna) * 4);
        } else if (const Grupo *l = buscaGrupo(gruposLineaDetalle(), f.codigo)) {
            colocaGrupo(c, *l, std::nullopt, entero(f, f.columna) * 4);
        }
    }
    // A totals code with no stored row is still placed, under the line columns.
    for (int codigo : {25, 26}) {
        const auto it = totales.find(codigo);
        if (it == totales.end())
            colocaTotales(c, codigo, std::nullopt, std::nullopt);
        else
            colocaTotales(c, codigo, entero(it->second, it->second.linea), entero(it->second, it->second.columna));
    }
}

} // namespace planillas::inp
