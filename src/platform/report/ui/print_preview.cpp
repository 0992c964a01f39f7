/*
 * Shows a report page by page in its own window, with zoom, paging, printing, and export to a
 * spreadsheet, to RTF or by mail. Only one preview is tracked at a time: abre closes the previous
 * one, records the new one in formaActual and gives it a page source. fijaFuente shows the first
 * page at once and queues cuentaPaginas on zero-delay timers, so the rest are counted between user
 * events. The full document is built only when an export needs it. Printing keeps the clerk's
 * set-up in m_impresora and passes each print to reporte::imprimeSegun, while the file picker and
 * file opener are replaceable statics.
 */
#include "platform/report/ui/print_preview.h"

#include "platform/mail/correo.h"
#include "platform/os/avisos.h"
#include "platform/os/carpeta_temporal.h"
#include "platform/os/escritura_archivo.h"
#include "platform/os/sistema.h"
#include "platform/report/exportaciones.h"
#include "platform/report/pintor.h"
#include "platform/report/ui/impresion.h"
#include "platform/sheet/ui/entrega_planilla.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using reporte::DocumentoPreparado;
using reporte::PaginaPreparada;

namespace {

// Its length plus the " - " separator that abre adds makes the 23 characters guardaComo strips
// from the window title.
const QString CaptionVista = QStringLiteral("Visualización Previa");
constexpr int MargenVista = 12;  // screen pixels around the page

QPointer<TFrmPrintPreview> &formaActual()
{
    // QPointer clears itself when the window is deleted on close, so a closed preview reads as
    // none.
    static QPointer<TFrmPrintPreview> forma;
    return forma;
}

TFrmPrintPreview::SelectorArchivo &selectorArchivo()
{
    static TFrmPrintPreview::SelectorArchivo selector = [](QWidget *padre, const QString &filtro, const QString &sufijo,
                                                           const QString &propuesto) {
        QFileDialog SvDg(padre);
        SvDg.setObjectName(QStringLiteral("SvDg"));
        SvDg.setAcceptMode(QFileDialog::AcceptSave);
        // The overwrite question is the preview's own.
        SvDg.setOption(QFileDialog::DontConfirmOverwrite);
        SvDg.setNameFilter(filtro);
        SvDg.setDefaultSuffix(sufijo);
        // The dialog opens in the folder the file is proposed in, never in
        // the program's working folder.
        const QFileInfo archivo(propuesto);
        SvDg.setDirectory(archivo.absolutePath());
        SvDg.selectFile(archivo.fileName());
        if (SvDg.exec() != QDialog::Accepted || SvDg.selectedFiles().isEmpty())
            return QString();
        return SvDg.selectedFiles().first();
    };
    return selector;
}

TFrmPrintPreview::AbridorArchivo &abridorArchivo()
{
    // The default opener hands the file to the desktop's associated application;
    // fijaAbridorArchivo replaces it.
    static TFrmPrintPreview::AbridorArchivo abridor = [](const QString &ruta) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(ruta));
    };
    return abridor;
}

// Maximised within the screen's available area: where a window manager
// ignores the request, the window still covers the area and nothing of it
// lies off screen or under a panel.
void maximizaEnPantalla(QWidget *forma)
{
    QScreen *pantalla = forma->parentWidget() ? forma->parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (pantalla)
        forma->setGeometry(pantalla->availableGeometry());
    forma->showMaximized();
}

}  // namespace

// The page itself, drawn at the preview's zoom on a grey surround.
class VistaPaginaPreparada : public QWidget {
public:
    // The whole background is painted in paintEvent, so Qt's autofill is off.
    explicit VistaPaginaPreparada(QWidget *padre) : QWidget(padre) { setAutoFillBackground(false); }

