/*
 * Registers the employee and section screens. It also gives the employee editor its hook for
 * opening the Previred code-list editor.
 */
#include "app/pantallas_personal.h"

#include "app/despachador.h"
#include "masterdata/ui/editor_personal.h"
#include "masterdata/ui/lista_personal_ventana.h"
#include "masterdata/ui/secciones_ventanas.h"

void RegistraPantallasPersonal()
{
    registroPantallas().registra(QStringLiteral("TFormaMntPersonal"), [](QWidget *padre, const PeticionPantalla &) {
        TFormaMntPersonal forma(padre);
        return forma.exec();
    });
    registroPantallas().registra(QStringLiteral("TFrmListaSeccion"), [](QWidget *padre, const PeticionPantalla &) {
        TFrmListaSeccion forma(padre);
        return forma.exec();
    });
    // The hook builds a TFrmModCodPreviRed request from the section, field width and title, and
    // opens it through the registry over the given parent. The editor's result is discarded.
    TFormaEdPersonal::abreCodigosPreviRed = [](QWidget *padre, const QString &seccion, int ancho, const QString &titulo) {
        PeticionPantalla p;
        p.nombre = QStringLiteral("TFrmModCodPreviRed");
        p.seccion = seccion;
        p.ancho = ancho;
        p.titulo = titulo;
        registroPantallas().abre(padre, p);
    };
}
