#pragma once
// The shape of every monthly movement entry screen, built for speed of
// typing: the clerk walks down the employee list typing a value and Enter;
// the value is recorded for the employee under the cursor and the cursor
// moves on. Several selected employees receive the same value in one stroke.
//
// A screen describes what sets it apart in a DefinicionEntrada (the table it
// writes, its value fields, the single-row test, the cursor rule, the keys
// typed in the grid, its totals and detail columns) and adds its own buttons
// through the hooks below; everything else lives here once.
//
// What a screen can change beyond the definition: the title label (two
// lines of a heading), a value field and its caption (a prompt in red, an
// amount with thousands: CampoEntrada::miles), the detail grid's columns,
// controls beside the value fields (zonaCampos), and "&Eliminar" (override
// eliminar() to remove more than the row under the detail cursor). `graba`
// runs inside the transaction, which holds the month's write lock: a
// question to the clerk (a month to repeat the entry up to, say) goes in
// antesDeGrabar, and news for the clerk in ctx.despues.

#include "movements/entrada_movimiento_logica.h"
#include "platform/report/documento_preparado.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <functional>

class EditFecha;
class ErrorMesCerrado;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QVBoxLayout;
class QHBoxLayout;

namespace movimientos {

// How a total or a detail value is shown.
enum class FormatoEntrada {
    Texto,
    Monto,     // "##,###,###": whole pesos with "," thousands
    Decimal,   // "0.00"
    DiaMes     // a date as "dd-mm"
};

QString formateaEntrada(const QVariant &valor, FormatoEntrada formato);

// A value field of the screen.
struct CampoEntrada {
    QString nombre;          // object name ("Ed_Monto")
    QString titulo;          // caption above it; "\n" splits its two lines
    QString columna;         // the column it writes (for the screen's own use)
    int largoMaximo = 7;
    bool miles = false;      // an amount field: whole pesos, shown with thousands when left
    // Whole pesos without the amount field's look: read as an amount field is
    // ("100.000" is a hundred thousand; decimals are refused, never cut).
    bool pesos = false;
    // The whole digits the column keeps (CifrasColumna); a longer amount is
    // refused by the field's caption. 0: only the program's ceiling.
    int cifras = 0;
};

// A column of the detail grid.
struct ColumnaDetalle {
    QString titulo;
    QString campo;
    FormatoEntrada formato = FormatoEntrada::Texto;
};

// What the screen knows when Enter records for one employee.
struct ContextoGrabacion {
    QString carpeta;             // the month folder
    QString rut;
    QVariantHash empleado;       // the employee's row of `personal` (fields in upper case)
    QDate fecha;                 // the date field
    QList<double> valores;       // every value field, in order
    int campo = 0;               // the field in which Enter was pressed
    bool varios = false;         // recording for several selected employees
    // Work to do once the rows are stored (messages, dialogs), so that no box
    // waits for the clerk while the month's database is locked.
    QList<std::function<void()>> *despues = nullptr;

    double valor() const { return valores.value(campo); }
};

struct DefinicionEntrada {
    QString caption;             // window title
    QString titulo;              // title label
    int contextoAyuda = 0;
    QList<CampoEntrada> campos;
    TeclasGrilla teclas = TeclasGrilla::Digitos;
    // Whether Enter in the employee grid records the value of the first field.
    bool enterEnGrilla = true;
    // The field "&Limpiar" clears.
    int campoLimpiar = 0;
    // The single-row Enter records only when this holds (default: the value
    // of the field in which Enter was pressed is above 0).
    std::function<bool(const ContextoGrabacion &)> prueba;
    // Appends the row (inside the transaction the widget opened); returns
    // whether it wrote one. It may refuse (a limit, say) and tell why
    // through ctx.despues.
    std::function<bool(const ContextoGrabacion &)> graba;
    // Checked before anything is recorded (a motive chosen, say); false stops.
    // It gets the entry as it stands: the values, the field, whether several
    // employees are marked, and the cursor's employee.
    std::function<bool(const ContextoGrabacion &)> antesDeGrabar;
    // Commits the transaction the widget opened, in place of its plain
    // commit (an entry that goes on into later months after its commit).
    std::function<void(TransaccionMesAbierto &)> confirma;
    // Runs when an Enter that antesDeGrabar let through is over, however it
    // ended: what antesDeGrabar set up for that Enter ends here, once the
    // write is done and before any box of the Enter waits for the clerk
    // (a hold on the company is not kept while one is open).
    std::function<void()> alTerminar;
    // Whether the cursor moves on after a single-row Enter that recorded nothing.
    bool avanzaSinGrabar = true;
    // Text the field in which Enter was pressed gets after a single-row Enter.
    QString textoTrasGrabar = QStringLiteral("0");

    // Grid total columns and the employees' totals: one query per refresh,
    // giving each RUT's values in the order of the titles.
    QStringList titulosTotales;
    FormatoEntrada formatoTotales = FormatoEntrada::Monto;
    std::function<QHash<QString, QList<double>>(const QString &carpeta)> totalesEmpleados;
    // Month totals, with their captions.
    QStringList titulosTotalMes;
    std::function<QList<double>(const QString &carpeta)> totalesMes;

    // The detail of the employee under the cursor: bound ":Per_NumRut", and it
    // must select the row number as "fila_mov" so a row can be deleted.
    QString sqlDetalle;
    // Further values bound to the detail query (a movement code, say).
    QVariantHash parametrosDetalle;
    QString tablaDetalle;
    QList<ColumnaDetalle> columnasDetalle;
};

class EntradaMovimiento : public QDialog {
    Q_OBJECT
public:
    EntradaMovimiento(const DefinicionEntrada &definicion, QWidget *parent = nullptr);