    // The widget takes the page size in pixels plus a margin on each side, which is what makes the
    // scroll area scroll. For example, 210 mm at 3.78 px/mm is 793.7 px, rounded up to 794, plus
    // 24 gives 818; a null page leaves only the margins.
    void muestra(const PaginaPreparada *pagina, double pixelesPorMm)
    {
        m_pagina = pagina;
        m_pxPorMm = pixelesPorMm;
        const QSizeF tamano = pagina ? pagina->tamano * pixelesPorMm : QSizeF();
        setFixedSize(qCeil(tamano.width()) + 2 * MargenVista, qCeil(tamano.height()) + 2 * MargenVista);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Dark));
        if (!m_pagina)
            return;
        // The page rectangle at the current scale, inset by the margin; a black copy offset 3 px
        // right and down draws the shadow.
        const QRectF hoja(MargenVista, MargenVista, m_pagina->tamano.width() * m_pxPorMm, m_pagina->tamano.height() * m_pxPorMm);
        p.fillRect(hoja.translated(3, 3), Qt::black);
        p.fillRect(hoja, Qt::white);
        // pintaPagina draws from the page's own origin, so the painter moves to the sheet's corner
        // first.
        p.translate(hoja.topLeft());
        reporte::pintaPagina(p, *m_pagina, m_pxPorMm);
    }

private:
    const PaginaPreparada *m_pagina = nullptr;
    // Pixels per millimetre, combining the zoom with the screen resolution.
    double m_pxPorMm = 1;
};

// Starts on an empty source so m_fuente is never null, and on a full-page high-resolution printer
// that the set-up dialog edits and each print copies from.
TFrmPrintPreview::TFrmPrintPreview(QWidget *parent)
    : QWidget(parent, Qt::Window), m_fuente(reporte::fuenteDe({})),
      m_impresora(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("TFrmPrintPreview"));
    // Closing deletes the window; muestraModal waits on that destruction, and formaActual drops
    // the window then.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(CaptionVista);
    m_impresora->setFullPage(true);

    auto *barra = new QHBoxLayout;
    barra->setContentsMargins(4, 4, 4, 4);
    auto boton = [&](const char *nombre, const QString &caption, const QString &hint, void (TFrmPrintPreview::*accion)()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(nombre));
        b->setToolTip(hint);
        // Not auto-default, so Enter pressed in the window does not click a button.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, accion);
        barra->addWidget(b);
        return b;
    };
    boton("Btn100", QStringLiteral("&100%"), QStringLiteral("Zoom al 100%"), &TFrmPrintPreview::Btn100Click);
    boton("BtnAnchoPag", QStringLiteral("&Ancho"), QStringLiteral("Motrar al ancho de página"), &TFrmPrintPreview::BtnAnchoPagClick);
    boton("BtnCompleta", QStringLiteral("&Página"), QStringLiteral("Motrar toda la página"), &TFrmPrintPreview::BtnCompletaClick);
    // Alt+C is "&Cerrar"'s, the key every window closes with.
    boton("Button1", QStringLiteral("C&onf.Imp."), QStringLiteral("Imprimir el documento"), &TFrmPrintPreview::Button1Click);
    boton("BtnImprimir", QStringLiteral("&Imprimir"), QStringLiteral("Imprimir el documento"), &TFrmPrintPreview::BtnImprimirClick);
    boton("BitBtn1", QStringLiteral("Excel"), QStringLiteral("Traspasa a Excel"), &TFrmPrintPreview::BitBtn1Click);
    boton("BitBtn2", QStringLiteral("Word"), QStringLiteral("Traspasa a Word"), &TFrmPrintPreview::BitBtn2Click);
    boton("BitBtn3", QStringLiteral("E-mail"), QStringLiteral("Envia Informe por Email"), &TFrmPrintPreview::BitBtn3Click);
    boton("btncerrar", QStringLiteral("&Cerrar"), QStringLiteral("Cerrar vista previa"), &TFrmPrintPreview::BtnCerrarClick);

    auto paginador = [&](const char *nombre, const QString &caption, const QString &hint, void (TFrmPrintPreview::*accion)()) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(nombre));
        b->setText(caption);
        b->setToolTip(hint);
        QFont negrita = b->font();
        negrita.setBold(true);
        b->setFont(negrita);
        connect(b, &QToolButton::clicked, this, accion);
        barra->addWidget(b);
    };
    paginador("SBPrimera", QStringLiteral("|<"), QStringLiteral("Primera página"), &TFrmPrintPreview::SBPrimeraClick);
    paginador("SBAnterior", QStringLiteral("<<"), QStringLiteral("Página anterior"), &TFrmPrintPreview::SBAnteriorClick);
    paginador("SBSiguiente", QStringLiteral(">>"), QStringLiteral("Página siguiente"), &TFrmPrintPreview::SBSiguienteClick);
    paginador("SBUltima", QStringLiteral(">|"), QStringLiteral("Ultima página"), &TFrmPrintPreview::SBUltimaClick);

    LblPaginas = new QLabel(QStringLiteral("Pág:"), this);
    LblPaginas->setObjectName(QStringLiteral("LblPaginas"));
    LblPaginas->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Stretch factor 1 pushes the label to the right end of the bar.
    barra->addWidget(LblPaginas, 1);

    QRPreview1 = new QScrollArea(this);
    QRPreview1->setObjectName(QStringLiteral("QRPreview1"));
    QRPreview1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QRPreview1->setBackgroundRole(QPalette::Dark);
    m_vista = new VistaPaginaPreparada(QRPreview1);
    QRPreview1->setWidget(m_vista);

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    columna->addLayout(barra);
    columna->addWidget(QRPreview1, 1);

    // The window sees the paging keys before its controls do.
    for (QWidget *hijo : findChildren<QWidget *>())
        hijo->installEventFilter(this);
    // Initial size only; abre maximises the window afterwards.
    resize(900, 700);
}

