/*
 * Builds the hosting welcome page once, from the project's lists and the names that are hosted. It
 * shows either a short notice or a scrolling list with a row for each hosted name found in the
 * project, and its buttons pass a command and a design name to the callback. Neither input is
 * stored, so a change in the lists or in what is hosted needs a new page.
 */
#include "storefront/ui/HostingWelcomePage.h"

#include "base/settings/SystemPlatform.h"
#include "framework/TableLayout.h"
#include "widgets/RichTextButton.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace orvella {

namespace {

QString hostedShownName(const QString &name)
{
    // A name of 25 characters is shown whole; one of 26 is cut to its first 24 with three dots
    // after them.
    return name.size() > HostingWelcomePage::SHOWN_NAME_LENGTH
               ? name.left(HostingWelcomePage::SHOWN_NAME_LENGTH - 1) + QStringLiteral("...")
               : name;
}

} // namespace

HostingWelcomePage::HostingWelcomePage(const HostingLists &lists,
                                       const HostingLists::Hosted &hosted,
                                       HostingPageKit::Command command)
    : m_command(std::move(command))
{
    constexpr double P = TableLayout::PREFERRED;
    constexpr double F = TableLayout::FILL;
    TableLayout *layout = HostingPageKit::layout(this,
                                                 QStringLiteral("albumHostingWelcome"),
                                                 {20, F, 20},
                                                 {15, P, 20, P, 10, P, 25, P, 10, F, 15},
                                                 QStringLiteral("Host a New Album Design"));
    auto *hostNew = new RichTextButton(QStringLiteral("<html><font size=4>Host a New Design >"));
    connect(hostNew, &QPushButton::clicked, this, [this] {
        // This uses the member, as the command parameter was already moved from.
        m_command(QStringLiteral("hostnewalbumdesign"), QString());
    });
    layout->addWidget(hostNew, QStringLiteral("1,5,l,c"));
    layout->addWidget(HostingPageKit::label(QStringLiteral(
                          "<html><font size=4><strong>Currently Hosted Designs (for this project)")),
                      QStringLiteral("1,7,l,c"));
    if (hosted.albums.isEmpty() && hosted.groups.isEmpty()) {
        const QString size = SystemPlatform::isMac() ? QStringLiteral("3") : QStringLiteral("4");
        layout->addWidget(
            HostingPageKit::label(
                QStringLiteral("<html><font size=") + size
                + QStringLiteral("><i>You have not uploaded any album designs for this project.")),
            QStringLiteral("1,9,l,t"));
    } else {
        auto *scroll = new QScrollArea;
        // The list must follow the width of the view, or its name column would not stretch.
        scroll->setWidgetResizable(true);
        scroll->setWidget(getEditAlbumPanel(lists, hosted));
        layout->addWidget(scroll, QStringLiteral("1,9"));
    }
}

QWidget *HostingWelcomePage::getEditAlbumPanel(const HostingLists &lists, const HostingLists::Hosted &hosted)
{
    constexpr double P = TableLayout::PREFERRED;
    constexpr double F = TableLayout::FILL;
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("hostedDesigns"));
    auto *layout = new TableLayout({5, F, 5, P, 5, P, 5, P, 5, P, 5}, {}, list);
    int row = 0;
    // Each design takes two rows, 20 high for the content and 2 as a gap, so the second design
    // sits in row 2 and the third in row 4.
    const auto addRow = [&](const QString &name, bool group) {
        layout->insertRow(row, 20);
        layout->insertRow(row + 1, 2);
        layout->addWidget(new QLabel(hostedShownName(name)), QStringLiteral("1,%1,l,c").arg(row));
        // A group's commands carry this ending, as in deleteexistingalbumdesign_grouptype, so the
        // receiver can tell a group from an album of the same name.
        const QString suffix = group ? QStringLiteral("_grouptype") : QString();
        const std::pair<const char *, const char *> buttons[]
            = {{"View Customer Feedback", "viewcustomerfeedback"},
               {"Edit", "updateexistingalbumdesign"},
               {"Extend", "extendexistingalbumdesign"},
               {"Delete", "deleteexistingalbumdesign"}};
        // Buttons go in columns 3, 5, 7 and 9; the even columns are gaps.
        int column = 3;
        for (const auto &[text, command] : buttons) {
            auto *button = new QPushButton(QString::fromLatin1(text));
            button->setObjectName(name);
            button->setAutoDefault(false);
            const QString fullCommand = QString::fromLatin1(command) + suffix;
            connect(button, &QPushButton::clicked, this, [this, fullCommand, name] {
                m_command(fullCommand, name);
            });
            layout->addWidget(button, QStringLiteral("%1,%2").arg(column).arg(row));
            column += 2;
        }
        row += 2;
    };
    // Albums come first, then groups, in the order of the project's lists; a hosted name that is
    // not in them gets no row.
    for (auto album = lists.albums().constBegin(); album != lists.albums().constEnd(); ++album) {
        if (hosted.albums.contains(album.key()))
            addRow(album.key(), false);
    }
    for (const QString &group : lists.groups()) {
        if (hosted.groups.contains(group))
            addRow(group, true);
    }
    // The last row takes the spare height, which keeps the design rows together at the top.
    layout->insertRow(row, F);
    return list;
}

} // namespace orvella
