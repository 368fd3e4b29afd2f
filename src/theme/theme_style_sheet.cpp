// The application style sheet: the controls Qt draws itself, styled from
// the theme. Shadows, stadium chips and the app's own buttons are painted
// by our widgets instead (style sheets cannot draw them).
#include "theme/theme_host.h"
#include "theme/theme_painting.h"

namespace velmora {

namespace {

QString css(const QColor& c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

QString px(qreal v)
{
    return QString::number(v, 'g', 4) + QStringLiteral("px");
}

} // namespace

QString buildStyleSheet(const AppTheme& t)
{
    const QColor onSurface = t.role(&MaterialScheme::onSurface);
    const QColor outline = t.role(&MaterialScheme::outline);
    const QColor outlineVariant = t.role(&MaterialScheme::outlineVariant);
    const QColor lowest = t.role(&MaterialScheme::surfaceContainerLowest);
    const ResolvedButtonStyle plain = t.elevatedButton.resolve({});
    const ResolvedButtonStyle plainPressed = t.elevatedButton.resolve({.pressed = true});
    const ResolvedButtonStyle plainDisabled = t.elevatedButton.resolve({.disabled = true});
    const auto& in = t.input;

    QString s;
    s += QStringLiteral("QDialog, QMainWindow { background: %1; }\n").arg(css(t.pageBackground));
    s += QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget#qt_scrollarea_viewport,"
        " QAbstractScrollArea > QWidget#qt_scrollarea_viewport { background: transparent; border: none; }\n");
    s += QStringLiteral("QToolTip { background: %1; color: %2; border: none; border-radius: 4px; padding: 6px 8px; }\n")
             .arg(css(t.role(&MaterialScheme::inverseSurface)), css(t.role(&MaterialScheme::inverseOnSurface)));

    // Text fields: filled, outlined with rounded corners, a wider primary
    // border with focus.
    const QString fields = QStringLiteral(
        "QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, QComboBox, QDateEdit, QTimeEdit");
    s += QStringLiteral("%1 { background: %2; color: %3; border: %4 solid %5; border-radius: %6;"
                        " padding: %7 %8; selection-background-color: %9; }\n")
             .arg(fields, css(in.fill), css(onSurface), px(in.enabledBorderWidth), css(in.enabledBorder), px(in.radius))
             .arg(px(in.contentPadding.top() - in.focusedBorderWidth + in.enabledBorderWidth),
                  px(in.contentPadding.left() - in.focusedBorderWidth + in.enabledBorderWidth),
                  css(withOpacity(t.primary, 0.35)));
    s += QStringLiteral("QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus,"
                        " QComboBox:focus, QDateEdit:focus, QTimeEdit:focus { border: %1 solid %2; padding: %3 %4; }\n")
             .arg(px(in.focusedBorderWidth), css(in.focusedBorder), px(in.contentPadding.top()),
                  px(in.contentPadding.left()));
    s += QStringLiteral(
             "QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled, QComboBox:disabled { color: %1; }\n")
             .arg(css(outline));
    s += QStringLiteral("QComboBox::drop-down { border: none; width: 28px; }\n");
    s += QStringLiteral("QComboBox QAbstractItemView { background: %1; color: %2; border: 1px solid %3;"
                        " selection-background-color: %4; selection-color: %2; }\n")
             .arg(css(lowest), css(onSurface), css(outlineVariant), css(withOpacity(t.primaryLight, 0.35)));
    // Targets for a finger: an open drop-down's rows and the calendar's
    // month arrows. The list-style popup draws its rows with the item
    // view's delegate, the only one that takes a row height from here.
    s += QStringLiteral("QComboBox { combobox-popup: 0; }\n"
                        "QComboBox QAbstractItemView::item { min-height: %1; padding: 0px 12px; }\n")
             .arg(px(kTouchMinimum));
    s += QStringLiteral(
             "QCalendarWidget QToolButton#qt_calendar_prevmonth, QCalendarWidget QToolButton#qt_calendar_nextmonth"
             " { min-width: %1; min-height: %1; }\n")
             .arg(px(kTouchMinimum));

