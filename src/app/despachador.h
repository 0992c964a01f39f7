#pragma once
// One dispatcher for every command of the main window: menu items, tool
// buttons, the guide's pictures, the month button and the contribution forms'
// pop-up menu. Each command maps to a named handler; the dispatcher checks
// the user's right to the command, runs the handler's checks in order and
// then its action. Screens are found by name in a registry that each
// subsystem fills at start-up; a screen nobody registered yet answers
// "Opción en construcción".

#include <QHash>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QPrinter;
class QUrl;
class QWidget;

// What a command asks of the screen it opens.
struct PeticionPantalla {
    QString nombre;            // the screen's class name ("TFrmCierre")
    QString titulo;            // caption or report title; empty: the screen's own
    QString texto;             // mode text: "AFP"/"ISAPRE", "PRELIMINAR"/"IMPRESION", "*", the version label
    int pagina = -1;           // page index of a paged screen, or the Tag of a picker
    QString seccion;           // PreviRed.cfg section of the code-list editor
    int ancho = 0;             // width of a code in that section
    int copias = 1;            // copies chosen in the print dialog
    // The printer, file and paper chosen in that dialog; none: the default printer.
    std::shared_ptr<const QPrinter> impresora;
    bool cuentaPaginas = false;// a report prepared once to learn its page count
    QString archivo;           // archive of a backup or restore
};

class RegistroPantallas {
public:
    // Creates the screen, shows it modally, frees it; returns its result
    // (QDialog::Accepted / Rejected, or the work's success as 1 / 0).
    using Fabrica = std::function<int(QWidget *padre, const PeticionPantalla &peticion)>;

    void registra(const QString &nombre, Fabrica fabrica);
    void quita(const QString &nombre);
    bool registrada(const QString &nombre) const;
    // The screen's result; nothing, after "Opción en construcción", when no
    // screen of that name is registered.
    std::optional<int> abre(QWidget *padre, const PeticionPantalla &peticion) const;

private:
    QHash<QString, Fabrica> m_fabricas;
};

// The registry of the running program.
RegistroPantallas &registroPantallas();

// Every screen name the main window opens, for those who register them.
const QStringList &PantallasDelMenu();

// The Previred code lists of the options menu: the menu item (object name
// and caption), the PreviRed.cfg section it edits, the width of a code and
// the editor's caption.
struct CodigoPreviRed {
    QString item;
    QString caption;
    QString seccion;
    int ancho = 0;
    QString titulo;
};
const QList<CodigoPreviRed> &CodigosPreviRed();

// The main window's controls while an earlier closed month is open for
// changes: "&Período", the tool buttons "Cierre de Mes" and "Activar
// Empresa", the month button and "&Activar Empresa" are disabled, and
// "&Modificar Meses Anteriores" reads "&Volver al Mes Actual"; leaving the
// state enables them again and gives the item its caption back. The web
// button goes off on entering and stays off until the next start.
void FijaModoMesAnterior(QWidget *ventana, bool reabierto);
// Whether the window is in that state (the item's caption tells).
bool EnModoMesAnterior(const QWidget *ventana);

// The checks a handler runs before its action, in the order listed for it.
enum class Paso {
    SaltaActivacion,        // sets `SaltaActivacion` (never stops)
    HayEmpresaActiva,
    MesQueLeer,             // the working month is there to read (HayMesQueLeer)
    ValidaUFyUTM,
    LeeIndicadores,
    HayPersonal,
    Seccion,                // the section step
    SeccionConPersonal,     // the section step with the personnel check
    AfiliacionMutual,
    AfiliacionCaja,
    CodigosPreviRed,        // VerificaCodigosPreviRed
    ChequeosCierre,
    TablaPersonal,          // the month folder holds the employee table
    PersonalMovimientos,    // the movement entry screens' employee list
    EmpleadosConSeguro,
    EmpleadosConApv,
    Cheques,
    CentrosDeCosto,
    GratificacionMarcada,
    PreguntaImpresionCaja,
    Empresas,               // the company list opens and has rows
};

class Despachador {
public:
    explicit Despachador(QWidget *ventana = nullptr, RegistroPantallas *registro = &registroPantallas());

    // The user's right to a command, asked with the object name of the menu
    // item the command stands for (a tool button, picture or pop-up item
    // asks for its menu item; see permisoDe). Unset: everything is allowed.
    std::function<bool(const QString &nombreItem)> permiso;
    // Before a command of the clerk's (not one run from inside another):
    // false when what the window shows had to change first (a month
    // another window opened or closed again), and the command does not run.
    std::function<bool()> alUsar;

    // The window's parts the handlers use; each has a default that shows the
    // real dialog, and tests replace them.
    std::function<void()> abreCentroCosto;                     // TFrmVenCentroCosto
    // The set-up chosen in the print dialog (printer or file, copies); none when cancelled.
    std::function<std::shared_ptr<QPrinter>()> dialogoImpresion;
    std::function<QString()> archivoRespaldo;                  // save dialog; empty when cancelled
    std::function<QString()> archivoRecuperacion;              // open dialog; empty when cancelled
    std::function<void(QMenu *, const QPoint &)> muestraMenu;  // pops a menu up and waits
    std::function<void(const QUrl &)> abreUrl;
    std::function<void()> terminaAplicacion;
    // Whether "&Gratificación Anual " is checked (the menu answers).
    std::function<bool()> gratificacionMarcada;
    // The workstation refresh timer, stopped while a closing handler runs.
    QPointer<QTimer> refresco;
    // The contribution forms' pop-up menu.
    QMenu *menuPlanillas = nullptr;

    // Runs a command: the right, the checks in order, the action. False when
    // the command is unknown or the right or a check stopped it.
    bool ejecuta(const QString &comando);

    // What a command runs, for tests and for the rights: its handler's
    // name, its checks in order, and the menu item whose right it needs.
    QString manejador(const QString &comando) const;
    QList<Paso> pasos(const QString &comando) const;
    QString permisoDe(const QString &comando) const;
    QStringList comandos() const;

    QWidget *ventana() const { return m_ventana; }

private:
    struct Entrada {
        QString manejador;
        QString permiso;
        QList<Paso> pasos;
        std::function<void()> accion;
        bool detieneRefresco = false;
    };

    void agrega(const QString &comando, const QString &manejador, QList<Paso> pasos, std::function<void()> accion);
    void alias(const QString &comando, const QString &de);
    const Entrada *entrada(const QString &comando) const;
    void construye();
    bool cumple(Paso paso);

    // Opens a screen by name; nothing when it is not registered.
    std::optional<int> abre(const PeticionPantalla &peticion);
    std::optional<int> abre(const QString &nombre);
    void abreParametros(int pagina);
    void abreMaestroAfpIsapre(bool modoAfp);

    // Actions shared by several commands.
    void cargaEmpresaActiva();
    void muestraMesActual();
    void activaEmpresa(bool conAviso);
    void imprimeCaja();
    void certificadoRenta();
    void modificaMesesAnteriores();
    void respaldaAfpIsapre();
    void recuperaAfpIsapre();
    void generaArchivoElectronico();
    void muestraPlanillas();

    QWidget *m_ventana;
    RegistroPantallas *m_registro;
    QHash<QString, Entrada> m_entradas;
    QHash<QString, QString> m_alias;
    QStringList m_orden;
    // Commands running now, the outermost first.
    int m_enCurso = 0;
};
