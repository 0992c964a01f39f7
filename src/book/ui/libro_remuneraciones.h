#pragma once
// The remuneration book's print dialog and the folio dialog of the sheets
// stamped by the S.I.I.

#include "book/reportes_libro.h"
#include "platform/report/documento_preparado.h"

#include <QDialog>
#include <functional>
#include <optional>

class EditFecha;
class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SpinDecimal;
class SpinEntero;

class TFrmImprLibroRem : public QDialog {
    Q_OBJECT
public:
    explicit TFrmImprLibroRem(QWidget *parent = nullptr);

    // What to print: 0 the whole book, 1 rows only, 2 the folio pages.
    int opcion() const;
    void fijaOpcion(int opcion);

    // How a prepared book is shown (the modal preview by default); tests put
    // a stand-in.
    using Visor = std::function<void(const reporte::DocumentoPreparado &, QWidget *)>;
    static void fijaVisor(Visor visor);

    QButtonGroup *rglibro = nullptr;
    QRadioButton *rbunapagina = nullptr;
    QRadioButton *RdBttnCarta = nullptr;
    QRadioButton *rbtrespagina = nullptr;
    SpinEntero *RxSpndtMargen = nullptr;
    EditFecha *EdtFecha = nullptr;
    QPushButton *BtnImprimir = nullptr;
    QPushButton *BtnAyuda = nullptr;
    QPushButton *btncancel = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

public slots:
    void rglibroClick();
    void btnhelpClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void done(int resultado) override;

private:
    std::optional<libro::Libro> preparaLibro();
    // The section chosen before the dialog opened: every book of this
    // dialog covers it, although each book's close clears the shared choice.
    QString m_seccion;
};

class Tfrmfolea : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmfolea(QWidget *parent = nullptr);

    // How the folio pages are printed (the printer dialog, then straight to
    // the printer, laying the pages out as they print); false when nothing
    // was printed. Tests put a stand-in.
    using Impresora = std::function<bool(reporte::FuentePaginas &, QWidget *)>;
    static void fijaImpresora(Impresora impresora);

    // More folios than this at once are asked about; more than the cap are refused.
    static constexpr int FoliosSinPreguntar = 500;
    static constexpr int FoliosMaximo = 10000;

    SpinDecimal *EdtArriba = nullptr;
    SpinDecimal *EdtAbajo = nullptr;
    SpinDecimal *EdtIzquierda = nullptr;
    SpinDecimal *EdtDerecha = nullptr;
    QButtonGroup *RadioGroup1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QPushButton *btnimprimir = nullptr;
    QPushButton *btncerrar = nullptr;

public slots:
    void btnimprimirClick();
};
