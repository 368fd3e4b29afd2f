/*
 * Builds the text and file names of backups and draws match scorecards as PDF. For a scorecard,
 * renderScorecardPdf first collects and checks both teams' scores for the games, then has
 * ScorecardLayout draw one page per game through PdfWriter, which wraps the libharu document.
 * Layout works in points from the top of the page, and PdfWriter flips the y axis. Library errors
 * are stored as they occur and thrown at the next check, so drawing code must be followed by one.
 */
#include "utils/export_utils.h"

#include <QRegularExpression>
#include <array>
#include <cmath>
#include <hpdf.h>

#include "models/errors.h"
#include "models/record_support.h"
#include "utils/date_utils.h"
#include "utils/schedule_utils.h"

namespace velmora {

namespace {

// --- Backup ----------------------------------------------------------------------------

QString zeroPadded(int value, int width)
{
    // The width is a minimum: a longer number is written in full, not cut.
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

} // namespace

QString buildBackupJson(const Json& snapshot)
{
    // Indents by two spaces and leaves non-ASCII characters unescaped. The replace handler puts
    // U+FFFD in place of invalid UTF-8, where the default handler would throw and no backup text
    // would result.
    return QString::fromStdString(snapshot.dump(2, ' ', false, Json::error_handler_t::replace));
}

QString backupLabelSlug(const QString& label)
{
    const QString lower = trimText(label).toLower();
    QString slug;
    for (const QChar c : lower) {
        // A run of other characters becomes one underscore: "Bob's  Lanes!" gives "bob_s_lanes_"
        // here and "bob_s_lanes" after the trimming below.
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            slug.append(c);
        else if (!slug.endsWith(u'_'))
            slug.append(u'_');
    }
    // Runs are already collapsed, so removing one underscore per end is enough. A label such as
    // "!!!" ends up empty and falls back to "backup".
    if (slug.startsWith(u'_'))
        slug.remove(0, 1);
    if (slug.endsWith(u'_'))
        slug.chop(1);
    return slug.isEmpty() ? QStringLiteral("backup") : slug;
}

QString exportTimestamp(const DateTime& time)
{
    // Uses local time, with fields from year down to second at fixed widths, so for four-digit
    // years names with the same prefix sort by local time: 20240304_190507.
    const DateTime local = time.toLocal();
    return zeroPadded(local.year(), 4) + zeroPadded(local.month(), 2) + zeroPadded(local.day(), 2) + u'_'
           + zeroPadded(local.hour(), 2) + zeroPadded(local.minute(), 2) + zeroPadded(local.second(), 2);
}

QString backupFileName(const QString& label, const DateTime& time)
{
    return QStringLiteral("velmora_") + backupLabelSlug(label) + u'_' + exportTimestamp(time) + QStringLiteral(".json");
}

bool beginsAsBackup(const QString& text)
{
    // Looks at the opening brace and first key alone, after an optional byte order mark and white
    // space. The rest is not parsed, so a file cut off later still matches; a match does not mean
    // that the text is valid JSON.
    static const QRegularExpression start(
        QStringLiteral(R"re(^\x{FEFF}?\s*\{\s*"(schemaVersion|nextGeneratedId|club|applicationSettings)"\s*:)re"));
    return start.match(text).hasMatch();
}

QString damagedBackupMessage()
{
    return QStringLiteral("This backup file is damaged or cut off. Nothing was changed.");
}

// --- Scorecard PDF -----------------------------------------------------------------------

namespace {

struct Rgb {
    // Components run from 0 to 1, as libharu expects, hence the division by 255 below.
    float r, g, b;
};
constexpr Rgb kSlate{0x26 / 255.f, 0x32 / 255.f, 0x38 / 255.f};
constexpr Rgb kBeige{0xF3 / 255.f, 0xF0 / 255.f, 0xEA / 255.f};
constexpr Rgb kGreen{0xE6 / 255.f, 0xF2 / 255.f, 0xDA / 255.f};
constexpr Rgb kGrey{0x61 / 255.f, 0x61 / 255.f, 0x61 / 255.f};
constexpr Rgb kWhite{1.f, 1.f, 1.f};
constexpr Rgb kBlack{0.f, 0.f, 0.f};

// US Letter in landscape, in points of 1/72 inch: 11 by 8.5 inches. Must agree with the size set
// in addPage, because the y flip relies on kPageHeight.
constexpr float kPageWidth = 792;
constexpr float kPageHeight = 612;
constexpr float kMargin = 24;
constexpr float kTextWidth = kPageWidth - 2 * kMargin;

const QString kLegend = QStringLiteral("Legend: R9/R12 = ringers, 9s/12s = splits, - = miss, ABS = absentee");

// Unicode to the WinAnsi code page of the standard fonts; what it lacks
// becomes "?".
QByteArray winAnsi(const QString& text)
{
    // Covers the 0x80 to 0x9F range, where the code page departs from Unicode. Other characters it
    // holds have the same number in both and need no entry.
    static const QHash<char16_t, char> extra = {
        {0x20AC, char(0x80)}, {0x201A, char(0x82)}, {0x0192, char(0x83)}, {0x201E, char(0x84)}, {0x2026, char(0x85)},
        {0x2020, char(0x86)}, {0x2021, char(0x87)}, {0x02C6, char(0x88)}, {0x2030, char(0x89)}, {0x0160, char(0x8A)},
        {0x2039, char(0x8B)}, {0x0152, char(0x8C)}, {0x017D, char(0x8E)}, {0x2018, char(0x91)}, {0x2019, char(0x92)},
        {0x201C, char(0x93)}, {0x201D, char(0x94)}, {0x2022, char(0x95)}, {0x2013, char(0x96)}, {0x2014, char(0x97)},
        {0x02DC, char(0x98)}, {0x2122, char(0x99)}, {0x0161, char(0x9A)}, {0x203A, char(0x9B)}, {0x0153, char(0x9C)},
        {0x017E, char(0x9E)}, {0x0178, char(0x9F)}};
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\t' || c == u'\n' || c == u'\r') {
            out.append(' ');
        } else if (c < 0x20) {
            // Other control characters are dropped. That includes a zero character, which would
            // otherwise end the string early when it is passed on as a C string.
            continue;
        } else if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.append(char(c));
        } else if (const auto it = extra.constFind(c); it != extra.constEnd()) {
            out.append(*it);
        } else {
            // A character outside the basic plane takes two UTF-16 units; skipping the second
            // gives one "?" instead of two.
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ++i;
            out.append('?');
        }
    }
    return out;
}

