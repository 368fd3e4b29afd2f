/*
 * Turns one seed colour into a full light scheme. A table gives each role a source palette, a
 * wanted tone and, for some, a background with a least contrast or a partner role. A resolver
 * settles the final tones, looking up background tones recursively and storing each result, and
 * the scheme then takes each colour from the role's palette at its tone. Tones follow from the
 * table alone, so the seed changes hues but not tones. The role list macro generates both the
 * enumerators and the fields, which therefore share their names.
 */
#include "theme/material_scheme.h"

#include <array>
#include <cmath>

namespace velmora {

using namespace colorscience;

namespace {

// The values count up from 0 in list order and index the spec and tone arrays. roleCount comes
// right after the last role, which makes it the array size; noRole is negative and must be ruled
// out before indexing.
enum Role {
#define VELMORA_SCHEME_ENUM(name) name,
    VELMORA_SCHEME_ROLES(VELMORA_SCHEME_ENUM)
#undef VELMORA_SCHEME_ENUM
        roleCount,
    noRole = -1,
};

enum class Source { primary, secondary, tertiary, neutral, neutralVariant, error };

// Two roles that must stay `delta` tones apart; the container ("nearer") is
// the one closer to the surface it sits on.
struct TonePair {
    Role nearer;
    Role farther;
    double delta;
};

// The table fills these fields by position, so changing their order changes the meaning of its
// rows.
struct RoleSpec {
    Source source;
    double tone;
    // An unpaired role without a background keeps its wanted tone. Paired roles need a real one
    // here, because resolvePair indexes with it unchecked.
    Role background = noRole;
    // Two equal tones already have ratio 1.0, so that value never moves a tone.
    double minContrast = 1.0; // WCAG ratio against the background
    bool isBackground = false;
    int pair = -1; // index into kPairs
};

// The table refers to these entries by position, 0 to 3, so inserting or reordering them means
// renumbering the pair indexes there.
constexpr TonePair kPairs[] = {
    {primaryContainer, primary, 10},
    {secondaryContainer, secondary, 10},
    {tertiaryContainer, tertiary, 10},
    {errorContainer, error, 10},
};

// Light, standard contrast. Foregrounds are checked against the darkest
// surface they may sit on (surfaceDim).
std::array<RoleSpec, roleCount> roleSpecs()
{
    // A role left out of the table would stay value-initialised: primary palette, tone 0, no
    // background.
    std::array<RoleSpec, roleCount> s{};
    // Storing by role lets a row name a background that is set further down, as primary does with
    // surfaceDim. Backgrounds must not form a cycle, or resolving them would recurse without end.
    auto set = [&](Role r, RoleSpec spec) { s[r] = spec; };
    using S = Source;
    set(primary, {S::primary, 40, surfaceDim, 4.5, true, 0});
    set(onPrimary, {S::primary, 100, primary, 4.5});
    set(primaryContainer, {S::primary, 90, surfaceDim, 1.0, true, 0});
    set(onPrimaryContainer, {S::primary, 30, primaryContainer, 4.5});
    set(inversePrimary, {S::primary, 80, inverseSurface, 4.5});
    set(secondary, {S::secondary, 40, surfaceDim, 4.5, true, 1});
    set(onSecondary, {S::secondary, 100, secondary, 4.5});
    set(secondaryContainer, {S::secondary, 90, surfaceDim, 1.0, true, 1});
    set(onSecondaryContainer, {S::secondary, 30, secondaryContainer, 4.5});
    set(tertiary, {S::tertiary, 40, surfaceDim, 4.5, true, 2});
    set(onTertiary, {S::tertiary, 100, tertiary, 4.5});
    set(tertiaryContainer, {S::tertiary, 90, surfaceDim, 1.0, true, 2});
    set(onTertiaryContainer, {S::tertiary, 30, tertiaryContainer, 4.5});
    set(error, {S::error, 40, surfaceDim, 4.5, true, 3});
    set(onError, {S::error, 100, error, 4.5});
    set(errorContainer, {S::error, 90, surfaceDim, 1.0, true, 3});
    set(onErrorContainer, {S::error, 30, errorContainer, 4.5});
    set(background, {S::neutral, 98, noRole, 1.0, true});
    set(onBackground, {S::neutral, 10, background, 3.0});
    set(surface, {S::neutral, 98, noRole, 1.0, true});
    set(onSurface, {S::neutral, 10, surfaceDim, 4.5});
    set(surfaceVariant, {S::neutralVariant, 90, noRole, 1.0, true});
    set(onSurfaceVariant, {S::neutralVariant, 30, surfaceDim, 4.5});
    set(surfaceDim, {S::neutral, 87, noRole, 1.0, true});
    set(surfaceBright, {S::neutral, 98, noRole, 1.0, true});
    set(surfaceContainerLowest, {S::neutral, 100, noRole, 1.0, true});
    set(surfaceContainerLow, {S::neutral, 96, noRole, 1.0, true});
    set(surfaceContainer, {S::neutral, 94, noRole, 1.0, true});
    set(surfaceContainerHigh, {S::neutral, 92, noRole, 1.0, true});
    set(surfaceContainerHighest, {S::neutral, 90, noRole, 1.0, true});
    set(inverseSurface, {S::neutral, 20});
    set(inverseOnSurface, {S::neutral, 95, inverseSurface, 4.5});
    set(outline, {S::neutralVariant, 50, surfaceDim, 3.0});
    set(outlineVariant, {S::neutralVariant, 80, surfaceDim, 1.0});
    set(shadow, {S::neutral, 0});
    set(scrim, {S::neutral, 0});
    set(surfaceTint, {S::primary, 40, noRole, 1.0, true});
    return s;
}

// Rounds before comparing, so 59.4 still counts as dark while 59.5 becomes 60 and takes a dark
// foreground.
bool prefersLightForeground(double tone)
{
    return std::round(tone) < 60.0;
}

// The tone with at least `ratio` against the background tone, on the side
// the background favours unless only the other side reaches it.
double foregroundTone(double backgroundTone, double ratio)
{
    // A failed search falls back to the extreme tone, 100 here and 0 below, so the ratios that
    // follow show how close each side gets.
    const double lighter = [&] {
        const double t = lighterTone(backgroundTone, ratio);
        return t < 0 ? 100.0 : t;
    }();
    const double darker = [&] {
        const double t = darkerTone(backgroundTone, ratio);
        return t < 0 ? 0.0 : t;
    }();
    const double lighterRatio = ratioOfTones(lighter, backgroundTone);
    const double darkerRatio = ratioOfTones(darker, backgroundTone);
    // For background 55 and ratio 4.5, white reaches only about 3.8 while a darker tone can reach
    // the ratio, so the darker one is taken although light is preferred. If neither side reaches
    // it, the higher contrast wins, except that a gap under 0.1 goes to the lighter tone.
    if (prefersLightForeground(backgroundTone)) {
        const bool negligible =
            std::abs(lighterRatio - darkerRatio) < 0.1 && lighterRatio < ratio && darkerRatio < ratio;
        return lighterRatio >= ratio || lighterRatio >= darkerRatio || negligible ? lighter : darker;
    }
    return darkerRatio >= ratio || darkerRatio >= lighterRatio ? darker : lighter;
}

// Computes tones on demand and remembers them for its own lifetime. It keeps a reference to the
// specs, so the array must outlive it.
class ToneResolver {
public:
    explicit ToneResolver(const std::array<RoleSpec, roleCount>& specs) : m_specs(specs) { m_tones.fill(-1.0); }

