/*
 * Builds a section with a single check box, which starts from the stored low-resolution setting
 * and writes each toggle straight back to it.
 */
#include "preferences/OtherPrefs.h"

#include "base/settings/StudioPreferences.h"
#include "framework/TableLayout.h"

#include <QCheckBox>
#include <QLabel>

namespace orvella {

OtherPrefs::OtherPrefs(UserPreferences &dialog)
    : PreferencesSection(dialog)
{
    // Of the ten columns, 0 and 9 are margins of 10; cells from column 1 to 8 span the rest.
    QList<double> columns(10, TableLayout::FILL);
    columns.first() = 10;
    columns.last() = 10;
    TableLayout *layout = buildPanel(
        QStringLiteral("Other Preferences"), columns, {10, 0, 0, 0, 0, 20, 24, TableLayout::FILL});

    layout->addWidget(new QLabel(QStringLiteral("<html><b>Image Workflow")), QStringLiteral("1,5,8,5"));
    auto *lowRes = new QCheckBox;
    // Set before the connection is made, so that showing the stored value does not store it again.
    lowRes->setChecked(StudioPreferences::getWorkingWithLowRes());
    connect(lowRes, &QCheckBox::toggled, this, [](bool ticked) {
        StudioPreferences::setWorkingWithLowRes(ticked);
    });
    layout->addWidget(
        withText(lowRes, QStringLiteral("<html>Velmora is keeping my high-resolution files at the lab.")),
        QStringLiteral("1,6,8,6"));
}

QString OtherPrefs::toString() const
{
    return QStringLiteral("Other Preferences");
}

} // namespace orvella
