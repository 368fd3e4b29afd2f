/*
 * Converts between sRGB colours and hue, chroma and tone, where hue and chroma come from the CAM16
 * colour model and tone is CIE L*. The way in runs from ARGB through linear RGB, XYZ and cone
 * responses to hue and chroma. The way back has no closed formula, so Hct::solveToArgb() searches:
 * it finds the most chromatic displayable colour of the hue and tone, and bisects for the wanted
 * chroma when that is lower. Both directions share one set of viewing conditions, built on first
 * use. The tone contrast functions need luminance alone and work without CAM16.
 */
#include "theme/hct.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace velmora {

namespace colorscience {

namespace {

constexpr double kPi = 3.14159265358979323846;

// sRGB (D65) linear RGB <-> CIE XYZ, both on a 0..100 scale.
constexpr double kSrgbToXyz[3][3] = {
    {0.41233895, 0.35762064, 0.18051042},
    {0.2126, 0.7152, 0.0722},
    {0.01932141, 0.11916382, 0.95034478},
};
// The inverse of kSrgbToXyz; the two have to change together, or a colour no longer survives the
// trip there and back.
constexpr double kXyzToSrgb[3][3] = {
    {3.2413774792388685, -1.5376652402851851, -0.49885366846268053},
    {-0.9691452513005321, 1.8758853451067872, 0.04156585616912061},
    {0.05562093689691305, -0.20395524564742123, 1.0571799111220335},
};
// XYZ of the D65 white with Y at 100, the same scale as the matrices.
constexpr double kWhitePoint[3] = {95.047, 100.0, 108.883};

// CAT16: XYZ to the sharpened cone space, and back.
constexpr double kXyzToCam16Rgb[3][3] = {
    {0.401288, 0.650173, -0.051461},
    {-0.250268, 1.204414, 0.045854},
    {-0.002079, 0.048952, 0.953127},
};
constexpr double kCam16RgbToXyz[3][3] = {
    {1.86206786, -1.01125463, 0.14918678},
    {0.38752654, 0.62144744, -0.00897399},
    {-0.01584150, -0.03412294, 1.04996444},
};

// out must not be the same array as v, since its first element is written before the later rows
// have read v.
void multiply(const double m[3][3], const double v[3], double out[3])
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2];
}

// The straight piece near zero avoids the endless slope of the cube root there. Both pieces give
// 6/29 at t = e, so the curve has no step.
double labF(double t)
{
    constexpr double e = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (kappa * t + 16.0) / 116.0;
}

// The inverse of labF(). It tests the cube against e, so it changes branch at the same point.
double labInvF(double ft)
{
    constexpr double e = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    const double cube = ft * ft * ft;
    return cube > e ? cube : (116.0 * ft - 16.0) / kappa;
}

// The order of the arguments does not matter. White on black gives 105 / 5 = 21, the highest ratio
// for luminances within 0..100.
double ratioOfYs(double y1, double y2)
{
    const double lighter = std::max(y1, y2);
    const double darker = std::min(y1, y2);
    return (lighter + 5.0) / (darker + 5.0);
}

} // namespace

// fmod keeps the sign, so negative angles need the extra turn: -30 becomes 330, and 360 becomes 0.
double sanitizeDegrees(double degrees)
{
    degrees = std::fmod(degrees, 360.0);
    if (degrees < 0)
        degrees += 360.0;
    return degrees;
}

// Takes a channel of 0..255 and undoes the sRGB curve; 255 gives 100.
double linearized(int channel)
{
    const double n = channel / 255.0;
    const double lin = n <= 0.040449936 ? n / 12.92 : std::pow((n + 0.055) / 1.055, 2.4);
    return lin * 100.0;
}

// Values outside the gamut are accepted. Negative ones take the straight branch, so pow() never
// sees them, and the clamp brings the result into 0..255.
int delinearized(double linear)
{
    const double n = linear / 100.0;
    const double d = n <= 0.0031308 ? n * 12.92 : 1.055 * std::pow(n, 1.0 / 2.4) - 0.055;
    return std::clamp(static_cast<int>(std::lround(d * 255.0)), 0, 255);
}

// Tone 50 is a luminance of about 18.4, not 50, because L* follows perceived lightness.
double yFromLstar(double lstar)
{
    return 100.0 * labInvF((lstar + 16.0) / 116.0);
}
double lstarFromY(double y)
{
    return 116.0 * labF(y / 100.0) - 16.0;
}

