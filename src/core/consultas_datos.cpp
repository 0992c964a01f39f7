/*
 * Answers small questions about the company, an employee or the working month. Each one opens a
 * single db::Consulta on a folder, binds a parameter and reads the first row. An eof on the opened
 * query is the no-row case, and each function turns it into false, 0, a marker text or an output
 * it leaves alone. Outputs are written only through copiaSiNoNulo or explicit branches, so callers
 * can preset defaults. ValidaUFyUTM checks in a fixed order: HayMesQueLeer, then the fijos table,
 * then the UF column, and only then the opener installed by FijaAbreTablaParametros.
 */
#include "core/consultas_datos.h"

#include <QDir>

#include "core/bases_escritas.h"
#include "core/configuracion.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/textos.h"
#include "platform/db/consulta.h"

#include <QVariant>

namespace {

// The old tables kept no empty text: a blank column was a null one.
bool esNulo(const QVariant &v)
{
    // A column holding only spaces is not empty here, so it counts as a value and is copied as it
    // is.
    return v.isNull() || v.toString().isEmpty();
}

// Copies a column into its value unless it is null.
void copiaSiNoNulo(const db::Consulta &q, const QString &columna, QString &destino)
{
    // The output is left untouched when the column is null or blank, so a caller's preset
    // survives: Region preset to "RM" stays "RM" when EMP_REGION is blank.
    const QVariant v = q.campo(columna);
    if (!esNulo(v))
        destino = v.toString();
}

// A one-row query on the employee: the text and the RUT bound to the
// parameter, opened.
void abrePorRut(db::Consulta &q, const QString &parametro, const QString &Rut)
{
    // Binds first, then opens. Every caller passes a query whose text already names this
    // parameter, and any other parameter has to be bound before this call.
    q.param(parametro, Rut);
    q.abre();
}

bool columnaEsS(const db::Consulta &q, const QString &columna)
{
    // The eof test comes first, so a missing row (an unknown RUT) gives false, the same as any
    // value other than "S".
    return !q.eof() && q.texto(columna) == QLatin1String("S");
}

AbreTablaParametros &abreTablaParametros()
{
    // A function-local static, built on first use. It stays an empty std::function until
    // FijaAbreTablaParametros fills it, and an empty one tests false in ValidaUFyUTM.
    static AbreTablaParametros abre;
    return abre;
}

// An integer the way the code lists are read: blanks around it allowed,
// anything else raises.
int codigoEntero(const QString &texto)
{
    bool ok = false;
    // Worked example: " 12 " trims to "12" and gives 12, while "12a" or an empty text leaves ok
    // false and raises.
    const int n = texto.trimmed().toInt(&ok);
    if (!ok)
        throw ErrorConversion(QStringLiteral("'%1' no es un valor entero válido").arg(texto));
    return n;
}

} // namespace

// ------------------------------------------------------------ company

bool CargaDatosEmpresa(const QString &CodEmpresa)
{
    // Reads the shared data folder, not the month folder, with the company code bound as a
    // parameter.
    db::Consulta q(estado::CarpetaDatos, QStringLiteral("Select * from EMPRESAS Where EMP_CODIGO=:cCod_Empresa"));
    q.param(QStringLiteral("cCod_Empresa"), CodEmpresa);
    q.abre();
    if (q.eof())
        return false;
    auto &e = estado::Empresa;
    // Fields are copied one by one, so a blank column keeps whatever estado::Empresa already held
    // for that field.
    copiaSiNoNulo(q, QStringLiteral("EMP_NUMRUT"), e.RutEmpresa);
    copiaSiNoNulo(q, QStringLiteral("EMP_NOMBRE"), e.NombreEmpresa);
    copiaSiNoNulo(q, QStringLiteral("EMP_DIRECC"), e.Direccion);
    copiaSiNoNulo(q, QStringLiteral("EMP_CIUDAD"), e.Ciudad);
    copiaSiNoNulo(q, QStringLiteral("EMP_COMUNA"), e.Comuna);
    copiaSiNoNulo(q, QStringLiteral("EMP_REGION"), e.Region);
    copiaSiNoNulo(q, QStringLiteral("EMP_NUMTEL"), e.Telefono);
    copiaSiNoNulo(q, QStringLiteral("EMP_ACTIVI"), e.Actividad);
    copiaSiNoNulo(q, QStringLiteral("EMP_ACTECO"), e.CodActividad);
    copiaSiNoNulo(q, QStringLiteral("EMP_NOMREP"), e.RepLegal);
    copiaSiNoNulo(q, QStringLiteral("EMP_RUTREP"), e.RutRepLegal);
    return true;
}

