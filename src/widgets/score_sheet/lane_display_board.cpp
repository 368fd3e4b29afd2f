/*
 * Draws one lane's scoreboard in three states: live score sheet, waiting sheet and final result.
 * LaneDisplayBoard stacks a card, shared by the live and waiting states, with a
 * LaneDisplayFinalBoard; setInputs() goes through apply(), which picks the page, and layoutSheet()
 * then places the band and the sheet by hand. The final board is painted without child widgets:
 * paintContent() both measures and draws, so its sizing and its painting follow the same steps.
 * Sizes come in a TV and a compact class, and both boards can grow to fill a given height.
 */
#include "widgets/score_sheet/lane_display_board.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QLabel>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <cmath>
#include <optional>

#include "l10n/app_localizations.h"
#include "l10n/common_texts.h"
#include "l10n/score_sheet_texts.h"
#include "theme/theme_host.h"
#include "theme/theme_painting.h"
#include "widgets/asset_bundle.h"
#include "widgets/branding/branding_image.h"
#include "widgets/text_views.h"

namespace velmora {

namespace {

// Below this width a TV sheet keeps its base size; resolveLayout() enlarges it above.
constexpr qreal kTvSheetWidth = 1140;
const QColor kLaneDisplayBoardCardFill(0xFF, 0xFB, 0xF4);
const QColor kLaneDisplayBoardCardBorder(0xD9, 0xC3, 0xA0);
const QColor kLaneDisplayBoardWinRow(0xE6, 0xF2, 0xDA);

QString trimmedOrEmpty(const QString& text)
{
    return text.trimmed();
}

AppTextStyle sized(qreal size, int weight, const QColor& color)
{
    return appTheme().text.bodyMedium.withSize(size).withWeight(weight).withColor(color);
}

void styleLabel(QLabel* label, qreal size, int weight, const QColor& color)
{
    applyTextStyle(label, sized(size, weight, color));
}

// The card of the live and waiting boards, with its dark header band drawn
// across its top corners.
class LaneCard : public QWidget {
public:
    LaneCard() = default;
    // LaneDisplayBoard writes both fields: the constructor sets band once and apply() sets tv.
    // Setting them repaints nothing, so a change needs an update() as well.
    bool tv = false;
    QWidget* band = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        const qreal radius = LaneDisplayBoard::cornerRadius(tv);
        // A ball repaints a few cells well inside the card, where the card
        // is one flat colour over its own shadow: fill just that. Drawn
        // scaled on the lane display, the shadow and the rounded box would
        // be rasterised over the whole area for nothing.
        const QRect exposed = event->rect().adjusted(-1, -1, 1, 1);
        // `wide` leaves out the strips at the top and bottom that hold the rounded corners, `tall`
        // those at the left and right. An area inside either one touches no corner and no border;
        // a radius of 20 gives strips of 22 px.
        const int inner = int(std::ceil(radius)) + 2;
        const QRect wide = rect().adjusted(2, inner, -2, -inner);
        const QRect tall = rect().adjusted(inner, 2, -inner, -2);
        // The band's dark backdrop is painted here and not by the band widget, so an area reaching
        // into it has to take the full path below.
        const bool underBand = band && exposed.top() <= band->geometry().bottom() + 1;
        if (!underBand && (wide.contains(exposed) || tall.contains(exposed))) {
            // Whole pixels of one opaque colour: a plain fill, not a
            // rasterised antialiased shape.
            p.setRenderHint(QPainter::Antialiasing, false);
            p.fillRect(exposed, kLaneDisplayBoardCardFill);
            return;
        }
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        paintShadow(p, box, radius, AppShadow{QColor(0, 0, 0, 28), QPointF(0, 6), 18, -4});
        p.setPen(QPen(kLaneDisplayBoardCardBorder, 1));
        p.setBrush(kLaneDisplayBoardCardFill);
        p.drawRoundedRect(box, radius, radius);
        if (band) {
            QPainterPath clip;
            clip.addRoundedRect(box, radius, radius);
            // Without the clip, the band's square corners would stick out of the card's rounded
            // ones.
            p.setClipPath(clip);
            p.fillRect(QRectF(0, 0, width(), band->geometry().bottom() + 1), withOpacity(scoresheet::ink(), 0.96));
        }
    }
};

// The waiting sheet's translucent panel.
class WaitingPanel : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kLaneDisplayBoardCardBorder, 1));
        p.setBrush(withOpacity(Qt::white, 0.72));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    }
};

// The fallback of a banner that cannot be shown.
class BannerFallback : public QWidget {
public:
    explicit BannerFallback(bool tv) : m_tv(tv) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient warm(0, 0, width(), 0);
        warm.setColorAt(0, QColor(0xF3, 0xD9, 0xB1));
        warm.setColorAt(1, QColor(0xE0, 0x9F, 0x5A));
        p.setPen(Qt::NoPen);
        p.setBrush(warm);
        // The same radii as rebuildWaiting() gives the banner, so the outline stays the same when
        // the fallback takes its place. Change both together.
        const qreal radius = m_tv ? 24 : 16;
        p.drawRoundedRect(rect(), radius, radius);
        paintMaterialIcon(p, rect(), MaterialIcon::image, m_tv ? 48 : 32, withOpacity(scoresheet::ink(), 0.7), true);
    }

private:
    bool m_tv;
};

// Takes the place of a club icon that cannot be shown; its radii repeat those rebuildWaiting()
// sets on the icon.
class LogoFallback : public QWidget {
public:
    explicit LogoFallback(bool tv) : m_tv(tv) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kLaneDisplayBoardCardBorder, 1));
        p.setBrush(QColor(0xF4, 0xEA, 0xDA));
        const qreal radius = m_tv ? 28 : 20;
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        paintMaterialIcon(p, rect(), MaterialIcon::locationCity, m_tv ? 54 : 36, withOpacity(scoresheet::ink(), 0.7),
                          true);
    }

private:
    bool m_tv;
};