// Ignores the alpha. The weights are the Y row of kSrgbToXyz.
double lstarFromArgb(quint32 argb)
{
    const double y = 0.2126 * linearized((argb >> 16) & 0xFF) + 0.7152 * linearized((argb >> 8) & 0xFF)
                     + 0.0722 * linearized(argb & 0xFF);
    return lstarFromY(y);
}

// Equal channels make a grey, whose luminance depends on the tone alone: tone 50 gives 119 in each
// channel. The result is opaque.
quint32 argbFromLstar(double lstar)
{
    const quint32 c = static_cast<quint32>(delinearized(yFromLstar(lstar)));
    return 0xFF000000u | (c << 16) | (c << 8) | c;
}

// Tones outside 0..100 are clamped first, so the ratio stays within 1..21.
double ratioOfTones(double toneA, double toneB)
{
    return ratioOfYs(yFromLstar(std::clamp(toneA, 0.0, 100.0)), yFromLstar(std::clamp(toneB, 0.0, 100.0)));
}

// The +-0.4 margins keep the contrast after the tone is rounded to a colour.
double lighterTone(double tone, double ratio)
{
    // A result of -1 means that no tone fits; callers have to test for it before using the value.
    if (tone < 0 || tone > 100)
        return -1;
    const double darkY = yFromLstar(tone);
    // The contrast formula solved for the lighter luminance. From tone 50 a ratio of 3 needs 3 *
    // 23.42 - 5 = 65.3, which is tone 84.6 and 85.0 with the margin.
    const double lightY = ratio * (darkY + 5.0) - 5.0;
    const double real = ratioOfYs(lightY, darkY);
    if (real < ratio && std::abs(real - ratio) > 0.04)
        return -1;
    const double result = lstarFromY(lightY) + 0.4;
    // Catches contrasts out of reach: from tone 50 a ratio of 4.5 would need a luminance just
    // above 100, so the answer is -1.
    return result < 0 || result > 100 ? -1 : result;
}

// The mirror of lighterTone(), with the margin subtracted. From tone 50 a ratio of 3 gives about
// 18.9, while a ratio of 5 would need a negative luminance and gives -1. The ratio must not be 0,
// as it is a divisor.
double darkerTone(double tone, double ratio)
{
    if (tone < 0 || tone > 100)
        return -1;
    const double lightY = yFromLstar(tone);
    const double darkY = (lightY + 5.0) / ratio - 5.0;
    const double real = ratioOfYs(lightY, darkY);
    if (real < ratio && std::abs(real - ratio) > 0.04)
        return -1;
    const double result = lstarFromY(darkY) - 0.4;
    return result < 0 || result > 100 ? -1 : result;
}

} // namespace colorscience

using namespace colorscience;

namespace {

// CAM16 viewing conditions: D65 white, adapting luminance of a 200 lux room
// seen through a mid-grey (L* 50) background, average surround.
struct ViewingConditions {
    double n, aw, nbb, ncb, c, nc, fl, flRoot, z;
    double rgbD[3];