// Handles owned by the PDF document, so they must not be used after the PdfWriter that supplied
// them is gone.
struct Fonts {
    HPDF_Font regular = nullptr;
    HPDF_Font bold = nullptr;
};

struct TextStyle {
    HPDF_Font font;
    float size;
    Rgb color;
};

enum class Align { left, center };

// Owns one libharu document and its current page. Call addPage before drawing, since there is no
// page until then. The drawing methods do not report failure themselves; check() throws the first
// stored error, and keeps throwing it, because the error is not reset.
class PdfWriter {
public:
    PdfWriter()
    {
        m_doc = HPDF_New(&PdfWriter::onError, this);
        if (!m_doc)
            throw StateError(QStringLiteral("The PDF writer could not start."));
        HPDF_SetCompressionMode(m_doc, HPDF_COMP_ALL);
        // The two standard Type 1 fonts; viewers supply them, nothing is embedded.
        m_fonts.regular = HPDF_GetFont(m_doc, "Helvetica", "WinAnsiEncoding");
        m_fonts.bold = HPDF_GetFont(m_doc, "Helvetica-Bold", "WinAnsiEncoding");
        check();
    }
    ~PdfWriter() { HPDF_Free(m_doc); }
    // The document has a single owner and its error callback holds this object's address, so a
    // copy would free the document twice and leave errors going to the wrong object.
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    const Fonts& fonts() const { return m_fonts; }

    void setTitle(const QString& title)
    {
        HPDF_SetInfoAttr(m_doc, HPDF_INFO_TITLE, winAnsi(title).constData());
        HPDF_SetInfoAttr(m_doc, HPDF_INFO_CREATOR, "Velmora");
        check();
    }

    void addPage()
    {
        m_page = HPDF_AddPage(m_doc);
        HPDF_Page_SetSize(m_page, HPDF_PAGE_SIZE_LETTER, HPDF_PAGE_LANDSCAPE);
        check();
    }

