#pragma once
// Text rules that keep names, phone numbers and e-mail addresses in one shape,
// and the formatters that apply them while the user types.
#include <QString>
#include <optional>

namespace velmora {

// --- Text rules ----------------------------------------------------------------

// Every name part starts with a capital (ASCII letters only), the rest lower.
QString capitalizeNameInput(const QString& text);
// Like capitalizeNameInput, but a slash and a full stop also start a word.
QString capitalizeWordsInput(const QString& text);
// Trimmed, white-space runs collapsed to one space, then capitalizeNameInput.
QString normalizePersonName(const QString& text);
// Trimmed, then lower-cased with the full Unicode case mapping.
QString normalizeEmailAddress(const QString& text);
// "(555) 123-4567" layout of the first ten digits, growing as digits arrive.
QString formatUsPhoneNumber(const QString& text);

// --- Edit values ---------------------------------------------------------------

enum class TextAffinity { upstream, downstream };

struct TextSelection {
    int baseOffset = -1;
    int extentOffset = -1;
    TextAffinity affinity = TextAffinity::downstream;
    bool isDirectional = false;

    static TextSelection collapsed(int offset, TextAffinity affinity = TextAffinity::downstream)
    {
        return {offset, offset, affinity, false};
    }
    int start() const { return baseOffset < extentOffset ? baseOffset : extentOffset; }
    int end() const { return baseOffset < extentOffset ? extentOffset : baseOffset; }
    bool operator==(const TextSelection&) const = default;
};

struct TextRange {
    int start = -1;
    int end = -1;
    static TextRange empty() { return {}; }
    bool operator==(const TextRange&) const = default;
};

// What a text field holds: its text, selection and composing range.
struct TextEditingValue {
    QString text;
    TextSelection selection = TextSelection::collapsed(-1);
    TextRange composing = TextRange::empty();
    bool operator==(const TextEditingValue&) const = default;
};

// --- Formatters ------------------------------------------------------------------

class TextInputFormatter {
public:
    virtual ~TextInputFormatter() = default;
    // The value the field shows after an edit from oldValue to newValue.
    virtual TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                              const TextEditingValue& newValue) const = 0;
};

class PersonNameTextInputFormatter : public TextInputFormatter {
public:
    TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                      const TextEditingValue& newValue) const override;
};

class CapitalizedWordsTextInputFormatter : public TextInputFormatter {
public:
    TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                      const TextEditingValue& newValue) const override;
};

class LowercaseEmailTextInputFormatter : public TextInputFormatter {
public:
    TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                      const TextEditingValue& newValue) const override;
};

class UsPhoneNumberTextInputFormatter : public TextInputFormatter {
public:
    TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                      const TextEditingValue& newValue) const override;

private:
    static int digitCount(const QString& text);
    static int selectionOffsetForDigitCount(const QString& formatted, int digits);
};

} // namespace velmora
