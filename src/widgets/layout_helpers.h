#pragma once
// Small layout helpers the screens share.
#include <QList>

class QLayout;
class QVBoxLayout;
class QWidget;

namespace velmora {

// Empties a layout. Its widgets are hidden at once and deleted later, so a
// button may rebuild the list it sits in from its own click.
void clearLayout(QLayout* layout);

// A bare widget with a vertical layout without margins, holding `children`
// `spacing` apart; `out` receives the layout for later rows.
QWidget* columnOf(const QList<QWidget*>& children, int spacing, QVBoxLayout** out = nullptr);

} // namespace velmora
