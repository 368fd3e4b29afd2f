#include "screens/admin/players_screen.h"

#include <QAction>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "l10n/app_localizations.h"
#include "l10n/bowler_texts.h"
#include "screens/admin/admin_forms.h"
#include "screens/admin/bowler_import_dialog.h"
#include "screens/admin/player_detail_screen.h"
#include "screens/shell/app_scope.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/common_views.h"
#include "widgets/divider.h"
#include "widgets/dropdown_field.h"
#include "widgets/form_field.h"
#include "widgets/keyed_row_list.h"
#include "widgets/load_state_stack.h"
#include "widgets/notice_host.h"
#include "widgets/settings_rows.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

constexpr MaterialIcon kUploadIcon = MaterialIcon(0xe2c6);
constexpr MaterialIcon kSearchIcon = MaterialIcon(0xe8b6);
constexpr int kEditorWidth = 460;

// Keys of the list: a bowler's row is keyed by the bowler's id, so it is
// reused wherever it moves; a team heading by the team's.
const QString kHeadingPrefix = QStringLiteral("team:");

QIcon iconOf(MaterialIcon glyph, const QColor& color)
{
    QPixmap pixmap(QSize(40, 40));
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintMaterialIcon(painter, QRectF(0, 0, 20, 20), glyph, 20, color);
    return QIcon(pixmap);
}

// One bowler: the tappable row, its status chip and the divider under it.
// It places the two itself and remembers its height at the last widths: the
// list asks every row at each layout pass, and a row's height is its wrapped
// text measured again, while it only changes with its texts or the theme.
class BowlerEntry : public QWidget {
public:
    BowlerEntry()
    {
        row = new AdminListRow(this);
        row->setObjectName(QStringLiteral("bowlerTile"));
        chip = new AppChip(QString());
        chip->setObjectName(QStringLiteral("statusChip"));
        chip->setFocusPolicy(Qt::NoFocus);
        chip->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addTrailing(chip);
        divider = new Divider(0, this);
        followTheme(this, [this] { forgetHeights(); });
    }
    void present(const PlayersView::Row& value, const BowlerTexts& texts)
    {
        const QString status = value.active ? texts.activeChip() : texts.inactiveChip();
        if (row->titleLabel()->text() == value.name && row->subtitleLabel()->text() == value.subtitle
            && chip->text() == status)
            return;
        row->setTexts(value.name, value.subtitle);
        if (chip->text() != status) {
            chip->setText(status);
            chip->updateGeometry();
        }
        forgetHeights();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        for (const auto& [w, h] : m_heights)
            if (w == width)
                return h;
        if (m_heights.size() >= 3)
            m_heights.removeFirst();
        const int h = rowHeightFor(width) + divider->sizeHint().height();
        m_heights.append({width, h});
        return h;
    }
    QSize sizeHint() const override
    {
        const QSize hint = row->sizeHint();
        return {hint.width(), heightForWidth(hint.width())};
    }
    QSize minimumSizeHint() const override
    {
        const QSize hint = row->minimumSizeHint();
        return {hint.width(), hint.height() + divider->sizeHint().height()};
    }

    AdminListRow* row;
    AppChip* chip;
    Divider* divider;

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const int line = divider->sizeHint().height();
        const int rowHeight = std::max(0, height() - line);
        row->setGeometry(0, 0, width(), rowHeight);
        divider->setGeometry(0, rowHeight, width(), line);
    }
    bool event(QEvent* event) override
    {
        // The row's own layout changed (a font, the chip): measure again.
        if (event->type() == QEvent::LayoutRequest)
            forgetHeights();
        return QWidget::event(event);
    }

private:
    int rowHeightFor(int width) const
    {
        const int h = row->hasHeightForWidth() ? row->layout()->totalHeightForWidth(width) : row->sizeHint().height();
        return std::clamp(h, row->minimumHeight(), row->maximumHeight());
    }
    void forgetHeights()
    {
        m_heights.clear();
        updateGeometry();
    }
    mutable QList<std::pair<int, int>> m_heights;
};

} // namespace

