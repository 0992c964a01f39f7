/*
 * Gives the paged help window the three pages shown from the network-parameters dialog. The first
 * covers what the shared installation folder and each workstation's mounted folder need. The
 * second covers what the server location takes and how the detection button fills it. The third
 * covers what the folder for temporary files is and when location changes take effect. The texts
 * describe what TFrmGenerales::BtnDetectarClick and BtnAceptarClick do, so any change there should
 * be mirrored in these pages.
 */
#include "core/ui/tfrm_ayuda_ins_red.h"

namespace {
// Each entry pairs a page title with its body text, and the list is built anew on each call.
QList<VentanaAyudaPaginada::Pagina> paginas()
{
    return {
        {QStringLiteral("Requisitos para trabajar en red"),
         QStringLiteral("Para que varios computadores trabajen con el sistema sobre los mismos datos, la red debe "
                        "funcionar correctamente: cada equipo debe poder abrir, leer y escribir archivos en la carpeta "
                        "compartida del computador donde está instalado el sistema.\n\n"
                        "En ese computador, la carpeta del sistema debe compartirse con acceso total (lectura y "
                        "escritura) para todos los usuarios que trabajarán con él.\n\n"
                        "En cada estación de trabajo, esa carpeta compartida debe estar montada (conectada) antes de "
                        "iniciar el programa.\n\n"
                        "Si un equipo no logra abrir los datos, revise primero la red y los permisos de la carpeta "
                        "compartida.")},
        {QStringLiteral("Servidor de Remuneraciones"),
         QStringLiteral("El \"Servidor de Remuneraciones\" es la ubicación de la instalación del sistema que comparten "
                        "todos los equipos.\n\n"
                        "Si trabaja en el mismo computador donde está instalado, indique su carpeta local.\n\n"
                        "Desde otra estación, indique la carpeta compartida montada en este equipo. El botón "
                        "\"Detectar instalaciones disponibles...\" busca las instalaciones en las carpetas de red "
                        "montadas y le permite elegir una.")},
        {QStringLiteral("Archivos de paso"),
         QStringLiteral("\"Archivos de paso\" es una carpeta de esta estación para los archivos temporales del trabajo "
                        "en red. Al elegir una instalación detectada se propone la carpeta de este equipo dentro de "
                        "ella y se crea si no existe.\n\n"
                        "Los cambios de ubicación se aplican la próxima vez que inicie el programa.")},
    };
}
} // namespace

// TFrmGenerales::BtnAyudaClick opens this window modally; 65 and 50 go unchanged to
// VentanaAyudaPaginada.
TFrmAyuda_Ins_Red::TFrmAyuda_Ins_Red(QWidget *parent)
    : VentanaAyudaPaginada(QStringLiteral("Ayuda..."), paginas(), 65, 50, parent)
{
    setObjectName(QStringLiteral("FrmAyuda_Ins_Red"));
}
