/*
 * Shows one ad file as a card with thumbnail, status chip and edit controls. Data flows one way:
 * setView writes a view into the controls, and user input leaves through change() as a set of
 * changes for the owner to apply. The signals used are those that fire on user action only, so
 * setView does not trigger changes itself. Thumbnails load and decode in coroutines, and m_thumbId
 * tells whether a finished load still belongs to the file on display.
 */
#include "screens/settings/ad_card.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QComboBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <optional>

#include "l10n/tv_ads_texts.h"
#include "screens/shell/app_scope.h"
#include "screens/shell/command_runner.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "theme/theme_painting.h"
#include "widgets/app_buttons.h"
#include "widgets/date_time_pickers.h"
#include "widgets/flow_layout.h"
#include "widgets/theme_follow.h"
#include "widgets/wheel_guard.h"

namespace velmora {

namespace {

const TvAdsTexts& texts()
{
    // Built on first use and then shared by all cards.
    static const TvAdsTexts table;
    return table;
}

// The only chip colour that does not follow the theme.
constexpr quint32 kPlayingGreen = 0xFF2E7D32;

} // namespace

// ---- Thumbnail ------------------------------------------------------------------

AdThumbnail::AdThumbnail(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("adThumbnail"));
    // Fixed at 16:9; decodeAdThumbnail produces images 320 wide, twice this width, so both sizes
    // should change together.
    setFixedSize(160, 90);
}

// The image is drawn only in the loaded state; other states may leave it null.
void AdThumbnail::setImage(State state, QImage image)
{
    m_state = state;
    m_image = std::move(image);
    update();
}

void AdThumbnail::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The same rounded path serves as black background and as clip, so the image's corners are
    // rounded too.
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(clip, Qt::black);
    p.setClipPath(clip);
    const QColor muted(0xFF9E9E9E);
    switch (m_state) {
    case State::loaded: {
        // Fits the whole image and leaves black bars: a 320 x 320 image becomes 90 x 90 with 35 px
        // free on the left and right.
        const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
        QRect target(QPoint(0, 0), fitted);
        target.moveCenter(rect().center());
        p.drawImage(target, m_image);
        break;
    }
    case State::broken: paintMaterialIcon(p, QRectF(rect()), MaterialIcon::error, 28, muted); break;
    case State::missing:
        paintMaterialIcon(p, QRectF(rect()), MaterialIcon::image, 28, muted);
        p.setPen(QPen(muted, 2.5, Qt::SolidLine, Qt::RoundCap));
        // Strikes the icon through: the line runs 14 px each way from the centre, matching the 28
        // px icon.
        p.drawLine(QPointF(width() / 2.0 - 14, height() / 2.0 - 14), QPointF(width() / 2.0 + 14, height() / 2.0 + 14));
        break;
    case State::none:
    // Nothing is added here, so the box stays plain black until an image arrives.
    case State::loading: break;
    }
}

// Runs on a worker thread, so it must work on its own bytes and stay away from widgets. Returns a
// null image when the data cannot be decoded.
QImage decodeAdThumbnail(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Asks for the dimensions before decoding, so that the reader can scale while it reads. If the
    // format does not report a size, the image is decoded at full size.
    const QSize size = reader.size();
    if (size.isValid() && size.width() > 0) {
        // Only as many pixels as the box can show at twice its size.
        const int height = qMax(1, int(qint64(size.height()) * 320 / size.width()));
        reader.setScaledSize(QSize(320, height));
    }
    return reader.read();
}

// ---- Status chip ----------------------------------------------------------------

AdStatusChip::AdStatusChip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("adStatusChip"));
}

