#pragma once
// The declaration work-table screens (Previred, INP, CCAF La Araucana, CCAF
// Los Andes): the month's work table in a grid, built from the pay when it
// is empty and rebuilt on request; lines changed, added and deleted through
// the line editor; the file written with its month-folder copy. One window,
// four members that differ in their table, grid, file and web address.

#include "platform/widgets/modelo_datos.h"

#include <QDialog>
#include <functional>

class QMenu;
class QPushButton;
class QTableView;

class VentanaPlanillaElectronica : public QDialog {
    Q_OBJECT
public:
    // What tells one member from the others.
    struct Miembro {
        QString clase;        // object name: "TFrmINPElectro"
        QString titulo;       // caption
        QString tabla;        // work table: "INP"
        QString orden;        // grid order
        QString claveRut;     // the column that holds the RUT: a delete takes all its rows
        // Previred deletes only the line shown and numbers the lines again
        // after a delete or an add; the others delete the worker.
        std::function<void(const QString &carpetaMes)> renumera;
        QList<ColumnaGrilla> columnas;
        QString botonWeb;     // caption of the web button
        QString direccion;    // the fixed address it opens
        bool comparar = true; // "C&omparar" shown
        QString filtroArchivo;   // save dialog filter
        QString avisoRecalcular; // first text of the "&Recalcular" question
        std::function<QString()> nombreArchivo;                              // default file name
        std::function<void(const QString &carpetaMes, const QString &destino)> escribe;
    };

    // `AbreEditor` opens the line editor on a row (rowid, or -1 to add).
    using AbreEditor = std::function<void(qlonglong fila)>;

    VentanaPlanillaElectronica(const Miembro &miembro, QWidget *parent, AbreEditor abreEditor);

    // The file chosen in the save dialog; tests replace it.
    std::function<QString(const QString &sugerido)> eligeDestino;

    QPushButton *SpeedButton1 = nullptr;   // Crear &Arch.
    QPushButton *SpeedButton3 = nullptr;   // web
    QPushButton *SpeedButton5 = nullptr;   // C&omparar
    QPushButton *BtnModificar = nullptr;
    QPushButton *BtnEliminar = nullptr;
    QPushButton *SpeedButton2 = nullptr;   // &Recalcular
    QPushButton *SpeedButton8 = nullptr;   // A&yuda
    QPushButton *SpeedButton4 = nullptr;   // &Cerrar
    QTableView *DBGrid1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    ModeloDatos *qryPreviRed = nullptr;

    // The month's CCAF and Mutual, read when the screen opens.
    QString NombreCaja;
    QString NombreMutual;

    void FormCreate();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton5Click();
    void Eliminar1Click();
    void Modificar1Click();
    void Agregar1Click();
    void RefrescaGrilla();

protected:
    // `PreparandoPrevi`: builds the table; false when nothing was built.
    // Leaves in `Quitados` the workers whose lines the build removed.
    virtual bool Prepara() = 0;
    QStringList Quitados;
    // The totals report of "C&omparar".
    virtual void Compara() {}
    const Miembro &miembro() const { return m_miembro; }

private:
    bool construye();
    // Whether the work table holds lines a build left (a file is written only from them).
    bool HayLineas() const;
    Miembro m_miembro;
    // The last build of this screen failed or was cancelled: the lines the
    // table still holds are an earlier build's, which the clerk asked to redo.
    bool m_construccionFallida = false;
    AbreEditor m_abreEditor;
};

// `TFrmINPElectro` ("Listado para INP").
class TFrmINPElectro : public VentanaPlanillaElectronica {
    Q_OBJECT
public:
    // `PideComuna` shows the commune entry; it returns the chosen code, empty on Cancel.
    using PideComuna = std::function<QString()>;
    explicit TFrmINPElectro(QWidget *parent = nullptr, AbreEditor abreEditor = {}, PideComuna pideComuna = {});
    static const char *Direccion;

protected:
    bool Prepara() override;

private:
    PideComuna m_pideComuna;
};

// `TFrmCCAFAraucana` ("Listado para CCAF La Araucana").
class TFrmCCAFAraucana : public VentanaPlanillaElectronica {
    Q_OBJECT
public:
    explicit TFrmCCAFAraucana(QWidget *parent = nullptr, AbreEditor abreEditor = {});
    static const char *Direccion;

protected:
    bool Prepara() override;
    void Compara() override;
};

// `TFrmCCAFLosAndes` ("Listado para CCAF Los Andes").
class TFrmCCAFLosAndes : public VentanaPlanillaElectronica {
    Q_OBJECT
public:
    explicit TFrmCCAFLosAndes(QWidget *parent = nullptr, AbreEditor abreEditor = {});
    static const char *Direccion;

protected:
    bool Prepara() override;
    void Compara() override;
};