    // Layout uses top-down y; the page's own origin is bottom-left.
    void fillRect(float x, float y, float w, float h, Rgb color)
    {
        HPDF_Page_SetRGBFill(m_page, color.r, color.g, color.b);
        // libharu takes the lower left corner, so the height is subtracted as well: a box at y 24
        // with height 50 starts at 612 - 24 - 50 = 538.
        HPDF_Page_Rectangle(m_page, x, kPageHeight - y - h, w, h);
        HPDF_Page_Fill(m_page);
    }
    void strokeRect(float x, float y, float w, float h, float lineWidth, Rgb color)
    {
        HPDF_Page_SetLineWidth(m_page, lineWidth);
        HPDF_Page_SetRGBStroke(m_page, color.r, color.g, color.b);
        HPDF_Page_Rectangle(m_page, x, kPageHeight - y - h, w, h);
        HPDF_Page_Stroke(m_page);
    }
    void line(float x1, float y1, float x2, float y2, float lineWidth, Rgb color)
    {
        HPDF_Page_SetLineWidth(m_page, lineWidth);
        HPDF_Page_SetRGBStroke(m_page, color.r, color.g, color.b);
        HPDF_Page_MoveTo(m_page, x1, kPageHeight - y1);
        HPDF_Page_LineTo(m_page, x2, kPageHeight - y2);
        HPDF_Page_Stroke(m_page);
    }

    static float lineHeight(const TextStyle& s)
    {
        // Font metrics are in thousandths of the font size. The descent is negative, so
        // subtracting it adds the part below the baseline.
        return s.size * float(HPDF_Font_GetAscent(s.font) - HPDF_Font_GetDescent(s.font)) / 1000.f;
    }
    static float textWidth(const TextStyle& s, const QByteArray& text)
    {
        if (text.isEmpty())
            return 0;
        const HPDF_TextWidth w =
            HPDF_Font_TextWidth(s.font, reinterpret_cast<const HPDF_BYTE*>(text.constData()), HPDF_UINT(text.size()));
        return float(w.width) * s.size / 1000.f;
    }
    // The text cut with "..." so that it fits the width.
    static QByteArray fitted(const TextStyle& s, QByteArray text, float width)
    {
        if (textWidth(s, text) <= width)
            return text;
        // Cutting by bytes is correct because winAnsi writes one byte per character. When not even
        // one character fits beside the dots, the result is empty and text() draws nothing.
        while (!text.isEmpty() && textWidth(s, text + "...") > width)
            text.chop(1);
        return text.isEmpty() ? QByteArray() : text + "...";
    }

    // One line of text whose line box starts at `top`, aligned in [x, x + width].
    void text(const QString& value, float x, float top, float width, const TextStyle& s, Align align)
    {
        const QByteArray bytes = fitted(s, winAnsi(value), width);
        if (bytes.isEmpty())
            return;
        const float w = textWidth(s, bytes);
        const float left = align == Align::center ? x + (width - w) / 2 : x;
        // Text is placed by its baseline, which lies one ascent below the top of the line box.
        const float baseline = top + s.size * float(HPDF_Font_GetAscent(s.font)) / 1000.f;
        HPDF_Page_BeginText(m_page);
        HPDF_Page_SetFontAndSize(m_page, s.font, s.size);
        // Text is painted with the fill colour, which fillRect also changes, so it has to be set
        // again for this text.
        HPDF_Page_SetRGBFill(m_page, s.color.r, s.color.g, s.color.b);
        HPDF_Page_TextOut(m_page, left, kPageHeight - baseline, bytes.constData());
        HPDF_Page_EndText(m_page);
    }

    QByteArray save()
    {
        HPDF_SaveToStream(m_doc);
        check();
        // Passes the buffer capacity in and takes the byte count back; the array is then resized
        // to that count.
        HPDF_UINT32 size = HPDF_GetStreamSize(m_doc);
        QByteArray out(qsizetype(size), Qt::Uninitialized);
        HPDF_GetContents(m_doc, reinterpret_cast<HPDF_BYTE*>(out.data()), &size);
        check();
        out.resize(qsizetype(size));
        return out;
    }