void AdStatusChip::setStatus(TvAdStatus status, const QString& label)
{
    m_status = status;
    m_label = label;
    // The preferred width depends on the label, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QColor AdStatusChip::color() const
{
    const AppTheme& t = appTheme();
    switch (m_status) {
    case TvAdStatus::playing: return QColor::fromRgba(kPlayingGreen);
    case TvAdStatus::scheduled: return t.role(&MaterialScheme::primary);
    case TvAdStatus::ended:
    case TvAdStatus::off: return t.role(&MaterialScheme::onSurfaceVariant);
    case TvAdStatus::tooLarge:
    case TvAdStatus::unsupported: return t.role(&MaterialScheme::error);
    }
    // Reached only for a value outside the enumerators; every named status returns above.
    return t.role(&MaterialScheme::onSurfaceVariant);
}

QSize AdStatusChip::sizeHint() const
{
    // Must stay the same font as in paintEvent, or the label would be measured for a different
    // width than it is drawn with.
    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(12);
    const QFontMetrics metrics(bold);
    // Leaves 10 px on each side of the label and 4 px above and below.
    return {metrics.horizontalAdvance(m_label) + 20, metrics.height() + 8};
}

void AdStatusChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = color();
    QColor fill = c;
    // The background is the text colour at 12 % opacity, so one status colour sets both.
    fill.setAlphaF(0.12);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    const QRectF box = QRectF(rect());
    // A radius of half the height turns the box into a pill.
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(12);
    p.setFont(bold);
    p.setPen(c);
    p.drawText(box, Qt::AlignCenter, m_label);
}

// ---- Card -----------------------------------------------------------------------

