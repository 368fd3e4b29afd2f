/*
 * Shows the bowler directory as one painted list under a search field, a switch for deactivated
 * bowlers and a league filter. A change in any of the three calls refresh(); build() gathers their
 * values into a PlayersView, and apply() flattens that into keyed rows for the list model.
 * EntryLook measures and paints those rows from one set of cached fonts and widths, so its height
 * and paint paths must agree. Adding and importing bowlers run as coroutines that ask in a dialog
 * first and touch the store only after an answer.
 */
#include "screens/admin/players_screen.h"

#include <QAction>
#include <QHash>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <optional>

#include "l10n/app_localizations.h"
#include "l10n/bowler_texts.h"
#include "l10n/club_texts.h"
#include "l10n/shell_texts.h"
#include "screens/admin/admin_forms.h"
#include "screens/admin/bowler_import_dialog.h"
#include "screens/shell/app_scope.h"
#include "screens/shell/route_navigation.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/cards.h"
#include "widgets/dropdown_field.h"
#include "widgets/form_field.h"
#include "widgets/keyed_list_model.h"
#include "widgets/load_state_stack.h"
#include "widgets/notice_host.h"
#include "widgets/page_surface.h"
#include "widgets/settings_rows.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

constexpr int kEditorWidth = 460;

QIcon iconOf(MaterialIcon glyph, const QColor& color)
{
    // 40 pixels at a ratio of 2 make a 20 by 20 icon that stays sharp on dense screens. The ratio
    // is set before the painter starts, so the drawing below uses the 20-unit coordinates.
    QPixmap pixmap(QSize(40, 40));
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintMaterialIcon(painter, QRectF(0, 0, 20, 20), glyph, 20, color);
    return QIcon(pixmap);
}

// The list's rows are painted in the look of the admin list rows: title,
// subtitle wrapped under it, the status chip and a chevron at the right, a
// divider under each row; a team heading is its name in bold.
constexpr QMargins kRowPadding{16, 10, 12, 10};
constexpr int kRowGap = 12;
constexpr int kTextGap = 2;
constexpr int kChevron = 24;
constexpr int kChipHeight = 32;
// Covers both sides together and is added once: a status text 50 wide gives a chip 82 wide.
constexpr int kChipPadding = 32;
constexpr int kHeadingTop = 12;
constexpr int kHeadingBottom = 8;
// Part of the row's own height: heightOf() adds it and paint() takes it off again.
constexpr int kDivider = 1;

// Fonts, colours and measured text widths of the rows, kept until the
// theme changes: the list measures every row at each layout, and a search
// lays it out at every keystroke.
class EntryLook {
public:
    // Each cached width or height depends on the theme's fonts, so all caches go together. The
    // fonts are read again at the next ready().
    void forget()
    {
        m_ready = false;
        m_advances.clear();
        m_chipWidths.clear();
        m_wrapped.clear();
    }

    // The tallest of texts, chip and chevron sets the height. With a title line of 20 and a
    // subtitle of 16, the texts take 20 + 2 + 16 = 38, which beats 32 and 24, and the row is 10 +
    // 38 + 10 + 1 = 59 high.
    int heightOf(const PlayersView::Entry& entry, int width)
    {
        ready();
        if (entry.heading)
            return kHeadingTop + m_headingHeight + kHeadingBottom;
        const int texts = m_titleHeight + kTextGap + subtitleHeight(entry.subtitle, textWidth(entry, width));
        return kRowPadding.top() + std::max({texts, kChipHeight, kChevron}) + kRowPadding.bottom() + kDivider;
    }

