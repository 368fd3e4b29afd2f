#pragma once
// The release notes that ship with the application, and their page.
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include "models/json.h"
#include "screens/shell/screen_base.h"
#include "widgets/asset_bundle.h"

class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace velmora {

struct WhatsNewRelease {
    QString version;
    QString date; // possibly empty
    QStringList items;

    bool operator==(const WhatsNewRelease&) const = default;

    // Each value is read as its text form; "items" that is not a list (and
    // not absent or null) fails with JsonTypeError.
    static WhatsNewRelease fromJson(const Json& json);
};

// The releases of the notes file, in file order. Text that is not JSON, or
// not an object, gives none; "releases" or "items" of the wrong kind fail
// with JsonTypeError.
QList<WhatsNewRelease> parseWhatsNew(const QString& text);

// Reads "assets/whats_new.json" from the bundle; a missing file fails.
QCoro::Task<QList<WhatsNewRelease>> loadWhatsNew(AssetBundle bundle);

class WhatsNewScreen : public ScreenBase {
    Q_OBJECT
public:
    explicit WhatsNewScreen(const ViewContext& context, AssetBundle bundle = AssetBundle::standard(),
                            QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    // What the page lists: one release per entry.
    const QList<WhatsNewRelease>& releases() const { return m_releases; }

private:
    QCoro::Task<> load(AssetBundle bundle);
    void showReleases(const QList<WhatsNewRelease>& releases);

    bool m_loading = true;
    QList<WhatsNewRelease> m_releases;
    QStackedLayout* m_stack;
    QVBoxLayout* m_list;
};

} // namespace velmora