void ActividadEconomica(const QString &CodEmpresa, QString &Actividad)
{
    db::Consulta q(estado::CarpetaDatos, QStringLiteral("Select EMP_ACTECO from EMPRESAS Where EMP_CODIGO=:cCod_Emp"));
    q.param(QStringLiteral("cCod_Emp"), CodEmpresa);
    q.abre();
    if (!q.eof())
        copiaSiNoNulo(q, QStringLiteral("EMP_ACTECO"), Actividad);
}

// ------------------------------------------------------------ employee

bool ExisteTrabajador(const QString &Rut, const QString &carpetaMes)
{
    // An aggregate query yields a row even when no employee matches, so nExiste is read below
    // without an eof test.
    db::Consulta q(carpetaMes, QStringLiteral("Select COUNT(*) As nExiste from PERSONAL"));
    q.agrega(QStringLiteral("Where PER_NUMRUT=:cRut"));
    abrePorRut(q, QStringLiteral("cRut"), Rellena(Rut, QStringLiteral("0"), QStringLiteral("L"), 10));
    return q.entero(QStringLiteral("nExiste")) > 0;
}

bool NombreTrabajador(const QString &Rut, QString &ApellidoPaterno, QString &ApellidoMaterno,
                      QString &Nombres, const QString &carpetaMes)
{
    db::Consulta q(carpetaMes, QStringLiteral("Select PER_NUMRUT,PER_APEPAT,PER_APEMAT,PER_NOMBRE from PERSONAL"));
    q.agrega(QStringLiteral("Where PER_NUMRUT=:cRut"));
    abrePorRut(q, QStringLiteral("cRut"), Rut);
    if (q.eof())
        return false;
    copiaSiNoNulo(q, QStringLiteral("PER_APEPAT"), ApellidoPaterno);
    copiaSiNoNulo(q, QStringLiteral("PER_APEMAT"), ApellidoMaterno);
    copiaSiNoNulo(q, QStringLiteral("PER_NOMBRE"), Nombres);
    return true;
}

void EstadoCivil(const QString &Rut, QString &Estado, const QString &carpetaMes)
{
    db::Consulta q(carpetaMes, QStringLiteral("Select * from PERSONAL Where PER_NUMRUT=:cRut"));
    abrePorRut(q, QStringLiteral("cRut"), Rut);
    if (q.eof()) {
        Estado = QStringLiteral("*");
        return;
    }
    const QVariant v = q.campo(QStringLiteral("PER_ESTADO"));
    if (esNulo(v)) {
        Estado = QStringLiteral("NO ESPECIFICADO");
        return;
    }
    const QString e = v.toString();
    // Runs only after the no-row and blank cases have returned. Example: "X" matches none of C, S,
    // O or V, and Estado keeps the caller's value.
    if (e == QLatin1String("C"))
        Estado = QStringLiteral("CASAD");
    else if (e == QLatin1String("S"))
        Estado = QStringLiteral("SOLTER");
    else if (e == QLatin1String("O"))
        Estado = QStringLiteral("SEPARAD");
    else if (e == QLatin1String("V"))
        Estado = QStringLiteral("VIUD");
}

bool TieneSeguroCesantia(const QString &Rut, const QString &carpetaMes)
{
    db::Consulta q(carpetaMes, QStringLiteral("Select per_numrut,tiene_seguro from PERSONAL Where PER_NUMRUT=:cRut_Empleado"));
    abrePorRut(q, QStringLiteral("cRut_Empleado"), Rut);
    // The lookup uses the upper-case name although the select lists the column in lower case.
    return columnaEsS(q, QStringLiteral("TIENE_SEGURO"));
}

bool TieneContratoFijo(const QString &Rut, const QString &carpetaMes)
{
    db::Consulta q(carpetaMes, QStringLiteral("Select per_numrut,contrato_fijo from PERSONAL Where PER_NUMRUT=:cRut_Empleado"));
    abrePorRut(q, QStringLiteral("cRut_Empleado"), Rut);
    return columnaEsS(q, QStringLiteral("CONTRATO_FIJO"));
}

// The company code is not read; the month folder and the RUT alone decide.
bool TieneCuentaBancaria(const QString &, const QString &Rut, const QString &carpetaMes)
{
    db::Consulta q(carpetaMes, QStringLiteral("Select PER_NOMBAN, PER_CTABAN from PERSONAL"));
    q.agrega(QStringLiteral("Where PER_NUMRUT=:cRut"));
    abrePorRut(q, QStringLiteral("cRut"), Rut);
    // Each text is trimmed, so a bank name made only of spaces counts as not entered; a named bank
    // with an empty account gives false.
    return !q.eof() && !q.texto(QStringLiteral("PER_NOMBAN")).trimmed().isEmpty()
           && !q.texto(QStringLiteral("PER_CTABAN")).trimmed().isEmpty();
}

