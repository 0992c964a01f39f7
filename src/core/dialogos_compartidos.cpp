/*
 * Turns the small pickers' answers into values and shared state, apart from their windows. Only
 * accepting or cancelling the section picker writes the shared `estado` fields; the other
 * functions return values computed from their arguments, and the section list is read from the
 * active company's database.
 */
#include "core/dialogos_compartidos.h"

#include "core/carpetas.h"
#include "core/mensajes.h"
#include "platform/db/consulta.h"

namespace dialogos {

QList<Seccion> LeeSecciones()
{
    QList<Seccion> secciones;
    const QString carpeta = CarpetaEmpresa();
    if (!db::existeTabla(carpeta, QStringLiteral("seccion")))
        return secciones;
    db::Consulta q(carpeta, QStringLiteral("select SEC_CODIGO, SEC_NOMBRE from seccion order by SEC_CODIGO"));
    q.abre();
    for (; !q.eof(); q.siguiente())
        secciones.append({int(q.entero(QStringLiteral("SEC_CODIGO"))), q.texto(QStringLiteral("SEC_NOMBRE")).trimmed()});
    return secciones;
}

bool AceptaCentroCosto(bool porSeccion, std::optional<int> codigo)
{
    if (porSeccion && !codigo) {
        // The plain message box, as the picker always showed it.
        MensajeConTitulo(QString(), QStringLiteral("Seleccione la Sección"), TipoMensaje::Aviso);
        return false;
    }
    estado::SigueCentroCosto = true;
    estado::SeccionElegida = codigo ? QString::number(*codigo) : QString();
    return true;
}

void CancelaCentroCosto()
{
    estado::SigueCentroCosto = false;
}

int MesElegido(bool aceptado, int indiceLinea)
{
    if (!aceptado || indiceLinea < 0 || indiceLinea > 11)
        return 0;
    // Row index 0 is January, so index 4 gives 5 (May).
    return indiceLinea + 1;
}

QDate FechaRetiroInicial(const RPeriodo &periodo, const QDate &hoy)
{
    const QDate primero(periodo.AnoNum, periodo.MesNum, 1);
    if (!primero.isValid())
        return {};
    // The day is clamped to the month's length. For example, today the 31st with working month
    // April 2024 gives 30 April. A period that is not a valid date returns the null date above.
    return QDate(periodo.AnoNum, periodo.MesNum, qMin(hoy.day(), primero.daysInMonth()));
}

QString TextoFechaRetiro(bool aceptado, const QDate &fecha)
{
    if (!aceptado)
        return QStringLiteral("//");
    return fecha.toString(QStringLiteral("dd/MM/yyyy"));
}

std::optional<LineaCodigo> SeparaDatoElegido(const QString &dato)
{
    if (dato.isEmpty())
        return std::nullopt;
    // The first two characters are the code, the third is skipped, and the rest is the name. For
    // example, "01 Ventas" gives "01" and "Ventas"; a line of two characters gives an empty name.
    return LineaCodigo{dato.left(2), dato.mid(3)};
}

} // namespace dialogos
