#include "support/aplicacion_prueba.h"

#include <QDateEdit>
#include <QLineEdit>

void PreparaAplicacionPrueba(QApplication *aplicacion)
{
    // As QTEST_MAIN has it: pixel sizes of fonts do not depend on the screen.
    aplicacion->setAttribute(Qt::AA_Use96Dpi, true);
    PreparaAplicacion(aplicacion);
}

void TecleaFecha(QDateEdit *fecha, const QString &digitos)
{
    auto *texto = fecha->findChild<QLineEdit *>();
    QTest::mouseClick(texto, Qt::LeftButton, {}, QPoint(6, texto->height() / 2));
    for (const QChar c : digitos)
        QTest::keyClick(fecha->window()->windowHandle(), c.toLatin1());
}
