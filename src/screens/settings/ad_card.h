#pragma once
// One ad image of the TV ads page: its thumbnail, status, switch and its
// own settings (advertiser, seconds, start and end day). Kept by file name,
// so typing, the thumbnail and a pending save survive a rescan.
#include <QFrame>
#include <QImage>
#include <QTimer>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "screens/settings/tv_ads_view.h"
#include "widgets/view_context.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace velmora {

class AppButton;
class AppIconButton;
class AppSwitch;
class TvAdLibrary;

// The thumbnail: a black 160 x 90 box with the image scaled to fit.
class AdThumbnail : public QWidget {
    Q_OBJECT
public:
    enum class State { none, loading, loaded, broken, missing };
    explicit AdThumbnail(QWidget* parent = nullptr);
    void setImage(State state, QImage image = {});
    State state() const { return m_state; }
    const QImage& image() const { return m_image; }
    QSize sizeHint() const override { return {160, 90}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    State m_state = State::none;
    QImage m_image;
};

// The pill with the file's status.
class AdStatusChip : public QWidget {
    Q_OBJECT
public:
    explicit AdStatusChip(QWidget* parent = nullptr);
    void setStatus(TvAdStatus status, const QString& label);
    QString text() const { return m_label; }
    TvAdStatus status() const { return m_status; }
    QColor color() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TvAdStatus m_status = TvAdStatus::playing;
    QString m_label;
};

// Decodes image bytes at a width of 320 (none when they are not an image).
QImage decodeAdThumbnail(const QByteArray& bytes);

class AdCard : public QFrame {
    Q_OBJECT
public:
    // What changes in the file's item; the page applies it to the stored
    // item, so quick changes in a row build on each other.
    using Change = std::function<void(TvAdItem::Changes)>;
    AdCard(const ViewContext& context, const AdCardView& view, std::shared_ptr<TvAdLibrary> library, Change onChange,
           QWidget* parent = nullptr);

    void setView(const AdCardView& view);
    const AdCardView& view() const { return m_view; }

    AdThumbnail* thumbnail() const { return m_thumb; }
    AdStatusChip* statusChip() const { return m_chip; }
    QLabel* nameLabel() const { return m_name; }
    AppSwitch* enabledSwitch() const { return m_switch; }
    QLineEdit* advertiserField() const { return m_advertiser; }
    QTimer* advertiserTimer() const { return m_debounce; }
    QComboBox* secondsBox() const { return m_seconds; }
    AppButton* startsButton() const { return m_starts; }
    AppButton* endsButton() const { return m_ends; }
    AppIconButton* clearStartButton() const { return m_clearStart; }
    AppIconButton* clearEndButton() const { return m_clearEnd; }

private:
    void change(TvAdItem::Changes changes);
    void loadThumbnail();
    QCoro::Task<> thumbnail(QString id);
    QCoro::Task<> pickDate(bool start);

    ViewContext m_context;
    AdCardView m_view;
    std::shared_ptr<TvAdLibrary> m_library;
    Change m_onChange;
    QString m_thumbId; // the file id the thumbnail was made for
    AdThumbnail* m_thumb;
    AdStatusChip* m_chip;
    QLabel* m_name;
    AppSwitch* m_switch;
    QWidget* m_fields;
    QLineEdit* m_advertiser;
    QTimer* m_debounce;
    QComboBox* m_seconds;
    AppButton* m_starts;
    AppButton* m_ends;
    AppIconButton* m_clearStart;
    AppIconButton* m_clearEnd;
};

} // namespace velmora
