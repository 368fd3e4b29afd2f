#pragma once
// The live score sheet's dark header bar: club and league, the lane line,
// the compact presentation switch, the read-only warning and, in
// single-lane mode, one chip per lane team.
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;

namespace velmora {

class FlowLayout;
class PresentationTexts;

struct LaneChipView {
    QString teamId;
    QString label; // "Lane 3 • Pin Pals"
    bool selected = false;
    bool operator==(const LaneChipView&) const = default;
};

struct ScoreSheetHeaderModel {
    QString title;
    QString subtitle;
    std::optional<QString> readOnlyNotice;
    QList<LaneChipView> chips;
};

class ScoreSheetHeaderBar : public QWidget {
public:
    struct Actions {
        std::function<void(const QString& teamId)> selectTeam;
        std::function<void(bool on)> togglePresentation;
    };

    ScoreSheetHeaderBar(const PresentationTexts& texts, Actions actions, QWidget* parent = nullptr);

    void apply(const ScoreSheetHeaderModel& model);
    // The switch row shows on presentation-capable sheets; the note tells
    // why the switch is off while the window is too small.
    void applyPresentation(bool capable, bool mode, bool available);

    QLabel* title() const { return m_title; }
    QLabel* subtitle() const { return m_subtitle; }
    QLabel* readOnlyNotice() const { return m_readOnly; }
    QAbstractButton* presentationSwitch() const { return m_presentationSwitch; }
    QLabel* presentationNote() const { return m_presentationNote; }
    QList<QWidget*> chips() const { return m_chipWidgets; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Actions m_actions;
    QLabel* m_title;
    QLabel* m_subtitle;
    QLabel* m_readOnly;
    QWidget* m_presentationRow;
    QLabel* m_presentationLabel;
    QAbstractButton* m_presentationSwitch;
    QLabel* m_presentationNote;
    QWidget* m_chipRow;
    FlowLayout* m_chips;
    QList<QWidget*> m_chipWidgets;
    QList<LaneChipView> m_chipViews;
};

} // namespace velmora
