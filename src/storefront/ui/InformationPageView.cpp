/*
 * Answers each resource load of a text browser with an empty variant and turns off its opening of
 * links.
 */
#include "storefront/ui/InformationPageView.h"

#include <QFrame>

namespace orvella {

InformationPageView::InformationPageView(QWidget *parent)
    : QTextBrowser(parent)
{
    setReadOnly(true);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameStyle(QFrame::Box | QFrame::Plain);
}

QVariant InformationPageView::loadResource(int, const QUrl &)
{
    return {};
}

} // namespace orvella
