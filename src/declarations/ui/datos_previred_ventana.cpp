#include "declarations/ui/datos_previred_ventana.h"

#include "core/carpetas.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "declarations/datos_previred.h"
#include "declarations/planilla_previred.h"
#include "platform/db/consulta.h"
#include "platform/widgets/edit_monto.h"

#include <QAbstractButton>

using namespace editor_lineas;

TFrmDatosPreviRed::TFrmDatosPreviRed(QWidget *parent)
    : EditorLineas(QStringLiteral("TFrmDatosPreviRed"), QStringLiteral("Modificar Datos"), QStringLiteral("previred"),
                   previred::CamposPreviRed(), parent)
{
    // A plan in UF is agreed with three decimals; one in pesos is whole.
    if (QAbstractButton *uf = findChild<QAbstractButton *>(QStringLiteral("moneda_plan_1")))
        connect(uf, &QAbstractButton::toggled, this, &TFrmDatosPreviRed::formaPactada);
}

void TFrmDatosPreviRed::formaPactada()
{
    fijaDecimales(QStringLiteral("cotiza_pactada"), valor(QStringLiteral("moneda_plan")) == QLatin1String("0") ? 0 : 3);
}

void TFrmDatosPreviRed::valoresIniciales()
{
    for (const Campo &c : campos())
        if (c.control == Control::Monto || c.control == Control::Tasa)
            fijaValor(c.nombre, QStringLiteral("0"));
    fijaValor(QStringLiteral("per_sexo"), QStringLiteral("0"));            // Femenino
    fijaValor(QStringLiteral("nacion"), QStringLiteral("0"));              // Chilena
    fijaValor(QStringLiteral("reg_previ"), QStringLiteral("0"));           // AFP
    fijaValor(QStringLiteral("sub_trab_jov"), QStringLiteral("1"));        // No
    fijaValor(QStringLiteral("moneda_plan"), QStringLiteral("0"));         // Pesos
    // The line number is given when the line is written: the RUT's next free one.
    fijaValor(QStringLiteral("linea"), QStringLiteral("2"));
    const QString mes = estado::Periodo.Mes + QLatin1Char('/') + estado::Periodo.Ano;
    fijaValor(QStringLiteral("peridesde"), mes);
    fijaValor(QStringLiteral("perihasta"), mes);
    for (const char *c : {"num_car_sim", "num_car_mat", "num_car_inv"})
        fijaValor(QString::fromLatin1(c), QStringLiteral("0"));
    for (const char *c : {"per_tipopago", "tipo_trab", "cod_movi", "nom_afp", "codigo_ex_caja", "cod_excaja_desahu",
                          "cod_inst_salud", "inst_apvi", "inst_apvc", "cod_afp_volun"})
        fijaEntrada(QString::fromLatin1(c), 0);
    // A list shorter than the position starts on its first entry, so that
    // an added line never starts without a code.
    auto posicion = [this](const char *campo, int i) {
        const QString n = QString::fromLatin1(campo);
        fijaEntrada(n, i < lista(n).size() ? i : 0);
    };
    posicion("tramo_fam", 3);
    posicion("codigo_ccaf", 5);
    posicion("cod_mutual", 3);
    fijaEntrada(QStringLiteral("tipo_linea"), -1);
    fijaEntrada(QStringLiteral("cod_mov_per_volun"), -1);
    formaPactada();
}

void TFrmDatosPreviRed::despuesDeCargar()
{
    formaPactada();
}

bool TFrmDatosPreviRed::compruebaDatos()
{
    const auto falla = previred::CompruebaDatosPreviRed([this](const QString &n) { return valor(n); });
    if (!falla)
        return true;
    Mensaje(falla->mensaje);
    enfoca(falla->campo);
    return false;
}

bool TFrmDatosPreviRed::completaValores(QHash<QString, QVariant> &valores)
{
    if (!agregando())
        return true;
    try {
        // An added line takes the RUT's next free number, so it never
        // shares its key with a line already there.
        const int ultima = previred::UltimaLineaTrabajador(CarpetaMes(), valores.value(QStringLiteral("per_numrut")).toDouble());
        valores.insert(QStringLiteral("linea"), QString::number(ultima + 1));
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        return false;
    }
    return true;
}
