#pragma once
// Every modal window these screens open, and every prepared report they
// show or print, goes through one call, so that a test can drive the window
// or read the report instead of blocking on exec() or a printer.

#include "platform/report/documento_preparado.h"
#include "platform/report/fuente_paginas.h"

#include <QDialog>
#include <functional>
#include <memory>

using EjecutorModal = std::function<int(QDialog &)>;

// The installed runner; null runs exec().
EjecutorModal &ejecutorModal();

inline int ejecutaModal(QDialog &dialogo)
{
    if (ejecutorModal())
        return ejecutorModal()(dialogo);
    return dialogo.exec();
}

enum class DestinoReporte { Vista, Impresora };
using SalidaReporte = std::function<void(const reporte::DocumentoPreparado &, DestinoReporte)>;

// The installed receiver of reports; null shows them in the preview or
// sends them to the default printer.
SalidaReporte &salidaReporte();

// Shows the document in the shared preview, in front of `padre` and modal
// to it: a preview beside a modal screen would take no input.
void muestraReporte(const reporte::DocumentoPreparado &documento, QWidget *padre);
// Prints the document on the default printer without asking; when it
// cannot, offers the preview as muestraReporte shows it.
void imprimeReporte(const reporte::DocumentoPreparado &documento, QWidget *padre);
// The same for pages laid out a stretch at a time as they are shown or
// printed (a long report); an installed receiver gets the whole document.
void muestraReporte(const std::shared_ptr<reporte::FuentePaginas> &paginas, QWidget *padre);
void imprimeReporte(const std::shared_ptr<reporte::FuentePaginas> &paginas, QWidget *padre);
