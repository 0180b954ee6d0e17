/*
 * Builds a table with one id field for each print size and keeps each size with its field in
 * m_rows, so that save() can match a typed text to its size. The Quill Ex settings are loaded
 * before the fields are filled and again before save() changes them. save() goes by the stored
 * switch, which the check box keeps current, and writes only after the folder has passed its
 * check.
 */
#include "preferences/QuillExPrefs.h"

#include "base/AppState.h"
#include "base/PlainText.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/StudioPreferences.h"
#include "base/settings/SystemPlatform.h"
#include "framework/TableLayout.h"
#include "image/ImageSize.h"
#include "order/QuillEx.h"
#include "project/ImageProject.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

namespace orvella {

QuillExPrefs::QuillExPrefs(UserPreferences &dialog)
    : PreferencesSection(dialog)
{
    QList<double> columns(10, TableLayout::FILL);
    columns.first() = 10;
    columns.last() = 10;
    // Rows 2, 4, 6, 8 and 10 hold the controls and the others are gaps. Row 6, the size table,
    // takes the spare height.
    TableLayout *layout = buildPanel(QStringLiteral("Quill Ex Integration"),
                                     columns,
                                     {5, 5, 24, 10, 20, 5, TableLayout::FILL, 10, 20, 5, 24, 10});

    auto *output = new QCheckBox;
    output->setChecked(StudioPreferences::getOutputToQuillEx());
    connect(output, &QCheckBox::toggled, this, [](bool ticked) {
        StudioPreferences::setOutputToQuillEx(ticked);
    });
    layout->addWidget(withText(output, QStringLiteral("<html>Output order information to Quill Ex.")),
                      QStringLiteral("1,2,8,2"));

    layout->addWidget(
        new QLabel(QStringLiteral("Add the Quill Ex print size id for each corresponding size.")),
        QStringLiteral("1,4,8,4"));

    auto *sizes = new QWidget;
    auto *sizesLayout = new TableLayout({TableLayout::FILL}, {22, TableLayout::FILL}, sizes);
    sizesLayout->addWidget(new QLabel(SystemPlatform::isMac()
                                          ? QStringLiteral("  Size        Quill Ex Size ID")
                                          : QStringLiteral("  Size                Quill Ex Size ID")),
                           QStringLiteral("0,0"));
    // The table scrolls on its own, so the column headings above it stay in view.
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(buildSizesPnl());
    sizesLayout->addWidget(scroll, QStringLiteral("0,1"));
    layout->addWidget(sizes, QStringLiteral("1,6,8,6"));

    auto *folderLabel = new QLabel(QStringLiteral("Quill Ex Install Folder:"));
    layout->addWidget(folderLabel, QStringLiteral("1,8,8,8"));
    m_folder = new QLineEdit(orEmpty(QuillEx::getQuillExPath()));
    folderLabel->setBuddy(m_folder);
    m_folder->setAccessibleName(QStringLiteral("Quill Ex Install Folder"));
    layout->addWidget(m_folder, QStringLiteral("1,10,8,10"));
}

QuillExPrefs::~QuillExPrefs() = default;

QWidget *QuillExPrefs::buildSizesPnl()
{
    auto *table = new QWidget;
    // Print sizes have no order of their own: the rows keep the order the lab lists them in.
    ImageProject *project = AppState::getProject();
    // Without an open project the table is empty, and save() then has no ids to set.
    const std::vector<std::shared_ptr<ImageSize>> sizes
        = project ? project->getAvailablePrintSizes(false) : std::vector<std::shared_ptr<ImageSize>>();
    // One row of 22 for each size and a last one that takes up the spare height, so that the sizes
    // stay together at the top. Three sizes give 22, 22, 22, FILL.
    QList<double> rows(qsizetype(sizes.size()), 22);
    rows.append(TableLayout::FILL);
    auto *layout = new TableLayout({5, 75, 80, 40, TableLayout::FILL}, rows, table);
    // Has to come before the getQuillExID() calls that fill the fields.
    QuillEx::loadPrefs();
    for (int row = 0; row < int(sizes.size()); ++row) {
        const std::shared_ptr<ImageSize> &size = sizes[std::size_t(row)];
        auto *field = new QLineEdit(orEmpty(QuillEx::getQuillExID(size->getID())));
        field->setAccessibleName(size->toString());
        layout->addWidget(new QLabel(size->toString()), QStringLiteral("1,%1").arg(row));
        // arg() replaces both %1 marks: row 4 gives "2,4,3,4", a field across columns 2 and 3.
        layout->addWidget(field, QStringLiteral("2,%1,3,%1").arg(row));
        // The shared pointer keeps the size alive for save(), whatever becomes of the project's
        // own list.
        m_rows.append({size, field});
    }
    return table;
}

QString QuillExPrefs::toString() const
{
    return QStringLiteral("Quill Ex Integration");
}

std::optional<IoStatus> QuillExPrefs::save()
{
    // With the output switched off, nothing is checked or written, so a wrong folder cannot hold
    // up the dialog.
    if (!StudioPreferences::getOutputToQuillEx())
        return IoStatus::success();
    QuillEx::loadPrefs();
    for (const SizeRow &row : m_rows)
        QuillEx::setQuillExID(row.size->getID(), orEmpty(row.field->text()));
    const QString folder = m_folder->text();
    // An empty text or the path of a plain file is refused here as well, not only a folder that is
    // missing.
    if (!QFileInfo(folder).isDir()) {
        UiUtils::showMessageLater(
            this,
            QStringLiteral("<html>Error: The path you provided to the Quill Ex Program <p>"
                           "Directory does not exist. Please double check the path <p>you "
                           "entered and try to save again."),
            QStringLiteral("Bad Quill Ex Path"),
            UserDialogs::WARNING_MESSAGE);
        return std::nullopt;
    }
    QuillEx::setQuillExPath(folder);
    return QuillEx::saveQuillExPreferences();
}

} // namespace orvella
