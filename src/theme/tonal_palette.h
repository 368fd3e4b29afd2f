#pragma once
// A tonal palette: every tone (0..100) of one HCT hue and chroma.
#include "theme/hct.h"

namespace velmora {

class TonalPalette {
public:
    TonalPalette() = default;
    TonalPalette(double hue, double chroma) : m_hue(hue), m_chroma(chroma) {}
    static TonalPalette fromArgb(quint32 argb)
    {
        const Hct hct = Hct::fromArgb(argb);
        return {hct.hue(), hct.chroma()};
    }

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    quint32 tone(double tone) const { return Hct::solveToArgb(m_hue, m_chroma, tone); }

private:
    double m_hue = 0;
    double m_chroma = 0;
};

} // namespace velmora
