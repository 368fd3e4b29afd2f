#pragma once
// The Material Design 3 colour scheme generated from one seed colour: the
// tonal-spot variant, light, standard contrast. Roles are ARGB values.
#include <QList>
#include <QString>
#include <utility>

#include "theme/tonal_palette.h"

namespace velmora {

// Every role of the scheme, in the order roles() lists them.
// clang-format off
#define VELMORA_SCHEME_ROLES(X)                                                                                     \
    X(primary) X(onPrimary) X(primaryContainer) X(onPrimaryContainer) X(inversePrimary) X(secondary)                \
    X(onSecondary) X(secondaryContainer) X(onSecondaryContainer) X(tertiary) X(onTertiary) X(tertiaryContainer)     \
    X(onTertiaryContainer) X(error) X(onError) X(errorContainer) X(onErrorContainer) X(background) X(onBackground)  \
    X(surface) X(onSurface) X(surfaceVariant) X(onSurfaceVariant) X(surfaceDim) X(surfaceBright)                    \
    X(surfaceContainerLowest) X(surfaceContainerLow) X(surfaceContainer) X(surfaceContainerHigh)                    \
    X(surfaceContainerHighest) X(inverseSurface) X(inverseOnSurface) X(outline) X(outlineVariant) X(shadow)         \
    X(scrim) X(surfaceTint)
// clang-format on

struct MaterialScheme {
#define VELMORA_SCHEME_FIELD(name) quint32 name = 0xFF000000u;
    VELMORA_SCHEME_ROLES(VELMORA_SCHEME_FIELD)
#undef VELMORA_SCHEME_FIELD

    TonalPalette primaryPalette;
    TonalPalette secondaryPalette;
    TonalPalette tertiaryPalette;
    TonalPalette neutralPalette;
    TonalPalette neutralVariantPalette;
    TonalPalette errorPalette;

    static MaterialScheme tonalSpotLight(quint32 seed);

    // (role name, colour) for every role, in declaration order.
    QList<std::pair<QString, quint32>> roles() const;
};

} // namespace velmora
