/*
 * Turns pasted bowler text into drafts and issues. The text is cut into non-blank lines, each
 * split into trimmed cells, and the first kept row is tested for column names. The later rows are
 * read through the resulting header map, or by fixed position when no name was recognised, and
 * become a draft or an issue. No state survives a call apart from the constant synonym table.
 */
#include "utils/bowler_import_utils.h"

#include <array>

#include "models/record_support.h"

namespace velmora {

QString BowlerImportIssue::displayMessage() const
{
    if (!rowNumber)
        return message;
    return QStringLiteral("Row %1: %2").arg(*rowNumber).arg(message);
}

namespace {

// The order matters: the values index both the synonym table and the positional list in
// buildDraftFromRow, so a new column must be added at the same place in all three. columnCount
// sizes the arrays and must stay last.
enum Column { firstName, lastName, fullName, nickname, phone, email, sex, enrollDate, team, columnCount };

// Zero-based cell position per Column, empty where no heading matched. isHeader turns true with
// the first match.
struct HeaderMap {
    bool isHeader = false;
    std::array<std::optional<int>, columnCount> index{};
};

struct NameParts {
    QString firstName;
    QString lastName;
};

struct DraftBuildResult {
    std::optional<BowlerImportDraft> draft;
    std::optional<BowlerImportIssue> issue;
};

// The raw line and its delimiter are kept so that a header row with an unclosed quote can be split
// a second time.
struct Row {
    QStringList cells;
    int lineNumber = 0; // counting every line of the text, blank ones too
    bool unclosedQuote = false;
    QString line;
    QChar delimiter;
};

// Synonym keys per column, tried in column order.
const std::array<QStringList, columnCount>& headerSynonyms()
{
    // Keys must be written the way headerKey returns them, in lowercase a-z and digits; a key with
    // a space or hyphen would never match.
    static const std::array<QStringList, columnCount> synonyms = {
        QStringList{"firstname", "first", "fname"},
        QStringList{"lastname", "last", "lname", "surname"},
        QStringList{"name", "bowler", "bowlername", "player", "playername"},
        QStringList{"goesby", "nickname", "preferredname", "preferred", "callname"},
        QStringList{"phone", "phonenumber", "mobile", "mobilephone", "cell", "cellphone"},
        QStringList{"email", "emailaddress"},
        QStringList{"sex", "gender"},
        QStringList{"enrolldate", "enrolmentdate", "enrollmentdate", "enrolldt", "signupdate", "startdate",
                    "membersince"},
        QStringList{"team", "teamname", "roster"},
    };
    return synonyms;
}

bool isBlank(const QString& text)
{
    return trimText(text).isEmpty();
}

QList<Row> parseRows(const QString& text)
{
    QString normalized = text;
    // Pairs go first: replacing single carriage returns before them would turn one Windows line
    // end into two and push up the line numbers.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    QList<std::pair<QString, int>> lines;
    int lineNumber = 0;
    for (const QString& line : normalized.split(u'\n')) {
        ++lineNumber;
        if (!isBlank(line))
            lines.append({line, lineNumber});
    }
    if (lines.isEmpty())
        return {};
    // The first non-blank line decides for the whole text. One tab in it makes tabs the separator,
    // and commas are then plain text in later lines too.
    const QChar delimiter = lines.first().first.contains(u'\t') ? QChar(u'\t') : QChar(u',');
    QList<Row> rows;
    for (const auto& [line, number] : lines) {
        Row row;
        row.lineNumber = number;
        row.line = line;
        row.delimiter = delimiter;
        row.cells = parseBowlerImportLine(line, delimiter, &row.unclosedQuote);
        // A line such as ",,," is not blank but has nothing in its cells. Dropping it here keeps
        // it from being taken as the header or using up a row number.
        const bool allEmpty =
            std::all_of(row.cells.cbegin(), row.cells.cend(), [](const QString& c) { return c.isEmpty(); });
        if (!allEmpty)
            rows.append(std::move(row));
    }
    return rows;
}

QString headerKey(const QString& cell)
{
    // Reduces a heading to its bare key, so "E-mail Address" becomes "emailaddress". A cell
    // without ASCII letters or digits gives an empty key, which detectHeader skips.
    const QString lower = trimText(cell).toLower();
    QString key;
    for (const QChar c : lower) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            key.append(c);
    }
    return key;
}

HeaderMap detectHeader(const QStringList& first)
{
    HeaderMap map;
    const auto& synonyms = headerSynonyms();
    for (int i = 0; i < first.size(); ++i) {
        const QString key = headerKey(first.at(i));
        if (key.isEmpty())
            continue;
        for (int column = 0; column < columnCount; ++column) {
            // The leftmost match keeps the column: with "Phone" and "Mobile" both present, the
            // second is ignored. A single match makes the whole row a header.
            if (!map.index[column] && synonyms[column].contains(key)) {
                map.index[column] = i;
                map.isHeader = true;
                break;
            }
        }
    }
    return map;
}

QString cellAt(const QStringList& row, std::optional<int> index)
{
    // Rows may be shorter than the header; a cell that is not there reads as empty text.
    if (!index || *index < 0 || *index >= row.size())
        return {};
    return trimText(row.at(*index));
}

std::optional<NameParts> splitFullName(const QString& text)
{
    QString collapsed;
    bool inRun = false;
    for (const QChar c : trimText(text)) {
        if (c.isSpace() || c == QChar(0xFEFF)) {
            if (!inRun)
                collapsed.append(u' ');
            inRun = true;
        } else {
            collapsed.append(c);
            inRun = false;
        }
    }
    if (collapsed.isEmpty())
        return std::nullopt;
    // "Smith, Ann" gives first name "Ann" and last name "Smith"; text after a second comma is
    // ignored. If either side is blank, the split by words below applies.
    if (collapsed.contains(u',')) {
        const QStringList parts = collapsed.split(u',');
        if (parts.size() >= 2 && !isBlank(parts.at(0)) && !isBlank(parts.at(1)))
            return NameParts{trimText(parts.at(1)), trimText(parts.at(0))};
    }
    QStringList words = collapsed.split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2)
        return std::nullopt;
    // The last word is the last name and the rest the first: "Mary Ann Smith" gives "Mary Ann" and
    // "Smith". One word alone cannot be split.
    const QString last = words.takeLast();
    return NameParts{words.join(u' '), last};
}

