/*
 * Builds the widgets with which a club picks and previews its branding: an image section with
 * upload and remove buttons, a round icon, a card imitating the app and the TV screen, and two
 * selectors of palette and TV theme cards. State flows down from the owner through setters such as
 * setImageUrl, setUploading and setSelectedId, while clicks go back up through callbacks that may
 * be empty. The section, icon and card leave loading to BrandingImage and react to its state. Much
 * of the drawing is done by hand with fixed pixel offsets, so a size hint and its paint code must
 * change together.
 */
#include "widgets/branding/branding_views.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <functional>
#include <optional>

#include "l10n/app_localizations.h"
#include "l10n/branding_texts.h"
#include "theme/theme_host.h"
#include "theme/theme_painting.h"
#include "widgets/app_buttons.h"
#include "widgets/busy_spinner.h"
#include "widgets/flow_layout.h"

namespace velmora {

namespace {

// Colours are written as 0xAARRGGBB, so the leading FF makes both of these opaque.
constexpr quint32 kPreviewGrey = 0xFFEEEEEE;
constexpr quint32 kHairline = 0xFFE0E0E0;
constexpr int kSectionPreviewHeight = 160;

QFont styledFont(qreal pixelSize, int weight, qreal letterSpacing = 0)
{
    AppTextStyle style;
    style.size = pixelSize;
    style.weight = weight;
    style.letterSpacing = letterSpacing;
    return style.font();
}

// Returns a label without a parent, so the caller must put it into a layout or give it an owner.
// Plain text format is set because QLabel otherwise detects rich text by itself and would render
// markup found in a string. The colour goes into the WindowText role, the one a label draws its
// text with.
QLabel* styledLabel(const QString& text, qreal pixelSize, int weight, const QColor& color, const char* objectName,
                    qreal letterSpacing = 0)
{
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(objectName));
    label->setTextFormat(Qt::PlainText);
    label->setFont(styledFont(pixelSize, weight, letterSpacing));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    return label;
}

// A plain box that paints a rounded fill and border behind its children.
class RoundedBox : public QWidget {
public:
    // Called on each paint with the full widget rectangle; while it is empty, nothing is drawn.
    // The function outlives the code that sets it, so it should capture colours by value and not
    // refer to locals.
    std::function<void(QPainter&, const QRectF&)> paint;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (paint) {
            QPainter p(this);
            paint(p, QRectF(rect()));
        }
    }
};

// The preview box of a section: the image over a faint black tint,
// clipped to the box's rounded corners.
class SectionPreviewBox : public QWidget {
public:
    SectionPreviewBox() { setFixedHeight(kSectionPreviewHeight); }
    // A plain field, so changing it doesn't repaint; whoever sets it must also call update(), as
    // rebuildPreview() does.
    bool tinted = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The 4% black is blended into the grey beforehand, so the box is painted once with a
        // single opaque colour.
        const QColor fill =
            tinted ? blendOver(argbColor(kPreviewGrey), withOpacity(Qt::black, 0.04)) : argbColor(kPreviewGrey);
        paintRoundedBox(p, rect(), 12, fill, argbColor(kHairline), 1);
    }
};

// The two buttons of the app preview: enabled, doing nothing.
class PreviewButton : public QAbstractButton {
public:
    // Without a border colour the paint code falls back to a transparent border of width 0. The
    // corner radius of 20 used there is half the fixed height of 40, which gives fully rounded
    // ends.
    PreviewButton(const QString& text, QColor fill, QColor foreground, std::optional<QColor> border)
        : m_fill(fill), m_foreground(foreground), m_border(border)
    {
        setText(text);
        setObjectName(QStringLiteral("previewButton"));
        setFont(styledFont(14, 500));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(40);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        paintRoundedBox(p, rect(), 20, m_fill, m_border.value_or(Qt::transparent), m_border ? 1 : 0);
        p.setPen(m_foreground);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QColor m_fill, m_foreground;
    std::optional<QColor> m_border;
};

} // namespace

// ---- BrandingImageSection ---------------------------------------------------

