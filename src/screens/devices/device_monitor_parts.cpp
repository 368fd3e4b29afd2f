/*
 * Provides the self-painted building blocks of a device monitor: a panel, a small tag, a device
 * card, a label and value row, and an address pill. Text sits in child labels styled through
 * followTheme, while backgrounds and outlines are drawn in paintEvent from the current theme.
 * State set from outside therefore has two effects, on the labels and on the next painting, and
 * the setters take care of both. UrlRoutePill also acts on its content: it opens or copies the
 * address and reports through the context's notices.
 */
#include "screens/devices/device_monitor_parts.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>
#include <optional>

#include "l10n/device_texts.h"
#include "models/record_support.h"
#include "screens/shell/app_scope.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/flow_layout.h"
#include "widgets/notice_host.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

// A text the user types is taken as an address only when it names a scheme
// and a host.
std::optional<QUrl> parseAddress(const QString& text)
{
    // Both parts are needed: "tv/board" has no scheme, and "tv:8080" parses as scheme "tv" with
    // path "8080" and so has no host. Each gives nullopt.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

// ---- MonitorPanel -------------------------------------------------------------------

MonitorPanel::MonitorPanel(QWidget* child, int margin, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("monitorPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(child);
}

void MonitorPanel::paintEvent(QPaintEvent*)
{
    const AppTheme& t = appTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(t.role(&MaterialScheme::outlineVariant), 1));
    p.setBrush(t.role(&MaterialScheme::surfaceContainerLow));
    // A pen is centred on its path, so the box is pulled in by half the pen's width. On a widget
    // 100 wide the outline runs from 0.5 to 99.5 and its 1 px stroke stays within the widget
    // instead of being cut off at the edges.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
}

// ---- HeaderTag ----------------------------------------------------------------------

HeaderTag::HeaderTag(const QString& text, QWidget* parent) : QWidget(parent), m_label(plainTextLabel(text))
{
    setObjectName(QStringLiteral("headerTag"));
    m_label->setWordWrap(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 4, 10, 4);
    layout->addWidget(m_label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    followTheme(this, [this] { applyColours(); });
}

// The alert state shows in two places: applyColours() restyles the label, and update() repaints
// the background that paintEvent picks from m_alert. An unchanged state returns early and costs
// neither.
void HeaderTag::setAlert(bool alert)
{
    if (m_alert == alert)
        return;
    m_alert = alert;
    applyColours();
    update();
}

void HeaderTag::applyColours()
{
    const AppTheme& t = appTheme();
    applyTextStyle(m_label, t.text.labelMedium.withColor(t.role(m_alert ? &MaterialScheme::onErrorContainer
                                                                        : &MaterialScheme::onSecondaryContainer)));
}

void HeaderTag::setText(const QString& text)
{
    if (m_label->text() != text) {
        m_label->setText(text);
        // The tag's size policy is fixed, so its size hint is its size; the layout around it has
        // to be told when a new text changes that hint.
        updateGeometry();
    }
}

QString HeaderTag::text() const
{
    return m_label->text();
}

void HeaderTag::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(appTheme().role(m_alert ? &MaterialScheme::errorContainer : &MaterialScheme::secondaryContainer));
    const QRectF box = QRectF(rect());
    // A radius of half the height makes the ends full half circles: a tag 24 high gets a radius of
    // 12.
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
}

// ---- DeviceStripCard ----------------------------------------------------------------

DeviceStripCard::DeviceStripCard(const DeviceCardView& view, QWidget* parent)
    : QAbstractButton(parent), m_name(plainTextLabel(view.name, QStringLiteral("deviceCardName"))),
      m_scope(plainTextLabel(view.scope, QStringLiteral("deviceCardScope"))), m_presence(new HeaderTag),
      m_role(new HeaderTag), m_version(new HeaderTag)
{
    setObjectName(QStringLiteral("deviceCard"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedWidth(kWidth);
    m_presence->setObjectName(QStringLiteral("presenceChip"));
    m_role->setObjectName(QStringLiteral("roleChip"));
    m_version->setObjectName(QStringLiteral("versionChip"));
    // The card is one button. Its children let mouse events through, so a click on a label or tag
    // reaches the card; the box around the tags needs the same attribute below.
    for (QWidget* child :
         {static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_scope), static_cast<QWidget*>(m_presence),
          static_cast<QWidget*>(m_role), static_cast<QWidget*>(m_version)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);
    column->addWidget(m_name);
    column->addWidget(m_scope);
    auto* chips = new QWidget;
    chips->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* chipFlow = new FlowLayout(chips, 6, 6);
    chipFlow->addWidget(m_presence);
    chipFlow->addWidget(m_role);
    chipFlow->addWidget(m_version);
    column->addWidget(chips);
    followTheme(this, [this] {
        const AppTheme& t = appTheme();
        applyTextStyle(m_name, t.text.titleMedium.withWeight(700));
        applyTextStyle(m_scope, t.text.bodySmall.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
    });
    // The tags were created without text and m_view is still at its defaults, so the first view
    // goes through the same path as later ones.
    setView(view);
}

// m_view is kept because paintEvent reads the selection from it; the update() at the end covers a
// change of selection that alters no label. The name and scope also go to accessibility, since the
// button has no text of its own.
void DeviceStripCard::setView(const DeviceCardView& view)
{
    m_view = view;
    m_name->setText(view.name);
    m_scope->setText(view.scope);
    m_presence->setText(view.presence);
    m_presence->setAlert(view.presenceAlert);
    m_role->setText(view.role);
    m_version->setText(view.version);
    setAccessibleName(view.name);
    setAccessibleDescription(view.scope);
    update();
}

// The tags flow onto further lines when they do not fit, so the height has to be worked out for
// the card's fixed width. The plain size hint serves only a layout whose height does not depend on
// its width.
QSize DeviceStripCard::sizeHint() const
{
    return {kWidth,
            layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(kWidth) : layout()->sizeHint().height()};
}

void DeviceStripCard::paintEvent(QPaintEvent*)
{
    const AppTheme& t = appTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The box is inset by half the border: 1.25 for the selected card's 2.5 px line and 0.5 for
    // the usual 1 px. The thicker line thus grows inwards and the card keeps its size.
    const qreal border = m_view.selected ? 2.5 : 1;
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    p.setPen(QPen(m_view.selected ? t.primary : t.role(&MaterialScheme::outlineVariant), border));
    p.setBrush(m_view.selected ? withOpacity(t.primary, 0.08) : t.role(&MaterialScheme::surface));
    p.drawRoundedRect(box, 14, 14);
    // Drawn last, as a thin veil over both the fill and the border, so focus and hover show on
    // selected and unselected cards alike.
    if (hasFocus() || underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(t.role(&MaterialScheme::onSurface), 0.05));
        p.drawRoundedRect(box, 14, 14);
    }
}

// ---- MonitorInfoRow -----------------------------------------------------------------

MonitorInfoRow::MonitorInfoRow(const QString& label, const QString& value, QWidget* parent)
    : QWidget(parent), m_label(plainTextLabel(label)), m_value(plainTextLabel(value))
{
    setObjectName(QStringLiteral("monitorInfoRow"));
    // One fixed label width lines up the values of rows placed under each other. The label is
    // aligned to the top so that it stays beside the first line of a value that wraps.
    m_label->setFixedWidth(108);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 3, 0, 3);
    row->setSpacing(12);
    row->addWidget(m_label, 0, Qt::AlignTop);
    row->addWidget(m_value, 1);
    followTheme(this, [this] {
        const AppTheme& t = appTheme();
        applyTextStyle(m_label, t.text.labelLarge.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
        applyTextStyle(m_value, t.text.bodyMedium);
    });
}

// ---- UrlRoutePill -------------------------------------------------------------------

UrlRoutePill::UrlRoutePill(ViewContext context, const QString& label, QWidget* parent)
    : QWidget(parent), m_context(context), m_caption(plainTextLabel(label, QStringLiteral("urlCaption"))),
      m_value(new QLabel)
{
    setObjectName(QStringLiteral("urlRoutePill"));
    const auto& deviceTexts = m_context.l10n().table<DeviceTexts>();
    m_caption->setWordWrap(false);
    m_value->setObjectName(QStringLiteral("urlValue"));
    m_value->setWordWrap(true);
    // These flags let the link be reached by mouse and keyboard. The label is not told to open
    // external links, so it emits linkActivated, and the link and the Open button share
    // openAddress().
    m_value->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(m_value, &QLabel::linkActivated, this, [this] { openAddress(); });
    m_open = new AppButton(deviceTexts.openAction(), AppButton::Kind::text);
    m_open->setObjectName(QStringLiteral("openUrlButton"));
    m_open->setLeadingIcon(MaterialIcon::openInNew);
    m_copy = new AppButton(deviceTexts.copyAction(), AppButton::Kind::text);
    m_copy->setObjectName(QStringLiteral("copyUrlButton"));
    m_copy->setLeadingIcon(MaterialIcon::contentCopy);
    connect(m_open, &QAbstractButton::clicked, this, [this] { openAddress(); });
    connect(m_copy, &QAbstractButton::clicked, this, [this] { copyAddress(); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 10, 10);
    row->setSpacing(12);
    row->addWidget(m_caption, 0, Qt::AlignVCenter);
    row->addWidget(m_value, 1, Qt::AlignVCenter);
    row->addWidget(m_open, 0, Qt::AlignVCenter);
    row->addWidget(m_copy, 0, Qt::AlignVCenter);
    followTheme(this, [this] {
        const AppTheme& t = appTheme();
        applyTextStyle(m_caption, t.text.labelLarge.withWeight(700));
        applyTextStyle(m_value, t.text.bodyMedium);
        // The link's colour is written into the label's HTML, so a theme change has to build that
        // text again. The label's current text serves as the shown value: it matters only without
        // an address, when it is exactly the plain value set before.
        setAddress(m_address, m_value->text(), m_copiedMessage);
    });
    // Starts with no address, which hides both buttons until a caller supplies one.
    setAddress(std::nullopt, QString(), std::nullopt);
}

std::optional<QString> UrlRoutePill::address() const
{
    return m_address;
}

// Switches the pill between a link with its two buttons and a plain text without them. shownValue
// is used only when there is no address, and an address of nothing but spaces counts as none.
void UrlRoutePill::setAddress(const std::optional<QString>& address, const QString& shownValue,
                              const std::optional<QString>& copiedMessage)
{
    // The theme callback passes m_address itself as the argument, so it is read into a local value
    // before the member is assigned.
    const QString trimmed = address ? trimText(*address) : QString();
    m_address = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    m_copiedMessage = copiedMessage;
    if (m_address) {
        const QColor accent = appTheme().primary;
        m_value->setTextFormat(Qt::RichText);
        // The address is escaped because the label reads this as HTML, where & or < would
        // otherwise be taken as markup. The two-argument arg() fills both places in one pass, so a
        // "%20" inside the address is not mistaken for a place marker. The href is just a trigger:
        // openAddress() uses m_address.
        m_value->setText(QStringLiteral("<a href=\"open\" style=\"color:%1; text-decoration: underline;\">%2</a>")
                             .arg(accent.name(), m_address->toHtmlEscaped()));
        m_value->setAccessibleName(*m_address);
    } else {
        // Plain text shows a value containing angle brackets literally, and undoes the rich format
        // left by an earlier address.
        m_value->setTextFormat(Qt::PlainText);
        m_value->setText(shownValue);
        m_value->setAccessibleName(shownValue);
    }
    m_open->setVisible(m_address.has_value());
    m_copy->setVisible(m_address.has_value());
}

void UrlRoutePill::openAddress()
{
    if (!m_address)
        return;
    const auto& t = m_context.l10n().table<DeviceTexts>();
    const auto notify = [this](const QString& text) {
        if (m_context.notices)
            m_context.notices->showNotice(text);
    };
    // The address is parsed on opening and not in setAddress(), so one that cannot be opened is
    // still shown and can be copied; trying to open it gives a notice.
    const std::optional<QUrl> url = parseAddress(*m_address);
    if (!url) {
        notify(t.tvBrowserUrlInvalid());
        return;
    }
    // An opener set in the store takes the place of the desktop's own handler. Either way a false
    // result leads to the failure notice, and success stays silent.
    const std::function<bool(const QUrl&)>& opener = AppScope::read(m_context).addressOpener();
    const bool opened = opener ? opener(*url) : QDesktopServices::openUrl(*url);
    if (!opened)
        notify(t.tvBrowserUrlOpenFailed());
}

void UrlRoutePill::copyAddress()
{
    if (!m_address)
        return;
    // Copies the trimmed address itself, not the label's HTML. The notice uses the caller's
    // message if one was given and the general "copied" text otherwise.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(*m_address);
    if (m_context.notices)
        m_context.notices->showNotice(m_copiedMessage.value_or(m_context.l10n().table<DeviceTexts>().urlCopied()));
}

void UrlRoutePill::paintEvent(QPaintEvent*)
{
    const AppTheme& t = appTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(t.role(&MaterialScheme::outlineVariant), 1));
    p.setBrush(t.role(&MaterialScheme::surface));
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The radius is half the height up to a limit of 24. A pill 40 high has a box of 39 and a
    // radius of 19.5; at 60 high, with a wrapped address, half of 59 would be 29.5 and is held at
    // 24.
    p.drawRoundedRect(box, std::min<qreal>(box.height() / 2, 24), std::min<qreal>(box.height() / 2, 24));
}

} // namespace velmora