PlayersScreen::PlayersScreen(const ViewContext& context, QWidget* parent) : ScreenBase(context, parent)
{
    setObjectName(QStringLiteral("playersScreen"));
    const AppLocalizations& l10n = this->l10n();
    const BowlerTexts& texts = l10n.table<BowlerTexts>();

    m_importButton = new AppIconButton(kUploadIcon, texts.importBowlers());
    m_importButton->setObjectName(QStringLiteral("importBowlersButton"));
    connect(m_importButton, &QAbstractButton::clicked, this, [this] { openBowlerImport(); });
    m_addButton = new AppIconButton(admin_icons::add, texts.addBowler());
    m_addButton->setObjectName(QStringLiteral("addBowlerButton"));
    connect(m_addButton, &QAbstractButton::clicked, this, [this] { openPlayerEditor(); });

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_search = new FormField({.label = texts.searchBowlers()});
    m_search->lineEdit()->setObjectName(QStringLiteral("searchBowlersField"));
    QAction* searchIcon = m_search->lineEdit()->addAction(QIcon(), QLineEdit::LeadingPosition);
    // Each keystroke filters at once.
    connect(m_search->lineEdit(), &QLineEdit::textChanged, this, [this] { refresh(); });
    column->addWidget(m_search);
    m_showInactive = new SettingsSwitchRow(texts.showDeactivated(), QString(), false, [this](bool on) {
        m_includeInactive = on;
        m_showInactive->setValue(on);
        refresh();
    });
    m_showInactive->setObjectName(QStringLiteral("showDeactivatedSwitch"));
    column->addWidget(m_showInactive);
    m_filterField = new DropdownField(l10n.leagueFilterLabel());
    m_filterField->setObjectName(QStringLiteral("leagueFilterField"));
    connect(m_filterField, &DropdownField::chosen, this, [this](const QString& value) {
        m_filter = value.isEmpty() ? std::nullopt : std::optional<QString>(value);
        refresh();
    });
    column->addWidget(m_filterField);
    column->addSpacing(4);
    m_list = new KeyedRowList;
    m_list->setObjectName(QStringLiteral("bowlerList"));
    // A search hides and shows rows at every keystroke: hidden ones wait
    // in the column instead of being built again.
    m_list->setKeptRows(1000);
    m_stack = new LoadStateStack(m_list, texts.noBowlersMatched());
    column->addWidget(m_stack);

    auto* card = new SectionCard(texts.directoryTitle(), content, texts.directorySubtitle());
    card->setObjectName(QStringLiteral("bowlerDirectoryCard"));
    m_scaffold = new AppScaffold({.context = context,
                                  .title = l10n.bowlersTitle(),
                                  .section = AppSection::setup,
                                  .body = new PageBody({card}),
                                  .actions = {m_importButton, m_addButton},
                                  .showNavigation = true});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
    followTheme(m_search, [searchIcon] {
        searchIcon->setIcon(iconOf(kSearchIcon, appTheme().role(&MaterialScheme::onSurfaceVariant)));
    });
    (void)AppScope::of(this);
    refresh();
}

QLineEdit* PlayersScreen::searchField() const { return m_search->lineEdit(); }

AdminListRow* PlayersScreen::bowlerRow(const QString& playerId) const
{
    QWidget* entry = m_list->row(playerId);
    return entry ? entry->findChild<AdminListRow*>() : nullptr;
}

QWidget* PlayersScreen::groupHeading(const QString& teamId) const { return m_list->row(kHeadingPrefix + teamId); }

void PlayersScreen::refresh()
{
    const AppLocalizations& l10n = this->l10n();
    const BowlerTexts& texts = l10n.table<BowlerTexts>();
    PlayersView view = PlayersView::build(AppScope::read(context()), m_search->text(), m_includeInactive, m_filter,
                                          l10n.allLeagues(), texts);
    if (m_built && view == m_view)
        return;
    m_built = true;
    m_view = std::move(view);

    m_filterField->setItems(m_view.filterEntries);
    m_filterField->setValue(m_view.filterValue);

    // One keyed column: team headings and bowler rows in display order.
    QStringList keys;
    QHash<QString, const PlayersView::Row*> rows;
    QHash<QString, QString> headings;
    if (m_view.grouped) {
        for (const PlayersView::Group& group : m_view.groups) {
            keys << kHeadingPrefix + group.teamId;
            headings.insert(keys.last(), group.teamName);
            for (const PlayersView::Row& row : group.rows) {
                keys << row.playerId;
                rows.insert(row.playerId, &row);
            }
        }
    } else {
        for (const PlayersView::Row& row : m_view.rows) {
            keys << row.playerId;
            rows.insert(row.playerId, &row);
        }
    }
    m_list->sync(
        keys, [&](qsizetype i) { return buildEntry(keys.at(i)); },
        [&](QWidget* widget, qsizetype i) {
            const QString& key = keys.at(i);
            if (const PlayersView::Row* row = rows.value(key))
                static_cast<BowlerEntry*>(widget)->present(*row, texts);
            else if (auto* label = widget->findChild<QLabel*>(QStringLiteral("groupTitle")))
                label->setText(headings.value(key));
        });
    if (m_view.isEmpty())
        m_stack->showEmpty(m_view.emptyText);
    else
        m_stack->showContent();
}

