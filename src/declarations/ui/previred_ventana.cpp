#include "declarations/ui/previred_ventana.h"

#include "core/carpetas.h"
#include "core/configuracion.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/precondiciones.h"
#include "declarations/archivo_previred.h"
#include "declarations/totales_previred.h"
#include "masterdata/afp_isapre.h"
#include "platform/report/ui/print_preview.h"
#include "platform/widgets/cursor_espera.h"

using namespace previred;

const char *TFrmPreviRed::DireccionPreviRed = "https://www.previred.com";

namespace {

VentanaPlanillaElectronica::Miembro miembroPreviRed()
{
    using F = FormatoColumna;
    const auto col = [](const char *titulo, const char *campo, F formato = F::Texto) {
        return ColumnaGrilla{QString::fromUtf8(titulo), QString::fromLatin1(campo), formato};
    };
    return {QStringLiteral("TFrmPreviRed"),
            QStringLiteral("Listado para PreviRed"),
            QStringLiteral("previred"),
            QStringLiteral("per_numrut, tipo_linea"),
            QStringLiteral("per_numrut"),
            RenumeraLineas,
            {col("N°", "numlinea"), col("Rut", "per_numrut"), col("DV", "per_digver"),
             col("Apellido Paterno", "per_apepat"), col("Apellido Materno", "per_apemat"), col("Nombre", "per_nombres"),
             col("Sexo", "per_sexo"), col("Tipo Pago", "per_tipopago"), col("Periodo Desde", "peridesde"),
             col("Periodo Hasta", "perihasta"), col("Régimen", "reg_previ"), col("Tipo Trabajador", "tipo_trab"),
             col("Días Trabajados", "dias_trab"), col("Cod. Movi.", "cod_movi"), col("Fecha Desde", "fec_desde"),
             col("Fecha Hasta", "fec_hasta"), col("Tramo Fam.", "tramo_fam"), col("Cargas Simples", "num_car_sim"),
             col("Cargas Mat.", "num_car_mat"), col("Cargas Inv.", "num_car_inv"),
             col("Asig. Familiar", "asig_fam", F::Monto), col("Asig. RetroAct.", "asig_fam_retro", F::Monto),
             col("Reint. Cargas", "rein_car_fam", F::Monto)},
            QStringLiteral("&PreviRed"),
            QString::fromLatin1(TFrmPreviRed::DireccionPreviRed),
            true,
            QStringLiteral("Archivo de Texto (*.txt)"),
            QStringLiteral("Señor Usuario, este proceso hará que se\reliminen todas las modificaciones que haya\r"
                           "realizado hasta el momento en este archivo"),
            [] { return NombreArchivoPorDefecto(estado::CodEmpresa, estado::Periodo); },
            EscribeArchivoPreviRed};
}

} // namespace

TFrmPreviRed::TFrmPreviRed(QWidget *parent, AbreMaestro abreMaestro, AbreEditor abreEditor)
    : VentanaPlanillaElectronica(miembroPreviRed(), parent, std::move(abreEditor)), qryPreviRedGrid(qryPreviRed),
      m_abreMaestro(std::move(abreMaestro))
{
}

bool TFrmPreviRed::Prepara()
{
    const nomina::CarpetasMes carpetas{estado::CarpetaDatos, CarpetaEmpresa(), CarpetaPeriodo(), CarpetaMes()};
    // The build empties the table inside its own transaction: a failure or
    // a cancelled code question leaves the clerk's lines as they were.
    const bool cerrado = MesCerrado(estado::Periodo.AnoNum, estado::Periodo.MesNum);
    return PreparandoPrevi(carpetas, estado::Periodo, [this, cerrado](const CodigoFaltante &c) {
        const CursorNormal flecha;
        // A closed month lets change neither the month's parameters (the
        // CCAF's and the Mutual's codes) nor the fund and insurer lists: the
        // build stops once and the clerk is told where the code is entered,
        // instead of being shown a list that keeps nothing, again and again.
        if (cerrado) {
            const bool enLista = c.tipo == CodigoFaltante::Afp || c.tipo == CodigoFaltante::Isapre;
            Mensaje(MensajeCodigoFaltante(c) + QStringLiteral("\r\r")
                    + (enLista ? precondiciones::ListaEnMesCerrado(c.tipo == CodigoFaltante::Afp, true)
                               : precondiciones::CodigoEnMesCerrado()));
            return false;
        }
        if (Confirma(MensajeCodigoFaltante(c)) != IdOk)
            return false;
        if (m_abreMaestro)
            m_abreMaestro(c);
        return true;
    });
}

void TFrmPreviRed::Compara()
{
    // The month's CCAF and Mutual as they were when the screen opened.
    const QList<FilaTotal> filas = LlenaTotales(CarpetaMes(), estado::CarpetaDatos, NombreCaja, NombreMutual,
                                                PreviRedCfg().lista(QLatin1String(PreviRedCfg::Apv)));
    TFrmPrintPreview::abre(ReporteTotalesPreviRed(filas, QStringLiteral("Totales para PreviRed")), this);
}