    // Plain push buttons (those not drawn by our own button widgets) look
    // like the elevated buttons, without the shadow. No min-width: Qt makes
    // it a fixed minimum, which let a layout squeeze a button below its text
    // (Qt's print dialog showed "per" for "Properties"); the padding alone
    // already makes a labelled button wider than the theme's minimum.
    s += QStringLiteral("QPushButton { background: %1; color: %2; border: %3 solid %4; border-radius: %5;"
                        " padding: %6 %7; min-height: %8; font-weight: 600; }\n")
             .arg(css(plain.background), css(plain.foreground), px(plain.borderWidth), css(plain.borderColor),
                  px(std::min<qreal>(plain.radius, 23)))
             .arg(px(plain.padding.top()), px(plain.padding.left()),
                  px(plain.minimumSize.height() - 2 * plain.padding.top()));
    s += QStringLiteral("QPushButton:pressed { background: %1; }\n")
             .arg(css(blendOver(plain.background, *plainPressed.overlay)));
    s += QStringLiteral("QPushButton:disabled { background: %1; color: %2; border-color: %3; }\n")
             .arg(css(plainDisabled.background), css(plainDisabled.foreground), css(plainDisabled.borderColor));

    // Qt's own dialogs (print, page setup, files) lay out for compact
    // controls in a window of their own size: their fields and buttons keep
    // the colours but take a compact box, so that none is cut.
    QStringList compact;
    for (const char* dialog :
         {"QFileDialog", "QPrintDialog", "QPageSetupDialog", "QPrintPropertiesDialog", "QPrintPreviewDialog"})
        for (const char* control : {"QPushButton", "QLineEdit", "QComboBox", "QSpinBox", "QDoubleSpinBox"})
            compact << QStringLiteral("%1 %2, %1 %2:focus").arg(QLatin1String(dialog), QLatin1String(control));
    s += compact.join(QStringLiteral(", "))
         + QStringLiteral(" { padding: 3px 8px; min-height: 0px; border-radius: 6px; font-weight: 400; }\n");

    // Tab bars: an underline in the primary colour, inset from the tab's
    // sides; no divider under the bar.
    s += QStringLiteral("QTabWidget::pane { border: none; }\n");
    s += QStringLiteral("QTabBar { qproperty-drawBase: 0; }\n");
    s += QStringLiteral("QTabBar::tab { background: transparent; color: %1; font-weight: %2; padding: 12px %3;"
                        " border: none; border-bottom: %4 solid transparent; margin: 0px %5; }\n")
             .arg(css(t.tabBar.unselectedLabel))
             .arg(t.tabBar.unselectedWeight)
             .arg(px(16 - t.tabBar.indicatorInset), px(t.tabBar.indicatorWeight), px(t.tabBar.indicatorInset));
    s += QStringLiteral("QTabBar::tab:selected { color: %1; font-weight: %2; border-bottom: %3 solid %4; }\n")
             .arg(css(t.tabBar.selectedLabel))
             .arg(t.tabBar.selectedWeight)
             .arg(px(t.tabBar.indicatorWeight), css(t.tabBar.indicator));

    // Check boxes and radio buttons take the switch colours.
    s += QStringLiteral("QCheckBox, QRadioButton { color: %1; spacing: 10px; }\n").arg(css(onSurface));
    s += QStringLiteral("QCheckBox::indicator { width: 20px; height: 20px; border-radius: 4px; border: 2px solid %1; "
                        "background: %2; }\n"
                        "QCheckBox::indicator:checked { border-color: %3; background: %3; }\n")
             .arg(css(t.switches.thumbOff), css(lowest), css(t.switches.thumbOn));

    s += QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid %3; border-radius: 8px; padding: 6px; }\n"
                        "QMenu::item { padding: 8px 16px; border-radius: 6px; }\n"
                        "QMenu::item:selected { background: %4; }\n")
             .arg(css(lowest), css(onSurface), css(outlineVariant), css(withOpacity(t.primaryLight, 0.35)));

    s +=
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }\n"
                       "QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }\n"
                       "QScrollBar::handle { background: %1; border-radius: 3px; min-height: 32px; min-width: 32px; }\n"
                       "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }\n"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }\n")
            .arg(css(scrollHandleColor(t)));

    // Dividers: QFrame lines marked with the "appDivider" property.
    s += QStringLiteral(
             "QFrame[appDivider=\"true\"] { background: %1; border: none; max-height: 1px; min-height: 1px; }\n")
             .arg(css(t.divider));
    s += QStringLiteral("QLabel { background: transparent; }\n");
    return s;
}

} // namespace velmora