AdCard::AdCard(const ViewContext& context, const AdCardView& view, std::shared_ptr<TvAdLibrary> library,
               Change onChange, QWidget* parent)
    : QFrame(parent), m_context(context), m_view(view), m_library(std::move(library)), m_onChange(std::move(onChange))
{
    setObjectName(QStringLiteral("adCard"));
    m_thumb = new AdThumbnail;
    m_chip = new AdStatusChip;
    m_name = new QLabel;
    m_name->setObjectName(QStringLiteral("adFileName"));
    m_name->setTextFormat(Qt::PlainText);
    // Ignoring the label's own width keeps a long file name from widening the card; setView
    // shortens the text instead.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_switch = new AppSwitch;
    m_switch->setObjectName(QStringLiteral("adEnabledSwitch"));

    m_advertiser = new QLineEdit(view.item.advertiser.value_or(QString()));
    m_advertiser->setObjectName(QStringLiteral("adAdvertiserField"));
    m_advertiser->setPlaceholderText(texts().advertiser());
    m_advertiser->setAccessibleName(texts().advertiser());
    // Each edit restarts this timer, so the advertiser is sent once, 700 ms after the last
    // keystroke, rather than for every letter.
    m_debounce = new QTimer(this);
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(700);
    m_seconds = new QComboBox;
    takeWheelOnlyWhenFocused(m_seconds);
    m_seconds->setObjectName(QStringLiteral("adSecondsBox"));
    m_starts = new AppButton(QString(), AppButton::Kind::outlined);
    m_starts->setObjectName(QStringLiteral("adStartsButton"));
    m_starts->setLeadingIcon(MaterialIcon::eventNote);
    m_ends = new AppButton(QString(), AppButton::Kind::outlined);
    m_ends->setObjectName(QStringLiteral("adEndsButton"));
    m_ends->setLeadingIcon(MaterialIcon::eventNote);
    m_clearStart = new AppIconButton(MaterialIcon::deleteOutline, texts().clear());
    m_clearStart->setObjectName(QStringLiteral("adClearStartButton"));
    m_clearEnd = new AppIconButton(MaterialIcon::deleteOutline, texts().clear());
    m_clearEnd->setObjectName(QStringLiteral("adClearEndButton"));

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(8);
    top->addWidget(m_name, 1);
    top->addWidget(m_chip);
    top->addWidget(m_switch);

    m_fields = new QWidget;
    auto* fields = new QVBoxLayout(m_fields);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(8);
    fields->addWidget(m_advertiser);
    auto* controls = new QWidget;
    auto* flow = new FlowLayout(controls, 8, 8);
    flow->addWidget(m_seconds);
    // Puts a date button and its clear button in one box, so that the flow layout cannot break the
    // line between them.
    auto pair = [](QWidget* a, QWidget* b) {
        auto* box = new QWidget;
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        row->addWidget(a);
        row->addWidget(b);
        return box;
    };
    flow->addWidget(pair(m_starts, m_clearStart));
    flow->addWidget(pair(m_ends, m_clearEnd));
    fields->addWidget(controls);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addLayout(top);
    column->addWidget(m_fields);
    column->addStretch(1);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(m_thumb, 0, Qt::AlignTop);
    row->addLayout(column, 1);

    // clicked is used instead of toggled because setView calls setChecked, which would otherwise
    // be reported back as a user change. Each handler fills in only the field it alters.
    connect(m_switch, &QAbstractButton::clicked, this, [this](bool checked) { change({.enabled = checked}); });
    // textEdited reports typing only, not text set by code.
    connect(m_advertiser, &QLineEdit::textEdited, this, [this] { m_debounce->start(); });
    connect(m_debounce, &QTimer::timeout, this, [this] { change({.advertiser = m_advertiser->text().trimmed()}); });
    connect(m_seconds, &QComboBox::activated, this, [this](int index) {
        // The position in the box is also the position in secondsValues, so labels and values must
        // keep the same order. An entry without a value removes the stored duration.
        const std::optional<int> value = m_view.secondsValues.value(index);
        change(value ? TvAdItem::Changes{.seconds = value} : TvAdItem::Changes{.clearSeconds = true});
    });
    connect(m_starts, &QAbstractButton::clicked, this, [this] {
        // Runs as a command because the picker is awaited; failures are only logged.
        runCommand(this, m_context, QStringLiteral("AdCard.pickDate"), pickDate(true), Failure::logOnly());
    });
    connect(m_ends, &QAbstractButton::clicked, this, [this] {
        runCommand(this, m_context, QStringLiteral("AdCard.pickDate"), pickDate(false), Failure::logOnly());
    });
    connect(m_clearStart, &QAbstractButton::clicked, this, [this] { change({.clearStartDate = true}); });
    connect(m_clearEnd, &QAbstractButton::clicked, this, [this] { change({.clearEndDate = true}); });

    followTheme(this, [this] {
        const AppTheme& t = appTheme();
        // The selector names this frame, since labels are QFrames as well and a plain QFrame rule
        // would give them a border too.
        setStyleSheet(QStringLiteral("QFrame#adCard { border: 1px solid %1; border-radius: 12px; }")
                          .arg(t.role(&MaterialScheme::outlineVariant).name()));
        QFont bold = m_name->font();
        bold.setBold(true);
        m_name->setFont(bold);
        m_chip->update();
    });
    // Comes last, because it writes to every control created above and starts the first thumbnail
    // load.
    setView(view);
}

// Brings the card in line with a new view. The advertiser field is left out: its text is set once
// in the constructor, so a new view does not overwrite what is being typed.
void AdCard::setView(const AdCardView& view)
{
    m_view = view;
    const QFontMetrics metrics(m_name->font());
    // The label may still be very narrow, so at least 80 px are assumed for the shortened name;
    // the tooltip holds the full one.
    m_name->setText(metrics.elidedText(view.file.fileName, Qt::ElideRight, qMax(80, m_name->width())));
    m_name->setToolTip(view.file.fileName);
    m_chip->setStatus(view.status, view.statusLabel);
    // An unusable file keeps its name and status chip but loses the switch and all fields.
    m_switch->setVisible(view.usable);
    m_switch->setChecked(view.item.enabled);
    m_fields->setVisible(view.usable);
    // Refills the box only when the labels really differ. The counts are compared first, which
    // keeps at(i) within range in the loop.
    if (m_seconds->count() != view.secondsLabels.size() || [&] {
            for (int i = 0; i < m_seconds->count(); ++i)
                if (m_seconds->itemText(i) != view.secondsLabels.at(i))
                    return true;
            return false;
        }()) {
        m_seconds->clear();
        m_seconds->addItems(view.secondsLabels);
    }
    // Needed after a refill as well, since clear() drops the selection. It does not emit
    // activated, so no change is sent.
    m_seconds->setCurrentIndex(view.secondsIndex);
    m_starts->setText(view.startsLabel);
    m_ends->setText(view.endsLabel);
    m_clearStart->setVisible(view.item.startDate.has_value());
    m_clearEnd->setVisible(view.item.endDate.has_value());
    loadThumbnail();
}