BrandingImageSection::BrandingImageSection(const BrandingTexts& texts, Options options, QWidget* parent)
    : QWidget(parent), m_texts(texts), m_options(std::move(options)), m_preview(new SectionPreviewBox),
      m_upload(new AppButton(QString(), AppButton::Kind::filled)),
      m_remove(new AppButton(texts.brandingRemove(), AppButton::Kind::outlined))
{
    setObjectName(QStringLiteral("brandingImageSection"));
    m_preview->setObjectName(QStringLiteral("brandingSectionPreview"));
    m_previewLayout = new QVBoxLayout(m_preview);
    // One pixel on each side keeps the image off the 1 px border. The numbers in rebuildPreview()
    // follow from it: the image is 160 - 2 = 158 high and its corner radius is 12 - 1 = 11.
    m_previewLayout->setContentsMargins(1, 1, 1, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_preview);
    column->addSpacing(12);
    auto* buttons = new QWidget;
    auto* flow = new FlowLayout(buttons, 12, 12);
    m_upload->setObjectName(QStringLiteral("brandingUpload"));
    m_remove->setObjectName(QStringLiteral("brandingRemove"));
    m_remove->setLeadingIcon(MaterialIcon::deleteOutline);
    flow->addWidget(m_upload);
    flow->addWidget(m_remove);
    column->addWidget(buttons);
    // Both handlers look up the callback in m_options at the moment of the click and skip it when
    // it is empty. They change nothing in this widget: the owner answers through setUploading()
    // and setImageUrl().
    connect(m_upload, &QPushButton::clicked, this, [this] {
        if (m_options.onUpload)
            m_options.onUpload();
    });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        if (m_options.onRemove)
            m_options.onRemove();
    });
    // The spinner is a child of the upload button, so its position is in button coordinates and no
    // layout moves it. The event filter below keeps it in place when the button is resized.
    m_spinner = new BusySpinner(16, 2, m_upload);
    m_spinner->hide();
    m_upload->installEventFilter(this);
    // These two calls come last because they use what was set up above: rebuildPreview() fills
    // m_previewLayout, and updateButtons() needs the spinner and gives the upload button its
    // label, which was created empty.
    rebuildPreview();
    updateButtons();
}

// Qt has already stored the new geometry when the resize event arrives, so placeSpinner() reads
// the right size. The event is then passed to the base class and not swallowed, so the button
// still handles it.
bool BrandingImageSection::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_upload && event->type() == QEvent::Resize)
        placeSpinner();
    return QWidget::eventFilter(watched, event);
}

// Where the button draws its leading icon: centred with the label.
void BrandingImageSection::placeSpinner()
{
    const QRect body = m_upload->rect().marginsRemoved(AppButton::kShadowRoom);
    // 18 for the icon, 8 for the gap, then the label. The 16 px spinner sits 1 px inside the 18 px
    // icon slot and is raised by half its height. With a 60 px label and a centre at x = 100,
    // total is 86 and the spinner starts at 100 - 43 + 1 = 58.
    const int total = 18 + 8 + QFontMetrics(m_upload->font()).horizontalAdvance(m_upload->text());
    m_spinner->move(body.center().x() - total / 2 + 1, body.center().y() - 8);
}

void BrandingImageSection::setImageUrl(const std::optional<QString>& imageUrl)
{
    // An unchanged address returns early, so the preview isn't thrown away and the image isn't
    // loaded again. A missing address and an empty one count as different here.
    if (imageUrl == m_options.imageUrl)
        return;
    m_options.imageUrl = imageUrl;
    rebuildPreview();
    // Needed besides the preview because the visibility of the remove button depends on whether
    // there is an image.
    updateButtons();
}

void BrandingImageSection::setUploading(bool uploading)
{
    m_options.uploading = uploading;
    updateButtons();
}

