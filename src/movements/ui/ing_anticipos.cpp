/*
 * The advances screen: definicionAnticipos fills the DefinicionEntrada that EntradaMovimiento is
 * built from, with one amount field saved through GrabaAnticipo, per-employee and monthly totals,
 * and a detail query on the Anticipo table. The constructor then adds the buttons and wires each
 * to its action. Both lists go through listaAnticipos, which takes the section from the shared
 * estado::SeccionElegida and estado::SigueCentroCosto and clears that section on each way out.
 * Cheques go through the cheque options dialog first, then the selected employees' cheques, then
 * the screen or the default printer.
 */
#include "movements/ui/ing_anticipos.h"

#include "core/carpetas.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/schema.h"
#include "core/ui/ventana_centro_costo.h"
#include "movements/anticipos.h"
#include "movements/ui/graficos_asistencia.h"
#include "payroll/cheques.h"
#include "payroll/ui/detalle_cheque.h"

#include <QPushButton>

using namespace movimientos;

DefinicionEntrada TFrmIngAnticipos::definicionAnticipos()
{
    DefinicionEntrada d;
    d.caption = QStringLiteral("Anticipos");
    d.titulo = QStringLiteral("ANTICIPOS");
    d.contextoAyuda = 110;
    d.campos = {{QStringLiteral("Ed_Monto"), QStringLiteral("Ingrese Monto"), QStringLiteral("ANT_MONTO"), 7, false, true,
                 CifrasColumna(QStringLiteral("anticipo"), QStringLiteral("ANT_MONTO"))}};
    d.teclas = TeclasGrilla::Digitos;
    // Each typed amount is written for the row's rut and the entry date, and the save always
    // reports success, so nothing here refuses a value.
    d.graba = [](const ContextoGrabacion &c) {
        GrabaAnticipo(c.carpeta, c.rut, c.fecha, c.valor());
        return true;
    };
    d.titulosTotales = {QStringLiteral("MontoTotal")};
    d.formatoTotales = FormatoEntrada::Monto;
    // Each employee's single total becomes a one-element list, matching the one title in
    // titulosTotales. For example, {"123": 5000} becomes {"123": [5000]}.
    d.totalesEmpleados = [](const QString &carpeta) {
        QHash<QString, QList<double>> t;
        const QHash<QString, double> s = TotalesAnticipos(carpeta);
        for (auto it = s.cbegin(); it != s.cend(); ++it)
            t.insert(it.key(), {it.value()});
        return t;
    };
    d.titulosTotalMes = {QStringLiteral("TOTAL GENERAL $")};
    d.totalesMes = [](const QString &carpeta) { return QList<double>{TotalGeneralAnticipos(carpeta)}; };
    // The rowid comes back as fila_mov next to every column, and :Per_NumRut is bound to the
    // current employee.
    d.sqlDetalle = QStringLiteral("SELECT rowid as fila_mov, * FROM Anticipo Where Per_NumRut=:Per_NumRut ");
    d.tablaDetalle = QStringLiteral("anticipo");
    d.columnasDetalle = {{QStringLiteral("Fecha"), QStringLiteral("ANT_FECHA"), FormatoEntrada::DiaMes},
                         {QStringLiteral("Monto"), QStringLiteral("ANT_MONTO"), FormatoEntrada::Monto}};
    return d;
}

TFrmIngAnticipos::TFrmIngAnticipos(QWidget *parent) : EntradaMovimiento(definicionAnticipos(), parent)
{
    setObjectName(QStringLiteral("FrmIngAnticipos"));
    connect(agregaBoton(QStringLiteral("btnimprimir"), QStringLiteral("&Imp.p/Firma")), &QPushButton::clicked, this,
            &TFrmIngAnticipos::btnimprimirClick);
    connect(agregaBoton(QStringLiteral("SpeedButton3"), QStringLiteral("Imp. C&heques")), &QPushButton::clicked, this,
            &TFrmIngAnticipos::SpeedButton3Click);
    connect(agregaBoton(QStringLiteral("SpeedButton2"), QStringLiteral("Imp.&Totales")), &QPushButton::clicked, this,
            &TFrmIngAnticipos::SpeedButton2Click);
    connect(agregaBoton(QStringLiteral("SpeedButton1"), QStringLiteral("&Graficar"), QStringLiteral("Graficar anticipos...")),
            &QPushButton::clicked, this, &TFrmIngAnticipos::SpeedButton1Click);
    connect(agregaBotonDetalle(QStringLiteral("SpeedButton4"), QStringLiteral("Imprimir &Detalle")), &QPushButton::clicked,
            this, &TFrmIngAnticipos::SpeedButton4Click);
}

