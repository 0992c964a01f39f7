#include "payroll/registro_liquido.h"

#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"

#include <QDir>

namespace liquidaciones {

QString NombreCheque(const LiquidoTrabajador &t)
{
    return (t.Nombre + QLatin1Char(' ') + t.ApePat + QLatin1Char(' ') + t.ApeMat).left(50);
}

void SobregiroCheque(const QString &carpetaMes, const QString &carpetaEmpresa, const RPeriodo &periodo,
                     const std::vector<LiquidoTrabajador> &liquidos)
{
    if (liquidos.empty())
        return;
    {
        db::Transaccion tx(carpetaMes);
        db::Consulta busca(carpetaMes, QStringLiteral("select rowid as fila from cheques where CHQ_RUT = :v_rut "
                                                      "order by rowid limit 1"));
        db::Consulta cambia(carpetaMes, QStringLiteral("update cheques set CHQ_RUT = :v_rut, CHQ_NOMBRE = :v_nom, "
                                                       "CHQ_SUELDO = :v_sue where rowid = :v_fila"));
        db::Consulta nueva(carpetaMes, QStringLiteral("insert into cheques (CHQ_RUT, CHQ_NOMBRE, CHQ_SUELDO) "
                                                      "values (:v_rut, :v_nom, :v_sue)"));
        for (const LiquidoTrabajador &t : liquidos) {
            busca.param(QStringLiteral(":v_rut"), t.Rut);
            busca.abre();
            const bool hay = !busca.eof();
            const long long fila = hay ? busca.entero(QStringLiteral("fila")) : 0;
            busca.cierra();
            db::Consulta &q = hay ? cambia : nueva;
            q.param(QStringLiteral(":v_rut"), t.Rut);
            q.param(QStringLiteral(":v_nom"), NombreCheque(t));
            q.param(QStringLiteral(":v_sue"), t.Liquido);
            if (hay)
                q.param(QStringLiteral(":v_fila"), fila);
            q.ejecuta();
        }
        tx.confirma();
    }

    const QString clave = periodo.Ano + periodo.Mes;
    ini::ArchivoIni archivo(QDir(carpetaEmpresa).filePath(QStringLiteral("Sobregiro.cfg")));
    // Nothing to remove and nothing to write: the file is left untouched.
    bool hayNegativo = false;
    for (const LiquidoTrabajador &t : liquidos)
        hayNegativo = hayNegativo || t.Liquido < 0;
    if (!hayNegativo && !archivo.existe())
        return;
    archivo.modifica([&](ini::ContenidoIni &c) {
        for (const LiquidoTrabajador &t : liquidos) {
            if (t.Liquido < 0)
                c.fija(t.Rut, clave, ini::ArchivoIni::textoReal(-t.Liquido));
            else if (c.existeClave(t.Rut, clave))
                c.borraClave(t.Rut, clave);
        }
    });
}

} // namespace liquidaciones