// Replaces the content of the preview box with either an image or the "no image" label. The old
// widget is deleted at once, which also takes it out of the layout, so this must not run from
// inside a signal of m_image.
void BrandingImageSection::rebuildPreview()
{
    // The cast relies on the constructor having created m_preview as a SectionPreviewBox; another
    // widget type there would make it invalid.
    static_cast<SectionPreviewBox*>(m_preview)->tinted = hasImage();
    m_preview->update();
    delete m_image;
    // Only one of the two pointers is set again below, so both are cleared first; otherwise the
    // next rebuild would delete the unused one a second time.
    m_image = nullptr;
    delete m_placeholder;
    m_placeholder = nullptr;
    const QColor muted = QColor(0x61, 0x61, 0x61);
    if (hasImage()) {
        // The error builder holds copies of the text and colour, so it can be run later, when
        // loading fails, without reaching back into this section.
        m_image = new BrandingImage(*m_options.imageUrl, BrandingFit::contain, std::nullopt, kSectionPreviewHeight - 2,
                                    [muted, couldNotLoad = m_texts.brandingCouldNotLoadImage()] {
                                        QLabel* failed =
                                            styledLabel(couldNotLoad, 14, 400, muted, "brandingImageError");
                                        failed->setAlignment(Qt::AlignCenter);
                                        return failed;
                                    });
        m_image->setCornerRadius(11);
        m_previewLayout->addWidget(m_image);
    } else {
        m_placeholder = styledLabel(m_texts.brandingNoImageSelected(), 14, 400, muted, "brandingNoImage");
        m_placeholder->setAlignment(Qt::AlignCenter);
        m_previewLayout->addWidget(m_placeholder);
    }
}

// Brings both buttons in line with m_options and can be repeated freely. Uploading affects only
// the upload button and its spinner; the remove button follows the presence of an image alone.
void BrandingImageSection::updateButtons()
{
    if (m_options.uploading) {
        m_upload->setText(m_texts.brandingUploading());
        // A blank glyph keeps the icon's room; the spinner turns there.
        m_upload->setLeadingIcon(MaterialIcon(u' '));
        m_upload->setEnabled(false);
        m_spinner->show();
        // Must come after setText(), since the label's width enters the calculation. The call is
        // explicit because a new text that leaves the button's size unchanged causes no resize
        // event.
        placeSpinner();
    } else {
        m_spinner->hide();
        m_upload->setText(m_options.uploadLabel);
        m_upload->setLeadingIcon(MaterialIcon::upload);
        m_upload->setEnabled(true);
    }
    m_remove->setVisible(hasImage());
}

// ---- BrandingIconPreview ----------------------------------------------------

BrandingIconPreview::BrandingIconPreview(const std::optional<QString>& iconUrl, int size, QWidget* parent)
    : QWidget(parent), m_size(size)
{
    setObjectName(QStringLiteral("brandingIconPreview"));
    setFixedSize(size, size);
    // With no address or an empty one, no image widget is made and showsPlaceholder() stays true
    // for good.
    if (iconUrl && !iconUrl->isEmpty()) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // The placeholder is painted by this view when the image fails.
        m_image = new BrandingImage(*iconUrl, BrandingFit::cover, size, size, [] { return nullptr; });
        m_image->setCircular(true);
        layout->addWidget(m_image);
        // The placeholder belongs to this widget, not to the image, so a state change there has to
        // trigger a repaint here to make the shield appear or vanish.
        connect(m_image, &BrandingImage::stateChanged, this, [this] { update(); });
    }
}

// True while loading as well as after a failure, so the shield is visible until the image is
// really there.
bool BrandingIconPreview::showsPlaceholder() const
{
    return !m_image || m_image->state() != BrandingImage::State::loaded;
}

void BrandingIconPreview::paintEvent(QPaintEvent*)
{
    if (!showsPlaceholder())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moved in by half a pixel so that the 1 px outline lies wholly inside the widget: at size 52
    // the circle runs from 0.5 to 51.5. The shield takes half the size, 26 px in that case.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(bordered() ? QPen(withOpacity(Qt::white, 0.30), 1) : Qt::NoPen);
    p.setBrush(withOpacity(Qt::white, 0.24));
    p.drawEllipse(box);
    paintMaterialIcon(p, QRectF(rect()), MaterialIcon::shield, m_size * 0.5, Qt::white);
}

// ---- BrandingPreviewCard ----------------------------------------------------

