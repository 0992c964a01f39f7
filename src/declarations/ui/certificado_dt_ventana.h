#pragma once
// `TFrmCertificadoDT` ("Listado para PreviRed"): the month's Previred file
// read back into a list, limited to the chosen section; the clerk adds each
// worker's total earnings ("Agrega Haber") or types them, deletes lines, and
// saves the list in the labour directorate's positional or separated layout.

#include "declarations/certificado_dt.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <functional>

class QMenu;
class QPushButton;
class QTableView;

// The list: "N°" and the 106 fields; only the total earnings can be typed.
class ModeloCertificado : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void fija(std::vector<certificado_dt::Registro> registros);
    std::vector<certificado_dt::Registro> &registros() { return m_registros; }
    void cambiado();
    void elimina(int fila);

    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;
    bool setData(const QModelIndex &indice, const QVariant &valor, int rol) override;

private:
    std::vector<certificado_dt::Registro> m_registros;
};

class TFrmCertificadoDT : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCertificadoDT(QWidget *parent = nullptr);

    // The file chosen in the save dialog; tests replace it.
    std::function<QString(const QString &sugerido)> eligeDestino;

    QPushButton *SpeedButton1 = nullptr;   // Crear &Arch.
    QPushButton *SpeedButton5 = nullptr;   // Agrega Haber
    QPushButton *SpeedButton3 = nullptr;   // &Dir.Trabajo
    QPushButton *SpeedButton4 = nullptr;   // &Cerrar
    QTableView *DBGrid1 = nullptr;
    QTableView *GrillaFija = nullptr;      // the two columns that stay when the grid scrolls
    QMenu *PopupMenu1 = nullptr;           // the grid's menu
    QMenu *MenuFormato = nullptr;          // the two layouts of "Crear &Arch."
    ModeloCertificado *RxMem = nullptr;

    static const char *Direccion;

    // Loads `PreviRed.txt`; says so when it is missing or lines were skipped.
    void FormCreate();
    void SpeedButton5Click();
    void Eliminar1Click();
    void Guardarenformato106camposporposicin1Click();
    void Guardarenformato106campoconseparador1Click();

private:
    void guarda(bool posicional);
};
