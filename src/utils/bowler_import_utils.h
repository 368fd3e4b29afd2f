#pragma once
// Bowler rows pasted from a spreadsheet or a CSV file, turned into drafts
// (one per usable row) and issues (one per row that cannot become a bowler).
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace velmora {

// One accepted row; every text is the trimmed cell, "" when the row has none.
struct BowlerImportDraft {
    int rowNumber = 0;
    QString firstName;
    QString lastName;
    QString nickname;
    QString phone;
    QString email;
    QString sex;
    QString enrollDate;
    QString team;

    bool operator==(const BowlerImportDraft&) const = default;
};

struct BowlerImportIssue {
    QString message;
    std::optional<int> rowNumber; // none for a problem of the whole text

    // "Row N: message", or the message alone without a row number.
    QString displayMessage() const;
    bool operator==(const BowlerImportIssue&) const = default;
};

struct BowlerImportParseResult {
    QList<BowlerImportDraft> drafts;
    QList<BowlerImportIssue> issues;

    bool operator==(const BowlerImportParseResult&) const = default;
};

// The store's answer to a bulk import.
struct BowlerImportResult {
    int importedCount = 0;
    int assignedCount = 0;
    int unassignedCount = 0;
    QStringList warnings;

    bool operator==(const BowlerImportResult&) const = default;
};

inline const QString kBowlerImportNoRowsMessage = QStringLiteral("Paste CSV or tab-delimited bowler rows to import.");
inline const QString kBowlerImportMissingNameMessage = QStringLiteral(
    "Missing first or last name. Supported columns are First Name, Last Name, Nickname, Phone, Email, Sex, "
    "Enroll Date, and Team.");

// A row whose quoted cell never closes: the rest of its line would land in
// one cell, so the row is reported, never imported.
QString bowlerImportUnclosedQuoteMessage(int lineNumber);

BowlerImportParseResult parseBowlerImportText(const QString& text);

// Cells of one line: double-quote quoting, doubled quotes inside quotes, each
// cell trimmed; an unclosed quote runs to the end of the line and sets
// `unclosed` when given. Exposed for the tests of the quoting rules.
QStringList parseBowlerImportLine(const QString& line, QChar delimiter, bool* unclosed = nullptr);

} // namespace velmora
