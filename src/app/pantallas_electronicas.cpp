/*
 * Registers the INP and CCAF electronic declarations, their line editors, the commune entry and
 * the labour-directorate certificate. Each declaration screen gets an editor callback that opens
 * its line editor by registered name through the registry. The callback reads the screen's address
 * from a local variable that is set once the screen exists. Declarations and the certificate open
 * maximized, run FormCreate, then enter the modal loop.
 */
#include "app/pantallas_electronicas.h"

#include "app/despachador.h"
#include "core/configuracion.h"
#include "core/estado.h"
#include "masterdata/ui/dialogo_modal.h"
#include "declarations/ui/certificado_dt_ventana.h"
#include "declarations/ui/comuna_inp_ventana.h"
#include "declarations/ui/datos_electronicos_ventana.h"
#include "declarations/ui/planilla_electronica_ventana.h"

namespace {

// The line editor of a screen, by its registered name; the row travels as
// its rowid in the request's text ("-1" adds a line).
// `ventana` points at the screen once it exists, so the editor opens over it.
VentanaPlanillaElectronica::AbreEditor editor(QWidget *const *ventana, const QString &nombre)
{
    // The pointer to the caller's variable is captured, not its value. The editor therefore opens
    // over whatever that variable holds when a line is edited. For example, once propia is &forma
    // it opens over the declaration screen.
    return [ventana, nombre](qlonglong fila) {
        PeticionPantalla p;
        p.nombre = nombre;
        p.texto = QString::number(fila);
        registroPantallas().abre(*ventana, p);
    };
}

// The row is parsed from the request text. For example, "42" edits row 42, while text that does
// not parse, an empty one included, gives -1 and adds a new line.
template <class Editor>
void registraEditor(const QString &nombre)
{
    registroPantallas().registra(nombre, [](QWidget *padre, const PeticionPantalla &p) {
        bool ok = false;
        const qlonglong fila = p.texto.toLongLong(&ok);
        Editor editor(padre);
        editor.abre(ok ? fila : -1);
        return ejecutaModal(editor);
    });
}

// The window is maximized and FormCreate runs before the modal loop starts.
template <class Pantalla>
int abrePlanilla(Pantalla &forma)
{
    forma.setWindowState(Qt::WindowMaximized);
    forma.FormCreate();
    return ejecutaModal(forma);
}

} // namespace

void RegistraPantallasElectronicas()
{
    RegistroPantallas &r = registroPantallas();
    registraEditor<TFrmDatosINP>(QStringLiteral("TFrmDatosINP"));
    registraEditor<TFrmDatosCcaf1>(QStringLiteral("TFrmDatosCcaf1"));
    registraEditor<TFrmDatosCcafLA>(QStringLiteral("TFrmDatosCcafLA"));
    r.registra(QStringLiteral("TFrmIngComuna"), [](QWidget *padre, const PeticionPantalla &) {
        // The commune entry gets a callback that opens the Previred code-list editor on the
        // ComunaInp section, with a field width of 5 and its own title.
        TFrmIngComuna forma(padre, [padre] {
            PeticionPantalla p;
            p.nombre = QStringLiteral("TFrmModCodPreviRed");
            p.seccion = QLatin1String(PreviRedCfg::ComunaInp);
            p.ancho = 5;
            p.titulo = QStringLiteral("Modifica Comunas");
            registroPantallas().abre(padre, p);
        });
        return ejecutaModal(forma);
    });
    r.registra(QStringLiteral("TFrmINPElectro"), [](QWidget *padre, const PeticionPantalla &) {
        QWidget *propia = padre;
        // The chosen commune is read from estado::ComunaElegida only when the entry was accepted.
        // A rejected entry, or an empty result from the registry, gives an empty string.
        auto pideComuna = [&propia, padre]() -> QString {
            PeticionPantalla p;
            p.nombre = QStringLiteral("TFrmIngComuna");
            // While the screen is not shown yet the entry opens over the main window.
            const std::optional<int> r = registroPantallas().abre(propia && propia->isVisible() ? propia : padre, p);
            return r && *r == QDialog::Accepted ? estado::ComunaElegida : QString();
        };
        TFrmINPElectro forma(padre, editor(&propia, QStringLiteral("TFrmDatosINP")), pideComuna);
        // The variable is set only after construction, so a callback run while the screen is being
        // built opens over the main window.
        propia = &forma;
        return abrePlanilla(forma);
    });
    r.registra(QStringLiteral("TFrmCCAFAraucana"), [](QWidget *padre, const PeticionPantalla &) {
        QWidget *propia = padre;
        TFrmCCAFAraucana forma(padre, editor(&propia, QStringLiteral("TFrmDatosCcaf1")));
        propia = &forma;
        return abrePlanilla(forma);
    });
    r.registra(QStringLiteral("TFrmCCAFLosAndes"), [](QWidget *padre, const PeticionPantalla &) {
        QWidget *propia = padre;
        TFrmCCAFLosAndes forma(padre, editor(&propia, QStringLiteral("TFrmDatosCcafLA")));
        propia = &forma;
        return abrePlanilla(forma);
    });
    r.registra(QStringLiteral("TFrmCertificadoDT"), [](QWidget *padre, const PeticionPantalla &) {
        // This screen has no line editor, but it follows the same maximize, FormCreate and modal
        // steps as the declarations.
        TFrmCertificadoDT forma(padre);
        forma.setWindowState(Qt::WindowMaximized);
        forma.FormCreate();
        return ejecutaModal(forma);
    });
}
