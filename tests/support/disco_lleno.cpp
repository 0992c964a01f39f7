#include "support/disco_lleno.h"

#include "platform/os/escritura_archivo.h"

DiscoLleno::DiscoLleno(const QString &sufijo, qint64 limite)
{
    archivo::PruebaEscritura = [=](const QString &ruta, qint64 escritos, qint64 largo) {
        return !ruta.endsWith(sufijo) || escritos + largo <= limite;
    };
}

DiscoLleno::~DiscoLleno() { archivo::PruebaEscritura = nullptr; }
