#pragma once
// A PDF document that ships with the application, shown page by page with
// Print and Save.
#include <QByteArray>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "screens/shell/screen_base.h"
#include "widgets/asset_bundle.h"

class QBuffer;
class QPdfDocument;
class QPdfView;
class QStackedLayout;

namespace velmora {

struct ExportTargets;
class AppButton;
class EmptyState;

// What the viewer's action bar does with the document; an empty function
// leaves its button out.
struct DocumentActions {
    // Opens the system print dialog for the document under the job name.
    std::function<QCoro::Task<>(QByteArray pdf, QString name)> print;
    // Saves a copy and gives where it went.
    std::function<QCoro::Task<QString>(QByteArray pdf, QString fileName)> save;

    // The targets' print service (when there is one) and a new file in
    // their documents folder that never replaces another.
    static DocumentActions from(const ExportTargets& targets);
};

class DocumentPdfScreen : public ScreenBase {
    Q_OBJECT
public:
    DocumentPdfScreen(const ViewContext& context, QString title, QString assetPath, AssetBundle bundle,
                      DocumentActions actions, QWidget* parent = nullptr);
    ~DocumentPdfScreen() override;

    enum class State { loading, unavailable, shown };
    State state() const { return m_state; }
    const QString& title() const { return m_title; }
    QPdfDocument* document() const { return m_document; }
    AppButton* printButton() const { return m_print; }
    AppButton* saveButton() const { return m_save; }

    // The title as a file name: lower case, runs of anything but a-z and
    // 0-9 as one "_", no "_" at either end, ".pdf" appended;
    // "document.pdf" when nothing is left.
    static QString safeFileName(const QString& title);

private:
    void showDocument(const QByteArray& bytes);
    void documentStatusChanged();
    void showUnavailable();
    QCoro::Task<> load(AssetBundle bundle, QString assetPath);
    void print();
    void save();
    QCoro::Task<> saveCopy();

    QString m_title;
    DocumentActions m_actions;
    State m_state = State::loading;
    QByteArray m_bytes;
    QStackedLayout* m_stack = nullptr;
    QBuffer* m_buffer = nullptr;
    QPdfDocument* m_document = nullptr;
    QPdfView* m_view = nullptr;
    AppButton* m_print = nullptr;
    AppButton* m_save = nullptr;
};

} // namespace velmora
