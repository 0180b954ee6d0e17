// The network set-up information window of the Networking section: once per opened dialog.

#include "preferences/UserPreferences.h"

#include "framework/WidgetUtils.h"
#include "preferences/PreferencesSection.h"

#include "framework/TableLayout.h"

#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QPushButton>

namespace orvella {

// The flag is checked and set before anything is built, so a second call returns at once, even
// when the first window has long been closed. With an owner the window becomes its child and is
// placed against it; with null the dialog itself is the parent and Qt's own placement stays.
void UserPreferences::showInfoView(QWidget *owner)
{
    if (m_networkInfoShown)
        return;
    m_networkInfoShown = true;

    // Non-modal beside the modal dialog, which owns it (a child of it, it takes input there).
    auto *window = new QDialog(owner ? owner : this);
    // No pointer to the window is kept after this method, so it frees itself on closing; without
    // this it would linger hidden until its parent is destroyed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Info: Network Configuration"));
    window->setModal(false);
    // The first list is the columns, the second the rows, and cells are named column first,
    // counting from 0: "1,1" is the stretching text cell, "1,3,c,c" the button's row, sized to the
    // button. The 5s are margins and the gap between the two.
    auto *layout = new TableLayout(
        {5, TableLayout::FILL, 5}, {5, TableLayout::FILL, 5, TableLayout::PREFERRED, 5}, window);
    auto *text = new QLabel(
        QStringLiteral(
            "<html><p><b>To setup networking please:</b></p>"
            "<p><b>1) Setup sharing on the remote computer:</b></p>"
            "<p>&nbsp;&nbsp;&nbsp;&nbsp;<b>MACs</b>: Setup sharing through System Preferences -> "
            "Sharing</p>"
            "<p>&nbsp;&nbsp;&nbsp;&nbsp;<b>PCs</b>: Share the 'Orvella' folder located in your User "
            "Home directory.\n"
            "<p></p>"
            "<p><b>2) Add remote location</b></p>"
            "<p> &nbsp;&nbsp;&nbsp;&nbsp;'Add Remote Location' - navigate to remote computer and "
            "select share from step 1</p>"
            "<p></p>"
            "<p><b>3) Macintosh Only</b></p>"
            "<p>&nbsp;&nbsp;&nbsp;&nbsp;Enter the Name or IP address of remote computer.</p>"
            "<p></p>"
            "<p><i>Save and close system preferences. You should now see remote projects when "
            "opening project.</i></p></html>"),
        window);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Close paragraphs, a size smaller: the help fits the window's fixed size.
    text->setText(PreferencesSection::compactParagraphs(text->text()));
    QFont smaller = text->font();
    smaller.setPointSizeF(smaller.pointSizeF() - 1);
    text->setFont(smaller);
    layout->addWidget(text, QStringLiteral("1,1"));
    auto *ok = new QPushButton(QStringLiteral("OK"), window);
    connect(ok, &QPushButton::clicked, window, &QDialog::close);
    layout->addWidget(ok, QStringLiteral("1,3,c,c"));
    window->setFixedSize(500, 240);
    // The size is fixed before the window is shown and moved, so the position below is worked out
    // from its final measures.
    window->show();
    if (owner)
        window->move(WidgetUtils::getLocationRelativeTo(window, owner));
}

} // namespace orvella
