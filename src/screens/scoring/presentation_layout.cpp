/*
 * Builds the header and scrolling board from a stored copy of the last applied state, and builds
 * the content of a static help sheet. The constructor creates the controls once and wires their
 * clicks to callbacks supplied by the caller, so a click changes no scoring data here. New data
 * comes in through apply, which refreshes the header and keeps the unscaled grid. Both apply and a
 * resize end in layoutBoard, which derives the drawn grid from that kept copy. A resize before the
 * first apply only places the header and the empty board area.
 */
#include "screens/scoring/presentation_layout.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <optional>

#include "l10n/app_localizations.h"
#include "l10n/presentation_texts.h"
#include "l10n/score_entry_texts.h"
#include "l10n/score_sheet_texts.h"
#include "theme/theme_host.h"
#include "theme/theme_painting.h"
#include "widgets/app_buttons.h"
#include "widgets/modal_overlay.h"
#include "widgets/score_sheet/score_sheet_cells.h"
#include "widgets/sheet_grip.h"
#include "widgets/text_views.h"

namespace velmora {

namespace {

// Paints its own rounded, nearly opaque background; the labels and buttons are child widgets and
// draw on top of it.
class PresentationHeaderBar : public QWidget {
public:
    PresentationHeaderBar() { setObjectName(QStringLiteral("presentationHeader")); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(scoresheet::ink(), 0.97));
        p.drawRoundedRect(rect(), 20, 20);
    }
};

// Returns the button without a parent; adding it to the header's row layout gives it one, and with
// it an owner.
AppButton* headerButton(const QString& label, const QString& name, std::optional<MaterialIcon> icon,
                        AppButton::Kind kind)
{
    auto* button = new AppButton(label, kind);
    button->setObjectName(name);
    button->setLeadingIcon(icon);
    return button;
}

} // namespace

// Keeps a reference to the localizations, because apply reads chip labels later, so they must
// outlive this widget. The callbacks are called without a check, and an empty std::function throws
// when called, so each one must be set.
PresentationLayout::PresentationLayout(const AppLocalizations& texts, Actions actions, QWidget* parent)
    : QWidget(parent), m_texts(texts), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("presentationLayout"));
    const auto& own = texts.table<PresentationTexts>();
    m_header = new PresentationHeaderBar;
    m_header->setParent(this);
    m_title = new ElidingLabel;
    m_title->setObjectName(QStringLiteral("presentationTitle"));
    m_subtitle = new ElidingLabel;
    m_subtitle->setObjectName(QStringLiteral("presentationSubtitle"));
    m_readOnly = new QLabel(own.readOnly());
    m_readOnly->setObjectName(QStringLiteral("presentationReadOnly"));
    applyTextStyle(m_title, appTheme().text.titleMedium.withSize(17).withWeight(800).withColor(Qt::white));
    applyTextStyle(m_subtitle, appTheme().text.bodySmall.withSize(12).withColor(withOpacity(Qt::white, 0.78)));
    applyTextStyle(m_readOnly,
                   appTheme().text.bodySmall.withSize(11).withWeight(700).withColor(QColor(0xFF, 0xC8, 0x57)));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    // Together with the stretch at the end, this keeps the lines centred vertically, also when the
    // read-only line is hidden and only two remain.
    titles->addStretch(1);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    titles->addWidget(m_readOnly);
    titles->addStretch(1);

    m_chipRow = new QWidget;
    auto* chips = new QHBoxLayout(m_chipRow);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(6);
    m_endFrame = headerButton(texts.table<ScoreSheetTexts>().endFrame(), QStringLiteral("presentationEndFrame"),
                              std::nullopt, AppButton::Kind::filled);
    connect(m_endFrame, &QAbstractButton::clicked, this, [this] { m_actions.endFrame(); });
    m_tv = headerButton(own.tv(), QStringLiteral("presentationTv"), MaterialIcon::cast, AppButton::Kind::tonal);
    connect(m_tv, &QAbstractButton::clicked, this, [this] { m_actions.showTv(); });
    m_exit = headerButton(texts.table<ScoreEntryTexts>().exitScoring(), QStringLiteral("presentationExit"),
                          MaterialIcon::arrowBack, AppButton::Kind::outlined);
    connect(m_exit, &QAbstractButton::clicked, this, [this] { m_actions.exit(); });
    auto* onLabel = new QLabel(own.presentationOn());
    onLabel->setObjectName(QStringLiteral("presentationOnLabel"));
    applyTextStyle(onLabel, appTheme().text.labelLarge.withWeight(700).withColor(Qt::white));
    m_switch = new AppSwitch;
    m_switch->setObjectName(QStringLiteral("presentationSwitch"));
    m_switch->setCheckable(true);
    m_switch->setChecked(true);
    // Uses clicked, not toggled: setChecked in apply emits no clicked signal, so refreshing the
    // switch from the model never calls the toggle callback.
    connect(m_switch, &QAbstractButton::clicked, this, [this](bool on) { m_actions.toggle(on); });

    auto* row = new QHBoxLayout(m_header);
    row->setContentsMargins(20, 4, 14, 4);
    row->setSpacing(10);
    // The titles are the only stretching item, so they take the width the controls leave and give
    // it up first when chips are added.
    row->addLayout(titles, 1);
    row->addWidget(m_chipRow);
    row->addWidget(m_endFrame);
    row->addWidget(m_tv);
    row->addWidget(m_exit);
    row->addWidget(onLabel);
    row->addWidget(m_switch);

    m_area = new QScrollArea(this);
    m_area->setObjectName(QStringLiteral("presentationBoardArea"));
    m_area->setFrameShape(QFrame::NoFrame);
    // The grid keeps the exact size layoutBoard gives it; with a resizable widget the scroll area
    // would override that size.
    m_area->setWidgetResizable(false);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->viewport()->setAutoFillBackground(false);
    m_area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_grid = new ScoreSheetGrid(texts, ScoreSheetGrid::Sizing::fixed);
    m_area->setWidget(m_grid);
}

