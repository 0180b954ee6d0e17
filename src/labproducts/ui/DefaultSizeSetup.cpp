/*
 * Fills a table with the default print sizes of the library templates and writes a chosen size to
 * the selected ones. loadView builds the controls and starts a worker that reads one row per
 * template, reporting each to progressed, and tableLoaded then makes the table. Table rows,
 * m_templates and the rows read share one order, so a row number is enough to find a template's
 * folder. setTemplateDefaults runs a second worker over the selection, and defaultSet updates the
 * cell of each template that was written.
 */
#include "labproducts/ui/DefaultSizeSetup.h"

#include "base/AppState.h"
#include "base/BackgroundCall.h"
#include "base/Console.h"
#include "base/UiUtils.h"
#include "framework/ProgressBarDialog.h"
#include "framework/TableLayout.h"
#include "image/ImageSize.h"

#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace orvella {

namespace {

// Counted from 0, so the third column; tableLoaded fills it and defaultSet later overwrites it.
constexpr int DEFAULT_SIZE_COLUMN = 2;

} // namespace

DefaultSizeSetup::DefaultSizeSetup(std::vector<std::shared_ptr<ImageSize>> sizes,
                                   std::vector<DefaultSizeTemplates::Template> templates)
    : SetupManager(QStringLiteral("Default Size Setup"))
    , m_sizes(std::move(sizes))
    , m_templates(std::move(templates))
{}

// Defined here because the header only forward-declares ProgressBarDialog, and deleting the
// unique_ptr's object needs the complete type.
DefaultSizeSetup::~DefaultSizeSetup() = default;

void DefaultSizeSetup::loadView(QDialog *dialog)
{
    m_dialog = dialog;
    auto *layout = new TableLayout({5, TableLayout::FILL, TableLayout::PREFERRED, TableLayout::FILL, 5},
                                   {5, TableLayout::FILL, 10, TableLayout::PREFERRED, 5},
                                   this);

    m_tableSection = new QWidget(this);
    m_tableLayout = new TableLayout(
        {TableLayout::FILL}, {TableLayout::PREFERRED, 5, TableLayout::FILL}, m_tableSection);
    m_tableLayout->addWidget(new QLabel(QStringLiteral("Templates"), m_tableSection), QStringLiteral("0,0"));
    layout->addWidget(m_tableSection, QStringLiteral("1,1,3,1"));

    auto *sizeSection = new QWidget(this);
    auto *sizeLayout = new TableLayout({0, TableLayout::PREFERRED, 0},
                                       {0, TableLayout::PREFERRED, 5, TableLayout::PREFERRED, 0},
                                       sizeSection);
    auto *chooser = new QWidget(sizeSection);
    auto *chooserLayout = new TableLayout(
        {TableLayout::PREFERRED, 5, TableLayout::PREFERRED}, {TableLayout::PREFERRED}, chooser);
    chooserLayout->addWidget(new QLabel(QStringLiteral("Set selected templates to:"), chooser),
                             QStringLiteral("0,0"));
    m_size = new QComboBox(chooser);
    // Items are added in the order of m_sizes, so the combo box index is also the index into that
    // list.
    for (const std::shared_ptr<ImageSize> &size : m_sizes)
        m_size->addItem(size->toString());
    chooserLayout->addWidget(m_size, QStringLiteral("2,0"));
    sizeLayout->addWidget(chooser, QStringLiteral("1,1"));
    m_set = new QPushButton(QStringLiteral("Set Default Size"), sizeSection);
    m_set->setAutoDefault(false);
    sizeLayout->addWidget(m_set, QStringLiteral("1,3"));
    layout->addWidget(sizeSection, QStringLiteral("2,3"));
    connect(m_set, &QPushButton::clicked, this, [this] { setTemplateDefaults(); });

    // The bar's maximum is the number of templates, matching the running count that progressed
    // receives.
    m_progress = std::make_unique<ProgressBarDialog>(
        dialog, int(m_templates.size()), dialog ? dialog->frameGeometry() : QRect());
    m_progress->setTitle(QStringLiteral("Loading Default Sizes"));
    m_progress->dialog()->setFixedSize(300, 50);
    m_progress->setVisible(true);

    // The worker merely carries this pointer along; it is tested inside the queued calls, on the
    // GUI thread where the page lives.
    const QPointer<DefaultSizeSetup> page(this);
    BackgroundCall::start<std::vector<DefaultSizeTemplates::Row>>(
        this,
        [templates = m_templates, project = AppState::getProject(), page] {
            std::vector<DefaultSizeTemplates::Row> rows;
            rows.reserve(templates.size());
            for (const DefaultSizeTemplates::Template &entry : templates) {
                rows.push_back(DefaultSizeTemplates::readRow(entry, project));
                // rows.size() is taken after the push, so the first template reports 1 and the
                // last reports the full count.
                UiUtils::invokeLater([page, loaded = int(rows.size())] {
                    if (page)
                        page->progressed(loaded);
                });
            }
            return rows;
        },
        [this](std::vector<DefaultSizeTemplates::Row> rows) { tableLoaded(rows); });
}

