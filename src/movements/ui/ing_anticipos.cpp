#include "movements/ui/ing_anticipos.h"

#include "movements/anticipos.h"

using namespace movimientos;

DefinicionEntrada TFrmIngAnticipos::definicionAnticipos()
{
    DefinicionEntrada d;
    d.caption = QStringLiteral("Anticipos");
    d.titulo = QStringLiteral("ANTICIPOS");
    d.contextoAyuda = 110;
    d.campos = {{QStringLiteral("Ed_Monto"), QStringLiteral("Ingrese Monto"), QStringLiteral("ANT_MONTO"), 7}};
    d.teclas = TeclasGrilla::Digitos;
    d.graba = [](const ContextoGrabacion &c) {
        GrabaAnticipo(c.carpeta, c.rut, c.fecha, c.valor());
        return true;
    };
    d.titulosTotales = {QStringLiteral("MontoTotal")};
    d.formatoTotales = FormatoEntrada::Monto;
    d.totalesEmpleados = [](const QString &carpeta) {
        QHash<QString, QList<double>> t;
        const QHash<QString, double> s = TotalesAnticipos(carpeta);
        for (auto it = s.cbegin(); it != s.cend(); ++it)
            t.insert(it.key(), {it.value()});
        return t;
    };
    d.titulosTotalMes = {QStringLiteral("TOTAL GENERAL $")};
    d.totalesMes = [](const QString &carpeta) { return QList<double>{TotalGeneralAnticipos(carpeta)}; };
    d.sqlDetalle = QStringLiteral("SELECT rowid as fila_mov, * FROM Anticipo Where Per_NumRut=:Per_NumRut ");
    d.tablaDetalle = QStringLiteral("anticipo");
    d.columnasDetalle = {{QStringLiteral("Fecha"), QStringLiteral("ANT_FECHA"), FormatoEntrada::DiaMes},
                         {QStringLiteral("Monto"), QStringLiteral("ANT_MONTO"), FormatoEntrada::Monto}};
    return d;
}

TFrmIngAnticipos::TFrmIngAnticipos(QWidget *parent) : EntradaMovimiento(definicionAnticipos(), parent)
{
    setObjectName(QStringLiteral("FrmIngAnticipos"));
}