namespace {

// A preview box: its colour, the background image at an opacity, a border.
class PreviewSurface : public QWidget {
public:
    // Takes the address of the card's pointer, not the pointer itself, and reads it at each paint.
    // The variable behind it must therefore outlive this surface; the card passes its own member
    // and has the surface as a child.
    PreviewSurface(QColor fill, QColor border, qreal imageOpacity, const BrandingImage* const* background)
        : m_fill(fill), m_border(border), m_opacity(imageOpacity), m_background(background)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, 14, 14);
        p.fillPath(shape, m_fill);
        // Covers both a card without a background and a loader that holds no image yet; in either
        // case just the fill and border are drawn.
        if (*m_background && !(*m_background)->image().isNull()) {
            p.save();
            p.setClipPath(shape);
            p.setOpacity(m_opacity);
            paintFittedImage(p, box, (*m_background)->image(), BrandingFit::contain);
            // Drops the clip and the opacity before the border is drawn. Otherwise the outline
            // would be as faint as the image and lose its outer half to the clip.
            p.restore();
        }
        p.setPen(QPen(m_border, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
    }

private:
    QColor m_fill, m_border;
    qreal m_opacity;
    const BrandingImage* const* m_background;
};

} // namespace

BrandingPreviewCard::BrandingPreviewCard(const BrandingTexts& texts, Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("brandingPreviewCard"));
    // These refer to m_options and not to the parameter, whose content has already been moved
    // away.
    const AppPaletteOption& palette = m_options.palette;
    const TvDisplayThemeOption& theme = m_options.tvTheme;
    const BrandingTexts& t = texts;

    // One loader for both previews; it shows nothing itself.
    if (const std::optional<BrandingImageSource> source = brandingImageProvider(m_options.backgroundPngUrl)) {
        m_background =
            new BrandingImage(m_options.backgroundPngUrl->trimmed(), BrandingFit::contain, 0, 0, {}, {}, this);
        m_background->hide();
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    // App preview.
    auto* app = new PreviewSurface(argbColor(palette.surface), argbColor(kHairline), 0.32, &m_background);
    app->setObjectName(QStringLiteral("brandingAppPreview"));
    auto* appColumn = new QVBoxLayout(app);
    appColumn->setContentsMargins(16, 16, 16, 16);
    appColumn->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    // Together with the stretch after the title this centres the header. The TV header has a
    // stretch at the end only and so stays on the left.
    header->addStretch(1);
    m_appIcon = new BrandingIconPreview(m_options.clubIconUrl, 52);
    header->addWidget(m_appIcon);
    header->addWidget(styledLabel(t.brandingClubAppPreview(), 18, 700, argbColor(palette.primary), "previewAppTitle"));
    header->addStretch(1);
    appColumn->addLayout(header);
    appColumn->addSpacing(16);
    auto* panel = new RoundedBox;
    panel->paint = [](QPainter& p, const QRectF& box) {
        paintRoundedBox(p, box, 12, withOpacity(Qt::white, 0.92), Qt::transparent, 0);
    };
    auto* panelRow = new QHBoxLayout(panel);
    panelRow->setContentsMargins(14, 14, 14, 14);
    panelRow->addWidget(
        styledLabel(t.brandingUpcomingMatchEvent(), 14, 600, argbColor(palette.primary), "previewEvent"));
    panelRow->addStretch(1);
    auto* chip = new RoundedBox;
    chip->paint = [](QPainter& p, const QRectF& box) { paintRoundedBox(p, box, 8, Qt::white, Qt::transparent, 0); };
    auto* chipRow = new QHBoxLayout(chip);
    chipRow->setContentsMargins(10, 6, 10, 6);
    chipRow->addWidget(styledLabel(t.brandingFeatured(), 12, 700, Qt::black, "previewFeatured"));
    panelRow->addWidget(chip);
    appColumn->addWidget(panel);
    appColumn->addSpacing(12);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(12);
    actions->addWidget(
        new PreviewButton(t.brandingPrimaryAction(), argbColor(palette.primary), Qt::white, std::nullopt));
    actions->addWidget(new PreviewButton(t.brandingSecondary(), Qt::transparent, argbColor(palette.accent),
                                         argbColor(palette.accent)));
    appColumn->addLayout(actions);
    column->addWidget(app);

    // TV preview.
    auto* tv = new PreviewSurface(argbColor(theme.background), argbColor(theme.line), 0.22, &m_background);
    tv->setObjectName(QStringLiteral("brandingTvPreview"));
    tv->setFixedHeight(224);
    auto* tvColumn = new QVBoxLayout(tv);
    tvColumn->setContentsMargins(16, 16, 16, 16);
    tvColumn->setSpacing(0);
    auto* tvHeader = new QHBoxLayout;
    tvHeader->setSpacing(10);
    m_tvIcon = new BrandingIconPreview(m_options.clubIconUrl, 42);
    tvHeader->addWidget(m_tvIcon);
    tvHeader->addWidget(styledLabel(t.brandingClubTvDisplay(), 18, 700, argbColor(theme.title), "previewTvTitle", 1.0));
    tvHeader->addStretch(1);
    tvColumn->addLayout(tvHeader);
    // Takes up the spare room of the fixed 224 px height, which pushes the bar and everything
    // after it to the bottom edge.
    tvColumn->addStretch(1);
    auto* bar = new RoundedBox;
    bar->setFixedHeight(14);
    const QColor panelColour = withOpacity(argbColor(theme.panel), 0.92);
    const QColor line = argbColor(theme.line);
    // The colours are captured by value because this runs at paint time, long after the
    // constructor's locals are gone.
    bar->paint = [panelColour, line](QPainter& p, const QRectF& box) {
        paintRoundedBox(p, box, 8, panelColour, line, 1);
    };
    tvColumn->addWidget(bar);
    tvColumn->addSpacing(10);
    tvColumn->addWidget(styledLabel(t.brandingWelcomeMembers(), 24, 700, argbColor(theme.text), "previewWelcome"));
    tvColumn->addSpacing(6);
    tvColumn->addWidget(
        styledLabel(t.brandingTonightMainEvent(), 15, 400, withOpacity(argbColor(theme.text), 0.88), "previewTonight"));
    tvColumn->addSpacing(10);
    auto* live = new RoundedBox;
    const QColor accent = argbColor(theme.accent);
    live->paint = [accent, line](QPainter& p, const QRectF& box) { paintRoundedBox(p, box, 10, accent, line, 1); };
    auto* liveRow = new QHBoxLayout(live);
    liveRow->setContentsMargins(12, 7, 12, 7);
    liveRow->addWidget(styledLabel(t.brandingLivePreview(), 12, 700, argbColor(theme.background), "previewLive"));
    // The left alignment keeps the chip at its natural width; without it the layout would stretch
    // it across the whole screen.
    tvColumn->addWidget(live, 0, Qt::AlignLeft);
    column->addWidget(tv);

    // The surfaces draw an image that belongs to another widget and wouldn't notice its arrival,
    // so each state change repaints both. Without a loader there is nothing to wait for.
    if (m_background)
        connect(m_background, &BrandingImage::stateChanged, this, [app, tv] {
            app->update();
            tv->update();
        });
}