TFrmPrintPreview::~TFrmPrintPreview() = default;

TFrmPrintPreview *TFrmPrintPreview::abre(const DocumentoPreparado &documento, QWidget *parent)
{
    return abre(reporte::fuenteDe(documento), parent);
}

TFrmPrintPreview *TFrmPrintPreview::abre(std::shared_ptr<reporte::FuentePaginas> fuente, QWidget *parent)
{
    if (formaActual())
        formaActual()->close();
    // A preview without an owner, opened while a modal window is up, would
    // sit behind it and take no input: it belongs to that window.
    if (!parent)
        parent = QApplication::activeModalWidget();
    auto *forma = new TFrmPrintPreview(parent);
    formaActual() = forma;
    // The title becomes "Visualización Previa - <titulo>", from which tituloReporte and guardaComo
    // take the report's name.
    forma->setWindowTitle(forma->windowTitle() + QStringLiteral(" - ") + fuente->titulo());
    forma->fijaFuente(std::move(fuente));
    maximizaEnPantalla(forma);
    return forma;
}

void TFrmPrintPreview::muestraModal(const DocumentoPreparado &documento, QWidget *parent)
{
    muestraModal(reporte::fuenteDe(documento), parent);
}

void TFrmPrintPreview::muestraModal(std::shared_ptr<reporte::FuentePaginas> fuente, QWidget *parent)
{
    QPointer<TFrmPrintPreview> forma = abre(std::move(fuente), parent);
    // Hidden first because Qt applies a modality change only to a window that is not visible; it
    // is then shown again maximised.
    forma->hide();
    forma->setWindowModality(Qt::ApplicationModal);
    maximizaEnPantalla(forma);
    // A local event loop blocks the caller until the window is deleted on close.
    QEventLoop espera;
    connect(forma, &QObject::destroyed, &espera, &QEventLoop::quit);
    espera.exec();
}

TFrmPrintPreview *TFrmPrintPreview::actual() { return formaActual(); }

void TFrmPrintPreview::fijaSelectorArchivo(SelectorArchivo selector) { selectorArchivo() = std::move(selector); }
void TFrmPrintPreview::fijaAbridorArchivo(AbridorArchivo abridor) { abridorArchivo() = std::move(abridor); }