void TFrmIngAnticipos::listaAnticipos(bool firma)
{
    // Reset before the optional section dialog, so a choice left from an earlier run does not
    // carry over. Without sections the list is built with an empty section.
    estado::SigueCentroCosto = true;
    estado::SeccionElegida.clear();
    if (HaySecciones(CarpetaEmpresa())) {
        TFrmVenCentroCosto d(this);
        ejecuta(d);
    }
    // A chosen section with no staff in this folder stops here with a message and drops the
    // choice.
    if (!estado::SeccionElegida.isEmpty() && !HayPersonalSeccion(carpeta(), estado::SeccionElegida)) {
        Mensaje(QStringLiteral("No hay datos para esta Sección"));
        estado::SeccionElegida.clear();
        return;
    }
    // The list is built only while SigueCentroCosto is still true after the dialog step. A null
    // report shows nothing.
    if (estado::SigueCentroCosto) {
        const auto doc = firma ? InformeAnticiposFirma(carpeta(), estado::SeccionElegida)
                               : InformeTotalAnticipos(carpeta(), estado::SeccionElegida);
        if (doc)
            muestra(*doc);
    }
    // Cleared so the choice does not stay in the shared state after the list.
    estado::SeccionElegida.clear();
}

void TFrmIngAnticipos::btnimprimirClick() { listaAnticipos(true); }

void TFrmIngAnticipos::SpeedButton2Click() { listaAnticipos(false); }

void TFrmIngAnticipos::SpeedButton4Click()
{
    if (const auto doc = InformeDetalleAnticipos(carpeta(), rutActual(), nombreCompleto(filaActual())))
        muestra(*doc);
}

void TFrmIngAnticipos::SpeedButton3Click()
{
    // Esc or the close box on the dialog gives the cheques up: nothing is
    // printed, not even on the default printer.
    TFrmDetalleCheque d(this);
    if (ejecuta(d) != QDialog::Accepted)
        return;
    // The check happens only after the dialog is accepted, so an empty selection still asks for
    // the cheque options first.
    const QStringList ruts = rutsSeleccionados();
    if (ruts.isEmpty()) {
        Mensaje(QStringLiteral("Seleccione por lo menos un trabajador"));
        return;
    }
    cheques::TFrmFormatoCheques cheque;
    // The cheque format is applied before any row is added.
    cheques::AplicaFormatoCheque(cheque);
    for (const ChequeAnticipo &c : ChequesAnticipos(carpeta(), ruts))
        cheque.agrega(c.nombre, c.monto);
    // No rows means ChequesAnticipos returned nothing for the selected employees.
    if (cheque.filas().isEmpty()) {
        Mensaje(QStringLiteral("No existen datos para desplegar este informe"));
        return;
    }
    // The strike-through choices come from the accepted dialog and must be set before prepara
    // builds the document.
    cheque.tachaOrden = d.tachaOrden();
    cheque.tachaPortador = d.tachaPortador();
    // When estado::FechaCheque is invalid, today's date is used.
    const QDate fecha = estado::FechaCheque.isValid() ? estado::FechaCheque : QDate::currentDate();
    const reporte::DocumentoPreparado doc = cheque.prepara(fecha);
    // When imprimeDirecto is unset, or returns false, the error message is shown instead of
    // printing.
    if (d.verEnPantalla())
        muestra(doc);
    else if (!imprimeDirecto || !imprimeDirecto(doc))
        MensajeError(QStringLiteral("No se pudo imprimir los cheques en la impresora predeterminada"));
}

void TFrmIngAnticipos::SpeedButton1Click()
{
    PeticionGrafico p;
    // The chart covers only the working month, because the first and last months are the same.
    p.primerMes = p.ultimoMes = estado::Periodo.MesNum;
    GraficarAnticipos(p, this, ejecutaDialogo);
    activa();
}
