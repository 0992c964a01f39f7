#include "platform/report/ui/impresion.h"

#include "platform/report/pintor.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

namespace reporte {

bool imprimeCopias(QPrinter &impresora, const DocumentoPreparado &documento, int copias)
{
    if (copias < 1)
        return true;
    // The copies are painted here, so that every printer gets them alike.
    const int pedidas = impresora.copyCount();
    impresora.setCopyCount(1);
    impresora.setFullPage(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool impreso = imprimeEn(impresora, documento, copias);
    QApplication::restoreOverrideCursor();
    impresora.setCopyCount(pedidas);
    return impreso;
}

bool imprimeConDialogo(const DocumentoPreparado &documento, QWidget *padre)
{
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setDocName(documento.titulo);
    QPrintDialog dialogo(&impresora, padre);
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    return imprimeCopias(impresora, documento, impresora.copyCount());
}

bool imprimeDirecto(const DocumentoPreparado &documento)
{
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setDocName(documento.titulo);
    return imprimeCopias(impresora, documento, 1);
}

}  // namespace reporte
