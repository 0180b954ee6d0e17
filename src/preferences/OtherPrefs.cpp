#include "preferences/OtherPrefs.h"

#include "base/settings/SystemPreferences.h"
#include "framework/TableLayout.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

namespace orvella {

OtherPrefs::OtherPrefs(UserPreferences &dialog)
    : PreferencesSection(dialog)
{
    auto *box = new QGroupBox(QStringLiteral("Other Preferences"));
    (new TableLayout({TableLayout::FILL}, {TableLayout::FILL}, this))->addWidget(box, QStringLiteral("0,0"));
    QList<double> columns(10, TableLayout::FILL);
    columns.first() = 10;
    columns.last() = 10;
    auto *layout = new TableLayout(columns, {10, 0, 0, 0, 0, 20, 24, TableLayout::FILL}, box);

    layout->addWidget(new QLabel(QStringLiteral("<html><b>Image Workflow")), QStringLiteral("1,5,8,5"));
    // The caption's markup only asked for rich text; a check box shows its words plainly.
    auto *lowRes = new QCheckBox(QStringLiteral("Velmora is keeping my high-resolution files at the lab."));
    lowRes->setChecked(SystemPreferences::getWorkingWithLowRes());
    connect(lowRes, &QCheckBox::toggled, this, [](bool ticked) { SystemPreferences::setWorkingWithLowRes(ticked); });
    layout->addWidget(lowRes, QStringLiteral("1,6,8,6"));
}

QString OtherPrefs::toString() const
{
    return QStringLiteral("Other Preferences");
}

} // namespace orvella