QString TFrmPrintPreview::pideArchivoGuardar(QWidget *padre, const QString &filtro, const QString &sufijo,
                                             const QString &propuesto)
{
    // A bare name is proposed where the preview's PDFs go: the user's
    // documents, not the data folder the program runs in.
    QString inicial = propuesto;
    // A name with no folder part equals its own fileName(). So "Ventas.pdf" is proposed as
    // <documents>/Ventas.pdf, while "/tmp/a.pdf" is left as given.
    if (QFileInfo(propuesto).fileName() == propuesto) {
        const QString carpeta = os::CarpetaDocumentos();
        QDir().mkpath(carpeta);
        inicial = QDir(carpeta).filePath(propuesto);
    }
    const QString ruta = selectorArchivo()(padre, filtro, sufijo, inicial);
    if (ruta.isEmpty())
        return {};
    // Replacing an existing file needs the clerk's yes; a no returns an empty path, just as a
    // cancelled picker does.
    if (QFileInfo::exists(ruta)
        && !os::PreguntaSiNo(QStringLiteral("¡Atención!"), QStringLiteral("¡Este archivo ya Existe! ¿Desea continuar?")))
        return {};
    return ruta;
}

void TFrmPrintPreview::fijaDocumento(const DocumentoPreparado &documento)
{
    fijaFuente(reporte::fuenteDe(documento));
}

void TFrmPrintPreview::fijaFuente(std::shared_ptr<reporte::FuentePaginas> fuente)
{
    // A null source is replaced by an empty one. The cached full document and the shown page are
    // dropped, so nothing from the previous source is displayed or exported.
    m_fuente = fuente ? std::move(fuente) : reporte::fuenteDe({});
    m_completo.reset();
    m_numeroMostrado = 0;
    // Once set, Tag keeps its count. It is taken from the source only while still zero and only
    // when the source already knows all its pages.
    if (Tag == 0 && m_fuente->completa())
        Tag = m_fuente->paginasConocidas();
    m_pagina = 1;
    aplicaZoom();
    // The rest of a long report is counted between the clerk's actions.
    if (!m_fuente->completa() && !m_cuentaPendiente) {
        m_cuentaPendiente = true;
        QTimer::singleShot(0, this, &TFrmPrintPreview::cuentaPaginas);
    }
}

void TFrmPrintPreview::cuentaPaginas()
{
    m_cuentaPendiente = false;
    // Each call lays out one step. While the source reports more, the next step is queued on a
    // zero timer, so clicks and keys are handled between steps.
    if (m_fuente->avanza()) {
        m_cuentaPendiente = true;
        QTimer::singleShot(0, this, &TFrmPrintPreview::cuentaPaginas);
        return;
    }
    if (Tag == 0)
        Tag = m_fuente->paginasConocidas();
    escribeEtiqueta(paginasContadas());
}

int TFrmPrintPreview::paginasContadas() const
{
    // Tag is used only once the source is complete; before that the label shows the pages known so
    // far.
    return m_fuente->completa() && Tag > 0 ? Tag : m_fuente->paginasConocidas();
}

const DocumentoPreparado &TFrmPrintPreview::documento()
{
    // Built once per source under a wait cursor, and reused by every export until fijaFuente
    // resets it.
    if (!m_completo) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_completo = m_fuente->documento();
        QApplication::restoreOverrideCursor();
    }
    return *m_completo;
}

QString TFrmPrintPreview::tituloReporte() const
{
    // The caption after its first "-" and the blank that follows it.
    const QString caption = windowTitle();
    // For example, "Visualización Previa - Ventas - Junio" gives "Ventas - Junio", since only the
    // first dash counts; a title with no dash falls back to the source's title.
    const int guion = int(caption.indexOf(QLatin1Char('-')));
    if (guion < 0)
        return m_fuente->titulo();
    QString titulo = caption.mid(guion + 1);
    if (titulo.startsWith(QLatin1Char(' ')))
        titulo.remove(0, 1);
    return titulo;
}

void TFrmPrintPreview::escribeEtiqueta(int total)
{
    LblPaginas->setText(QStringLiteral("Pág.:%1/%2     ").arg(m_pagina).arg(total));
}

void TFrmPrintPreview::irAPagina(int pagina)
{
    // A page past those counted is laid out on the way.
    while (pagina > m_fuente->paginasConocidas() && m_fuente->avanza()) {
    }
    // Clamped to the pages known. Page 0 gives 1, page 12 of a source that ended at 10 gives 10,
    // and an empty source still gives 1.
    m_pagina = qBound(1, pagina, qMax(1, m_fuente->paginasConocidas()));
    aplicaZoom();
    escribeEtiqueta(paginasContadas());
}