    void check() const
    {
        if (m_error != HPDF_OK)
            throw StateError(QStringLiteral("The PDF writer failed (error 0x%1, detail %2).")
                                 .arg(qulonglong(m_error), 4, 16, QLatin1Char('0'))
                                 .arg(qulonglong(m_detail)));
    }

private:
    // Called from inside the C library, through whose frames an exception must not pass. It
    // therefore stores the codes and leaves the throwing to check().
    static void onError(HPDF_STATUS error, HPDF_STATUS detail, void* self)
    {
        auto* writer = static_cast<PdfWriter*>(self);
        // The first error is kept, as later ones are often just its consequences.
        if (writer->m_error == HPDF_OK) {
            writer->m_error = error;
            writer->m_detail = detail;
        }
    }

    HPDF_Doc m_doc = nullptr;
    HPDF_Page m_page = nullptr;
    Fonts m_fonts;
    HPDF_STATUS m_error = HPDF_OK;
    HPDF_STATUS m_detail = HPDF_OK;
};

// A line break in the text starts a new line in the cell; board() splits at it and makes the row
// taller.
struct BoardCell {
    QString text;
    Align align = Align::center;
};

// Nine cells in fixed order: name, frames 1 to 3, frame score, frames 4 to 6, total score.
struct BoardRow {
    std::array<BoardCell, 9> cells;
    Rgb background = kWhite;
    bool bold = false;
    Rgb color = kBlack;
};

// Returns a reference into the game, valid as long as the game's score list is unchanged. The
// frame count is checked here because boardRows reads six frames by index. gameNumber serves the
// error messages alone.
const TeamGameScore& teamScoreOf(const MatchGame& game, const QString& teamId, int gameNumber)
{
    for (const TeamGameScore& score : game.teamScores) {
        if (score.teamId == teamId) {
            if (score.frames.size() != TeamGameScore::frameCount)
                throw StateError(
                    QStringLiteral("Game %1 of team %2 does not hold six frames.").arg(gameNumber).arg(teamId));
            return score;
        }
    }
    throw StateError(QStringLiteral("Game %1 holds no score for team %2.").arg(gameNumber).arg(teamId));
}

QString attemptMarks(const BowlerAttempt& attempt)
{
    QString text = scorecardDisplayMark(attempt.ball1Result);
    // A second ball is added after a slash: "S9" and "M" give "9s/-". If it is blank, the slash is
    // left out too.
    if (!trimText(attempt.ball2Result).isEmpty())
        text += u'/' + scorecardDisplayMark(attempt.ball2Result);
    return text;
}

QList<BoardRow> boardRows(const LeagueMatch& match, const TeamGameScore& score, const QString& teamName,
                          const BowlerNames& names)
{
    QList<BoardRow> rows;
    BoardRow head;
    head.background = kSlate;
    head.bold = true;
    head.color = kWhite;
    head.cells = {
        BoardCell{teamName, Align::left}, {"1"}, {"2"}, {"3"}, {"Frame\nScore"}, {"4"}, {"5"}, {"6"}, {"Total\nScore"}};
    rows.append(head);
    BoardRow sub;
    sub.background = kBeige;
    sub.bold = true;
    sub.cells = {BoardCell{QStringLiteral("Bowler"), Align::left},
                 {"1"},
                 {"2"},
                 {"3"},
                 {"Frame"},
                 {"4"},
                 {"5"},
                 {"6"},
                 {"Total"}};
    rows.append(sub);

    const QList<MatchLineupSlot> lineup = match.lineupSlotsForTeam(score.teamId);
    // At least six rows, because the rows also carry the scores of the six frames. With a lineup
    // of four, the last two rows have no name but still show frames 5 and 6.
    const qsizetype count = std::max<qsizetype>(6, lineup.size());
    for (qsizetype k = 0; k < count; ++k) {
        BoardRow row;
        row.background = k % 2 == 0 ? kGreen : kWhite;
        QString name;
        if (k < lineup.size()) {
            const MatchLineupSlot& slot = lineup.at(k);
            // A known player's name comes first, then the slot's label. Without a player id, a
            // blank label is replaced by a fixed text that tells an absence from an open slot.
            if (slot.playerId)
                name = names.value(*slot.playerId, slot.label);
            else if (!trimText(slot.label).isEmpty())
                name = slot.label;
            else
                name = slot.isAbsent ? QStringLiteral("Absent") : QStringLiteral("Open Slot");
        }
        row.cells[0] = BoardCell{name, Align::left};
        // Skips the name column 0 and the frame score column 4, so the fourth frame goes to column
        // 5.
        static constexpr std::array<int, 6> frameColumn{1, 2, 3, 5, 6, 7};
        for (int f = 0; f < 6; ++f) {
            const ScoreFrame& frame = score.frames.at(f);
            // Attempts are matched to bowlers by position in the lineup; a frame with fewer
            // attempts leaves the cell empty.
            if (k < frame.attempts.size())
                row.cells[frameColumn[f]].text = attemptMarks(frame.attempts.at(k));
        }
        // The two score columns go by frame, not by bowler: row k shows the score and running
        // total of frame k + 1, whoever is named in that row.
        if (k < score.frames.size()) {
            const ScoreFrame& frame = score.frames.at(k);
            // An unplayed frame stays blank instead of showing 0, while one marked complete is
            // shown even without attempts.
            if (!frame.attempts.isEmpty() || frame.isComplete) {
                row.cells[4].text = QString::number(frame.frameScore);
                row.cells[8].text = QString::number(frame.runningTotal);
            }
        }
        rows.append(row);
    }
    return rows;
}

