/*
 * Checks the lane display board in its three states, waiting, live and final result, at compact
 * and TV size. The inputs decide the state: with neither a team nor a result the board waits, a
 * team makes it live, and a final result takes precedence over a team. The helpers build these
 * inputs, shownBoard() lays a board out at a given width, and the tests then read its geometry and
 * labels or count pixels of a colour in a grabbed picture. The last test compares each state at
 * both sizes with a stored golden picture.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include "l10n/app_localizations.h"
#include "utils/scoring_utils.h"
#include "widgets/branding/branding_image.h"
#include "widgets/score_sheet/lane_display_board.h"

#include "ui/eventually.h"
#include "ui/golden.h"
#include "ui/widgets/score_sheet/score_sheet_support.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// A tiny PNG as a data address.
QString pngAddress(const QColor& color)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    // The buffer writes straight into the byte array and keeps a pointer to it, so the array is
    // declared first and outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // Carrying the picture inside the address means the tests need neither a file nor a network.
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// Builds a game in progress: every row has bowled frame 1, the first two rows have also bowled
// frame 2, and the third row is up next. At least six rows are needed, because the sixth is turned
// into the absent bowler by index at the end.
LaneDisplayTeamState team(int rows = 6)
{
    LaneDisplayTeamState t;
    t.teamId = QStringLiteral("team-1");
    t.teamName = QStringLiteral("Pin Pals");
    t.activeFrameIndex = 1;
    const QList<std::pair<const char*, const char*>> marks{{"R9", "7"}, {"12", "-"}, {"S12", "3"}, {"9", "M"}};
    for (int i = 0; i < rows; ++i) {
        LaneDisplayRowState row;
        row.label = QStringLiteral("Bowler %1").arg(i + 1);
        for (int f = 0; f < 6; ++f) {
            if (f < 1 || (f == 1 && i < 2)) {
                // The marks repeat every four steps along rows and frames: row 0 gets "R9", "7"
                // and then "12", "-", while row 1 starts with "12", "-".
                const auto& m = marks[(i + f) % marks.size()];
                row.attempts.append(attemptFromMarks(QString::fromLatin1(m.first), QString::fromLatin1(m.second), {}));
            } else {
                // An empty optional stands for a turn not bowled yet, which differs from a bowled
                // turn that scored nothing.
                row.attempts.append(std::nullopt);
            }
        }
        row.frameScore = i < 2 ? QString::number(40 + i) : QString();
        row.totalScore = i < 2 ? QString::number(80 + i) : QString();
        row.ringerTally = i == 0 ? 7 : 0;
        row.isActive = i == 2;
        t.rows.append(row);
    }
    // Set after the loop, so it replaces the generated label "Bowler 6".
    t.rows[5].isAbsent = true;
    t.rows[5].absenteeScore = 120;
    t.rows[5].label = QStringLiteral("Absent");
    return t;
}

// One game won by team 1 and one tied. The scores are written out by hand and must be kept in
// step: the frames of the first game add up to 259 against 197, both sides of the second to 197,
// which gives 456 and 394 overall. The extra seventh frame belongs to team 1 alone.
LaneDisplayFinalResult finalResult()
{
    LaneDisplayFinalResult r;
    r.team1Name = QStringLiteral("Pin Pals");
    r.team2Name = QStringLiteral("Alley Cats");
    r.lanesLabel = QStringLiteral("Lanes 1-2");
    r.dateLabel = QStringLiteral("Mar 3, 2026");
    r.games = {
        {1, {"40", "38", "45", "41", "39", "44", "12"}, {"30", "31", "33", "35", "36", "32"}, 259, 197},
        {2, {"30", "31", "33", "35", "36", "32"}, {"30", "31", "33", "35", "36", "32"}, 197, 197},
    };
    r.team1Total = 456;
    r.team2Total = 394;
    return r;
}

// Inputs without a team or a result, so a board made from them as they are shows the waiting
// sheet. The spaces round the club name are there to be trimmed.
LaneDisplayBoardInputs inputs(bool tv)
{
    return {.laneNumber = 5,
            .clubName = QStringLiteral(" Lakeside Lanes "),
            .leagueName = QStringLiteral("Tuesday Night"),
            .gameNumber = 2,
            .totalGames = 3,
            .tvSize = tv};
}

std::unique_ptr<LaneDisplayBoard> shownBoard(const LaneDisplayBoardInputs& in, int width)
{
    auto board = std::make_unique<LaneDisplayBoard>(AppL10n::l10n(), in);
    board->resize(width, board->sizeHint().height());
    board->show();
    QCoreApplication::processEvents();
    // The height hint taken before showing comes from a board not yet laid out at this width. Once
    // it is, the hint can change, for instance when the sheet turns out to need a scroll bar, so
    // the height is set a second time.
    board->resize(width, board->sizeHint().height());
    QCoreApplication::processEvents();
    return board;
}

} // namespace

TEST(LaneDisplayBoard, ResolveLayoutScalesOnlyOnTv)
{
    // Each case is the room, whether it is a TV, and the expected sheet width. Compact stays at
    // 828 throughout. TV follows the room between 1140 and 1539, which is 1.35 times 1140, and
    // stops at either end.
    const QList<std::tuple<qreal, bool, qreal>> cases{
        {600, false, 828},  {1200, false, 828}, {2000, false, 828}, {900, true, 1140},
        {1140, true, 1140}, {1404, true, 1404}, {1539, true, 1539}, {2400, true, 1539},
    };
    for (const auto& [available, tv, width] : cases)
        EXPECT_NEAR(LaneDisplayBoard::resolveLayout(available, tv).totalWidth(), width, 1e-6) << available << tv;
    // The device preview's compact sheet scales down to a narrow room, never up.
    EXPECT_NEAR(LaneDisplayBoard::resolveLayout(600, false, true).totalWidth(), 600, 1e-6);
    // Rows shrink by the same factor as the width: 72 x 600 / 828 is about 52.2.
    EXPECT_NEAR(LaneDisplayBoard::resolveLayout(600, false, true).rowHeight, 72 * 600 / 828.0, 1e-9);
    EXPECT_NEAR(LaneDisplayBoard::resolveLayout(1200, false, true).totalWidth(), 828, 1e-6);
    const ScoreGridMetrics stage = LaneDisplayBoard::resolveLayout(1404, true);
    // The TV scale here is 1404 / 1140, about 1.23, which makes rows 93.6 and the header about
    // 59.1 high.
    EXPECT_NEAR(stage.rowHeight, 76 * 1404 / 1140.0, 1e-9);
    EXPECT_NEAR(stage.headerHeight, 48 * 1404 / 1140.0, 1e-9);
}

TEST(LaneDisplayBoard, SheetWidthCentringAndSidewaysScrolling)
{
    LaneDisplayBoardInputs live = inputs(false);
    live.team = team();
    // Compact: 828 whatever the room; narrower rooms scroll sideways.
    for (int room : {600, 1200}) {
        // The board is 24 px wider than the room it leaves for the sheet; on TV the difference is
        // 36.
        auto board = shownBoard(live, room + 24);
        EXPECT_EQ(board->grid()->width(), 828) << room;
        // A room of 1200 leaves 372 px over, so the sheet starts at 186. A room of 600 leaves
        // none: the sheet starts at 0 and the scroll bar gets a range.
        EXPECT_EQ(board->sheetGeometry().x(), room > 828 ? (room - 828) / 2 : 0);
        EXPECT_EQ(board->sheetScroll()->horizontalScrollBar()->maximum() > 0, room < 828);
        grabAndSave(board.get(), QStringLiteral("board_live_compact_%1.png").arg(room));
    }
    // TV: 1140 up to a room of 1140, 1.35 times from 1539 on, centred.
    live.tvSize = true;
    for (const auto& [room, width] :
         QList<std::pair<int, int>>{{1000, 1140}, {1140, 1140}, {1539, 1539}, {1800, 1539}}) {
        auto board = shownBoard(live, room + 36);
        // Widget sizes are whole pixels while the layout works in fractions, hence the tolerance
        // of 1.
        EXPECT_NEAR(board->grid()->width(), width, 1) << room;
        // In a room of 1000 the sheet is wider than the room and the difference is negative, so
        // the start is held at 0. A room of 1800 gives 261 / 2, which is 130.
        EXPECT_NEAR(board->sheetGeometry().x(), std::max(0, (room - width) / 2), 1) << room;
    }
    auto stage = shownBoard(live, 1440);
    EXPECT_NEAR(stage->grid()->width(), 1404, 1);
    EXPECT_EQ(stage->gameLabel()->text(), QStringLiteral("Game 2 of 3"));
    // The club name arrives with spaces round it and is shown without them.
    EXPECT_EQ(stage->metaLabel()->text(), QStringLiteral("Lakeside Lanes | Tuesday Night"));
    EXPECT_EQ(stage->teamLabel()->text(), QStringLiteral("Pin Pals"));
    // The TV rows use the same cells: the active row's frame 2 is selected.
    EXPECT_TRUE(stage->grid()->model().rows[2].attempts[1].isSelected);
    // The active frame index counts from 0, so index 1 is frame 2 and the turn before it must stay
    // unselected.
    EXPECT_FALSE(stage->grid()->model().rows[2].attempts[0].isSelected);
    EXPECT_EQ(stage->grid()->model().rows[0].name.nameStyle, (ScoreSheetNameStyle{26, 1.0}));
    grabAndSave(stage.get(), QStringLiteral("board_live_tv_1440.png"));
}

TEST(LaneDisplayBoard, StageClipsRowsBeyondSix)
{
    LaneDisplayBoardInputs live = inputs(true);
    live.team = team(6);
    auto six = shownBoard(live, 1440);
    // 810 is the height of a 16:9 stage 1440 wide, and a full team of six has to fit into it.
    EXPECT_LE(six->sizeHint().height(), 810);
    live.team = team(8);
    // Built by hand, because shownBoard() would give the board all the height it asks for and
    // nothing would be cut.
    LaneDisplayBoard eight(AppL10n::l10n(), live);
    eight.resize(1440, 810);
    eight.show();
    QCoreApplication::processEvents();
    EXPECT_GT(eight.sizeHint().height(), 810);
    EXPECT_EQ(eight.height(), 810);
    // The surplus rows cannot be reached by scrolling. The scroll area keeps its full height, runs
    // past the board's lower edge and is clipped there.
    EXPECT_EQ(eight.sheetScroll()->verticalScrollBar()->maximum(), 0);
    EXPECT_GT(eight.sheetScroll()->geometry().bottom(), 810) << "cut at the card's bottom";
    grabAndSave(&eight, QStringLiteral("board_tv_stage_eight_rows.png"));
}

TEST(LaneDisplayBoard, WaitingSheetImages)
{
    struct Case {
        std::optional<QString> banner;
        std::optional<QString> icon;
        bool prefer;
        LaneDisplayBoard::WaitingImage image;
    };
    const QString red = pngAddress(Qt::red);
    const QString blue = pngAddress(Qt::blue);
    // The banner wins only when it is preferred and not blank: two spaces count as no banner, so
    // the second case falls to the club icon. The third has a usable banner but does not prefer
    // it. The product logo is the last resort.
    const QList<Case> cases{
        {red, blue, true, LaneDisplayBoard::WaitingImage::banner},
        {QStringLiteral("  "), blue, true, LaneDisplayBoard::WaitingImage::clubIcon},
        {red, blue, false, LaneDisplayBoard::WaitingImage::clubIcon},
        {std::nullopt, QStringLiteral(""), true, LaneDisplayBoard::WaitingImage::productLogo},
    };
    for (bool tv : {false, true}) {
        for (const Case& c : cases) {
            LaneDisplayBoardInputs in = inputs(tv);
            in.branding.backgroundPngUrl = c.banner;
            in.branding.clubIconUrl = c.icon;
            in.preferBanner = c.prefer;
            auto board = shownBoard(in, tv ? 1440 : 900);
            EXPECT_EQ(board->shown(), LaneDisplayBoard::Shown::waiting);
            EXPECT_EQ(board->waitingImage(), c.image);
            QWidget* sheet = board->waitingSheet();
            ASSERT_TRUE(sheet);
            EXPECT_EQ(sheet->height(), tv ? 520 : 280);
            EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("waitingClubName"))->text(),
                      QStringLiteral("Lakeside Lanes"));
            EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("waitingLane"))->text(), QStringLiteral("Lane 5"));
            EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("waitingForLiveScoring"))->text(),
                      QStringLiteral("Waiting for live scoring"));
            if (c.image == LaneDisplayBoard::WaitingImage::productLogo) {
                QWidget* logo = sheet->findChild<QWidget*>(QStringLiteral("waitingProductLogo"));
                ASSERT_TRUE(logo);
                EXPECT_EQ(logo->height(), tv ? 150 : 84);
                EXPECT_EQ(logo->accessibleName(), QStringLiteral("Velmora"));
            }
            // No game label and no team without a team.
            EXPECT_FALSE(board->gameLabel()->isVisibleTo(board.get()));
            // isVisibleTo() asks whether the label would show along with the board, so it tests
            // the label's own state.
            EXPECT_FALSE(board->teamLabel()->isVisibleTo(board.get()));
        }
    }
    LaneDisplayBoardInputs bare = inputs(false);
    // With a blank club and no league the meta line is hidden, and the sheet has no club name
    // label at all rather than an empty one.
    bare.clubName = QStringLiteral("  ");
    bare.leagueName.clear();
    auto board = shownBoard(bare, 900);
    EXPECT_FALSE(board->metaLabel()->isVisibleTo(board.get()));
    EXPECT_FALSE(board->waitingSheet()->findChild<QLabel*>(QStringLiteral("waitingClubName")));
    // The temporary board lives until the end of the statement, so the pointer passed on stays
    // valid while the picture is taken.
    grabAndSave(shownBoard(inputs(false), 900).get(), QStringLiteral("board_waiting_compact.png"));
    grabAndSave(shownBoard(inputs(true), 1440).get(), QStringLiteral("board_waiting_tv.png"));
}

TEST(LaneDisplayBoard, FinalResultBoard)
{
    const LaneDisplayFinalResult result = finalResult();
    // The longest frame list sets the number of columns, here the seven frames of team 1's first
    // game. With no games at all it stays at six.
    EXPECT_EQ(LaneDisplayFinalBoard::frameColumnCount(result), 7);
    EXPECT_EQ(LaneDisplayFinalBoard::frameColumnCount({}), 6);
    using R = LaneDisplayFinalBoard::GameResult;
    // The flag picks the side: true asks for team 1, which won 259 to 197, and false for team 2.
    EXPECT_EQ(LaneDisplayFinalBoard::resultFor(result.games[0], true), R::win);
    EXPECT_EQ(LaneDisplayFinalBoard::resultFor(result.games[0], false), R::loss);
    EXPECT_EQ(LaneDisplayFinalBoard::resultFor(result.games[1], true), R::tie);
    EXPECT_EQ(LaneDisplayFinalBoard::dotColor(R::tie), QColor(0xBD, 0xBD, 0xBD));

    // A team and a final result: only the final board.
    for (bool tv : {false, true}) {
        LaneDisplayBoardInputs in = inputs(tv);
        in.team = team();
        in.finalResult = result;
        auto board = shownBoard(in, tv ? 1440 : 900);
        EXPECT_EQ(board->shown(), LaneDisplayBoard::Shown::finalResult);
        EXPECT_TRUE(board->finalBoard()->isVisible());
        EXPECT_FALSE(board->grid()->isVisible());
        const QImage image = grabAndSave(board.get(), QStringLiteral("board_final_%1.png").arg(tv ? "tv" : "compact"));
        // The won game's winning row is green; the tied game has none.
        EXPECT_GT(countNear(image, image.rect(), QColor(0xE6, 0xF2, 0xDA), 2), 500);

        LaneDisplayFinalResult tie = result;
        // Only the tied game is left, while the copied totals still read 456 and 394. Finding no
        // green afterwards shows that the colour follows each game and not the totals.
        tie.games.removeFirst();
        in.finalResult = tie;
        // New inputs go into the board already on screen, which also checks that it redraws in
        // place.
        board->setInputs(in);
        QCoreApplication::processEvents();
        const QImage tied =
            grabAndSave(board.get(), QStringLiteral("board_final_tie_%1.png").arg(tv ? "tv" : "compact"));
        EXPECT_EQ(countNear(tied, tied.rect(), QColor(0xE6, 0xF2, 0xDA), 2), 0);
        EXPECT_GT(countNear(tied, tied.rect(), QColor(0xBD, 0xBD, 0xBD), 6), 40) << "grey dots of the tie";
    }

    // Bounded: shrunk to the height given, never grown.
    LaneDisplayFinalBoard bounded(AppL10n::l10n());
    bounded.setResult(result, QStringLiteral("Tuesday Night"), true);
    bounded.setBounded(true);
    bounded.resize(1404, 400);
    // The scale is the given height over the height the board would take at this width; a natural
    // height of 800, say, would give 0.5. With 2000 px the quotient is held at 1.
    EXPECT_NEAR(bounded.drawScale(), 400.0 / bounded.naturalHeight(1404), 1e-3);
    bounded.resize(1404, 2000);
    EXPECT_EQ(bounded.drawScale(), 1);
}

// Pictures of the board in each of its three states at both sizes; the club
// icon stands in for the product logo so the picture does not depend on
// where the assets were copied.
TEST(GoldenLaneDisplayBoard, WaitingLiveAndFinalAtBothSizes)
{
    for (bool tv : {false, true}) {
        const QString size = tv ? QStringLiteral("tv") : QStringLiteral("compact");
        const int width = tv ? 1440 : 900;
        LaneDisplayBoardInputs in = inputs(tv);
        in.branding.clubIconUrl = pngAddress(QColor(0x2E, 0x6F, 0xB8));
        const QList<std::pair<QString, LaneDisplayBoardInputs>> states{
            {QStringLiteral("waiting"), in},
            {QStringLiteral("live"),
             [&] {
                 // Each lambda runs at once and changes its own copy, so the three states share
                 // the branding and differ only in team and result.
                 auto live = in;
                 live.team = team();
                 return live;
             }()},
            {QStringLiteral("final"),
             [&] {
                 auto done = in;
                 done.team = team();
                 // The team stays set as well, so the picture also covers the result taking
                 // precedence.
                 done.finalResult = finalResult();
                 return done;
             }()},
        };
        for (const auto& [state, stateInputs] : states) {
            // Laid out at the picture's width first: the height it asks for
            // depends on whether its sheet needs a scroll bar at that width.
            const std::unique_ptr<LaneDisplayBoard> board = shownBoard(stateInputs, width);
            // The name, such as "score_sheet_board_live_tv", is also the key of the golden
            // picture, so renaming a state means renaming its golden.
            const QString name = QStringLiteral("score_sheet_board_%1_%2").arg(state, size);
            const QImage image = golden::render(board.get(), QSize(width, board->sizeHint().height()));
            // Saved before the comparison, so the picture is there to look at when the comparison
            // fails.
            image.save(scoreSheetScreenshotPath(name + QStringLiteral(".png")));
            EXPECT_TRUE(golden::matchesGolden(image, name, {.tolerance = 24, .budget = 300}));
        }
    }
}