const PaginaPreparada *TFrmPrintPreview::paginaMostrada()
{
    // The page shown is kept by the window: the source lets its stretch go
    // as it counts or prints the others.
    if (m_numeroMostrado != m_pagina) {
        // A null page, as from an empty source, leaves nothing shown; m_numeroMostrado is 0 then,
        // since pages count from 1.
        const PaginaPreparada *p = m_fuente->pagina(m_pagina);
        m_mostrada = p ? *p : PaginaPreparada();
        m_numeroMostrado = p ? m_pagina : 0;
    }
    return m_numeroMostrado ? &m_mostrada : nullptr;
}

void TFrmPrintPreview::aplicaZoom()
{
    const PaginaPreparada *mostrada = paginaMostrada();
    if (!mostrada) {
        m_vista->muestra(nullptr, 1);
        return;
    }
    const PaginaPreparada &pagina = *mostrada;
    // Screen pixels per millimetre. At 96 dpi that is 3.78, so an A4 page 210 mm wide is 793.7 px,
    // and a 900 px viewport less 24 px of margins fits it at 876 / 793.7, about 1.10.
    const double pxPorMmReal = logicalDpiX() / 25.4;
    const QSize visible = QRPreview1->viewport()->size() - QSize(2 * MargenVista, 2 * MargenVista);
    const double ajusteAncho = visible.width() / (pagina.tamano.width() * pxPorMmReal);
    const double ajusteAlto = visible.height() / (pagina.tamano.height() * pxPorMmReal);
    // In Fijo mode m_zoom keeps the value Btn100Click set; the other modes recompute it from the
    // viewport.
    if (m_modoZoom == ModoZoom::AnchoPagina)
        m_zoom = ajusteAncho;
    else if (m_modoZoom == ModoZoom::PaginaCompleta)
        m_zoom = qMin(ajusteAncho, ajusteAlto);
    // A floor against a tiny or negative fit when the viewport is smaller than the margins.
    m_zoom = qMax(m_zoom, 0.05);
    m_vista->muestra(&pagina, m_zoom * pxPorMmReal);
}

void TFrmPrintPreview::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // First page after showing: the label and the page width.
    m_modoZoom = ModoZoom::AnchoPagina;
    aplicaZoom();
    escribeEtiqueta(Tag > 0 ? Tag : paginasContadas());
}

void TFrmPrintPreview::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    // The fitted modes follow the window size; a fixed zoom stays as it is.
    if (m_modoZoom != ModoZoom::Fijo)
        aplicaZoom();
}

void TFrmPrintPreview::SBPrimeraClick()
{
    irAPagina(1);
}

void TFrmPrintPreview::SBAnteriorClick()
{
    irAPagina(m_pagina - 1);
}

void TFrmPrintPreview::SBSiguienteClick()
{
    irAPagina(m_pagina + 1);
}

void TFrmPrintPreview::SBUltimaClick()
{
    // cantidadPaginas may lay out all of the remaining report, hence the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int ultima = m_fuente->cantidadPaginas();
    QApplication::restoreOverrideCursor();
    irAPagina(ultima);
}

bool TFrmPrintPreview::FormKeyDown(QKeyEvent *evento)
{
    const bool ctrl = evento->modifiers() & Qt::ControlModifier;
    switch (evento->key()) {
    case Qt::Key_PageDown:
        // Ctrl+PageDown steps one page and then jumps to the last, so it ends on the last page;
        // Ctrl+PageUp likewise ends on the first.
        SBSiguienteClick();
        if (ctrl)
            SBUltimaClick();
        return true;
    case Qt::Key_PageUp:
        SBAnteriorClick();
        if (ctrl)
            SBPrimeraClick();
        return true;
    case Qt::Key_Escape:
        // As every other window of the program, Escape closes the preview.
        close();
        return true;
    default:
        return false;
    }
}