    void paint(QPainter& p, const QStyleOptionViewItem& option, const PlayersView::Entry& entry)
    {
        ready();
        const QRect r = option.rect;
        if (entry.heading) {
            const QRect text = r.adjusted(0, kHeadingTop, 0, -kHeadingBottom);
            p.setFont(m_heading.font());
            p.setPen(m_heading.color);
            p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetrics(p.font()).elidedText(entry.title, Qt::ElideRight, text.width()));
            return;
        }
        const AppTheme& t = appTheme();
        // Leaves out the divider line, so the hover tint and the vertical centring do not include
        // it.
        const QRect row(r.left(), r.top(), r.width(), r.height() - kDivider);
        if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))
            p.fillRect(row, withOpacity(t.role(&MaterialScheme::onSurface), 0.06));
        // QRect::bottom() is the last line inside the rectangle, so one more is the first line
        // below it. The same holds for right() in the chevron's position.
        p.fillRect(QRect(r.left(), row.bottom() + 1, r.width(), kDivider), t.divider);

        const int chipWidth = this->chipWidth(entry.status);
        // The row is laid out from the right: chevron, then chip, and the texts get what is left.
        const QRect chevron(row.right() + 1 - kRowPadding.right() - kChevron, row.top() + (row.height() - kChevron) / 2,
                            kChevron, kChevron);
        const QRect chip(chevron.left() - kRowGap - chipWidth, row.top() + (row.height() - kChipHeight) / 2, chipWidth,
                         kChipHeight);
        const int textLeft = row.left() + kRowPadding.left();
        // Must equal textWidth(), or the subtitle would wrap to another height than the one
        // heightOf() reserved. In a row 400 wide with a chip of 82, the chevron starts at 364, the
        // chip at 270, and the texts get 270 - 12 - 16 = 242; textWidth() gives the same 242.
        const int width = std::max(0, chip.left() - kRowGap - textLeft);
        const int subtitleHeight = this->subtitleHeight(entry.subtitle, width);
        const int textsHeight = m_titleHeight + kTextGap + subtitleHeight;
        const int inner = row.height() - kRowPadding.top() - kRowPadding.bottom();
        // Centres the texts when the chip is taller than they are: 26 of text in an inner height
        // of 32 starts 3 lower. The maximum with 0 keeps texts that are too tall from starting
        // above the padding.
        const int top = row.top() + kRowPadding.top() + std::max(0, inner - textsHeight) / 2;

        p.setFont(m_title.font());
        p.setPen(m_title.color);
        p.drawText(QRect(textLeft, top, width, m_titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(p.font()).elidedText(entry.title, Qt::ElideRight, width));
        p.setFont(m_subtitle.font());
        p.setPen(m_subtitle.color);
        // Uses the same word-wrap flag as the measurement in subtitleHeight(), so the lines break
        // where they were counted.
        p.drawText(QRect(textLeft, top + m_titleHeight + kTextGap, width, subtitleHeight),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, entry.subtitle);

        paintChip(p, chip, entry.status);
        paintMaterialIcon(p, chevron, MaterialIcon::chevronRight, kChevron, t.role(&MaterialScheme::onSurfaceVariant));
    }

private:
    // Reads the theme on first use after construction or forget(). The measuring helpers rely on
    // the fonts set here, so heightOf() and paint() call this before anything else.
    void ready()
    {
        if (m_ready)
            return;
        const AppTheme& t = appTheme();
        m_title = t.text.bodyLarge;
        m_subtitle = t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant));
        m_heading = t.text.titleMedium.withWeight(700);
        m_chipFont = t.text.labelLarge.withWeight(t.chip.labelWeight).font();
        m_subtitleFont = m_subtitle.font();
        m_titleHeight = lineHeight(m_title.font());
        m_headingHeight = lineHeight(m_heading.font());
        m_subtitleLine = lineHeight(m_subtitleFont);
        m_ready = true;
    }
    // A label's one line, measured as QLabel measures its text.
    static int lineHeight(const QFont& font)
    {
        // The rectangle is far larger than one letter, so its size does not limit the result.
        return QFontMetrics(font).boundingRect(QRect(0, 0, 1 << 20, 1 << 20), 0, QStringLiteral("X")).height();
    }
    // The cache key is the text alone, so each font needs a map of its own; sharing one between
    // chips and subtitles would return wrong widths.
    static int advance(QHash<QString, int>& widths, const QFont& font, const QString& text)
    {
        const auto found = widths.constFind(text);
        if (found != widths.cend())
            return *found;
        // Emptying the whole map is a simple bound on memory. Searching and editing bring in new
        // texts over time, and a dropped width is just measured again.
        if (widths.size() > 4096)
            widths.clear();
        const int width = QFontMetrics(font).horizontalAdvance(text);
        widths.insert(text, width);
        return width;
    }
    int chipWidth(const QString& status) { return advance(m_chipWidths, m_chipFont, status) + kChipPadding; }
    // The width left for the texts, the counterpart of the positions worked out in paint(). Change
    // both together. It depends on the status text, since a longer chip leaves less room.
    int textWidth(const PlayersView::Entry& entry, int width)
    {
        return std::max(0, width - kRowPadding.left() - kRowGap - chipWidth(entry.status) - kRowGap - kChevron
                               - kRowPadding.right());
    }
    // The subtitle wraps as a word-wrapped label would.
    int subtitleHeight(const QString& text, int width)
    {
        // A subtitle that fits on one line needs no wrapping, so its height is the same at any
        // such width and stays out of the cache below.
        if (advance(m_advances, m_subtitleFont, text) <= width)
            return m_subtitleLine;
        // The width belongs in the key because the same text wraps into more lines in a narrower
        // row.
        const std::pair<QString, int> key{text, width};
        const auto found = m_wrapped.constFind(key);
        if (found != m_wrapped.cend())
            return *found;
        if (m_wrapped.size() > 4096)
            m_wrapped.clear();
        // At least one pixel wide, since textWidth() can return 0 in a very narrow list. The large
        // height leaves room for all wrapped lines.
        const int height = QFontMetrics(m_subtitleFont)
                               .boundingRect(QRect(0, 0, std::max(1, width), 1 << 20), Qt::TextWordWrap, text)
                               .height();
        m_wrapped.insert(key, height);
        return height;
    }

    bool m_ready = false;
    AppTextStyle m_title, m_subtitle, m_heading;
    QFont m_chipFont, m_subtitleFont;
    int m_titleHeight = 0;
    int m_headingHeight = 0;
    int m_subtitleLine = 0;
    QHash<QString, int> m_advances; // subtitles
    QHash<QString, int> m_chipWidths;
    QHash<std::pair<QString, int>, int> m_wrapped;
};

} // namespace

