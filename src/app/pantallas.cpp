/*
 * Fills the shared screen registry at start-up, where each entry maps a screen's name to a factory
 * that takes the parent widget and the request and returns the dialog's result. The core company,
 * period and master screens are registered here directly. Then the company and user hooks are
 * installed and each module registers its own screens. Last, the company hook is set so that a new
 * company opens the parameter table.
 */
#include "app/pantallas.h"

#include "app/despachador.h"
#include "app/fabrica_modal.h"
#include "app/instala_ganchos_empresas.h"
#include "app/instala_ganchos_usuarios.h"
#include "app/pantallas_cierre.h"
#include "app/pantallas_contabilidad.h"
#include "app/pantallas_contratos.h"
#include "app/pantallas_libro.h"
#include "app/pantallas_finiquitos.h"
#include "app/pantallas_renta_anual.h"
#include "app/pantallas_movimientos.h"
#include "app/pantallas_asistencia.h"
#include "app/pantallas_liquidaciones.h"
#include "app/pantallas_pagos.h"
#include "app/pantallas_parametros.h"
#include "app/pantallas_personal.h"
#include "app/pantallas_previred.h"
#include "app/pantallas_electronicas.h"
#include "app/pantallas_planillas.h"
#include "core/ganchos_empresa.h"
#include "masterdata/afp_isapre.h"
#include "masterdata/ui/afp_isapre_ventanas.h"
#include "masterdata/ui/articulos_ventana.h"
#include "masterdata/ui/cuentas_ventanas.h"
#include "masterdata/ui/grafico_afp.h"
#include "masterdata/ui/tabla_parametros.h"
#include "masterdata/ui/tipos_movimiento_ventanas.h"
#include "core/ui/activa_empresa.h"
#include "core/ui/cambio_mes.h"
#include "core/ui/lista_empresas.h"
#include "core/ui/reabre_mes.h"

void registraPantallas()
{
    RegistroPantallas &r = registroPantallas();
    // One master window serves both lists. estado::ModoAfp is set before the window is built, so
    // any text other than "ISAPRE", an empty one included, opens the AFP list. For example,
    // PeticionCodigoFaltante sends "ISAPRE" for a missing insurer code.
    r.registra(QStringLiteral("Tfrmingafpisapre"), [](QWidget *padre, const PeticionPantalla &p) {
        estado::ModoAfp = p.texto != QLatin1String("ISAPRE");
        Tfrmingafpisapre v(padre);
        // The window keeps its own title unless the request brings one.
        if (!p.titulo.isEmpty())
            v.setWindowTitle(p.titulo);
        return v.exec();
    });
    r.registra(QStringLiteral("TFormaMntHabDesc"), fabricaModal<TFormaMntHabDesc>());
    r.registra(QStringLiteral("TFrmCuentas"), fabricaModal<TFrmCuentas>());
    r.registra(QStringLiteral("TFormaArticulos"), fabricaModal<TFormaArticulos>());
    r.registra(QStringLiteral("TFrmGrafAFp"), fabricaModal<TFrmGrafAFp>());
    r.registra(QStringLiteral("TFormaEmpresas"), fabricaModal<TFormaEmpresas>());
    r.registra(QStringLiteral("TFormaSelEmpresa"), fabricaModal<TFormaSelEmpresa>());
    r.registra(QStringLiteral("TFormaPeriodo"), fabricaModal<TFormaPeriodo>());
    r.registra(QStringLiteral("TFrmModificaMesAnt"), fabricaModal<TFrmModificaMesAnt>());
    instalaGanchosEmpresas();
    instalaGanchosUsuarios();
    RegistraPantallasParametros();
    RegistraPantallasContratos();
    RegistraPantallasLibro();
    RegistraPantallasMovimientos();
    RegistraPantallasAsistencia();
    RegistraPantallasPersonal();
    RegistraPantallasLiquidaciones();
    RegistraPantallasPagos();
    RegistraPantallasPrevired();
    RegistraPantallasElectronicas();
    RegistraPantallasCierre();
    RegistraPantallasPlanillas();
    RegistraPantallasFiniquitos();
    RegistraPantallasContabilidad();
    RegistraPantallasRentaAnual();
    // A new company goes straight to its parameters; the step's day is
    // taken as it opens and holds until it ends.
    ganchosEmpresa().tablaParametros = [](QWidget *padre, const QString &rut) {
        // The parameter table opens on page 0, and the new company's rut travels inside
        // EmpresaNueva together with the date.
        MuestraTablaParametros(padre, 0, parametros::EmpresaNueva{rut, QDate::currentDate()});
    };
}
