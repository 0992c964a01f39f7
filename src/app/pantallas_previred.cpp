/*
 * Registers the Previred code-list editor and the Previred declaration screen. It also maps each
 * missing Previred code to the screen where that code is entered. The declaration screen gets two
 * callbacks: one opens the right master through that mapping, and one opens the line editor over
 * the declaration screen itself.
 */
#include "app/pantallas_previred.h"

#include "app/despachador.h"
#include "declarations/ui/codigos_previred_ventana.h"
#include "declarations/ui/datos_previred_ventana.h"
#include "declarations/ui/previred_ventana.h"

// Builds the request for a missing code. AFP and insurer codes open the shared master with the
// matching mode text and title. CCAF and Mutual codes open the parameter table on page 2.
PeticionPantalla PeticionCodigoFaltante(const previred::CodigoFaltante &c)
{
    PeticionPantalla m;
    switch (c.tipo) {
    case previred::CodigoFaltante::Afp:
        m.nombre = QStringLiteral("Tfrmingafpisapre");
        m.titulo = QStringLiteral("A.F.P.s");
        m.texto = QStringLiteral("AFP");
        break;
    case previred::CodigoFaltante::Isapre:
        m.nombre = QStringLiteral("Tfrmingafpisapre");
        m.titulo = QStringLiteral("ISAPRES");
        m.texto = QStringLiteral("ISAPRE");
        break;
    case previred::CodigoFaltante::Caja:
        m.nombre = QStringLiteral("Tfrmtablaparametros");
        m.pagina = 2;
        // The text names the field to focus, so a missing CCAF code lands on its code field. A
        // missing Mutual code opens the same page with no field chosen.
        m.texto = QStringLiteral("EdCodCaja");
        break;
    case previred::CodigoFaltante::Mutual:
        m.nombre = QStringLiteral("Tfrmtablaparametros");
        m.pagina = 2;
        break;
    }
    return m;
}

void RegistraPantallasPrevired()
{
    RegistroPantallas &r = registroPantallas();
    r.registra(QStringLiteral("TFrmModCodPreviRed"), [](QWidget *padre, const PeticionPantalla &p) {
        TFrmModCodPreviRed forma(p.seccion, p.ancho, p.titulo, padre);
        return forma.exec();
    });
    r.registra(QStringLiteral("TFrmPreviRed"), [](QWidget *padre, const PeticionPantalla &) {
        // A missing code is entered where it lives: the fund and insurer
        // masters, or the parameters' social-security page.
        auto abreMaestro = [padre](const previred::CodigoFaltante &c) {
            registroPantallas().abre(padre, PeticionCodigoFaltante(c));
        };
        // The editor opens over the work-table screen.
        QWidget *pantalla = padre;
        // The screen variable is captured by reference, so once it is set to the declaration
        // screen the line editor opens over it and not over the main window.
        auto abreEditor = [&pantalla](qlonglong fila) {
            TFrmDatosPreviRed editor(pantalla);
            editor.abre(fila);
            editor.exec();
        };
        TFrmPreviRed forma(padre, abreMaestro, abreEditor);
        pantalla = &forma;
        // The screen is maximized and FormCreate runs before the modal loop, as with the other
        // declaration screens.
        forma.setWindowState(Qt::WindowMaximized);
        forma.FormCreate();
        return forma.exec();
    });
}
