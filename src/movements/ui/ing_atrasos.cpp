/*
 * The delays screen: definicionAtrasos fills the DefinicionEntrada for one hours,minutes field
 * saved through GrabaAtraso into the shared Inasiste table. Its totals and detail are limited to
 * delay rows. The buttons open the total list, the current employee's detail, the chart, and the
 * dialog that sets the chart's day. The chart and the dialog both use the key "ATRASOS", so the
 * chart reads back what the dialog stores.
 */
#include "movements/ui/ing_atrasos.h"

#include "core/estado.h"
#include "movements/atrasos.h"
#include "movements/ui/graficos_asistencia.h"

#include <QPushButton>

using namespace movimientos;

DefinicionEntrada TFrmIngAtrasos::definicionAtrasos()
{
    DefinicionEntrada d;
    d.caption = QStringLiteral("Atrasos");
    d.titulo = QStringLiteral("ATRASOS");
    d.contextoAyuda = 115;
    // The value is typed as hours,minutes and stored in INA_MINUTO.
    d.campos = {{QStringLiteral("Ed_Horas"), QStringLiteral("Ingreso \nHoras,Minutos"), QStringLiteral("INA_MINUTO"), 7}};
    d.teclas = TeclasGrilla::Decimales;
    // Each typed value is written, and the save always reports success.
    d.graba = [](const ContextoGrabacion &c) {
        GrabaAtraso(c.carpeta, c.rut, c.fecha, c.valor());
        return true;
    };
    d.titulosTotales = {QStringLiteral("Total Horas")};
    d.formatoTotales = FormatoEntrada::Decimal;
    // Each employee's total becomes a one-element list, matching the single "Total Horas" title.
    d.totalesEmpleados = [](const QString &carpeta) {
        QHash<QString, QList<double>> t;
        const QHash<QString, double> s = TotalesAtrasos(carpeta);
        for (auto it = s.cbegin(); it != s.cend(); ++it)
            t.insert(it.key(), {it.value()});
        return t;
    };
    d.titulosTotalMes = {QStringLiteral("TOTAL GENERAL ")};
    d.totalesMes = [](const QString &carpeta) { return QList<double>{TotalGeneralAtrasos(carpeta)}; };
    // Delays share the Inasiste table with absences; Ina_Tipo='A' keeps the detail to delay rows,
    // and absences use 'I'.
    d.sqlDetalle = QStringLiteral("SELECT rowid as fila_mov, * FROM Inasiste Where Per_NumRut=:Per_NumRut And Ina_Tipo='A'");
    d.tablaDetalle = QStringLiteral("inasiste");
    d.columnasDetalle = {{QStringLiteral("Fecha"), QStringLiteral("INA_FECDES"), FormatoEntrada::DiaMes},
                         {QStringLiteral("Horas"), QStringLiteral("INA_MINUTO"), FormatoEntrada::Decimal}};
    return d;
}

TFrmIngAtrasos::TFrmIngAtrasos(QWidget *parent) : EntradaMovimiento(definicionAtrasos(), parent)
{
    setObjectName(QStringLiteral("FrmIngAtrasos"));
    connect(agregaBoton(QStringLiteral("btnimprimir"), QStringLiteral("&Imprimir")), &QPushButton::clicked, this,
            &TFrmIngAtrasos::btnimprimirClick);
    connect(agregaBoton(QStringLiteral("SpeedButton2"), QStringLiteral("&Graficar"), QStringLiteral("Graficar atrasos...")),
            &QPushButton::clicked, this, &TFrmIngAtrasos::SpeedButton2Click);
    connect(agregaBoton(QStringLiteral("SpeedButton3"), QStringLiteral("Con&figurar"), QStringLiteral("Configurar gráfico...")),
            &QPushButton::clicked, this, &TFrmIngAtrasos::SpeedButton3Click);
    connect(agregaBotonDetalle(QStringLiteral("SpeedButton5"), QStringLiteral("Imprimir &Detalle")), &QPushButton::clicked,
            this, &TFrmIngAtrasos::SpeedButton5Click);
}

void TFrmIngAtrasos::btnimprimirClick()
{
    // A null report shows nothing.
    if (const auto doc = InformeTotalAtrasos(carpeta()))
        muestra(*doc);
}

void TFrmIngAtrasos::SpeedButton5Click()
{
    if (const auto doc = InformeDetalleAtrasos(carpeta(), rutActual(), nombreCompleto(filaActual())))
        muestra(*doc);
}

void TFrmIngAtrasos::SpeedButton2Click()
{
    PeticionGrafico p;
    p.primerMes = p.ultimoMes = estado::Periodo.MesNum;
    // The day comes from the same "ATRASOS" key that the configure dialog below is given.
    p.dia = LeerDiaGrafico(QStringLiteral("ATRASOS"));
    // "A" asks for delays, not absences.
    GraficarAtrasosInasistencias(QStringLiteral("A"), p, this, ejecutaDialogo);
    activa();
}

void TFrmIngAtrasos::SpeedButton3Click()
{
    // The kind string must match the key passed to LeerDiaGrafico above.
    TFrmCfg_Grafico d(QStringLiteral("ATRASOS"), this);
    ejecuta(d);
}
