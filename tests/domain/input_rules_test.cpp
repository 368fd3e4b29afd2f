/*
 * Checks the clean-up of names, team or league words, e-mail addresses and phone numbers at two
 * levels. The plain rules turn one string into another and run through a single table. The
 * formatters apply such rules while a field is being edited, so they must also return a usable
 * selection. Changing case leaves offsets valid and the selection is passed through, whereas the
 * phone formatter rebuilds the text and has to work out a new caret.
 */
#include <gtest/gtest.h>

#include "utils/input_formatters.h"

using namespace velmora;

namespace velmora {
// Shows only the two offsets, so selections that differ in another field look alike in a failure
// message.
void PrintTo(const TextSelection& s, std::ostream* os)
{
    *os << "[" << s.baseOffset << "," << s.extentOffset << "]";
}
} // namespace velmora

namespace {

struct RuleCase {
    // A plain function pointer lets rules with this signature share one table, so a new rule needs
    // rows but no new loop.
    QString (*rule)(const QString&);
    const char* name;
    QString input;
    QString expected;
};

TEST(InputRules, TextRulesTable)
{
    // Outside the BMP a character takes two QChar units, so a rule that changed or split single
    // units could damage it. It also does not start a word, so the "bob" after it stays in lower
    // case.
    const QString astral = QString::fromUtf8("\xF0\x9F\x8E\xB3"); // bowling emoji, outside the BMP
    // Name rules capitalise after a space, hyphen or apostrophe and lower the rest, so "MCDONALD"
    // gives "Mcdonald". A dot does not start a word; "St. Louis" gets its capital from the space.
    // An accented first letter is left as it is and the letters after it are lowered. The word
    // rule also capitalises after a slash. The BOM case matters because U+FEFF is not white space
    // to QString::trimmed.
    const RuleCase cases[] = {
        {normalizePersonName, "collapse and capitalise", QStringLiteral("  mary \t  ANN \u00A0"),
         QStringLiteral("Mary Ann")},
        {normalizePersonName, "empty", QString(), QString()},
        {normalizePersonName, "blank with BOM", QStringLiteral(" \uFEFF\t "), QString()},
        {capitalizeNameInput, "hyphen and apostrophe", QStringLiteral("jean-luc d'arcy"),
         QStringLiteral("Jean-Luc D'Arcy")},
        {capitalizeNameInput, "o'neil", QStringLiteral("o'neil"), QStringLiteral("O'Neil")},
        {capitalizeNameInput, "caps lowered", QStringLiteral("MCDONALD"), QStringLiteral("Mcdonald")},
        {capitalizeNameInput, "words", QStringLiteral("van der berg"), QStringLiteral("Van Der Berg")},
        {capitalizeNameInput, "accent inside", QStringLiteral("jos\u00E9"), QStringLiteral("Jos\u00E9")},
        {capitalizeNameInput, "accent first", QStringLiteral("\u00E9LODIE"), QStringLiteral("\u00E9lodie")},
        {capitalizeNameInput, "after digit", QStringLiteral("4TH"), QStringLiteral("4th")},
        {capitalizeNameInput, "dot is no word start", QStringLiteral("st.louis"), QStringLiteral("St.louis")},
        {capitalizeNameInput, "astral char kept whole", astral + QStringLiteral("bob"), astral + QStringLiteral("bob")},
        {capitalizeWordsInput, "the pin pals", QStringLiteral("the pin pals"), QStringLiteral("The Pin Pals")},
        {capitalizeWordsInput, "4th street", QStringLiteral("4th street"), QStringLiteral("4th Street")},
        {capitalizeWordsInput, "ABC LANES", QStringLiteral("ABC LANES"), QStringLiteral("Abc Lanes")},
        {capitalizeWordsInput, "full stop", QStringLiteral("st. louis lanes"), QStringLiteral("St. Louis Lanes")},
        {capitalizeWordsInput, "slash", QStringLiteral("a/b league"), QStringLiteral("A/B League")},
        {normalizeEmailAddress, "trim and lower", QStringLiteral("  Rob.Tanner@Example.COM \t"),
         QStringLiteral("rob.tanner@example.com")},
        {normalizeEmailAddress, "unicode lower", QStringLiteral("\u00C9MILE@X.FR"), QStringLiteral("\u00E9mile@x.fr")},
        {formatUsPhoneNumber, "dots", QStringLiteral("555.123.4567"), QStringLiteral("(555) 123-4567")},
        {formatUsPhoneNumber, "country code is a digit", QStringLiteral("+1 555 123 4567"),
         QStringLiteral("(155) 512-3456")},
        {formatUsPhoneNumber, "twelve digits", QStringLiteral("555123456789"), QStringLiteral("(555) 123-4567")},
        {formatUsPhoneNumber, "letters only", QStringLiteral("call me"), QString()},
        {formatUsPhoneNumber, "1", QStringLiteral("5"), QStringLiteral("5")},
        {formatUsPhoneNumber, "2", QStringLiteral("55"), QStringLiteral("55")},
        {formatUsPhoneNumber, "3", QStringLiteral("555"), QStringLiteral("(555)")},
        {formatUsPhoneNumber, "4", QStringLiteral("5551"), QStringLiteral("(555) 1")},
        {formatUsPhoneNumber, "7", QStringLiteral("5551234"), QStringLiteral("(555) 123-4")},
        {formatUsPhoneNumber, "arabic-indic digits are not digits", QStringLiteral("\u0665\u0665\u0665 12"),
         QStringLiteral("12")},
    };
    // The phone rows keep the first ten ASCII digits and drop the rest. A leading country code is
    // not recognised, so +1 555 123 4567 becomes 1555123456 and prints as (155) 512-3456. One or
    // two digits stay bare, and the brackets appear with the third.
    for (const RuleCase& c : cases)
        EXPECT_EQ(c.rule(c.input), c.expected) << c.name;
}

// Stands for a field just after an edit: a caret without a selected range, and no text being
// composed. The offset is not checked, so cases can pass -1 or a position past the end.
TextEditingValue edited(const QString& text, int caret)
{
    return TextEditingValue{text, TextSelection::collapsed(caret), TextRange::empty()};
}

TEST(InputRules, PhoneFormatterPlacesCaretByDigitCount)
{
    const UsPhoneNumberTextInputFormatter f;
    struct Case {
        const char* name;
        TextEditingValue input;
        QString text;
        // The caret goes after as many digits as were to its left before formatting. In "(555)
        // 1234" offset 10 has seven digits before it, and the seventh digit of "(555) 123-4" ends
        // at 11. An unset caret counts no digits and lands at 0. One past the end counts them all,
        // so "555" gives 4, before the closing bracket. Digits beyond ten are not counted, which
        // gives 14 for the twelve-digit case.
        int caret;
    } cases[] = {
        {"seventh digit typed at the end", edited(QStringLiteral("(555) 1234"), 10), QStringLiteral("(555) 123-4"), 11},
        {"closing parenthesis deleted", edited(QStringLiteral("(555 123-4567"), 4), QStringLiteral("(555) 123-4567"),
         4},
        {"caret in the middle", edited(QStringLiteral("5551234567"), 5), QStringLiteral("(555) 123-4567"), 8},
        {"paste without digits", edited(QStringLiteral("hello"), 5), QString(), 0},
        {"selection end unset", edited(QStringLiteral("5551234"), -1), QStringLiteral("(555) 123-4"), 0},
        {"selection end past the text", edited(QStringLiteral("555"), 40), QStringLiteral("(555)"), 4},
        {"digits beyond ten", edited(QStringLiteral("555123456789"), 12), QStringLiteral("(555) 123-4567"), 14},
    };
    for (const Case& c : cases) {
        // The old value is empty throughout, so the expected results follow from the new value
        // alone.
        const TextEditingValue out = f.formatEditUpdate(TextEditingValue{}, c.input);
        EXPECT_EQ(out.text, c.text) << c.name;
        EXPECT_EQ(out.selection, TextSelection::collapsed(c.caret)) << c.name;
        EXPECT_EQ(out.composing, TextRange::empty()) << c.name;
    }
}

TEST(InputRules, CaseFormattersKeepSelectionAndComposing)
{
    // The selection and the composing range are both set and cover different offsets, so losing
    // one or mixing them up shows in the comparisons.
    const TextEditingValue input{QStringLiteral("  mary-JANE o'neil "),
                                 TextSelection{3, 8, TextAffinity::upstream, true}, TextRange{2, 6}};
    const PersonNameTextInputFormatter person;
    const CapitalizedWordsTextInputFormatter words;
    const LowercaseEmailTextInputFormatter email;

    const TextEditingValue p = person.formatEditUpdate({}, input);
    // Surrounding spaces stay, unlike with normalizePersonName. Trimming here would shift the text
    // under the unchanged offsets, and a space typed between two names would vanish at once.
    EXPECT_EQ(p.text, QStringLiteral("  Mary-Jane O'Neil "));
    EXPECT_EQ(p.selection, input.selection);
    EXPECT_EQ(p.composing, input.composing);

    const TextEditingValue w = words.formatEditUpdate({}, edited(QStringLiteral("st. louis/a-b"), 4));
    EXPECT_EQ(w.text, QStringLiteral("St. Louis/A-B"));
    // The text keeps its length, so offset 4 still points to the place just before "Louis".
    EXPECT_EQ(w.selection, TextSelection::collapsed(4));

    // The e-mail formatter lower-cases but leaves surrounding spaces for the save to trim.
    const TextEditingValue e = email.formatEditUpdate({}, input);
    EXPECT_EQ(e.text, QStringLiteral("  mary-jane o'neil "));
    EXPECT_EQ(e.selection, input.selection);
    EXPECT_EQ(e.composing, input.composing);
}

} // namespace
