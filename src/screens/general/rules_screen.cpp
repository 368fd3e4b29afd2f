/*
 * Lays out the guide's texts as a column of section cards, all built once in the constructor.
 * cardContent() picks a builder by each card's kind: bullets, paragraphs, titled pairs, a
 * two-column table or wrapped chips. Most builders make plain labels and hand followTextStyle()
 * the function body or bold rather than a finished style. The two self-painted widgets, the dot
 * and the chip, ask the theme for their colours each time they paint.
 */
#include "screens/general/rules_screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "l10n/about_texts.h"
#include "l10n/shell_texts.h"
#include "theme/theme_host.h"
#include "widgets/app_scaffold.h"
#include "widgets/cards.h"
#include "widgets/flow_layout.h"
#include "widgets/page_surface.h"
#include "widgets/text_views.h"

namespace velmora {

namespace {

// Used both as the grid column's minimum and as each term label's fixed width. With the 12 px
// column gap, every meaning starts at x = 64 + 12 = 76.
constexpr int kTermColumnWidth = 64;

// Looks the colour up on each call, so a caller that asks again after a theme change gets the new
// ink.
QColor rulesScreenInk()
{
    return appTheme().role(&MaterialScheme::onSurface);
}

// The guide's texts, in the ink of the theme in force.
AppTextStyle body()
{
    return appTheme().text.bodyMedium.withColor(rulesScreenInk());
}
AppTextStyle bold()
{
    return appTheme().text.bodyMedium.withWeight(700).withColor(rulesScreenInk());
}

// A small filled circle in front of a bullet's text.
class BulletDot : public QWidget {
public:
    // The fixed box reserves the same indent for every bullet, however long its text is.
    BulletDot() { setFixedSize(14, 20); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Without a pen the circle keeps its exact radius; an outline would make it larger.
        p.setPen(Qt::NoPen);
        p.setBrush(appTheme().role(&MaterialScheme::primary));
        // Centre (5, 10) and radius 3 cover x 2 to 8 and y 7 to 13: halfway down the 20 px box,
        // with 6 px left free on the right.
        p.drawEllipse(QPointF(5, 10), 3, 3);
    }
};

// Makes a widget with a vertical layout and no margins, so nested columns add no indent. Callers
// reach the layout through host->layout(), and guideBullets() relies on it being a QVBoxLayout.
QWidget* column(int spacing)
{
    auto* host = new QWidget;
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return host;
}

QWidget* guideBullets(const QStringList& texts)
{
    QWidget* host = column(8);
    host->setObjectName(QStringLiteral("guideBullets"));
    for (const QString& text : texts) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        // Aligned to the top, the dot stays beside the first line when the text wraps; the label's
        // stretch of 1 takes the remaining width.
        row->addWidget(new BulletDot, 0, Qt::AlignTop);
        QLabel* label = plainTextLabel(text, QStringLiteral("guideBullet"));
        followTextStyle(label, body);
        row->addWidget(label, 1);
        // QLayout itself has no addLayout(), so the cast is needed; it holds because column()
        // installs a QVBoxLayout.
        static_cast<QVBoxLayout*>(host->layout())->addLayout(row);
    }
    return host;
}

// Puts all pairs into one grid rather than a row widget each, so the meanings line up in a shared
// column.
QWidget* guideParagraphs(const QStringList& texts)
{
    QWidget* host = column(12);
    host->setObjectName(QStringLiteral("guideParagraphs"));
    for (const QString& text : texts) {
        QLabel* label = plainTextLabel(text, QStringLiteral("guideParagraph"));
        followTextStyle(label, body);
        host->layout()->addWidget(label);
    }
    return host;
}

// Subsections and questions: the title in bold above its text.
QWidget* titledTexts(const QList<std::pair<QString, QString>>& pairs, const char* objectName)
{
    // The gap of 14 between items against 4 inside one keeps each title visibly tied to its own
    // text.
    QWidget* host = column(14);
    host->setObjectName(QLatin1String(objectName));
    for (const auto& [title, text] : pairs) {
        QWidget* item = column(4);
        QLabel* titleLabel = plainTextLabel(title, QStringLiteral("guideItemTitle"));
        followTextStyle(titleLabel, bold);
        QLabel* textLabel = plainTextLabel(text, QStringLiteral("guideItemText"));
        followTextStyle(textLabel, body);
        item->layout()->addWidget(titleLabel);
        item->layout()->addWidget(textLabel);
        host->layout()->addWidget(item);
    }
    return host;
}

QWidget* guideDefinitions(const QList<std::pair<QString, QString>>& pairs)
{
    auto* host = new QWidget;
    host->setObjectName(QStringLiteral("guideDefinitions"));
    auto* grid = new QGridLayout(host);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    grid->setColumnMinimumWidth(0, kTermColumnWidth);
    // Only the meaning column stretches, so extra width goes to the longer texts.
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (const auto& [term, meaning] : pairs) {
        QLabel* termLabel = plainTextLabel(term, QStringLiteral("guideTerm"));
        followTextStyle(termLabel, bold);
        // A term stays on one line within the fixed width, so terms have to be short enough for 64
        // px.
        termLabel->setWordWrap(false);
        termLabel->setFixedWidth(kTermColumnWidth);
        // Keeps the term level with the first line of a meaning that wraps.
        grid->addWidget(termLabel, row, 0, Qt::AlignTop);
        QLabel* meaningLabel = plainTextLabel(meaning, QStringLiteral("guideMeaning"));
        followTextStyle(meaningLabel, body);
        grid->addWidget(meaningLabel, row, 1);
        ++row;
    }
    return host;
}

// A rounded chip with a house icon and a club name, painted by hand. It has no child label, so the
// name is also set as the accessible name for assistive tools.
class ClubChip : public QWidget {
public:
    explicit ClubChip(const QString& name) : m_name(name)
    {
        setObjectName(QStringLiteral("guideClubChip"));
        setAccessibleName(name);
    }
    QString name() const { return m_name; }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // Left padding 12, icon 18, gap 6, the text, right padding 14: a name 50 px wide gives 100
        // by 36. paintEvent() uses the same offsets, so change both together.
        return {12 + 18 + 6 + metrics.horizontalAdvance(m_name) + 14, 36};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppTheme& t = appTheme();
        p.setPen(QPen(t.role(&MaterialScheme::outlineVariant), 1));
        p.setBrush(t.role(&MaterialScheme::secondaryContainer));
        // The half-pixel inset keeps the 1 px outline inside the widget; a radius of 18, half the
        // 36 px height, makes the ends round.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
        const QColor fg = t.role(&MaterialScheme::onSecondaryContainer);
        // The 18 px icon is centred in the 36 px height: (36 - 18) / 2 = 9.
        paintMaterialIcon(p, QRectF(12, 9, 18, 18), MaterialIcon::house, 18, fg);
        // drawText() uses the pen, which still holds the outline colour at this point.
        p.setPen(fg);
        p.setFont(font());
        // 36 is 12 + 18 + 6, the text's start in sizeHint().
        p.drawText(QRectF(36, 0, width() - 36, height()), Qt::AlignVCenter | Qt::AlignLeft, m_name);
    }

private:
    QString m_name;
};