class ProductLogoView : public QWidget {
public:
    ProductLogoView(int height, const QString& name)
    {
        setObjectName(QStringLiteral("waitingProductLogo"));
        setAccessibleName(name);
        m_image.load(AssetBundle::standard().pathOf(QStringLiteral("assets/velmora.png")));
        // The width follows the picture's proportions: a 400 x 200 picture at height 84 becomes
        // 168 wide. If the picture did not load, the view is an empty square of the given height,
        // so the labels around it keep their places.
        const int width =
            m_image.isNull() ? height : int(std::round(height * qreal(m_image.width()) / m_image.height()));
        setFixedSize(width, height);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_image.isNull())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(rect(), m_image);
    }

private:
    QImage m_image;
};

} // namespace

// ---- LaneDisplayBoard -----------------------------------------------------------

LaneDisplayBoard::LaneDisplayBoard(const AppLocalizations& texts, const LaneDisplayBoardInputs& inputs, QWidget* parent)
    : QWidget(parent), m_texts(texts)
{
    setObjectName(QStringLiteral("laneDisplayBoard"));
    // Two pages share the board's area: the card and the final board. apply() chooses between
    // them.
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    auto* card = new LaneCard;
    m_card = card;
    m_band = new QWidget;
    m_band->setObjectName(QStringLiteral("laneDisplayHeaderBand"));
    card->band = m_band;
    m_laneLabel = new ElidingLabel;
    m_laneLabel->setObjectName(QStringLiteral("laneDisplayLane"));
    m_teamLabel = new ElidingLabel;
    m_teamLabel->setObjectName(QStringLiteral("laneDisplayTeam"));
    m_metaLabel = new ElidingLabel;
    m_metaLabel->setObjectName(QStringLiteral("laneDisplayMeta"));
    m_gameLabel = new QLabel;
    m_gameLabel->setObjectName(QStringLiteral("laneDisplayGame"));
    m_gameLabel->setAlignment(Qt::AlignCenter);
    // The band is placed by hand from its labels' fonts (layoutBand): a
    // label's own size hint follows its text, which is elided to nothing
    // before the label first has a width.
    for (QLabel* label : {m_laneLabel, m_teamLabel, m_metaLabel, m_gameLabel}) {
        // eventFilter() watches these labels for font changes, which alter the height of the band.
        label->setParent(m_band);
        label->installEventFilter(this);
    }

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("laneDisplaySheetScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // layoutSheet() sizes m_sheetHost itself; a resizable scroll area would stretch it to the
    // viewport.
    m_scroll->setWidgetResizable(false);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_sheetHost = new QWidget;
    m_sheetHost->setAutoFillBackground(false);
    m_scroll->setWidget(m_sheetHost);
    // QScrollArea::setWidget() switches the widget's background fill on, so it is switched off
    // once more to let the card show through.
    m_sheetHost->setAutoFillBackground(false);
    m_grid = new ScoreSheetGrid(texts, ScoreSheetGrid::Sizing::fixed, m_sheetHost);

    // Placed by hand: the card is as tall as its content unless its owner
    // gives it less, and then the sheet is cut at the card's bottom.
    m_band->setParent(card);
    m_scroll->setParent(card);

    m_final = new LaneDisplayFinalBoard(texts);
    m_stack->addWidget(m_card);
    m_stack->addWidget(m_final);
    // Stored directly, not through setInputs(): inputs equal to the initial ones would return
    // early there and leave the board without content.
    m_inputs = inputs;
    apply();
}

void LaneDisplayBoard::setInputs(const LaneDisplayBoardInputs& inputs)
{
    if (inputs == m_inputs)
        return;
    m_inputs = inputs;
    apply();
}

LaneDisplayBoard::Shown LaneDisplayBoard::shown() const
{
    // A final result wins over a team, so both may be set at once; without either the board is
    // waiting.
    if (m_inputs.finalResult)
        return Shown::finalResult;
    return m_inputs.team ? Shown::live : Shown::waiting;
}

ScoreGridMetrics LaneDisplayBoard::resolveLayout(qreal availableWidth, bool tvSize, bool fitWidth)
{
    const ScoreGridMetrics base =
        tvSize ? ScoreGridMetrics{300, 100, 120, 76, 48} : ScoreGridMetrics{220, 72, 88, 72, 40};
    // A TV sheet grows with the room up to 1.35 times: 1368 px gives 1.2, and from 1539 px on the
    // scale stays put. Below the base width it is not shrunk, and layoutSheet() lets it scroll
    // sideways.
    qreal s = tvSize && availableWidth > kTvSheetWidth ? std::clamp(availableWidth / kTvSheetWidth, 1.0, 1.35) : 1.0;
    // A compact sheet shrinks when asked to fit: half its natural width gives a scale of 0.5. A
    // width of 0 returns the base metrics, which gridModel() and sizeHint() use as their
    // reference.
    if (!tvSize && fitWidth && availableWidth > 0 && availableWidth < base.totalWidth())
        s = availableWidth / base.totalWidth();
    return base.scaled(s);
}

ScoreGridModel LaneDisplayBoard::gridModel(const LaneDisplayTeamState& team, const ScoreGridMetrics& metrics,
                                           bool tvSize, const AppLocalizations& texts, qreal textGrowth)
{
    const auto& t = texts.table<ScoreSheetTexts>();
    ScoreGridModel grid;
    grid.teamId = team.teamId;
    grid.metrics = metrics;
    grid.headers = ScoreGridModel::headerRow(t.scoreSheetBowlerHeader(), t.scoreSheetFrameScoreHeader(),
                                             t.scoreSheetTotalScoreHeader(), 1, true);
    grid.rows.reserve(team.rows.size());
    // A compact sheet scaled down to a narrow room (the device preview)
    // scales its names and badges with it, so they fit as at full size.
    const qreal fitted = tvSize ? 1 : std::min<qreal>(1, metrics.nameWidth / resolveLayout(0, false).nameWidth);
    for (const LaneDisplayRowState& r : team.rows) {
        ScoreGridRow row;
        row.name = ScoreSheetNameCell{.name = r.label,
                                      .isActive = r.isActive,
                                      .ringerCount = r.ringerTally,
                                      .isAbsent = r.isAbsent,
                                      .absenteeScore = r.absenteeScore};
        if (tvSize)
            row.name.nameStyle = ScoreSheetNameStyle{26 * textGrowth, 1.0};
        row.name.scale = textGrowth * fitted;
        row.attempts.reserve(6);
        // Six cells are made for each row whatever the data holds; attempts not yet there stay
        // default cells, which keeps the columns complete.
        for (int j = 0; j < 6; ++j) {
            ScoreSheetAttemptCell cell;
            if (j < r.attempts.size())
                cell.attempt = r.attempts[j];
            cell.showTotal = true;
            cell.textScale = textGrowth;
            // The selected cell needs an active, present bowler; an absent one gets no selection
            // even when the row is active.
            cell.isSelected = r.isActive && !r.isAbsent && j == team.activeFrameIndex;
            row.attempts.append(cell);
        }
        // The flag is set for the active row once there is a text to show, so an empty summary
        // cell is not marked.
        row.frameScore = ScoreSheetSummaryCell{r.frameScore, r.isActive && !r.frameScore.isEmpty(), textGrowth};
        row.total = ScoreSheetSummaryCell{r.totalScore, r.isActive && !r.totalScore.isEmpty(), textGrowth};
        grid.rows.append(std::move(row));
    }
    return grid;
}

// Carries m_inputs over to the widgets. With a final result it stops after filling that board; the
// card's labels then keep their old content until inputs without a result bring it back.
void LaneDisplayBoard::apply()
{
    const bool tv = m_inputs.tvSize;
    if (m_inputs.finalResult) {
        m_final->setResult(*m_inputs.finalResult, m_inputs.leagueName.trimmed(), tv);
        m_stack->setCurrentWidget(m_final);
        updateGeometry();
        return;
    }
    // m_card was created as a LaneCard and the labels cast below as ElidingLabel in the
    // constructor, which is what makes these casts valid. Replacing one of those widgets there
    // means changing its cast here.
    static_cast<LaneCard*>(m_card)->tv = tv;
    const auto& sheetTexts = texts().table<ScoreSheetTexts>();
    static_cast<ElidingLabel*>(m_laneLabel)->setFullText(sheetTexts.laneLabel(m_inputs.laneNumber));
    static_cast<ElidingLabel*>(m_teamLabel)->setFullText(m_inputs.team ? m_inputs.team->teamName : QString());
    m_teamLabel->setVisible(m_inputs.team.has_value());
    QStringList meta;
    // Blank parts are dropped before joining, so a club without a league shows its name with no
    // stray separator.
    for (const QString& part : {trimmedOrEmpty(m_inputs.clubName), trimmedOrEmpty(m_inputs.leagueName)})
        if (!part.isEmpty())
            meta << part;
    static_cast<ElidingLabel*>(m_metaLabel)->setFullText(meta.join(QStringLiteral(" | ")));
    m_metaLabel->setVisible(!meta.isEmpty());
    m_gameLabel->setText(sheetTexts.gameOfLabel(m_inputs.gameNumber, m_inputs.totalGames));
    m_gameLabel->setVisible(m_inputs.team.has_value());
    // Restyling a label re-polishes it: only when the size class changes.
    if (m_styledTv != tv) {
        m_styledTv = tv;
        // Each styleLabel() call may raise a FontChange event, and eventFilter() would lay the
        // sheet out every time. With m_inLayout set they are ignored, and the layoutSheet() call
        // at the end of apply() covers them together.
        const QScopedValueRollback styling(m_inLayout, true);
        styleLabel(m_laneLabel, tv ? 30 : 18, 900, Qt::white);
        styleLabel(m_teamLabel, tv ? 24 : 15, 800, Qt::white);
        styleLabel(m_metaLabel, tv ? 18 : 12, 500, withOpacity(Qt::white, 0.78));
        styleLabel(m_gameLabel, tv ? 22 : 14, 800, Qt::white);
        m_card->update();
    }
    m_stack->setCurrentWidget(m_card);
    layoutSheet();
}

// Builds the waiting panel for the given width, or keeps the present one when nothing it depends
// on has changed. It also records in m_waitingImage which kind of picture was chosen.
void LaneDisplayBoard::rebuildWaiting(qreal sheetWidth)
{
    const bool tv = m_inputs.tvSize;
    // The key lists the inputs read below. A new input used in the panel has to be added here too,
    // or a change to it would leave the old panel standing.
    const auto key = std::make_tuple(sheetWidth, m_inputs.laneNumber, m_inputs.clubName.trimmed(), m_inputs.branding,
                                     m_inputs.preferBanner, tv);
    if (m_waiting && m_waitingKey == key)
        return;
    m_waitingKey = key;
    delete m_waiting;
    const auto& sheet = texts().table<ScoreSheetTexts>();
    auto* panel = new WaitingPanel;
    panel->setObjectName(QStringLiteral("waitingSheet"));
    panel->setFixedSize(int(std::round(sheetWidth)), tv ? 520 : 280);
    auto* column = new QVBoxLayout(panel);
    column->setSpacing(tv ? 16 : 8);
    column->addStretch(1);
    const QString club = m_inputs.clubName.trimmed();
    if (!club.isEmpty()) {
        auto* name = new QLabel(club);
        name->setObjectName(QStringLiteral("waitingClubName"));
        styleLabel(name, tv ? 30 : 18, 800, scoresheet::ink());
        column->addWidget(name, 0, Qt::AlignHCenter);
    }
    auto blank = [](const std::optional<QString>& address) { return !address || address->trimmed().isEmpty(); };
    QWidget* image = nullptr;
    // The banner comes first if it is preferred and has an address, then the club icon, then the
    // product logo. With preferBanner set but a blank banner address, a club with an icon address
    // still gets its icon.
    if (m_inputs.preferBanner && !blank(m_inputs.branding.backgroundPngUrl)) {
        m_waitingImage = WaitingImage::banner;
        // The fallback factory captures tv by value, so it does not depend on this call's local
        // variables.
        auto* banner = new BrandingImage(*m_inputs.branding.backgroundPngUrl, BrandingFit::cover, tv ? 360 : 220,
                                         tv ? 130 : 80, [tv] { return new BannerFallback(tv); });
        banner->setCornerRadius(tv ? 24 : 16);
        banner->setObjectName(QStringLiteral("waitingBanner"));
        image = banner;
    } else if (!blank(m_inputs.branding.clubIconUrl)) {
        m_waitingImage = WaitingImage::clubIcon;
        auto* logo = new BrandingImage(*m_inputs.branding.clubIconUrl, BrandingFit::cover, tv ? 140 : 88, tv ? 140 : 88,
                                       [tv] { return new LogoFallback(tv); });
        logo->setCornerRadius(tv ? 28 : 20);
        logo->setObjectName(QStringLiteral("waitingClubIcon"));
        image = logo;
    } else {
        m_waitingImage = WaitingImage::productLogo;
        image = new ProductLogoView(tv ? 150 : 84, texts().table<CommonTexts>().appTitle());
    }
    column->addWidget(image, 0, Qt::AlignHCenter);
    auto* lane = new QLabel(sheet.laneLabel(m_inputs.laneNumber));
    lane->setObjectName(QStringLiteral("waitingLane"));
    styleLabel(lane, tv ? 56 : 30, 900, scoresheet::ink());
    column->addWidget(lane, 0, Qt::AlignHCenter);
    auto* waiting = new QLabel(sheet.waitingForLiveScoring());
    waiting->setObjectName(QStringLiteral("waitingForLiveScoring"));
    styleLabel(waiting, tv ? 22 : 14, 600, withOpacity(scoresheet::ink(), 0.7));
    column->addWidget(waiting, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // setParent() leaves a widget hidden; layoutSheet() shows the panel after this call.
    panel->setParent(m_sheetHost);
    m_waiting = panel;
}

void LaneDisplayBoard::setRowsFillHeight(bool fill)
{
    if (m_rowsFillHeight == fill)
        return;
    m_rowsFillHeight = fill;
    // The final board is told even while the card is showing, so the setting is in place when a
    // result arrives. layoutSheet() itself returns at once while a result is shown.
    m_final->setFillHeight(fill);
    layoutSheet();
}

// Sizes everything on the card from the board's width downwards: grid metrics first, then the
// band, the rows, the sheet, and last the natural height that sizeHint() reports. The order
// matters, as the rows share the height the band leaves over.
void LaneDisplayBoard::layoutSheet()
{
    if (m_inputs.finalResult)
        return;
    // Holds off eventFilter(), which would otherwise call this method again from within itself.
    const QScopedValueRollback laying(m_inLayout, true);
    const bool tv = m_inputs.tvSize;
    const int inset = int(sheetInset(tv));
    const qreal available = std::max<qreal>(0, width() - 2 * inset);
    ScoreGridMetrics metrics = resolveLayout(available, tv, m_inputs.fitWidth);
    const qreal sheetWidth = metrics.totalWidth();
    const int bandHeight = layoutBand();
    qreal textGrowth = 1;
    if (m_rowsFillHeight && m_inputs.team && !m_inputs.team->rows.isEmpty()) {
        // The rows share all the height under the header; the text grows
        // with them while the columns, whose widths the stage's width fixes,
        // still hold it.
        const qreal rowsRoom = height() - bandHeight - 2 * inset - metrics.headerHeight;
        // Rounding down keeps the rows together within the room: 403 px for 4 rows gives 100 each.
        // The natural row height is the lower bound, so too many rows run past the bottom instead
        // of being squeezed.
        const qreal rowHeight = std::max(std::floor(rowsRoom / m_inputs.team->rows.size()), metrics.rowHeight);
        // Must come before metrics.rowHeight is overwritten, since it compares the new height with
        // the natural one: 100 against 80 gives 1.25, unless kMaxTextGrowth is lower.
        textGrowth = std::min(rowHeight / metrics.rowHeight, kMaxTextGrowth);
        metrics.rowHeight = rowHeight;
    }
    QWidget* sheet = nullptr;
    if (m_inputs.team) {
        // The model is set before the sheet's width and height are read below, so that the
        // placement goes by the current rows.
        m_grid->setModel(gridModel(*m_inputs.team, metrics, tv, texts(), textGrowth));
        m_grid->show();
        if (m_waiting)
            m_waiting->hide();
        sheet = m_grid;
    } else {
        m_grid->hide();
        rebuildWaiting(sheetWidth);
        m_waiting->show();
        sheet = m_waiting;
    }
    // The sheet sits at the top centre of an area at least as wide as the
    // room; a wider sheet scrolls sideways. Nothing scrolls vertically.
    const int areaWidth = std::max(int(available), sheet->width());
    m_sheetHost->resize(areaWidth, sheet->height());
    sheet->move(int(std::floor((areaWidth - sheet->width()) / 2.0)), 0);
    // The scroll bar takes its height from the viewport; adding it here keeps it from covering the
    // last row.
    const int bar = int(available) < sheet->width() ? m_scroll->horizontalScrollBar()->sizeHint().height() : 0;
    m_scroll->setGeometry(inset, bandHeight + inset, int(available), sheet->height() + bar);
    const int natural = bandHeight + 2 * inset + sheet->height() + bar;
    // resizeEvent() also ends up here, so asking for a new layout without a change would cause
    // needless further passes.
    if (natural != m_naturalHeight) {
        m_naturalHeight = natural;
        updateGeometry();
    }
    // The card paints the band's backdrop: repaint it only when the band
    // moved (a new model repaints its own cells).
    if (m_band->geometry() != m_paintedBand || m_card->size() != m_paintedCard) {
        m_paintedBand = m_band->geometry();
        m_paintedCard = m_card->size();
        m_card->update();
    }
}

// Places the three title lines on the left and the game label on the right, both centred
// vertically, and returns the band's height for layoutSheet() to put the sheet below.
int LaneDisplayBoard::layoutBand()
{
    const bool tv = m_inputs.tvSize;
    const QMargins margins = tv ? QMargins(26, 14, 16, 14) : QMargins(16, 10, 10, 10);
    const int spacing = 2;
    const int gap = tv ? 12 : 8;
    const int gameWidth = tv ? 140 : 100;
    // One line of each text, as tall as the font the label draws with.
    auto lineHeight = [](const QLabel* label) { return int(std::ceil(QFontMetricsF(label->font()).height())); };
    // isHidden() and not isVisible(): before the board is first shown no label is visible, but the
    // ones meant to appear must already get their space.
    const bool game = !m_gameLabel->isHidden();
    // A compact band 500 px wide leaves 500 - 16 - 10 - 108 = 366 px for the titles; without the
    // game label they get 474.
    const int titlesWidth = std::max(0, width() - margins.left() - margins.right() - (game ? gameWidth + gap : 0));
    int titlesHeight = 0;
    QList<std::pair<QLabel*, int>> lines;
    for (QLabel* label : {m_laneLabel, m_teamLabel, m_metaLabel}) {
        if (label->isHidden())
            continue;
        const int h = lineHeight(label);
        lines.append({label, h});
        // Spacing is added from the second line on: three lines of 20 px make 20 + 22 + 22 = 64.
        titlesHeight += h + (titlesHeight > 0 ? spacing : 0);
    }
    const int gameHeight = game ? lineHeight(m_gameLabel) : 0;
    const int content = std::max(titlesHeight, gameHeight);
    int y = margins.top() + (content - titlesHeight) / 2;
    for (const auto& [label, h] : lines) {
        label->setGeometry(margins.left(), y, titlesWidth, h);
        y += h + spacing;
    }
    if (game)
        m_gameLabel->setGeometry(width() - margins.right() - gameWidth, margins.top() + (content - gameHeight) / 2,
                                 gameWidth, gameHeight);
    const int bandHeight = margins.top() + content + margins.bottom();
    m_band->setGeometry(0, 0, width(), bandHeight);
    return bandHeight;
}

// Does nothing extra while m_inLayout is set, as apply() or layoutSheet() is then at work and
// takes the fonts into account. The event is passed on in every case, so the label still handles
// it.
bool LaneDisplayBoard::eventFilter(QObject* watched, QEvent* event)
{
    // A label's font can still change when it is first polished (its style
    // sheet names one): lay the band out again from the font it now has.
    if (event->type() == QEvent::FontChange && watched->parent() == m_band && !m_inputs.finalResult && !m_inLayout)
        layoutSheet();
    return QWidget::eventFilter(watched, event);
}

QRect LaneDisplayBoard::sheetGeometry() const
{
    // The rectangle is in the coordinates of m_sheetHost, the sheet's parent, and not in the
    // board's own. It is empty when no waiting panel has been built yet.
    const QWidget* sheet = m_inputs.team ? static_cast<const QWidget*>(m_grid) : m_waiting;
    return sheet ? sheet->geometry() : QRect();
}

QSize LaneDisplayBoard::sizeHint() const
{
    const bool tv = m_inputs.tvSize;
    const qreal inset = sheetInset(tv);
    if (m_inputs.finalResult) {
        const QSize hint = m_final->sizeHint();
        return hint;
    }
    // The width comes from the base metrics and not from the present size, so the hint does not
    // chase the board's own width. The height is the one the last layoutSheet() found.
    const int w = int(std::ceil(resolveLayout(0, tv).totalWidth() + 2 * inset));
    return QSize(w, m_naturalHeight);
}

void LaneDisplayBoard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutSheet();
}

bool LaneDisplayBoard::hasHeightForWidth() const
{
    // The final board wraps its detail line, so its height depends on the width. The card reports
    // the height of its last layout whatever width is asked for.
    return m_inputs.finalResult.has_value();
}

int LaneDisplayBoard::heightForWidth(int width) const
{
    return m_inputs.finalResult ? m_final->naturalHeight(width) : m_naturalHeight;
}

// ---- LaneDisplayFinalBoard ---------------------------------------------------------

namespace {

// finalSizes() fills these fields by position. They all have one type, so a changed order would
// compile and mix up the sizes without a warning.
struct FinalSizes {
    qreal finalText, detail, blockName, seriesTotal, versus, gameTitle, cell, rowName, inset;
    qreal blockDot, tableDot, nameColumn, totalsColumn, rowHeight, radius;
};

// The columns' widths, the card's inset and its corners stay as they are
// when the board grows to fill a tall stage; texts, dots and rows grow.
FinalSizes finalSizes(bool tv, qreal growth = 1)
{
    FinalSizes z = tv ? FinalSizes{16, 22, 28, 40, 28, 22, 22, 20, 22, 14, 12, 260, 150, 54, 28}
                      : FinalSizes{12, 14, 18, 24, 18, 15, 14, 14, 14, 10, 9, 150, 90, 34, 18};
    // The pointers let the loop scale the fields in place. At a growth of 1.5 a TV row goes from
    // 54 to 81 px while the name column stays at 260, which is why grown texts pass through
    // fittedStyle().
    for (qreal* length : {&z.finalText, &z.detail, &z.blockName, &z.seriesTotal, &z.versus, &z.gameTitle, &z.cell,
                          &z.rowName, &z.blockDot, &z.tableDot, &z.rowHeight})
        *length *= growth;
    return z;
}

// A text grown with the board gives back what it must, down to its size on
// a TV's stage (`floor`), to fit `width` whole; only then is it cut.
AppTextStyle fittedStyle(AppTextStyle style, const QString& text, qreal width, qreal floor)
{
    // Reads style by reference, so each call measures the size reached so far.
    auto advance = [&] { return QFontMetricsF(style.font()).horizontalAdvance(text); };
    qreal wide = advance();
    if (wide <= width || style.size <= floor)
        return style;
    // Whole pixel sizes: start near the fitting one, then step down.
    style.size = std::max(floor, std::floor(style.size * width / wide));
    while ((wide = advance()) > width && style.size - 1 >= floor)
        style.size -= 1;
    return style;
}

void drawDot(QPainter* p, const QPointF& centre, qreal diameter, LaneDisplayFinalBoard::GameResult result)
{
    if (!p)
        return;
    // Saving the painter keeps the caller's pen and brush; paintContent() relies on that between
    // its table cells.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(LaneDisplayFinalBoard::dotColor(result));
    p->drawEllipse(centre, diameter / 2, diameter / 2);
    p->restore();
}

} // namespace

LaneDisplayFinalBoard::LaneDisplayFinalBoard(const AppLocalizations& texts, QWidget* parent)
    : QWidget(parent), m_texts(texts)
{
    setObjectName(QStringLiteral("laneDisplayFinalBoard"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Makes layouts ask for heightForWidth() until setBounded() says the height is given from
    // outside.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void LaneDisplayFinalBoard::setResult(const LaneDisplayFinalResult& result, const QString& leagueName, bool tvSize)
{
    if (result == m_result && leagueName == m_league && tvSize == m_tv)
        return;
    m_result = result;
    m_league = leagueName;
    m_tv = tvSize;
    // The number of games and frames changes the content's height, so the layout is asked again as
    // well as the painting.
    updateGeometry();
    update();
}

void LaneDisplayFinalBoard::setFillHeight(bool fill)
{
    if (fill == m_fill)
        return;
    m_fill = fill;
    // A repaint is enough: filling changes how the given height is used, not the natural height
    // the board reports.
    update();
}

// A bounded board takes the height it is given, and layout() and drawScale() fit the content into
// it. An unbounded one asks for the height its width needs, hence the switched size policy.
void LaneDisplayFinalBoard::setBounded(bool bounded)
{
    m_bounded = bounded;
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(!bounded);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

int LaneDisplayFinalBoard::frameColumnCount(const LaneDisplayFinalResult& result)
{
    // At least six columns, more if some game has more frames. One count serves all the tables, so
    // a single game with 8 frames gives each of them 8 columns and the columns line up.
    qsizetype n = 6;
    for (const LaneDisplayFinalGame& game : result.games)
        n = std::max({n, game.team1Frames.size(), game.team2Frames.size()});
    return int(n);
}

LaneDisplayFinalBoard::GameResult LaneDisplayFinalBoard::resultFor(const LaneDisplayFinalGame& game, bool team1)
{
    // Judged from the side asked for: 120 to 110 is a win for team 1 and a loss for team 2, and
    // equal totals are a tie for both.
    const int own = team1 ? game.team1Total : game.team2Total;
    const int other = team1 ? game.team2Total : game.team1Total;
    return own > other ? GameResult::win : (own < other ? GameResult::loss : GameResult::tie);
}

QColor LaneDisplayFinalBoard::dotColor(GameResult result)
{
    switch (result) {
    case GameResult::win: return QColor(0x43, 0xA0, 0x47);
    case GameResult::loss: return QColor(0xF4, 0x43, 0x36);
    case GameResult::tie: break;
    }
    return QColor(0xBD, 0xBD, 0xBD);
}

int LaneDisplayFinalBoard::naturalHeight(int width) const
{
    // A null painter makes paintContent() measure without drawing.
    return int(std::ceil(paintContent(nullptr, width)));
}

// Finds how far the content may grow to fill the height: first a common growth for texts, dots and
// rows, then the remainder as extra row height. Gives no growth when the board is unbounded,
// filling is off, or the content is already as tall as the room.
LaneDisplayFinalBoard::Fill LaneDisplayFinalBoard::layout() const
{
    if (!m_bounded || !m_fill)
        return {};
    const qreal room = height();
    const qreal natural = paintContent(nullptr, width());
    if (natural <= 0 || natural >= room)
        return {};
    // The height is nearly proportional to the growth; a detail line that
    // wraps anew can take a little more, so step down until it fits.
    Fill fill{std::min(room / natural, LaneDisplayBoard::kMaxTextGrowth), 0};
    qreal used = paintContent(nullptr, width(), nullptr, fill);
    // For 900 px of room and 600 of content the growth starts at 1.5 if the cap allows it; should
    // that need 930 px, the next try is 1.5 * 900 / 930, about 1.45. Eight tries bound the work,
    // and the growth does not go below 1.
    for (int step = 0; step < 8 && used > room && fill.growth > 1; ++step) {
        fill.growth = std::max(1.0, fill.growth * room / used);
        used = paintContent(nullptr, width(), nullptr, fill);
    }
    // Three rows for each game: the header and both teams. With 30 px left over and two games,
    // each of the six rows gets 5 px more.
    const qsizetype rows = 3 * m_result.games.size();
    if (used < room && rows > 0)
        fill.extraRow = (room - used) / rows;
    return fill;
}

// The factor that shrinks the whole board when its natural height does not fit: 800 px of content
// in 600 gives 0.75. Growing is the task of layout(), so the two do not act together.
qreal LaneDisplayFinalBoard::drawScale() const
{
    if (!m_bounded)
        return 1;
    // A board that fills the height was laid out to it.
    const Fill fill = layout();
    if (fill.growth > 1 || fill.extraRow > 0)
        return 1;
    const qreal natural = paintContent(nullptr, width());
    return natural > height() && natural > 0 ? height() / natural : 1;
}

QList<LaneDisplayFinalBoard::DrawnText> LaneDisplayFinalBoard::drawnTexts() const
{
    QList<DrawnText> drawn;
    // paintContent() skips most texts without a painter, so the board is painted into a picture
    // that is then thrown away.
    QPicture picture;
    QPainter p(&picture);
    // While m_drawn is set, paintContent() notes each text that goes through put(). The rollback
    // restores the pointer on return, so later painting does not write to this local list. The
    // detail line is drawn without put() and is not noted.
    const QScopedValueRollback noting(m_drawn, &drawn);
    paintContent(&p, width(), nullptr, layout());
    return drawn;
}

QSize LaneDisplayFinalBoard::sizeHint() const
{
    const int w = m_tv ? 1404 : 828;
    return QSize(w, naturalHeight(w));
}

void LaneDisplayFinalBoard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Fill fill = layout();
    const qreal f = drawScale();
    // The shrunken board keeps the top edge and is centred sideways: at 1000 px and a factor of
    // 0.75 it is 750 wide and starts at 125.
    p.translate((width() - width() * f) / 2, 0);
    p.scale(f, f);
    // The card and the header band's panel go under everything else.
    QRectF band;
    // Measured before anything is drawn, because the card and the band's panel lie under the
    // content and need its height and the band's box first.
    const qreal total = paintContent(nullptr, width(), &band, fill);
    const FinalSizes z = finalSizes(m_tv, fill.growth);
    p.setPen(QPen(QColor(0xDD, 0xD3, 0xC4), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, total - 1), z.radius, z.radius);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF6, 0xF1, 0xE8));
    p.drawRoundedRect(band, m_tv ? 20 : 12, m_tv ? 20 : 12);
    paintContent(&p, width(), nullptr, fill);
}

// Lays the board out from top to bottom, with y as the running position, and returns the total
// height. Drawing is skipped without a painter, but the steps that advance y must run either way;
// a step placed inside `if (p)` would make the measured height differ from the painted one.
qreal LaneDisplayFinalBoard::paintContent(QPainter* p, qreal width, QRectF* bandBox, Fill fill) const
{
    FinalSizes z = finalSizes(m_tv, fill.growth);
    z.rowHeight += fill.extraRow;
    // The sizes without growth, passed to put() as the lower limit when a grown text has to
    // shrink.
    const FinalSizes base = finalSizes(m_tv);
    const qreal g = fill.growth;
    // Draws one line of text, fitted to the box's width (from its grown size
    // down to `floor`) and cut only if it still does not fit; its width.
    auto put = [&](const QRectF& box, const QString& text, const AppTextStyle& grown, qreal floor, int flags) {
        const AppTextStyle style = fittedStyle(grown, text, box.width(), floor);
        const QFontMetricsF metrics(style.font());
        const QString shown = metrics.elidedText(text, Qt::ElideRight, box.width());
        if (m_drawn)
            m_drawn->append({text, shown, style.size});
        if (p) {
            p->setFont(style.font());
            p->setPen(style.color);
            p->drawText(box, flags, shown);
        }
        // The width of the text as shown, after fitting and cutting; the name cells use it to
        // place the dot right behind the name.
        return metrics.horizontalAdvance(shown);
    };
    const auto& sheetTexts = m_texts.table<ScoreSheetTexts>();
    const QColor ink = scoresheet::ink();
    const qreal inset = z.inset;
    const qreal inner = std::max<qreal>(0, width - 2 * inset);
    const QColor lines = withOpacity(Qt::black, 0.65);
    qreal y = inset;

    // Header band.
    const qreal bandPad = (m_tv ? 18 : 10) * g;
    const qreal bandTop = y;
    y += bandPad;
    const AppTextStyle finalStyle = sized(z.finalText, 900, Qt::white).withSize(z.finalText);
    AppTextStyle spaced = finalStyle;
    spaced.letterSpacing = m_tv ? 4 : 3;
    const QFontMetricsF finalMetrics(spaced.font());
    // Measured with the letter spacing applied, as the badge is drawn that way. The padding leaves
    // room, and put() is given the badge's own size as the limit, so it is not made smaller.
    const QSizeF pill(finalMetrics.horizontalAdvance(sheetTexts.finalResultBadge()) + (m_tv ? 32 : 22),
                      z.finalText * 2.1);
    const AppTextStyle detailStyle = sized(z.detail, 600, withOpacity(ink, 0.78));
    QStringList detailParts;
    for (const QString& part : {m_league, m_result.dateLabel.trimmed(), m_result.lanesLabel.trimmed()})
        if (!part.trimmed().isEmpty())
            detailParts << part.trimmed();
    const QString detail = detailParts.join(QStringLiteral(" \u2022 "));
    const qreal detailLine = z.detail * 1.3;
    const qreal detailLeft = inset + bandPad + pill.width() + (m_tv ? 18 : 10);
    const qreal detailWidth = std::max<qreal>(0, width - inset - bandPad - detailLeft);
    const QRectF detailBounds =
        QFontMetricsF(detailStyle.font())
            .boundingRect(QRectF(0, 0, std::max<qreal>(1, detailWidth), 1e6), Qt::TextWordWrap, detail);
    // At most two lines: at size 22 a line counts 28.6 px, so the text gets up to 57.2. It wraps
    // to the width left of the badge; the clip below cuts off what goes beyond the head line.
    const qreal detailHeight = detail.isEmpty() ? 0 : std::min(detailBounds.height(), 2 * detailLine);
    const qreal headLine = std::max(pill.height(), detailHeight);
    if (p) {
        const QRectF pillBox(inset + bandPad, y + (headLine - pill.height()) / 2, pill.width(), pill.height());
        p->setPen(Qt::NoPen);
        p->setBrush(withOpacity(ink, 0.96));
        p->drawRoundedRect(pillBox, pill.height() / 2, pill.height() / 2);
        put(pillBox, sheetTexts.finalResultBadge(), spaced, spaced.size, Qt::AlignCenter);
        p->save();
        p->setClipRect(QRectF(detailLeft, y, detailWidth, headLine));
        p->setFont(detailStyle.font());
        p->setPen(detailStyle.color);
        p->drawText(QRectF(detailLeft, y + (headLine - detailHeight) / 2, detailWidth, detailHeight),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, detail);
        p->restore();
    }
    y += headLine + (m_tv ? 18 : 10) * g;

    // The two team blocks and "VS".
    const qreal blockHeight = z.blockName * 1.3 + z.blockDot + 8 * g + z.seriesTotal * 1.2;
    const qreal third = inner / 3;
    // Reads y by reference. Both teams' blocks and the label between them are drawn before y moves
    // on, which puts them at the same height.
    auto block = [&](qreal left, const QString& name, int total, bool team1) {
        if (!p)
            return;
        put(QRectF(left, y, third, z.blockName * 1.3), name, sized(z.blockName, 800, ink), base.blockName,
            Qt::AlignCenter);
        const int games = int(m_result.games.size());
        const qreal dotGap = z.blockDot * 0.6;
        // Three dots of 14 px with gaps of 8.4 take 58.8 px. The row is centred in the block, and
        // x starts half a dot further in because drawDot() expects a centre.
        const qreal dotsWidth = games * z.blockDot + std::max(0, games - 1) * dotGap;
        qreal x = left + (third - dotsWidth) / 2 + z.blockDot / 2;
        for (const LaneDisplayFinalGame& game : m_result.games) {
            drawDot(p, QPointF(x, y + z.blockName * 1.3 + 4 * g + z.blockDot / 2), z.blockDot, resultFor(game, team1));
            x += z.blockDot + dotGap;
        }
        put(QRectF(left, y + z.blockName * 1.3 + z.blockDot + 8 * g, third, z.seriesTotal * 1.2),
            QString::number(total), sized(z.seriesTotal, 900, ink), base.seriesTotal, Qt::AlignCenter);
    };
    block(inset, m_result.team1Name, m_result.team1Total, true);
    if (p)
        put(QRectF(inset + third, y, third, blockHeight), sheetTexts.versusLabel(),
            sized(z.versus, 900, withOpacity(ink, 0.6)), base.versus, Qt::AlignCenter);
    block(inset + 2 * third, m_result.team2Name, m_result.team2Total, false);
    y += blockHeight + bandPad;
    // Reported after the last padding, so the panel encloses the badge, the details and both team
    // blocks.
    if (bandBox)
        *bandBox = QRectF(inset, bandTop, inner, y - bandTop);

    // One table per game.
    const int n = frameColumnCount(m_result);
    // The frames share what the two fixed columns leave: a TV board of 1404 px has 1360 inside,
    // and 1360 - 260 - 150 = 950 gives six frames about 158 px each. On a very narrow board the
    // width stops at 0.
    const qreal frameWidth = std::max<qreal>(0, (inner - z.nameColumn - z.totalsColumn) / n);
    for (const LaneDisplayFinalGame& game : m_result.games) {
        y += (m_tv ? 18 : 10) * g;
        if (p)
            put(QRectF(inset, y, inner, z.gameTitle * 1.4), sheetTexts.finalGameTitle(game.gameNumber),
                sized(z.gameTitle, 900, ink), base.gameTitle, Qt::AlignLeft | Qt::AlignVCenter);
        y += z.gameTitle * 1.4 + 6 * g;
        // Column 0 is the name, 1 to n are the frames, and a higher number is the totals column.
        // The row height already includes the extra height from layout().
        auto columnBox = [&](int column, qreal top) {
            if (column == 0)
                return QRectF(inset, top, z.nameColumn, z.rowHeight);
            if (column <= n)
                return QRectF(inset + z.nameColumn + (column - 1) * frameWidth, top, frameWidth, z.rowHeight);
            return QRectF(inset + z.nameColumn + n * frameWidth, top, z.totalsColumn, z.rowHeight);
        };
        // Here and in the team rows, `fill` is a colour and hides the method's Fill parameter. The
        // background goes first, then the outline, then the text, so the fill does not cover the
        // lines.
        auto cell = [&](int column, qreal top, const QString& text, int weight, const QColor& fill) {
            if (!p)
                return;
            const QRectF box = columnBox(column, top);
            p->fillRect(box, fill);
            p->setPen(QPen(lines, 1));
            p->setBrush(Qt::NoBrush);
            p->drawRect(box);
            put(box.adjusted(6, 0, -6, 0), text, sized(z.cell, weight, ink), base.cell, Qt::AlignCenter);
        };
        const QColor headFill(0xF3, 0xEE, 0xE6);
        cell(0, y, QString(), 900, headFill);
        for (int c = 1; c <= n; ++c)
            cell(c, y, QString::number(c), 900, headFill);
        cell(n + 1, y, sheetTexts.finalTotalsHeader(), 900, headFill);
        y += z.rowHeight;
        for (bool team1 : {true, false}) {
            const GameResult outcome = resultFor(game, team1);
            // The winner's row is tinted; after a tie both rows stay white.
            const QColor fill = outcome == GameResult::win ? kLaneDisplayBoardWinRow : QColor(Qt::white);
            const QStringList& frames = team1 ? game.team1Frames : game.team2Frames;
            if (p) {
                const QRectF nameBox = columnBox(0, y);
                p->fillRect(nameBox, fill);
                p->setPen(QPen(lines, 1));
                // Sets no brush of its own: the header cells drawn before left it at NoBrush, and
                // drawDot() restores it. A brush left set would paint over the row's fill here.
                p->drawRect(nameBox);
                // Keeps room for the dot behind the name: 8 px of gap, the dot, and 10 px to the
                // cell's edge, even when a long name is cut.
                const QRectF textBox = nameBox.adjusted(10, 0, -(z.tableDot + 18), 0);
                const QString name = team1 ? m_result.team1Name : m_result.team2Name;
                const qreal textWidth =
                    put(textBox, name, sized(z.rowName, 700, ink), base.rowName, Qt::AlignLeft | Qt::AlignVCenter);
                drawDot(p, QPointF(textBox.left() + textWidth + 8 + z.tableDot / 2, nameBox.center().y()), z.tableDot,
                        outcome);
            }
            // A team with fewer frames than there are columns gets empty cells, so the grid stays
            // whole.
            for (int c = 1; c <= n; ++c)
                cell(c, y, c - 1 < frames.size() ? frames[c - 1] : QString(), 600, fill);
            cell(n + 1, y, QString::number(team1 ? game.team1Total : game.team2Total), 900, fill);
            y += z.rowHeight;
        }
    }
    y += inset;
    return y;
}

} // namespace velmora
