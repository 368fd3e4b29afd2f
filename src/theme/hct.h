#pragma once
// HCT colour space: hue and chroma from CAM16 (default viewing conditions),
// tone from CIE L*. Colours are 32-bit ARGB values.
#include <QtGlobal>

namespace velmora {

namespace colorscience {

double sanitizeDegrees(double degrees);

// Linear sRGB channel on a 0..100 scale from an 8-bit channel, and back
// (rounded and clamped to 0..255).
double linearized(int channel);
int delinearized(double linear);

// Relative luminance Y (0..100) <-> L* (0..100).
double yFromLstar(double lstar);
double lstarFromY(double y);
double lstarFromArgb(quint32 argb);
quint32 argbFromLstar(double lstar);

// WCAG contrast between two tones.
double ratioOfTones(double toneA, double toneB);
// The tone lighter (darker) than `tone` that reaches `ratio`, or -1.
double lighterTone(double tone, double ratio);
double darkerTone(double tone, double ratio);

} // namespace colorscience

// CAM16 appearance of a colour under the standard viewing conditions: sRGB
// display, average surround, mid-grey background.
struct Cam16 {
    double hue = 0;
    double chroma = 0;
    double j = 0;

    static Cam16 fromArgb(quint32 argb);
    // XYZ (0..100) of the colour with this lightness, chroma and hue.
    static void xyzFromJch(double j, double chroma, double hue, double xyz[3]);
};

class Hct {
public:
    static Hct fromArgb(quint32 argb);
    // The colour closest to the request: exact hue and tone where the sRGB
    // gamut allows, chroma cut to the most the gamut holds at that tone.
    static Hct from(double hue, double chroma, double tone);
    static quint32 solveToArgb(double hue, double chroma, double tone);

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    double tone() const { return m_tone; }
    quint32 toArgb() const { return m_argb; }

private:
    double m_hue = 0;
    double m_chroma = 0;
    double m_tone = 0;
    quint32 m_argb = 0xFF000000u;
};

} // namespace velmora
