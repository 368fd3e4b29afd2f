/*
 * Brings names, e-mail addresses and phone numbers into a fixed shape, both as whole values and on
 * each edit of a text field. The formatters call the plain text functions and then decide what
 * happens to the cursor. Name formatters keep the selection they are given, while the phone
 * formatter works it out again, because its punctuation shifts the digits. None of them looks at
 * the old value, so the result depends on the new value alone.
 */
#include "utils/input_formatters.h"

#include "models/record_support.h"

namespace velmora {

namespace {

bool isWhiteSpace(QChar c)
{
    // QChar::isSpace does not count U+FEFF, the byte order mark, which can come along with pasted
    // text.
    return c.isSpace() || c == QChar(0xFEFF);
}
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
bool isAsciiUpper(QChar c)
{
    return c >= u'A' && c <= u'Z';
}
bool isAsciiLower(QChar c)
{
    return c >= u'a' && c <= u'z';
}

// One pass with a "capitalise next" flag. The flag is set by the word-start
// characters in `starters` and cleared by anything else; a surrogate pair is
// copied as one character.
QString capitalizeWith(const QString& text, QStringView starters)
{
    QString out;
    out.reserve(text.size());
    bool capitalizeNext = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isAsciiUpper(c) || isAsciiLower(c)) {
            // Upper and lower case ASCII letters lie 32 apart: 'A' is 65 and 'a' is 97. Each
            // letter is lowered first, so capitals inside a word disappear.
            const char16_t lower = isAsciiUpper(c) ? char16_t(c.unicode() + 32) : c.unicode();
            out.append(QChar(capitalizeNext ? char16_t(lower - 32) : lower));
            capitalizeNext = false;
            continue;
        }
        out.append(c);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append(text.at(++i));
            capitalizeNext = false;
            continue;
        }
        // With the name starters, "o'NEIL-smith" gives "O'Neil-Smith". A digit or a non-ASCII
        // letter clears the flag, so "3rd" and "éva" keep their small letters.
        capitalizeNext = starters.contains(c);
    }
    return out;
}

QString collapseWhiteSpace(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool inRun = false;
    for (const QChar c : text) {
        if (isWhiteSpace(c)) {
            if (!inRun)
                out.append(u' ');
            inRun = true;
        } else {
            out.append(c);
            inRun = false;
        }
    }
    return out;
}

} // namespace

QString capitalizeNameInput(const QString& text)
{
    return capitalizeWith(text, u" -'");
}

QString capitalizeWordsInput(const QString& text)
{
    return capitalizeWith(text, u" -'/.");
}

QString normalizePersonName(const QString& text)
{
    // Collapsing must come before capitalising: it turns tabs and line breaks into plain spaces,
    // and of these only the space starts a word. "mary\tANN" becomes "Mary Ann".
    return capitalizeNameInput(collapseWhiteSpace(trimText(text)));
}

QString normalizeEmailAddress(const QString& text)
{
    return trimText(text).toLower();
}

QString formatUsPhoneNumber(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (isAsciiDigit(c)) {
            digits.append(c);
            if (digits.size() == 10)
                break;
        }
    }
    const qsizetype n = digits.size();
    // The layout grows with the count: "55", "(555)", "(555) 1", "(555) 123-4".
    if (n <= 2)
        return digits;
    if (n == 3)
        return u'(' + digits + u')';
    if (n <= 6)
        return u'(' + digits.left(3) + QStringLiteral(") ") + digits.mid(3);
    return u'(' + digits.left(3) + QStringLiteral(") ") + digits.mid(3, 3) + u'-' + digits.mid(6);
}

// --- Formatters ------------------------------------------------------------------

TextEditingValue PersonNameTextInputFormatter::formatEditUpdate(const TextEditingValue&,
                                                                const TextEditingValue& newValue) const
{
    // Capitalising swaps one character for one character, so the copied selection and composing
    // range still fit the text.
    TextEditingValue out = newValue;
    out.text = capitalizeNameInput(newValue.text);
    return out;
}

TextEditingValue CapitalizedWordsTextInputFormatter::formatEditUpdate(const TextEditingValue&,
                                                                      const TextEditingValue& newValue) const
{
    TextEditingValue out = newValue;
    out.text = capitalizeWordsInput(newValue.text);
    return out;
}

TextEditingValue LowercaseEmailTextInputFormatter::formatEditUpdate(const TextEditingValue&,
                                                                    const TextEditingValue& newValue) const
{
    TextEditingValue out = newValue;
    out.text = newValue.text.toLower();
    return out;
}

int UsPhoneNumberTextInputFormatter::digitCount(const QString& text)
{
    int count = 0;
    for (const QChar c : text)
        count += isAsciiDigit(c) ? 1 : 0;
    return count;
}

// Finds the offset just behind the given digit. In "(555) 123" the fourth digit is at index 6, so
// the answer is 7; with fewer digits than asked for, it is the end of the text.
int UsPhoneNumberTextInputFormatter::selectionOffsetForDigitCount(const QString& formatted, int digits)
{
    if (digits <= 0)
        return 0;
    int seen = 0;
    for (qsizetype i = 0; i < formatted.size(); ++i) {
        if (isAsciiDigit(formatted.at(i)) && ++seen == digits)
            return int(i + 1);
    }
    return int(formatted.size());
}

TextEditingValue UsPhoneNumberTextInputFormatter::formatEditUpdate(const TextEditingValue&,
                                                                   const TextEditingValue& newValue) const
{
    const QString& text = newValue.text;
    const QString formatted = formatUsPhoneNumber(text);
    const int kept = digitCount(formatted);
    // An unset selection is -1, and QString::left would return the whole text for a negative
    // length.
    const int end = clampInt(newValue.selection.end(), 0, int(text.size()));
    const int before = digitCount(text.left(end));
    TextEditingValue out;
    out.text = formatted;
    // The cursor is kept by digits passed, not by characters. With "555123" and the cursor behind
    // the 1, four digits lie before it, which puts it at 7 in "(555) 123". The minimum matters
    // when more than ten digits were entered and the surplus was dropped.
    out.selection = TextSelection::collapsed(selectionOffsetForDigitCount(formatted, std::min(kept, before)));
    // The old composing range counted positions in the unformatted text.
    out.composing = TextRange::empty();
    return out;
}

} // namespace velmora