// Returns nothing for a row of blank cells, otherwise a result with either a draft or an issue
// set, not both.
std::optional<DraftBuildResult> buildDraftFromRow(const HeaderMap& header, const Row& line, int rowNumber)
{
    const QStringList& row = line.cells;
    if (std::all_of(row.cbegin(), row.cend(), isBlank))
        return std::nullopt;
    // Its cells after the open quote ran together: what the columns hold is
    // not what the user meant.
    if (line.unclosedQuote)
        return DraftBuildResult{std::nullopt,
                                BowlerImportIssue{bowlerImportUnclosedQuoteMessage(line.lineNumber), rowNumber}};

    // Without a header the columns are fixed and there is no full-name column.
    std::array<std::optional<int>, columnCount> index = header.index;
    if (!header.isHeader)
        index = {0, 1, std::nullopt, 2, 3, 4, 5, 6, 7};

    QString first = cellAt(row, index[firstName]);
    QString last = cellAt(row, index[lastName]);
    // A full name fills in just the missing half, so a value from a dedicated first or last name
    // column wins over it.
    if (header.isHeader && (first.isEmpty() || last.isEmpty())) {
        if (const auto parts = splitFullName(cellAt(row, index[fullName]))) {
            if (first.isEmpty())
                first = parts->firstName;
            if (last.isEmpty())
                last = parts->lastName;
        }
    }
    if (first.isEmpty() || last.isEmpty())
        return DraftBuildResult{std::nullopt, BowlerImportIssue{kBowlerImportMissingNameMessage, rowNumber}};

    BowlerImportDraft draft;
    draft.rowNumber = rowNumber;
    draft.firstName = first;
    draft.lastName = last;
    draft.nickname = cellAt(row, index[nickname]);
    draft.phone = cellAt(row, index[phone]);
    draft.email = cellAt(row, index[email]);
    draft.sex = cellAt(row, index[sex]);
    draft.enrollDate = cellAt(row, index[enrollDate]);
    draft.team = cellAt(row, index[team]);
    return DraftBuildResult{draft, std::nullopt};
}

} // namespace

QString bowlerImportUnclosedQuoteMessage(int lineNumber)
{
    return QStringLiteral("A quote opened on line %1 is never closed. Add the closing double quote (\") "
                          "and import this row again.")
        .arg(lineNumber);
}

QStringList parseBowlerImportLine(const QString& line, QChar delimiter, bool* unclosed)
{
    QStringList cells;
    QString cell;
    bool quoting = false;
    // A quote switches quoting wherever it stands, not just at the start of a cell. With a comma
    // delimiter, "Smith, Ann",555 gives the cells Smith, Ann and 555.
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'"') {
            if (quoting) {
                // Inside quotes a doubled quote stands for one literal quote; the extra step skips
                // its second half so that it does not end the quoting.
                if (i + 1 < line.size() && line.at(i + 1) == u'"') {
                    cell.append(u'"');
                    ++i;
                } else {
                    quoting = false;
                }
            } else {
                quoting = true;
            }
        } else if (c == delimiter && !quoting) {
            cells.append(trimText(cell));
            cell.clear();
        } else {
            cell.append(c);
        }
    }
    // The last cell has no delimiter after it and is added here, so "a," gives two cells and an
    // empty line gives one.
    cells.append(trimText(cell));
    if (unclosed)
        *unclosed = quoting;
    return cells;
}

BowlerImportParseResult parseBowlerImportText(const QString& text)
{
    BowlerImportParseResult result;
    const QList<Row> rows = parseRows(text);
    if (rows.isEmpty()) {
        result.issues.append(BowlerImportIssue{kBowlerImportNoRowsMessage, std::nullopt});
        return result;
    }
    // A header whose quote is not closed still names its columns: read
    // without the quotes, so the rows under it are not taken by position.
    const Row& first = rows.first();
    const QStringList headerCells =
        first.unclosedQuote ? parseBowlerImportLine(QString(first.line).remove(u'"'), first.delimiter) : first.cells;
    const HeaderMap header = detectHeader(headerCells);
    // Without a recognised heading, the loop below handles this row as data and buildDraftFromRow
    // reports the quote, so the issue is not added twice.
    if (header.isHeader && first.unclosedQuote)
        result.issues.append(BowlerImportIssue{bowlerImportUnclosedQuoteMessage(first.lineNumber), 1});
    // Row numbers count the kept rows with the header as row 1, so the first bowler under a header
    // is row 2. They can differ from the line number in the quote message, which counts blank
    // lines as well.
    for (qsizetype i = header.isHeader ? 1 : 0; i < rows.size(); ++i) {
        const auto built = buildDraftFromRow(header, rows.at(i), int(i + 1));
        if (!built)
            continue;
        if (built->draft)
            result.drafts.append(*built->draft);
        else if (built->issue)
            result.issues.append(*built->issue);
    }
    return result;
}

} // namespace velmora