QWidget* PlayersScreen::buildEntry(const QString& key)
{
    if (key.startsWith(kHeadingPrefix)) {
        auto* heading = new QWidget;
        heading->setObjectName(QStringLiteral("groupHeading"));
        auto* column = new QVBoxLayout(heading);
        column->setContentsMargins(0, 12, 0, 8);
        auto* title = new QLabel;
        title->setTextFormat(Qt::PlainText);
        title->setObjectName(QStringLiteral("groupTitle"));
        column->addWidget(title);
        followTheme(title, [title] { applyTextStyle(title, appTheme().text.titleMedium.withWeight(700)); });
        return heading;
    }
    auto* entry = new BowlerEntry;
    entry->setObjectName(QStringLiteral("bowlerRow-") + key);
    connect(entry->row, &QAbstractButton::clicked, this, [this, key] { openPlayerDetail(context(), key); });
    return entry;
}

// ---- New bowler ---------------------------------------------------------------

void PlayersScreen::openPlayerEditor()
{
    run(QStringLiteral("openPlayerEditor"), playerEditorTask(), Failure::logOnly());
}

QCoro::Task<> PlayersScreen::playerEditorTask()
{
    const AppLocalizations& l10n = this->l10n();
    const BowlerTexts& texts = l10n.table<BowlerTexts>();
    BowlerFormOptions options{.title = l10n.newBowlerTitle(), .width = kEditorWidth};
    options.dateLine = [&texts](const QString& day) { return texts.enrollDateLine(day); };
    options.startingTeamLabel = texts.startingTeam();
    options.noTeamLabel = texts.freeAgentEntry();
    QList<std::pair<QString, QString>> teams;
    for (const Team& team : AppScope::read(context()).teams())
        teams.append({team.name, team.id});
    options.startingTeams = teams;
    const std::optional<BowlerDraft> draft = co_await guard(askBowlerDraft(context().overlay, std::move(options)));
    if (!draft)
        co_return;
    AppStore::PlayerFields fields{.firstName = draft->firstName,
                                  .lastName = draft->lastName,
                                  .nickname = draft->nickname,
                                  .phone = draft->phone,
                                  .email = draft->email,
                                  .sex = draft->sex,
                                  .signupDate = draft->signupDate,
                                  .teamId = draft->teamId};
    co_await guard(AppScope::read(context()).savePlayer(std::move(fields)));
}

// ---- Import ---------------------------------------------------------------------

void PlayersScreen::openBowlerImport()
{
    run(QStringLiteral("openBowlerImport"), bowlerImportTask(), Failure::logOnly());
}

QCoro::Task<> PlayersScreen::bowlerImportTask()
{
    const AppStore& store = AppScope::read(context());
    QList<std::pair<QString, QString>> leagues;
    for (const League& league : store.leagues())
        leagues.append({store.leagueDisplayName(league), league.id});
    std::optional<BowlerImportSubmission> submission =
        co_await guard(askBowlerImport(context().overlay, std::move(leagues)));
    if (!submission)
        co_return;
    const BowlerImportResult result = co_await guard(
        AppScope::read(context()).importPlayers(submission->parsed.drafts, submission->leagueId));
    const QStringList skipped = skippedRowTexts(submission->parsed);
    if (const std::optional<QString> notice = cleanImportNotice(result, skipped, l10n().table<BowlerTexts>())) {
        if (NoticeHost* notices = context().notices)
            notices->showNotice(*notice);
        co_return;
    }
    co_await guard(showBowlerImportSummary(context().overlay, result, skipped));
}

} // namespace velmora
