/*
 * Edits one code list of the PreviRed configuration. The constructor reads the section's entries
 * into `m_entradas` and the list box, and keeps both line edits disabled until `Agregar` or
 * `Modificar` opens a row. `m_fila` is the state they share: -1 means nothing is open, and a value
 * equal to the entry count means the typed entry will be appended. Leaving the description
 * (`SaleGlosa`) stores a complete entry, `Eliminar` removes one, and both write the whole list
 * back through `guarda`. `reject` stores a complete entry before asking about pending changes.
 */
#include "declarations/ui/codigos_previred_ventana.h"

#include "core/configuracion.h"
#include "core/mensajes.h"
#include "core/ui/cambios_pendientes.h"
#include "declarations/codigos_previred.h"
#include "masterdata/ui/ayuda_parametros.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace previred;

TFrmModCodPreviRed::TFrmModCodPreviRed(const QString &seccion, int ancho, const QString &titulo, QWidget *parent)
    : QDialog(parent), m_seccion(seccion), m_ancho(ancho)
{
    setObjectName(QStringLiteral("TFrmModCodPreviRed"));
    setWindowTitle(titulo);
    auto *v = new QVBoxLayout(this);
    auto *campos = new QHBoxLayout;
    EdCodigo = new QLineEdit(this);
    EdCodigo->setObjectName(QStringLiteral("EdCodigo"));
    // The limit is never below two characters, even for a width of 0 or 1.
    EdCodigo->setMaxLength(std::max(ancho, 2));
    EdGlosa = new QLineEdit(this);
    EdGlosa->setObjectName(QStringLiteral("EdGlosa"));
    campos->addWidget(new QLabel(QStringLiteral("Código"), this));
    campos->addWidget(EdCodigo, 1);
    campos->addWidget(new QLabel(QStringLiteral("Descripción"), this));
    campos->addWidget(EdGlosa, 4);
    v->addLayout(campos);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    v->addWidget(ListBox1, 1);
    auto *botones = new QHBoxLayout;
    auto boton = [&](QPushButton *&b, const char *nombre, const QString &texto) {
        b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setAutoDefault(false);
        botones->addWidget(b);
    };
    boton(BtnAgregar, "BtnAgregar", QStringLiteral("&Agregar"));
    boton(BtnModificar, "BtnModificar", QStringLiteral("&Modificar"));
    boton(BtnEliminar, "BtnEliminar", QStringLiteral("&Eliminar"));
    boton(BtnAyuda, "BtnAyuda", QStringLiteral("A&yuda"));
    boton(BtnCerrar, "BtnCerrar", QStringLiteral("&Cerrar"));
    v->addLayout(botones);

    // Upper case as typed.
    connect(EdCodigo, &QLineEdit::textEdited, this, [this](const QString &t) {
        // The text is rewritten only when it has lower-case letters. `setText` moves the cursor to
        // the end, so the position is saved first and restored, which lets the clerk keep typing
        // in the middle.
        if (t != t.toUpper()) {
            const int c = EdCodigo->cursorPosition();
            EdCodigo->setText(t.toUpper());
            EdCodigo->setCursorPosition(c);
        }
    });
    connect(EdCodigo, &QLineEdit::editingFinished, this, &TFrmModCodPreviRed::SaleCodigo);
    connect(EdGlosa, &QLineEdit::editingFinished, this, &TFrmModCodPreviRed::SaleGlosa);
    connect(BtnAgregar, &QPushButton::clicked, this, &TFrmModCodPreviRed::Agregar);
    connect(BtnModificar, &QPushButton::clicked, this, &TFrmModCodPreviRed::Modificar);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TFrmModCodPreviRed::Modificar);
    connect(BtnEliminar, &QPushButton::clicked, this, &TFrmModCodPreviRed::Eliminar);
    connect(BtnCerrar, &QPushButton::clicked, this, &QDialog::accept);
    // When `AyudaCodigos` gives an empty first part there is no help to show, and nothing opens.
    connect(BtnAyuda, &QPushButton::clicked, this, [this] {
        const auto a = AyudaCodigos(m_seccion);
        if (a.first.isEmpty())
            return;
        TFrmAyudaParametros ayuda(a.first, a.second, 120, 290, this);
        ayuda.exec();
    });

    // Both edits start disabled, so nothing can be typed until a row is opened.
    m_entradas = PreviRedCfg().lista(m_seccion);
    ListBox1->addItems(m_entradas);
    habilita(false);
    // The list whose values are its codes is only shown.
    const bool editable = SeccionEditable(m_seccion);
    BtnAgregar->setEnabled(editable);
    BtnModificar->setEnabled(editable);
    BtnEliminar->setEnabled(editable);
    m_cambios = new CambiosPendientes(this);
}

