/*
 * Gives the hosting pages their common frame, headings and type names. A page calls layout first
 * and then adds its own widgets to the returned layout, below the heading row. typeOf and
 * isGroupType translate between a group flag and the type string that records and uploads use.
 */
#include "storefront/ui/HostingPageKit.h"

#include "framework/TableLayout.h"
#include "storefront/HostedAlbumRequests.h"

#include <QFrame>
#include <QLabel>

namespace orvella {

QLabel *HostingPageKit::label(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // The text is read as markup whatever it looks like, so plain text holding "<" or "&" needs
    // escaping first.
    label->setTextFormat(Qt::RichText);
    return label;
}

TableLayout *HostingPageKit::layout(QFrame *page,
                                    const QString &name,
                                    const QList<double> &columns,
                                    const QList<double> &rows,
                                    const QString &heading)
{
    page->setObjectName(name);
    page->setFrameShape(QFrame::Panel);
    page->setFrameShadow(QFrame::Raised);
    auto *layout = new TableLayout(columns, rows, page);
    // The outermost columns are margins, so the last inner one is size minus 2: three columns give
    // 1, five give 3. Both headings span from column 1 to it, which needs at least three columns
    // and four rows.
    const QString last = QString::number(columns.size() - 2);
    layout->addWidget(label(QStringLiteral("<html><font size=6><strong>Album Design Hosting")),
                      QStringLiteral("1,1,%1,1,c,c").arg(last));
    layout->addWidget(label(QStringLiteral("<html><font size=4><strong>") + heading),
                      QStringLiteral("1,3,%1,3,l,c").arg(last));
    return layout;
}

bool HostingPageKit::isGroupType(const QString &type)
{
    // Any other string, an unknown one included, counts as an album.
    return type == QLatin1String(HostedAlbumRequests::LIGHT_TABLE_GROUP);
}

QString HostingPageKit::typeOf(bool group)
{
    return QString::fromLatin1(group ? HostedAlbumRequests::LIGHT_TABLE_GROUP
                                     : HostedAlbumRequests::MATTED_ALBUM);
}

QString HostingPageKit::noLongerExists()
{
    return QStringLiteral("<html>This online album has expired. Please upload <p>the album again using the "
                          "\"Host a new design\" "
                          "<p>button.");
}

} // namespace orvella
