#pragma once

#include <QList>
#include <QString>

#include <functional>

class QFrame;
class QLabel;
class QWidget;

namespace orvella {

class TableLayout;

// The look the album design hosting pages share (the bevelled page, the panel's title over the
// page's heading, rich-text labels) and the words that name a hosted design's type.
class HostingPageKit
{
public:
    // A command of the hosting panel, with the album or group name its button carries.
    using Command = std::function<void(const QString &command, const QString &name)>;

    HostingPageKit() = delete;

    static QLabel *label(const QString &text, QWidget *parent = nullptr);
    // Makes the page a bevelled one of that name and gives it its layout on the columns and rows,
    // with the panel's title in row 1 and the heading in row 3 over the inner columns.
    static TableLayout *layout(QFrame *page,
                               const QString &name,
                               const QList<double> &columns,
                               const QList<double> &rows,
                               const QString &heading);
    static bool isGroupType(const QString &type);
    static QString typeOf(bool group);
    // The warning's text when a hosted design has expired on the service.
    static QString noLongerExists();
};

} // namespace orvella
