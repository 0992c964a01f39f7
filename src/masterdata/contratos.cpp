/*
 * Reads, saves, deletes and lists labour contracts in the company folder's `contrato` table, where
 * a contract is found by its RUT together with CON_FECING, matched through MismaFecha so that a
 * null date finds a null date. desdeFila turns a row into a Contrato and records the row as read,
 * which GuardaContrato later hands to ExigeFilaComoLeida before it writes. GuardaContrato runs
 * inside one TransaccionMesAbierto that also attaches the working month as `mes`, so the contract
 * row and the employee's PER_FECRET are written together, and it ends through
 * finiquitos::ConfirmaConRetiro. DeOtroEmpleo and ContratoDelEmpleo tell which of a rehired
 * worker's employments a contract belongs to, by its start, its CON_FECFIN and any settlement in
 * `finiqui`.
 */
#include "masterdata/contratos.h"

#include "annual/finiquitos.h"
#include "core/carpetas.h"
#include "core/consultas_datos.h"
#include "core/estado.h"
#include "core/mes_abierto.h"
#include "masterdata/empleados.h"
#include "platform/db/consulta.h"
#include "platform/os/sistema.h"
#include "platform/report/reporte.h"

#include <QDir>

using namespace reporte;

namespace contratos {

namespace {

// A contract saved without any date is found again by its empty date.
const QString MismaFecha = QStringLiteral("(CON_FECING=:dFec_Ing or (:dFec_Ing is null and CON_FECING is null))");

// An invalid date binds as null rather than as an invalid value; this is what lets MismaFecha's
// null branch match, and what stores an empty date as null in every date column written below.
QVariant fechaOVacia(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// Text fields are trimmed on read, so padded values come back without surrounding blanks;
// CON_HORARI and CON_MEMO are deliberately read without this helper.
QString texto(const db::Consulta &q, const QString &campo)
{
    return q.texto(campo).trimmed();
}

// Copies one row of `contrato` into a Contrato. Mind the pairing: CON_FECCON fills fechaIngreso,
// while CON_FECING fills fechaContrato, the key date that MismaFecha matches.
Contrato desdeFila(const db::Consulta &q)
{
    Contrato c;
    c.rut = texto(q, QStringLiteral("CON_NUMRUT"));
    c.fechaIngreso = q.fecha(QStringLiteral("CON_FECCON"));
    c.fechaNacimiento = q.fecha(QStringLiteral("CON_FECNAC"));
    c.fechaContrato = q.fecha(QStringLiteral("CON_FECING"));
    c.fechaTermino = q.fecha(QStringLiteral("CON_FECDUR"));
    c.fechaRenovacion = q.fecha(QStringLiteral("CON_FECREN"));
    c.tipo = texto(q, QStringLiteral("CON_INDEFI"));
    c.apellidoPaterno = texto(q, QStringLiteral("CON_APEPAT"));
    c.apellidoMaterno = texto(q, QStringLiteral("CON_APEMAT"));
    c.nombres = texto(q, QStringLiteral("CON_NOMBRE"));
    c.sexo = texto(q, QStringLiteral("CON_SEXO"));
    c.cargo = texto(q, QStringLiteral("CON_CARGO"));
    c.direccion = texto(q, QStringLiteral("CON_DIRECC"));
    c.comuna = texto(q, QStringLiteral("CON_COMUNA"));
    c.ciudad = texto(q, QStringLiteral("CON_CIUDAD"));
    c.sueldo = q.numero(QStringLiteral("CON_SUELDO"));
    c.nacionalidad = texto(q, QStringLiteral("CON_NACION"));
    // A null or empty CON_ESTCIV leaves estadoCivil empty rather than 0, since 0 is itself a code;
    // a stored "2" gives 2.
    const QVariant ec = q.campo(QStringLiteral("CON_ESTCIV"));
    if (!ec.isNull() && !ec.toString().isEmpty())
        c.estadoCivil = ec.toInt();
    c.jornada = texto(q, QStringLiteral("CON_JORNAD"));
    // Kept untrimmed because DesempaquetaHorario cuts at fixed offsets 0, 6, 12 and 18, and
    // dropping a leading blank would shift every slice.
    c.horario = q.texto(QStringLiteral("CON_HORARI"));
    c.gratificacion = int(q.entero(QStringLiteral("CON_GRATIF")));
    c.topeLegal = texto(q, QStringLiteral("CON_TOPLEG"));
    // Always appends four entries, CON_OBSER1 to CON_OBSER4 in order and empty ones included, so
    // observaciones holds indexes 0 to 3 after a read.
    for (int i = 1; i <= 4; ++i)
        c.observaciones.append(q.texto(QStringLiteral("CON_OBSER%1").arg(i)).trimmed());
    c.fechaFin = q.fecha(QStringLiteral("CON_FECFIN"));
    c.seccion = texto(q, QStringLiteral("CON_SECCION"));
    c.lugar = texto(q, QStringLiteral("CON_LUGAR"));
    c.otrosPuntos = q.campo(QStringLiteral("CON_MEMO")).toString();
    // Taken last, from the same current row, so the snapshot matches the values copied above;
    // GuardaContrato compares it with the stored row before writing.
    c.leida = FilaLeida::de(q);
    return c;
}

// The text of `memcontra` of a folder; nothing when the table or its row is missing.
std::optional<QString> memoDe(const QString &carpeta)
{
    try {
        // The folder, its database file and the table are checked first, so a folder lacking any
        // of them gives nothing instead of raising; a database error during the read is likewise
        // turned into nothing.
        if (!QDir(carpeta).exists() || !QFile::exists(db::archivoBase(carpeta))
            || !db::existeTabla(carpeta, QStringLiteral("memcontra")))
            return std::nullopt;
        db::Consulta q(carpeta, QStringLiteral("select * from memcontra"));
        q.abre();
        // An existing table with no row also gives nothing. When there are rows, only the first
        // one's Con_memo is returned, and it may be empty text.
        if (q.eof())
            return std::nullopt;
        return q.campo(QStringLiteral("Con_memo")).toString();
    } catch (const db::ErrorBaseDatos &) {
        return std::nullopt;
    }
}

} // namespace

std::optional<int> CodigoEstadoCivil(const QString &estado)
{
    static const QStringList codigos = {QStringLiteral("C"), QStringLiteral("S"), QStringLiteral("O"), QStringLiteral("V")};
    // The position in the list is the code. The input is trimmed but compared case-sensitively, so
    // " S " gives 1 and "s" gives nothing.
    const int i = int(codigos.indexOf(estado.trimmed()));
    if (i < 0)
        return std::nullopt;
    return i;
}

QString EmpaquetaHorario(const QStringList &horas)
{
    // Each hour is expected as five characters, so single blanks place them at offsets 0, 6, 12
    // and 18; for example, "08:00 13:00 14:00 18:00" round-trips through DesempaquetaHorario.
    return horas.join(QLatin1Char(' '));
}

QStringList DesempaquetaHorario(const QString &horario)
{
    QStringList r;
    // Always returns four slices. A stored text shorter than 23 characters yields short or empty
    // entries for the missing hours, because mid past the end gives an empty string.
    for (int inicio : {0, 6, 12, 18})
        r.append(horario.mid(inicio, 5));
    return r;
}

QString BuscaSeccion(const QString &codigo)
{
    bool ok = false;
    // The code must read as an integer after trimming; otherwise the lookup is skipped and the
    // name is empty. Both "07" and "7" find section 7 in the company folder.
    const int numero = codigo.trimmed().toInt(&ok);
    if (!ok)
        return {};
    db::Consulta q(CarpetaEmpresa(), QStringLiteral("Select * from seccion where sec_codigo =:v_cod"));
    q.param(QStringLiteral("v_cod"), numero).abre();
    return q.eof() ? QString() : texto(q, QStringLiteral("SEC_NOMBRE"));
}

// Builds an unsaved contract from the working month's `personal` row. fechaContrato, tipo, horario
// and the other contract-only fields keep their defaults, and CON_ESTCIV comes from the letter in
// PER_ESTADO.
std::optional<Contrato> ContratoDesdePersonal(const QString &rut)
{
    db::Consulta q(CarpetaMes(), QStringLiteral("select * from personal where per_numrut = :v_rut"));
    q.param(QStringLiteral("v_rut"), rut).abre();
    if (q.eof())
        return std::nullopt;
    Contrato c;
    c.rut = rut;
    c.apellidoPaterno = texto(q, QStringLiteral("PER_APEPAT"));
    c.apellidoMaterno = texto(q, QStringLiteral("PER_APEMAT"));
    c.nombres = texto(q, QStringLiteral("PER_NOMBRE"));
    c.direccion = texto(q, QStringLiteral("PER_DIRECC"));
    c.comuna = texto(q, QStringLiteral("PER_COMUNA"));
    c.ciudad = texto(q, QStringLiteral("PER_CIUDAD"));
    c.sexo = texto(q, QStringLiteral("PER_SEXO"));
    c.cargo = texto(q, QStringLiteral("PER_CARGO"));
    c.fechaNacimiento = q.fecha(QStringLiteral("PER_FECHAN"));
    c.topeLegal = texto(q, QStringLiteral("PER_TOPLEG"));
    c.nacionalidad = texto(q, QStringLiteral("PER_NACION"));
    c.sueldo = q.numero(QStringLiteral("PER_SUELDO"));
    c.gratificacion = int(q.entero(QStringLiteral("PER_GRATIF")));
    c.estadoCivil = CodigoEstadoCivil(q.texto(QStringLiteral("PER_ESTADO")));
    c.fechaIngreso = q.fecha(QStringLiteral("PER_FECING"));
    QString retiro;
    // The retirement date arrives as text in dd/MM/yyyy. An empty or unreadable text gives an
    // invalid QDate, which the save later stores as null.
    FechaRetiroTrabajador(CarpetaMes(), rut, retiro);
    c.fechaTermino = QDate::fromString(retiro, QStringLiteral("dd/MM/yyyy"));
    c.fechaRenovacion = q.fecha(QStringLiteral("PER_FECRE2"));
    // PER_SECCION holds a section code, but the contract keeps the section's name; an empty code
    // leaves seccion empty without running a query.
    const QString seccion = texto(q, QStringLiteral("PER_SECCION"));
    if (!seccion.isEmpty())
        c.seccion = BuscaSeccion(seccion);
    return c;
}

std::optional<Contrato> LeeContrato(const QString &rut, const QDate &fechaContrato)
{
    // Only the first matching row is read. An invalid fechaContrato finds the contract whose
    // CON_FECING is null.
    db::Consulta q(CarpetaEmpresa(),
                   QStringLiteral("select * from contrato where con_numrut=:v_rut and ") + MismaFecha);
    q.param(QStringLiteral("v_rut"), rut).param(QStringLiteral("dFec_Ing"), fechaOVacia(fechaContrato)).abre();
    if (q.eof())
        return std::nullopt;
    return desdeFila(q);
}

bool ExisteContrato(const QString &rut, const QDate &fechaContrato)
{
    // Uses the same RUT-and-date match as LeeContrato, selecting only the RUT column because only
    // the presence of a row counts.
    db::Consulta q(CarpetaEmpresa(),
                   QStringLiteral("Select CON_NUMRUT from CONTRATO Where CON_NUMRUT=:cRut and ") + MismaFecha);
    q.param(QStringLiteral("cRut"), rut).param(QStringLiteral("dFec_Ing"), fechaOVacia(fechaContrato)).abre();
    return !q.eof();
}

namespace {

// The contract's row under its RUT and date, as the editor and the save read it.
FilaLeida leeFilaContrato(const QString &rut, const QDate &fechaContrato)
{
    // Same query as LeeContrato. FilaLeida::de is built even at eof, so it also records that no
    // row exists, which GuardaContrato uses both as the comparison and to choose between insert
    // and update.
    db::Consulta q(CarpetaEmpresa(), QStringLiteral("select * from contrato where con_numrut=:v_rut and ") + MismaFecha);
    q.param(QStringLiteral("v_rut"), rut).param(QStringLiteral("dFec_Ing"), fechaOVacia(fechaContrato)).abre();
    return FilaLeida::de(q);
}

} // namespace

bool DeOtroEmpleo(const QString &carpetaEmpresa, const QString &rut, const QDate &inicio, const QDate &fin, const QDate &ingreso)
{
    // A contract that began on or after the hire, or with either date unknown, is never another
    // employment's.
    if (!inicio.isValid() || !ingreso.isValid() || inicio >= ingreso)
        return false;
    // An end before the hire settles the question without reading `finiqui`: inicio 2020-03-01,
    // fin 2022-12-31 and ingreso 2023-01-10 give true.
    if (fin.isValid() && fin < ingreso)
        return true;
    // Without the settlements table only the end date could decide, and it did not, so the answer
    // is false.
    if (!db::existeTabla(carpetaEmpresa, QStringLiteral("finiqui")))
        return false;
    // A settlement between the two ended the contract's employment, even
    // when it found no contract to close.
    db::Consulta q(carpetaEmpresa, QStringLiteral("select count(*) as n from finiqui where FIN_NUMRUT = :rut and "
                                                  "FIN_FECFIN >= :ini and FIN_FECFIN < :ing"));
    // The window runs from inicio inclusive to ingreso exclusive, so a settlement ending on the
    // hire date itself is not counted.
    q.param(QStringLiteral("rut"), rut).param(QStringLiteral("ini"), inicio).param(QStringLiteral("ing"), ingreso).abre();
    return q.entero(QStringLiteral("n")) > 0;
}

bool ContratoDeOtroEmpleo(const Contrato &c)
{
    // The hire date comes from the working month's `personal`. A RUT not in the month gives false
    // before anything else is read.
    db::Consulta p(CarpetaMes(), QStringLiteral("select PER_FECING from personal where PER_NUMRUT = :r"));
    p.param(QStringLiteral("r"), c.rut).abre();
    if (p.eof())
        return false;
    // A contract with no entry into service is dated by its own CON_FECING instead.
    const QDate inicio = c.fechaIngreso.isValid() ? c.fechaIngreso : c.fechaContrato;
    return DeOtroEmpleo(CarpetaEmpresa(), c.rut, inicio, c.fechaFin, p.fecha(QStringLiteral("PER_FECING")));
}

FilaLeida GuardaContrato(const Contrato &c, bool conPersonal, QString *falloPosteriores)
{
    // These are the columns this save writes; the same list is handed to ExigeFilaComoLeida along
    // with the row as read and the row stored now.
    static const QStringList escritas = {
        QStringLiteral("CON_FECCON"), QStringLiteral("CON_FECNAC"), QStringLiteral("CON_FECDUR"), QStringLiteral("CON_FECREN"),
        QStringLiteral("CON_INDEFI"), QStringLiteral("CON_APEPAT"), QStringLiteral("CON_APEMAT"), QStringLiteral("CON_NOMBRE"),
        QStringLiteral("CON_SEXO"), QStringLiteral("CON_CARGO"), QStringLiteral("CON_DIRECC"), QStringLiteral("CON_COMUNA"),
        QStringLiteral("CON_CIUDAD"), QStringLiteral("CON_SUELDO"), QStringLiteral("CON_NACION"), QStringLiteral("CON_ESTCIV"),
        QStringLiteral("CON_JORNAD"), QStringLiteral("CON_HORARI"), QStringLiteral("CON_GRATIF"), QStringLiteral("CON_TOPLEG"),
        QStringLiteral("CON_OBSER1"), QStringLiteral("CON_OBSER2"), QStringLiteral("CON_OBSER3"), QStringLiteral("CON_OBSER4"),
        QStringLiteral("CON_SECCION"), QStringLiteral("CON_LUGAR"), QStringLiteral("CON_MEMO")};
    const QString empresa = CarpetaEmpresa();
    // A list of later folders still pending is finished first: the save may
    // write its own, holding the company from before it reads the later
    // months until that list is gone.
    std::optional<finiquitos::ReservaMesesPosteriores> reserva;
    // Taken only for a save that writes the month's record. It stays held even when the
    // earlier-employment check below turns conPersonal off.
    if (conPersonal)
        reserva.emplace(estado::CodEmpresa);
    // With the employee's row the month is written too: refused once closed.
    TransaccionMesAbierto t(empresa, {{QStringLiteral("mes"), CarpetaMes()}}, conPersonal ? CarpetaMes() : QString());
    // Read inside the transaction and before any write, so the check and the choice between update
    // and insert see the same stored row.
    const FilaLeida actual = leeFilaContrato(c.rut, c.fechaContrato);
    ExigeFilaComoLeida(c.leida, actual, escritas,
                       {QStringLiteral("los datos de este contrato"), QStringLiteral("este contrato"), {}});
    const bool existe = actual.hayFila();
    // An earlier employment's contract, the worker hired again since: its
    // end date is not the month's record's retirement date.
    if (conPersonal) {
        Contrato guardado = c;
        // For a stored contract the decision uses its stored CON_FECCON and CON_FECFIN, not the
        // editor's values. CON_FECFIN is never written here, so only the stored value can show a
        // settlement's end.
        if (existe) {
            db::Consulta g(empresa, QStringLiteral("select CON_FECCON, CON_FECFIN from contrato where CON_NUMRUT = :rut and "
                                                   "(CON_FECING = :fecing or (:fecing is null and CON_FECING is null))"));
            g.param(QStringLiteral("rut"), c.rut).param(QStringLiteral("fecing"), fechaOVacia(c.fechaContrato)).abre();
            guardado.fechaIngreso = g.fecha(QStringLiteral("CON_FECCON"));
            guardado.fechaFin = g.fecha(QStringLiteral("CON_FECFIN"));
        }
        db::Consulta i(empresa, QStringLiteral("select PER_FECING from mes.personal where PER_NUMRUT = :r"));
        i.param(QStringLiteral("r"), c.rut).abre();
        // With no month record the hire date stays invalid, DeOtroEmpleo answers false, and the
        // month is still written.
        const QDate ingreso = i.eof() ? QDate() : i.fecha(QStringLiteral("PER_FECING"));
        i.cierra();
        const QDate inicio = guardado.fechaIngreso.isValid() ? guardado.fechaIngreso : guardado.fechaContrato;
        // When true, the rest runs as a save without the employee's row: no PER_FECRET is written,
        // and the transaction is confirmed plainly at the end.
        if (DeOtroEmpleo(empresa, c.rut, inicio, guardado.fechaFin, ingreso))
            conPersonal = false;
    }
    db::Consulta w(empresa);
    // CON_PERPAG, CON_DIRTRA, CON_HOREXT and CON_FECFIN are not this screen's: a
    // change keeps what they held.
    if (existe) {
        // The update leaves CON_NUMRUT and CON_FECING alone because they are the match. Only the
        // insert writes CON_FECING, so a new contract date becomes a second row.
        w.sql(QStringLiteral(
            "update contrato set CON_FECCON=:feccon, CON_FECNAC=:fecnac, CON_FECDUR=:fecdur, CON_FECREN=:fecren, "
            "CON_INDEFI=:indefi, CON_APEPAT=:apepat, CON_APEMAT=:apemat, CON_NOMBRE=:nombre, CON_SEXO=:sexo, "
            "CON_CARGO=:cargo, CON_DIRECC=:direcc, CON_COMUNA=:comuna, CON_CIUDAD=:ciudad, CON_SUELDO=:sueldo, "
            "CON_NACION=:nacion, CON_ESTCIV=:estciv, CON_JORNAD=:jornad, CON_HORARI=:horari, CON_GRATIF=:gratif, "
            "CON_TOPLEG=:topleg, CON_OBSER1=:obs1, CON_OBSER2=:obs2, CON_OBSER3=:obs3, CON_OBSER4=:obs4, "
            "CON_SECCION=:seccion, CON_LUGAR=:lugar, CON_MEMO=:memo where CON_NUMRUT=:rut and "
            "(CON_FECING=:fecing or (:fecing is null and CON_FECING is null))"));
    } else {
        w.sql(QStringLiteral(
            "insert into contrato (CON_NUMRUT, CON_FECCON, CON_FECNAC, CON_FECING, CON_FECDUR, CON_FECREN, CON_INDEFI, "
            "CON_APEPAT, CON_APEMAT, CON_NOMBRE, CON_SEXO, CON_CARGO, CON_DIRECC, CON_COMUNA, CON_CIUDAD, CON_SUELDO, "
            "CON_NACION, CON_ESTCIV, CON_JORNAD, CON_HORARI, CON_GRATIF, CON_TOPLEG, CON_OBSER1, CON_OBSER2, "
            "CON_OBSER3, CON_OBSER4, CON_SECCION, CON_LUGAR, CON_MEMO) values (:rut, :feccon, :fecnac, :fecing, "
            ":fecdur, :fecren, :indefi, :apepat, :apemat, :nombre, :sexo, :cargo, :direcc, :comuna, :ciudad, "
            ":sueldo, :nacion, :estciv, :jornad, :horari, :gratif, :topleg, :obs1, :obs2, :obs3, :obs4, :seccion, "
            ":lugar, :memo)"));
    }
    // The table's widths: longer copies of the employee's values are cut as the table cut them.
    w.param(QStringLiteral("rut"), c.rut.left(10))
        .param(QStringLiteral("feccon"), fechaOVacia(c.fechaIngreso))
        .param(QStringLiteral("fecnac"), fechaOVacia(c.fechaNacimiento))
        .param(QStringLiteral("fecing"), fechaOVacia(c.fechaContrato))
        .param(QStringLiteral("fecdur"), fechaOVacia(c.fechaTermino))
        .param(QStringLiteral("fecren"), fechaOVacia(c.fechaRenovacion))
        .param(QStringLiteral("indefi"), c.tipo.left(20))
        .param(QStringLiteral("apepat"), c.apellidoPaterno.left(15))
        .param(QStringLiteral("apemat"), c.apellidoMaterno.left(15))
        .param(QStringLiteral("nombre"), c.nombres.left(20))
        .param(QStringLiteral("sexo"), c.sexo.left(1))
        .param(QStringLiteral("cargo"), c.cargo.left(20))
        .param(QStringLiteral("direcc"), c.direccion.left(50))
        .param(QStringLiteral("comuna"), c.comuna.left(15))
        .param(QStringLiteral("ciudad"), c.ciudad.left(15))
        .param(QStringLiteral("sueldo"), c.sueldo)
        .param(QStringLiteral("nacion"), c.nacionalidad.left(15))
        .param(QStringLiteral("estciv"), c.estadoCivil ? QVariant(*c.estadoCivil) : QVariant())
        .param(QStringLiteral("jornad"), c.jornada.left(30))
        .param(QStringLiteral("horari"), c.horario.left(30))
        .param(QStringLiteral("gratif"), c.gratificacion)
        .param(QStringLiteral("topleg"), c.topeLegal.left(1))
        .param(QStringLiteral("seccion"), c.seccion.left(30))
        .param(QStringLiteral("lugar"), c.lugar.left(30))
        .param(QStringLiteral("memo"), c.otrosPuntos);
    // value(i) gives an empty string past the list's end, so all four :obs parameters are bound
    // even when observaciones is short.
    for (int i = 0; i < 4; ++i)
        w.param(QStringLiteral("obs%1").arg(i + 1), c.observaciones.value(i).left(80));
    w.ejecuta();
    // Defaults to the new end date. When the month has no record of the RUT it stays that way, so
    // ConfirmaConRetiro then sees no change of retirement.
    QDate retiroAnterior = c.fechaTermino;
    if (conPersonal) {
        // The stored PER_FECRET is read before it is overwritten; it is the earlier value that
        // RetiroDeFiniquito and ConfirmaConRetiro are given.
        db::Consulta a(empresa, QStringLiteral("select PER_FECRET from mes.personal where PER_NUMRUT = :r"));
        a.param(QStringLiteral("r"), c.rut).abre();
        if (!a.eof())
            retiroAnterior = a.fecha(QStringLiteral("PER_FECRET"));
        a.cierra();
        // The record a standing settlement ended keeps its retirement date,
        // as the employee editor keeps it.
        db::Consulta i(empresa, QStringLiteral("select PER_FECING from mes.personal where PER_NUMRUT = :r"));
        i.param(QStringLiteral("r"), c.rut).abre();
        const QString conservado = i.eof() ? QString()
                                           : personal::RetiroDeFiniquito(empresa, QStringLiteral("main"), c.rut,
                                                                         i.fecha(QStringLiteral("PER_FECING")), retiroAnterior,
                                                                         c.fechaTermino);
        // A non-empty text is the refusal. Throwing here, before t.confirma(), leaves the
        // transaction unconfirmed.
        if (!conservado.isEmpty())
            throw db::ErrorBaseDatos(conservado);
        // A termination date typed before the record's hire, as the
        // employee editor refuses it.
        if (!i.eof() && c.fechaTermino != retiroAnterior)
            if (const QString antes = personal::RetiroAntesDelIngreso(c.fechaTermino, i.fecha(QStringLiteral("PER_FECING")));
                !antes.isEmpty())
                throw db::ErrorBaseDatos(antes);
        i.cierra();
        // An invalid end date empties PER_FECRET through fechaOVacia's null.
        db::Consulta p(empresa, QStringLiteral("update mes.personal set PER_FECRET = :f where PER_NUMRUT = :r"));
        p.param(QStringLiteral("f"), fechaOVacia(c.fechaTermino)).param(QStringLiteral("r"), c.rut).ejecuta();
    }
    // Re-read after writing and returned, so the editor's next save compares against what this one
    // stored.
    FilaLeida escrita = leeFilaContrato(c.rut, c.fechaContrato);
    // Either no month write was asked for, or the earlier-employment check cancelled it; in both
    // cases the transaction is confirmed without passing through the later months.
    if (!conPersonal) {
        t.confirma();
        return escrita;
    }
    const QString fallo = finiquitos::ConfirmaConRetiro(t, c.rut, c.rut, retiroAnterior, c.fechaTermino);
    // When a place for it is given, the failure text (possibly empty) is handed back and not
    // thrown; without one, a non-empty text becomes the thrown error.
    if (falloPosteriores)
        *falloPosteriores = fallo;
    else if (!fallo.isEmpty())
        throw db::ErrorBaseDatos(fallo);
    return escrita;
}

void EliminaContrato(const QString &rut, const QDate &fechaContrato)
{
    // Deletes every row that matches the RUT and date, with a null date matching a null
    // CON_FECING.
    db::Consulta q(CarpetaEmpresa());
    q.agrega(QStringLiteral("delete from contrato "));
    q.agrega(QStringLiteral("where con_numrut=:v_rut and ") + MismaFecha);
    q.param(QStringLiteral("v_rut"), rut).param(QStringLiteral("dFec_Ing"), fechaOVacia(fechaContrato)).ejecuta();
}

qlonglong ContratoDelEmpleo(const QString &carpeta, const QString &esquema, const QString &rut, const QDate &fecha,
                            const QDate &ingreso)
{
    // A date left empty is kept as an empty text by older rows.
    const QString inicio = QStringLiteral("coalesce(nullif(CON_FECCON, ''), nullif(CON_FECING, ''))");
    // The end a settlement wrote is the record of which employment a
    // contract closed: one ended before this employment began is another's.
    const QString deEsteEmpleo = ingreso.isValid()
        ? QStringLiteral(" and (nullif(CON_FECFIN, '') is null or CON_FECFIN >= :ing)")
        : QString();
    // Example: contracts A (CON_FECCON 2019-01-01, CON_FECFIN 2020-05-31), B (2021-03-01, no end)
    // and C (no dates). For fecha 2022-06-30 and ingreso 2021-03-01, A is dropped by deEsteEmpleo,
    // B sorts before C because `is null` is false for it, and B's rowid comes back. With fecha
    // 2020-01-01 and no ingreso, A wins. Ties on the start go to the later CON_FECING, then the
    // lower rowid. Without a date, the lowest rowid among the rows deEsteEmpleo lets through is
    // taken.
    db::Consulta q(carpeta, fecha.isValid()
                                ? QStringLiteral("select rowid as id from %1.contrato where CON_NUMRUT = :rut and (%2 <= :f or %2 is "
                                                 "null)%3 order by %2 is null, %2 desc, nullif(CON_FECING, '') desc, rowid limit 1")
                                      .arg(esquema, inicio, deEsteEmpleo)
                                : QStringLiteral("select rowid as id from %1.contrato where CON_NUMRUT = :rut%2 order by rowid limit 1")
                                      .arg(esquema, deEsteEmpleo));
    // Only parameters present in the chosen text are bound: :f exists only with a date, and :ing
    // only with a hire date.
    q.param(QStringLiteral("rut"), rut);
    if (fecha.isValid())
        q.param(QStringLiteral("f"), fecha);
    if (ingreso.isValid())
        q.param(QStringLiteral("ing"), ingreso);
    q.abre();
    return q.eof() ? 0 : q.entero(QStringLiteral("id"));
}

void AbreContratosDelMes(db::Consulta &q, const QDate &finMes, const QString &campo, const QString &direccion)
{
    static const QStringList campos = {QStringLiteral("CON_NUMRUT"), QStringLiteral("CON_APEPAT"),
                                       QStringLiteral("CON_APEMAT"), QStringLiteral("CON_NOMBRE"),
                                       QStringLiteral("CON_FECING"), QStringLiteral("CON_FECCON")};
    // The sort column is pasted into the SQL text, so it must be one of these six names in any
    // case; anything else sorts by CON_NUMRUT. The direction is DESC only for that word, otherwise
    // ASC.
    const QString col = campos.contains(campo, Qt::CaseInsensitive) ? campo : QStringLiteral("CON_NUMRUT");
    const QString dir = direccion.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0 ? QStringLiteral("DESC")
                                                                                            : QStringLiteral("ASC");
    // The caller's Consulta may hold an earlier query, so limpia clears it before the text is
    // rebuilt.
    q.limpia();
    q.agrega(QStringLiteral("select * from contrato"));
    // An empty-text CON_FECFIN counts as not ended, just like null.
    q.agrega(QStringLiteral("where (CON_FECCON <= :d and CON_FECFIN >= :d) or CON_FECFIN is null or CON_FECFIN = ''"));
    q.agrega(QStringLiteral("Order by ") + col + QStringLiteral(" collate ESPANOL ") + dir);
    q.param(QStringLiteral("d"), finMes);
    q.abre();
}

QString OtrosPuntosNuevoContrato()
{
    // The fixed installation folder wins whenever memoDe gives a value, even empty text. Only a
    // missing folder, table or row, or a database error, moves on to the data folder, and an empty
    // string is the last resort.
    if (const auto fijo = memoDe(os::CarpetaInstalacionFija()))
        return *fijo;
    return memoDe(estado::CarpetaDatos).value_or(QString());
}

std::optional<DocumentoPreparado> InformeContratos()
{
    // Sorted by paternal surname under the ESPANOL collation, with rowid breaking ties. An empty
    // table gives nothing rather than an empty document.
    db::Consulta q(CarpetaEmpresa(), QStringLiteral("select * from contrato order by con_apepat collate ESPANOL, rowid"));
    q.abre();
    if (q.eof())
        return std::nullopt;
    Reporte rep;
    rep.titulo = QStringLiteral("Contratos");
    rep.pagina = ConfiguracionPagina::carta();
    // All bands are defined before GeneradorReporte is built from rep. The detail band's named
    // fields are filled for each row and printed by gen.imprime.
    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, 12);
    enc.etiqueta(0, 0, 196, 7, QStringLiteral("CONTRATOS")).centrado().negrita().tamano(12);
    enc.etiqueta(0, 0, 15, 5, QStringLiteral("Fecha "));
    enc.fecha(15, 0, 30, 5);
    enc.pagina(160, 0, 36, 5, QStringLiteral("Pagina {pagina}")).derecha();
    Banda &col = rep.banda(TipoBanda::EncabezadoColumnas, 11);
    col.etiqueta(0, 5, 90, 5, QStringLiteral("Nombre")).negrita();
    col.etiqueta(92, 0, 75, 5, QStringLiteral(" Fecha ")).centrado().negrita();
    col.etiqueta(92, 5, 25, 5, QStringLiteral("Ingreso")).negrita();
    col.etiqueta(117, 5, 25, 5, QStringLiteral("Duración")).negrita();
    col.etiqueta(142, 5, 25, 5, QStringLiteral("Renovación")).negrita();
    col.etiqueta(168, 5, 28, 5, QStringLiteral("Indefinido")).negrita();
    col.linea(0, 10.5, 196, 10.5);
    Banda &det = rep.banda(TipoBanda::Detalle, 5);
    det.campo(QStringLiteral("apepat"), 0, 0, 28, 5);
    det.campo(QStringLiteral("apemat"), 29, 0, 28, 5);
    det.campo(QStringLiteral("nombre"), 58, 0, 33, 5);
    det.campo(QStringLiteral("ingreso"), 92, 0, 25, 5);
    det.campo(QStringLiteral("duracion"), 117, 0, 25, 5);
    det.campo(QStringLiteral("renovacion"), 142, 0, 25, 5);
    det.campo(QStringLiteral("indefinido"), 168, 0, 28, 5);
    GeneradorReporte gen(rep);
    for (; !q.eof(); q.siguiente()) {
        // All seven fields are set for every row before printing, so none keeps the previous row's
        // value.
        det[QStringLiteral("apepat")] = texto(q, QStringLiteral("CON_APEPAT"));
        det[QStringLiteral("apemat")] = texto(q, QStringLiteral("CON_APEMAT"));
        det[QStringLiteral("nombre")] = texto(q, QStringLiteral("CON_NOMBRE"));
        det[QStringLiteral("ingreso")] = q.fecha(QStringLiteral("CON_FECCON"));
        det[QStringLiteral("duracion")] = q.fecha(QStringLiteral("CON_FECDUR"));
        det[QStringLiteral("renovacion")] = q.fecha(QStringLiteral("CON_FECREN"));
        det[QStringLiteral("indefinido")] = texto(q, QStringLiteral("CON_INDEFI"));
        gen.imprime(det);
    }
    return gen.termina();
}

} // namespace contratos
