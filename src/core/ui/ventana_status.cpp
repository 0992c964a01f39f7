#include "core/ui/ventana_status.h"

#include <QProgressBar>
#include <QVBoxLayout>

TFrm_Status::TFrm_Status(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Frm_Status"));
    setWindowTitle(QStringLiteral("Actualizando tablas del sistema, por favor espere..."));
    ovcStatusBar = new QProgressBar(this);
    ovcStatusBar->setObjectName(QStringLiteral("ovcStatusBar"));
    ovcStatusBar->setOrientation(Qt::Horizontal);
    ovcStatusBar->setRange(0, 100);
    ovcStatusBar->setValue(0);
    ovcStatusBar->setTextVisible(true);
    ovcStatusBar->setStyleSheet(QStringLiteral("QProgressBar { background: palette(base); }"
                                               " QProgressBar::chunk { background: lime; }"));
    auto *disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->addWidget(ovcStatusBar);
    resize(400, 40);
}
