/*
 * Runs each user edit of a line edit through a formatter and writes the result back when the text
 * differs. The handler remembers the last shaped value, because the formatter is given both the
 * text before the edit and the text after it.
 */
#include "widgets/formatted_input.h"

#include <QLineEdit>
#include <algorithm>

#include "utils/input_formatters.h"

namespace velmora {

namespace {

TextEditingValue valueOf(const QLineEdit* edit)
{
    TextEditingValue value;
    value.text = edit->text();
    if (edit->hasSelectedText()) {
        const int start = edit->selectionStart();
        value.selection = {start, start + int(edit->selectedText().size())};
    } else {
        value.selection = TextSelection::collapsed(edit->cursorPosition());
    }
    return value;
}

} // namespace

void attachInputFormatter(QLineEdit* edit, std::shared_ptr<const TextInputFormatter> formatter)
{
    if (!edit || !formatter)
        return;
    auto last = std::make_shared<TextEditingValue>(valueOf(edit));
    // textEdited fires for user input only, so the setText() below does not start this handler
    // again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, formatter, last] {
        const TextEditingValue typed = valueOf(edit);
        TextEditingValue shaped = formatter->formatEditUpdate(*last, typed);
        if (shaped.text != typed.text) {
            // The formatter may change the length; keep the caret as far
            // from the end as it was.
            const int fromEnd = int(typed.text.size()) - typed.selection.end();
            int caret = shaped.selection.end();
            // A selection the formatter moved to a valid place is used as it is. Otherwise the
            // distance from the end decides: "abc" with the caret at 2 has 1 behind it, so a
            // shaped text of 4 characters puts the caret at 3.
            if (shaped.selection == typed.selection || caret < 0 || caret > shaped.text.size())
                caret = std::clamp(int(shaped.text.size()) - fromEnd, 0, int(shaped.text.size()));
            edit->setText(shaped.text);
            edit->setCursorPosition(caret);
            shaped.selection = TextSelection::collapsed(caret);
        }
        *last = shaped;
    });
}

} // namespace velmora
