#include "payroll/sobregiro.h"

#include "core/configuracion.h"
#include "core/mes_abierto.h"
#include "core/textos.h"
#include "platform/db/consulta.h"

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

} // namespace

QString NombreMesAnterior(const RPeriodo &periodo) { return NombresMeses().at(mesAnterior(periodo).MesNum - 1); }

ResultadoSobregiro EliminaSobregiro(const QString &carpetaEmpresa, const RPeriodo &periodo, const QString &rut)
{
    static const QRegularExpression forma(QStringLiteral("^[0-9]{1,9}-[0-9K]$"));
    const QString r = rut.trimmed().toUpper();
    if (!forma.match(r).hasMatch() || !ValidaRut(r))
        return ResultadoSobregiro::RutInvalido;
    const RPeriodo anterior = mesAnterior(periodo);
    // The key is what the working month's pay deducts: a closed month's pay
    // is what its closing recorded, so its key stays. Looked at holding the
    // month's lock, so that a closing on another workstation either comes
    // first and is seen, or waits until the key is gone.
    const QString carpetaMes = QDir(carpetaEmpresa).filePath(QStringLiteral("Periodo%1/Mes%2").arg(periodo.Ano, periodo.Mes));
    std::optional<TransaccionMesAbierto> t;
    if (QFileInfo::exists(db::archivoBase(carpetaMes)))
        t.emplace(carpetaMes, TransaccionMesAbierto::AdmiteCerrado{});
    if (t ? t->mesCerrado() : MesCerradoAhora(carpetaMes))
        return ResultadoSobregiro::MesCerrado;
    return SobregiroCfg(carpetaEmpresa).borraMontoExistente(r, anterior.AnoNum, anterior.MesNum)
               ? ResultadoSobregiro::Eliminado
               : ResultadoSobregiro::SinSobregiro;
}

} // namespace pagos
