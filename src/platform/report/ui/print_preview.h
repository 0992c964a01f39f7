#pragma once
// The shared print preview: the prepared pages of a report with paging,
// zoom, printer set-up, printing with copies, saving as a workbook or RTF
// file and mailing as HTML pages plus RTF. Modeless; one at a time.
//
//     TFrmPrintPreview::abre(documento);   // caption "Visualización Previa - " + title
//
// A long report comes as a page source (fuente_paginas.h): the first page
// shows at once, the rest is counted a stretch at a time while the window
// waits for the clerk, and only the page shown is held.

#include "platform/report/documento_preparado.h"
#include "platform/report/fuente_paginas.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;
class QToolButton;

class VistaPaginaPreparada;

class TFrmPrintPreview : public QWidget {
    Q_OBJECT
public:
    explicit TFrmPrintPreview(QWidget *parent = nullptr);
    ~TFrmPrintPreview() override;

    // Creates the preview into the process-wide variable, captions it with
    // the document's title, sets the page total and shows it maximized.
    static TFrmPrintPreview *abre(const reporte::DocumentoPreparado &documento, QWidget *parent = nullptr);
    static TFrmPrintPreview *abre(std::shared_ptr<reporte::FuentePaginas> fuente, QWidget *parent = nullptr);
    // The same, for the reports whose preview holds their caller until it closes.
    static void muestraModal(const reporte::DocumentoPreparado &documento, QWidget *parent = nullptr);
    static void muestraModal(std::shared_ptr<reporte::FuentePaginas> fuente, QWidget *parent = nullptr);
    static TFrmPrintPreview *actual();

    void fijaDocumento(const reporte::DocumentoPreparado &documento);
    void fijaFuente(std::shared_ptr<reporte::FuentePaginas> fuente);
    // Every page in memory (laid out now when the source is a long one).
    const reporte::DocumentoPreparado &documento();
    reporte::FuentePaginas &fuente() const { return *m_fuente; }
    // The page count once every page is counted; pages counted so far before.
    int paginasContadas() const;
    // The page total the opener keeps, shown in the label.
    int Tag = 0;

    int paginaActual() const { return m_pagina; }
    // Screen pixels per printed pixel: 1 is 100 %.
    double zoom() const { return m_zoom; }
    QPrinter *impresora() const { return m_impresora.get(); }

    // Where the exports ask for a file name (a save dialog by default, on
    // `propuesto`: a path in the user's documents folder) and
    // how a written file is opened in its program; tests replace both.
    using SelectorArchivo = std::function<QString(QWidget *padre, const QString &filtro, const QString &sufijo, const QString &propuesto)>;
    static void fijaSelectorArchivo(SelectorArchivo selector);
    using AbridorArchivo = std::function<void(const QString &ruta)>;
    static void fijaAbridorArchivo(AbridorArchivo abridor);
    // Where to save a file, as the exports ask it: the save dialog and, for
    // a file that exists, "¡Este archivo ya Existe! ¿Desea continuar?".
    // Empty when the clerk cancels or keeps the file. Other windows that
    // hand a file to the clerk ask the same way.
    static QString pideArchivoGuardar(QWidget *padre, const QString &filtro, const QString &sufijo,
                                      const QString &propuesto);

public slots:
    void SBPrimeraClick();
    void SBAnteriorClick();
    void SBSiguienteClick();
    void SBUltimaClick();
    void Btn100Click();
    void BtnAnchoPagClick();
    void BtnCompletaClick();
    void Button1Click();
    void BtnImprimirClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BtnCerrarClick();

protected:
    void showEvent(QShowEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    enum class ModoZoom { Fijo, AnchoPagina, PaginaCompleta };
    bool FormKeyDown(QKeyEvent *evento);
    void irAPagina(int pagina);
    void escribeEtiqueta(int total);
    void aplicaZoom();
    void guardaComo(bool planilla);
    QString tituloReporte() const;
    void cuentaPaginas();
    const reporte::PaginaPreparada *paginaMostrada();

    std::shared_ptr<reporte::FuentePaginas> m_fuente;
    std::optional<reporte::DocumentoPreparado> m_completo;
    bool m_cuentaPendiente = false;
    reporte::PaginaPreparada m_mostrada;
    int m_numeroMostrado = 0;
    // The PDF file was proposed by "Imprimir", not chosen in the set-up.
    bool m_archivoPropuesto = false;
    std::unique_ptr<QPrinter> m_impresora;
    int m_pagina = 1;
    double m_zoom = 1.0;
    ModoZoom m_modoZoom = ModoZoom::AnchoPagina;

    QScrollArea *QRPreview1 = nullptr;
    VistaPaginaPreparada *m_vista = nullptr;
    QLabel *LblPaginas = nullptr;
};