void TFrmModCodPreviRed::reject()
{
    // A whole entry is stored as leaving its description would store it;
    // only one that cannot be stored yet is asked about.
    if (m_fila >= 0)
        SaleGlosa();
    // While changes cannot be discarded, the dialog stays open and `m_fila` keeps its value.
    if (!m_cambios->puedeDescartar())
        return;
    m_fila = -1;
    QDialog::reject();
}

void TFrmModCodPreviRed::habilita(bool si)
{
    EdCodigo->setEnabled(si);
    EdGlosa->setEnabled(si);
}

void TFrmModCodPreviRed::Agregar()
{
    // The row one past the end marks a new entry: with 4 entries `m_fila` is 4, and `SaleGlosa`
    // sees `4 >= size` and appends.
    m_fila = int(m_entradas.size());
    EdCodigo->clear();
    EdGlosa->clear();
    habilita(true);
    EdCodigo->setFocus();
}

void TFrmModCodPreviRed::Modificar()
{
    const int fila = ListBox1->currentRow();
    // A current row that is not selected is refused, the same as no row at all.
    if (fila < 0 || !ListBox1->currentItem() || !ListBox1->currentItem()->isSelected()) {
        Mensaje(QStringLiteral("Debe seleccionar un dato"));
        return;
    }
    // `DivideEntrada` splits the stored text into code and description using the code width;
    // `value` gives an empty string for a row out of range.
    const auto partes = DivideEntrada(m_seccion, m_ancho, m_entradas.value(fila));
    EdCodigo->setText(partes.first);
    EdGlosa->setText(partes.second);
    habilita(true);
    EdCodigo->setFocus();
    // The row is recorded only after both fields hold its text.
    m_fila = fila;
}

void TFrmModCodPreviRed::SaleCodigo()
{
    // The code is padded to the list's width as soon as the field is left.
    EdCodigo->setText(RellenaCodigo(EdCodigo->text().trimmed(), m_ancho));
}

void TFrmModCodPreviRed::SaleGlosa()
{
    // The code is padded again here, because the description can be left without the code field
    // ever losing focus.
    const QString codigo = RellenaCodigo(EdCodigo->text().trimmed(), m_ancho);
    const QString glosa = EdGlosa->text().trimmed();
    // Nothing is stored until a row is open and both code and description are non-empty, so a
    // half-typed entry stays open.
    if (m_fila < 0 || codigo.isEmpty() || glosa.isEmpty())
        return;
    const QString entrada = codigo + QLatin1Char(' ') + glosa;
    if (m_fila >= m_entradas.size())
        m_entradas.append(entrada);
    else
        m_entradas[m_fila] = entrada;
    // The edit is closed before writing, so it stays closed even when `guarda` fails.
    m_fila = -1;
    EdCodigo->clear();
    EdGlosa->clear();
    habilita(false);
    guarda();
    // Pending changes are cleared only after the write has been attempted.
    m_cambios->olvida();
}

void TFrmModCodPreviRed::Eliminar()
{
    const int fila = ListBox1->currentRow();
    if (fila < 0 || !ListBox1->currentItem() || !ListBox1->currentItem()->isSelected()) {
        Mensaje(QStringLiteral("Debe seleccionar un dato"));
        return;
    }
    if (Confirma(QStringLiteral("¿Seguro de Eliminar este Registro?")) != IdOk)
        return;
    m_entradas.removeAt(fila);
    guarda();
}

void TFrmModCodPreviRed::guarda()
{
    // When the write throws, the list is read back from the configuration, so the box shows what
    // is stored rather than the change that failed.
    try {
        GuardaLista(m_seccion, m_entradas);
    } catch (const std::exception &e) {
        MensajeError(QString::fromUtf8(e.what()));
        m_entradas = PreviRedCfg().lista(m_seccion);
    }
    // The box is refilled in both cases, which keeps its rows in step with `m_entradas`.
    ListBox1->clear();
    ListBox1->addItems(m_entradas);
}
