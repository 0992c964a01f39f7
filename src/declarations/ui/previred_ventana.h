#pragma once
// `TFrmPreviRed` ("Listado para PreviRed"): the month's Previred work table
// in a grid; builds it from the pay when it is empty, rebuilds it, deletes
// lines, and writes the declaration file with its month-folder copy.

#include "declarations/planilla_previred.h"

#include <QDialog>
#include <functional>

class ModeloDatos;
class QMenu;
class QPushButton;
class QTableView;

class TFrmPreviRed : public QDialog {
    Q_OBJECT
public:
    // `pideCodigo` opens the master or the parameters where a missing
    // Previred code is entered (the opener knows those screens); it returns
    // whether the clerk went on.
    using AbreMaestro = std::function<void(const previred::CodigoFaltante &)>;
    // `AbreEditor` opens the line editor on a row (rowid, or -1 to add).
    using AbreEditor = std::function<void(qlonglong fila)>;
    explicit TFrmPreviRed(QWidget *parent = nullptr, AbreMaestro abreMaestro = {}, AbreEditor abreEditor = {});

    // The file chosen in the save dialog; tests replace it.
    std::function<QString(const QString &sugerido)> eligeDestino;

    QPushButton *SpeedButton1 = nullptr;   // Crear &Arch.
    QPushButton *SpeedButton3 = nullptr;   // &PreviRed
    QPushButton *SpeedButton5 = nullptr;   // C&omparar
    QPushButton *BtnModificar = nullptr;
    QPushButton *BtnEliminar = nullptr;
    QPushButton *SpeedButton2 = nullptr;   // &Recalcular
    QPushButton *SpeedButton8 = nullptr;   // A&yuda
    QPushButton *SpeedButton4 = nullptr;   // &Cerrar
    QTableView *DBGrid1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    ModeloDatos *qryPreviRedGrid = nullptr;

    // `FormCreate`'s work, after the window exists.
    void FormCreate();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton5Click();
    void Eliminar1Click();
    void Modificar1Click();
    void Agregar1Click();
    void RefrescaGrilla();

    // The address the web button opens.
    static const char *DireccionPreviRed;

    // The month's CCAF and Mutual, read when the screen opens.
    QString NombreCaja;
    QString NombreMutual;

private:
    bool construye();
    AbreMaestro m_abreMaestro;
    AbreEditor m_abreEditor;
};