double SueldoBase(const QString &, const QString &Rut, const QString &carpetaMes)
{
    db::Consulta q(carpetaMes, QStringLiteral("Select PER_SUELDO As nBase from Personal"));
    q.agrega(QStringLiteral("Where PER_NUMRUT=:cRut"));
    abrePorRut(q, QStringLiteral("cRut"), Rut);
    // Unlike the COUNT queries, this plain select gives no row for an unknown RUT, hence the eof
    // test before reading the alias nBase.
    return q.eof() ? 0.0 : q.numero(QStringLiteral("nBase"));
}

void FechaRetiroTrabajador(const QString &Carpeta, const QString &Rut, QString &Fecha)
{
    db::Consulta q(Carpeta, QStringLiteral("Select PER_FECRET from PERSONAL"));
    q.agrega(QStringLiteral("Where PER_NUMRUT=:cRut"));
    abrePorRut(q, QStringLiteral("cRut"), Rut);
    // An invalid QDate covers no row and an unset date alike, so both print "//". A valid date of
    // 5 March 2020 prints "05/03/2020".
    const QDate d = q.eof() ? QDate() : q.fecha(QStringLiteral("PER_FECRET"));
    Fecha = d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("//");
}

bool TieneInasistenciaMotivo01(const QString &, const QString &Rut, const QString &carpetaMes)
{
    db::Consulta q(carpetaMes, QStringLiteral("Select Count(*) As nInasiste from Inasiste"));
    q.agrega(QStringLiteral("Where PER_NUMRUT=:cRut and INA_COD_MOTIVO=:cCod"));
    // cCod is bound before abrePorRut, because that call binds the RUT and opens the query at
    // once. COUNT always yields a row, so no eof test follows.
    q.param(QStringLiteral("cCod"), QStringLiteral("01"));
    abrePorRut(q, QStringLiteral("cRut"), Rut);
    return q.entero(QStringLiteral("nInasiste")) > 0;
}

// ------------------------------------------------------------ month

double TasaSeguroDesempleo(const QString &, const QString &carpetaMes)
{
    db::Consulta q(carpetaMes, QStringLiteral("Select rut_empr,seg_desempleo from FIJOS"));
    q.abre();
    // No filter on rut_empr: whichever row of fijos comes first is the one read.
    return q.eof() ? 0.0 : q.numero(QStringLiteral("SEG_DESEMPLEO"));
}

bool EmpresaConUtilidades(const QString &carpetaMes)
{
    db::Consulta q(carpetaMes, QStringLiteral("select rut_empr,utiempr,ano FROM fijos "));
    q.abre();
    return columnaEsS(q, QStringLiteral("UTIEMPR"));
}

void AbreFijos(db::Consulta &Fijos)
{
    // The old query is closed, then replaced by a fresh object built on the current CarpetaMes().
    // A call made after the month changes therefore reads the new month's row.
    Fijos.cierra();
    Fijos = db::Consulta(CarpetaMes(), QStringLiteral("select * FROM fijos "));
    Fijos.abre();
}

void FijaAbreTablaParametros(AbreTablaParametros abre)
{
    // Installing an empty function makes ValidaUFyUTM show only the reminder, with no screen.
    abreTablaParametros() = std::move(abre);
}

bool HayMesQueLeer()
{
    // The company is checked first, so FaltaDelMes is asked only about an active company's month.
    // Its empty text means nothing is missing; any other text is shown as an error.
    if (!HayEmpresaActiva())
        return false;
    const QString falta = FaltaDelMes(CarpetaMes());
    if (falta.isEmpty())
        return true;
    MensajeError(falta);
    return false;
}

bool ValidaUFyUTM(const AbreTablaParametros &abreDado)
{
    // HayMesQueLeer has already told the clerk why, so this returns false without a further
    // message.
    if (!HayMesQueLeer())
        return false;
    // A month without its parameter row has its menus off, and its
    // activation reminded the clerk of the row.
    if (!db::existeTabla(CarpetaMes(), QStringLiteral("fijos")))
        return false;
    db::Consulta q(CarpetaMes(), QStringLiteral("Select uf, utm from fijos"));
    q.abre();
    if (q.eof())
        return false;
    // The UF text is trimmed, so a value made only of spaces counts as missing and leads to the
    // reminder.
    if (!q.texto(QStringLiteral("UF")).trimmed().isEmpty())
        return true;
    MensajeConTitulo(QString(), QStringLiteral("Recuerde ingresar el valor de la UF y UTM en la tabla de parámetros"),
                     TipoMensaje::Aviso);
    // An opener passed by the caller takes precedence over the installed one. When both are empty
    // the block is skipped, and only the reminder was shown.
    if (const auto &abre = abreDado ? abreDado : abreTablaParametros()) {
        // The reminder is what matters here; a failure of the screen must
        // not stop the caller, which goes on refusing to proceed.
        try {
            abre(1);
        } catch (...) {
        }
    }
    // False even after the screen has opened: values entered there are not reread in this call.
    return false;
}