    double tone(Role role)
    {
        // Negative means not yet resolved. Zero cannot serve as the marker because it is a real
        // tone, used by shadow and scrim.
        if (m_tones[role] < 0)
            m_tones[role] = resolve(role);
        return m_tones[role];
    }

private:
    double meetContrast(double wanted, double backgroundTone, double ratio) const
    {
        // The wanted tone is replaced only when it falls short; it is not pulled back when it has
        // more contrast than required.
        return ratioOfTones(backgroundTone, wanted) >= ratio ? wanted : foregroundTone(backgroundTone, ratio);
    }

    double resolve(Role role)
    {
        const RoleSpec& spec = m_specs[role];
        // Both partners run the same joint calculation, so the result does not depend on which is
        // asked for first.
        if (spec.pair >= 0)
            return resolvePair(role, kPairs[spec.pair]);
        double answer = spec.tone;
        if (spec.background == noRole)
            return answer;
        const double backgroundTone = tone(spec.background);
        answer = meetContrast(answer, backgroundTone, spec.minContrast);
        // Tones 50..59 are avoided for surfaces: neither black nor white
        // text reads well on them.
        if (spec.isBackground && answer >= 50 && answer < 60)
            answer = ratioOfTones(49, backgroundTone) >= spec.minContrast ? 49 : 60;
        return answer;
    }

