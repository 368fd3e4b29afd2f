/*
 * Shows the presentation settings with a live sample of the score sheet. The constructor fills the
 * controls from the stored settings, and a change by the user goes to the store through
 * settingSwitch() or saveSettingFor(). The values come back through build() and apply(), which set
 * the controls and the sample. The size selector therefore never touches the sample directly: the
 * sample follows the stored scale. ScoreSheetPreview has no child widgets and paints its boxes
 * itself.
 */
#include "screens/settings/presentation_settings_screen.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <functional>

#include "l10n/settings_texts.h"
#include "l10n/shell_texts.h"
#include "screens/settings/settings_changes.h"
#include "screens/shell/app_scope.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "widgets/app_scaffold.h"
#include "widgets/cards.h"
#include "widgets/page_surface.h"
#include "widgets/score_text_size.h"
#include "widgets/segmented_control.h"
#include "widgets/settings_rows.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

// sizeHint() and paintEvent() share the margin and the box height, so a change here moves the
// widget's height and its drawing together.
constexpr int kPanelMargin = 14;
constexpr int kBoxHeight = 96;
constexpr int kBoxGap = 8;
constexpr int kBoxPadding = 12;

// One box of the sample row. `share` is its part of the free width; the shares used in
// paintEvent() are 3, 1, 1 and 1, and their sum must match the divisor 6 there. `baseFontSize` is
// the size at scale 1.
struct PreviewBox {
    int share;
    QString text;
    double baseFontSize;
    enum class Look { bowler, mark, total } look;
};

} // namespace

ScoreSheetPreview::ScoreSheetPreview(double scale, const QString& bowlerName, QWidget* parent)
    : QWidget(parent), m_scale(scale), m_bowler(bowlerName)
{
    setObjectName(QStringLiteral("scoreSheetPreview"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Colours are read while painting, so a repaint is all that a theme change needs.
    followTheme(this, [this] { update(); });
}

void ScoreSheetPreview::setScale(double scale)
{
    // apply() passes the scale on every call, so an unchanged value returns here and saves a
    // repaint.
    if (scale == m_scale)
        return;
    m_scale = scale;
    update();
}

// The height is 96 + 2 * 14 = 124, and the fixed vertical policy holds the widget to it. The width
// of 480 is only a preference, since the horizontal policy lets it expand.
QSize ScoreSheetPreview::sizeHint() const
{
    return {480, kBoxHeight + 2 * kPanelMargin};
}

void ScoreSheetPreview::paintEvent(QPaintEvent*)
{
    const AppTheme& t = appTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(t.role(&MaterialScheme::surface), 0.5));
    p.drawRoundedRect(QRectF(rect()), 16, 16);

    const QList<PreviewBox> boxes{{3, m_bowler, 30, PreviewBox::Look::bowler},
                                  {1, QStringLiteral("9"), 24, PreviewBox::Look::mark},
                                  {1, QStringLiteral("X"), 24, PreviewBox::Look::mark},
                                  {1, QStringLiteral("138"), 28, PreviewBox::Look::total}};
    const QRectF inner = QRectF(rect()).adjusted(kPanelMargin, kPanelMargin, -kPanelMargin, -kPanelMargin);
    // The width left after the gaps, in sixths. At 480 wide the inner width is 452, the three gaps
    // take 24, and a unit is 428 / 6, about 71.3. The bowler's box is then 214 wide and the row
    // ends exactly at the inner edge.
    const double unit = (inner.width() - kBoxGap * (boxes.size() - 1)) / 6.0;
    const QColor outline = t.role(&MaterialScheme::outline);
    const QColor surface = t.role(&MaterialScheme::surface);
    const QColor total = t.role(&MaterialScheme::primaryContainer);
    double x = inner.left();
    for (const PreviewBox& box : boxes) {
        const QRectF area(x, inner.top(), unit * box.share, kBoxHeight);
        x += area.width() + kBoxGap;
        const bool isTotal = box.look == PreviewBox::Look::total;
        p.setPen(QPen(outline, 1));
        p.setBrush(isTotal ? total : surface);
        // A pen 1 wide is centred on the path, so half a pixel of inset keeps the outline inside
        // the box and sharp.
        p.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);

        QFont font = t.text.bodyLarge.font();
        // QFont takes whole pixel sizes above zero, hence the rounding and the lower bound of 1.
        // With a scale of 1.25 the base 30 gives 37.5 and is drawn at 38.
        font.setPixelSize(std::max(1, int(std::lround(fontSize(box.baseFontSize, m_scale)))));
        font.setWeight(QFont::ExtraBold);
        p.setFont(font);
        p.setPen(isTotal                                ? t.role(&MaterialScheme::onPrimaryContainer)
                 : box.look == PreviewBox::Look::bowler ? t.primary
                                                        : t.role(&MaterialScheme::onSurface));
        const QRectF textArea = area.adjusted(kBoxPadding, kBoxPadding, -kBoxPadding, -kBoxPadding);
        // Measured with the scaled font, so a long name is cut with an ellipsis at the size it is
        // drawn in, instead of running into the next box.
        const QString shown = QFontMetricsF(font).elidedText(box.text, Qt::ElideRight, textArea.width());
        const Qt::Alignment align =
            box.look == PreviewBox::Look::bowler ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
        p.drawText(textArea, align | Qt::TextSingleLine, shown);
    }
}