    const DefinicionEntrada &definicion() const { return m_def; }

    // Reloads the employee list (every employee of the month in paternal
    // surname order) and the totals; the cursor stays on its employee.
    void refresca();
    // What every activation does: today's date, the cursor row selected, the
    // value field focused, entry disabled in a closed month. Screens call it
    // again after a report or dialog of theirs closes.
    void activa();

    // Enter in value field `campo`. False when what was typed still waits in
    // the field: refused by the number reader (the focus is then on the
    // field) or not saved.
    bool registraValor(int campo = 0);
    // A key typed in the employee grid (Esc closes, Enter records).
    void teclaGrilla(QChar tecla);
    void marcarTodo();     // "&Marcar Todo"
    void limpiar();        // "&Limpiar"
    // "&Eliminar": deletes the detail row under the detail grid's cursor and
    // refreshes; a screen that removes more (copies in later months) overrides it.
    virtual void eliminar();

    // The employee under the cursor (-1 when the list is empty) and the list.
    int filaActual() const;
    void fijaFilaActual(int fila);
    int cantidadEmpleados() const;
    QString rutFila(int fila) const;
    QString rutActual() const { return rutFila(filaActual()); }
    QVariantHash empleado(int fila) const;
    QString nombreCompleto(int fila) const;
    QStringList rutsSeleccionados() const;
    void seleccionaFilas(const QList<int> &filas);
    // The current employee's totals, in the order of the titles.
    QList<double> totalesActual() const;
    QList<double> totalesMesMostrados() const { return m_totalesMes; }
    // The detail grid's current row's field (empty when none).
    QVariant valorDetalle(const QString &campo) const;
    int filasDetalle() const;
    // Row number ("fila_mov") of the detail grid's current row; -1 when none.
    qlonglong filaMovActual() const;

    QLineEdit *campo(int i) const { return m_campos.value(i); }
    QLabel *tituloCampo(int i) const { return m_titulosCampo.value(i); }
    QLabel *etiquetaTitulo() const { return m_titulo; }
    EditFecha *editFecha() const { return m_fecha; }
    QDate fecha() const;
    bool mesCerrado() const { return m_mesCerrado; }
    QTableView *grilla() const { return m_grilla; }
    QTableView *grillaDetalle() const { return m_detalle; }
    QString carpeta() const { return m_carpeta; }

    // Places for the screen's own controls: buttons on the right, buttons
    // under the detail grid, controls beside the value fields.
    QPushButton *agregaBoton(const QString &nombre, const QString &texto, const QString &ayuda = {});
    QPushButton *agregaBotonDetalle(const QString &nombre, const QString &texto);
    QVBoxLayout *zonaCampos() const { return m_zonaCampos; }

    // How the screen shows a report (the shared preview, modal), prints
    // straight to the default printer (false when nothing could be printed)
    // and runs a dialog of its own modally; tests replace them. After each,
    // the screen is activated again, as when the clerk comes back to it.
    std::function<void(const reporte::DocumentoPreparado &)> muestraInforme;
    std::function<bool(const reporte::DocumentoPreparado &)> imprimeDirecto;
    std::function<int(QDialog &)> ejecutaDialogo;
    void muestra(const reporte::DocumentoPreparado &documento);
    int ejecuta(QDialog &dialogo);

signals:
    // The current employee or the detail rows changed.
    void empleadoCambiado();
    // A double click on the employee grid.
    void dobleClickEmpleado();

protected:
    void showEvent(QShowEvent *evento) override;
    void changeEvent(QEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void construye();
    void cargaDetalle();
    void recalculaTotalMes();
    ContextoGrabacion contexto(int fila, int campo, bool varios) const;
    // Records for the RUTs in one transaction; -1 when it failed (reported).
    int grabaLote(const QStringList &ruts, int campo, bool varios);
    QList<double> valores() const;
    NumeroLeido lecturaCampo(int i) const;
    // False after the refusal, with the focus on the field, at the first
    // field whose text cannot be read.
    bool compruebaValores();
    void seleccionaCursor();
    void seleccionaRangos(QList<int> filas);
    // Entry enabled or not as the month is open or closed.
    void aplicaMesCerrado();
    // A save was refused: the month was closed on another workstation.
    void cerradoEnOtroEquipo(const ErrorMesCerrado &e);
    void muestraTotalesActual();
    void ajustaAnchoGrilla();

    DefinicionEntrada m_def;
    QString m_carpeta;
    bool m_mesCerrado = false;
    // The Enter's alTerminar is still to run.
    bool m_porTerminar = false;
    void terminaEnter();
    QString m_recordado;
    QList<QVariantHash> m_empleados;
    QHash<QString, QList<double>> m_totales;
    QList<double> m_totalesMes;
    QList<qlonglong> m_filasDetalle;

    EditFecha *m_fecha = nullptr;
    QLabel *m_titulo = nullptr;
    QTableView *m_grilla = nullptr;
    QStandardItemModel *m_modelo = nullptr;
    QTableView *m_detalle = nullptr;
    QStandardItemModel *m_modeloDetalle = nullptr;
    QLabel *m_apellido = nullptr;
    QList<QLabel *> m_totalEmpleado;
    QList<QLabel *> m_totalMes;
    QList<QLineEdit *> m_campos;
    QList<QLabel *> m_titulosCampo;
    QVBoxLayout *m_botones = nullptr;
    QHBoxLayout *m_botonesDetalle = nullptr;
    QVBoxLayout *m_zonaCampos = nullptr;
    QPushButton *m_eliminar = nullptr;
    QPushButton *m_limpiar = nullptr;
};

} // namespace movimientos