// Gives a null image when there is no background, and likewise as long as the loader holds none.
QImage BrandingPreviewCard::backgroundImage() const
{
    return m_background ? m_background->image() : QImage();
}

// ---- Selectors -------------------------------------------------------------------

BrandingChoiceCard::BrandingChoiceCard(const BrandingTexts& texts, QString id, QString name, int width, QWidget* parent)
    : QAbstractButton(parent), m_texts(texts), m_id(std::move(id)), m_name(std::move(name))
{
    setCheckable(true);
    setFixedWidth(width);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(m_name);
    setText(m_name);
}

namespace {

constexpr int kPaletteCardWidth = 180;
constexpr int kTvCardWidth = 220;
constexpr int kDot = 18;

class PaletteCard : public BrandingChoiceCard {
public:
    PaletteCard(const BrandingTexts& texts, const AppPaletteOption& palette)
        : BrandingChoiceCard(texts, palette.id, palette.name, kPaletteCardWidth), m_palette(palette)
    {
        setObjectName(QStringLiteral("paletteCard"));
    }
    QSize sizeHint() const override { return {kPaletteCardWidth, height(isSelected())}; }

protected:
    // Top margin, name, gap, dots and bottom margin give 12 + 20 + 10 + 18 + 12 = 72; a selected
    // card adds a 10 px gap and a 20 px line, making 102. The 42 in paintEvent() is the first
    // three summed. This name hides QWidget::height() inside the class.
    static int height(bool selected) { return 12 + 20 + 10 + kDot + (selected ? 10 + 20 : 0) + 12; }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const bool selected = isSelected();
        paintRoundedBox(p, rect(), 14, appTheme().role(&MaterialScheme::surface),
                        selected ? argbColor(m_palette.primary) : argbColor(kHairline), selected ? 2 : 1);
        const QColor ink = appTheme().role(&MaterialScheme::onSurface);
        p.setPen(ink);
        p.setFont(styledFont(14, 700));
        p.drawText(QRectF(12, 12, width() - 24, 20), Qt::AlignLeft | Qt::AlignVCenter, m_name);
        const quint32 colours[] = {m_palette.primary,   m_palette.onPrimary, m_palette.accent,
                                   m_palette.secondary, m_palette.surface,   m_palette.surfaceVariant};
        // Dots are 24 px apart, so the sixth starts at 12 + 5 * 24 = 132 and ends at 150, within
        // the 168 px that the right margin leaves. A seventh would end at 174 and run into that
        // margin.
        qreal x = 12;
        for (quint32 colour : colours) {
            // The faint outline keeps a dot visible when its colour matches the card's surface.
            p.setPen(QPen(withOpacity(Qt::black, 0.12), 1));
            p.setBrush(argbColor(colour));
            p.drawEllipse(QRectF(x + 0.5, 42 + 0.5, kDot - 1, kDot - 1));
            x += kDot + 6;
        }
        if (selected) {
            p.setPen(ink);
            p.setFont(styledFont(14, 600));
            p.drawText(QRectF(12, 42 + kDot + 10, width() - 24, 20), Qt::AlignLeft | Qt::AlignVCenter,
                       m_texts.brandingSelected());
        }
    }

private:
    AppPaletteOption m_palette;
};