PresentationSettingsScreen::PresentationSettingsScreen(const ViewContext& context, QWidget* parent)
    : ViewScreen(context, parent)
{
    setObjectName(QStringLiteral("presentationSettingsScreen"));
    // The parameter hides the method of the same name, hence this->context(). The reference serves
    // only to fill the controls here; no callback keeps it.
    const ApplicationSettings& settings = AppScope::read(this->context()).settings();
    // Ties a row's handler to this screen. The lambda passed in writes one flag and leaves the
    // other settings as the store has them.
    auto saving = [this](std::function<void(ApplicationSettings&, bool)> change) {
        return settingSwitch(this, std::move(change));
    };
    m_ask = new SettingsSwitchRow(texts().presentationAskOnIpad(), texts().presentationAskOnIpadSubtitle(),
                                  settings.promptForPresentationModeOnIos,
                                  saving([](ApplicationSettings& s, bool v) { s.promptForPresentationModeOnIos = v; }));
    m_ask->setObjectName(QStringLiteral("askOnIpadRow"));
    m_alwaysStart =
        new SettingsSwitchRow(texts().presentationAlwaysStart(), texts().presentationAlwaysStartSubtitle(),
                              settings.defaultPresentationModeEnabled,
                              saving([](ApplicationSettings& s, bool v) { s.defaultPresentationModeEnabled = v; }));
    m_alwaysStart->setObjectName(QStringLiteral("alwaysStartRow"));
    m_tvOutput =
        new SettingsSwitchRow(texts().presentationTvOutputHelp(), texts().presentationTvOutputHelpSubtitle(),
                              settings.presentationTvOutputAssistEnabled,
                              saving([](ApplicationSettings& s, bool v) { s.presentationTvOutputAssistEnabled = v; }));
    m_tvOutput->setObjectName(QStringLiteral("tvOutputHelpRow"));

    QStringList labels;
    for (const ScoreTextSize& size : scoreTextSizes())
        labels << size.label;
    // The labels are in the order of scoreTextSizes(), so a segment's index is also the index of
    // its size in that list.
    m_size = new SegmentedControl(labels, scoreTextSizeIndexFor(settings.scoreSheetFontScale));
    m_size->setObjectName(QStringLiteral("scoreTextSize"));
    connect(m_size, &SegmentedControl::selectedChanged, this, [this](int index) {
        // An index of -1 becomes 0 and one past the end becomes the last size, so the lookup stays
        // in range as long as the list is not empty.
        const double scale = scoreTextSizes()[std::clamp(index, 0, int(scoreTextSizes().size()) - 1)].scale;
        // The scale is captured by value because the change may run after this handler's locals
        // are gone.
        saveSettingFor(this, [scale](ApplicationSettings& s) { s.scoreSheetFontScale = scale; });
    });
    m_preview = new ScoreSheetPreview(settings.scoreSheetFontScale, texts().scoreSheetPreviewBowler());
    auto* sizeColumn = new QWidget;
    auto* sizeLayout = new QVBoxLayout(sizeColumn);
    sizeLayout->setContentsMargins(0, 0, 0, 0);
    sizeLayout->setSpacing(14);
    // Left alignment keeps the selector at its own width, while the sample below stretches over
    // the column.
    sizeLayout->addWidget(m_size, 0, Qt::AlignLeft);
    sizeLayout->addWidget(m_preview);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppScaffold(
        {.context = context,
         .title = l10n().table<ShellTexts>().presentationModeTitle(),
         .section = AppSection::settings,
         .body =
             new PageBody({new SettingsGroup(texts().presentationSingleLaneGroup(), {m_ask, m_alwaysStart, m_tvOutput}),
                           new SectionCard(texts().scoreTextSizeTitle(), sizeColumn, texts().scoreTextSizeSubtitle())}),
         .showNavigation = true}));
}

PresentationSettingsView PresentationSettingsScreen::build()
{
    return PresentationSettingsView::build(AppScope::read(context()));
}

// Also the way back after a save that failed: the controls are set to what the store holds,
// whatever the user had just chosen.
void PresentationSettingsScreen::apply(const PresentationSettingsView*, const PresentationSettingsView& view)
{
    m_ask->setValue(view.askOnIpad);
    m_alwaysStart->setValue(view.alwaysStart);
    m_tvOutput->setValue(view.tvOutputHelp);
    // The selector needs an index, but the sample takes the scale itself, so it is drawn at the
    // stored scale even if that is not one of the listed sizes.
    m_size->setSelected(scoreTextSizeIndexFor(view.textScale));
    m_preview->setScale(view.textScale);
}

} // namespace velmora