    ViewingConditions()
    {
        // Light from a surface in a 200 lux room that reflects as much as the grey background:
        // 63.7 * 0.184, about 11.7.
        const double adaptingLuminance = (200.0 / kPi) * yFromLstar(50.0) / 100.0;
        const double backgroundLstar = 50.0;
        const double surround = 2.0;
        double rgbW[3];
        multiply(kXyzToCam16Rgb, kWhitePoint, rgbW);
        // With a surround of 2.0, f is 1.0 and c comes out as 0.69; the other branch of c serves
        // darker surrounds.
        const double f = 0.8 + surround / 10.0;
        c = f >= 0.9 ? 0.59 + (0.69 - 0.59) * ((f - 0.9) * 10.0) : 0.525 + (0.59 - 0.525) * ((f - 0.8) * 10.0);
        // How far the eye adapts to the white, from 0 (not at all) to 1 (fully); here about 0.85.
        double d = f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
        d = std::clamp(d, 0.0, 1.0);
        nc = f;
        // Scales each cone response towards an equal white. With d = 1 the white would give
        // exactly 100 in all three.
        for (int i = 0; i < 3; ++i)
            rgbD[i] = d * (100.0 / rgbW[i]) + 1.0 - d;
        const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
        const double k4 = k * k * k * k;
        const double k4F = 1.0 - k4;
        fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
        n = yFromLstar(backgroundLstar) / kWhitePoint[1];
        z = 1.48 + std::sqrt(n);
        nbb = 0.725 / std::pow(n, 0.2);
        ncb = nbb;
        // Sends the white through the same compression and weights that other colours get in
        // opponentFromLinear() and camFromLinear(). That is what makes white come out at lightness
        // 100, so the constants have to stay equal in both places.
        double rgbA[3];
        for (int i = 0; i < 3; ++i) {
            const double factor = std::pow(fl * rgbD[i] * rgbW[i] / 100.0, 0.42);
            rgbA[i] = 400.0 * factor / (factor + 27.13);
        }
        aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * nbb;
        flRoot = std::pow(fl, 0.25);
    }
};

// Built on the first call and constant afterwards, so that the forward and the inverse conversion
// use identical numbers.
const ViewingConditions& vc()
{
    static const ViewingConditions conditions;
    return conditions;
}

// a and b span the hue plane, whose angle is the hue; u and p2 are weighted sums that
// camFromLinear() needs for chroma and lightness.
struct Opponent {
    double a, b, u, p2;
};

// Post-adaptation opponent signals of a linear sRGB colour (0..100).
Opponent opponentFromLinear(const double linear[3])
{
    const ViewingConditions& v = vc();
    double xyz[3], cone[3];
    multiply(kSrgbToXyz, linear, xyz);
    multiply(kXyzToCam16Rgb, xyz, cone);
    double adapted[3];
    for (int i = 0; i < 3; ++i) {
        const double d = v.rgbD[i] * cone[i];
        // The power is taken of the absolute value and the sign put back afterwards, because pow()
        // of a negative base with a broken exponent is not a number.
        const double af = std::pow(v.fl * std::abs(d) / 100.0, 0.42);
        adapted[i] = (d < 0 ? -1.0 : 1.0) * 400.0 * af / (af + 27.13);
    }
    const double a = (11.0 * adapted[0] - 12.0 * adapted[1] + adapted[2]) / 11.0;
    const double b = (adapted[0] + adapted[1] - 2.0 * adapted[2]) / 9.0;
    const double u = (20.0 * adapted[0] + 20.0 * adapted[1] + 21.0 * adapted[2]) / 20.0;
    const double p2 = (40.0 * adapted[0] + 20.0 * adapted[1] + adapted[2]) / 20.0;
    return {a, b, u, p2};
}

// atan2 answers in -180..180, so the result is wrapped to the 0..360 range used elsewhere.
double hueOf(const Opponent& o)
{
    return sanitizeDegrees(std::atan2(o.b, o.a) * 180.0 / kPi);
}

Cam16 camFromLinear(const double linear[3])
{
    const ViewingConditions& v = vc();
    const Opponent o = opponentFromLinear(linear);
    const double hue = hueOf(o);
    const double ac = o.p2 * v.nbb;
    // The max() keeps rounding below zero away from pow(); black gives 0.
    const double j = 100.0 * std::pow(std::max(ac, 0.0) / v.aw, v.c * v.z);
    const double eHue = 0.25 * (std::cos(hue * kPi / 180.0 + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * v.nc * v.ncb;
    // The added 0.305 keeps the divisor above zero for black, whose signals are all 0.
    const double t = p1 * std::hypot(o.a, o.b) / (o.u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, v.n), 0.73);
    return Cam16{hue, alpha * std::sqrt(j / 100.0), j};
}

void linearFromArgb(quint32 argb, double out[3])
{
    out[0] = linearized((argb >> 16) & 0xFF);
    out[1] = linearized((argb >> 8) & 0xFF);
    out[2] = linearized(argb & 0xFF);
}

// Always opaque, and channels slightly outside 0..100 are clamped, which absorbs the tolerance
// that solveByLightness() allows.
quint32 argbFromLinear(const double linear[3])
{
    const quint32 r = static_cast<quint32>(delinearized(linear[0]));
    const quint32 g = static_cast<quint32>(delinearized(linear[1]));
    const quint32 b = static_cast<quint32>(delinearized(linear[2]));
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Must equal the Y row of kSrgbToXyz, or the points built from it would not have the luminance
// asked for.
constexpr double kLuminance[3] = {0.2126, 0.7152, 0.0722};

// The most chromatic in-gamut colour of the given hue with luminance y: the
// point where the hue's ray leaves the slice of the RGB cube at that
// luminance. Hue runs monotonically round the slice's edge, so the edge
// that brackets the hue is found first and then bisected.
std::array<double, 3> gamutBoundary(double hue, double y)
{
    struct Vertex {
        std::array<double, 3> rgb;
        double hue;
    };
    std::vector<Vertex> vertices;
    // Visits the twelve edges of the RGB cube: two channels are fixed at 0 or 100 and the third is
    // solved from the luminance. For y = 50 with red and blue at 0, green is 50 / 0.7152 = 69.9, a
    // valid corner of the slice.
    for (int axis = 0; axis < 3; ++axis) {
        const int o1 = (axis + 1) % 3;
        const int o2 = (axis + 2) % 3;
        for (int corner = 0; corner < 4; ++corner) {
            std::array<double, 3> p{};
            p[o1] = (corner & 1) ? 100.0 : 0.0;
            p[o2] = (corner & 2) ? 100.0 : 0.0;
            p[axis] = (y - kLuminance[o1] * p[o1] - kLuminance[o2] * p[o2]) / kLuminance[axis];
            // The luminance plane meets this edge's line outside the cube, so the slice has no
            // corner here.
            if (p[axis] < 0.0 || p[axis] > 100.0)
                continue;
            vertices.push_back({p, hueOf(opponentFromLinear(p.data()))});
        }
    }
    std::sort(vertices.begin(), vertices.end(), [](const Vertex& a, const Vertex& b) { return a.hue < b.hue; });
    const size_t count = vertices.size();
    for (size_t i = 0; i < count; ++i) {
        const Vertex& left = vertices[i];
        // The modulo joins the last corner to the first and closes the outline across hue 0.
        const Vertex& right = vertices[(i + 1) % count];
        const double span = count == 1 ? 360.0 : sanitizeDegrees(right.hue - left.hue);
        // Angles are measured from the left corner so that the turn past 360 does no harm: from
        // 350 to 20 the span is 30, and hue 5 lies 15 into it.
        const double wanted = sanitizeDegrees(hue - left.hue);
        // A span of 0 comes from corners with the same hue, as when the plane meets a corner of
        // the cube and several edges report it.
        if (span <= 0.0 || wanted > span)
            continue;
        double lo = 0.0, hi = 1.0;
        // Luminance is linear in these channels, so each point on the straight line between two
        // corners keeps the luminance y.
        auto at = [&](double t) {
            std::array<double, 3> p{};
            for (int c = 0; c < 3; ++c)
                p[c] = left.rgb[c] + (right.rgb[c] - left.rgb[c]) * t;
            return p;
        };
        for (int iteration = 0; iteration < 60; ++iteration) {
            const double mid = (lo + hi) / 2.0;
            const std::array<double, 3> p = at(mid);
            if (sanitizeDegrees(hueOf(opponentFromLinear(p.data())) - left.hue) < wanted)
                lo = mid;
            else
                hi = mid;
        }
        return at((lo + hi) / 2.0);
    }
    // Only reachable through rounding at a vertex: the nearest vertex.
    std::array<double, 3> best = vertices.front().rgb;
    double bestDistance = 360.0;
    for (const Vertex& vertex : vertices) {
        // The shorter way round the circle: hues 350 and 10 are 20 apart, not 340.
        const double d = std::abs(sanitizeDegrees(vertex.hue - hue + 180.0) - 180.0);
        if (d < bestDistance) {
            bestDistance = d;
            best = vertex.rgb;
        }
    }
    return best;
}

// The colour of the given hue and chroma with luminance y, found by
// bisecting CAM16 lightness; false when it lies outside the sRGB gamut.
bool solveByLightness(double hue, double chroma, double y, double linear[3])
{
    // Relies on luminance rising with lightness while hue and chroma are held. On false, linear
    // may be untouched or hold a colour outside the gamut, so it must not be used.
    double lo = 0.0, hi = 100.0;
    double xyz[3];
    for (int iteration = 0; iteration < 64; ++iteration) {
        const double mid = (lo + hi) / 2.0;
        Cam16::xyzFromJch(mid, chroma, hue, xyz);
        if (xyz[1] < y)
            lo = mid;
        else
            hi = mid;
    }
    Cam16::xyzFromJch((lo + hi) / 2.0, chroma, hue, xyz);
    // The bisection ran into an end of its range, so no lightness gives this luminance at this
    // chroma.
    if (std::abs(xyz[1] - y) > 0.002)
        return false;
    multiply(kXyzToSrgb, xyz, linear);
    for (int c = 0; c < 3; ++c) {
        // The small tolerance keeps colours on the gamut's surface from being refused for
        // rounding.
        if (linear[c] < -0.01 || linear[c] > 100.01)
            return false;
    }
    return true;
}

} // namespace

Cam16 Cam16::fromArgb(quint32 argb)
{
    double linear[3];
    linearFromArgb(argb, linear);
    return camFromLinear(linear);
}

// Undoes camFromLinear() step by step, up to XYZ, and has to be changed along with it. The result
// can lie outside the sRGB gamut; the caller checks.
void Cam16::xyzFromJch(double j, double chroma, double hue, double xyz[3])
{
    const ViewingConditions& v = vc();
    // Black has no chroma, and the test for j == 0 also avoids dividing by zero.
    const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
    const double t = std::pow(alpha / std::pow(1.64 - std::pow(0.29, v.n), 0.73), 1.0 / 0.9);
    const double hRad = hue * kPi / 180.0;
    const double eHue = 0.25 * (std::cos(hRad + 2.0) + 3.8);
    const double ac = v.aw * std::pow(j / 100.0, 1.0 / v.c / v.z);
    const double p1 = eHue * (50000.0 / 13.0) * v.nc * v.ncb;
    const double p2 = ac / v.nbb;
    const double hSin = std::sin(hRad);
    const double hCos = std::cos(hRad);
    // The hue fixes the direction of (a, b); this finds their length from t and p2.
    const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
    const double a = gamma * hCos;
    const double b = gamma * hSin;
    const double adapted[3] = {
        (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0,
        (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
        (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0,
    };
    double cone[3];
    for (int i = 0; i < 3; ++i) {
        // Inverts the compression x / (x + 27.13), which approaches 400 without reaching it.
        const double base = std::max(0.0, 27.13 * std::abs(adapted[i]) / (400.0 - std::abs(adapted[i])));
        cone[i] = (adapted[i] < 0 ? -1.0 : 1.0) * (100.0 / v.fl) * std::pow(base, 1.0 / 0.42) / v.rgbD[i];
    }
    multiply(kCam16RgbToXyz, cone, xyz);
}

// The tone is taken from the colour's luminance, not from CAM16's lightness, so equal tones have
// equal luminance and contrast can be worked out from tones alone.
Hct Hct::fromArgb(quint32 argb)
{
    const Cam16 cam = Cam16::fromArgb(argb);
    Hct hct;
    hct.m_hue = cam.hue;
    hct.m_chroma = cam.chroma;
    hct.m_tone = lstarFromArgb(argb);
    hct.m_argb = argb | 0xFF000000u;
    return hct;
}

// Goes through a real 8-bit colour, so the values read back are those of that colour: the chroma
// may be lower than asked, and hue and tone may differ slightly by rounding.
Hct Hct::from(double hue, double chroma, double tone)
{
    return fromArgb(solveToArgb(hue, chroma, tone));
}

quint32 Hct::solveToArgb(double hue, double chroma, double tone)
{
    // Without chroma, or at the black and white ends, the hue has no effect and a grey is enough.
    // Leaving early also spares gamutBoundary() luminances where the slice shrinks to a point.
    if (chroma < 0.0001 || tone < 0.0001 || tone > 99.9999)
        return argbFromLstar(tone);
    hue = sanitizeDegrees(hue);
    const double y = yFromLstar(tone);
    const std::array<double, 3> boundary = gamutBoundary(hue, y);
    const double maxChroma = camFromLinear(boundary.data()).chroma;
    // At or above the limit there is nothing to search for: the boundary colour keeps hue and tone
    // and gives up only chroma. A failed search ends there too.
    if (chroma < maxChroma) {
        double linear[3];
        if (solveByLightness(hue, chroma, y, linear))
            return argbFromLinear(linear);
    }
    return argbFromLinear(boundary.data());
}

} // namespace velmora