// Rebuilds the chips only when the number of games changes; otherwise the existing ones are just
// checked again. The count must be compared before m_headerView is overwritten below.
void PresentationLayout::apply(const PresentationHeaderView& header, const ScoreGridModel& grid, int lineupSize,
                               qreal fontScale)
{
    if (!m_applied || header.gameCount != m_headerView.gameCount) {
        // Deletion is deferred because this may run inside a chip's own click, when selectGame
        // leads back to apply. The list is cleared at once, so the code below touches only the new
        // chips.
        for (QAbstractButton* chip : std::as_const(m_chips))
            chip->deleteLater();
        m_chips.clear();
        for (int g = 0; g < header.gameCount; ++g) {
            auto* chip = new AppChip(m_texts.table<ScoreSheetTexts>().gameNumberLabel(g + 1));
            chip->setObjectName(QStringLiteral("presentationGame-") + QString::number(g));
            chip->setCheckable(true);
            // Qt has already flipped the clicked chip, so the marks are put back to the applied
            // game first. With game 0 selected, a click on chip 2 leaves chip 0 checked and calls
            // selectGame(2); chip 2 lights up only once apply brings selectedGame 2.
            connect(chip, &QAbstractButton::clicked, this, [this, g] {
                for (int i = 0; i < m_chips.size(); ++i)
                    m_chips[i]->setChecked(i == m_headerView.selectedGame);
                m_actions.selectGame(g);
            });
            m_chipRow->layout()->addWidget(chip);
            m_chips.append(chip);
        }
    }
    // Must be set before layoutBoard runs, which otherwise returns without drawing the grid.
    m_applied = true;
    m_headerView = header;
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setChecked(i == header.selectedGame);
    // The members are declared as QLabel, but the constructor creates ElidingLabel objects; the
    // unchecked casts here rely on that.
    static_cast<ElidingLabel*>(m_title)->setFullText(header.title);
    static_cast<ElidingLabel*>(m_subtitle)->setFullText(header.subtitle);
    m_readOnly->setVisible(header.readOnly);
    // The end-frame button keeps its place when disabled, while the TV button leaves the row when
    // hidden and frees its width for the titles.
    m_endFrame->setEnabled(header.endFrameEnabled);
    m_tv->setVisible(header.showTv);
    m_switch->setChecked(header.presentationMode);
    m_normalGrid = grid;
    m_lineupSize = lineupSize;
    m_fontScale = fontScale;
    layoutBoard();
}