// Draws scorecard pages from the top down: header box, two boards, legend. It keeps a reference to
// the writer, which must outlive it, and measures the 9-point line height once for the row
// heights.
class ScorecardLayout {
public:
    ScorecardLayout(PdfWriter& pdf) : m_pdf(pdf)
    {
        const Fonts& f = pdf.fonts();
        m_cell = TextStyle{f.regular, 9, kBlack};
        m_cellBold = TextStyle{f.bold, 9, kBlack};
        m_line9 = PdfWriter::lineHeight(m_cell);
    }

    void page(const QString& leagueName, const LeagueMatch& match, int gameIndex, const TeamGameScore& score1,
              const TeamGameScore& score2, const QString& team1Name, const QString& team2Name, const BowlerNames& names)
    {
        m_pdf.addPage();
        // A date that does not parse is printed as stored, trimmed, so the page is still produced.
        const QString dateText = [&] {
            const auto parsed = tryParseDate(trimText(match.date));
            return parsed ? formatLongDate(*parsed) : trimText(match.date);
        }();
        const QString info = leagueName + QStringLiteral(" - ") + dateText + QStringLiteral(" - Lanes ")
                             + formatLanePair(match.lanePair) + QStringLiteral(" - Game ")
                             + QString::number(gameIndex + 1);
        float y = header(score1.totalScore(), score2.totalScore(), team1Name, team2Name, info);

        const QList<BoardRow> rows1 = boardRows(match, score1, team1Name, names);
        const QList<BoardRow> rows2 = boardRows(match, score2, team2Name, names);
        const TextStyle legend{m_pdf.fonts().regular, 9, kGrey};
        const float legendHeight = 10 + PdfWriter::lineHeight(legend);
        // What is left for both boards after the bottom margin, the legend, the header, the gap of
        // 18 above the first board and the gap of 14 between them. The same gaps are applied when
        // y is advanced below.
        const float available = kPageHeight - kMargin - legendHeight - y - 18 - 14;
        // The 4 are the two heading rows of each board, whose padding is fixed and not part of the
        // fitting.
        const float padding = rowPadding(rows1.size() + rows2.size() - 4, available);
        y += 18;
        y = board(rows1, y, padding) + 14;
        board(rows2, y, padding);
        m_pdf.text(kLegend, kMargin, kPageHeight - kMargin - PdfWriter::lineHeight(legend), kTextWidth, legend,
                   Align::center);
    }

private:
    // Returns the y below the header box.
    float header(int total1, int total2, const QString& team1Name, const QString& team2Name, const QString& info)
    {
        const Fonts& f = m_pdf.fonts();
        const TextStyle name{f.bold, 17, kSlate};
        const TextStyle total{f.bold, 15, kSlate};
        const TextStyle vs{f.bold, 18, kSlate};
        const TextStyle line{f.regular, 11, kSlate};
        const float border = 1;
        const float innerX = kMargin + border;
        const float innerWidth = kTextWidth - 2 * border;
        // Two equal team cells around a middle strip of 88 for "VS": (742 - 88) / 2 = 327 points
        // each.
        const float cellWidth = (innerWidth - 88) / 2;
        const float cellHeight = 10 + PdfWriter::lineHeight(name) + 4 + PdfWriter::lineHeight(total) + 10;
        const float lineHeight = 8 + PdfWriter::lineHeight(line) + 8;
        const float top = kMargin + border;
        const float boxHeight = cellHeight + lineHeight + 2 * border;

        auto teamCell = [&](float x, const QString& teamName, int teamTotal) {
            m_pdf.fillRect(x, top, cellWidth, cellHeight, kBeige);
            m_pdf.text(teamName, x + 12, top + 10, cellWidth - 24, name, Align::center);
            m_pdf.text(QString::number(teamTotal), x + 12, top + 10 + PdfWriter::lineHeight(name) + 4, cellWidth - 24,
                       total, Align::center);
        };
        teamCell(innerX, team1Name, total1);
        m_pdf.text(QStringLiteral("VS"), innerX + cellWidth, top + (cellHeight - PdfWriter::lineHeight(vs)) / 2, 88, vs,
                   Align::center);
        teamCell(innerX + cellWidth + 88, team2Name, total2);
        m_pdf.text(info, innerX + 12, top + cellHeight + 8, innerWidth - 24, line, Align::center);
        // A stroke is centred on its path, so the rectangle is moved in by half the line width to
        // keep the outer edge on the margin.
        m_pdf.strokeRect(kMargin + border / 2, kMargin + border / 2, kTextWidth - border, boxHeight - border, border,
                         kGrey);
        return kMargin + boxHeight;
    }

