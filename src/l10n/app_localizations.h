#pragma once
// The catalogue of user-visible texts. English is the only language. Each
// family of screens keeps its texts in a table of its own
// (`l10n/<family>_texts.h`: a plain class whose members return the text,
// each declared once); a screen asks its catalogue for the tables it uses,
// so adding a text recompiles only that family's includers.
#include <QLocale>
#include <QString>
#include <memory>
#include <typeindex>

namespace velmora {

class AppLocalizations {
public:
    explicit AppLocalizations(QString localeName = QStringLiteral("en"));
    ~AppLocalizations();
    AppLocalizations(const AppLocalizations&) = delete;
    AppLocalizations& operator=(const AppLocalizations&) = delete;

    QString localeName() const { return m_localeName; }

    // This catalogue's table of one family, made on first use and kept for
    // the catalogue's life.
    template<class Table>
    const Table& table() const
    {
        const std::type_index key(typeid(Table));
        if (const void* found = find(key))
            return *static_cast<const Table*>(found);
        return *static_cast<const Table*>(keep(key, std::make_shared<const Table>()));
    }

private:
    struct Tables;

    const void* find(std::type_index key) const;
    // Stores `table` unless another is already kept under `key`; returns the kept one.
    const void* keep(std::type_index key, std::shared_ptr<const void> table) const;

    QString m_localeName;
    std::unique_ptr<Tables> m_tables;
};

namespace detail {
template<class Member>
struct TextTableOf;
template<class Table>
struct TextTableOf<QString (Table::*)() const> {
    using type = Table;
};
} // namespace detail

// A fixed text of a family table as a plain function of the catalogue, for
// tables that name a text per row (routes, section navigation).
template<auto member>
QString textOf(const AppLocalizations& texts)
{
    using Table = typename detail::TextTableOf<decltype(member)>::type;
    return (texts.table<Table>().*member)();
}

// Loads the catalogue for a locale; the application registers it first.
class AppLocalizationsDelegate {
public:
    // True for English; deprecated language codes are mapped by QLocale.
    static bool isSupported(const QLocale& locale);
    // A new catalogue, at once.
    static std::unique_ptr<AppLocalizations> load(const QLocale& locale);
    static bool shouldReload() { return false; }
};

// A new English catalogue for "en"; any other language is a programming
// error (std::invalid_argument naming the locale).
std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QLocale& locale);

class AppL10n {
public:
    AppL10n() = delete;
    // The catalogue given, or the built-in English one (made once, on first
    // use, kept for the life of the process) when there is none.
    static const AppLocalizations& l10n(const AppLocalizations* registered = nullptr);
};

} // namespace velmora