// The single way out for all edits; the card does not alter m_view itself.
void AdCard::change(TvAdItem::Changes changes)
{
    if (m_onChange)
        m_onChange(changes);
}

void AdCard::loadThumbnail()
{
    if (!m_view.usable) {
        // Forgetting the id makes a load still under way discard its result, and lets the same
        // file load again if it becomes usable.
        m_thumbId.clear();
        m_thumb->setImage(AdThumbnail::State::none);
        return;
    }
    // The same file keeps its thumbnail; a changed one loads again.
    if (m_thumbId == m_view.file.id)
        return;
    // Set before the coroutine starts, because thumbnail() compares its own id with this one after
    // each wait.
    m_thumbId = m_view.file.id;
    m_thumb->setImage(AdThumbnail::State::loading);
    runCommand(this, m_context, QStringLiteral("AdCard.thumbnail"), thumbnail(m_thumbId), Failure::logOnly());
}

// The id is taken by value: it has to keep the requested file across the waits, and a reference to
// m_thumbId would always compare equal.
QCoro::Task<> AdCard::thumbnail(QString id)
{
    const std::optional<TvAdAsset> asset = co_await guarded(this, m_library->assetFor(id));
    // The view may have moved to another file during the wait, and this late result must not
    // replace the newer state.
    if (id != m_thumbId)
        co_return;
    if (!asset) {
        m_thumb->setImage(AdThumbnail::State::missing);
        co_return;
    }
    // Decoding runs on a thread of the pool, so a large image does not block the interface.
    const QImage image = co_await guarded(this, QtConcurrent::run(decodeAdThumbnail, asset->bytes));
    // Checked again, as the decoding is a second wait during which the file can change.
    if (id != m_thumbId)
        co_return;
    // Bytes that were found but could not be decoded show as broken, unlike an absent asset, which
    // shows as missing.
    m_thumb->setImage(image.isNull() ? AdThumbnail::State::broken : AdThumbnail::State::loaded, image);
}

QCoro::Task<> AdCard::pickDate(bool start)
{
    // A reference into m_view, so it is read only before the wait; setView may replace the view
    // while the picker is open.
    const std::optional<QString>& stored = start ? m_view.item.startDate : m_view.item.endDate;
    const QDate today = AppScope::read(m_context).now().date();
    QDate initial = stored ? QDate::fromString(*stored, QStringLiteral("yyyy-MM-dd")) : today;
    // A stored text that is not a valid date in this format falls back to today instead of opening
    // the picker on an invalid date.
    if (!initial.isValid())
        initial = today;
    const std::optional<QDate> picked =
        co_await guarded(this, velmora::pickDate(m_context.overlay, {.first = QDate(today.year() - 1, 1, 1),
                                                                     .last = QDate(today.year() + 5, 1, 1),
                                                                     .initial = initial,
                                                                     .title = start ? texts().starts() : texts().ends(),
                                                                     .confirmLabel = texts().ok(),
                                                                     .cancelLabel = texts().cancel()}));
    // Closing the picker without a choice keeps the stored date; removing it is left to the clear
    // buttons.
    if (!picked)
        co_return;
    // Written in the same format that is parsed above, so that the date can be read back next
    // time.
    const QString key = picked->toString(QStringLiteral("yyyy-MM-dd"));
    change(start ? TvAdItem::Changes{.startDate = key} : TvAdItem::Changes{.endDate = key});
}

} // namespace velmora