void TFrmPrintPreview::keyPressEvent(QKeyEvent *evento)
{
    if (!FormKeyDown(evento))
        QWidget::keyPressEvent(evento);
}

bool TFrmPrintPreview::eventFilter(QObject *objeto, QEvent *evento)
{
    // Runs for each child filtered in the constructor, so the scroll area and the buttons never
    // see PageUp, PageDown or Escape first.
    if (evento->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent *>(evento)))
        return true;
    return QWidget::eventFilter(objeto, evento);
}

void TFrmPrintPreview::Btn100Click()
{
    m_modoZoom = ModoZoom::Fijo;
    // At 100% the page is drawn at its real size at the screen's logical resolution.
    m_zoom = 1.0;
    aplicaZoom();
}

void TFrmPrintPreview::BtnAnchoPagClick()
{
    m_modoZoom = ModoZoom::AnchoPagina;
    aplicaZoom();
}

void TFrmPrintPreview::BtnCompletaClick()
{
    m_modoZoom = ModoZoom::PaginaCompleta;
    aplicaZoom();
}

void TFrmPrintPreview::Button1Click()
{
    // The set-up counts as having a file only when it is a PDF with a file name.
    const bool sinArchivo = m_impresora->outputFormat() != QPrinter::PdfFormat || m_impresora->outputFileName().isEmpty();
    if (sinArchivo && reporte::impresorasDisponibles().isEmpty()) {
        reporte::preparaPdfEnDocumentos(*m_impresora, m_fuente->titulo());
        // Marks the file as proposed rather than chosen, so BtnImprimirClick shows the dialog
        // again before printing; a cancelled dialog leaves the mark on.
        m_archivoPropuesto = true;
    }
    QPrintDialog dialogo(m_impresora.get(), this);
    dialogo.setWindowTitle(QStringLiteral("Configurar impresión"));
    // A file chosen here is the clerk's: "Imprimir" then prints to it directly.
    if (dialogo.exec() == QDialog::Accepted)
        m_archivoPropuesto = false;
}

void TFrmPrintPreview::BtnImprimirClick()
{
    m_impresora->setDocName(m_fuente->titulo());
    // No printer and no file chosen in the set-up: the print dialog opens on
    // a PDF file in the documents folder, so that printing gives the clerk a
    // file rather than a refusal.
    const bool sinArchivo = m_impresora->outputFormat() != QPrinter::PdfFormat || m_impresora->outputFileName().isEmpty();
    // With printers installed, or with a file the clerk accepted, printing goes straight through
    // on the current set-up with no dialog.
    if ((sinArchivo || m_archivoPropuesto) && reporte::impresorasDisponibles().isEmpty()) {
        if (sinArchivo) {
            reporte::preparaPdfEnDocumentos(*m_impresora, m_fuente->titulo());
            m_archivoPropuesto = true;
        }
        QPrintDialog dialogo(m_impresora.get(), this);
        dialogo.setObjectName(QStringLiteral("DlgImprimir"));
        dialogo.setWindowTitle(QStringLiteral("Imprimir"));
        if (dialogo.exec() != QDialog::Accepted)
            return;
    }
    const int copias = m_impresora->copyCount();
    // The dialog may have changed the copy count; below one, nothing is printed.
    if (copias < 1)
        return;
    // The set-up stays as the clerk chose it; the print runs on a fresh
    // printer, so that a failed print never blocks the next one.
    const reporte::ResultadoImpresion r = reporte::imprimeSegun(*m_impresora, *m_fuente, copias);
    if (!r.impreso)
        os::AvisaError(QStringLiteral("No se pudo imprimir el informe.\n") + r.motivo);
    else if (!r.archivo.isEmpty())
        os::AvisaInformacion(QStringLiteral("El informe se grabó en ") + QDir::toNativeSeparators(r.archivo));
}

