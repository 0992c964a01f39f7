#include "payroll/sobregiro.h"

#include "core/configuracion.h"
#include "core/grabacion_archivos.h"
#include "core/mes_abierto.h"
#include "core/textos.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>

namespace pagos {

namespace {

RPeriodo mesAnterior(const RPeriodo &p)
{
    return p.MesNum == 1 ? RPeriodo::de(p.AnoNum - 1, 12) : RPeriodo::de(p.AnoNum, p.MesNum - 1);
}

const QRegularExpression &formaRut()
{
    static const QRegularExpression forma(QStringLiteral("^[0-9]{1,9}-[0-9K]$"));
    return forma;
}

// The key removed and its removal recorded, on content read for the write.
// A key the run set again after an earlier removal holds what the clerk
// had not removed (the overdraft grew): the record then keeps the sum of
// both removals, so a later run takes out all the clerk removed.
void eliminaYRegistra(ini::ContenidoIni &c, const QString &rut, const QString &clave)
{
    const QString seccion = SeccionEliminados(clave);
    QString monto = c.valor(rut, clave, QStringLiteral("0")).trimmed();
    bool habia = false;
    const std::optional<double> antes = MontoEliminado(c.valor(seccion, rut, QString(), &habia).trimmed());
    const std::optional<double> ahora = MontoEliminado(monto);
    if (habia && antes && ahora)
        monto = ini::ArchivoIni::textoReal(*antes + *ahora);
    c.fija(seccion, rut, monto);
    SobregiroCfg::quitaMonto(c, rut, clave);
}

} // namespace

QString SeccionEliminados(const QString &clave) { return QStringLiteral("Eliminados ") + clave; }

bool EsSeccionEliminados(const QString &seccion)
{
    const QString s = seccion.trimmed();
    return s.compare(QStringLiteral("Eliminados"), Qt::CaseInsensitive) == 0
           || s.startsWith(QStringLiteral("Eliminados "), Qt::CaseInsensitive);
}

bool EsSeccionTrabajador(const QString &seccion)
{
    const QString r = seccion.trimmed().toUpper();
    return formaRut().match(r).hasMatch() && ValidaRut(r);
}

std::optional<double> MontoEliminado(const QString &valor)
{
    static const QRegularExpression forma(QStringLiteral("^[0-9]{1,15}$"));
    if (!forma.match(valor).hasMatch())
        return std::nullopt;
    const double monto = valor.toDouble();
    if (monto <= 0)
        return std::nullopt;
    return monto;
}

QString NombreMesAnterior(const RPeriodo &periodo) { return NombresMeses().at(mesAnterior(periodo).MesNum - 1); }

ResultadoSobregiro EliminaSobregiro(const QString &carpetaEmpresa, const RPeriodo &periodo, const QString &rut)
{
    const QString r = rut.trimmed().toUpper();
    if (!EsSeccionTrabajador(r))
        return ResultadoSobregiro::RutInvalido;
    const RPeriodo anterior = mesAnterior(periodo);
    const QString clave = QStringLiteral("%1%2").arg(anterior.AnoNum, 4, 10, QLatin1Char('0')).arg(anterior.MesNum, 2, 10, QLatin1Char('0'));
    const QString ruta = QDir(carpetaEmpresa).filePath(QStringLiteral("Sobregiro.cfg"));
    // The key is what the working month's pay deducts: a closed month's pay
    // is what its closing recorded, so its key stays.
    const auto resultadoCerrado = [&](const ini::ContenidoIni &c) {
        return c.existeClave(r, clave) ? ResultadoSobregiro::MesCerrado : ResultadoSobregiro::SinSobregiro;
    };
    const QString carpetaMes = QDir(carpetaEmpresa).filePath(QStringLiteral("Periodo%1/Mes%2").arg(periodo.Ano, periodo.Mes));
    if (!QFileInfo::exists(db::archivoBase(carpetaMes))) {
        if (MesCerradoAhora(carpetaMes))
            return resultadoCerrado(ini::ArchivoIni(ruta).lee());
        bool habia = false;
        ini::ArchivoIni archivo(ruta);
        if (archivo.existe())
            archivo.modifica([&](ini::ContenidoIni &c) {
                habia = c.existeClave(r, clave);
                if (habia)
                    eliminaYRegistra(c, r, clave);
            });
        return habia ? ResultadoSobregiro::Eliminado : ResultadoSobregiro::SinSobregiro;
    }
    // Locks in the order of the slips' record, which writes the same file
    // with the month's rows: the company, the file, then the month. Looked
    // at holding the month's lock, so that a closing on another workstation
    // either comes first and is seen, or waits until the key is gone.
    GrabacionConArchivos archivos(carpetaMes, {ruta});
    TransaccionMesAbierto t(carpetaMes, TransaccionMesAbierto::AdmiteCerrado{});
    const ini::ContenidoIni actual = ini::ArchivoIni(ruta).lee();
    if (t.mesCerrado())
        return resultadoCerrado(actual);
    if (!actual.existeClave(r, clave))
        return ResultadoSobregiro::SinSobregiro;
    archivos.modifica(ruta, [&](ini::ContenidoIni &c) { eliminaYRegistra(c, r, clave); });
    archivos.anota();
    t.confirma();
    archivos.confirma();
    return ResultadoSobregiro::Eliminado;
}

} // namespace pagos
