// The generated colour scheme against an independent implementation of the
// same colour science (@material/material-color-utilities, run by node).
#include <gtest/gtest.h>

#include <QProcess>
#include <QSet>

#include "models/branding_models.h"
#include "models/json.h"
#include "theme/material_scheme.h"

using namespace velmora;

namespace {

// Seeds in the order first met, without duplicates. The reference answers by position, so entry i
// here must stay entry i of its output.
QList<quint32> seedTable()
{
    QList<quint32> seeds;
    auto add = [&](quint32 c) {
        if (!seeds.contains(c))
            seeds.append(c);
    };
    for (const AppPaletteOption& p : appPaletteOptions()) {
        for (quint32 c : {p.primary, p.onPrimary, p.accent, p.secondary, p.surface, p.surfaceVariant, p.shadow})
            add(c);
    }
    // Black and white are the ends of the tone range and have practically no chroma; pure red is
    // the strongly coloured counterpart.
    for (quint32 c : {0xFF000000u, 0xFFFFFFFFu, 0xFFFF0000u})
        add(c);
    return seeds;
}

QString hex(quint32 argb)
{
    // Pads to eight digits so the alpha and leading zeros survive: 0xFF012A52 becomes "ff012a52".
    return QStringLiteral("%1").arg(argb, 8, 16, QLatin1Char('0'));
}

// Runs the reference once for the whole table.
Json referenceRoles(const QList<quint32>& seeds)
{
    // The script comes first, then one argument for each seed.
    QStringList args{QStringLiteral(VELMORA_TEST_SOURCE_DIR "/tests/web/material_scheme_oracle.js")};
    for (quint32 s : seeds)
        args << hex(s);
    QProcess node;
    node.setWorkingDirectory(QStringLiteral(VELMORA_TEST_SOURCE_DIR "/tests/web"));
    node.start(QStringLiteral("node"), args);
    // waitForFinished also returns false when node could not be started, so a missing program, a
    // timeout after 60 seconds, a crash and an error exit all end here.
    if (!node.waitForFinished(60000) || node.exitStatus() != QProcess::NormalExit || node.exitCode() != 0) {
        ADD_FAILURE() << "the reference did not run (is `npm ci` done in tests/web?): "
                      << node.errorString().toStdString() << "\n"
                      << node.readAllStandardError().toStdString();
        // ADD_FAILURE does not leave the function. The empty array then stops the caller at its
        // size check, because the seed table has at least its fixed colours.
        return Json::array();
    }
    return Json::parse(node.readAllStandardOutput().toStdString());
}

// The largest difference in one channel, alpha included, not the sum: 0xFF102030 against
// 0xFF112230 gives 2.
int channelDistance(quint32 a, quint32 b)
{
    int worst = 0;
    for (int shift : {24, 16, 8, 0})
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

} // namespace

TEST(ThemeScheme, RolesMatchTheReferenceWithinOneUnitPerChannel)
{
    const QList<quint32> seeds = seedTable();
    const Json reference = referenceRoles(seeds);
    // Has to be an ASSERT: the loop indexes the reference by seed position.
    ASSERT_EQ(reference.size(), size_t(seeds.size()));
    // The closing check needs nine exact roles in ten, in whole numbers: of 500 roles at least
    // 450.
    int exact = 0, total = 0;
    for (int i = 0; i < seeds.size(); ++i) {
        const Json& expected = reference[size_t(i)];
        const Hct hct = Hct::fromArgb(seeds[i]);
        EXPECT_NEAR(hct.tone(), expected["tone"].get<double>(), 1e-6) << hex(seeds[i]).toStdString();
        EXPECT_NEAR(hct.chroma(), expected["chroma"].get<double>(), 1e-6) << hex(seeds[i]).toStdString();
        // A grey has no meaningful hue, so two correct implementations may give different numbers
        // for it.
        if (hct.chroma() > 1e-6) {
            EXPECT_NEAR(hct.hue(), expected["hue"].get<double>(), 1e-6) << hex(seeds[i]).toStdString();
        }

        const MaterialScheme scheme = MaterialScheme::tonalSpotLight(seeds[i]);
        for (const auto& [role, ours] : scheme.roles()) {
            const Json& roles = expected["roles"];
            const std::string key = role.toStdString();
            ASSERT_TRUE(roles.contains(key)) << key;
            const quint32 theirs = QString::fromStdString(roles[key].get<std::string>()).toUInt(nullptr, 16);
            ++total;
            exact += ours == theirs;
            EXPECT_LE(channelDistance(ours, theirs), 1)
                << "seed " << hex(seeds[i]).toStdString() << " role " << key << ": ours " << hex(ours).toStdString()
                << ", reference " << hex(theirs).toStdString();
        }
    }
    // Rounding may differ by one unit now and then, not as a rule.
    EXPECT_GE(exact * 10, total * 9) << exact << " of " << total << " roles exact";
}

TEST(ThemeScheme, SolvedColoursKeepHueAndToneAndStayInGamut)
{
    // A request far beyond the gamut keeps hue and tone and cuts chroma.
    for (double hue : {0.0, 27.0, 90.0, 142.0, 200.0, 282.0, 330.0}) {
        // Near black and near white the gamut is narrow, so these tones reach the cases where
        // little chroma is left.
        for (double tone : {5.0, 40.0, 90.0, 99.0}) {
            // The chroma read back is the one that was reachable, not the 200 asked for, and the
            // checks below build on it.
            const Hct hct = Hct::from(hue, 200.0, tone);
            EXPECT_NEAR(hct.tone(), tone, 0.6) << hue << " " << tone;
            if (hct.chroma() > 5.0) {
                // remainder folds the difference into -180 to 180, so a hue of 359.5 for a request
                // of 0 counts as 0.5 apart and not as 359.5.
                const double dh = std::abs(std::remainder(hct.hue() - hue, 360.0));
                EXPECT_LT(dh, 2.0) << hue << " " << tone;
            }
            // Within the gamut the chroma asked for is the chroma given (up
            // to 8-bit rounding, which dominates near black and white).
            if (hct.chroma() > 10.0) {
                // Half of the reachable chroma lies inside the gamut: if 60 was reached, a request
                // for 30 should come back as about 30.
                const Hct inside = Hct::from(hue, hct.chroma() / 2, tone);
                EXPECT_NEAR(inside.chroma(), hct.chroma() / 2, 1.0) << hue << " " << tone;
            }
        }
    }
    // At tone 0 and tone 100 only black and white exist, whatever hue and chroma are asked for.
    EXPECT_EQ(Hct::from(120.0, 40.0, 0.0).toArgb(), 0xFF000000u);
    EXPECT_EQ(Hct::from(120.0, 40.0, 100.0).toArgb(), 0xFFFFFFFFu);
}
