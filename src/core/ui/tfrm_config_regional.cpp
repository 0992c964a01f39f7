/*
 * Shows, row by row, the four regional values found on the machine beside the four the program
 * needs: date separator, thousands separator, decimal separator and short date format. All of
 * these fields are read-only. Only the required set is kept after construction. "&Aplicar valores"
 * asks for confirmation, writes that set through os::EscribeConfigRegional and accepts;
 * "&Cancelar" warns about likely trouble and rejects. The caller learns the outcome from the
 * dialog's result.
 */
#include "core/ui/tfrm_config_regional.h"

#include "core/mensajes.h"
#include "platform/db/consulta.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmConfigRegional::TFrmConfigRegional(const os::ConfigRegional &Encontrados, const os::ConfigRegional &Requeridos,
                                       QWidget *parent)
    : QDialog(parent), m_requeridos_valores(Requeridos)
{
    setObjectName(QStringLiteral("FrmConfigRegional"));
    setWindowTitle(QStringLiteral("Configuración regional..."));
    const QString etiquetas[4] = {QStringLiteral("Separador de fecha:"), QStringLiteral("Separador de miles:"),
                                  QStringLiteral("Separador decimal:"), QStringLiteral("Formato de fecha corta:")};
    // The three arrays share one order, so index i pairs a label with its found value and its
    // required value. The grid rows and the EdEncontradoN/EdRequeridoN names follow the same
    // order, numbered 1 to 4.
    const QString encontrados[4] = {Encontrados.sDate, Encontrados.sThousand, Encontrados.sDecimal, Encontrados.sShortDate};
    const QString requeridos[4] = {Requeridos.sDate, Requeridos.sThousand, Requeridos.sDecimal, Requeridos.sShortDate};

    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Valores\nEncontrados"), this), 0, 1, Qt::AlignCenter);
    g->addWidget(new QLabel(QStringLiteral("Valores\nRequeridos"), this), 0, 2, Qt::AlignCenter);
    // Row 0 holds the two column headings, so value i goes to row i + 1; for example, the
    // thousands separator (i = 1) sits in row 2 and is named EdEncontrado2/EdRequerido2.
    for (int i = 0; i < 4; ++i) {
        g->addWidget(new QLabel(etiquetas[i], this), i + 1, 0);
        m_encontrados[i] = new QLineEdit(encontrados[i], this);
        m_encontrados[i]->setObjectName(QStringLiteral("EdEncontrado%1").arg(i + 1));
        m_encontrados[i]->setReadOnly(true);
        m_requeridos[i] = new QLineEdit(requeridos[i], this);
        m_requeridos[i]->setObjectName(QStringLiteral("EdRequerido%1").arg(i + 1));
        m_requeridos[i]->setReadOnly(true);
        g->addWidget(m_encontrados[i], i + 1, 1);
        g->addWidget(m_requeridos[i], i + 1, 2);
    }
    m_explicacion = new QLabel(this);
    m_explicacion->setObjectName(QStringLiteral("LblExplicacion"));
    m_explicacion->setWordWrap(true);
    m_explicacion->setText(QStringLiteral("Haga clic en el botón \"Aplicar valores\" para que\n"
                                          "el Sistema modifique la configuración regional de\n"
                                          "su equipo y asi pueda funcionar adecuadamente.\n"
                                          "Si no aplica los valores, el sistema puede\n"
                                          "experimentar fallas en su uso."));
    auto *aplicar = new QPushButton(QStringLiteral("&Aplicar valores"), this);
    aplicar->setObjectName(QStringLiteral("BtnAplicar"));
    aplicar->setToolTip(QStringLiteral("Aplicar los valores requeridos por el sistema..."));
    auto *cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("BtnCancelar"));
    cancelar->setToolTip(QStringLiteral("Los valores no serán aplicados..."));
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(aplicar);
    botones->addWidget(cancelar);
    auto *v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addWidget(m_explicacion);
    v->addLayout(botones);

    connect(aplicar, &QPushButton::clicked, this, &TFrmConfigRegional::BtnAplicarClick);
    connect(cancelar, &QPushButton::clicked, this, &TFrmConfigRegional::BtnCancelarClick);
}

void TFrmConfigRegional::BtnAplicarClick()
{
    // The program never restarts the computer: the values apply from the
    // next start of the program.
    if (Pregunta(QStringLiteral("Atención !"),
                 QStringLiteral("Al aplicar los valores requeridos, el sistema\rlos usará desde su próximo inicio, "
                                "¿ Confirma esta operación... ?"))
        != IdYes)
        return;
    // A failed write, reported as db::ErrorBaseDatos, shows its text and returns. The dialog stays
    // open, so the clerk can try again or cancel.
    try {
        os::EscribeConfigRegional(m_requeridos_valores);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        return;
    }
    // The dialog is accepted only after the write has succeeded.
    accept();
}

void TFrmConfigRegional::BtnCancelarClick()
{
    MensajeConTitulo(QStringLiteral("Atención !"),
                     QStringLiteral("Ud. a elejido no aplicar los valores requeridos. Se le advierte que\r"
                                    "es muy probable que experimente dificultades al trabajar\r"
                                    "con cualquiera de nuestros programas..."),
                     TipoMensaje::Informacion);
    // The warning always comes before the rejection, and nothing is written on this path.
    reject();
}
