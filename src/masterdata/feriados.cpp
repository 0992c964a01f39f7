/*
 * Builds the vacation vouchers and records the vacation period in each employee's memo.
 * EmpleadosFeriado reads the names of the given RUTs from the working month's personnel table.
 * ComprobantesFeriado lays out a company header and one detail band filled from the shared
 * DatosFeriado, then prints that band once per employee with only the name changing. NotaFeriado
 * builds the memo text, and AnotaFeriados appends it inside one open-month transaction. The month
 * folder comes from CarpetaMes() and the month name comes from estado::Periodo.
 */
#include "masterdata/feriados.h"

#include "core/carpetas.h"
#include "core/estado.h"
#include "core/mes_abierto.h"
#include "core/textos.h"
#include "platform/db/consulta.h"
#include "platform/report/reporte.h"

using namespace reporte;

namespace feriados {

namespace {

// An invalid or null date gives an empty string, so a blank date prints as a blank field.
QString fecha(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

QList<EmpleadoFeriado> EmpleadosFeriado(const QStringList &ruts)
{
    QList<EmpleadoFeriado> r;
    // One prepared query serves every RUT: each pass binds the RUT, opens, reads only the first
    // row and closes.
    db::Consulta q(CarpetaMes(), QStringLiteral("select per_numrut, per_apepat, per_apemat, per_nombre from personal "
                                                 "where per_numrut = :v_rut"));
    for (const QString &rut : ruts) {
        q.param(QStringLiteral("v_rut"), rut).abre();
        // A RUT with no row in the month adds nothing, so the result can be shorter than the
        // input; a RUT given twice appears twice. The name is given name, paternal and maternal
        // surname, each trimmed and joined by single spaces, then cut to 50 characters: a
        // 30-letter given name with two 15-letter surnames makes 62 characters and keeps only the
        // first 50.
        if (!q.eof())
            r.append({rut, (q.texto(QStringLiteral("PER_NOMBRE")).trimmed() + QLatin1Char(' ')
                            + q.texto(QStringLiteral("PER_APEPAT")).trimmed() + QLatin1Char(' ')
                            + q.texto(QStringLiteral("PER_APEMAT")).trimmed())
                               .left(50)});
        // Closing each pass lets the next abre run with the newly bound RUT.
        q.cierra();
    }
    return r;
}

DocumentoPreparado ComprobantesFeriado(const QList<EmpleadoFeriado> &empleados, const DatosFeriado &d)
{
    Reporte rep;
    rep.titulo = QStringLiteral("Comprobante de Feriado");
    // The page is 215.9 x 139.7 mm. ancho is the width left inside the margins and is used to
    // place right-hand and full-width elements.
    rep.pagina = ConfiguracionPagina::conMedida(215.9, 139.7);
    rep.pagina.margenes = {10, 6, 10, 6};
    const double ancho = rep.pagina.areaImpresion().width();

    // The company data is copied into the header labels while the layout is built, so every page
    // shows the same values.
    const DatosEmpresaActiva &e = estado::Empresa;
    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, 24);
    enc.etiqueta(0, 0, 25, 4, QStringLiteral("Razón Social:")).tamano(8);
    enc.etiqueta(25, 0, 110, 4, e.NombreEmpresa).tamano(8).negrita();
    enc.etiqueta(0, 4, 25, 4, QStringLiteral("R.U.T.:")).tamano(8);
    enc.etiqueta(25, 4, 60, 4, RutConGuion(e.RutEmpresa)).tamano(8);
    enc.etiqueta(0, 8, 25, 4, QStringLiteral("Dirección:")).tamano(8);
    enc.etiqueta(25, 8, 110, 4, e.Direccion).tamano(8);
    enc.etiqueta(0, 12, 25, 4, QStringLiteral("Teléfono:")).tamano(8);
    enc.etiqueta(25, 12, 60, 4, e.Telefono).tamano(8);
    enc.etiqueta(ancho - 45, 0, 12, 4, QStringLiteral("Fecha:")).tamano(8);
    enc.fecha(ancho - 33, 0, 33, 4).tamano(8);
    enc.etiqueta(0, 17, ancho, 6, QStringLiteral("COMPROBANTE  DE  FERIADO")).centrado().negrita().tamano(12);

    // saltoPaginaAntes starts every printed copy of the detail band on a new page, which makes one
    // voucher per employee.
    Banda &det = rep.banda(TipoBanda::Detalle, 96);
    det.saltoPaginaAntes = true;
    det.etiqueta(0, 0, 62, 4, QStringLiteral("Correspondiente al Período Contractual:")).tamano(8);
    det.etiqueta(63, 0, 7, 4, QStringLiteral("Del")).tamano(8);
    det.etiqueta(70, 0, 22, 4, fecha(d.del)).tamano(8).negrita();
    det.etiqueta(93, 0, 6, 4, QStringLiteral("Al")).tamano(8);
    det.etiqueta(99, 0, 22, 4, fecha(d.al)).tamano(8).negrita();
    det.etiqueta(0, 5, ancho, 8,
                 QStringLiteral("En cumplimiento a las disposiciones legales vigentes se deja constancia que a contar de "
                                "las fechas que se indican, el trabajador"))
        .tamano(8)
        .ajusta();
    det.etiqueta(0, 14, 10, 4, QStringLiteral("Don:")).tamano(8);
    // "nombre" is the only field in the band; everything else is fixed text taken from d, so all
    // vouchers share the same dates and day counts.
    det.campo(QStringLiteral("nombre"), 10, 14, 120, 4).tamano(8).negrita();
    det.etiqueta(0, 19, 15, 4, QStringLiteral("Hará uso")).tamano(8);
    // parcial true prints PARCIAL, otherwise TOTAL.
    det.etiqueta(15, 19, 18, 4, d.parcial ? QStringLiteral("PARCIAL") : QStringLiteral("TOTAL")).tamano(8).negrita();
    det.etiqueta(33, 19, ancho - 33, 4,
                 QStringLiteral("de su feriado anual con remuneración íntegra de acuerdo al siguiente detalle:"))
        .tamano(8);
    det.etiqueta(0, 25, 88, 4, QStringLiteral("DESCANSO EFECTIVO ENTRE LAS FECHAS QUE SE INDICAN")).tamano(8).negrita();
    det.etiqueta(90, 25, 16, 4, QStringLiteral("DESDE EL")).tamano(8);
    det.etiqueta(106, 25, 22, 4, fecha(d.desde)).tamano(8).negrita();
    det.etiqueta(129, 25, 6, 4, QStringLiteral("AL")).tamano(8);
    det.etiqueta(135, 25, 22, 4, fecha(d.hasta)).tamano(8).negrita();
    det.etiqueta(20, 31, 90, 4, QStringLiteral("DETALLE DEL FERIADO                   DIAS")).tamano(8).negrita();
    const QString filas[5] = {QStringLiteral("DIAS HABILES"), QStringLiteral("VAC. PROGRESIVAS"),
                              QStringLiteral("DOMINGOS E INHABILES"), QStringLiteral("FERIADO FRACCIONADO"),
                              QStringLiteral("SALDO PENDIENTE")};
    // The five rows sit 4 units apart from y 36, so the last one starts at 36 + 16 = 52 and ends
    // at 56, just above the note at 58. filas[i] and d.dias[i] share the same index.
    for (int i = 0; i < 5; ++i) {
        det.etiqueta(20, 36 + i * 4, 60, 4, filas[i]).tamano(8);
        // The label carries both the integer as text and its numeric value with a decimal mask.
        det.etiqueta(80, 36 + i * 4, 15, 4, QString::number(d.dias[size_t(i)]))
            .cifra(double(d.dias[size_t(i)]), QStringLiteral("0.##########"))
            .tamano(8)
            .derecha();
    }
    det.etiqueta(0, 58, 12, 4, QStringLiteral("NOTA:")).tamano(7).negrita();
    det.etiqueta(12, 58, ancho - 12, 12,
                 QStringLiteral("Los días de feriado que se indican son días hábiles; los domingos y festivos "
                                "comprendidos en el período de descanso son remunerados. Si la jornada se distribuye en "
                                "menos de seis días, uno de ellos se considera inhábil. Se extiende en dos ejemplares, "
                                "uno para el trabajador y otro para el empleador."))
        .tamano(6.5)
        .ajusta();
    // The two signature lines are mirrored: 10 to 80 on the left and ancho-80 to ancho-10 on the
    // right. Each caption below is 70 wide to match the length of its line.
    det.linea(10, 86, 80, 86);
    det.linea(ancho - 80, 86, ancho - 10, 86);
    det.etiqueta(10, 87, 70, 4, QStringLiteral("Firma Empleador o Rep. Legal")).centrado().tamano(8);
    det.etiqueta(ancho - 80, 87, 70, 4, QStringLiteral("Firma del trabajador")).centrado().tamano(8);

    // The generator is created only after the layout is complete. The name must be set before each
    // imprime, because the band is reused for every employee.
    GeneradorReporte gen(rep);
    for (const EmpleadoFeriado &emp : empleados) {
        det[QStringLiteral("nombre")] = emp.nombre;
        gen.imprime(det);
    }
    DocumentoPreparado doc = gen.termina();
    // The finished document takes the report's title.
    doc.titulo = rep.titulo;
    return doc;
}

QString NotaFeriado(const QDate &desde, const QDate &hasta)
{
    // Lines are separated by carriage returns, and the note starts and ends with one, so notes
    // appended one after another stay on separate lines.
    const QChar cr(QLatin1Char('\r'));
    return cr + QStringLiteral("Mes de ") + NombreMes(estado::Periodo.Mes).toUpper() + cr
        + QStringLiteral("        Período de vacaciones: del ") + fecha(desde) + QStringLiteral(" al ") + fecha(hasta) + cr;
}

void AnotaFeriados(const QStringList &ruts, const QDate &desde, const QDate &hasta)
{
    const QString mes = CarpetaMes();
    const QString nota = NotaFeriado(desde, hasta);
    TransaccionMesAbierto t(mes);
    // coalesce turns a null memo into an empty string, so appending to a null memo gives the note
    // alone instead of null.
    db::Consulta q(mes, QStringLiteral("update personal set PER_MEMO = coalesce(PER_MEMO, '') || :nota "
                                       "where per_numrut = :v_rut"));
    // hechos keeps a RUT that appears twice in the input from getting the note twice.
    QStringList hechos;
    for (const QString &rut : ruts) {
        if (hechos.contains(rut))
            continue;
        hechos.append(rut);
        // A RUT with no row in the month updates nothing and raises nothing.
        q.param(QStringLiteral("nota"), nota).param(QStringLiteral("v_rut"), rut).ejecuta();
    }
    // Commit happens only after every RUT has been processed.
    t.confirma();
}

} // namespace feriados
