#pragma once
// The views the device setup page is composed of: a framed panel, a text in
// a pill, the card of one registered device, a row of label and value, and
// the pill that shows a TV page's address with Open and Copy.
#include <QAbstractButton>
#include <QWidget>
#include <optional>

#include "screens/devices/device_monitor_view.h"
#include "widgets/view_context.h"

class QLabel;
class QVBoxLayout;

namespace velmora {

class AppButton;

// A framed panel around a child, with a 16-pixel inner margin unless given.
class MonitorPanel : public QWidget {
    Q_OBJECT
public:
    explicit MonitorPanel(QWidget* child, int margin = 16, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A short text in a rounded pill.
class HeaderTag : public QWidget {
    Q_OBJECT
public:
    explicit HeaderTag(const QString& text = {}, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;
    // In the error colours: something the admin has to mend.
    void setAlert(bool alert);
    bool isAlert() const { return m_alert; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyColours();

    QLabel* m_label;
    bool m_alert = false;
};

// One registered device in the rail: name, scope, and the presence, role
// and version chips. Tapping it selects the device.
class DeviceStripCard : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kWidth = 248;

    explicit DeviceStripCard(const DeviceCardView& view, QWidget* parent = nullptr);
    void setView(const DeviceCardView& view);
    const DeviceCardView& view() const { return m_view; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DeviceCardView m_view;
    QLabel* m_name;
    QLabel* m_scope;
    HeaderTag* m_presence;
    HeaderTag* m_role;
    HeaderTag* m_version;
};

// A label in a 108-pixel column and its value.
class MonitorInfoRow : public QWidget {
    Q_OBJECT
public:
    MonitorInfoRow(const QString& label, const QString& value, QWidget* parent = nullptr);
    QLabel* labelText() const { return m_label; }
    QLabel* valueText() const { return m_value; }

private:
    QLabel* m_label;
    QLabel* m_value;
};

// A labelled address. With an address the value is a link, and "Open" and
// "Copy" follow it; without one the value is a plain text.
class UrlRoutePill : public QWidget {
    Q_OBJECT
public:
    UrlRoutePill(ViewContext context, const QString& label, QWidget* parent = nullptr);
    // `shownValue` stands for a missing address; `copiedMessage` is the
    // notice after Copy ("URL copied." when none).
    void setAddress(const std::optional<QString>& address, const QString& shownValue,
                    const std::optional<QString>& copiedMessage);

    QLabel* valueText() const { return m_value; }
    AppButton* openButton() const { return m_open; }
    AppButton* copyButton() const { return m_copy; }
    // The address being shown, trimmed; none when there is none.
    std::optional<QString> address() const;

    // Opens the address through the store's opener (the platform's when it
    // has none); a notice says when it is not an address or did not open.
    void openAddress();
    void copyAddress();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ViewContext m_context;
    std::optional<QString> m_address;
    std::optional<QString> m_copiedMessage;
    QLabel* m_caption;
    QLabel* m_value;
    AppButton* m_open;
    AppButton* m_copy;
};

} // namespace velmora
