#pragma once

#include "labproducts/DefaultSizeTemplates.h"
#include "labproducts/ui/SetupManager.h"

#include <QPointer>

#include <memory>
#include <vector>

class QComboBox;
class QPushButton;
class QTableWidget;

namespace orvella {

class ImageSize;
class ProgressBarDialog;
class TableLayout;

// The lab's page that gives library templates a default print size: a table of every template
// with its aspect ratio and current default size, loaded once on a worker behind a "Loading
// Default Sizes" progress window, and "Set Default Size", which rewrites the selected templates'
// template.xml files on a worker. The template and size lists are those of the moment the page
// was made.
//
// Threads: the page is a widget of the GUI thread. The workers get copies of what they read and
// reach the page only through queued calls guarded by a weak pointer; one "Set Default Size" run
// at a time, a press while one runs is refused.
class DefaultSizeSetup : public SetupManager
{
public:
    DefaultSizeSetup(std::vector<std::shared_ptr<ImageSize>> sizes,
                     std::vector<DefaultSizeTemplates::Template> templates);
    ~DefaultSizeSetup() override;

    bool isCompatible(const PreferencesPageConditions &conditions) const override
    {
        return conditions.isLabLoggedIn;
    }
    // Builds the controls and starts loading the table.
    void loadView(QDialog *dialog) override;
    void dropView() override;

    // Null until the table has loaded.
    QTableWidget *table() const { return m_table; }
    bool isSettingDefaults() const { return m_setting; }

private:
    void progressed(int loaded);
    void tableLoaded(const std::vector<DefaultSizeTemplates::Row> &rows);
    // "Set Default Size": the chosen size to each selected row, in ascending order.
    void setTemplateDefaults();
    void defaultSet(int row, const QString &description);

    std::vector<std::shared_ptr<ImageSize>> m_sizes;
    std::vector<DefaultSizeTemplates::Template> m_templates;
    QPointer<QDialog> m_dialog;
    std::unique_ptr<ProgressBarDialog> m_progress; // while the table loads
    // The controls, children of the page; null before loadView and after dropView.
    QWidget *m_tableSection = nullptr;
    TableLayout *m_tableLayout = nullptr;
    QTableWidget *m_table = nullptr;
    QComboBox *m_size = nullptr;
    QPushButton *m_set = nullptr;
    bool m_setting = false;
};

} // namespace orvella
