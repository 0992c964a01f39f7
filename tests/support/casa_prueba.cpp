#include "support/casa_prueba.h"

#include <QFile>

CasaPrueba::CasaPrueba() : m_home(qgetenv("HOME")), m_xdg(qgetenv("XDG_CONFIG_HOME")), m_habiaXdg(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
{
    // Without a user-dirs file under the settings folder the documents
    // folder is the home's "Documents".
    qputenv("HOME", QFile::encodeName(m_dir.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/.config")));
}

CasaPrueba::~CasaPrueba()
{
    qputenv("HOME", m_home);
    if (m_habiaXdg)
        qputenv("XDG_CONFIG_HOME", m_xdg);
    else
        qunsetenv("XDG_CONFIG_HOME");
}