// ------------------------------------------------------------ configuration

void LeeFechaUpGrade(QString &Fecha)
{
    Fecha = ProgramaCfg().sistemaUpGrade();
}

bool PeriodoAntesDeUpGrade(int Ano, int Mes, const QString &FechaUpGrade)
{
    // ddmmyyyy; the day is not part of the rule.
    const int mesUp = FechaUpGrade.mid(2, 2).toInt();
    const int anoUp = FechaUpGrade.mid(4, 4).toInt();
    return Ano < anoUp || (Ano == anoUp && Mes < mesUp);
}

void RutaSegunUpGrade(QString &Ruta)
{
    QString fecha;
    LeeFechaUpGrade(fecha);
    // Reads estado::Periodo at call time, so the folder follows whatever period is active then.
    Ruta = PeriodoAntesDeUpGrade(estado::Periodo.AnoNum, estado::Periodo.MesNum, fecha) ? CarpetaMes()
                                                                                        : estado::CarpetaDatos;
}

bool TotalesSubSeccion3()
{
    // Read from the company folder's configuration on every call.
    return ProgramaEmpresaCfg(CarpetaEmpresa()).sistemaTotalesSubSeccion3();
}

// ------------------------------------------------------------ lists

QList<LineaTrabajador> LeeTrabajadoresCheckList(const QString &carpetaMes)
{
    db::Consulta q(carpetaMes, QStringLiteral("Select PER_NUMRUT,PER_APEPAT,PER_APEMAT from PERSONAL"));
    // The old tables sorted their text in Spanish order (accents and case
    // ignored, Ñ after N).
    q.agrega(QStringLiteral("Order by PER_APEPAT COLLATE ESPANOL,PER_APEMAT COLLATE ESPANOL"));
    q.abre();
    QList<LineaTrabajador> r;
    // Each line's text and its RUT come from the same row, so list positions and RUTs stay in
    // step.
    for (; !q.eof(); q.siguiente())
        r.append({q.texto(QStringLiteral("PER_APEPAT")) + QLatin1Char(' ') + q.texto(QStringLiteral("PER_APEMAT")),
                  q.texto(QStringLiteral("PER_NUMRUT"))});
    return r;
}

bool CargaTrabajadoresCheckList(QStringList &Lineas, QString &Texto)
{
    // Texto is emptied even when no employees are found.
    Texto.clear();
    // Reads the default folder, CarpetaMes().
    const QList<LineaTrabajador> trabajadores = LeeTrabajadoresCheckList();
    if (trabajadores.isEmpty()) {
        MensajeConTitulo(QStringLiteral("Atención !"), QStringLiteral("No existen trabajadores en esta empresa..."),
                         TipoMensaje::Informacion);
        return false;
    }
    // Lineas is cleared only once there are employees to put in it.
    Lineas.clear();
    for (const auto &t : trabajadores) {
        Lineas.append(t.linea);
        estado::TrabajadoresElegidos.append(t.rut);
    }
    return true;
}

bool TodosMarcados(const QList<bool> &Marcas)
{
    for (bool m : Marcas)
        if (!m)
            return false;
    return true;
}

void BuscaLineaPorCodigo(const QStringList &Lista, int Ancho, const QString &Codigo, QString &Linea)
{
    // An empty list returns before Codigo is parsed, so a bad Codigo raises only when there are
    // lines.
    if (Lista.isEmpty())
        return;
    const int buscado = codigoEntero(Codigo);
    // The loop never stops early, so the last match wins and a non-integer prefix raises even
    // after a match. Example: with Ancho 3 and Codigo "7", the lines "007 A" and "  7 B" both read
    // as 7, and Linea ends as "  7 B".
    for (const QString &l : Lista)
        if (codigoEntero(l.left(Ancho)) == buscado)
            Linea = l;
}

int IndiceLineaPorCodigo(const QStringList &Lista, int Ancho, const QString &Codigo)
{
    if (Lista.isEmpty())
        return 0;
    const int buscado = codigoEntero(Codigo);
    // Starting at 0 means a match on the first line and no match give the same result.
    int indice = 0;
    for (int i = 0; i < Lista.size(); ++i)
        if (codigoEntero(Lista.at(i).left(Ancho)) == buscado)
            indice = i;
    return indice;
}
