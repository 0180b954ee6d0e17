#pragma once

#include "lighttable/LightTableRoles.h"
#include "proofing/DigitalDesigner.h"
#include "proofing/ProofDesign.h"
#include "proofing/ProofLayout.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QWidget;

namespace orvella {

class DigitalUpload;
class FolioGenerator;
class FolioProofCatalog;
class ImageProject;
class ProofGenerationListener;
class StudioProject;
class SystemCatalog;
class WizardPane;

// The portfolio designer ("Proofing Designer") that the main window opens on its project: the
// project's proof portfolios (one folder each in the project's "layouts" folder) with their
// designs, the portfolio being edited, the generator, and the window that shows the wizard form.
// The long tasks (the layout pages, the prints, the order, the upload) run one at a time, each on
// a worker of its own.
//
// Threads: made, used and dropped on the GUI thread. A task's worker gets its own hold on the
// generator, the portfolio and its design, and reports progress through the window's task bar
// until the tool lets the window go; its outcome reaches the generation listener on the GUI
// thread once the worker's work is done. Dropping the tool while a task runs tells the task to
// stop and never waits for it: the task ends at its next step and reports to no one, and the
// hidden window is deleted once the task has ended.
class ProofDesignTool : public DigitalDesigner
{
public:
    static inline const QString kTitle = QStringLiteral("Proofing Designer");
    static inline const QString kIcon = QStringLiteral("icon-designer-folio.gif");
    static constexpr int kContentWidth = 650;
    static constexpr int kContentHeight = 600;
    static constexpr int kMinimumContentHeight = 500;
    static constexpr int kHelpWidth = 300;
    static constexpr int kHelpHeight = 600;

    // The task codes.
    enum Task { GenerateDesign = 1, GenerateLayout = 2, GenerateOrders = 3, GenerateUpload = 4 };

    // Over the main window's open project and the lab's catalogue (neither owned; both outlive
    // the tool); the main window (not owned, may be null) owns the generator's later views, and
    // its roles (none without one) go to the cover designers' light tables and image edits.
    // Throws DigitalException "Proofing Designer construction exception" when the project
    // adapter or the generator cannot be made.
    ProofDesignTool(ImageProject &project,
                    SystemCatalog &catalog,
                    QWidget *mainWindow,
                    LightTableRoles designerRoles = {});
    ~ProofDesignTool() override;
    // The tool as the main window makes it: null, with the failure's text in the log, when it
    // cannot be made.
    static std::shared_ptr<ProofDesignTool>
    make(ImageProject &project, SystemCatalog &catalog, QWidget *mainWindow, LightTableRoles designerRoles);
    const LightTableRoles &designerRoles() const { return m_designerRoles; }

    // Makes the window, reads the portfolios and designs and shows the designer; true.
    bool loadDesignTool() override;
    // Reads every portfolio folder of the project; a folder without digital-layout.xml, or one
    // that cannot be read, is left out with a line on the error output.
    void loadFolioLayouts();
    // The portfolios' designs, each name once ("internal." + the name), the first portfolio's.
    void loadFolioDesigns();
    // The help pane of the window.
    bool loadInfoWindowView();

    QStringList listDesignNames() override;
    QStringList listLayoutNames() override;
    // False, with none current, when the tool has no such design or portfolio.
    bool loadDesign(const QString &name) override;
    bool loadLayout(const QString &name) override;
    ProofDesign *makeDesign(const QString &name) override;
    // A new portfolio of that name with a new design; it is not listed until it is saved and
    // the portfolios are read again.
    ProofLayout *makeLayout(const QString &name) override;
    // Into a new folder of that name in the catalogue's design folder; false when the folder
    // exists (left as it is) or the save failed (nothing of it left behind).
    bool saveDesign(DigitalDesign &design) override;
    // Into the portfolio's folder in the project's "layouts" folder, made when missing; false when
    // the name is not a valid portfolio name or the save failed (a folder made for it is removed).
    bool saveLayout(DigitalLayout &layout) override;

    // Each saves the current portfolio, then starts its task; false (nothing saved) while a task
    // runs, before the window exists or without a current portfolio.
    bool generateDesign() override;
    bool generateLayout() override;
    bool generateOrders() override;
    bool generateUpload() override;
    bool stopGeneration() override;
    // A task has started and its outcome has not been reported yet.
    bool isGenerating() const { return m_generating; }
    // Whether any tool's task is still at work, a dropped tool's too; any thread.
    static bool isTaskRunning();
    // Waits at most the time (negative: without a limit); true once no task is at work. A task
    // may be waiting for the GUI thread: there, keep its events running between waits.
    static bool waitUntilNoTaskRuns(int timeoutMs);

