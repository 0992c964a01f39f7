/*
 * The child process's entry: it resets the state, points the data folder at the path given in the
 * arguments, installs a message recorder so no box blocks, and runs company 001's month closing
 * when asked to.
 */
#include "support/otro_equipo.h"

#include "closing/cierre_mes.h"
#include "core/estado.h"
#include "core/mensajes.h"

#include <QTextStream>
#include <exception>
#include <memory>

int CierraComoOtroEquipo(const QStringList &args)
{
    estado::reinicia();
    // QStringList::value gives an empty string for a missing position, so a list that is too short
    // falls through to 2.
    estado::CarpetaDatos = args.value(2) + QLatin1Char('/');
    instalaServicioMensajes(std::make_shared<RegistroMensajes>());
    try {
        if (args.value(3) == QLatin1String("cierra")) {
            cierre::EjecutaCierreMes(QStringLiteral("001"), RPeriodo::de(args.value(4).toInt(), args.value(5).toInt()));
            return 0;
        }
    } catch (const std::exception &e) {
        // The exception's text goes to stdout, where the parent process can read it.
        QTextStream(stdout) << e.what();
    }
    return 2;
}
