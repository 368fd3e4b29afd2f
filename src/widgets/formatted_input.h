#pragma once
// Shapes a line edit's text while the user types, through one of the text
// formatters of the input rules (capitalised names, lower-case e-mail, ...).
#include <memory>

class QLineEdit;

namespace velmora {

class TextInputFormatter;

// Every edit by the user goes through `formatter`; the caret keeps its place
// from the end of the text. Text the program sets is taken as it is.
void attachInputFormatter(QLineEdit* edit, std::shared_ptr<const TextInputFormatter> formatter);

} // namespace velmora