    // Vertical cell padding that lets both boards fit above the legend:
    // 7 points when there is room, less for long lineups.
    float rowPadding(qsizetype bowlerRows, float available) const
    {
        // Per board: two borders, a two-line heading and a one-line heading, each heading with 14
        // of padding. This mirrors the 7 points per side that board() gives its first two rows;
        // change them together.
        const float fixed = 2 * (2 + 14 + 2 * m_line9 + 14 + m_line9); // borders and the header rows
        const float perRow = bowlerRows > 0 ? (available - fixed) / float(bowlerRows) : 0;
        // Half of what a row has beyond its text line goes above and half below: a share of 20
        // with a line height of 8 gives 6.
        const float padding = (perRow - m_line9) / 2;
        return std::clamp(padding, 1.f, 7.f);
    }

    std::array<float, 9> columnWidths(const QList<BoardRow>& rows) const
    {
        // The fixed columns take 140 + 58 + 58 = 256, the number subtracted for room below. Zeros
        // mark the frame columns, which are worked out from their content.
        std::array<float, 9> widths{140, 0, 0, 0, 58, 0, 0, 0, 58};
        static constexpr std::array<int, 6> frames{1, 2, 3, 5, 6, 7};
        float content = 0;
        for (const int c : frames) {
            float widest = 0;
            for (const BoardRow& row : rows) {
                const TextStyle& s = row.bold ? m_cellBold : m_cell;
                for (const QString& part : row.cells[c].text.split(u'\n'))
                    widest = std::max(widest, PdfWriter::textWidth(s, winAnsi(part)));
            }
            // Adds the 6 points of side padding that board() leaves on the left and right of a
            // cell.
            widths[c] = widest + 12;
            content += widths[c];
        }
        // The frames share what the fixed columns leave, beyond their content.
        const float room = kTextWidth - 256;
        // Room is 744 - 256 = 488. Content of 188 leaves 300, so each frame gains 50; content of
        // 610 is scaled down by 488 / 610 = 0.8. Either way the six columns fill the room.
        for (const int c : frames)
            widths[c] = content <= room ? widths[c] + (room - content) / 6 : widths[c] * room / content;
        return widths;
    }

