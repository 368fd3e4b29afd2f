/*
 * Checks how pasted text becomes bowler drafts and issues. It works from the inside out: first the
 * splitting of a single line into cells, then whole texts with headers, blank lines and broken
 * quotes, and last the wording shown to the user. A usable row becomes a draft, and a row with no
 * complete name or with an unclosed quote becomes an issue, without stopping the rows after it.
 * Row numbers tie both back to the text, so they are compared along with the cells.
 */
#include <gtest/gtest.h>

#include "utils/bowler_import_utils.h"

using namespace velmora;

namespace velmora {
// GoogleTest finds PrintTo through the namespace of the argument, so it has to be in velmora;
// elsewhere a failed comparison would print raw bytes. A draft for Ann Lee in row 2 prints as
// 2:Ann|Lee||||||, so an empty cell can still be placed.
void PrintTo(const BowlerImportDraft& d, std::ostream* os)
{
    *os << d.rowNumber << ":"
        << QStringList{d.firstName, d.lastName, d.nickname, d.phone, d.email, d.sex, d.enrollDate, d.team}
               .join(u'|')
               .toStdString();
}
void PrintTo(const BowlerImportIssue& i, std::ostream* os)
{
    *os << i.displayMessage().toStdString();
}
} // namespace velmora

namespace {

// The parameters follow the field order of BowlerImportDraft, which is also the column order for
// text without a header. Omitted ones are null strings, and QString treats null and empty as
// equal, so they match cells that were read as empty.
BowlerImportDraft draft(int row, const QString& first, const QString& last, const QString& nickname = {},
                        const QString& phone = {}, const QString& email = {}, const QString& sex = {},
                        const QString& enrolled = {}, const QString& team = {})
{
    return BowlerImportDraft{row, first, last, nickname, phone, email, sex, enrolled, team};
}

BowlerImportIssue missing(int row)
{
    return BowlerImportIssue{kBowlerImportMissingNameMessage, row};
}
BowlerImportIssue unclosed(int row, int line)
{
    return BowlerImportIssue{bowlerImportUnclosedQuoteMessage(line), row};
}

TEST(BowlerImport, LineQuoting)
{
    const QChar comma(u',');
    // The space before the opening quote is trimmed away, and the comma inside the quotes does not
    // split the cell.
    EXPECT_EQ(parseBowlerImportLine(QStringLiteral("Tanner, \"Hale, Jr\",x"), comma),
              (QStringList{"Tanner", "Hale, Jr", "x"}));
    // Inside quotes, a doubled quote stands for one literal quote.
    EXPECT_EQ(parseBowlerImportLine(QStringLiteral("\"say \"\"hi\"\"\",b"), comma), (QStringList{"say \"hi\"", "b"}));
    // Trimming also applies to white space inside the quotes.
    EXPECT_EQ(parseBowlerImportLine(QStringLiteral("\"  Rob  \",b"), comma), (QStringList{"Rob", "b"}));
    // A quote may open mid-cell; an unclosed quote runs to the end of the line.
    EXPECT_EQ(parseBowlerImportLine(QStringLiteral("ab\"c,d\"e,f"), comma), (QStringList{"abc,de", "f"}));
    bool open = false;
    EXPECT_EQ(parseBowlerImportLine(QStringLiteral("a,\"b,c"), comma, &open), (QStringList{"a", "b,c"}));
    EXPECT_TRUE(open);
    // The flag is still true from the call above, so the parser must write false itself. The three
    // quotes are one literal quote followed by the closing one.
    EXPECT_EQ(parseBowlerImportLine(QStringLiteral("\"a\"\"\",b"), comma, &open), (QStringList{"a\"", "b"}));
    EXPECT_FALSE(open);
    // Empty cells are kept, two commas making three cells, because dropping them would shift later
    // columns.
    EXPECT_EQ(parseBowlerImportLine(QStringLiteral(",,"), comma), (QStringList{"", "", ""}));
}

TEST(BowlerImport, CasesTable)
{
    // Both lists are compared in full and in order, so a row that should yield nothing must be
    // missing from both.
    struct Case {
        const char* name;
        // Lines may end in LF, CR or CRLF. A tab in the first line makes tab the delimiter for the
        // whole text, so "Ann, B" further down stays one cell. Without a header the columns are
        // read by position and cells after the eighth are ignored.
        QString text;
        // A header counts as row 1, so data under it starts at 2. Rows that are blank or hold only
        // delimiters take no number: in the CR and CRLF case Ann is row 2, Bo is row 3 and Cy,
        // after a line of commas, is row 4. The last word of a full name is the last name, unless
        // a comma form such as "Tanner, Rob" puts it first. Separate name columns win, and the
        // full name only fills the part they leave blank.
        QList<BowlerImportDraft> drafts;
        // The issue without a row number is for text that has no content at all. A header with
        // nothing under it gives neither drafts nor issues. A single-word name such as "Cher"
        // counts as a missing name, because no last name can be taken from it.
        QList<BowlerImportIssue> issues;
    } cases[] = {
        {"empty", QString(), {}, {BowlerImportIssue{kBowlerImportNoRowsMessage, std::nullopt}}},
        {"white space only",
         QStringLiteral(" \r\n\t\n  "),
         {},
         {BowlerImportIssue{kBowlerImportNoRowsMessage, std::nullopt}}},
        {"only delimiters",
         QStringLiteral(",,,\n , ,"),
         {},
         {BowlerImportIssue{kBowlerImportNoRowsMessage, std::nullopt}}},
        {"no header, fixed columns",
         QStringLiteral("Rob,Tanner,Robbie,5551234567,rob@x.com,male,2020-01-01,Pin Pals,extra,more"),
         {draft(1, "Rob", "Tanner", "Robbie", "5551234567", "rob@x.com", "male", "2020-01-01", "Pin Pals")},
         {}},
        {"no header, short row", QStringLiteral("Rob,Tanner"), {draft(1, "Rob", "Tanner")}, {}},
        {"tab in first line makes commas data",
         QStringLiteral("Rob\tTanner\n\"Hale, Jr\"\tAnn, B"),
         {draft(1, "Rob", "Tanner"), draft(2, "Hale, Jr", "Ann, B")},
         {}},
        {"header only", QStringLiteral("First Name,Last Name"), {}, {}},
        {"header missing names", QStringLiteral("First,Last,Email\n,,rob@x.com"), {}, {missing(2)}},
        {"header synonyms in any order",
         QStringLiteral("Team Name,E-mail,Surname,Goes By,Mobile,Gender,Member Since,FName\n"
                        "Pin Pals,rob@x.com,Tanner,Robbie,555,M,2020,Rob"),
         {draft(2, "Rob", "Tanner", "Robbie", "555", "rob@x.com", "M", "2020", "Pin Pals")},
         {}},
        {"unknown header cells ignored, repeats ignored",
         QStringLiteral("Phone #,First Name,Date of enrolment,Last,Surname\n555,Rob,2020,Tanner,Other"),
         {draft(2, "Rob", "Tanner", "", "555")},
         {}},
        {"full name comma form",
         QStringLiteral("Name,Phone\n\"Tanner, Rob\",555"),
         {draft(2, "Rob", "Tanner", "", "555")},
         {}},
        {"full name words",
         QStringLiteral("Bowler\n  Mary   Ann Tanner-Hale "),
         {draft(2, "Mary Ann", "Tanner-Hale")},
         {}},
        {"full name comma with blank part falls back to words",
         QStringLiteral("Player\n\"Rob Tanner,\""),
         {draft(2, "Rob", "Tanner,")},
         {}},
        {"full name one word", QStringLiteral("Name\nCher"), {}, {missing(2)}},
        {"own columns win over full name",
         QStringLiteral("First Name,Last Name,Name\nRobert,,Rob Tanner\n,Smith,Ann Jones"),
         {draft(2, "Robert", "Tanner"), draft(3, "Ann", "Smith")},
         {}},
        {"header that names no column is data",
         QStringLiteral("Foo,Bar,Baz\nRob,Tanner"),
         {draft(1, "Foo", "Bar", "Baz"), draft(2, "Rob", "Tanner")},
         {}},
        {"blank lines do not count, CR and CRLF",
         QStringLiteral("First,Last\r\n\r\n  \rAnn,Lee\r\rBo,\n\n,,\nCy,Ma"),
         {draft(2, "Ann", "Lee"), draft(4, "Cy", "Ma")},
         {missing(3)}},
        {"duplicates are both drafts",
         QStringLiteral("Rob,Tanner\nRob,Tanner"),
         {draft(1, "Rob", "Tanner"), draft(2, "Rob", "Tanner")},
         {}},
        {"dates kept as entered",
         QStringLiteral("First,Last,Enroll Date\nRob,Tanner,3/4/2021"),
         {draft(2, "Rob", "Tanner", "", "", "", "", "3/4/2021")},
         {}},
        // The rest of the line ran into one cell: reported with the line it
        // is on (blank lines count there), never imported.
        {"unclosed quote in a row",
         QStringLiteral("First,Last\n\nAnn,\"Lee,x\nBo,Ma"),
         {draft(3, "Bo", "Ma")},
         {unclosed(2, 3)}},
        {"unclosed quote without a header",
         QStringLiteral("\"Ann,Lee\nBo,Ma"),
         {draft(2, "Bo", "Ma")},
         {unclosed(1, 1)}},
        // The broken header still names its columns, so the rows under it
        // are not read by position.
        {"unclosed quote in the header",
         QStringLiteral("\"Email,First Name,Last Name\na@x.com,Ann,Lee"),
         {draft(2, "Ann", "Lee", "", "", "a@x.com")},
         {unclosed(1, 1)}},
    };
    for (const Case& c : cases) {
        // A first line is a header only if at least one cell names a known column; "Foo,Bar,Baz"
        // is therefore imported as a bowler. When two cells name the same column the first one is
        // used, so Last beats the later Surname.
        const BowlerImportParseResult r = parseBowlerImportText(c.text);
        EXPECT_EQ(r.drafts, c.drafts) << c.name;
        EXPECT_EQ(r.issues, c.issues) << c.name;
    }
}

TEST(BowlerImport, DisplayMessage)
{
    // This issue has no row, so its message must come without the "Row" prefix that the next check
    // expects.
    EXPECT_EQ(parseBowlerImportText(QString()).issues.at(0).displayMessage(), kBowlerImportNoRowsMessage);
    EXPECT_EQ(missing(2).displayMessage(), QStringLiteral("Row 2: ") + kBowlerImportMissingNameMessage);
    // The text is spelled out here instead of taken from the helper, so a change of wording has to
    // be made in this test too.
    EXPECT_EQ(unclosed(2, 3).displayMessage(),
              QStringLiteral("Row 2: A quote opened on line 3 is never closed. Add the closing double quote (\") and "
                             "import this row again."));
}

} // namespace