class TvThemeCard : public BrandingChoiceCard {
public:
    TvThemeCard(const BrandingTexts& texts, const TvDisplayThemeOption& theme)
        : BrandingChoiceCard(texts, theme.id, theme.name, kTvCardWidth), m_theme(theme)
    {
        setObjectName(QStringLiteral("tvThemeCard"));
    }
    QSize sizeHint() const override
    {
        // Adds up to 210, or 238 when selected. The screen spans 42 to 198, and the "selected"
        // line starts 8 px below it at 206, ends at 226 and leaves the 12 px bottom margin.
        return {kTvCardWidth, 12 + 20 + 10 + kScreen + (isSelected() ? 8 + 20 : 0) + 12};
    }

protected:
    static constexpr int kScreen = 156;

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const bool selected = isSelected();
        paintRoundedBox(p, rect(), 14, appTheme().role(&MaterialScheme::surface),
                        selected ? argbColor(m_theme.accent) : argbColor(kHairline), selected ? 2 : 1);
        const QColor ink = appTheme().role(&MaterialScheme::onSurface);
        p.setPen(ink);
        p.setFont(styledFont(14, 700));
        p.drawText(QRectF(12, 12, width() - 24, 20), Qt::AlignLeft | Qt::AlignVCenter, m_name);

        // The mini TV screen.
        const QRectF screen(12, 42, width() - 24, kScreen);
        const QColor line = argbColor(m_theme.line);
        paintRoundedBox(p, screen, 12, argbColor(m_theme.background), line, 1);
        const qreal left = screen.left() + 12;
        const qreal inner = screen.width() - 24;
        // y runs down the screen as a cursor: title at 54, bar at 118, event line at 138, chip
        // from 160 to 186. That leaves 12 px to the screen's bottom at 198, so any taller row must
        // be matched in kScreen.
        qreal y = screen.top() + 12;
        p.setPen(argbColor(m_theme.title));
        p.setFont(styledFont(16, 700));
        p.drawText(QRectF(left, y, inner, 20), Qt::AlignLeft | Qt::AlignVCenter, m_texts.brandingClubTv());
        y += 20 + 44;
        paintRoundedBox(p, QRectF(left, y, inner, 12), 6, argbColor(m_theme.panel), line, 1);
        y += 12 + 8;
        p.setPen(argbColor(m_theme.text));
        p.setFont(styledFont(14, 600));
        p.drawText(QRectF(left, y, inner, 18), Qt::AlignLeft | Qt::AlignVCenter, m_texts.brandingTonightsEvent());
        y += 18 + 4;
        const QFont chipFont = styledFont(12, 700);
        const QString doors = m_texts.brandingDoorsOpen();
        // The chip grows with the translated text, with 8 px on either side; it isn't limited to
        // the inner width.
        const qreal chipWidth = QFontMetricsF(chipFont).horizontalAdvance(doors) + 16;
        const QRectF chip(left, y, chipWidth, 16 + 10);
        paintRoundedBox(p, chip, 8, argbColor(m_theme.accent), line, 1);
        p.setPen(argbColor(m_theme.background));
        p.setFont(chipFont);
        p.drawText(chip, Qt::AlignCenter, doors);

