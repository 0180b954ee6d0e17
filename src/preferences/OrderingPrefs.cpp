/*
 * Offers two exclusive choices for how ordered images are sequenced. Each button stands for an
 * action string, which is compared with the one in StudioPreferences to show the current choice
 * and stored there when the button is clicked.
 */
#include "preferences/OrderingPrefs.h"

#include "base/settings/StudioPreferences.h"
#include "framework/TableLayout.h"
#include "order/Order.h"
#include "preferences/UserPreferences.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>

namespace orvella {

OrderingPrefs::OrderingPrefs(UserPreferences &dialog)
    : PreferencesSection(dialog)
{
    TableLayout *layout = buildPanel(QStringLiteral("Ordering Preferences"),
                                     {10, TableLayout::FILL, 10},
                                     {10, 20, 10, 110, 10, 24, 5, 24, TableLayout::FILL});

    layout->addWidget(new QLabel(QStringLiteral("<html><b>Image Sequencing")), QStringLiteral("1,1"));
    auto *note = new QLabel(QStringLiteral(
        "<html>When ordering images from your lab, you have three options as to how you would "
        "like the lab to physically sequence your images. You may select alpha-numerically, or "
        "set it to sequence the images in the sequence that they appear on the Light Table. "
        "NOTE: In order to sequence via a group on the Light Table, your lab must be setup to do "
        "so as well. Please make your selection below."));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(note, QStringLiteral("1,3"));

    // Makes the buttons exclusive; addOption only creates them, so each has to be added here.
    auto *group = new QButtonGroup(this);
    QRadioButton *alpha = addOption(QStringLiteral("Sort ordered images alpha-numerically"),
                                    QString::fromLatin1(SORT_ALPHA_NUMERIC));
    QRadioButton *ordered
        = addOption(QStringLiteral("Sort based on the sequence of the Ordered Images group"),
                    QString::fromLatin1(Order::SORT_VIA_ORDERED_IMAGES));
    group->addButton(alpha);
    group->addButton(ordered);
    layout->addWidget(alpha, QStringLiteral("1,5"));
    layout->addWidget(ordered, QStringLiteral("1,7"));
}

// The action string is what gets stored, so the visible text can change without affecting saved
// settings.
QRadioButton *OrderingPrefs::addOption(const QString &text, const QString &action)
{
    auto *button = new QRadioButton(text);
    // If the stored string equals neither action, both buttons stay unchecked until the user picks
    // one.
    button->setChecked(StudioPreferences::getSortOptionCurrentlySelected() == action);
    // The action is captured by value since the reference ends with this call. clicked ignores the
    // setChecked above, so opening the section stores nothing and asks for no invoicing refresh.
    connect(button, &QRadioButton::clicked, this, [this, action] {
        StudioPreferences::setSortOptionCurrentlySelected(action);
        dialog().setInvoicingRefresh();
    });
    return button;
}

QString OrderingPrefs::toString() const
{
    return QStringLiteral("Ordering Preferences");
}

} // namespace orvella