// Clearing m_tableSection also tells a load that is still running that its result has no place to
// go.
void DefaultSizeSetup::dropView()
{
    m_progress.reset();
    m_tableSection = nullptr;
    m_tableLayout = nullptr;
    m_table = nullptr;
    m_size = nullptr;
    m_set = nullptr;
}

void DefaultSizeSetup::progressed(int loaded)
{
    // A queued count can arrive after the progress window has been dropped, so both the window and
    // its dialog are checked.
    if (m_progress && m_progress->dialog())
        m_progress->setValue(loaded);
}

void DefaultSizeSetup::tableLoaded(const std::vector<DefaultSizeTemplates::Row> &rows)
{
    m_progress.reset();
    // The view was dropped while the worker was reading, so the rows are discarded.
    if (!m_tableSection)
        return;
    m_table = new QTableWidget(int(rows.size()), 3, m_tableSection);
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Aspect Ratio"), QStringLiteral("Default Size")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Rows are inserted in the order they were read and the table is not sorted;
    // setTemplateDefaults relies on this when it uses a row number as an index into m_templates.
    for (int row = 0; row < int(rows.size()); ++row) {
        const DefaultSizeTemplates::Row &cells = rows[std::size_t(row)];
        m_table->setItem(row, 0, new QTableWidgetItem(cells.name));
        m_table->setItem(row, 1, new QTableWidgetItem(cells.aspectRatio));
        m_table->setItem(row, DEFAULT_SIZE_COLUMN, new QTableWidgetItem(cells.defaultSize));
    }
    m_tableLayout->addWidget(m_table, QStringLiteral("0,2"));
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    m_table->show();
    m_tableSection->updateGeometry();
}

void DefaultSizeSetup::setTemplateDefaults()
{
    // Two runs never write the same templates at once: a press while one runs is refused, and
    // the wait cursor stays until that run ends.
    if (m_setting)
        return;
    setCursor(Qt::WaitCursor);
    std::vector<std::pair<int, QString>> selected;
    // There is no table until loading ends; the selection then stays empty and the run stops
    // below.
    if (m_table) {
        for (const QModelIndex &index : m_table->selectionModel()->selectedRows())
            selected.emplace_back(index.row(), m_templates.at(std::size_t(index.row())).folder);
    }
    // The pairs compare by row first, so rows picked as 7, 2, 5 are written as 2, 5, 7.
    std::sort(selected.begin(), selected.end());
    const int chosen = m_size ? m_size->currentIndex() : -1;
    // Nothing selected or no size chosen: the cursor is restored and m_setting stays false, so the
    // next press is accepted.
    if (selected.empty() || chosen < 0 || chosen >= int(m_sizes.size())) {
        unsetCursor();
        return;
    }
    // Set once a run is certain to start; the completion callback below clears it.
    m_setting = true;
    const QPointer<DefaultSizeSetup> page(this);
    BackgroundCall::start<bool>(
        this,
        [selected, size = m_sizes[std::size_t(chosen)], project = AppState::getProject(), page] {
            // A template that fails is logged and reported by its own message, and the loop goes
            // on to the next, so earlier and later templates keep their new size.
            for (const auto &[row, folder] : selected) {
                const IoStatus written = DefaultSizeTemplates::setDefaultPrintSize(folder, size, project);
                if (written) {
                    UiUtils::invokeLater([page, row = row, description = size->getDescription()] {
                        if (page)
                            page->defaultSet(row, description);
                    });
                    continue;
                }
                Console::errorLog(QStringLiteral("Error setting the default size of ") + folder
                                  + QStringLiteral(": ") + written.errorMessage());
                UiUtils::invokeLater([page, message = written.errorMessage()] {
                    // If the page is gone by now, the message is still shown, without a parent.
                    // The error text is escaped because the message is HTML.
                    UiUtils::showMessageLater(
                        page ? page->m_dialog.data() : nullptr,
                        QStringLiteral(
                            "<html>An error was encountered while setting the default size.<br><br>")
                            + message.toHtmlEscaped(),
                        QStringLiteral("Error Setting Default Size"),
                        UserDialogs::ERROR_MESSAGE);
                });
            }
            return true;
        },
        [this](bool) {
            m_setting = false;
            unsetCursor();
        });
}

void DefaultSizeSetup::defaultSet(int row, const QString &description)
{
    // The view may have been dropped since the write was queued, hence the check for the table.
    if (m_table && row < m_table->rowCount())
        m_table->item(row, DEFAULT_SIZE_COLUMN)->setText(description);
}

} // namespace orvella