        if (selected) {
            p.setPen(ink);
            p.setFont(styledFont(14, 600));
            p.drawText(QRectF(12, screen.bottom() + 8, width() - 24, 20), Qt::AlignLeft | Qt::AlignVCenter,
                       m_texts.brandingSelected());
        }
    }

private:
    TvDisplayThemeOption m_theme;
};

// Creates one card per option, in list order, and returns them so that the selector can change the
// selection later. Card is named by the caller and Option is deduced; it needs an id, and Card
// must be constructible from the texts and an option. If selectedId matches nothing, no card
// starts out selected.
template<typename Card, typename Option>
QList<BrandingChoiceCard*> fillSelector(QWidget* host, const BrandingTexts& texts, const QList<Option>& options,
                                        const QString& selectedId, std::function<void(const QString&)> onSelected)
{
    auto* flow = new FlowLayout(host, 12, 12);
    QList<BrandingChoiceCard*> cards;
    for (const Option& option : options) {
        auto* card = new Card(texts, option);
        card->setSelected(option.id == selectedId);
        // Must follow setSelected(), because the size hint includes the extra line of a selected
        // card.
        card->setFixedHeight(card->sizeHint().height());
        // Each card keeps its own copy of the callback and id, so the option list may go away
        // afterwards. The handler only reports the id; moving the selection to the clicked card is
        // up to the owner, through setSelectedId().
        QObject::connect(card, &QAbstractButton::clicked, host, [onSelected, id = option.id] {
            if (onSelected)
                onSelected(id);
        });
        flow->addWidget(card);
        cards << card;
    }
    return cards;
}

// Runs over all cards, so the old selection is cleared in the same pass; an id that matches none
// leaves nothing selected. The height is set anew after the state, which takes a palette card from
// 72 to 102 px or back, and doesn't invoke the onSelected callback itself.
void selectCards(const QList<BrandingChoiceCard*>& cards, const QString& id)
{
    for (BrandingChoiceCard* card : cards) {
        card->setSelected(card->id() == id);
        card->setFixedHeight(card->sizeHint().height());
        card->update();
    }
}

} // namespace

PaletteSelector::PaletteSelector(const BrandingTexts& texts, const QList<AppPaletteOption>& palettes,
                                 const QString& selectedId, std::function<void(const QString&)> onSelected,
                                 QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("paletteSelector"));
    m_cards = fillSelector<PaletteCard>(this, texts, palettes, selectedId, std::move(onSelected));
}

// Expected after each accepted choice, and also when the palette changes elsewhere, since the
// cards don't follow outside changes by themselves.
void PaletteSelector::setSelectedId(const QString& id)
{
    selectCards(m_cards, id);
}

TvThemeSelector::TvThemeSelector(const BrandingTexts& texts, const QList<TvDisplayThemeOption>& themes,
                                 const QString& selectedId, std::function<void(const QString&)> onSelected,
                                 QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tvThemeSelector"));
    m_cards = fillSelector<TvThemeCard>(this, texts, themes, selectedId, std::move(onSelected));
}

void TvThemeSelector::setSelectedId(const QString& id)
{
    selectCards(m_cards, id);
}

} // namespace velmora
