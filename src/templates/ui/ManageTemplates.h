#pragma once

#include <QDialog>

#include <memory>
#include <vector>

class QComboBox;
class QListWidget;

namespace orvella {

class DigitalTemplateThumb;
class TemplateDesigner;
class TemplateGroup;
class UngroupedTemplateGroup;

// "Manage Templates": all or the ungrouped templates on the left, the members of one user group
// on the right; groups are made and deleted, templates moved into and out of groups, deleted,
// exported as archives and imported from them. Export and import run on workers; the groups and
// lists change on the GUI thread. Closing rebuilds the designer's groups from disk.
//
// GUI thread.
class ManageTemplates : public QDialog
{
    Q_OBJECT

public:
    static constexpr int WIDTH = 700;
    static constexpr int HEIGHT = 550;

    // Shows the dialog modally over the owner, then has the designer reopen its groups and the
    // browser (the owner, when it is one) list them again.
    static void open(TemplateDesigner &designer, QWidget *owner);

    ManageTemplates(TemplateDesigner &designer, QWidget *owner);
    ~ManageTemplates() override;

    void updateLists();
    void addGroup();
    void removeGroup();
    void addToGroup();
    void removeFromGroup();
    void deleteTemplates(const std::vector<std::shared_ptr<DigitalTemplateThumb>> &records);
    void exportTemplates();
    void importTemplates();
    // The worker's runs, also called by the tests directly.
    void exportInto(const std::vector<std::shared_ptr<DigitalTemplateThumb>> &records, const QString &folder);
    void importArchives(const QStringList &chosen);
    // Whether an export or import worker runs.
    bool isBusy() const { return m_busy; }

    QComboBox *leftCombo() const { return m_leftCombo; }
    QComboBox *rightCombo() const { return m_rightCombo; }
    QListWidget *leftList() const { return m_leftList; }
    QListWidget *rightList() const { return m_rightList; }

private:
    TemplateGroup *leftGroup() const;
    TemplateGroup *rightGroup() const;
    std::vector<std::shared_ptr<DigitalTemplateThumb>> selected(const QListWidget *list) const;
    void fillRightCombo();
    void showList(QListWidget *list, const TemplateGroup *group);
    void showPopupMenu(QListWidget *list, const QPoint &at);
    void warn(const QString &title, const QString &message);
    void setBusy(bool busy);

    TemplateDesigner &m_designer;
    std::unique_ptr<UngroupedTemplateGroup> m_ungrouped;
    QComboBox *m_leftCombo = nullptr;  // child
    QComboBox *m_rightCombo = nullptr; // child
    QListWidget *m_leftList = nullptr;  // child
    QListWidget *m_rightList = nullptr; // child
    bool m_busy = false;
};

} // namespace orvella
