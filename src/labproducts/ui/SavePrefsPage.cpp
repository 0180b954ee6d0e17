/*
 * Shows a single saving option, the alignment verification switch, with a note explaining it, and
 * writes the user's clicks to the preferences store. The manager builds the panel and connects the
 * box; the base class then has the panel read the stored value.
 */
#include "labproducts/ui/SavePrefsPage.h"

#include "framework/TableLayout.h"
#include "labproducts/SavePrefsModel.h"

#include <QCheckBox>
#include <QLabel>

namespace orvella {

SavePrefsPanel::SavePrefsPanel(QWidget *parent)
    : PrefsPanel(QStringLiteral("Saving Preferences"), parent)
{
    constexpr double P = TableLayout::PREFERRED;
    auto *layout = new TableLayout({10, TableLayout::FILL, 10}, {10, P, P, TableLayout::FILL}, this);
    auto *note = new QLabel(
        QStringLiteral("<html><b>Alignment Verification</b><p>When activated, alignment verification will check to "
                       "make sure that any layers that appear to have one or more of their edges lined up with each "
                       "other are in fact aligned, and not just very close."),
        this);
    // Without wrapping, the long paragraph would ask for its full width on one line and stretch
    // the dialog.
    note->setWordWrap(true);
    layout->addWidget(note, QStringLiteral("1,1"));
    m_alignment = new QCheckBox(QStringLiteral("Enable Alignment Verification"), this);
    layout->addWidget(m_alignment, QStringLiteral("1,2,l,c"));
}

void SavePrefsPanel::updateFromModel(const PrefsManager &manager)
{
    m_alignment->setChecked(manager.value(SavePrefsModel::ENABLE_ALIGNMENT_VERIFICATION).toBool());
}

QString SavePrefsManager::modelName() const
{
    return QString::fromLatin1(SavePrefsModel::ELEMENT);
}

PrefsPanel *SavePrefsManager::initView(QWidget *parent)
{
    auto *panel = new SavePrefsPanel(parent);
    // The panel is the connection's context, so the handler goes away with it, while the captured
    // manager has to outlive the panel.
    QObject::connect(panel->alignmentBox(), &QCheckBox::clicked, panel, [this](bool on) {
        if (!isUpdating())
            store(SavePrefsModel::ENABLE_ALIGNMENT_VERIFICATION, on);
    });
    return panel;
}

} // namespace orvella
