/*
 * Loads the active company's working month for the contribution forms: that month's pay data, the
 * previous calendar month's data, the company and the chosen section's name. `vista()` then hands
 * out a `MesPlanillas` holding pointers into this object, so the `MesCargado` must outlive every
 * view taken from it.
 */
#include "contribution_forms/carga_planillas.h"

#include "core/carpetas.h"
#include "core/dialogos_compartidos.h"

#include <QFileInfo>

namespace planillas {

MesPlanillas MesCargado::vista() const
{
    MesPlanillas m;
    m.datos = &datos;
    // An empty `anterior` gives a null pointer in the view.
    m.anterior = anterior ? &*anterior : nullptr;
    m.empresa = empresa;
    m.seccion = seccion;
    m.nombreSeccion = nombreSeccion;
    return m;
}

MesCargado CargaMesPlanillas(bool fijosObligatorio)
{
    MesCargado m;
    const RPeriodo periodo = estado::Periodo;
    m.datos = nomina::CargaDatosMes(nomina::CarpetasMesActivo(), periodo, fijosObligatorio);
    // January wraps to the year before: MesNum 1 of year N gives month 12 of year N-1.
    const int mesAnterior = periodo.MesNum <= 1 ? 12 : periodo.MesNum - 1;
    const int anoAnterior = periodo.MesNum <= 1 ? periodo.AnoNum - 1 : periodo.AnoNum;
    nomina::CarpetasMes previas;
    previas.Datos = estado::CarpetaDatos;
    previas.Empresa = CarpetaEmpresa();
    previas.Mes = carpetaMesDe(estado::CodEmpresa, anoAnterior, mesAnterior);
    previas.Periodo = QFileInfo(previas.Mes).path();
    m.anterior = nomina::CargaDatosMesAnterior(previas, RPeriodo::de(anoAnterior, mesAnterior));
    m.empresa = estado::Empresa;
    m.seccion = estado::SeccionElegida.trimmed();
    if (!m.seccion.isEmpty())
        for (const dialogos::Seccion &s : dialogos::LeeSecciones())
            if (QString::number(s.codigo) == m.seccion)
                m.nombreSeccion = s.nombre.trimmed();
    return m;
}

} // namespace planillas
