/*
 * Reads release notes from a bundled JSON asset and shows them on a page with three stacked
 * states: busy, empty and filled. The constructor builds all three and then starts load(), which
 * awaits loadWhatsNew() and passes the outcome to showReleases(). Parsing skips stray entries but
 * throws on lists of the wrong kind; load() turns a throw into an empty result, so a failed read
 * and an empty file end in the same state. showReleases() appends its labels without clearing the
 * list, so a second call would add to the rows of the first.
 */
#include "screens/general/whats_new_screen.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <optional>

#include "l10n/about_texts.h"
#include "l10n/common_texts.h"
#include "models/errors.h"
#include "models/record_support.h"
#include "theme/theme_host.h"
#include "widgets/busy_spinner.h"
#include "widgets/info_page_bar.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

// An absent or null list reads as empty; any other kind but a list fails.
const Json& listOrEmpty(const Json& object, std::string_view key)
{
    // Returned by reference, so the empty list has to be static; a local one would be gone before
    // the caller's loop reads it.
    static const Json empty = Json::array();
    const Json& value = field(object, key);
    if (value.is_null())
        return empty;
    if (!value.is_array())
        throw JsonTypeError(QStringLiteral("\"%1\" must be a list").arg(QLatin1String(key.data(), key.size())));
    return value;
}

} // namespace

WhatsNewRelease WhatsNewRelease::fromJson(const Json& json)
{
    WhatsNewRelease release;
    release.version = jsonValueText(field(json, "version"));
    release.date = jsonValueText(field(json, "date"));
    for (const Json& item : listOrEmpty(json, "items"))
        release.items << jsonValueText(item);
    return release;
}

QList<WhatsNewRelease> parseWhatsNew(const QString& text)
{
    const std::optional<Json> parsed = callOrNone(QString(), [&text] { return parseJsonText(text); });
    if (!parsed)
        return {};
    const Json& document = *parsed;
    if (!document.is_object())
        return {};
    QList<WhatsNewRelease> releases;
    for (const Json& entry : listOrEmpty(document, "releases")) {
        // Entries of the wrong kind are dropped one by one, as are those with an empty version,
        // which would leave the heading without its number. Of {"version":"2.0"}, 7 and
        // {"version":""}, the first alone is kept. A bad "items" list is different: it throws out
        // of the whole parse.
        if (!entry.is_object())
            continue;
        WhatsNewRelease release = WhatsNewRelease::fromJson(entry);
        if (!release.version.isEmpty())
            releases << std::move(release);
    }
    return releases;
}

// The bundle is taken by value so that it lives in the coroutine's frame while the read is
// awaited.
QCoro::Task<QList<WhatsNewRelease>> loadWhatsNew(AssetBundle bundle)
{
    const QString text = co_await bundle.loadString(QStringLiteral("assets/whats_new.json"));
    QList<WhatsNewRelease> releases = parseWhatsNew(text);
    co_return releases;
}

WhatsNewScreen::WhatsNewScreen(const ViewContext& context, AssetBundle bundle, QWidget* parent)
    : ScreenBase(context, parent)
{
    setObjectName(QStringLiteral("whatsNewScreen"));
    const auto& about = l10n().table<AboutTexts>();
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(new InfoPageBar(about.aboutWhatsNew(), l10n().table<CommonTexts>().back()));

    auto* body = new QWidget;
    m_stack = new QStackedLayout(body);
    page->addWidget(body, 1);

    auto* loading = new QWidget;
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new BusySpinner, 0, Qt::AlignCenter);
    // The order of adding fixes the indexes that showReleases() switches to: 0 for the spinner, 1
    // for the empty note, 2 for the list. The first one added is the one shown at the start.
    m_stack->addWidget(loading);

    auto* none = new QLabel(about.whatsNewNoReleaseNotes());
    none->setObjectName(QStringLiteral("whatsNewEmpty"));
    none->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(none);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("whatsNewList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* listHost = new QWidget;
    m_list = new QVBoxLayout(listHost);
    m_list->setContentsMargins(16, 16, 16, 16);
    m_list->setSpacing(4);
    scroll->setWidget(listHost);
    m_stack->addWidget(scroll);

    followTheme(this, [this, none] {
        const AppTheme& t = appTheme();
        applyTextStyle(none, t.text.bodyLarge);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, t.role(&MaterialScheme::surface));
        setPalette(p);
    });

    // Started last, since load() ends in showReleases(), which needs the stack and the list
    // layout.
    run(QStringLiteral("load"), load(std::move(bundle)), Failure::logOnly());
}

QCoro::Task<> WhatsNewScreen::load(AssetBundle bundle)
{
    // Missing or malformed notes show as none; the page never shows an error.
    const std::optional<QList<WhatsNewRelease>> releases =
        co_await guard(valueOrNone(QStringLiteral("WhatsNew.load"), loadWhatsNew(std::move(bundle))));
    showReleases(releases.value_or(QList<WhatsNewRelease>()));
}

void WhatsNewScreen::showReleases(const QList<WhatsNewRelease>& releases)
{
    m_loading = false;
    m_releases = releases;
    if (releases.isEmpty()) {
        m_stack->setCurrentIndex(1);
        return;
    }
    const AppTheme& t = appTheme();
    for (const WhatsNewRelease& release : releases) {
        auto* title = new QLabel(l10n().table<CommonTexts>().whatsNewSubtitle(release.version));
        title->setObjectName(QStringLiteral("whatsNewVersion"));
        // Texts from the notes file are shown as they are; by default a label guesses the format
        // and could read markup in them.
        title->setTextFormat(Qt::PlainText);
        applyTextStyle(title, t.text.titleMedium.withWeight(700));
        // The gap of 16 goes above each release but the first: while the layout is still empty,
        // count() is 0 and so is the margin.
        title->setContentsMargins(0, m_list->count() ? 16 : 0, 0, 0);
        m_list->addWidget(title);
        if (!release.date.isEmpty()) {
            auto* date = new QLabel(release.date);
            date->setObjectName(QStringLiteral("whatsNewDate"));
            date->setTextFormat(Qt::PlainText);
            applyTextStyle(date, t.text.bodySmall.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
            m_list->addWidget(date);
        }
        for (const QString& item : release.items) {
            auto* row = new QLabel(QStringLiteral("•  ") + item);
            row->setObjectName(QStringLiteral("whatsNewItem"));
            row->setWordWrap(true);
            row->setTextFormat(Qt::PlainText);
            applyTextStyle(row, t.text.bodyMedium);
            m_list->addWidget(row);
        }
    }
    // Takes up the spare height so that a short list stays at the top.
    m_list->addStretch(1);
    m_stack->setCurrentIndex(2);
}

} // namespace velmora