    void showDesigner() override;
    void hideDesigner() override;
    // Drops every portfolio and design, the project adapter's work folders and the window, and
    // tells the drop listener; a second call does nothing. True when every drop succeeded.
    bool dropDesigner() override;
    bool exitDesigner() override { return dropDesigner(); }

    // Hears the outcome of every task; the wizard form (not owned), or null.
    void setGenerationListener(ProofGenerationListener *listener) { m_listener = listener; }
    // Called once the tool has been dropped, on the GUI thread; the tool may be destroyed once
    // the call has returned to the event loop, not inside it.
    void setDropListener(std::function<void()> listener) { m_dropListener = std::move(listener); }

    // The portfolio catalogue of the lab's catalogue; null when it has none.
    FolioProofCatalog *folioCatalog() const;
    SystemCatalog &systemCatalog() const { return *m_catalog; }
    ImageProject &imageProject() const { return *m_project; }
    StudioProject &studioProject() const { return *m_studio; }
    // Null until loadDesignTool and after the drop.
    WizardPane *window() const;
    // Null until a portfolio or design is made or loaded.
    ProofLayout *currentLayout() const { return m_layout.get(); }
    ProofDesign *currentDesign() const { return m_design.get(); }
    // The upload of the last upload task; null before one made it.
    std::shared_ptr<DigitalUpload> upload() const;

private:
    class GeneratorThread;
    class WindowLink;

    // Names in the order they were first put; putting a name again replaces its value in place.
    template<typename T> class NamedMap
    {
    public:
        void clear()
        {
            m_entries.clear();
            m_index.clear();
        }
        void put(const QString &name, std::shared_ptr<T> value)
        {
            const auto found = m_index.constFind(name);
            if (found != m_index.constEnd()) {
                m_entries[*found].second = std::move(value);
                return;
            }
            m_index.insert(name, m_entries.size());
            m_entries.emplace_back(name, std::move(value));
        }
        bool contains(const QString &name) const { return m_index.contains(name); }
        std::shared_ptr<T> value(const QString &name) const
        {
            const auto found = m_index.constFind(name);
            return found == m_index.constEnd() ? nullptr : m_entries[*found].second;
        }
        QStringList names() const
        {
            QStringList names;
            names.reserve(qsizetype(m_entries.size()));
            for (const auto &entry : m_entries)
                names.append(entry.first);
            return names;
        }
        const std::vector<std::pair<QString, std::shared_ptr<T>>> &entries() const { return m_entries; }

    private:
        std::vector<std::pair<QString, std::shared_ptr<T>>> m_entries;
        QHash<QString, size_t> m_index;
    };

    // A design that nothing has made current.
    std::shared_ptr<ProofDesign> newDesign(const QString &name) const;
    std::shared_ptr<ProofLayout> newLayout(const QString &name);
    // The window's task bar as the tasks reach it, and its end when the window goes.
    void attachWindowLink();
    void detachWindowLink();
    bool startTask(Task task);
    // On the GUI thread, once the task's work is done.
    void taskFinished(GeneratorThread &thread);
    // The window goes once no task can reach it any more: an upload keeps its window as the
    // parent of its messages until it ends.
    void releaseWindow(WizardPane *window);
    // Saves into the portfolio's folder inside the layouts folder; any thread.
    static bool saveLayoutIn(const QString &layoutsFolder, DigitalLayout &layout);

    std::shared_ptr<ProofDesignTool *> m_self; // the tool while it lives, read by its tasks' ends
    std::shared_ptr<GeneratorThread> m_thread; // the task last started, until the next or a stop
    std::weak_ptr<GeneratorThread> m_running;  // the task whose outcome is still to come
    bool m_generating = false;
    NamedMap<ProofDesign> m_designs;
    NamedMap<ProofLayout> m_layouts;
    ImageProject *m_project;       // not owned
    SystemCatalog *m_catalog;      // not owned
    QWidget *m_mainWindow;         // not owned
    LightTableRoles m_designerRoles;
    std::shared_ptr<StudioProject> m_studio;
    std::shared_ptr<FolioGenerator> m_generator;
    QPointer<WizardPane> m_window; // owned; deleted later once dropped
    std::shared_ptr<WindowLink> m_windowLink;
    ProofGenerationListener *m_listener = nullptr; // not owned
    std::shared_ptr<ProofLayout> m_layout;
    std::shared_ptr<ProofDesign> m_design;
    std::shared_ptr<DigitalUpload> m_upload;
    std::function<void()> m_dropListener;
    bool m_dropped = false;
};

} // namespace orvella
