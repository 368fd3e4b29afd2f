#pragma once
// Shared by the fuzz targets: every parser of outside input may refuse its
// input with one of our own failures, and must never do anything else
// (crash, hang, leak, undefined behaviour, a foreign exception).
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "models/errors.h"

namespace velmora::fuzz {

inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Runs one parse; our own refusals are expected answers.
template<typename F>
void refusalsAllowed(F&& parse)
{
    try {
        parse();
    } catch (const VelmoraError&) {
    }
}

// A property that must hold for every accepted input.
inline void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz property failed: %s\n", what);
        std::abort();
    }
}

} // namespace velmora::fuzz
