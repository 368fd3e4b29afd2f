#pragma once
// The presentation mode options of single-lane scoring: whether to ask,
// whether to start in it, TV output help and the score sheet text size.
// Every control saves at once.
#include <functional>

#include <qcoro/qcorotask.h>

#include "screens/settings/presentation_settings_view.h"
#include "screens/shell/view_screen.h"

namespace velmora {

class SettingsTexts;

class SegmentedControl;
class SettingsSwitchRow;
struct ApplicationSettings;

// A sample row of the score sheet drawn at a text scale: a bowler, two
// frame marks and a total.
class ScoreSheetPreview : public QWidget {
    Q_OBJECT
public:
    explicit ScoreSheetPreview(double scale, const QString& bowlerName, QWidget* parent = nullptr);
    void setScale(double scale);
    double scale() const { return m_scale; }
    // The font size of a box's text: its base size times the scale.
    static double fontSize(double baseSize, double scale) { return baseSize * scale; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_scale;
    QString m_bowler;
};

class PresentationSettingsScreen : public ViewScreen<PresentationSettingsView, SettingsTexts> {
    Q_OBJECT
public:
    explicit PresentationSettingsScreen(const ViewContext& context, QWidget* parent = nullptr);

    SettingsSwitchRow* askRow() const { return m_ask; }
    SettingsSwitchRow* alwaysStartRow() const { return m_alwaysStart; }
    SettingsSwitchRow* tvOutputRow() const { return m_tvOutput; }
    SegmentedControl* textSize() const { return m_size; }
    ScoreSheetPreview* preview() const { return m_preview; }

private:
    PresentationSettingsView build() override;
    void apply(const PresentationSettingsView* old, const PresentationSettingsView& view) override;

    SettingsSwitchRow* m_ask;
    SettingsSwitchRow* m_alwaysStart;
    SettingsSwitchRow* m_tvOutput;
    SegmentedControl* m_size;
    ScoreSheetPreview* m_preview;
};

} // namespace velmora
