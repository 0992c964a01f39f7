#include "app/pantallas_parametros.h"

#include "app/despachador.h"
#include "core/consultas_datos.h"
#include "masterdata/ui/ing_uf_utm.h"
#include "masterdata/ui/tabla_parametros.h"

#include <QApplication>
#include <QTimer>

void RegistraPantallasParametros()
{
    registroPantallas().registra(QStringLiteral("Tfrmtablaparametros"), [](QWidget *padre, const PeticionPantalla &p) {
        Tfrmtablaparametros forma(padre);
        forma.fijaPagina(p.pagina < 0 ? 0 : p.pagina);
        // The mode text names the field to type in (the CCAF's Previred
        // code when a declaration lacks it). It takes the focus once the
        // window's own activation steps, queued as it shows, have enabled
        // its group.
        if (!p.texto.isEmpty())
            if (QWidget *campo = forma.findChild<QWidget *>(p.texto))
                QTimer::singleShot(0, campo, [campo] {
                    QTimer::singleShot(0, campo, [campo] { campo->setFocus(Qt::OtherFocusReason); });
                });
        return forma.exec();
    });
    registroPantallas().registra(QStringLiteral("TFrmIngUFUTM"), [](QWidget *padre, const PeticionPantalla &) {
        TFrmIngUFUTM forma(padre);
        return forma.exec();
    });
    FijaAbreTablaParametros([](int pagina) { MuestraTablaParametros(QApplication::activeWindow(), pagina); });
}
