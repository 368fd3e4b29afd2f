#pragma once
// The views of the club's branding: an image section with its upload and
// remove buttons, the preview of the app and of a TV page in the chosen
// palette and theme, and the palette and TV theme selectors.
#include <QAbstractButton>
#include <QWidget>
#include <functional>
#include <optional>

#include "models/branding_models.h"
#include "widgets/branding/branding_image.h"

class QLabel;
class QVBoxLayout;

namespace velmora {

class AppButton;
class BrandingTexts;
class BusySpinner;

class BrandingImageSection : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::optional<QString> imageUrl;
        bool uploading = false;
        QString uploadLabel;
        std::function<void()> onUpload;
        std::function<void()> onRemove;
    };
    BrandingImageSection(const BrandingTexts& texts, Options options, QWidget* parent = nullptr);

    void setImageUrl(const std::optional<QString>& imageUrl);
    void setUploading(bool uploading);

    // Not empty counts as an image, even when it is only blanks.
    bool hasImage() const { return m_options.imageUrl && !m_options.imageUrl->isEmpty(); }
    BrandingImage* image() const { return m_image; }
    QLabel* placeholderText() const { return m_placeholder; }
    AppButton* uploadButton() const { return m_upload; }
    AppButton* removeButton() const { return m_remove; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildPreview();
    void updateButtons();
    void placeSpinner();

    const BrandingTexts& m_texts;
    Options m_options;
    QWidget* m_preview;
    QVBoxLayout* m_previewLayout;
    BrandingImage* m_image = nullptr;
    QLabel* m_placeholder = nullptr;
    AppButton* m_upload;
    AppButton* m_remove;
    BusySpinner* m_spinner;
};

// The club icon in a circle of `size`: the image when there is one and it
// loads, else the shield placeholder (bordered when there is no image).
class BrandingIconPreview : public QWidget {
    Q_OBJECT
public:
    BrandingIconPreview(const std::optional<QString>& iconUrl, int size, QWidget* parent = nullptr);
    BrandingImage* image() const { return m_image; }
    bool showsPlaceholder() const;
    bool bordered() const { return !m_image; }
    int diameter() const { return m_size; }
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_size;
    BrandingImage* m_image = nullptr;
};

class BrandingPreviewCard : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::optional<QString> clubIconUrl;
        std::optional<QString> backgroundPngUrl;
        AppPaletteOption palette;
        TvDisplayThemeOption tvTheme;
    };
    BrandingPreviewCard(const BrandingTexts& texts, Options options, QWidget* parent = nullptr);

    // The background image as the previews draw it (null while loading or
    // when there is none).
    QImage backgroundImage() const;
    bool hasBackground() const { return m_background != nullptr; }
    BrandingIconPreview* appIcon() const { return m_appIcon; }
    BrandingIconPreview* tvIcon() const { return m_tvIcon; }

private:
    Options m_options;
    BrandingImage* m_background = nullptr;
    BrandingIconPreview* m_appIcon = nullptr;
    BrandingIconPreview* m_tvIcon = nullptr;
};

// A card of a selector: tapping reports its id; it is announced as a
// button with its selected state.
class BrandingChoiceCard : public QAbstractButton {
    Q_OBJECT
public:
    BrandingChoiceCard(const BrandingTexts& texts, QString id, QString name, int width, QWidget* parent = nullptr);
    const QString& id() const { return m_id; }
    bool isSelected() const { return isChecked(); }
    void setSelected(bool selected) { setChecked(selected); }

protected:
    // Tapping never toggles: the selector decides what is selected.
    void nextCheckState() override {}

    const BrandingTexts& m_texts;
    QString m_id;
    QString m_name;
};

class PaletteSelector : public QWidget {
    Q_OBJECT
public:
    PaletteSelector(const BrandingTexts& texts, const QList<AppPaletteOption>& palettes, const QString& selectedId,
                    std::function<void(const QString&)> onSelected, QWidget* parent = nullptr);
    void setSelectedId(const QString& id);
    QList<BrandingChoiceCard*> cards() const { return m_cards; }

private:
    QList<BrandingChoiceCard*> m_cards;
};

class TvThemeSelector : public QWidget {
    Q_OBJECT
public:
    TvThemeSelector(const BrandingTexts& texts, const QList<TvDisplayThemeOption>& themes, const QString& selectedId,
                    std::function<void(const QString&)> onSelected, QWidget* parent = nullptr);
    void setSelectedId(const QString& id);
    QList<BrandingChoiceCard*> cards() const { return m_cards; }

private:
    QList<BrandingChoiceCard*> m_cards;
};

} // namespace velmora