void TFrmPrintPreview::guardaComo(bool planilla)
{
    const QString sufijo = planilla ? QStringLiteral("xlsx") : QStringLiteral("rtf");
    // mid(23) drops the "Visualización Previa - " prefix that abre put on the title. A title of
    // "Visualización Previa - Ventas" thus proposes "Ventas.xlsx" or "Ventas.rtf".
    const QString propuesto = reporte::nombreArchivoSeguro(windowTitle().mid(23)) + QLatin1Char('.') + sufijo;
    if (planilla) {
        // The workbook goes the way every "Excel" button's does.
        hoja::GuardaPlanilla(this, propuesto, [this](const QString &ruta) { reporte::exportaHoja(documento(), ruta); });
        // The preview closes whether or not the workbook was saved.
        close();
        return;
    }
    const QString ruta = pideArchivoGuardar(this, QStringLiteral("Archivo RTF (*.rtf)"), sufijo, propuesto);
    if (!ruta.isEmpty()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QString falla;
        try {
            // A write failure is kept and shown after the cursor is restored, so the error box
            // does not appear under a wait cursor.
            reporte::exportaRtf(documento(), ruta);
        } catch (const archivo::ErrorEscritura &e) {
            falla = e.texto;
        }
        QApplication::restoreOverrideCursor();
        if (!falla.isEmpty())
            os::AvisaError(falla);
        else
            abridorArchivo()(ruta);
    }
    // The preview also closes after a cancelled file choice.
    close();
}

void TFrmPrintPreview::BitBtn1Click() { guardaComo(true); }

void TFrmPrintPreview::BitBtn2Click() { guardaComo(false); }

void TFrmPrintPreview::BitBtn3Click()
{
    const QString titulo = tituloReporte();
    const QString T = reporte::nombreArchivoSeguro(titulo);
    // The pages go through a private folder, never the shared data folder,
    // and are gone when the mail client has its own copies.
    const os::CarpetaTemporal carpeta;
    // When the private folder could not be made, nothing is exported and the folder's reason is
    // shown instead.
    if (!carpeta.valida()) {
        os::AvisaError(carpeta.motivo());
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString base = carpeta.archivo(T);
    QString falla;
    try {
        // Both exports share the base name inside the temporary folder; the per-page HTML files
        // are renamed below.
        reporte::exportaHtml(documento(), base);
        reporte::exportaRtf(documento(), base + QStringLiteral(".rtf"));
    } catch (const archivo::ErrorEscritura &e) {
        falla = e.texto;
    }
    QApplication::restoreOverrideCursor();
    if (!falla.isEmpty()) {
        os::AvisaError(falla);
        return;
    }

    // Every page goes as its own HTML file: the first as T.htm, then T2.htm,
    // T3.htm ... (the old program sent only the first two pages).
    QStringList adjuntos;
    for (int pagina = 1; pagina <= documento().cantidadPaginas(); ++pagina) {
        // For example, with base .../Ventas, page 3 is read as Ventas0003.htm and renamed
        // Ventas3.htm, while page 1 becomes Ventas.htm.
        const QString origen = base + QStringLiteral("%1.htm").arg(pagina, 4, 10, QLatin1Char('0'));
        const QString destino = base + (pagina == 1 ? QString() : QString::number(pagina)) + QStringLiteral(".htm");
        // Pages for which the HTML export wrote no file are skipped.
        if (!QFile::exists(origen))
            continue;
        // QFile::rename does not overwrite, so an existing destination leaves that page out of the
        // mail and the clerk is told.
        if (QFile::rename(origen, destino))
            adjuntos << destino;
        else
            os::AvisaInformacion(QStringLiteral("El archivo ") + QFileInfo(destino).fileName() + QStringLiteral(" ya existe"));
    }
    if (QFile::exists(base + QStringLiteral(".rtf")))
        adjuntos << base + QStringLiteral(".rtf");

    // Sent with the report title, an empty second field and the attachments. A false return with
    // no failure text is reported as mail not being set up on this computer.
    if (!correo::EnviaCorreo({titulo, QString(), adjuntos}, &falla)) {
        if (!falla.isEmpty())
            os::AvisaError(falla);
        else
            os::AvisaInformacion(QStringLiteral("Su Computador no está configurado para el envio de email"));
    }
}

void TFrmPrintPreview::BtnCerrarClick() { close(); }
