#pragma once
// The four text sizes of the score sheet and the size a stored scale reads
// as. Pure: the settings pages and the score sheet both use it.
#include <QString>
#include <array>
#include <cmath>

namespace velmora {

struct ScoreTextSize {
    QString label;
    double scale;
    bool operator==(const ScoreTextSize&) const = default;
};

inline const std::array<ScoreTextSize, 4>& scoreTextSizes()
{
    static const std::array<ScoreTextSize, 4> sizes{{{QStringLiteral("Small"), 0.8},
                                                     {QStringLiteral("Normal"), 1.0},
                                                     {QStringLiteral("Large"), 1.4},
                                                     {QStringLiteral("Extra Large"), 1.8}}};
    return sizes;
}

// The index of the size nearest to `scale`; a tie keeps the earlier size and
// any scale, however far out, maps to one of them.
inline int scoreTextSizeIndexFor(double scale)
{
    const auto& sizes = scoreTextSizes();
    int best = 0;
    for (int i = 1; i < int(sizes.size()); ++i)
        if (std::abs(sizes[i].scale - scale) < std::abs(sizes[best].scale - scale))
            best = i;
    return best;
}

inline const ScoreTextSize& scoreTextSizeFor(double scale)
{
    return scoreTextSizes()[scoreTextSizeIndexFor(scale)];
}

} // namespace velmora
