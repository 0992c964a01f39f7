/*
 * The overtime screen: definicionHorasExtras fills the DefinicionEntrada with two fields, one for
 * the 50% overtime and one for the 100% overtime, each saved through GrabaHoraExtra with its kind.
 * Both totals travel as two-element lists in the order of their titles. The constructor adds the
 * list, the detail, and the yearly chart. The chart first gathers the employee's year under a
 * progress window, and opens only when there are hours.
 */
#include "movements/ui/ing_horas_extras.h"

#include "core/carpetas.h"
#include "core/mensajes.h"
#include "core/ui/ventana_status.h"
#include "movements/horas_extras.h"
#include "movements/ui/graficos_asistencia.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>

using namespace movimientos;

DefinicionEntrada TFrmIngHorasExtras::definicionHorasExtras()
{
    DefinicionEntrada d;
    d.caption = QStringLiteral("Horas Extras");
    d.titulo = QStringLiteral("HORAS EXTRAS");
    d.contextoAyuda = 125;
    d.campos = {{QStringLiteral("RxCalcEdit1"), QStringLiteral("Ingreso \nHoras,Minutos\n50%"), QStringLiteral("HOR_CANTI"), 7},
                {QStringLiteral("RxCalcEdit2"), QStringLiteral("100%"), QStringLiteral("HOR_CAN100"), 7}};
    d.teclas = TeclasGrilla::Ninguna;
    d.enterEnGrilla = false;
    d.campoLimpiar = 0;
    // Either field above 0 lets the Enter record the field it was typed in,
    // even when that one holds 0.
    d.prueba = [](const ContextoGrabacion &c) { return c.valores.value(0) > 0 || c.valores.value(1) > 0; };
    d.graba = [](const ContextoGrabacion &c) {
        // The field index picks the kind: field 0 is Normal (50%) and any other field is Cien. For
        // example, a value typed in RxCalcEdit2 is field 1 and is saved as Cien.
        GrabaHoraExtra(c.carpeta, c.rut, c.fecha, c.valor(), c.campo == 0 ? TipoHoraExtra::Normal : TipoHoraExtra::Cien);
        return true;
    };
    d.titulosTotales = {QStringLiteral("Total 50%"), QStringLiteral("Total 100%")};
    d.formatoTotales = FormatoEntrada::Decimal;
    d.totalesEmpleados = [](const QString &carpeta) {
        QHash<QString, QList<double>> t;
        const QHash<QString, TotalHorasExtras> s = TotalesHorasExtras(carpeta);
        for (auto it = s.cbegin(); it != s.cend(); ++it)
            t.insert(it.key(), {it->h50, it->h100});
        return t;
    };
    d.titulosTotalMes = {QStringLiteral("TOTAL 50 %"), QStringLiteral("TOTAL 100 %")};
    d.totalesMes = [](const QString &carpeta) {
        const TotalHorasExtras t = TotalGeneralHorasExtras(carpeta);
        // The same order as titulosTotalMes, 50% first.
        return QList<double>{t.h50, t.h100};
    };
    // This query is not limited to one kind, because both kinds live in the same HorasExt row
    // columns shown below.
    d.sqlDetalle = QStringLiteral("SELECT rowid as fila_mov, * FROM HorasExt Where Per_NumRut=:Per_NumRut ");
    d.tablaDetalle = QStringLiteral("horasext");
    d.columnasDetalle = {{QStringLiteral("Fecha"), QStringLiteral("HOR_FECHA"), FormatoEntrada::DiaMes},
                         {QStringLiteral("50%"), QStringLiteral("HOR_CANTI"), FormatoEntrada::Decimal},
                         {QStringLiteral("100%"), QStringLiteral("HOR_CAN100"), FormatoEntrada::Decimal}};
    return d;
}

TFrmIngHorasExtras::TFrmIngHorasExtras(QWidget *parent) : EntradaMovimiento(definicionHorasExtras(), parent)
{
    setObjectName(QStringLiteral("FrmIngHorasExtras"));
    connect(agregaBoton(QStringLiteral("btnimprimir"), QStringLiteral("&Imprimir")), &QPushButton::clicked, this,
            &TFrmIngHorasExtras::btnimprimirClick);
    connect(agregaBotonDetalle(QStringLiteral("SpeedButton4"), QStringLiteral("Imprimir &Detalle")), &QPushButton::clicked,
            this, &TFrmIngHorasExtras::SpeedButton4Click);
    connect(agregaBotonDetalle(QStringLiteral("SpeedButton1"), QStringLiteral("&Graf. Detalle Anual")),
            &QPushButton::clicked, this, &TFrmIngHorasExtras::SpeedButton1Click);
}

void TFrmIngHorasExtras::btnimprimirClick()
{
    if (const auto doc = InformeTotalHorasExtras(carpeta()))
        muestra(*doc);
}

void TFrmIngHorasExtras::SpeedButton4Click()
{
    if (const auto doc = InformeDetalleHorasExtras(carpeta(), rutActual(), nombreCompleto(filaActual())))
        muestra(*doc);
}

void TFrmIngHorasExtras::SpeedButton1Click()
{
    AnoHorasExtras ano;
    {
        TFrm_Status espera(this);
        espera.setWindowTitle(QStringLiteral("Espere un momento por favor..."));
        espera.show();
        // The year is read from CarpetaPeriodo(), not from the entry's carpeta().
        ano = HorasExtrasDelAno(CarpetaPeriodo(), rutActual(), [&espera](int mes) {
            // Progress is mes*100/12 in whole numbers: month 6 gives 50 and month 12 gives 100.
            // processEvents lets the bar repaint during the read.
            espera.ovcStatusBar->setValue(mes * 100 / 12);
            QApplication::processEvents();
        });
    }
    // With no hours in the whole year, only the message is shown and no chart is built.
    if (!ano.hayHoras) {
        Mensaje(QStringLiteral("Este Trabajador no tiene horas extras en el año"));
        return;
    }
    TFrmGrafHorasExtras g(ano, nombreCompleto(filaActual()), this);
    ejecuta(g);
}