QWidget* guideClubWrap(const QStringList& clubs)
{
    auto* host = new QWidget;
    host->setObjectName(QStringLiteral("guideClubWrap"));
    auto* flow = new FlowLayout(host, 8, 8);
    for (const QString& club : clubs) {
        auto* chip = new ClubChip(club);
        // Starts from the chip's own font so the family is kept, and is set before the chip joins
        // the flow because sizeHint() measures with it.
        QFont font = chip->font();
        font.setPixelSize(14);
        font.setWeight(QFont::Medium);
        chip->setFont(font);
        flow->addWidget(chip);
    }
    return host;
}

// The kind also decides which field is read: texts for bullets, paragraphs and clubs, pairs for
// the others. Subsections and questions share a builder and differ only in object name.
QWidget* cardContent(const GuideCardText& card)
{
    using Kind = GuideCardText::Kind;
    switch (card.kind) {
    case Kind::bullets: return guideBullets(card.texts);
    case Kind::paragraphs: return guideParagraphs(card.texts);
    case Kind::subsections: return titledTexts(card.pairs, "guideSubsections");
    case Kind::definitions: return guideDefinitions(card.pairs);
    case Kind::clubs: return guideClubWrap(card.texts);
    case Kind::questions: return titledTexts(card.pairs, "guideQuestions");
    }
    // Reached only for a value outside the cases above; the card still gets a widget, not null.
    return new QWidget;
}

} // namespace

RulesScreen::RulesScreen(const ViewContext& context, QWidget* parent) : ScreenBase(context, parent)
{
    setObjectName(QStringLiteral("rulesScreen"));
    // This local hides the body() style function for the rest of the constructor.
    auto* body = new PageBody;
    for (const GuideCardText& text : l10n().table<AboutTexts>().rulesGuide()) {
        auto* card = new SectionCard(text.title, cardContent(text), text.subtitle);
        // Kept in the order shown; the list holds plain pointers and does not delete the cards.
        m_cards << card;
        body->addChild(card);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppScaffold({.context = context,
                                       .title = l10n().table<ShellTexts>().rulesAndGuideTitle(),
                                       .section = AppSection::rules,
                                       .body = body,
                                       .showNavigation = true}));
}

} // namespace velmora