    // Draws a board from `top`; returns the y below it.
    float board(const QList<BoardRow>& rows, float top, float padding)
    {
        const std::array<float, 9> widths = columnWidths(rows);
        const float border = 1;
        float y = top + border;
        QList<float> rowBottoms;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const BoardRow& row = rows.at(r);
            // The first two rows are the headings and keep 7 points whatever the lineup length;
            // rowPadding counts on this.
            const float pad = r < 2 ? 7 : padding;
            int lines = 1;
            for (const BoardCell& cell : row.cells)
                lines = std::max(lines, int(cell.text.count(u'\n')) + 1);
            const float height = 2 * pad + lines * m_line9;
            m_pdf.fillRect(kMargin + border, y, kTextWidth - 2 * border, height, row.background);
            float x = kMargin + border;
            TextStyle style = row.bold ? m_cellBold : m_cell;
            style.color = row.color;
            for (int c = 0; c < 9; ++c) {
                // The last cell runs to the inside of the right border. The widths add up to 744
                // but the space between the borders is 742, so this cell takes up the difference.
                const float w = c == 8 ? kMargin + kTextWidth - border - x : widths[c];
                const QStringList parts = row.cells[c].text.split(u'\n');
                // Centres the block of lines vertically, so a one-line cell sits in the middle of
                // a two-line heading row.
                const float textTop = y + (height - float(parts.size()) * m_line9) / 2;
                for (qsizetype i = 0; i < parts.size(); ++i)
                    m_pdf.text(parts.at(i), x + 6, textTop + float(i) * m_line9, w - 12, style, row.cells[c].align);
                x += w;
            }
            y += height;
            rowBottoms.append(y);
        }
        // Grid lines between cells, then the box.
        float x = kMargin + border;
        // Drawn after the rows, since their backgrounds would otherwise cover the lines. Nine
        // columns need eight inner lines.
        for (int c = 0; c < 8; ++c) {
            x += widths[c];
            m_pdf.line(x, top + border, x, y, 0.8f, kGrey);
        }
        // Leaves out the bottom of the last row, where the box itself is drawn.
        for (qsizetype r = 0; r + 1 < rowBottoms.size(); ++r)
            m_pdf.line(kMargin + border, rowBottoms.at(r), kMargin + kTextWidth - border, rowBottoms.at(r), 0.8f,
                       kGrey);
        const float bottom = y + border;
        m_pdf.strokeRect(kMargin + border / 2, top + border / 2, kTextWidth - border, bottom - top - border, border,
                         kGrey);
        return bottom;
    }

    PdfWriter& m_pdf;
    TextStyle m_cell{};
    TextStyle m_cellBold{};
    float m_line9 = 9;
};

} // namespace

QString scorecardDisplayMark(const QString& mark)
{
    // The comparison is case-sensitive. "M" and "-" both show as a dash, "S9" becomes "9s", and a
    // mark not listed here, such as "R9", comes back trimmed.
    const QString m = trimText(mark);
    if (m == QLatin1String("M") || m == QLatin1String("-"))
        return QStringLiteral("-");
    if (m == QLatin1String("S9"))
        return QStringLiteral("9s");
    if (m == QLatin1String("S12"))
        return QStringLiteral("12s");
    return m;
}

QString scorecardFileName(const DateTime& time)
{
    return QStringLiteral("velmora_scorecard_") + exportTimestamp(time) + QStringLiteral(".pdf");
}

QByteArray renderScorecardPdf(const QString& leagueName, const LeagueMatch& match, const BowlerNames& bowlerNames,
                              const QString& team1Name, const QString& team2Name)
{
    if (match.gameSets.isEmpty())
        throw StateError(QStringLiteral("The match has no games to print."));
    // Both teams' scores are fetched for the games before the PDF is started, so a missing score
    // or a wrong frame count throws before anything is drawn.
    QList<std::pair<TeamGameScore, TeamGameScore>> scores;
    for (qsizetype g = 0; g < match.gameSets.size(); ++g) {
        const MatchGame& game = match.gameSets.at(g);
        scores.append({teamScoreOf(game, match.team1Id, int(g + 1)), teamScoreOf(game, match.team2Id, int(g + 1))});
    }
    PdfWriter pdf;
    pdf.setTitle(team1Name + QStringLiteral(" vs ") + team2Name);
    ScorecardLayout layout(pdf);
    for (qsizetype g = 0; g < scores.size(); ++g) {
        layout.page(leagueName, match, int(g), scores.at(g).first, scores.at(g).second, team1Name, team2Name,
                    bowlerNames);
        // The drawing calls just store their errors; checking here stops at the page that failed
        // instead of drawing the rest.
        pdf.check();
    }
    return pdf.save();
}

} // namespace velmora