    double resolvePair(Role role, const TonePair& pair)
    {
        const RoleSpec& nearSpec = m_specs[pair.nearer];
        const RoleSpec& farSpec = m_specs[pair.farther];
        // The nearer role's background serves for both partners, so the two specs should name the
        // same one.
        const double backgroundTone = tone(nearSpec.background);
        const double direction = -1.0; // light schemes expand towards dark
        double nearTone = meetContrast(nearSpec.tone, backgroundTone, nearSpec.minContrast);
        double farTone = meetContrast(farSpec.tone, backgroundTone, farSpec.minContrast);
        // With direction -1 this asks for the farther tone to be at least delta below the nearer.
        // Primary on surfaceDim 87 keeps its 40 at a contrast of about 4.6, and 90 - 40 = 50
        // exceeds 10, so nothing moves.
        if ((farTone - nearTone) * direction < pair.delta) {
            farTone = std::clamp(nearTone + pair.delta * direction, 0.0, 100.0);
            // Clamping can eat the gap: nearer 5 and farther 3 give a farther tone of 0 instead of
            // -5, so the nearer one is raised to 10.
            if ((farTone - nearTone) * direction < pair.delta)
                nearTone = std::clamp(farTone - pair.delta * direction, 0.0, 100.0);
        }
        // Tones from 50 up to 60 are skipped here as well. Moving the nearer tone to 49 could
        // close the gap, so the farther one is held to 39 or less.
        if (nearTone >= 50 && nearTone < 60) {
            nearTone = 49;
            farTone = std::min(farTone, nearTone + pair.delta * direction);
        } else if (farTone >= 50 && farTone < 60) {
            // The nearer tone is at least delta higher and outside the skipped band, so lowering
            // this one only widens the gap.
            farTone = 49;
        }
        return role == pair.nearer ? nearTone : farTone;
    }

    const std::array<RoleSpec, roleCount>& m_specs;
    std::array<double, roleCount> m_tones{};
};

} // namespace

MaterialScheme MaterialScheme::tonalSpotLight(quint32 seed)
{
    const Hct source = Hct::fromArgb(seed);
    MaterialScheme scheme;
    // Only the hue of the seed is used; the chroma values are fixed, so a pale and a vivid seed of
    // equal hue give the same palettes.
    scheme.primaryPalette = TonalPalette(source.hue(), 36.0);
    scheme.secondaryPalette = TonalPalette(source.hue(), 16.0);
    // The sum can pass a full circle, as 330 + 60 = 390 does, hence the call to sanitizeDegrees.
    scheme.tertiaryPalette = TonalPalette(sanitizeDegrees(source.hue() + 60.0), 24.0);
    scheme.neutralPalette = TonalPalette(source.hue(), 6.0);
    scheme.neutralVariantPalette = TonalPalette(source.hue(), 8.0);
    scheme.errorPalette = TonalPalette(25.0, 84.0);

    // Built on the first call and shared by later ones, since nothing in it depends on the seed.
    static const std::array<RoleSpec, roleCount> specs = roleSpecs();
    ToneResolver resolver(specs);
    auto palette = [&](Source s) -> const TonalPalette& {
        switch (s) {
        case Source::primary: return scheme.primaryPalette;
        case Source::secondary: return scheme.secondaryPalette;
        case Source::tertiary: return scheme.tertiaryPalette;
        case Source::neutral: return scheme.neutralPalette;
        case Source::neutralVariant: return scheme.neutralVariantPalette;
        case Source::error: break;
        }
        return scheme.errorPalette;
    };
// The palettes must be assigned before this runs, because the lambda reads them from the scheme.
// Role:: picks the enumerator, while scheme. picks the field of the same name.
#define VELMORA_SCHEME_SOLVE(name) scheme.name = palette(specs[Role::name].source).tone(resolver.tone(Role::name));
    VELMORA_SCHEME_ROLES(VELMORA_SCHEME_SOLVE)
#undef VELMORA_SCHEME_SOLVE
    return scheme;
}

QList<std::pair<QString, quint32>> MaterialScheme::roles() const
{
    QList<std::pair<QString, quint32>> out;
// Inside a member function the bare name finds the field, which hides the enumerator, so the
// colour is listed and not the index.
#define VELMORA_SCHEME_LIST(name) out.append({QStringLiteral(#name), name});
    VELMORA_SCHEME_ROLES(VELMORA_SCHEME_LIST)
#undef VELMORA_SCHEME_LIST
    return out;
}

} // namespace velmora
