#pragma once

#include "base/IoResult.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>

#include <memory>

#include "widgets/spinner/SpinnerControl.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace orvella {

class EditorOrdering;
class InvoiceWork;
class LightTableWork;
class MessageParent;
class PreferencesSection;
class QuillExPrefs;
class SpinnerListModel;
class TableLayout;

// The Preferences dialog. Every section writes its settings into the live stores as soon as a
// control changes; Save & Close writes the stores to their files, Cancel (and the close box)
// reloads them, so nothing edited survives. The launcher file's memory limit is the one value
// held back: Save & Close writes it into the launcher file, Cancel drops it.
//
// GUI thread only; the dialog is modal.
class UserPreferences : public QDialog
{
    Q_OBJECT

public:
    // The most memory the launcher may be given, in megabytes.
    static constexpr int kMaxMemoryMegabytes = 1256;

    // The main window's modules that read the settings again after OK, and the window the
    // dialog stands over; none without a main window.
    struct Roles
    {
        std::shared_ptr<LightTableWork> lightTable;
        std::shared_ptr<EditorOrdering> ordering;
        std::shared_ptr<InvoiceWork> invoices;
        std::shared_ptr<MessageParent> messages;
    };

    // Builds the dialog over its owner (none: no owner), centred on it; exec() shows it.
    explicit UserPreferences(Roles owner);
    ~UserPreferences() override;

    QWidget *owner() const { return m_owner; }

    // The spinners whose values only Save & Close commits. A section that builds one hands it
    // over; a section not built leaves its spinner unset.
    void setProxySizeSpinner(SpinnerControl *spinner) { m_proxySizeSpinner = spinner; }
    void setProxyQualitySelector(SpinnerControl *selector) { m_proxyQualitySelector = selector; }
    void setLauncherMemorySpinner(SpinnerControl *spinner) { m_launcherMemorySpinner = spinner; }
    void setSlideShowSpinner(SpinnerControl *spinner) { m_slideShowSpinner = spinner; }

    // What Save & Close refreshes besides the light table's colours.
    void setLightTableRefresh() { m_lightTableRefresh = true; }
    void setEditorRefresh() { m_editorRefresh = true; }
    void setInvoicingRefresh() { m_invoicingRefresh = true; }
    bool isLightTableRefresh() const { return m_lightTableRefresh; }

    // The Edit / Order section's group-list note shows once per opened dialog.
    bool isGroupListNoteShown() const { return m_groupListNoteShown; }
    void setGroupListNoteShown() { m_groupListNoteShown = true; }

    // The network set-up information window, at most once per opened dialog.
    void showInfoView(QWidget *owner);

    // The settings-table entry "memory" the launcher file gave, or null.
    QString launcherMemory() const;
    // The launcher-memory spinner's starting value: the entry as a whole number of megabytes,
    // capped; 64, logged, when there is none.
    int launcherMemoryMegabytes() const;

    // The proxy-quality items: 0.50 to 1.00 by repeated additions of 0.01, labelled "50%" to "100%".
    static std::unique_ptr<SpinnerListModel> getSpinQualityModel();

    void save();
    void closePreferences();
    void revertChanges();

    QTreeWidget *sectionTree() const { return m_tree; }
    PreferencesSection *shownSection() const { return m_shown; }

protected:
    void reject() override;

private:
    void getLaxPrefs();
    void addMenu();
    QWidget *addNavigation();
    void setupWindow();
    void showComponent(PreferencesSection *section);
    void checkSpinnerValues();
    // Rewrites the launcher file when a new memory limit is pending; success too when none is.
    IoStatus saveLaxPrefs();
    // Which modules show the settings anew: the light table's colours, its list, the Edit/Order
    // screen, invoicing.
    struct Refresh
    {
        bool lightTable = false;
        bool lightTableList = false;
        bool editor = false;
        bool invoicing = false;
    };
    // What Save & Close refreshes: the light table's colours always, the rest as sections asked;
    // the requests are cleared.
    Refresh takeRefresh();
    void refreshModules(const Refresh &refresh);

    QWidget *m_owner = nullptr;
    Roles m_mainWindow;
    QHash<QString, QString> m_pendingLauncherChanges;
    TableLayout *m_layout = nullptr;
    QTreeWidget *m_tree = nullptr;
    PreferencesSection *m_shown = nullptr;
    QuillExPrefs *m_quillEx = nullptr; // built on every system, listed off the Mac
    QPointer<SpinnerControl> m_proxySizeSpinner;
    QPointer<SpinnerControl> m_proxyQualitySelector;
    QPointer<SpinnerControl> m_launcherMemorySpinner;
    QPointer<SpinnerControl> m_slideShowSpinner;
    bool m_lightTableRefresh = false;
    bool m_editorRefresh = false;
    bool m_invoicingRefresh = false;
    // What a Save & Close that could not save refreshed with the unsaved settings.
    Refresh m_unsavedRefresh;
    bool m_groupListNoteShown = false;
    bool m_networkInfoShown = false;
};

} // namespace orvella
