#include "core/encripta.h"

QByteArray Encripta(const QByteArray &Texto, std::int32_t Clave)
{
    std::uint32_t S = static_cast<std::uint32_t>(Clave);
    QByteArray resultado(Texto.size(), '\0');
    for (qsizetype i = 0; i < Texto.size(); ++i) {
        S = S * 134775813u + 1u;
        // The value below 256: upper 32 bits of S x 256, that is S's top byte.
        const auto r = static_cast<std::uint8_t>((static_cast<std::uint64_t>(S) * 256u) >> 32);
        resultado[i] = static_cast<char>(static_cast<std::uint8_t>(Texto.at(i)) ^ r);
    }
    return resultado;
}

QByteArray Desencripta(const QByteArray &Texto, std::int32_t Clave)
{
    return Encripta(Texto, Clave);
}
