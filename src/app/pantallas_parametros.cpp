#include "app/pantallas_parametros.h"

#include "app/despachador.h"
#include "core/consultas_datos.h"
#include "masterdata/ui/ing_uf_utm.h"
#include "masterdata/ui/tabla_parametros.h"

#include <QApplication>

void RegistraPantallasParametros()
{
    registroPantallas().registra(QStringLiteral("Tfrmtablaparametros"), [](QWidget *padre, const PeticionPantalla &p) {
        Tfrmtablaparametros forma(padre);
        forma.fijaPagina(p.pagina < 0 ? 0 : p.pagina);
        // The mode text names the field to type in (the CCAF's Previred
        // code when a declaration lacks it); it takes the focus as the
        // window opens.
        if (!p.texto.isEmpty())
            if (auto *campo = forma.findChild<QWidget *>(p.texto))
                campo->setFocus();
        return forma.exec();
    });
    registroPantallas().registra(QStringLiteral("TFrmIngUFUTM"), [](QWidget *padre, const PeticionPantalla &) {
        TFrmIngUFUTM forma(padre);
        return forma.exec();
    });
    FijaAbreTablaParametros([](int pagina) { MuestraTablaParametros(QApplication::activeWindow(), pagina); });
}