PlayersScreen::PlayersScreen(const ViewContext& context, QWidget* parent) : ViewScreen(context, parent)
{
    setObjectName(QStringLiteral("playersScreen"));

    m_importButton = new AppIconButton(MaterialIcon::fileUpload, texts().importBowlers());
    m_importButton->setObjectName(QStringLiteral("importBowlersButton"));
    connect(m_importButton, &QAbstractButton::clicked, this, [this] { openBowlerImport(); });
    m_addButton = new AppIconButton(MaterialIcon::add, texts().addBowler());
    m_addButton->setObjectName(QStringLiteral("addBowlerButton"));
    connect(m_addButton, &QAbstractButton::clicked, this, [this] { openPlayerEditor(); });

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_search = new FormField({.label = texts().searchBowlers()});
    m_search->lineEdit()->setObjectName(QStringLiteral("searchBowlersField"));
    // Starts without an image; the theme callback at the end of the constructor draws it in the
    // current colour.
    QAction* searchIcon = m_search->lineEdit()->addAction(QIcon(), QLineEdit::LeadingPosition);
    // Each keystroke filters at once.
    connect(m_search->lineEdit(), &QLineEdit::textChanged, this, [this] { refresh(); });
    column->addWidget(m_search);
    m_showInactive = new SettingsSwitchRow(texts().showDeactivated(), QString(), false, [this](bool on) {
        // Stored before refresh(), because build() reads this member.
        m_includeInactive = on;
        m_showInactive->setValue(on);
        refresh();
    });
    m_showInactive->setObjectName(QStringLiteral("showDeactivatedSwitch"));
    column->addWidget(m_showInactive);
    m_filterField = new DropdownField(l10n().table<ClubTexts>().leagueFilterLabel());
    m_filterField->setObjectName(QStringLiteral("leagueFilterField"));
    connect(m_filterField, &DropdownField::chosen, this, [this](const QString& value) {
        // The empty value stands for all leagues and becomes nullopt, so build() passes on no
        // filter.
        m_filter = value.isEmpty() ? std::nullopt : std::optional<QString>(value);
        refresh();
    });
    column->addWidget(m_filterField);
    column->addSpacing(4);
    // Shared by the height, paint and theme callbacks. They all need the same caches, and the
    // object lives as long as the last of them.
    auto look = std::make_shared<EntryLook>();
    m_list = new PaintedListView(
        [look](const QVariant& value, int width) { return look->heightOf(value.value<PlayersView::Entry>(), width); },
        [look](QPainter& p, const QStyleOptionViewItem& option, const QVariant& value) {
            look->paint(p, option, value.value<PlayersView::Entry>());
        });
    m_list->setObjectName(QStringLiteral("bowlerList"));
    // The page scrolls, not the list: only the rows inside the page's
    // viewport are painted.
    m_list->setSizedToRows(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_list->viewport()->setAutoFillBackground(false);
    // Hover events let the view mark the row under the pointer, which paint() then tints.
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    KeyedListModel* model = m_list->keyedModel();
    model->setTextOf([](const QVariant& value) {
        const auto entry = value.value<PlayersView::Entry>();
        return entry.heading
                   ? entry.title
                   : entry.title + QStringLiteral(", ") + entry.subtitle + QStringLiteral(", ") + entry.status;
    });
    // Headings are neither focused nor opened.
    model->setFlagsOf([](const QVariant& value) {
        return value.value<PlayersView::Entry>().heading ? Qt::ItemFlags() : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    });
    connect(m_list, &QAbstractItemView::entered, this, [this](const QModelIndex& index) {
        // Headings have no item flags, so a missing enabled flag identifies them, and the hand
        // cursor appears over bowlers only.
        const bool row = index.flags() & Qt::ItemIsEnabled;
        m_list->viewport()->setCursor(row ? Qt::PointingHandCursor : Qt::ArrowCursor);
    });
    // A bowler row's key is the player id, so it can go straight into the route.
    connect(m_list, &PaintedListView::rowActivated, this,
            [this](const QString& playerId) { pushRoute(this->context(), AppRoutes::playerDetail, {playerId}); });
    followTheme(m_list, [this, look] {
        // Must come before the remeasuring, or the rows would get heights from the old theme's
        // fonts.
        look->forget();
        m_list->remeasureRows();
    });
    m_stack = new LoadStateStack(m_list, texts().noBowlersMatched());
    // Only the stack goes into the column: it holds the list and swaps it for the empty text.
    column->addWidget(m_stack);

    auto* card = new SectionCard(texts().directoryTitle(), content, texts().directorySubtitle());
    card->setObjectName(QStringLiteral("bowlerDirectoryCard"));
    m_scaffold = new AppScaffold({.context = context,
                                  .title = l10n().table<ShellTexts>().bowlersTitle(),
                                  .section = AppSection::setup,
                                  .body = new PageBody({card}),
                                  .actions = {m_importButton, m_addButton},
                                  .showNavigation = true});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
    // The colour is baked into the icon's pixels, so a theme change needs a newly drawn icon.
    followTheme(m_search, [searchIcon] {
        searchIcon->setIcon(iconOf(MaterialIcon::search, appTheme().role(&MaterialScheme::onSurfaceVariant)));
    });
}

QLineEdit* PlayersScreen::searchField() const
{
    return m_search->lineEdit();
}

// Reads the ids from the list model, so they come in the order shown, with headings left out.
QStringList PlayersScreen::listedBowlers() const
{
    QStringList ids;
    const KeyedListModel* model = m_list->keyedModel();
    for (int row = 0; row < model->rowCount(); ++row)
        if (!model->valueAt(row).value<PlayersView::Entry>().heading)
            ids << model->keyAt(row);
    return ids;
}

// Looks up a heading or a bowler, as both live in one model under distinct keys. A key that is not
// listed, perhaps because the search hides it, gives nullopt.
std::optional<PlayersView::Entry> PlayersScreen::entryOf(const QString& key) const
{
    const int row = m_list->keyedModel()->indexOfKey(key);
    if (row < 0)
        return std::nullopt;
    return m_list->keyedModel()->valueAt(row).value<PlayersView::Entry>();
}

std::optional<PlayersView::Entry> PlayersScreen::bowlerRow(const QString& playerId) const
{
    std::optional<PlayersView::Entry> entry = entryOf(playerId);
    // Refuses a heading's key, so callers get an entry only for a bowler.
    return entry && !entry->heading ? entry : std::nullopt;
}

std::optional<PlayersView::Entry> PlayersScreen::groupHeading(const QString& teamId) const
{
    return entryOf(PlayersView::headingKey(teamId));
}

// In coordinates of the list's viewport, as visualRect() gives them; a null rectangle when the key
// is not listed.
QRect PlayersScreen::entryRect(const QString& key) const
{
    const int row = m_list->keyedModel()->indexOfKey(key);
    return row < 0 ? QRect() : m_list->visualRect(m_list->keyedModel()->index(row));
}

// Takes the search text from the field itself, so there is no second copy to keep in step.
PlayersView PlayersScreen::build()
{
    return PlayersView::build(AppScope::read(context()), m_search->text(), m_includeInactive, m_filter,
                              l10n().table<ClubTexts>().allLeagues(), texts());
}

void PlayersScreen::apply(const PlayersView* old, const PlayersView& view)
{
    // Another filter is another list: one reset instead of a change per
    // run of rows. A search or a store change keeps rows in place.
    const bool otherList = old && (view.filterValue != old->filterValue || view.grouped != old->grouped);

    // The entries go in before the value, so the value is set against the new choices and not the
    // previous ones.
    m_filterField->setItems(m_view.filterEntries);
    m_filterField->setValue(m_view.filterValue);

    QList<KeyedListModel::Row> rows;
    const QList<PlayersView::Entry> entries = m_view.entries(texts());
    rows.reserve(entries.size());
    // The whole entry travels in the variant, because the height, paint, text and flag callbacks
    // unpack it from there.
    for (const PlayersView::Entry& entry : entries)
        rows.append({entry.key, QVariant::fromValue(entry)});
    // On the first call old is null, so otherList is false and setRows() fills the model.
    if (otherList)
        m_list->keyedModel()->resetRows(rows);
    else
        m_list->keyedModel()->setRows(rows);
    if (m_view.isEmpty())
        m_stack->showEmpty(m_view.emptyText);
    else
        m_stack->showContent();
}

// ---- New bowler ---------------------------------------------------------------

void PlayersScreen::openPlayerEditor()
{
    // A click handler cannot await, so the coroutine is handed to run() with a name and a failure
    // mode.
    run(QStringLiteral("openPlayerEditor"), playerEditorTask(), Failure::logOnly());
}

QCoro::Task<> PlayersScreen::playerEditorTask()
{
    const BowlerTexts& t = texts();
    BowlerFormOptions options{.title = l10n().table<ClubTexts>().newBowlerTitle(), .width = kEditorWidth};
    // The day comes from the store's clock, not from the system directly, so the form and the
    // store agree on today.
    options.today = AppScope::read(context()).now().date();
    // Holds the text table by reference, so the table has to outlive the dialog that calls this.
    options.dateLine = [&t](const QString& day) { return t.enrollDateLine(day); };
    options.startingTeamLabel = t.startingTeam();
    options.noTeamLabel = t.freeAgentEntry();
    options.startingTeams = startingTeamEntries(AppScope::read(context()), t);
    std::optional<AppStore::PlayerFields> fields =
        co_await guard(askBowlerDraft(context().overlay, this->l10n(), std::move(options)));
    // No fields means the dialog ended without a draft, and nothing is saved.
    if (!fields)
        co_return;
    // The store is looked up again after the wait, so no reference to it is held while the dialog
    // is open.
    co_await guard(AppScope::read(context()).savePlayer(std::move(*fields)));
}

// ---- Import ---------------------------------------------------------------------

void PlayersScreen::openBowlerImport()
{
    run(QStringLiteral("openBowlerImport"), bowlerImportTask(), Failure::logOnly());
}

QCoro::Task<> PlayersScreen::bowlerImportTask()
{
    // Used only to fill the league list before the first wait; the import below fetches the store
    // anew.
    const AppStore& store = AppScope::read(context());
    QList<std::pair<QString, QString>> leagues;
    // Display name first, id second. Both are strings, so a swap would compile and show ids in the
    // dialog.
    for (const League& league : store.leagues())
        leagues.append({store.leagueDisplayName(league), league.id});
    std::optional<BowlerImportSubmission> submission =
        co_await guard(askBowlerImport(context().overlay, this->l10n(), std::move(leagues)));
    // Leaving the dialog without submitting ends the task before the store is changed.
    if (!submission)
        co_return;
    const BowlerImportResult result =
        co_await guard(AppScope::read(context()).importPlayers(submission->parsed.drafts, submission->leagueId));
    // The skipped rows come from the parsed input, not from the store's result, so both are needed
    // to report the outcome.
    const QStringList skipped = skippedRowTexts(submission->parsed);
    // Either the notice or the summary dialog appears, not both: a notice text ends the task here,
    // and nullopt leads on to the summary with the skipped rows.
    if (const std::optional<QString> notice = cleanImportNotice(result, skipped, texts())) {
        notify(*notice);
        co_return;
    }
    co_await guard(showBowlerImportSummary(context().overlay, this->l10n(), result, skipped));
}

} // namespace velmora
