/*
 * Supplies the fixed pages of the regional-settings help to the paged help window. The first page
 * gives numbered steps: a day/month/four-digit-year short date, "/" as the date separator, a comma
 * as the decimal symbol and a dot for thousands. It is followed by one short page each for the
 * date values and the number values.
 */
#include "core/ui/tfrm_ayconf_reg.h"

namespace {
QList<VentanaAyudaPaginada::Pagina> paginas()
{
    return {
        {QStringLiteral("NORMALIZACION DEL AÑO EN 4 CIFRAS"),
         QStringLiteral("Para que el sistema funcione adecuadamente, la configuración regional debe ser la siguiente:\n\n"
                        "1. Abra la configuración regional del sistema.\n"
                        "2. Fije el formato de fecha corta en día/mes/año con el año en cuatro cifras (dd/MM/yyyy).\n"
                        "3. Use \"/\" como separador de fecha.\n"
                        "4. Fije el símbolo decimal en coma (\",\").\n"
                        "5. Fije el separador de miles en punto (\".\").\n"
                        "6. Aplique los cambios e inicie nuevamente el programa.")},
        {QStringLiteral("Pantalla configuración de fecha"),
         QStringLiteral("Formato Correcto: dd/MM/yyyy\nSeparador correcto: /")},
        {QStringLiteral("Pantalla configuración de número"),
         QStringLiteral("Simbolo correcto (decimal): ,\nSimbolo correcto (miles): .")},
    };
}
} // namespace

// The 60 and 50 are passed unchanged to VentanaAyudaPaginada, and the pages are built anew for
// each window.
TFrmAyconfReg::TFrmAyconfReg(QWidget *parent)
    : VentanaAyudaPaginada(QStringLiteral("Configuración Regional"), paginas(), 60, 50, parent)
{
    setObjectName(QStringLiteral("FrmAyconfReg"));
}