void PresentationLayout::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutBoard();
}

// Centres the content once the window is wider than the maximum: 200 pixels too many leave 100 on
// either side. The header and area sit in no layout, so their geometry is set here.
void PresentationLayout::layoutBoard()
{
    const int contentWidth = std::min(width(), int(presentation::kMaxWidth));
    const int left = (width() - contentWidth) / 2;
    m_header->setGeometry(left, 0, contentWidth, int(presentation::kHeaderHeight));
    const int top = int(presentation::kHeaderHeight) + 2;
    m_area->setGeometry(left, top, contentWidth, std::max(0, height() - top));
    // These full-width values are what metrics() returns, even when the board is drawn narrower
    // for a scroll bar. The whole widget height is passed, not the area's.
    m_metrics = presentation::boardMetrics(contentWidth, height(), m_lineupSize, m_fontScale);
    if (!m_applied)
        return;
    // A lineup too long for the height keeps rows of 52 and scrolls.
    PresentationBoardMetrics shown = m_metrics;
    const bool scrolls = shown.totalHeight > m_area->height() + 0.5;
    if (scrolls) {
        // Takes the bar's size hint, since it may not be laid out yet. Horizontal scrolling is
        // off, so the board must give up that width or lose its right edge: 1000 with a bar of 16
        // is measured again at 984.
        const qreal bar = m_area->verticalScrollBar()->sizeHint().width();
        shown = presentation::boardMetrics(contentWidth - bar, height(), m_lineupSize, m_fontScale);
    }
    m_grid->setModel(presentation::presentationGrid(m_normalGrid, shown));
    // Rounds up so that a fractional size does not cut off the last row or column: 640.2 becomes
    // 641.
    m_grid->resize(int(std::ceil(shown.totalWidth)), int(std::ceil(shown.totalHeight)));
}

// ---- PresentationOutputSheet -------------------------------------------------------

PresentationOutputSheet::PresentationOutputSheet(const PresentationTexts& texts, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("presentationOutputSheet"));
    const AppTheme& theme = appTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 12, 24, 20);
    column->setSpacing(12);
    column->addWidget(
        new SheetGrip(SheetGrip::Style{.bar = {40, 4}, .height = 4, .top = 0, .color = QColor(0, 0, 0, 60)}));
    auto* title = new QLabel(texts.showOnTv());
    title->setObjectName(QStringLiteral("showOnTvTitle"));
    applyTextStyle(title, theme.text.titleLarge.withWeight(800));
    column->addWidget(title);
    auto* message = new QLabel(texts.showOnTvMessage());
    message->setWordWrap(true);
    applyTextStyle(message, theme.text.bodyMedium);
    column->addWidget(message);

    auto* entry = new QHBoxLayout;
    entry->setSpacing(14);
    entry->addWidget(new MaterialIconView(MaterialIcon::screenShare, 28, theme.primary), 0, Qt::AlignTop);
    auto* texts2 = new QVBoxLayout;
    texts2->setSpacing(2);
    auto* entryTitle = new QLabel(texts.mirrorScreen());
    applyTextStyle(entryTitle, theme.text.titleMedium.withWeight(700));
    auto* entryLine = new QLabel(texts.mirrorScreenLine());
    entryLine->setWordWrap(true);
    applyTextStyle(entryLine, theme.text.bodyMedium.withColor(theme.role(&MaterialScheme::onSurfaceVariant)));
    texts2->addWidget(entryTitle);
    texts2->addWidget(entryLine);
    // The stretch gives the text column all the width beside the icon, which the word-wrapped line
    // needs to break sensibly.
    entry->addLayout(texts2, 1);
    column->addLayout(entry);

    m_done = new AppButton(texts.done(), AppButton::Kind::text);
    m_done->setObjectName(QStringLiteral("doneButton"));
    // The sheet does not close itself; it only passes true as its answer to ModalOverlay.
    connect(m_done, &QAbstractButton::clicked, this, [this] { ModalOverlay::answer(this, true); });
    column->addWidget(m_done, 0, Qt::AlignRight);
}

} // namespace velmora
