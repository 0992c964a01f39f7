#pragma once
// The reversible scramble of a few stored texts whose file formats depend on
// it. It hides a text from a plain viewer and nothing more: it is no
// protection and never stores a password.

#include <QByteArray>
#include <cstdint>

// Each byte is XORed with the top byte of the next state of a 32-bit linear
// congruential generator (S = S x 134775813 + 1 mod 2^32) seeded with Clave.
// Applying it twice with the same key gives the text back.
QByteArray Encripta(const QByteArray &Texto, std::int32_t Clave);
// The same operation under the name the reading side uses.
QByteArray Desencripta(const QByteArray &Texto, std::int32_t Clave);
