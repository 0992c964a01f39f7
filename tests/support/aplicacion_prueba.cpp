#include "support/aplicacion_prueba.h"

void PreparaAplicacionPrueba(QApplication *aplicacion)
{
    // As QTEST_MAIN has it: pixel sizes of fonts do not depend on the screen.
    aplicacion->setAttribute(Qt::AA_Use96Dpi, true);
    PreparaAplicacion(aplicacion);
}
